/*
 * Holds the state of the livestock wizard and the helpers that fill, copy and store it. Mob and
 * category objects are loaded from whatever columns a dataset has, and the wizard's lists own the
 * mobs attached to them. When a job is placed among others of its day, BuildRenumberList collects
 * the jobs from the current sequence on and ApplyRenumbering then gives them new numbers, both
 * working over the tables found by GetLSJobTableList. The remaining functions remember combo box
 * choices and the last page in the configuration, and decide which activities are offered.
 */
#include "Shared/Common/LSWizardData.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QSet>
#include <cmath>
#include <set>

// The one shared instance; ClearWizardMobLists works on it directly, so its lists can be emptied
// from outside the object.
TLSWizardData glsWizardData;

// Negative numbers from -999 to -1 and zero are not IDs, while those from -1000 down are: 5 and
// -1000 pass, 0, -1 and -999 do not.
bool IsValidID(int id)
{
    return id > 0 || id < -999;
}

namespace {

TField* FieldOf(TDataSet* dataSet, const char* name)
{
    return dataSet->FindField(QString::fromLatin1(name));
}

// A number of the row; false for a null or an unreadable text.
bool ReadRowNumber(TField* field, double& value)
{
    // A null leaves the value as it was, so callers go by the result. Text columns are trimmed and
    // parsed, which lets " 12.5 " read as 12.5 and reports unreadable text as false instead of
    // raising an error.
    if (!field || field->IsNull())
        return false;
    switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo: return TryStrToFloat(field->AsString().trimmed(), value);
    default: value = field->AsFloat(); return true;
    }
}

// A number of the row: the default for a null or an unreadable text.
double RowNumber(TField* field, double defaultValue)
{
    double value = 0;
    return ReadRowNumber(field, value) ? value : defaultValue;
}

int RowInteger(TField* field, int defaultValue = 0)
{
    return field && !field->IsNull() ? field->AsInteger() : defaultValue;
}

bool RowBoolean(TField* field)
{
    return field && !field->IsNull() && field->AsBoolean();
}

// Each takes the field into the value only when the dataset has the field.
void TakeText(TDataSet* d, const char* name, QString& into, bool trim = false)
{
    if (TField* f = FieldOf(d, name))
        into = trim ? f->AsString().trimmed() : f->AsString();
}

void TakeInteger(TDataSet* d, const char* name, int& into)
{
    // A missing field keeps the old value, but a field that is present and null overwrites it with
    // 0. The number and flag versions make the same distinction.
    if (TField* f = FieldOf(d, name))
        into = RowInteger(f);
}

void TakeNumber(TDataSet* d, const char* name, double& into)
{
    if (TField* f = FieldOf(d, name))
        into = RowNumber(f, 0);
}

void TakeFlag(TDataSet* d, const char* name, bool& into)
{
    if (TField* f = FieldOf(d, name))
        into = RowBoolean(f);
}

// A field added to TMobObj must be added here too, or copies silently keep its default. Sub-mobs
// are copied in depth through CopyMobObj, which calls this again, and are appended, so the target
// must start without any.
void CopyMobFields(const TMobObj& from, TMobObj& to)
{
    to.DSE = from.DSE;
    to.ClientID = from.ClientID;
    to.MobCode = from.MobCode;
    to.Group = from.Group;
    to.MobID = from.MobID;
    to.PdkID = from.PdkID;
    to.Pdk = from.Pdk;
    to.Tally = from.Tally;
    to.ActionTally = from.ActionTally;
    to.CS = from.CS;
    to.BodyWgt = from.BodyWgt;
    to.DaysIn = from.DaysIn;
    to.LinkedRecordID = from.LinkedRecordID;
    to.Category = from.Category;
    to.SubCategory = from.SubCategory;
    to.SubCatShortName = from.SubCatShortName;
    to.X = from.X;
    to.Y = from.Y;
    to.Z = from.Z;
    to.MapSymbol = from.MapSymbol;
    to.MapColor = from.MapColor;
    to.CatID = from.CatID;
    to.SubCatID = from.SubCatID;
    to.Current = from.Current;
    to.LivestockType = from.LivestockType;
    to.LinkToAccounts = from.LinkToAccounts;
    to.OnAgistment = from.OnAgistment;
    to.YearBorn = from.YearBorn;
    to.SexType = from.SexType;
    to.SireOutDate = from.SireOutDate;
    to.OffFarm = from.OffFarm;
    to.IARTally = from.IARTally;
    to.Selected = from.Selected;
    to.NoAttributeTracking = from.NoAttributeTracking;
    to.SumWeight = from.SumWeight;
    to.SumPrice = from.SumPrice;
    for (const auto& sub : from.SubMobs)
        to.SubMobs.emplace_back(CopyMobObj(sub.get()));
}

} // namespace

