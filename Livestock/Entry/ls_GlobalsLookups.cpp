// Categories and sub-categories, single facts of mobs and saved jobs, and whether a saved job may be
// edited.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>
#include <cmath>
#include <set>

using namespace LsRows;

namespace {

// Decides whether the sub-category settings below come from the table or from fixed values: a
// limit of 10 years, no omitted first year, and maleness from the sex letter.
bool PastoralFirm()
{
    return ProgramFlags.KelmCompanyFlag;
}

// A table or field name given by the calling code: a plain name, never a piece of SQL.
QString PlainName(const QString& name)
{
    // Names of tables and fields cannot be passed as query parameters and are put into the SQL
    // text, so they must match this pattern. "LS_MobStats" passes; a name with a blank, dot or
    // bracket raises an exception.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Exception(QStringLiteral("\"%1\" is not the name of a table or field").arg(name));
    return name;
}

// Uses a null Variant as the default, so a caller can tell a missing value from a stored 0 or
// empty text and choose its own fallback.
Variant Value(const QString& sql, const TSQLParams& params)
{
    return GetValueFromSQL(sql, params, Variant());
}

} // namespace

void FillCategoryComboWithAll(TComboBox* combo, bool allCategories, int farmID)
{
    // The list is filled first; "All" is then inserted at position 0, in front of the categories.
    FillCategoryList(combo, allCategories, farmID);
    // The company flag overrides the cattle station rule, so with both set, the activity alone
    // decides whether "All" appears.
    bool withAll = !ProgramFlags.CattleStation;
    if (PastoralFirm()) {
        static const std::set<int> activities = {1158, 1163, 1153};
        withAll = activities.count(glsWizardData.ActivityID) > 0;
    }
    if (withAll)
        combo->Items().InsertObject(0, QStringLiteral("All"), IntToObj(0));
}

// Fills the box with the sub-categories of a category given by name. Another kind of control or a
// blank category returns early and leaves the former list in place.
void FillSubCategoryCombo(TObject* combo, const QString& category)
{
    auto* box = dynamic_cast<TwwDBComboBox*>(combo);
    if (!box || category.trimmed().isEmpty())
        return;
    box->Items().Clear();
    auto q = OpenQuery(QStringLiteral("SELECT LS_SubCats.SubCategory, LS_SubCats.SubCatID FROM LS_Categories LEFT JOIN LS_SubCats ON LS_Categories.CatID = "
                                      "LS_SubCats.CatID WHERE Category = :Category Order By Category, SubCategory"),
                       {{"Category", category.trimmed()}}, ooReRaise);
    // The LEFT JOIN gives one row with nulls for a category without sub-categories, and the null
    // test drops it, so the list is then empty. The tab divides the shown name from the stored
    // code.
    for (q->First(); !q->Eof(); q->Next())
        if (!IsNull(q.get(), "SubCatID"))
            box->Items().Add(Text(q.get(), "SubCategory") + QLatin1Char('\t') + Text(q.get(), "SubCatID"));
    // Mapping is switched on before the list is applied, so that the part after the tab is treated
    // as the stored value and not shown as text.
    box->SetMapList(true);
    box->ApplyList();
}

// Reads the category number from the object slot of the selected item. No combo or no selection
// gives -1, whereas a category that is not found gives 0.
int GetComboCategoryLivestockType(TComboBox* combo)
{
    if (!combo || combo->ItemIndex() < 0)
        return -1;
    return GetCatIDLivestockType(int(ObjToInt(combo->Items().Objects(combo->ItemIndex()))));
}

int GetCategoryLivestockType(const QString& category)
{
    // An unknown category and one without a type both give 0.
    const Variant v = Value(QStringLiteral("SELECT LivestockType FROM LS_Categories WHERE Category = :Category"), {{"Category", category}});
    return VarIsNull(v) ? 0 : v.toInt();
}

int GetCatIDLivestockType(int catID)
{
    const Variant v = Value(QStringLiteral("SELECT LivestockType FROM LS_Categories WHERE CatID = :CatID"), {{"CatID", catID}});
    return VarIsNull(v) ? 0 : v.toInt();
}

