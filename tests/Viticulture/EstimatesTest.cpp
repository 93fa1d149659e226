// The budburst and harvest date estimates form, driven as a person does: all farms or one, a season
// and a crop picked by name, dates typed into the grid and cleared, one date applied to every planting
// shown, the missing estimate rows made for every planting of the season (all or none), and a row
// whose estimate cannot be stored refused.

#include "Viticulture/fmCropSeasonEstimates.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <gtest/gtest.h>

using namespace ListsDriving;
using TestSupport::TWriteKind;

namespace {

// Fixture for the estimates form. It plants six paddocks so that each filter has something to
// leave out. For season 2007 the plantings that count are 501, 502, 505 and 506: 503 was planted
// in 2009, after the season, and 504 is not current. 502 has no planting year and still counts.
// 506 is the one planting of another crop, so it gets an estimate row but is not shown under
// Grapes. The row counts expected in the tests follow from this table, so a planting added here
// changes them.
class Estimates : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would run against a database that was not set up.
        if (HasFatalFailure())
            return;
        // The tests pick seasons 2006 and 2007 by name, so both have to lie inside this year
        // range.
        Exec(QStringLiteral("UPDATE Formulae SET Year1 = '2005', Year2 = '2008'"));
        const int home = AddFarm(QStringLiteral("Home"));
        const int hill = AddFarm(QStringLiteral("Hill"));
        // This farm gets no planting; it is picked later to show the form with an empty grid.
        AddFarm(QStringLiteral("Empty"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 901, 'Grapes')"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 902, 'Apples')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 911, 901, 'Shiraz')"));
        struct Planting {
            int id, farm;
            const char* paddock;
            int crop;
            const char* year;
            bool current;
        } plantings[] = {{501, home, "Block A", 901, "2005", true}, {502, home, "Block B", 901, nullptr, true}, {503, home, "Block C", 901, "2009", true},
                         {504, home, "Block R", 901, "2001", false}, {505, hill, "Block D", 901, "2004", true}, {506, home, "Orchard", 902, "2000", true}};
        for (const Planting& p : plantings) {
            // Each planting gets a paddock of its own, so the farm and paddock names read from the
            // grid identify one planting.
            const int pdk = AddPaddock(p.farm, QLatin1String(p.paddock), 4);
            // Block B has no year, and a null Variant carries no type of its own, which is why
            // Year is bound with ftString given outright.
            ExecuteSQL(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, [Current]) VALUES (1, :ID, "
                                      ":Pdk, :Crop, 911, 3.5, :Year, :Current)"),
                       {{"ID", p.id},
                        {"Pdk", pdk},
                        {"Crop", p.crop},
                        {"Year", p.year ? Variant(QLatin1String(p.year)) : Variant(), ftString},
                        {"Current", p.current, ftBoolean}});
        }
    }
    // The cast is to a reference, so a form of another class throws std::bad_cast here instead of
    // handing back a null pointer.
    static TfmCropSeasonEstimates& Form(TForm& f) { return dynamic_cast<TfmCropSeasonEstimates&>(f); }
    // Picks by text, so the tests do not depend on the order of the entries. ASSERT_GE only leaves
    // this function: after a failed pick the calling test goes on with the old selection, and
    // later failures may follow from the first.
    static void Pick(TComboBox* box, const QString& entry)
    {
        const int at = box->Items().IndexOf(entry);
        ASSERT_GE(at, 0) << entry.toStdString() << " is not offered";
        box->UserSelect(at);
    }
    // Reads the rows through the grid's cell text and not the table's fields, so it checks what a
    // person sees. Only the number of rows comes from the table. A row reads like "Hill|Block D".
    static QStringList Shown(TfmCropSeasonEstimates& form)
    {
        QStringList rows;
        TDBGrid* grid = form.grd;
        for (int r = 0; r < form.tbl->RecordCount(); ++r)
            rows << grid->CellText(r, QStringLiteral("Farm")) + QLatin1Char('|') + grid->CellText(r, QStringLiteral("Pdk"));
        return rows;
    }
    QStringList Stored()
    {
        return Rows(QStringLiteral("SELECT PerennialID, [Year], EstimatedBudBurst, EstimatedHarvestDate FROM CropSeasonEstimates ORDER BY PerennialID"));
    }
};

} // namespace

