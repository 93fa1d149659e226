/*
 * Writes and reads the rows of table PABR, builds the SQL conditions that pick records by plan
 * link, type or budget, and hands out the next plan and recommendation numbers. Plan, actual and
 * verifiable records are told by the fixed keys -1, 0 and -2, while recommendations and budgets
 * are told by the type in their PABR row. The condition functions all go through KeyCondition and
 * WithWhere, so spacing and column prefixes are decided there. PABRState holds the mode and key in
 * force for the whole program; SetPABRIDField, IsActualRecordMode and the save and restore pair
 * work on it.
 */
#include "Shared/CropAreas/PABR.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/ImgList.h"
#include "src/Platform/Vcl/Menus.h"

#include <QPainter>

TPABRState PABRState;

namespace {

// A single slot, not a stack: a second save overwrites the first, so nested save and restore pairs
// would bring back the inner state.
TPABRState SavedPABRState;

// "[table]." in front of each column of a condition, nothing without a table.
QString Prefix(const QString& table)
{
    return table.isEmpty() ? QString() : QStringLiteral("[%1].").arg(table);
}

// No space is put after WHERE, so a condition passed in has to begin with one, as those built here
// do.
QString WithWhere(const QString& condition, bool withWhere)
{
    return withWhere ? QStringLiteral(" WHERE") + condition : condition;
}

// " (Key = n) " and the further parts of a plan-link or budget condition, each column qualified.
QString KeyCondition(const QString& key, const QString& op, int value, const QString& table, const QStringList& more = {})
{
    // With table T, key PABRID, value 7 and a paddock part for 12 the result is " ([T].PABRID = 7)
    // and ([T].PdkID = 12) ". The spaces at both ends let callers append it to a statement as it
    // is.
    const QString p = Prefix(table);
    QString text = QStringLiteral(" (%1%2 %3 %4) ").arg(p, key, op).arg(value);
    // Each part must begin with its column name, since the prefix is put directly before it. The
    // parts are joined with + and not through arg, so a percent sign in a season or crop code is
    // not taken for a place marker.
    for (const QString& part : more)
        text += QStringLiteral("and (") + p + part + QStringLiteral(") ");
    return text;
}

QString PdkPart(int pdkID)
{
    return QStringLiteral("PdkID = %1").arg(pdkID);
}

// Qualified by KeyCondition it reads "[table].[Year]".
QString YearPart(const QString& year)
{
    return QStringLiteral("[Year] = ") + Quote(year);
}

QString CropPart(const QString& cropCode)
{
    return QStringLiteral("CropCode = ") + Quote(cropCode);
}

// The season of a PABR row: the year as a number.
int SeasonNumber(const QString& season)
{
    // toInt gives 0 for text that is no number, so without the flag a bad season would be stored
    // as 0. " 2024 " gives 2024, while "2023/24" or an empty text throws.
    bool ok = false;
    const int year = season.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" is not a season").arg(season));
    return year;
}

TSQLParams PABRValues(const QString& name, int type, TDateTime startOrRecheck, TDateTime endDate, int number, int budgetType,
                      bool hasRecheck)
{
    // The names must match the placeholders of both the INSERT and the UPDATE below. Without a
    // recheck date the date passed in is dropped and 0 is stored. True is written as -1, the value
    // Access databases use for it.
    return {{"PABRName", name},
            {"PABRType", type},
            {"StartOrRecheckedDate", double(hasRecheck ? startOrRecheck : TDateTime(0)), ftDateTime},
            {"EndDate", double(endDate), ftDateTime},
            {"RecNum", number},
            {"HasRecheckDate", hasRecheck ? -1 : 0, ftBoolean},
            {"BudgetType", budgetType}};
}

QString NumberDisplay(const QString& code, int number)
{
    // The number is padded with zeros to five digits, so code OAKE and number 42 give "OAKE -
    // 00042"; a longer number is shown in full.
    return QStringLiteral("%1 - %2").arg(code).arg(number, 5, 10, QLatin1Char('0'));
}

} // namespace

void SavePABRState()
{
    SavedPABRState = PABRState;
}

// The saved copy stays in place, so the same state can be restored more than once. Without an
// earlier save this sets PABRState to its initial values.
void RestorePABRState()
{
    PABRState = SavedPABRState;
}