// The name is trimmed before the search. Blank and unknown names both give -1, which
// AddSubCategoryRecord relies on to refuse them.
int GetCatIDFromCategory(const QString& category)
{
    if (category.trimmed().isEmpty())
        return -1;
    const Variant v = Value(QStringLiteral("SELECT CatID FROM ls_categories WHERE Category = :Category"), {{"Category", category.trimmed()}});
    return VarIsNull(v) ? -1 : v.toInt();
}

QString GetCategoryName(int catID)
{
    // An empty string means that the number is unknown or the name is null.
    const Variant v = Value(QStringLiteral("SELECT Category FROM ls_categories WHERE CatID = :CatID"), {{"CatID", catID}});
    return VarIsNull(v) ? QString() : v.toString();
}

// The limit is kept per sub-category and read just under the company flag; otherwise, and where no
// value is stored, it is 10. A stored 0 is returned as 0.
int GetSubCatMaxReportYears(int catID, const QString& subCatID)
{
    if (!PastoralFirm())
        return 10;
    const Variant v = Value(QStringLiteral("SELECT MaxReportYears FROM ls_subcats WHERE (CatID = :CatID) AND (SubCatID =:SubCatID)"),
                            {{"CatID", catID}, {"SubCatID", subCatID}});
    return VarIsNull(v) ? 10 : v.toInt();
}

// For callers without the category number: the code alone selects the row, while
// GetSubCatMaxReportYears matches the category as well.
int GetSubCatMaxReportYearsByID(const QString& subCatID)
{
    if (!PastoralFirm())
        return 10;
    const Variant v = Value(QStringLiteral("SELECT MaxReportYears FROM ls_subcats WHERE (SubCatID =:SubCatID)"), {{"SubCatID", subCatID}});
    return VarIsNull(v) ? 10 : v.toInt();
}

// False without the company flag, without a row and with a null value, so a year is dropped on an
// explicit setting alone.
bool GetSubCatOmitFirstYear(int catID, const QString& subCatID)
{
    if (!PastoralFirm())
        return false;
    const Variant v = Value(QStringLiteral("SELECT OmitFirstYear FROM ls_subcats WHERE (CatID = :CatID) AND (SubCatID =:SubCatID)"),
                            {{"CatID", catID}, {"SubCatID", subCatID}});
    return !VarIsNull(v) && v.toInt() != 0;
}

// Same rule as GetSubCatOmitFirstYear, but the row is chosen by the sub-category code without its
// category.
bool GetSubCatOmitFirstYearByID(const QString& subCatID)
{
    if (!PastoralFirm())
        return false;
    const Variant v = Value(QStringLiteral("SELECT OmitFirstYear FROM ls_subcats WHERE (SubCatID =:SubCatID)"), {{"SubCatID", subCatID}});
    return !VarIsNull(v) && v.toInt() != 0;
}

// Two separate sources: normally the sex letter decides and the sub-category is ignored; under the
// company flag the stored SexMales decides and the letter is ignored. There an unknown
// sub-category counts as not male.
bool IsSubCatMale(int catID, const QString& subCatID, const QString& sex)
{
    if (!PastoralFirm())
        return sex.compare(QStringLiteral("M"), Qt::CaseInsensitive) == 0;
    const Variant v = Value(QStringLiteral("SELECT SexMales, CatID, SubCatID FROM LS_SubCats WHERE (CatID =:CatID) and (SubCatID =:SubCatID)"),
                            {{"CatID", catID}, {"SubCatID", subCatID}});
    // The test is for nonzero and not for 1, because some databases store true as -1.
    return !VarIsNull(v) && v.toInt() != 0;
}

