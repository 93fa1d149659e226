// Sprayer calibrations from the main window: a canopy calibration entered with its nozzles, its water
// rate, a nozzle deleted and the rate worked out again, the year's report that prints it and not a
// cleaning of the same sprayer; the next nozzle's number; a calibration whose nozzle row fails or
// that is cancelled leaves nothing; another client's sprayers and calibrations stay apart.

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "LabTests/fmCalibrationMaint.h"
#include "LabTests/fmSprayerCalibrationRecs.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace GridDriving;

namespace {

class Calibrations : public LabTestsFixture {
protected:
    void SetUp() override
    {
        LabTestsFixture::SetUp();
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, SprayerTypeID, SprayerID, TankVolume, IsCurrent) "
             "VALUES (1, 9001, 'Orchard Blaster', False, 8, 1, 'OB-1', 2000, True)");
        // The server editions list the machines a business unit has prices for.
        if (EditionFlags.SqlServerEdition)
            Exec("INSERT INTO WorkListPrices (ClientID, MethodID) VALUES (1, 9001)");
        Exec("INSERT INTO SprayNozzles (ClientID, NozzleID, Nozzle, Manufacturer, DefaultOutput, IsCurrent) "
             "VALUES (1, 9101, 'Hollow Cone', 'Jetmaker', 4, True)");
        // The horticulture feature comes with the viticulture edition.
        EditionFlags.UseViticulture = true;
        ProgramOptions.Horticulture = true;
    }
};

// Fills the dialog's sprayer, date, speed and width.
void EnterCalibration(TForm& f, const QString& date, const QString& speed, const QString& width)
{
    EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxMethodId"), QStringLiteral("Orchard Blaster")));
    Retype(FindControl<TkxDBDateEdit>(&f, "cbxTheDate"), date);
    Retype(FindControl<TDBEdit>(&f, "edSpeed"), speed);
    Retype(FindControl<TDBEdit>(&f, "edStripWidth"), width);
}

// Shows the nozzle rows and enters nozzles of the sprayer's nozzle, each taking its specified output.
void EnterNozzles(TForm& f, int count)
{
    Click(FindControl<TButton>(&f, "btnNozzles"));
    auto* grid = FindControl<TDBGrid>(&f, "grdNozzles");
    ASSERT_TRUE(grid->isVisible());
    PickInCell(grid, 0, QStringLiteral("NozzleID"), QStringLiteral("Hollow"), QStringLiteral("Hollow Cone"));
    for (int i = 1; i < count; ++i) {
        ClickNavigator(FindControl<TDBNavigator>(&f, "navNozzles"), nbInsert);
        TypeInCell(grid, i, QStringLiteral("Output"), QStringLiteral("4"));
    }
}

} // namespace

TEST_F(Calibrations, ACanopyCalibrationFromTheMainWindowWithItsNozzlesRateAndReport)
{
    // A cleaning of the same sprayer in the same year is no calibration.
    Exec("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], Speed, StripWidth, TotalOutput) "
         "VALUES (1, 7001, 9001, #3/20/2024#, 2, 5, 2, 10)");
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSprayerCalibrationRecs")).Do([](TForm& f) {
        auto* mol = FindControl<TMultiOutline>(&f, "mol");
        EXPECT_EQ(OutlineText(mol), QString()) << "a cleaning is not listed as a calibration";
        EXPECT_FALSE(FindControl<TButton>(&f, "btnDelete")->isEnabled());
        Click(FindControl<TButton>(&f, "btnAdd"));
        EXPECT_EQ(OutlineText(mol), QStringLiteral("Orchard Blaster (Canopy)|  10/03/2024"));
        EXPECT_EQ(FindControl<TLabel>(&f, "lblTotal")->Caption(), QStringLiteral("12"));
        EXPECT_TRUE(FindControl<TLabel>(&f, "lblOutput")->Caption().startsWith(QStringLiteral("Water per sprayed Hectare = 400.00 ")))
            << FindControl<TLabel>(&f, "lblOutput")->Caption().toStdString();
        // Edit: a double click on the calibration's date.
        const int row = mol->GetRowOfNode(mol->SelectedNode());
        QTest::mouseDClick(mol->viewport(), Qt::LeftButton, Qt::NoModifier, mol->RowRect(row).center());
        EXPECT_EQ(FindControl<TLabel>(&f, "lblTotal")->Caption(), QStringLiteral("8"));
        EXPECT_TRUE(FindControl<TLabel>(&f, "lblOutput")->Caption().startsWith(QStringLiteral("Water per sprayed Hectare = 266.67 ")))
            << FindControl<TLabel>(&f, "lblOutput")->Caption().toStdString();
        Click(FindControl<TButton>(&f, "btReport"));
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("frmCalibrationRecsMaint")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add a Machinery Calibration Record"));
        EnterCalibration(f, QStringLiteral("10/03/2024"), QStringLiteral("6"), QStringLiteral("3"));
        EnterNozzles(f, 3);
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmCalibrationRecsMaint")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Machinery Calibration Record"));
        Click(FindControl<TButton>(&f, "btnNozzles"));
        auto* grid = FindControl<TDBGrid>(&f, "grdNozzles");
        EXPECT_EQ(grid->CellText(2, QStringLiteral("NozzleID")), QStringLiteral("Hollow Cone"));
        ClickCell(grid, 1, QStringLiteral("Output"));
        ClickNavigator(FindControl<TDBNavigator>(&f, "navNozzles"), nbDelete);
        // The total follows the delete at once.
        EXPECT_EQ(FindControl<TDBEdit>(&f, "edTotalOutput")->Text(), QStringLiteral("8"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmRepSprayCalibration")).Do([](TForm& f) {
        EXPECT_TRUE(ChooseItem(FindControl<TComboBox>(&f, "cbYear"), QStringLiteral("2024")));
    }).Click(QStringLiteral("btGenerate"));
    RunEntry(QStringLiteral("SprayerCalibrationRecords1"));
    script.Verify();

    EXPECT_EQ(Rows("SELECT ClientID, MethodID, [Action], Speed, StripWidth, TotalOutput FROM MachineryQARecs WHERE JobNo <> 7001"),
              QStringList{"1|9001|1|6|3|8"});
    EXPECT_EQ(Rows("SELECT TheDate FROM MachineryQARecs WHERE JobNo <> 7001"), QStringList{"10/03/2024"});
    EXPECT_EQ(Rows("SELECT SprayNozzleOutput.NozzleNumber, SprayNozzleOutput.NozzleType, SprayNozzleOutput.NozzleID, SprayNozzleOutput.Output "
                   "FROM SprayNozzleOutput INNER JOIN MachineryQARecs ON SprayNozzleOutput.JobNo = MachineryQARecs.JobNo ORDER BY NozzleNumber"),
              (QStringList{"1|1|9101|4", "3|1|9101|4"}));
    ASSERT_EQ(previews.Texts.size(), 1);
    const QString report = previews.Texts.first();
    EXPECT_EQ(report.count(QStringLiteral("Sprayer Calibration Record")), 1) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Canopy Sprayer Calibration Record"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("266.667"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("20/03/2024"))) << "the cleaning is not printed";
}

