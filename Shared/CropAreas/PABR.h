#pragma once

#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QString>

class TBitBtn;
class TDataSet;
class TForm;
class TObject;

// Plans, actuals, budgets and recommendations. Every cropping record carries a plan link (PABRID): 0 an
// actual record, -1 part of a plan, -2 a verifiable record, above 0 the key of a PABR row (a
// recommendation or a budget). This unit keeps the program-wide activity mode and plan link that new
// records receive, numbers recommendations and plans, builds the conditions on plan links and budget
// keys that the cropping queries use, and writes the PABR and PlannedJobs rows.

// Activity modes.
constexpr int amActual = 0;
constexpr int amRecommendation = 1;
constexpr int amPlan = 2;
constexpr int amBudget = 3;
constexpr int amVerifiable = 4;

// A set of activity modes: one bit per mode.
constexpr int msActual = 0x01;
constexpr int msRecommendation = 0x02;
constexpr int msPlan = 0x04;
constexpr int msBudget = 0x08;
constexpr int msVerifiable = 0x10;

// PABR row types.
constexpr int ptRecommendation = 1;
constexpr int ptBudget = 3;

// The program-wide plan and budget state (interface thread only).
struct TPABRState {
    // Activity mode of the entry in progress; 0 when idle (the wizard sets it; budget mode sets 3).
    int PABRMode = amActual;
    // The plan link that new records receive (0, -1, -2 or the key of a recommendation or budget).
    int PABRID = 0;
    // The conversion in progress, set by a view just before it opens the activity editor and reset to
    // 0 when the editor closes: 1 plan to actual, 2 recommendation to plan, 3 recommendation to actual,
    // 4 budget to plan, 5 budget to actual, 6 actual activities copied into a budget (not a
    // conversion), 7 verifiable to actual, 8 plan to verifiable, 9 budget to verifiable, 10
    // recommendation to verifiable.
    int ConversionKind = 0;
    // The budget that budget reports read: 0 for reports of actual records, -1 for the planned
    // consumables report, else a budget's key. The main window and the paddock-season view set it
    // before a report dialog opens; a report selector resets it to 0 when it closes.
    int ReportBudgetID = 0;
};
extern TPABRState PABRState;
// Keeps one copy of the state and puts it back (one saved copy, not a stack).
void SavePABRState();
void RestorePABRState();
// Whether a conversion of a plan keeps the plan job (the option RetainPlans).
bool RetainPlans();

// --- Conditions ---------------------------------------------------------------------------------------
// Each gives an SQL condition with one blank before and after it; with a table every column is written
// "[table].column" ("[table].[Year]"); with WHERE " WHERE" stands in front. Seasons and crop codes are
// quoted; keys are decimal integers.
QString MakePABRIDWhere(int PABRID, bool WithWhere, const QString& Table = QString());
QString MakeNotPABRIDWhere(int PABRID, bool WithWhere, const QString& Table = QString());
QString MakePABRIDPdkWhere(int PABRID, int PdkID, bool WithWhere, const QString& Table = QString());
QString MakePABRIDYearWhere(int PABRID, const QString& Year, bool WithWhere, const QString& Table = QString());
QString MakePABRIDPdkYearWhere(int PABRID, int PdkID, const QString& Year, bool WithWhere, const QString& Table = QString());
QString MakePABRIDPdkYearCropWhere(int PABRID, int PdkID, const QString& Year, const QString& CropCode, bool WithWhere,
                                   const QString& Table = QString());
QString MakePABRTypeWhere(int PABRType, bool WithWhere, const QString& Table = QString());
QString MakeBudgetIDWhere(int BudgetID, bool WithWhere, const QString& Table = QString());
QString MakeBudgetIDPdkWhere(int BudgetID, int PdkID, bool WithWhere, const QString& Table = QString());
QString MakeBudgetIDYearWhere(int BudgetID, const QString& Year, bool WithWhere, const QString& Table = QString());
QString MakeBudgetIDPdkYearWhere(int BudgetID, int PdkID, const QString& Year, bool WithWhere, const QString& Table = QString());
QString MakeBudgetIDPdkYearCropWhere(int BudgetID, int PdkID, const QString& Year, const QString& CropCode, bool WithWhere,
                                     const QString& Table = QString());