// --- mob objects ---------------------------------------------------------------------------------------

namespace {

// The mob objects alive, so that a list's attached values can be told from them.
QSet<const TObject*>& LiveMobObjects()
{
    static QSet<const TObject*> live;
    return live;
}

} // namespace

// The constructor and destructor keep the set of live objects exact, which IsMobObj depends on.
TMobObj::TMobObj()
{
    LiveMobObjects().insert(this);
}

TMobObj::~TMobObj()
{
    LiveMobObjects().remove(this);
}

// Compares the address only and never looks inside the object, so it can be asked about an
// attached value that is really a number and not a pointer.
bool TMobObj::IsMobObj(const TObject* object)
{
    return object && LiveMobObjects().contains(object);
}

// Divides by ActionTally, the head being acted on, not by Tally: a SumWeight of 4500 over 10 head
// gives 450. No head gives 0 instead of a division by zero.
double TMobObj::AverageWeight() const
{
    return ActionTally == 0 ? 0 : SumWeight / ActionTally;
}

double TMobObj::AveragePrice() const
{
    return ActionTally == 0 ? 0 : SumPrice / ActionTally;
}

// Falls back to 1 when the mob is not found or its category's rating is null, zero or negative, so
// the result is always above 0.
double MobDefaultRating(int mobID)
{
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT LS_Categories.DefaultLSUnitRating  FROM    LS_MobsList INNER JOIN LS_Categories ON "
                                                     "LS_MobsList.CatID = LS_Categories.CatID  WHERE    LS_MobsList.MobID = :MobID"),
                                      {{"MobID", mobID}}, Variant());
    const double rating = VarIsNull(v) ? 0 : v.toDouble();
    return rating > 0 ? rating : 1;
}