bool RetainPlans()
{
    return ProgramOptions.RetainPlans;
}

// --- Conditions ---------------------------------------------------------------------------------------

QString MakePABRIDWhere(int PABRID, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRID"), QStringLiteral("="), PABRID, Table), WithWhere_);
}

QString MakeNotPABRIDWhere(int PABRID, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRID"), QStringLiteral("<>"), PABRID, Table), WithWhere_);
}

QString MakePABRIDPdkWhere(int PABRID, int PdkID, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRID"), QStringLiteral("="), PABRID, Table, {PdkPart(PdkID)}), WithWhere_);
}

// The year is compared as quoted text here, whereas the Season of a PABR row is written as a
// number.
QString MakePABRIDYearWhere(int PABRID, const QString& Year, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRID"), QStringLiteral("="), PABRID, Table, {YearPart(Year)}), WithWhere_);
}

QString MakePABRIDPdkYearWhere(int PABRID, int PdkID, const QString& Year, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRID"), QStringLiteral("="), PABRID, Table, {PdkPart(PdkID), YearPart(Year)}),
                     WithWhere_);
}

QString MakePABRIDPdkYearCropWhere(int PABRID, int PdkID, const QString& Year, const QString& CropCode, bool WithWhere_,
                                   const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRID"), QStringLiteral("="), PABRID, Table,
                                  {PdkPart(PdkID), YearPart(Year), CropPart(CropCode)}),
                     WithWhere_);
}

QString MakePABRTypeWhere(int PABRType, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("PABRType"), QStringLiteral("="), PABRType, Table), WithWhere_);
}

QString MakeBudgetIDWhere(int BudgetID, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("BudgetID"), QStringLiteral("="), BudgetID, Table), WithWhere_);
}

QString MakeBudgetIDPdkWhere(int BudgetID, int PdkID, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("BudgetID"), QStringLiteral("="), BudgetID, Table, {PdkPart(PdkID)}), WithWhere_);
}

QString MakeBudgetIDYearWhere(int BudgetID, const QString& Year, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("BudgetID"), QStringLiteral("="), BudgetID, Table, {YearPart(Year)}),
                     WithWhere_);
}

QString MakeBudgetIDPdkYearWhere(int BudgetID, int PdkID, const QString& Year, bool WithWhere_, const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("BudgetID"), QStringLiteral("="), BudgetID, Table, {PdkPart(PdkID), YearPart(Year)}),
                     WithWhere_);
}

QString MakeBudgetIDPdkYearCropWhere(int BudgetID, int PdkID, const QString& Year, const QString& CropCode, bool WithWhere_,
                                     const QString& Table)
{
    return WithWhere(KeyCondition(QStringLiteral("BudgetID"), QStringLiteral("="), BudgetID, Table,
                                  {PdkPart(PdkID), YearPart(Year), CropPart(CropCode)}),
                     WithWhere_);
}

// The table name pabr is fixed in the text, so the statement must have PABR among its tables. A
// row whose pabrtype is Null, as an outer join can give, does not pass the test.
QString MakeNotBudgetWhere(bool WithWhere_)
{
    return WithWhere(QStringLiteral(" ( pabr.pabrtype <> %1) ").arg(ptBudget), WithWhere_);
}