// Gives the category's own word for a sex, taken from its Males, Females or Neuter column. The
// category number arrives as text, and text that is not a whole number gives the same answer as an
// unknown category.
QString GetCategorySexName(const QString& sex, const QString& catID)
{
    const QString unknown = QStringLiteral("Sex Description Unknown");
    bool ok = false;
    const int id = catID.trimmed().toInt(&ok);
    if (!ok)
        return unknown;
    auto q = OpenQuery(QStringLiteral("select Males,Females,Neuter from ls_categories where CatID =:CatID"), {{"CatID", id}}, ooReRaise);
    if (q->IsEmpty())
        return unknown;
    const QString s = sex.trimmed().toUpper();
    if (s == QLatin1String("F"))
        return Text(q.get(), "Females");
    if (s == QLatin1String("M"))
        return Text(q.get(), "Males");
    if (s == QLatin1String("N"))
        return Text(q.get(), "Neuter");
    // A letter other than F, M or N, a blank included, counts as a mixed mob, but just for a
    // category that was found.
    return QStringLiteral("Mixed");
}

// The "@" is the answer for no sub-category: blank names, no match and an empty code all lead to
// it. Callers must test for it and not for an empty string.
QString GetSubCatIDFromNames(const QString& category, const QString& subCategory)
{
    if (category.trimmed().isEmpty() || subCategory.trimmed().isEmpty())
        return QStringLiteral("@");
    const Variant v = Value(QStringLiteral("SELECT LS_SubCats.SubCatID FROM LS_Categories LEFT JOIN LS_SubCats ON LS_Categories.CatID = LS_SubCats.CatID "
                                           "WHERE Category = :Category AND SubCategory = :SubCategory"),
                            {{"Category", category}, {"SubCategory", subCategory}});
    return VarIsNull(v) || v.toString().isEmpty() ? QStringLiteral("@") : v.toString();
}

// The reverse of GetSubCatIDFromNames. It too answers "@" when nothing is found, although the
// result is a name here.
QString GetSubCategoryName(const QString& category, const QString& subCatID)
{
    if (category.trimmed().isEmpty() || subCatID.trimmed().isEmpty())
        return QStringLiteral("@");
    const Variant v = Value(QStringLiteral("SELECT LS_SubCats.SubCategory FROM LS_Categories LEFT JOIN LS_SubCats ON LS_Categories.CatID = "
                                           "LS_SubCats.CatID WHERE Category = :Category AND LS_SubCats.SubcatID = :SubCatID"),
                            {{"Category", category}, {"SubCatID", subCatID}});
    return VarIsNull(v) || v.toString().isEmpty() ? QStringLiteral("@") : v.toString();
}

QString GetMobListField(int mobID, const QString& fieldName)
{
    // The field name is checked by PlainName and set in brackets, so a name that is also an SQL
    // word still works; the mob number goes in as a parameter.
    const Variant v = Value(QStringLiteral("SELECT [%1] FROM ls_mobs WHERE MobID = :MobID").arg(PlainName(fieldName)), {{"MobID", mobID}});
    return VarIsNull(v) ? QString() : v.toString();
}

QString GetMobNickName(int mobID)
{
    const Variant v = Value(QStringLiteral("SELECT NickName FROM ls_mobslist WHERE Mobid = :MobID"), {{"MobID", mobID}});
    return VarIsNull(v) ? QString() : v.toString().trimmed();
}

QString GetJobPaddockName(int jobNo, const QString& table, const QString& pdkField)
{
    // Both names are checked before they go into the text, and the field is used twice there, as
    // the column and in the condition.
    const QString field = PlainName(pdkField);
    // Rows in the yards, stored as -1, are passed over, so a job that moved from the yards to a
    // paddock gives the paddock. A job with just yard rows gives an empty string, not "Yards".
    const Variant v = Value(QStringLiteral("SELECT TOP 1 %1 FROM %2 WHERE (JobNo=:JobNo) AND (%1 <> -1)").arg(field, PlainName(table)), {{"JobNo", jobNo}});
    if (VarIsNull(v))
        return QString();
    // The shared lookup fills both names; the farm is not needed here and is dropped.
    QString farm, pdk;
    GetPaddockAndFarmName(v.toInt(), farm, pdk);
    return pdk;
}