// Fills the mob from the columns the dataset has. Apart from the fields set outright here, a
// missing column leaves the mob's earlier value, so a reused object can carry over old data. The
// order matters in places: MobID has to be read before DSE, and Tally before ActionTally.
void TMobObj::LoadFromDataset(TMobObj* mob, TDataSet* d, TDateTime date, TDateTime time)
{
    TakeInteger(d, "ClientID", mob->ClientID);
    TakeText(d, "MobCode", mob->MobCode, true);
    TakeText(d, "Group", mob->Group, true);
    // Read after Group into the same member, so NickName wins when the dataset has both columns.
    TakeText(d, "NickName", mob->Group, true);
    TakeInteger(d, "MobID", mob->MobID);
    TakeInteger(d, "PdkID", mob->PdkID);
    TakeText(d, "Pdk", mob->Pdk, true);
    TakeInteger(d, "Tally", mob->Tally);
    mob->ActionTally = mob->Tally;
    // A null or unreadable DSE takes the category's default rating, found by the MobID read above;
    // that costs one query for each such row.
    if (TField* f = FieldOf(d, "DSE")) {
        double dse = 0;
        mob->DSE = ReadRowNumber(f, dse) ? dse : MobDefaultRating(mob->MobID);
    }
    TakeNumber(d, "CsIn", mob->CS);
    TakeNumber(d, "BodyWgt", mob->BodyWgt);
    if (TField* theDate = FieldOf(d, "TheDate")) {
        TField* theTime = FieldOf(d, "TheTime");
        const double start = theDate->IsNull() ? 0 : theDate->AsFloat();
        // Only the fraction of TheTime counts, so a date stored along with it does no harm. With
        // date 45000, time 0.5, TheDate 44990 and TheTime 0.25, DaysIn is 45000.5 - 44990.25 =
        // 10.25; without TheTime it is 10.5.
        if (theTime && !theTime->IsNull() && !theDate->IsNull())
            mob->DaysIn = (date + time) - (start + (theTime->AsFloat() - std::floor(theTime->AsFloat())));
        else
            mob->DaysIn = (date + time) - start;
    }
    TakeInteger(d, "LinkedRecordID", mob->LinkedRecordID);
    TakeText(d, "Category", mob->Category);
    TakeText(d, "SubCategory", mob->SubCategory);
    TakeText(d, "SubCatShortName", mob->SubCatShortName);
    TakeNumber(d, "X", mob->X);
    TakeNumber(d, "Y", mob->Y);
    TakeNumber(d, "Z", mob->Z);
    if (TField* f = FieldOf(d, "MapSymbol"))
        mob->MapSymbol = (f->AsString() + QLatin1Char('5')).at(0);
    TakeInteger(d, "MapColor", mob->MapColor);
    TakeInteger(d, "CatID", mob->CatID);
    TakeText(d, "SubCatID", mob->SubCatID);
    TakeFlag(d, "Current", mob->Current);
    TakeInteger(d, "LivestockType", mob->LivestockType);
    TakeFlag(d, "LinkToAccounts", mob->LinkToAccounts);
    TakeFlag(d, "OnAgistment", mob->OnAgistment);
    TakeText(d, "YearBorn", mob->YearBorn, true);
    if (TField* f = FieldOf(d, "Sex")) {
        const QString sex = f->AsString().trimmed().toUpper();
        // Any other letter or an empty text becomes 0, the type that MobSexMatches accepts for
        // every sex.
        mob->SexType = sex == QLatin1String("M") ? 1 : sex == QLatin1String("F") ? 2 : sex == QLatin1String("N") ? 3 : 0;
    }
    TakeNumber(d, "SireOutDate", mob->SireOutDate);
    TakeFlag(d, "OffFarm", mob->OffFarm);
    TakeInteger(d, "IARTally", mob->IARTally);
    // Cleared first, so that a dataset without the column gives false and not the value of an
    // earlier load.
    mob->NoAttributeTracking = false;
    TakeFlag(d, "NoAttributeTracking", mob->NoAttributeTracking);
    mob->Selected = false;
}

// The reverse of the mapping in LoadFromDataset, with 0 written as "X". A code outside 0 to 3
// throws.
QString TMobObj::GetSexFromSexType(const TMobObj* mob)
{
    switch (mob->SexType) {
    case 0: return QStringLiteral("X");
    case 1: return QStringLiteral("M");
    case 2: return QStringLiteral("F");
    case 3: return QStringLiteral("N");
    default: break;
    }
    throw Exception(QStringLiteral("TMobObj.GetSexFromSexType() - Unknown Sex Type code"));
}

// "X" on the asking side and type 0 on the mob's side each match anything. Otherwise the letter
// must agree: type 2 with " f " compares "F" with letters[1] and matches, type 1 with "F" does
// not. An empty sex matches type 0 alone.
bool MobSexMatches(int sexType, const QString& sex)
{
    const QString s = sex.trimmed().toUpper();
    if (s == QLatin1String("X") || sexType == 0)
        return true;
    static const char* const letters[] = {"M", "F", "N", "U"};
    return sexType >= 1 && sexType <= 4 && s == QLatin1String(letters[sexType - 1]);
}

bool SameMobAndPaddock(const TMobObj* a, const TMobObj* b)
{
    return a->MobID == b->MobID && a->PdkID == b->PdkID;
}