// Modes is a set of bits, each adding one alternative. The plan, actual and verifiable bits test
// the key in the caller's Table; the recommendation and budget bits test the type in PABR itself,
// so a statement using those must join PABR.
QString MakePABRModeWhere(int Modes, const QString& Table)
{
    QStringList parts;
    if (Modes & msPlan)
        parts << MakePABRIDWhere(-1, false, Table);
    if (Modes & msActual)
        parts << MakePABRIDWhere(0, false, Table);
    if (Modes & msVerifiable)
        parts << MakePABRIDWhere(-2, false, Table);
    if (Modes & msRecommendation)
        parts << MakePABRTypeWhere(ptRecommendation, false, QStringLiteral("PABR"));
    if (Modes & msBudget)
        parts << MakePABRTypeWhere(ptBudget, false, QStringLiteral("PABR"));
    // With no mode bit set, a key is tested that serves elsewhere only as a marker for "use the
    // current one", so the condition is still valid SQL instead of an empty text that would let
    // all rows through.
    if (parts.isEmpty())
        return MakePABRIDWhere(-999, false, Table);
    // The outer brackets keep the alternatives together when the caller adds further conditions
    // with AND, which binds tighter than OR.
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// --- Rows --------------------------------------------------------------------------------------------

void InsertPABRRecord(int ClientID, int PABRID, const QString& PABRName, int PABRType, TDateTime StartOrRecheckedDate,
                      TDateTime EndDate, int RecNum, int BudgetType, const QString& Season, bool HasRecheckDate)
{
    TSQLParams params = PABRValues(PABRName, PABRType, StartOrRecheckedDate, EndDate, RecNum, BudgetType, HasRecheckDate);
    params.emplace_back("ClientID", ClientID > 0 ? ClientID : CurrentClientID());
    params.emplace_back("PABRID", PABRID);
    // A season that is no number throws here, before the statement runs, so no row is written. The
    // exception goes on to the caller.
    params.emplace_back("Season", SeasonNumber(Season));
    params.emplace_back("URI", NewURI());
    ExecuteSQL(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, StartOrRecheckedDate, EndDate, RecNum, "
                              "HasRecheckDate, BudgetType, Season, URI) VALUES (:ClientID, :PABRID, :PABRName, :PABRType, "
                              ":StartOrRecheckedDate, :EndDate, :RecNum, :HasRecheckDate, :BudgetType, :Season, :URI)"),
               params);
}

void UpdatePABRRecord(int PABRID, const QString& PABRName, int PABRType, TDateTime StartOrRecheckedDate, TDateTime EndDate,
                      int RecNum, int BudgetType, bool HasRecheckDate)
{
    // Client, season and URI are not among the updated columns and keep the values the row was
    // inserted with.
    TSQLParams params = PABRValues(PABRName, PABRType, StartOrRecheckedDate, EndDate, RecNum, BudgetType, HasRecheckDate);
    ExecuteSQL(QStringLiteral("UPDATE PABR SET PABRName = :PABRName,PABRType = :PABRType,StartOrRecheckedDate = :StartOrRecheckedDate,"
                              "EndDate = :EndDate,RecNum = :RecNum,BudgetType = :BudgetType,HasRecheckDate = :HasRecheckDate")
                   + MakePABRIDWhere(PABRID, true),
               params);
}

void AddPlanRecord(int JobNo, int PlanNo, const QString& PABRName, const QString& Season)
{
    try {
        // The query is opened live because the row found is changed through it. A job has its row
        // reused: planning it again overwrites the plan number, name and season and adds no second
        // row.
        const auto q = OpenQuery(QStringLiteral("SELECT PlannedJobs.* FROM PlannedJobs WHERE (PlannedJobs.JobNo = :JobNo)"),
                                 {{"JobNo", JobNo}}, ooLive | ooReRaise);
        if (q->IsEmpty()) {
            q->Append();
            q->FieldByName("JobNo")->SetAsInteger(JobNo);
        } else {
            q->Edit();
        }
        q->FieldByName("PlanNo")->SetAsInteger(PlanNo);
        q->FieldByName("PABRName")->SetAsString(PABRName);
        q->FieldByName("Season")->SetAsString(Season);
        q->Post();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The error is shown and goes no further, so a caller cannot tell from the return that
        // nothing was stored.
        ShowError(e, QStringLiteral("PABR.AddPlanRecord()"));
    }
}

void SetPABRIDField(TDataSet* DataSet, int PABRID)
{
    // The value -999 stands for the key in PABRState. A missing data set or one without the field
    // is passed over silently. Starting the edit and posting it are left to the caller.
    if (TField* field = DataSet ? DataSet->FindField(QStringLiteral("PABRID")) : nullptr)
        field->SetAsInteger(PABRID == -999 ? PABRState.PABRID : PABRID);
}