// Gives the category when the mobs of the job share one, and an empty string when they are mixed
// or none is found. A job with Cows and Steers therefore gives nothing rather than the first of
// them.
QString GetJobCategory(int jobNo, const QString& table, const QString& mobField)
{
    const QString t = PlainName(table);
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT LS_Categories.Category FROM (%1 INNER JOIN LS_MobsList ON %1.ClientID = LS_MobsList.ClientID AND "
                                      "%1.%2 = LS_MobsList.MobID) INNER JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID WHERE (%1.JobNo= "
                                      ":JobNo)")
                           .arg(t, PlainName(mobField)),
                       {{"JobNo", jobNo}}, ooReRaise);
    QString category;
    for (q->First(); !q->Eof(); q->Next()) {
        // The query returns distinct names, so a second name that differs is enough to know that
        // the job is mixed, and the loop can end.
        const QString c = Text(q.get(), "Category");
        if (!category.isEmpty() && c != category)
            return QString();
        category = c;
    }
    return category;
}

QString GetJobMatingSeason(int jobNo, const QString& table)
{
    // One row is enough, as the season is read for the job as a whole. The inner join makes a job
    // without a known season give an empty string.
    const Variant v = Value(QStringLiteral("SELECT TOP 1 MatingSeason FROM ls_MatingSeasons INNER JOIN %1 tD      ON ls_MatingSeasons.MatingID = "
                                           "tD.MatingID WHERE tD.JobNo = :JobNo")
                                .arg(PlainName(table)),
                            {{"JobNo", jobNo}});
    return VarIsNull(v) ? QString() : v.toString();
}

// Has two answers: the result says whether a job of this kind can be opened at all, and
// glsWizardData.CanChange whether it may be altered. A true result with CanChange false means
// viewing, so callers must look at both.
bool CheckLSJobEditable(TDataSet* dataSet, int& recordKind, bool warnAlterNumbers)
{
    // Both outputs are set before the first return, so a null data set leaves kind 1 and CanChange
    // false and nothing from an earlier job.
    recordKind = 1;
    glsWizardData.CanChange = false;
    if (!dataSet)
        return false;
    // The kind is derived from the data set's name, so that name must be one GetRecsIDForTableName
    // knows.
    recordKind = GetRecsIDForTableName(dataSet->Name(), true);
    // These two kinds are refused outright, whatever the user's rights, and CanChange stays false.
    if (recordKind == 39 || recordKind == 43)
        return false;
    // The listed kinds may be changed without asking for rights. For the others the user needs the
    // livestock write right, and a missing permission object counts as not having it.
    static const std::set<int> editable = {24, 25, 26, 28, 30, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 48};
    bool allowed = editable.count(recordKind) > 0;
    if (!allowed) {
        TTavPermission* rights = TavPermission();
        allowed = rights && rights->Livestock && rights->Livestock->GetWrite();
    }
    glsWizardData.CanChange = allowed;
    if (recordKind == 33 && warnAlterNumbers) {
        // A job number of 0 or less has no saved moves, so the count is skipped. The notice just
        // informs the user and changes neither the result nor CanChange.
        const int job = Integer(dataSet, "JobNo");
        const int moves =
            job > 0 ? GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ls_Moves WHERE JobNo = :JobNo"), {{"JobNo", job}}, 0) : 0;
        if (moves > 0)
            ShowInfoMessage(Format(QStringLiteral("Edit a %s"), {QStringLiteral("Livestock Activity")}), QStringLiteral("Please Note"),
                            QStringLiteral("This Alter Mob numbers activity was originally part of a Mob movement activity.\n\nIf you save changes to "
                                           "this job the associated Livestock Movement records will be undone/removed prior to saving."),
                            5, 2);
    }
    return true;
}

// --- category records --------------------------------------------------------------------------------------

