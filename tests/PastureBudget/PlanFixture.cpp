/*
 * Adds the pasture planner's default tables to the livestock fixture's database, then lets a test
 * write a plan there and read its stored values back as text. SetUp fills the defaults before the
 * program loads them, and MakePlan likewise inserts a plan's rows before loading it. PlanRows
 * takes its text from the tables through SQL, so it shows what has been stored.
 */
#include "tests/PastureBudget/PlanFixture.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"

void PlanFixture::SetUp()
{
    LivestockFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the inserts would run on a half-built fixture.
    if (HasFatalFailure())
        return;
    for (int month = 1; month <= 12; ++month) {
        const double intake = month == 7 ? 1.2 : month == 3 ? 1.25 : 1.9;
        Exec(QStringLiteral("INSERT INTO IntakeDefaults (ClientID, TheMonth, Intake) VALUES (1, %1, %2)").arg(month).arg(intake));
        Exec(QStringLiteral("INSERT INTO PGRDefaults (ClientID, TheMonth, PGR) VALUES (1, %1, %2)").arg(month).arg(month == 7 ? 20 : 10));
    }
    for (const auto& [id, name] : {std::pair{EwesClass, "Ewes"}, std::pair{WethersClass, "Wethers"}})
        Exec(QStringLiteral("INSERT INTO PB_StockClasses (ClientID, StockClassID, LivestockType, StockClass, Color, UserDefined) "
                            "VALUES (1, %1, 1, '%2', 65535, True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name)));
    LoadPBIntakes();
    LoadPBNResponse();
}

void PlanFixture::TearDown()
{
    // Undoes SetUp in reverse, dropping the plan info before the base fixture goes.
    ClearPBBudgetInfo();
    LivestockFixture::TearDown();
}

int PlanFixture::MakePlan(const QString& name, TDateTime start, int periods, bool weekly, double cover, double residual,
                          const QList<int>& paddocks, const QList<int>& classes)
{
    // The first plan of a test gets 901, the next 902; googletest builds a new fixture object per
    // test, so numbering restarts.
    const int id = ++NextID;
    InsertPBBudget(id, name, periods, start, false, Currency(cover), Currency(residual), weekly, false, 1);
    for (int pdk : paddocks)
        ExecuteSQL(QStringLiteral("INSERT INTO PB_Paddocks (ClientID, BudgetID, PdkID) VALUES (1, :B, :P)"), {{"B", id}, {"P", pdk}});
    for (int c : classes)
        ExecuteSQL(QStringLiteral("INSERT INTO PB_UsedStockClasses (ClientID, BudgetID, StockClassID) VALUES (1, :B, :C)"), {{"B", id}, {"C", c}});
    // Comes last so that the paddock and stock class rows are already there to be read.
    LoadPBBudgetInfo(id);
    return id;
}

QStringList PlanFixture::PlanRows(int budgetID)
{
    QStringList all;
    const QString b = QString::number(budgetID);
    // The fixed sort order makes two snapshots comparable. BudgetID is filtered on but not
    // selected, so plans 901 and 902 with equal values give equal text. A table without rows still
    // adds an empty string, keeping each table at its own index.
    for (const QString& sql : {QStringLiteral("SELECT StockClassID, TallyType, TheDate, Tally FROM PB_Stats WHERE BudgetID = %1 "
                                              "ORDER BY StockClassID, TallyType, TheDate"),
                               QStringLiteral("SELECT PdkID, TallyType, TheDate, Tally, StockClassID, ColumnNum FROM PB_PdkStats WHERE BudgetID = %1 "
                                              "ORDER BY PdkID, TallyType, TheDate, ColumnNum"),
                               QStringLiteral("SELECT PdkID, TheDate, PGR FROM PB_PdkPGR WHERE BudgetID = %1 ORDER BY PdkID, TheDate"),
                               QStringLiteral("SELECT PdkID, TheDate, ConID, Rate FROM PB_Supplements WHERE BudgetID = %1 ORDER BY PdkID, TheDate, ConID")})
        all << Rows(sql.arg(b)).join(QLatin1Char('\n'));
    return all;
}
