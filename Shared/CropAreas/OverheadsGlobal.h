#pragma once

#include <QString>

// General overheads: farm costs that belong to no paddock are recorded against pseudo-paddocks of the
// reserved farm -20 (overhead centres) while the option GeneralOverheads is on. Reports share those
// costs out to the real paddocks in proportion to their area. Centres without an account code are
// shared out; centres with one are kept apart.

// The client condition of a table: " ((T.ClientID = c) OR (T.FarmID = -20)) " while general overheads
// are recorded, else " ((T.ClientID = c) AND (T.FarmID <> -20)) " (the centres carry the client's ID
// and stay out); c is the current client when the ID is not above 0.
QString MakeClientWhereWithOverheads(int ClientID, const QString& Table);
// Of two joined tables: " ((A.ClientID = c) OR ((B.ClientID = c) AND (A.FarmID = -20))) " while
// general overheads are recorded, else the client's rows of A but its centres.
QString MakeClientWhereWithOverheadsFor2Tables(int ClientID, const QString& Table1, const QString& Table2);
// The client's rows and, while general overheads are recorded, the centres without an account code
// (without general overheads the client's rows but its centres).
QString MakeClientWhereWithSharedCentres(int ClientID, const QString& Table);
// The overhead centres (client, name, key, arable area, account code, spread method) without and/or
// with an account code, with the PROJECTS pseudo centre (key -777) among those with a code when asked;
// ordered by name.
QString MakeOverheadCentresSQL(bool WithoutCode, bool WithCode, bool WithProjects);

// The summed area column of the current paddocks that are no centres (of one farm unless FarmID is 0),
// within the condition; rounded to 6 decimals.
double GetTotalPaddockArea(int FarmID, const QString& AreaField, const QString& Condition);
// The summed area column of the current centres without and/or with an account code; 6 decimals.
double GetOverheadCentresArea(bool WithoutCode, bool WithCode, const QString& Condition, const QString& AreaField);
// The season's total of the centres' paddock-season rows (one centre when its key is above 0), or of a
// budget's rows when the budget is above 0 (the budget's season is its own); 4 decimals, 0 on error.
double GetOnFarmOverheadsTotalValue(int BudgetID, const QString& Year, int CentrePdkID, const QString& Condition);
// An area's share of that total.
double GetOnFarmProRateredOverheadsForArea(int BudgetID, const QString& Year, double Area, double TotalArea, int CentrePdkID);
// OverheadTotal x Area / TotalArea rounded to 4 decimals, halves to even; 0 when TotalArea is 0.
double CalculateProRateredOverheadTotalForArea(double OverheadTotal, double Area, double TotalArea);