TEST_F(Estimates, PlantingsOfTheSeasonAreEditedByFarmAndCrop)
{
    // The text to type is made with DateToStr, so it follows the date format in force and not one
    // written into the test.
    const QString budburst = DateToStr(EncodeDate(2006, 9, 25));
    const QString harvest = DateToStr(EncodeDate(2007, 3, 10));
    TTestScript script;
    // The steps do not run here. They are stored and run once ShowCropSeasonEstimates opens the
    // form, so the locals captured by reference must outlive that call.
    script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([&](TForm& f) {
        TfmCropSeasonEstimates& form = Form(f);
        EXPECT_EQ(form.cbFarms->Text(), QStringLiteral("All Farms"));
        Pick(form.cbSeasons, QStringLiteral("2007"));
        Pick(form.cbCrops, QStringLiteral("Grapes"));
        // The rows come by farm and then paddock, Hill before Home. The row numbers below rest on
        // this order: 0 is planting 505, 1 is 501 and 2 is 502.
        EXPECT_EQ(Shown(form), (QStringList{QStringLiteral("Hill|Block D"), QStringLiteral("Home|Block A"), QStringLiteral("Home|Block B")}));
        GridDriving::TypeInCell(form.grd, 1, QStringLiteral("EstimatedBudBurst"), budburst);
        // The dates are typed into the date-time pickers of their columns.
        EXPECT_NE(dynamic_cast<TDateTimePicker*>(form.grd->CellEditor()), nullptr);
        // The null check keeps a missing editor an ordinary failure that compares an empty name,
        // where a plain call would crash the run.
        EXPECT_EQ(form.grd->CellEditor() ? form.grd->CellEditor()->objectName() : QString(), QStringLiteral("edEstBB"));
        GridDriving::Key(Qt::Key_Return);
        GridDriving::TypeInCell(form.grd, 2, QStringLiteral("EstimatedHarvestDate"), harvest);
        EXPECT_EQ(form.grd->CellEditor() ? form.grd->CellEditor()->objectName() : QString(), QStringLiteral("edEstHD"));
        GridDriving::Key(Qt::Key_Return);
        // The harvest date typed and then cleared again.
        GridDriving::TypeInCell(form.grd, 1, QStringLiteral("EstimatedHarvestDate"), harvest);
        GridDriving::Key(Qt::Key_Return);
        // Typing a character opens the editor on the cell and Backspace then empties it, so Return
        // stores an empty date over the one entered just before.
        GridDriving::TypeInCell(form.grd, 1, QStringLiteral("EstimatedHarvestDate"), QStringLiteral("1"));
        GridDriving::Key(Qt::Key_Backspace);
        GridDriving::Key(Qt::Key_Return);
        // The rows are the plantings: Down on the last adds none, Ctrl+Delete takes none away.
        GridDriving::ClickCell(form.grd, 2, QStringLiteral("Pdk"));
        GridDriving::Key(Qt::Key_Down);
        EXPECT_EQ(form.tbl->RecordCount(), 3) << "no row below the last planting";
        GridDriving::Key(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(Shown(form), (QStringList{QStringLiteral("Hill|Block D"), QStringLiteral("Home|Block A"), QStringLiteral("Home|Block B")}));
        GridDriving::ClickCell(form.grd, 0, QStringLiteral("Pdk"));
        // One farm, and a farm without plantings: nothing to edit or apply.
        Pick(form.cbFarms, QStringLiteral("Hill"));
        // Only the farm was changed; the season and crop picked earlier still apply, so Hill shows
        // its one Grapes planting.
        EXPECT_EQ(Shown(form), QStringList{QStringLiteral("Hill|Block D")});
        Pick(form.cbFarms, QStringLiteral("Empty"));
        EXPECT_EQ(form.tbl->RecordCount(), 0);
        EXPECT_FALSE(form.grd->Enabled());
        // The expectation fails if either button is enabled, so both must be off.
        EXPECT_FALSE(form.btnApplyBB->Enabled() || form.btnApplyHD->Enabled());
    }).Click(QStringLiteral("btnOK"));
    // The form is closed with OK while the farm without plantings is shown, so the checks below
    // also prove that the dates typed earlier were stored regardless of the last filter.
    EXPECT_TRUE(ShowCropSeasonEstimates());
    script.Verify();
    // Read only to be printed if the next check fails, where the stored text says more than two
    // unequal numbers.
    const QString bb = Scalar(QStringLiteral("SELECT EstimatedBudBurst FROM CropSeasonEstimates WHERE PerennialID = 501")).toString();
    EXPECT_DOUBLE_EQ(GetCropSeasonEstimate(501, QStringLiteral("2007"), QStringLiteral("EstimatedBudBurst")), EncodeDate(2006, 9, 25)) << bb.toStdString();
    EXPECT_DOUBLE_EQ(GetCropSeasonEstimate(502, QStringLiteral("2007"), QStringLiteral("EstimatedHarvestDate")), EncodeDate(2007, 3, 10));
    // Row 501 must still exist with a null harvest date: clearing a date empties the field and
    // does not delete the row. Its budburst date, checked above, is untouched.
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("PerennialID = 501 AND [Year] = '2007' AND EstimatedHarvestDate IS NULL")), 1) << "cleared: Null";
    // Every current planting of the season got its row, whatever the farm and crop shown.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PerennialID FROM CropSeasonEstimates WHERE [Year] = '2007' ORDER BY PerennialID")),
              (QStringList{"501", "502", "505", "506"}));
    // Looks for rows lacking a URI or carrying another client's number, over the whole table, so
    // rows made by the form and never edited are covered as well.
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("URI IS NULL OR ClientID <> 1")), 0);
}

