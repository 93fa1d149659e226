/*
 * Prepares a dataset with one farm and lets a test write cropping rows and read back single
 * totals. The writers build INSERT statements for client 1 and compute nothing, so a test adds its
 * rows, runs the calculation itself and then reads the results. Rows belong together through
 * paddock number, season text and crop code, which must be spelled alike in each call. Texts go
 * into the SQL unescaped, so a single quote in a name or code would break the statement.
 */
#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"

#include <QStringList>

// A client dataset opened as the program opens it (its data steps seed the actual, plan and
// verifiable plan rows), with helpers that add paddocks, crop rows and records by plain SQL.
class TotalsFixture : public CroppingFixture {
protected:
    void SetUp() override
    {
        CroppingFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so each step that may fail is
        // followed by this check before the next one relies on it.
        if (HasFatalFailure())
            return;
        SwitchAsAdministrator(false);
        if (HasFatalFailure())
            return;
        // Confirms the seeded rows that records link to through PABRID; AddRecord links to 0
        // unless told otherwise.
        ASSERT_EQ(Rows(QStringLiteral("SELECT PABRID FROM PABR ORDER BY PABRID")), QStringList({"-2", "-1", "0"}));
        // AddPaddock puts its paddocks on farm 1.
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
        // Drops messages recorded during opening, so that a later check for no dialogs sees only
        // the test's own.
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        CroppingFixture::TearDown();
        // Comes after the base tear-down so that a terminated state set during it is cleared as
        // well and does not reach the next test.
        Application->ResetTerminated();
    }

    // The arable figure fills both AArea and Size.
    void AddPaddock(int pdkID, const QString& name, double arable = 100)
    {
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, AArea, Size, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, True)")
                 .arg(pdkID)
                 .arg(name)
                 .arg(arable));
    }
    // Any table name other than CropStats writes to CropStats_Budget, and budgetID is used only
    // there.
    void AddCropRow(int pdkID, const QString& season, const QString& code, double area, const QString& table = QStringLiteral("CropStats"),
                    int budgetID = 0)
    {
        if (table == QLatin1String("CropStats"))
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) "
                                "VALUES (1, %1, '%2', '%3', 1, 1, %4, True)")
                     .arg(pdkID)
                     .arg(season, code)
                     .arg(area));
        else
            Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive, BudgetID) "
                                "VALUES (1, %1, '%2', '%3', 1, 1, %4, True, %5)")
                     .arg(pdkID)
                     .arg(season, code)
                     .arg(area)
                     .arg(budgetID));
    }
    // A record of a cropping table: the columns given beside the keys (PdkID, season, crop code,
    // area, plan link, date).
    void AddRecord(const QString& table, int pdkID, const QString& season, const QString& code, double area, const QString& columns,
                   const QString& values, int planLink = 0, TDateTime date = EncodeDate(2005, 8, 1))
    {
        // Shared by all tables and tests in the process: the first record gets 1001 and no number
        // repeats, so tests should not expect fixed job numbers.
        static int job = 1000;
        // The extra columns and values must match in number and order; leave both empty for none.
        // The date is written as a rounded day number, 38565 for 1 August 2005, so a time of noon
        // or later could move it to the next day.
        Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate%2) VALUES (1, %3, %4, '%5', '%6', "
                            "%7, %8, %9%10)")
                 .arg(table, columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
                 .arg(++job)
                 .arg(pdkID)
                 .arg(season, code)
                 .arg(area)
                 .arg(planLink)
                 .arg(double(date), 0, 'f', 0)
                 .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }
    // One INSERT of the head ("INSERT INTO t (a, b)") for each row of values ("1, 2").
    void InsertRows(const QString& head, const QStringList& rows)
    {
        for (const QString& row : rows)
            Exec(head + QStringLiteral(" VALUES (") + row + QStringLiteral(")"));
    }
    // A null or non-numeric result also reads as 0, so a 0 alone does not prove that a row exists.
    double Number(const QString& sql) { return Scalar(sql).toDouble(); }
    // The column is spliced in as SQL and may be an expression; budget rows are not looked at.
    double CropValue(const char* column, int pdkID, const QString& season, const QString& code)
    {
        return Number(QStringLiteral("SELECT %1 FROM CropStats WHERE PdkID = %2 AND [Year] = '%3' AND CropCode = '%4'")
                          .arg(QString::fromLatin1(column))
                          .arg(pdkID)
                          .arg(season, code));
    }
    double SeasonValue(const char* column, int pdkID, const QString& season)
    {
        return Number(QStringLiteral("SELECT %1 FROM FPYStats WHERE PdkID = %2 AND [Year] = '%3'").arg(QString::fromLatin1(column)).arg(pdkID).arg(season));
    }
};
