#pragma once

#include <QString>

// The client conditions of the paddock lists and records: the client's own rows, and with general
// overheads recorded also the rows of the general-overheads farm -20; and the budget condition.

// " ((T.ClientID = c) OR (T.FarmID = -20)) " with general overheads recorded, else " (T.ClientID = c) ";
// c is the current client when the ID is not above 0.
QString MakeClientWhereWithOverheads(int ClientID, const QString& Table);
// " ((A.ClientID = c) OR ((B.ClientID = c) AND (A.FarmID = -20))) " with general overheads recorded,
// else " (A.ClientID = c) ".
QString MakeJoinedClientWhereWithOverheads(int ClientID, const QString& FirstTable, const QString& SecondTable);
// " (BudgetID = n) ", the column qualified as "[Table].BudgetID" when a table is given, " WHERE" in
// front when asked.
QString MakeBudgetIDWhere(int BudgetID, bool WithWhere, const QString& Table);
// The plan link of records: " (PABRID = n) " (0 the actual records), qualified as "[Table].PABRID" when
// a table is given, " WHERE" in front when asked.
QString MakePABRIDWhere(int PABRID, bool WithWhere, const QString& Table = QString());
// " (PABRID = n) and (PdkID = p) and ([Year] = 'season') ", qualified and with " WHERE" as above.
QString MakePABRIDPdkYearWhere(int PABRID, int PdkID, const QString& Season, const QString& Table, bool WithWhere);
// One field of the plans-and-budgets row of the condition, as text; the default when there is none.
QString GetPABRFieldValue(const QString& Field, const QString& Condition, const QString& Default);

// The activity mode and the current budget: mode 3 is budgeting; the budget types 0 and 6 keep their
// figures in the budget tables (FPYStats_Budget, CropStats_Budget).
struct TActivityBudget {
    int ActivityMode = 0;
    int BudgetType = 0;
    int BudgetID = 0;
};
extern TActivityBudget ActivityBudget;
// Whether the paddock and crop totals are read from the budget tables.
bool UseBudgetTables();