TEST_F(Estimates, OneDateIsAppliedToEveryPlantingShown)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([](TForm& f) {
        TfmCropSeasonEstimates& form = Form(f);
        Pick(form.cbFarms, QStringLiteral("Home"));
        Pick(form.cbSeasons, QStringLiteral("2007"));
        Pick(form.cbCrops, QStringLiteral("Grapes"));
        // The date is set on the picker directly; the button and what it stores are under test
        // here, not typing.
        form.EstHDGlobal->SetDate(EncodeDate(2007, 3, 1));
        GridDriving::Click(form.btnApplyHD);
        EXPECT_EQ(form.grd->CellText(0, QStringLiteral("EstimatedHarvestDate")), DateToStr(EncodeDate(2007, 3, 1))) << "the grid is loaded again";
    }).Click(QStringLiteral("btnOK"));
    ShowCropSeasonEstimates();
    script.Verify();
    // A date between # signs is read month first, so this is 1 March 2007, the date applied above.
    // The two rows are 501 and 502.
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("EstimatedHarvestDate = #3/1/2007#")), 2) << "Home's two blocks of the season";
    // The same count without the date: 505 on Hill and 506 with Apples also have rows for the
    // season, and neither may have received a harvest date.
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("EstimatedHarvestDate IS NOT NULL")), 2);
}