// " ( pabr.pabrtype <> 3) ": anything but budget records (the query joins PABR).
QString MakeNotBudgetWhere(bool WithWhere);
// The records of a set of activity modes: the parts plan, actual, verifiable, recommendation, budget
// (those in the set, in that order) joined by " OR " inside parentheses; recommendation and budget
// need the query to join PABR. The empty set gives the condition on the plan link -999, which matches
// nothing.
QString MakePABRModeWhere(int Modes, const QString& Table = QString());

// --- Rows --------------------------------------------------------------------------------------------
// Adds a PABR row (a client of 0 or less is the current client): a false HasRecheckDate stores the
// start-or-recheck date as 0; the season must be a year; a new URI is given. Database errors go to the
// caller.
void InsertPABRRecord(int ClientID, int PABRID, const QString& PABRName, int PABRType, TDateTime StartOrRecheckedDate,
                      TDateTime EndDate, int RecNum, int BudgetType, const QString& Season, bool HasRecheckDate);
// Rewrites the name, type, dates, number, budget type and re-check flag of a PABR row (its client,
// season and URI stay).
void UpdatePABRRecord(int PABRID, const QString& PABRName, int PABRType, TDateTime StartOrRecheckedDate, TDateTime EndDate,
                      int RecNum, int BudgetType, bool HasRecheckDate);
// Writes the job's PlannedJobs row (appended when the job has none). Errors are shown.
void AddPlanRecord(int JobNo, int PlanNo, const QString& PABRName, const QString& Season);

// Sets the dataset's PABRID field (when it has one) to the key, or to the current plan link for -999.
void SetPABRIDField(TDataSet* DataSet, int PABRID);
// The record's plan link: 0 when the field is absent or null.
int GetRecordPABRID(TDataSet* DataSet);
// The type of a PABR row; 0 when there is none or it is null.
int GetPABRType(int PABRID);
// One column of the first PABR row that the condition (the program's own text; none for every row)
// selects; the default when there is no row, and also when the value is null and NullGivesDefault is
// set. The condition may name parameters bound from Params.
Variant GetPABRFieldValue(const QString& Field, const QString& Condition, const Variant& Default, bool NullGivesDefault = true,
                          const TSQLParams& Params = {});

// --- Numbering -----------------------------------------------------------------------------------------
// Recommendation numbers run over the whole dataset; plan numbers per season. Each is one above the
// highest so far, 1 when there is none. The display texts are the client's code, " - " and the number
// with at least five digits: the current client's ID for recommendations ("1 - 00007"), the first four
// letters of the client's name without "&" and blanks, upper-cased, for plans ("GREE - 00012"). A
// failing query is shown and gives 1; a failing display gives "**Unknown".
int GetNextRecommendationNumber();
void GetNextRecommendationNumberDisplay(int& Number, QString& Text);
// The display text of a recommendation number of the current client ("1 - 00007"): a posting that
// numbers many recommendations reads the highest number once and counts on from it.
QString RecommendationNumberDisplay(int Number);
int GetNextPlanNumber(const QString& Season);
void GetNextPlanNumberDisplay(const QString& Season, int& Number, QString& Text);
// The codes the display texts are made of, from a client's ID and name.
QString RecommendationClientCode(int ClientID);
QString PlanClientCode(const QString& ClientName);

// --- Lists, modes and the Convert button ---------------------------------------------------------------
// The budgets by name, each carrying its key (a mapped data-aware combo gets name and key pairs).
void FillBudgetsCombo(TObject* Control, bool Mapped = false);
// Whether the rows being saved count as actual records: never in the crop-diary edition; otherwise
// when idle in mode 0 with no conversion, or during a conversion to actual (kinds 1, 3, 5, 7).
bool IsActualRecordMode();
// The colour of a mode's caption: recommendation blue, plan red, verifiable green, others black.
TColor GetPABRModeColour(int Mode);
// Prepares a view's Convert button for the selected record's plan link: its hint and tag (1 drops the
// form's PABRConvertMenu, 0 converts a plan or verifiable record straight to actual), and with Attach
// the picture and the menu. Nothing happens unless the form owns PABRConvertMenu.
void SetPABRConvertButton(TForm* Form, TBitBtn* Button, bool Attach, int PABRID);