int GetRecordPABRID(TDataSet* DataSet)
{
    TField* field = DataSet ? DataSet->FindField(QStringLiteral("PABRID")) : nullptr;
    // A record without a key counts as 0, the key MakePABRModeWhere uses for actual records.
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

int GetPABRType(int PABRID)
{
    const Variant type = GetPABRFieldValue(QStringLiteral("PABR.PABRType"), MakePABRIDWhere(PABRID, false, QStringLiteral("PABR")), 0);
    return type.toInt();
}

// Field goes into the SELECT as it is, and only the first column of the first row is read.
// Condition must come without the word WHERE, which is added here. Default is returned whenever no
// row is found; NullGivesDefault matters only when a row is found and its value is Null.
Variant GetPABRFieldValue(const QString& Field, const QString& Condition, const Variant& Default, bool NullGivesDefault,
                          const TSQLParams& Params)
{
    QString sql = QStringLiteral("SELECT ") + Field + QStringLiteral(" FROM PABR");
    if (!Condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + Condition;
    const auto q = OpenQuery(sql, Params, ooReRaise);
    if (q->Eof())
        return Default;
    TField* field = q->Fields().Fields(0);
    if (field->IsNull())
        return NullGivesDefault ? Default : Null();
    return field->Value();
}

// --- Numbering -----------------------------------------------------------------------------------------

int GetNextRecommendationNumber()
{
    try {
        // The highest number is taken over all clients. With 41 as the highest the result is 42;
        // with no recommendation yet, MAX is Null, the 0 stands in and the first number is 1.
        // Reading does not reserve the number: until a row with it is stored, the next call gives
        // the same one.
        const int highest = GetIntegerFromSQL(QStringLiteral("SELECT MAX(RecNum) FROM PABR WHERE (PABR.PABRTYPE = 1)"), {}, 0);
        return highest > 0 ? highest + 1 : 1;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PABR.GetNextRecommendationNumber"));
        return 1;
    }
}

QString RecommendationClientCode(int ClientID)
{
    // Client 1234567 gives "34567"; a shorter ID such as 42 is used whole.
    return QString::number(ClientID).right(5).trimmed();
}

QString PlanClientCode(const QString& ClientName)
{
    // Ampersands and spaces go before the cut, so that they use up none of the four characters:
    // "Oak & Elm Farm" becomes "OAKE".
    QString code = ClientName;
    code.remove(QLatin1Char('&'));
    code.remove(QLatin1Char(' '));
    return code.toUpper().left(4).trimmed();
}

QString RecommendationNumberDisplay(int Number)
{
    return NumberDisplay(RecommendationClientCode(CurrentClientID()), Number);
}

void GetNextRecommendationNumberDisplay(int& Number, QString& Text)
{
    try {
        Number = GetNextRecommendationNumber();
        Text = RecommendationNumberDisplay(Number);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // An error in the numbering query does not arrive here, since GetNextRecommendationNumber
        // shows it itself and returns 1. This text is for failures in building the display.
        ShowError(e, QStringLiteral("PABR.GetNextRecommendationNumberDisplay()"));
        Text = QStringLiteral("**") + QStringLiteral("Unknown");
    }
}

int GetNextPlanNumber(const QString& Season)
{
    try {
        // Plan numbers run separately within each season and are read from PlannedJobs, where
        // AddPlanRecord puts them, so the first plan of a new season gets 1.
        const int highest = GetIntegerFromSQL(QStringLiteral("SELECT MAX(PlanNo) FROM PlannedJobs WHERE (PlannedJobs.Season = :Season)"),
                                              {{"Season", Season}}, 0);
        return highest > 0 ? highest + 1 : 1;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PABR.GetNextPlanNumber"));
        return 1;
    }
}

void GetNextPlanNumberDisplay(const QString& Season, int& Number, QString& Text)
{
    try {
        Number = GetNextPlanNumber(Season);
        // Plans carry a code made from the client's name, whereas recommendations carry one made
        // from the client's ID.
        Text = NumberDisplay(PlanClientCode(GetCurrentClientName()), Number);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PABR.GetNextPlanNumberDisplay()"));
        Text = QStringLiteral("**") + QStringLiteral("Unknown");
    }
}

// --- Lists, modes and the Convert button ---------------------------------------------------------------

void FillBudgetsCombo(TObject* Control, bool Mapped)
{
    // Only the type is tested, so budgets of all clients and seasons are listed. The two column
    // names passed after the statement must stay the same as those it selects.
    FillObjectFromSQLMapped(Control,
                            QStringLiteral("SELECT PABR.PABRName, PABR.PABRID FROM PABR ") + MakePABRTypeWhere(ptBudget, true, QStringLiteral("PABR"))
                                + QStringLiteral(" ORDER BY PABR.PABRName"),
                            QStringLiteral("PABRName"), QStringLiteral("PABRID"), Mapped);
}

// A conversion in progress outweighs the mode: with kind 3 the answer is true even while the mode
// is amPlan, and with kind 2 it is false even in amActual. The mode decides only when the kind is
// 0, and the crop diary edition never records actuals.
bool IsActualRecordMode()
{
    if (EditionFlags.CropDiaryEdition)
        return false;
    const int kind = PABRState.ConversionKind;
    if (kind == 1 || kind == 3 || kind == 5 || kind == 7)
        return true;
    return PABRState.PABRMode == amActual && kind == 0;
}

TColor GetPABRModeColour(int Mode)
{
    switch (Mode) {
    case amRecommendation:
        return clBlue;
    case amPlan:
        return clRed;
    case amVerifiable:
        return clGreen;
    default:
        return clBlack;
    }
}

// The form must own a popup menu named PABRConvertMenu, otherwise the button is left untouched.
// PABRID is the key of the selected records: -1 and -2 have a fixed target and need no lookup,
// while for other keys the type is read from the database to choose the hint and menu captions.
void SetPABRConvertButton(TForm* Form, TBitBtn* Button, bool Attach, int PABRID)
{
    if (!Form || !Button)
        return;
    auto* menu = dynamic_cast<TPopupMenu*>(Form->FindComponent(QStringLiteral("PABRConvertMenu")));
    if (!menu)
        return;
    const auto convert = [](const QString& from, const QString& to) {
        return QStringLiteral("Convert selected %1 to %2").arg(from, to);
    };
    // These are reset first because the button is reused for different selections; a disabled
    // button then keeps an empty hint and tag 0.
    Button->SetHint(QString());
    Button->SetTag(0);
    Button->SetSpacing(4);
    bool withMenu = false;
    if (Button->Enabled()) {
        if (PABRID == -1) {
            Button->SetHint(convert(QStringLiteral("Plan"), QStringLiteral("Actual")));
        } else if (PABRID == -2) {
            Button->SetHint(convert(QStringLiteral("Verifiable"), QStringLiteral("Actual")));
        } else {
            withMenu = true;
            const int type = GetPABRType(PABRID);
            QStringList captions;
            if (type == ptBudget) {
                // With an empty target the text ends in "to ", so it is trimmed before the dots
                // are added: "Convert selected Budget to...".
                Button->SetHint(convert(QStringLiteral("Budget"), QString()).trimmed() + QStringLiteral("..."));
                Button->SetTag(1);
                for (const char* target : {"Plan", "Actual", "Verifiable"})
                    captions << QStringLiteral("Convert %1 Budget activity to %2").arg(PaddockTerm, QString::fromLatin1(target))
                                    + QStringLiteral("...");
            } else if (type == ptRecommendation) {
                Button->SetHint(convert(QStringLiteral("Recommendation"), QString()).trimmed() + QStringLiteral("..."));
                Button->SetTag(1);
                for (const char* target : {"Plan", "Actual", "Verifiable"})
                    captions << QStringLiteral("Convert Recommendation to %1").arg(QString::fromLatin1(target)) + QStringLiteral("...");
            }
            // Captions go to the menu items by position, so the first three items must stay in the
            // order Plan, Actual, Verifiable. The second bound guards against a menu with fewer
            // items.
            for (int i = 0; i < captions.size() && i < menu->Items()->Count(); ++i)
                menu->Items()->Items(i)->SetCaption(captions[i]);
        }
    }
    if (Attach) {
        TScafoldForm* main = ScafoldForm();
        if (main && main->ImageList_PABR && main->ImageList_PABR->Count() > 0) {
            const QPixmap picture = main->ImageList_PABR->GetBitmap(0);
            QPixmap face(picture.size());
            // A new pixmap has undefined contents, so it is cleared before the picture is drawn
            // over it.
            face.fill(Qt::transparent);
            QPainter painter(&face);
            painter.drawPixmap(0, 0, picture);
            // Painting has to be finished before the pixmap is handed to the button, as a pixmap
            // should not be copied while a painter is active on it.
            painter.end();
            Button->SetGlyph(face);
        }
        Button->SetPopupMenu(menu);
        if (withMenu)
            Button->SetSpacing(2);
    } else {
        // Detaching takes away picture, menu and tag, but the hint set above stays.
        Button->SetGlyph(QPixmap());
        Button->SetPopupMenu(nullptr);
        Button->SetTag(0);
    }
}
