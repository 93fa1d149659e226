#pragma once

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Texts and rows as gtest shows them in a failure.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& rows, std::ostream* out)
{
    *out << "\n  " << rows.join(QStringLiteral("\n  ")).toStdString();
}

// The main dataset as a fresh install opens it, with a farm of three paddocks (Creek 11, Flat 12, Hill
// 13), a category of sheep rated 2 livestock units a head and three mobs of ewes (101 to 103), and the
// jobs a livestock page posts: the routines it calls with the wizard's job and the job-table rows it
// writes, as the stock-number rebuild replays them.
class LivestockFixture : public MaintenanceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr int Creek = 11, Flat = 12, Hill = 13;
    static constexpr int Ewes = 101, Hoggets = 102, Lambs = 103;
    static TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }

    // A new job of the wizard on the date: its job and first sequence are taken when first needed.
    void NewJob(TDateTime date, TDateTime time = 0);
    // The pages' jobs.
    void Purchase(int mob, int pdk, int tally, TDateTime date);
    // daysIn: the days the movement page shows the mob in its paddock (0: those elapsed).
    void Move(int mob, int from, int to, int tally, TDateTime date, TDateTime time = 0, double daysIn = 0);
    void Sale(int mob, int pdk, int tally, TDateTime date);
    void Deaths(int mob, int pdk, int deaths, TDateTime date, TDateTime time = 0);
    void Split(int mob, int pdk, int newMob, int toPdk, int tally, TDateTime date);
    void Rename(int mob, int pdk, const QString& group, TDateTime date);
    // The number row of the wizard's current job: the count in its field (Purchases, Sales, Births).
    void JobStats(const QString& countField, int activity, int mob, int pdk, int count, TDateTime date);

    // The chain's rows in a fixed order, every column but the URI (with it when asked).
    QStringList Chain(bool withURI = false);
    // Every attribute record, the diary index and the rebuild markers of both databases.
    QStringList Attributes();
    QStringList DiaryIndex();
    // Every table a job, its edit or its delete writes (chain, attribute records, diary index, moves,
    // number rows, notes), all rows, one text per table.
    QStringList JobTables();
    QStringList Markers();
    int Count(const QString& sql, const QString& databaseName = QStringLiteral("TavLocal"));
    // A rebuild marker of the current business unit in the dataset and in the clients and budgets.
    void AddMarker(TDateTime date, int clientID = 1);
    // A trigger, past the program's dialect, that fails the n-th row written to the chain.
    void RefuseNthChainRow(int n);
    // Current paddocks of farm 1 with their size as grazable and stocking area.
    void AddPaddock(int pdkID, const QString& name, double area);
};
