#pragma once

#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <array>
#include <cmath>
#include <vector>

class TStringList;

// The settings of the one pasture plan open in the planner (a plan is a budget in the tables), the
// period grid every plan value lives on (calendar months, or weeks from Sunday to Saturday), the
// planner's intakes and nitrogen settings, and the store routines of the plan tables. Every value of
// the planner is Currency (the value times 10000); every row read or written is the current client's.

struct TPBBudgetInfo {
    int BudgetID = 0;        // 0: no plan
    QString BudgetName;
    TDateTime StartDate = 0; // a weekly plan's start is moved back to its Sunday
    TDateTime EndDate = 0;   // the last day of the last period
    int Periods = 0;         // 0 as stored stands for 12 months or 52 weeks
    bool LinkedMobs = false;
    Currency ExistingCover;  // feed on offer at the start, kg DM/ha
    Currency ResidualCover;  // feed to be left each month, kg DM/ha
    bool Weekly = false;
    bool IsActual = false;
    int FarmID = -1;         // 0: paddocks of every farm; -1: no plan loaded
    QString Farm;            // empty for every farm
};

extern TPBBudgetInfo PBBudgetInfo;
// The daily intake of one DSE by calendar month (entries 1 to 12).
extern std::array<Currency, 13> PBIntake;
// Growth-rate response to 1 kg of nitrogen (kg DM/ha/day) and the months it lasts.
extern Currency PBNResponse;
extern int PBNResponsePeriod;

// --- arithmetic of the planner: Currency rounded to its raw unit, halves to the even neighbour ----------
Currency PBRound(long double value);
// a x b as Currency: raw(a) x raw(b) / 10000, rounded.
Currency PBMul(Currency a, Currency b);
// a / b as Currency, 0 when b is 0.
Currency PBDiv(Currency a, Currency b);
Currency PBMax0(Currency value);
// The whole day of a date: what the plan tables and the period grid hold.
inline double PBDay(TDateTime date)
{
    return std::floor(double(date));
}

// The current client as the bound value ":ClientID" every read and write of the plan tables keeps to.
TSQLParam PBClientParam();

// --- the open plan and its periods -----------------------------------------------------------------------
void ClearPBBudgetInfo();
// Fills PBBudgetInfo from the plan's row; an unknown plan leaves it cleared.
void LoadPBBudgetInfo(int budgetID);
QString GetPBFarmName(int farmID);
TDateTime NextPBPeriod(TDateTime date);
TDateTime PrevPBPeriod(TDateTime date);
// The first and last day of the period the date lies in.
void GetPBPeriodRange(TDateTime date, TDateTime& first, TDateTime& last);
int PBDaysInPeriod(TDateTime date);
// The calendar month (1 to 12) of a date.
int PBMonthOf(TDateTime date);
TDateTime PBWeekStart(TDateTime date);
TDateTime PBWeekEnd(TDateTime date);
TDateTime PBMonthEnd(TDateTime date);
// "July 2025" or "6 July 2025"; "Jul" or "6 Jul".
QString PBPeriodCaption(TDateTime date);
QString PBPeriodShortCaption(TDateTime date);
// The period dates of the open plan, from its start while not after its end.
std::vector<TDateTime> PBPeriodDates();

// --- intakes and nitrogen ----------------------------------------------------------------------------------
void LoadPBIntakes();
Currency GetPBIntake(TDateTime date);
// "NResponse" (read as text, a missing key 19, a text that is no number 2) and "NResponsePeriod".
void LoadPBNResponse();
// The residual cover spread over the days of the date's month (in weekly plans too).
Currency GetPBResidualPerDay(TDateTime date);
// The twelve monthly values of the query's rows (field TheMonth and the field named); true when it
// gave a row.
bool LoadPBMonthlyValues(const QString& sql, const QString& paramName, int paramValue, std::array<Currency, 13>& values,
                         const QString& field);

// --- single rows -------------------------------------------------------------------------------------------
// A value of a stock class or of a paddock for a period; 0 writes nothing. Database errors reach the
// caller (a plan's save runs in one transaction).
void SavePBStats(int budgetID, int stockClassID, int tallyType, TDateTime date, Currency tally);
void SavePBPdkStats(int budgetID, int pdkID, int tallyType, TDateTime date, Currency tally, int stockClassID, int columnNum);
// The head of each linked stock class at the date from the mobs stocked on it (mob links: lower-case mob
// codes carrying their StockClassID as the object), its DSE rating reset to 1.
void RetrievePBTallies(int budgetID, const TStringList& mobLinks, TDateTime date);

// --- plans and stock classes ---------------------------------------------------------------------------------
// Every row of the plan, its paddocks too, in one transaction.
void DeletePBBudget(int budgetID);
void DeletePBBudgetPaddock(int budgetID, int pdkID);
void DeletePBBudgetStockClass(int budgetID, int stockClassID);
bool IsUserDefinedStockClass(int stockClassID);
// A user-defined class (key 1 or more) and its rows in every plan; nothing for any other.
void DeletePBStockClass(int stockClassID);
// Whether another plan has the name (exact); with budgetID -1 whether any plan has it.
bool PBBudgetNameExists(const QString& name, int budgetID);
void InsertPBBudget(int budgetID, const QString& budgetName, int periods, TDateTime startDate, bool linkedMobs, Currency existingCover,
                    Currency residualCover, bool weekly, bool isActual, int farmID);
// The open plan's row, slider positions, stock classes, paddocks and mob links under a new key and name
// (the values follow when the plan is saved under the key); false without an open plan.
bool CopyPBBudget(int newID, const QString& newName);
