// Attribute changes of a mob where it stands, the job's attribute record, births into a paddock, and
// both replayed by the stock-number rebuild to the same rows.

#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/ProgramOptions.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

class MobAttributes : public LivestockFixture {
protected:
    void TearDown() override
    {
        ProgramOptions.LsAutoUpdateLU = false;
        ProgramOptions.LivestockUnit = 45;
        LivestockFixture::TearDown();
    }
    // The mob attributes page: a change of the measures it was given, on the job's date.
    void ChangeAttributes(int mob, int pdk, TDateTime date, double cs, double dse, double bw, const QString& letter = QStringLiteral("B"))
    {
        NewJob(date);
        TLSMeasures m;
        m.CS = cs;
        m.DSE = dse;
        m.BW = bw;
        AttributeChanges(pdk, mob, date, m, -1, 0, 0, letter, false);
    }
    // The births page: the lambs join the mob where it stands, and the job's number row says how many.
    void Births(int mob, int pdk, int births, TDateTime date)
    {
        NewJob(date);
        CreateNewMob(pdk, mob, QString(), date, births, QStringLiteral("B"), 0, 0, 0, 0, 0);
        JobStats(QStringLiteral("Births"), 1157, mob, pdk, births, date);
    }
    QStringList CurrentRow(int mob)
    {
        return Rows(QStringLiteral("SELECT BCDExcept, CsIn, DSE, BodyWgt, Tally FROM LS_StkdPdks WHERE MobID = %1 AND [Current] <> 0").arg(mob));
    }
};

} // namespace

// The new row's letter is that of the last changed measure in the order condition score, livestock
// units, body weight; a measure of 0 keeps the row's, and livestock units of 0 on the row become the
// mob's default rating. The job's attribute record is shown in the diary only for those letters.
TEST_F(MobAttributes, TheLetterOfTheLastChangedMeasure)
{
    Purchase(Ewes, Creek, 40, Day(2024, 3, 1));
    struct Case {
        double cs, dse, bw;
        QString given;
        QStringList row;
        bool shown;
    };
    int day = 2;
    for (const Case& c : {Case{3, 2.5, 60, "B", {"B|3|2.5|60|40"}, true}, Case{3.5, 0, 0, "B", {"C|3.5|2.5|60|40"}, true},
                          Case{0, 1.8, 0, "B", {"D|3.5|1.8|60|40"}, true}, Case{0, 0, 0, "#", {"#|3.5|1.8|60|40"}, false}}) {
        ChangeAttributes(Ewes, Creek, Day(2024, 3, day++), c.cs, c.dse, c.bw, c.given);
        EXPECT_EQ(CurrentRow(Ewes), c.row) << c.cs << ' ' << c.dse << ' ' << c.bw;
        EXPECT_EQ(Rows(QStringLiteral("SELECT BCDExcept, Display FROM LS_Attributes WHERE JobNo = %1").arg(glsWizardData.JobNo)),
                  QStringList({c.row[0].left(1) + (c.shown ? QStringLiteral("|True") : QStringLiteral("|False"))}));
    }
    // The row closed by the last change: its days in since it began, and the next row's arrival kept.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DaysIn, GoneToPdkID FROM LS_StkdPdks WHERE MobID = %1 AND BCDExcept = 'D'").arg(Ewes)), QStringList({"1|11"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = %1 AND ArrivedOn = %2").arg(Ewes).arg(DateToSQLStr(false, Day(2024, 3, 1)))),
              5);

    Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = 0 WHERE MobID = %1").arg(Ewes));
    ChangeAttributes(Ewes, Creek, Day(2024, 3, 9), 4, 0, 0);
    EXPECT_EQ(CurrentRow(Ewes), QStringList({"C|4|2|60|40"})) << "the category's rating";
    // No row of the mob in the paddock: nothing is written.
    const int rows = Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks"));
    ChangeAttributes(Ewes, Hill, Day(2024, 3, 10), 4, 0, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks")), rows);
}

// The job's attribute record: livestock units of 0 become 1, or those of the body weight when the
// setting asks for it and there is a weight; written twice, the later one stays.
TEST_F(MobAttributes, TheLivestockUnitsOfAnAttributeRecord)
{
    ProgramOptions.LivestockUnit = 45;
    struct Case {
        bool autoUpdate;
        double bw;
        double dse;
    };
    for (const Case c : {Case{false, 400, 1}, Case{true, 0, 1}, Case{true, 400, 5.15}}) {
        ProgramOptions.LsAutoUpdateLU = c.autoUpdate;
        TLSMeasures m;
        m.BW = c.bw;
        m.TallyWeighed = 7.9;
        UpdateAttributes(900, 901, Ewes, Day(2024, 3, 1), Creek, QString(), QStringLiteral("B"), m, true, -1);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DSE, TallyWeighed, ClientID FROM LS_Attributes WHERE JobNo = 900")),
                  QStringList({QStringLiteral("%1|7|1").arg(c.dse)}))
            << c.autoUpdate << ' ' << c.bw;
    }
}

// Lambs born into a paddock where the ewes stand join their row, which keeps its measures; a rename of
// a mob that has no row there still opens a current row of none that came from nowhere.
TEST_F(MobAttributes, BirthsAndARenameWhereTheMobIsNot)
{
    Purchase(Ewes, Creek, 40, Day(2024, 3, 1));
    ChangeAttributes(Ewes, Creek, Day(2024, 3, 2), 3, 1.5, 55);
    Births(Ewes, Creek, 12, Day(2024, 8, 1));
    EXPECT_EQ(CurrentRow(Ewes), QStringList({"B|3|1.5|55|52"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = %1 AND [Current] = 0 AND OutDate = %2")
                        .arg(Ewes)
                        .arg(DateToSQLStr(false, Day(2024, 8, 1)))),
              1);

    Rename(Lambs, Flat, QStringLiteral("Nobody here"), Day(2024, 8, 2));
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Group], Tally, ComeFromPdkID, BCDExcept, [Current] FROM LS_StkdPdks WHERE MobID = %1").arg(Lambs)),
              QStringList({"Nobody here|0|-1|G|True"}));
}

// Attribute changes and births are replayed by the rebuild to the rows they were posted as.
TEST_F(MobAttributes, AttributesAndBirthsReplayToTheSameRows)
{
    Purchase(Ewes, Creek, 40, Day(2024, 3, 1));
    ChangeAttributes(Ewes, Creek, Day(2024, 3, 5), 3, 1.5, 55);
    Move(Ewes, Creek, Flat, 10, Day(2024, 4, 1));
    ChangeAttributes(Ewes, Flat, Day(2024, 4, 20), 0, 0, 58);
    Births(Ewes, Creek, 12, Day(2024, 8, 1));
    const QStringList posted = Chain();
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET Tally = 999, DSE = 7"));
    RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
    EXPECT_EQ(Chain(), posted);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}