namespace {

// Copies the fields shared by adding and updating. The row must already be in append or edit
// state, and the caller posts it. CatID is left out because the two callers set it differently.
void WriteCategory(TDataSet* row, const TLSCategory& c)
{
    SetText(row, "Category", c.Category);
    SetText(row, "Males", c.Males);
    SetText(row, "Females", c.Females);
    SetText(row, "Neuter", c.Neuter);
    SetFlag(row, "NoAttributeTracking", c.NoAttributeTracking);
    SetText(row, "ShortName", c.ShortName);
    SetFlag(row, "ExternalAgistment", c.ExternalAgistment);
    SetFlag(row, "InternalAgistment", c.InternalAgistment);
    SetFlag(row, "MarketCategoryMandatory", c.MarketCategoryMandatory);
    SetFlag(row, "MatingGroups", c.MatingGroups);
    SetFlag(row, "LinkToAccounts", c.LinkToAccounts);
    SetFlag(row, "IncludeInPickLists", c.IncludeInPickLists);
    SetInteger(row, "DefaultLSUnitRating", c.DefaultLSUnitRating);
    SetInteger(row, "LivestockType", c.LivestockType);
    SetInteger(row, "CategorySubCode", c.CategorySubCode);
    SetText(row, "CategoryCode", c.CategoryCode);
    SetNumber(row, "Gestation", c.Gestation);
}

} // namespace

void AddCategoryRecord(const TLSCategory& category)
{
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_Categories WHERE CatID = :CatID"), {{"CatID", category.CatID}}, ooLive | ooReRaise);
    // The live query is opened to get an editable row set of the table; the row is appended to it
    // whatever the query returned.
    q->Append();
    // The stamp comes straight after Append, ahead of the category's own values, so those are
    // written last and stand.
    StampNewRow(q.get());
    SetInteger(q.get(), "CatID", category.CatID);
    WriteCategory(q.get(), category);
    q->Post();
}

// The row is found by oldCatID and may be renumbered to newCatID; the CatID inside the category
// record is not used. If the old number is not found, nothing is saved and no error is raised.
void UpdateCategoryRecord(const TLSCategory& category, int newCatID, int oldCatID)
{
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_Categories WHERE CatID = :CatID"), {{"CatID", oldCatID}}, ooLive | ooReRaise);
    if (q->IsEmpty())
        return;
    q->Edit();
    // The key is written just when it really changes, so an ordinary edit does not touch it.
    if (newCatID != oldCatID)
        SetInteger(q.get(), "CatID", newCatID);
    WriteCategory(q.get(), category);
    q->Post();
}

void AddSubCategoryRecord(const QString& category, const TCatObj& sub)
{
    // The parent is given by name and must exist. For a blank or unknown name nothing is added and
    // the caller gets no sign of it.
    const int catID = GetCatIDFromCategory(category);
    if (catID <= 0)
        return;
    // Existing rows are not needed, just the columns of the table to append to, hence the filter
    // on a number that GetCatIDFromCategory's result cannot be at this point.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_SubCats WHERE CatID = -999"), ooLive | ooReRaise);
    q->Append();
    StampNewRow(q.get());
    SetInteger(q.get(), "CatID", catID);
    SetText(q.get(), "SubCategory", sub.SubCategory);
    SetText(q.get(), "SubCatID", sub.SubCatID);
    SetText(q.get(), "Market", sub.Market);
    SetInteger(q.get(), "DaysOnFeed", sub.DaysOnFeed);
    SetNumber(q.get(), "ADG", sub.ADG);
    SetText(q.get(), "ShortName", sub.ShortName);
    SetFlag(q.get(), "RequiresMarketCat", sub.RequiresMarketCat);
    SetFlag(q.get(), "IsABreeder", sub.IsABreeder);
    SetFlag(q.get(), "SexMales", sub.SexMales);
    SetFlag(q.get(), "OmitFirstYear", sub.OmitFirstYear);
    SetInteger(q.get(), "MaxReportYears", sub.MaxReportYears);
    q->Post();
}

// Gives the whole day of a date field, with the time cut off, whether the database delivers the
// date as a plain number or as a date value. A number of 45000.75 gives 45000.
TDateTime FieldDay(TField* field)
{
    const QVariant value = field->Value();
    bool number = false;
    const double day = value.toDouble(&number);
    // Date types go to AsDateTime, as does a value that does not convert to a number, such as a
    // null one. The type is tested as well, so that a date is not read through a numeric
    // conversion.
    if (number && value.typeId() != QMetaType::QDateTime && value.typeId() != QMetaType::QDate)
        return std::floor(day);
    return std::floor(field->AsDateTime());
}