// The caller owns the result. An EAbort passes through; another error is reported and the object
// comes back with the fields copied up to then, so the result is not null.
TMobObj* CopyMobObj(const TMobObj* mob)
{
    auto* copy = new TMobObj;
    try {
        CopyMobFields(*mob, *copy);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Copy Mob Object"));
    }
    return copy;
}

// A deep copy: changing or freeing a mob in one list does not touch the other.
TMobObjList CopyMobObjList(const TMobObjList& list)
{
    TMobObjList copy;
    copy.reserve(list.size());
    for (const auto& mob : list)
        copy.emplace_back(CopyMobObj(mob.get()));
    return copy;
}

// --- categories --------------------------------------------------------------------------------------

void TCatObj::LoadFromDataset(TCatObj* cat, TDataSet* d)
{
    TakeText(d, "SubCatID", cat->SubCatID);
    TakeText(d, "Category", cat->Category);
    TakeText(d, "SubCategory", cat->SubCategory);
    TakeInteger(d, "CatID", cat->CatID);
    TakeInteger(d, "MaxReportYears", cat->MaxReportYears);
    TakeFlag(d, "OmitFirstYear", cat->OmitFirstYear);
    TakeFlag(d, "SexMales", cat->SexMales);
    TakeFlag(d, "IsABreeder", cat->IsABreeder);
    TakeFlag(d, "RequiresMarketCat", cat->RequiresMarketCat);
    TakeText(d, "ShortName", cat->ShortName);
    TakeNumber(d, "ADG", cat->ADG);
    TakeInteger(d, "DaysOnFeed", cat->DaysOnFeed);
    TakeText(d, "Market", cat->Market);
}

TCatObj* CopyCatObj(const TCatObj* cat)
{
    // The copy is held by a unique_ptr until it is complete, so an error frees it. After a
    // reported error the result is null, unlike that of CopyMobObj, and the caller has to check
    // for it.
    try {
        auto copy = std::make_unique<TCatObj>();
        copy->SubCatID = cat->SubCatID;
        copy->Category = cat->Category;
        copy->SubCategory = cat->SubCategory;
        copy->CatID = cat->CatID;
        copy->MaxReportYears = cat->MaxReportYears;
        copy->OmitFirstYear = cat->OmitFirstYear;
        copy->SexMales = cat->SexMales;
        copy->IsABreeder = cat->IsABreeder;
        copy->RequiresMarketCat = cat->RequiresMarketCat;
        copy->ShortName = cat->ShortName;
        copy->ADG = cat->ADG;
        copy->DaysOnFeed = cat->DaysOnFeed;
        copy->Market = cat->Market;
        return copy.release();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Copy Category Object"));
    }
    return nullptr;
}

// --- rebuild lists -------------------------------------------------------------------------------------

TRebuildMobObj::TRebuildMobObj(TDataSet* dataSet)
    : MobID(RowInteger(FieldOf(dataSet, "MobID"))), PdkID(RowInteger(FieldOf(dataSet, "PdkID")))
{
}