// The next nozzle row's number and type, from the rows the record has.
TEST(NextNozzleTest, NumberAndTypeFromTheRowsThere)
{
    const struct {
        int Count;
        QVariant MaxNumber;
        QString MaxType;
        int Number;
        QString Type;
    } cases[] = {
        {0, QVariant(), QString(), 1, QStringLiteral("1")},            // an empty record
        {3, 4, QStringLiteral("2"), 5, QStringLiteral("2")},           // rows 1, 2 and 4 (3 deleted)
        {2, 2, QStringLiteral("2"), 3, QStringLiteral("2")},           // the largest type goes on
        {2, 1, QStringLiteral("1"), 3, QStringLiteral("1")},           // numbers below the count
    };
    for (const auto& c : cases) {
        int number = 0;
        QString type;
        NextNozzle(c.Count, c.MaxNumber, c.MaxType, number, type);
        EXPECT_EQ(number, c.Number) << c.Count;
        EXPECT_EQ(type, c.Type) << c.Count;
    }
}

// A new calibration whose second nozzle row the engine refuses is not stored at all, answered Abort
// or Ignore; a new calibration cancelled after its nozzles were entered leaves no row either.
TEST_F(Calibrations, ACalibrationWhoseNozzleRowFailsOrThatIsCancelledLeavesNothing)
{
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmCalibrationRecsMaint")).Do([](TForm& f) {
            EnterCalibration(f, QStringLiteral("10/03/2024"), QStringLiteral("6"), QStringLiteral("3"));
            EnterNozzles(f, 3);
        }).Click(QStringLiteral("btCancel"));
        TIF_CalibrationRec info;
        EXPECT_FALSE(AddCalibrationRec(&info));
        script.Verify();
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachineryQARecs").toInt(), 0);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SprayNozzleOutput").toInt(), 0);
    }
    const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("SprayNozzleOutput"), TestSupport::TWriteKind::Insert,
                                               QStringLiteral("NEW.NozzleNumber = 2"), QStringLiteral("injected failure"));
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmCalibrationRecsMaint")).Do([](TForm& f) {
            EnterCalibration(f, QStringLiteral("10/03/2024"), QStringLiteral("6"), QStringLiteral("3"));
            EnterNozzles(f, 3);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
        TIF_CalibrationRec info;
        try {
            EXPECT_FALSE(AddCalibrationRec(&info));
        } catch (const EAbort&) {
            EXPECT_EQ(answer, mrAbort);
        }
        script.Verify();
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachineryQARecs").toInt(), 0) << ModalResultName(answer).toStdString();
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SprayNozzleOutput").toInt(), 0) << ModalResultName(answer).toStdString();
    }
}

// The server editions offer the sprayers of the current client only; a machine without a sprayer
// type, or of type 4, is never offered.
TEST_F(Calibrations, TheSprayerListHoldsTheCurrentClientsSprayersOfTypesOneToThree)
{
    Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, SprayerTypeID, IsCurrent) VALUES (2, 9002, 'Away Boom', False, 8, 2, True)");
    Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, SprayerTypeID, IsCurrent) VALUES (1, 9003, 'Spot Wand', False, 8, 4, True)");
    Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, IsCurrent) VALUES (1, 9004, 'Untyped', False, 8, True)");
    if (!EditionFlags.SqlServerEdition) // the fixture gave the server editions this one
        Exec("INSERT INTO WorkListPrices (ClientID, MethodID) VALUES (1, 9001)");
    Exec("INSERT INTO WorkListPrices (ClientID, MethodID) VALUES (1, 9003)");
    Exec("INSERT INTO WorkListPrices (ClientID, MethodID) VALUES (2, 9002)");
    EditionFlags.SqlServerEdition = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmCalibrationRecsMaint")).Do([](TForm& f) {
        auto* sprayers = FindControl<TwwDBComboBox>(&f, "cbxMethodId");
        QStringList names;
        for (int i = 0; i < sprayers->count(); ++i)
            names << sprayers->itemText(i);
        EXPECT_EQ(names, QStringList{QStringLiteral("Orchard Blaster")});
    }).Click(QStringLiteral("btCancel"));
    TIF_CalibrationRec info;
    EXPECT_FALSE(AddCalibrationRec(&info));
    script.Verify();
}