// Applying one date to every planting shown is one job: the second planting's row that cannot be
// written leaves the first as it was too.
TEST_F(Estimates, AFailedApplyToAllLeavesEveryPlantingAsItWas)
{
    // Read twice, once in the open form before the apply and once after it has closed, so both
    // lists come from the same query and can be compared whole.
    const auto dates = [this] { return Rows(QStringLiteral("SELECT PerennialID, EstimatedHarvestDate FROM CropSeasonEstimates WHERE [Year] = '2007' ORDER BY PerennialID")); };
    QStringList before;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([&](TForm& f) {
        TfmCropSeasonEstimates& form = Form(f);
        Pick(form.cbFarms, QStringLiteral("Home"));
        Pick(form.cbSeasons, QStringLiteral("2007"));
        Pick(form.cbCrops, QStringLiteral("Grapes"));
        // Taken after the season is picked, because that is what makes the missing rows. Taken
        // earlier, the list would lack them and differ from the later one for that reason alone.
        before = dates();
        ASSERT_GE(form.tbl->RecordCount(), 2) << "two plantings shown";
        // The first planting's update goes through and the second one's fails. Failing the first
        // would prove nothing, since no earlier change would have to be taken back.
        FailAt(QStringLiteral("CropSeasonEstimates"), TWriteKind::Update, 2);
        form.EstHDGlobal->SetDate(EncodeDate(2007, 3, 1));
        GridDriving::Click(form.btnApplyHD);
        // Row 0 is checked because a partly kept job would show its date in the first planting.
        EXPECT_EQ(form.grd->CellText(0, QStringLiteral("EstimatedHarvestDate")), QString()) << "the grid shows no date that was not stored";
    }).Click(QStringLiteral("btnOK"));
    // The message comes from the click inside the form's steps, so it is expected after the form.
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    ShowCropSeasonEstimates();
    script.Verify();
    EXPECT_EQ(dates(), before);
    // Covers the other seasons too, which the comparison above does not look at.
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("EstimatedHarvestDate IS NOT NULL")), 0);
}

// The second missing row that cannot be written leaves the season without any; an estimate that
// cannot be stored is refused in the grid too.
TEST_F(Estimates, FailuresLeaveTheEstimatesAsTheyWere)
{
    {
        // The inner block ends this script before the second one is set up, so each opening of the
        // form has its own expectations.
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([this](TForm& f) {
            TfmCropSeasonEstimates& form = Form(f);
            // Armed before the season is picked, because picking it writes the missing rows. The
            // first insert succeeds and the second fails.
            FailAt(QStringLiteral("CropSeasonEstimates"), TWriteKind::Insert, 2);
            Pick(form.cbSeasons, QStringLiteral("2007"));
        }).Click(QStringLiteral("btnOK"));
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
        ShowCropSeasonEstimates();
        script.Verify();
    }
    // Zero, not one: the row inserted before the failure has to be gone as well.
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("[Year] = '2007'")), 0);

    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([this](TForm& f) {
        TfmCropSeasonEstimates& form = Form(f);
        // A different season from the one that failed above, so this part starts with rows made
        // without trouble.
        Pick(form.cbSeasons, QStringLiteral("2006"));
        Pick(form.cbCrops, QStringLiteral("Grapes"));
        FailAt(QStringLiteral("CropSeasonEstimates"), TWriteKind::Update, 1);
        GridDriving::TypeInCell(form.grd, 0, QStringLiteral("EstimatedBudBurst"), DateToStr(EncodeDate(2005, 9, 1)));
        // Return only ends the typing in the cell; the row is written when the click below moves
        // to another row.
        GridDriving::Key(Qt::Key_Return);
        // Leaving the row stores it: refused, the row stays in edit, and Escape takes the date back.
        GridDriving::ClickCell(form.grd, 1, QStringLiteral("Pdk"));
        // RecNo counts from 1 while grid rows count from 0, so 1 is the row that was edited. Had
        // the move been allowed it would be 2.
        EXPECT_EQ(form.tbl->RecNo(), 1) << "the refused row is kept";
        GridDriving::Key(Qt::Key_Escape);
        EXPECT_TRUE(form.tbl->FieldByName("EstimatedBudBurst")->IsNull()) << "the grid does not show a date that was not stored";
    }).Click(QStringLiteral("btnOK"));
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    ShowCropSeasonEstimates();
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("CropSeasonEstimates"), QStringLiteral("EstimatedBudBurst IS NOT NULL")), 0);
}