// Appends to the list without emptying it, so a caller can gather several jobs but must clear a
// reused list. A null list throws.
void GetMobPdkListForJob(TRebuildMobList* list, int jobNo, int clientID)
{
    if (!list)
        throw Exception(QStringLiteral("GetMobPdkListForJob: List must be created"));
    (void)clientID; // the job number alone selects the rows
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT ClientID, JobNo, MobId, PdkID FROM LS_StkdPdks WHERE (JobNo = :JobNo)"),
                       {{"JobNo", jobNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        list->append(TRebuildMobObj(q.get()));
}

// --- the wizard's state --------------------------------------------------------------------------------

TLSWizardData::TLSWizardData()
{
    // The lists delete their attached objects when cleared or destroyed. An object added to one of
    // them must not be freed elsewhere, and pointers taken from a list are dead after Reset or
    // ClearWizardMobLists.
    for (TStringList* list : {&MobList, &SireList, &DestPaddockList})
        list->SetOwnsObjects(true);
}

TLSWizardData::~TLSWizardData() = default;

void TLSWizardData::Reset()
{
    Sequence = 0;
    // Must go back to 0, because SetSequence otherwise keeps the lowest number of the previous
    // run.
    FirstSequence = 0;
    RenumberList.clear();
    OriginalDate = 0;
    TheDate = 0;
    TheTime = 0;
    ActivityID = 0;
    ActivityName.clear();
    JobNo = 0;
    Comments.clear();
    TotalHead = 0;
    MobList.Clear();
    SireList.Clear();
    DestPaddockList.Clear();
    EntryState = 0;
    IsEdit = false;
    NotesLines.clear();
    NumbersChanged = false;
    PostedCount = 0;
    SupplierID = 0;
    CanChange = false;
    SANID = -1;
    InsertBefore = false;
    DueDate = 0;
    SelectByIAR = false;
    InternalAgistment = false;
    ImportFromCSV = false;
    EditRebuildList.clear();
    NationalLivestockNumber.clear();
}

// FirstSequence follows the lowest number set since the last restart: 40, 25, 60 leave it at 40,
// 25, 25. A value of 0 or less is taken over as it is, and the next value then starts afresh.
void TLSWizardData::SetSequence(int value)
{
    Sequence = value;
    if (FirstSequence <= 0 || value <= 0)
        FirstSequence = value;
    else
        FirstSequence = std::min(FirstSequence, value);
}

// Keeps the whole day only, so 45000.75 becomes 45000; the time of day belongs in TheTime.
// SetOriginalDate does the same, which keeps the two dates comparable.
void TLSWizardData::SetTheDate(TDateTime date)
{
    TheDate = std::floor(date);
}

void TLSWizardData::SetOriginalDate(TDateTime date)
{
    OriginalDate = std::floor(date);
}

// The counterpart of SetTheDate: drops the day and keeps the fraction, so 45000.75 becomes 0.75.
void TLSWizardData::SetTheTime(TDateTime time)
{
    TheTime = time - std::floor(time);
}

// Lists the mob and paddock of each mob that is not Current. Rows without a mob object are passed
// over, and a pair that occurs twice is listed twice.
TRebuildMobList TLSWizardData::GetRebuildMobList() const
{
    TRebuildMobList list;
    for (int i = 0; i < MobList.Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(MobList.Objects(i)); mob && !mob->Current)
            list.append(TRebuildMobObj(mob->MobID, mob->PdkID));
    return list;
}

// Collects the jobs of the current client on TheDate whose sequence is at or after Sequence, from
// all job tables. TheDate and Sequence must be set first. Without job tables the list stays empty
// and ApplyRenumbering does nothing.
void TLSWizardData::BuildRenumberList()
{
    RenumberList.clear();
    const QStringList& tables = GetLSJobTableList();
    if (tables.isEmpty())
        return;
    QStringList parts;
    for (const QString& table : tables)
        parts << QStringLiteral("SELECT DISTINCT JobNo, [Sequence] FROM %1 WHERE (ClientID = :ClientID) AND (TheDate = :TheDate) AND ([Sequence] >= :Sequence) ")
                     .arg(table);
    auto q = OpenQuery(parts.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY [Sequence]"),
                       {{"ClientID", CurrentClientID()}, {"TheDate", std::floor(TheDate), ftDateTime}, {"Sequence", Sequence}}, ooReRaise);
    // Every job that shares a sequence with another keeps its own entry, so that each one moves.
    std::set<std::pair<int, int>> pairs;
    // The set orders by sequence and then by job, and holds a pair once however many tables
    // contain it. Rows (12, job 7), (12, job 5) and (15, job 7) come out as (12, 5), (12, 7), (15,
    // 7).
    for (q->First(); !q->Eof(); q->Next())
        pairs.insert({q->FieldByName(QStringLiteral("Sequence"))->AsInteger(), q->FieldByName(QStringLiteral("JobNo"))->AsInteger()});
    for (const auto& [sequence, job] : pairs)
        RenumberList.append({sequence, job});
}

void TLSWizardData::ApplyRenumbering()
{
    const QStringList& tables = GetLSJobTableList();
    // Works in ascending order, so the jobs keep their relative order as long as the new IDs rise.
    // One number is drawn for each pair and used in every table, which keeps a job's rows in
    // different tables together.
    for (const auto& [sequence, job] : RenumberList) {
        const int renumbered = GetNextPrimaryID();
        for (const QString& table : tables)
            ExecuteSQL(QStringLiteral("UPDATE %1 SET [Sequence] = :NewSequence WHERE (JobNo = :JobNo) AND ([Sequence] = :Sequence)").arg(table),
                       {{"NewSequence", renumbered}, {"JobNo", job}, {"Sequence", sequence}});
    }
    // Emptied so that a second call does not run the updates again.
    RenumberList.clear();
}

// The first rule that applies wins: page 0 when individual animals are not in use or in pastoral
// mode, page 1 for entry state 3 even during a CSV import, page 0 for that import, and otherwise
// the page stored by SaveLastSelectPage.
int TLSWizardData::GetLastSelectPage() const
{
    if (!ProgramOptions.IndividualAnimalsInUse || ProgramOptions.SA_PastoralMode)
        return 0;
    if (EntryState == 3)
        return 1;
    if (ImportFromCSV)
        return 0;
    return GetConfigInteger(clUser, QStringLiteral("LastLSPage"), 0);
}

// Leaves SireList and the rest of the wizard's state alone; the result is always true.
bool ClearWizardMobLists()
{
    glsWizardData.MobList.Clear();
    glsWizardData.DestPaddockList.Clear();
    return true;
}

// The tables are searched for once, and the list then serves until the program ends, so a job
// table created later is not noticed. The separate flag is needed because an empty list is a valid
// outcome that should not start the search again.
const QStringList& GetLSJobTableList()
{
    static QStringList tables;
    static bool built = false;
    if (built)
        return tables;
    TStringList names;
    CurrentDatabase()->GetTableNames(names, false);
    for (int i = 0; i < names.Count(); ++i) {
        const QString name = names[i];
        const QString start = name.left(2).toLower();
        if (start != QLatin1String("ls") && start != QLatin1String("sa"))
            continue;
        try {
            // One row is enough to see the columns. Both must be there, because the renumbering
            // statements name JobNo and Sequence in every table of this list.
            auto q = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ") + name, ooReRaise | ooQuiet);
            if (q->Active() && q->FindField(QStringLiteral("JobNo")) && q->FindField(QStringLiteral("Sequence")))
                tables << name;
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // a table that cannot be opened is left out
        }
    }
    built = true;
    return tables;
}

// --- remembered choices --------------------------------------------------------------------------------

namespace {

// Selects the item whose value was stored under the key, or the first item when nothing was stored
// or the value is no longer in the list. A box without items, or an object that is not a combo
// box, is left alone.
void RestoreRemembered(TObject* combo, const QString& key)
{
    auto* box = dynamic_cast<TComboBox*>(combo);
    if (!box || box->Items().Count() == 0)
        return;
    const int remembered = GetConfigInteger(clUser, key, -1);
    int index = -1;
    if (auto* mapped = dynamic_cast<TwwDBComboBox*>(box); mapped && mapped->MapList()) {
        for (int i = 0; i < box->Items().Count() && index < 0; ++i)
            if (box->Items()[i].section(QLatin1Char('\t'), 1).trimmed() == QString::number(remembered))
                index = i;
    } else {
        index = FindID(box, remembered);
    }
    box->SetItemIndex(index >= 0 ? index : 0);
}

// With nothing selected the stored choice stays as it was. A mapped box saves the number behind
// the display text, any other box the ID attached to the item, matching the two ways
// RestoreRemembered searches.
void SaveRemembered(TObject* combo, const QString& key)
{
    auto* box = dynamic_cast<TComboBox*>(combo);
    if (!box || box->ItemIndex() < 0)
        return;
    int value = -1;
    if (auto* mapped = dynamic_cast<TwwDBComboBox*>(box); mapped && mapped->MapList()) {
        bool ok = false;
        const int v = mapped->ValueOfDisplay(box->Items()[box->ItemIndex()].section(QLatin1Char('\t'), 0, 0)).toInt(&ok);
        // A value that is not a number is stored as -1, which is also what RestoreRemembered
        // assumes when the key is missing.
        value = ok ? v : -1;
    } else {
        value = int(ObjToInt(box->Items().Objects(box->ItemIndex())));
    }
    SetConfigInteger(clUser, key, value);
}

} // namespace

void RestoreWizFromFarm(TObject* combo)
{
    RestoreRemembered(combo, QStringLiteral("WizFromFarm"));
}

void SaveWizFromFarm(TObject* combo)
{
    SaveRemembered(combo, QStringLiteral("WizFromFarm"));
}

void RestoreWizStockType(TObject* combo)
{
    RestoreRemembered(combo, QStringLiteral("WizStockType"));
}

void SaveWizStockType(TObject* combo)
{
    SaveRemembered(combo, QStringLiteral("WizStocktype"));
}

void SaveWizMateSeason(TObject* combo)
{
    SaveRemembered(combo, QStringLiteral("WizMateSeason"));
}

void SaveLastSelectPage(int page)
{
    SetConfigInteger(clUser, QStringLiteral("LastLSPage"), page);
}

// --- activities ----------------------------------------------------------------------------------------

bool IsLivestockActivityAvailable(QString& name, int activityID, bool productionNames, bool import, bool editing)
{
    // The name goes in and out: it is put into the program's terminology first, and some
    // activities below then replace it. This happens even when the result is false.
    name = TerminologyText(name);
    const TProgramOptions& o = ProgramOptions;
    const bool pastoralFirm = ProgramFlags.KelmCompanyFlag;
    // The pastoral flag implies a cattle station here, so the cases below that exclude cattle
    // stations exclude pastoral firms as well.
    const bool cattleStation = ProgramFlags.CattleStation || pastoralFirm;
    bool available = true;
    switch (activityID) {
    case 1155:
    case 1169:
    case 1170:
    case 1178:
    case 1184:
    case 1186:
    case 1187: available = false; break;
    case 1156:
    case 1168: available = editing && o.LSAgistIn; break;
    case 1157:
    case 1162:
    case 1171: available = o.LSBreeding; break;
    case 1159:
        available = o.LSHarvest;
        if (productionNames)
            name = QStringLiteral("Milk Production");
        break;
    case 1165:
        available = o.LSTransfersIn || editing;
        if (pastoralFirm)
            name = QStringLiteral("Group Transfers In");
        break;
    // Shares its option with 1174 but takes the opposite station setting, so at most one of the
    // two transfer activities is offered.
    case 1166: available = o.LSTransfers && !cattleStation; break;
    case 1172:
    case 1173: available = editing && o.LSAgistAway; break;
    case 1174:
        available = o.LSTransfers && cattleStation;
        name = pastoralFirm ? QStringLiteral("Group Transfer") : QStringLiteral("Stock Transfers Out");
        break;
    case 1175: available = o.LSEstDeaths && cattleStation && !pastoralFirm; break;
    case 1182:
        available = o.WoolSystem;
        if (productionNames)
            name = QStringLiteral("Wool Production");
        break;
    case 1183: available = o.LSAgistIn && o.LSAgistAway && !editing; break;
    case 1185: available = pastoralFirm; break;
    // An activity without a case of its own is available, whatever the options.
    default: break;
    }
    // Importing can only narrow the result: 1165 may be available by its option but is refused for
    // an import, and 1168 is in the set yet still needs editing and LSAgistIn from its case above.
    if (import && available) {
        static const std::set<int> importable = {1153, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1168, 1172, 1174, 1182};
        available = importable.count(activityID) > 0;
    }
    return available;
}
