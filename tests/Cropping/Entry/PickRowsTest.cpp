// The row picker over two perennial blocks: Creek's 40 rows and Flat's 20 rows, each of 100 plants
// 2.5 m apart (a fortieth of a hectare a row). Rows chosen in part are kept, a block chosen whole keeps
// none (all rows), the worked areas follow the rows limited by the crop's area, Cancel puts the rows
// back, and a labourer's rows are taken from the job's rows.

#include "Cropping/Entry/PickLabour.h"
#include "Cropping/Entry/PickRows.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

// Runs the row picker's modal form from a script and checks what it leaves behind: the rows in the
// work tables, the worked areas in WizardData.AreaList and the counts of rows and plants. SetUp
// builds the blocks with predictable row IDs and then the crop areas whose worked area the picker
// rewrites; TearDown undoes the shared state. A test queues the expected forms and clicks before
// it calls the picker, because the call does not return until the scripted click closes the form.
// The labour tests first make a job selection, since a labourer is offered the rows kept for the
// job.
class RowPicker : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves just that function, so this check keeps
        // the inserts below from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        // A global switch that outlives the test, so TearDown sets it back to false.
        ProgramOptions.RowSelection = true;
        for (const auto& [perennial, pdk, section, count] : {std::tuple{601, 21, 701, 40}, std::tuple{602, 22, 702, 20}}) {
            Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, RetiredYear, RowSpacing, "
                                "PlantsPerMetre) VALUES (1, %1, %2, 3, -1, 5, '2000', '2020', 2.5, 1)")
                     .arg(perennial)
                     .arg(pdk));
            Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID, SectionNumber, NumberOfRows) VALUES (1, %1, %2, 1, %3)")
                     .arg(perennial)
                     .arg(section)
                     .arg(count));
            // Row IDs are perennial * 100 + row: Creek gets 60101 to 60140 and Flat 60201 to
            // 60220. The tests lean on this, as a limit of 60110 takes Creek's first ten rows and
            // none of Flat's. The row number is text padded to two digits, such as '01'.
            for (int row = 1; row <= count; ++row)
                Exec(QStringLiteral("INSERT INTO PerennialRowDetail (ClientID, PerennialID, SectionID, RowID, RowNumber, VineSpace, RowLength, InUse) "
                                    "VALUES (1, %1, %2, %3, '%4', 100, 100, True)")
                         .arg(perennial)
                         .arg(section)
                         .arg(perennial * 100 + row)
                         .arg(row, 2, 10, QLatin1Char('0')));
        }
        // The tests compare exact row counts in these work tables, so rows left from before must
        // go first.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM JobRowRecs"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRowRecs"));
        WizardData.Year = QStringLiteral("2005");
        WizardData.RowSelectionJobID = 0;
        WizardData.AreaList = new TAreaList;
        // Creek's block as a crop of 5 ha, Flat's as a crop whose cropped area (0.4 ha) is smaller than
        // its rows (0.5 ha).
        for (const auto& [pdk, perennial, cropped] : {std::tuple{21, 601, 5.0}, std::tuple{22, 602, 0.4}}) {
            auto* area = new TAreaInfo;
            area->FarmID = 1;
            area->PdkID = pdk;
            area->Year = WizardData.Year;
            area->CropCode = QStringLiteral("A");
            area->PerennialID = perennial;
            area->CroppedArea = cropped;
            // Starts at the cropped area, so the 0.25 or 1.0 found later for Creek, which starts
            // at 5, must have been written by the picker.
            area->WorkedArea = cropped;
            WizardData.AreaList->Add(area);
        }
    }
    void TearDown() override
    {
        ProgramOptions.RowSelection = false;
        // TearDown also runs after a SetUp that stopped early, hence the null test. The items are
        // freed while the list still holds them, and the pointer is cleared because WizardData
        // outlives the test.
        if (WizardData.AreaList)
            FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    int Work(const QString& sql) { return Scalar(sql, QStringLiteral("TavWorkLocal")).toInt(); }
    // Marks the rows of the picker for which Choose holds, one by one as Space does.
    static void Mark(TForm& form, const std::function<bool(int perennial, int rowID)>& Choose)
    {
        auto& picker = static_cast<TPickRowsForm&>(form);
        TDataSet* rows = picker.tbPickRecs;
        // Toggling acts on the row under the dataset's cursor, so the loop moves the cursor from
        // row to row. A toggle can also take a mark off, so begin with no rows marked, as the
        // Cancel test does by pressing Select None first.
        for (rows->First(); !rows->Eof(); rows->Next())
            if (Choose(rows->FieldByName("PerennialID")->AsInteger(), rows->FieldByName("RowID")->AsInteger()))
                picker.ToggleCurrentRow();
    }
    static TPickRowsForm& Picker(TForm& form) { return static_cast<TPickRowsForm&>(form); }
};

TEST_F(RowPicker, PartOfOneBlockIsKeptAWholeBlockMeansAllItsRows)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& form) {
        EXPECT_EQ(Picker(form).tbPickRecs->RecordCount(), 60) << "every row of both blocks is offered";
        EXPECT_EQ(Picker(form).stRows->Caption(), QStringLiteral("Rows : 60 out of 60")) << "nothing chosen counts all rows";
        // The test on the block is needed because Flat's IDs lie above 60110. Ten rows of Creek
        // and twenty of Flat make 30 rows and 3000 plants.
        Mark(form, [](int perennial, int row) { return perennial == 602 || row <= 60110; });
        EXPECT_EQ(Picker(form).stRows->Caption(), QStringLiteral("Rows : 30 out of 60"));
        EXPECT_EQ(Picker(form).stPlants->Caption(), QStringLiteral("Plants : 3000 out of 6000"));
        // 30 rows at 0.025 ha are 0.750 ha. The caption adds up the rows without Flat's limit of
        // 0.4 ha, which would give 0.650.
        EXPECT_TRUE(Picker(form).stArea->Caption().startsWith(QStringLiteral("Area : 0.750 "))) << Picker(form).stArea->Caption().toStdString();
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(PickJobRows());
    script.Verify();
    EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM JobRowRecs")), 10) << "only the ten rows of Creek's block are kept";
    // Gives the same ten as the plain count above, so the table holds no unselected row and no row
    // of another block.
    EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM JobRowRecs WHERE PerennialID = 601 AND IsSelected <> 0 AND RowID <= 60110")), 10);
    EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(0)->WorkedArea, 0.25) << "the ten rows' area";
    EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(1)->WorkedArea, 0.4) << "all of Flat's rows, limited to its cropped area";
    // The counts cover the kept rows: Flat, chosen whole, adds nothing here, though the form's
    // caption showed 30 rows.
    EXPECT_EQ(WizardData.SelectedRowCount, 10);
    EXPECT_EQ(WizardData.SelectedPlantCount, 1000);
}

TEST_F(RowPicker, NoRowsChosenOrAllRowsChosenKeepNothing)
{
    // The pass for none presses Select All first, so it also shows that Select None clears the
    // marks.
    for (const bool all : {false, true}) {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickRowsForm")).Do([all](TForm& form) {
            Picker(form).btnSelectAll->Click();
            if (!all)
                Picker(form).btnSelectNone->Click();
        }).Click(QStringLiteral("OK"));
        EXPECT_TRUE(PickJobRows());
        script.Verify();
        EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM JobRowRecs")), 0) << (all ? "all" : "none");
        // 40 rows at 0.025 ha stay below Creek's 5 ha, so its limit does not apply; Flat's 0.5 ha
        // is cut to 0.4.
        EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(0)->WorkedArea, 1.0) << "all forty rows";
        EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(1)->WorkedArea, 0.4);
    }
}

TEST_F(RowPicker, CancelPutsTheChosenRowsBack)
{
    {
        // The inner block ends this script before the next one is set up. The ASSERT below stops
        // the test if there is no kept choice for Cancel to return to.
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& form) { Mark(form, [](int, int row) { return row <= 60110; }); })
            .Click(QStringLiteral("OK"));
        ASSERT_TRUE(PickJobRows());
    }
    const double worked = WizardData.AreaList->Items(0)->WorkedArea;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& form) {
        EXPECT_EQ(Picker(form).stRows->Caption(), QStringLiteral("Rows : 10 out of 60")) << "the kept rows are marked again";
        // Changes both blocks before cancelling: Creek's ten marks go and Flat's twenty rows are
        // marked, so undoing just one of the two would show in the counts below.
        Picker(form).btnSelectNone->Click();
        Mark(form, [](int perennial, int) { return perennial == 602; });
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(PickJobRows());
    script.Verify();
    EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM JobRowRecs")), 10) << "the candidates added are gone again";
    EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM JobRowRecs WHERE IsSelected <> 0 AND RowID <= 60110")), 10);
    EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(0)->WorkedArea, worked);
}

TEST_F(RowPicker, ALabourersRowsComeFromTheJobsRows)
{
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& form) { Mark(form, [](int, int row) { return row <= 60110; }); })
            .Click(QStringLiteral("OK"));
        ASSERT_TRUE(PickJobRows());
    }
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& form) {
        EXPECT_EQ(Picker(form).Panel3->Caption(), QStringLiteral("Sam : Row Selection"));
        EXPECT_EQ(Picker(form).tbPickRecs->RecordCount(), 10) << "the job's rows only";
        Mark(form, [](int, int row) { return row <= 60104; });
    }).Click(QStringLiteral("OK"));
    int rows = 0, plants = 0;
    // 55 and 7 are stored as WorkRecsKey and LabrID in LabrRowRecs. The last two arguments bring
    // back the rows chosen and their plants: 4 rows of 100 plants give 400.
    EXPECT_TRUE(PickLabourRows(55, 7, QStringLiteral("Sam"), rows, plants));
    script.Verify();
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(plants, 400);
    EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM LabrRowRecs WHERE WorkRecsKey = 55 AND LabrID = 7 AND IsSelected <> 0")), 4);
    EXPECT_EQ(Work(QStringLiteral("SELECT COUNT(*) FROM JobRowRecs")), 10) << "the job's rows stay";
}

} // namespace

namespace {

// Work paid per plant with rows recorded: the labour picker's Rows cell opens the row picker for the
// row's labourer and the plants of the rows chosen are the items paid for.
TEST_F(RowPicker, TheLabourPickerPaysThePlantsOfTheRowsChosen)
{
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& form) { Mark(form, [](int, int row) { return row <= 60110; }); })
            .Click(QStringLiteral("OK"));
        ASSERT_TRUE(PickJobRows());
    }
    Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("PickLabourForm")).Do([&script](TForm& form) {
        auto& picker = static_cast<TPickLabourForm&>(form);
        ASSERT_TRUE(picker.RowsMode());
        TDataSet* rows = picker.tbPickRecs;
        EXPECT_TRUE(rows->FieldByName("Rows")->Visible());
        EXPECT_EQ(rows->FieldByName("NumItems")->DisplayLabel(), QStringLiteral("Number~of Plants"));
        rows->Append();
        EXPECT_DOUBLE_EQ(rows->FieldByName("NumItems")->AsFloat(), 1000) << "the job's selected plants";
        // No labourer is set yet, so this click brings the message expected further down instead
        // of the row picker. The rows form is queued inside this lambda, after that message has
        // been dealt with.
        picker.RowsDlg->Click();
        rows->FieldByName("LabrID")->SetAsInteger(7);
        // Setting the labourer brings in the 0.5 passed to PickLabourForWorkRec, not Sam's hourly
        // rate of 25.
        EXPECT_DOUBLE_EQ(rows->FieldByName("RatePerItem")->AsFloat(), 0.5) << "the method's rate per plant";
        script.ExpectForm(QStringLiteral("PickRowsForm")).Do([](TForm& rowsForm) {
            EXPECT_EQ(Picker(rowsForm).tbPickRecs->RecordCount(), 10);
            Mark(rowsForm, [](int, int row) { return row <= 60104; });
        }).Click(QStringLiteral("OK"));
        picker.RowsDlg->Click();
        EXPECT_DOUBLE_EQ(rows->FieldByName("NumItems")->AsFloat(), 400);
        EXPECT_DOUBLE_EQ(rows->FieldByName("TotalCost")->AsFloat(), 200) << "400 plants at 0.50";
        rows->Post();
        EXPECT_EQ(rows->FieldByName("Rows")->AsInteger(), 4);
    }).Click(QStringLiteral("OK"));
    script.ExpectMessage(QStringLiteral("Please specify the Labour before proceeding.")).Answer(mrOk);
    double cost = 0;
    EXPECT_TRUE(PickLabourForWorkRec(QStringLiteral("I"), 55, cost, plPerArea | plLabour, 0.5, 2));
    script.Verify();
    // The cost is divided by the job's worked areas, not by the area of Sam's four rows: 0.25 ha
    // for Creek plus 0.4 ha for Flat, which counts in full although none of its rows was marked.
    // 200 / 0.65 is about 307.69.
    EXPECT_NEAR(cost, 200 / 0.65, 1e-9) << "per hectare of the rows' worked areas";
}

} // namespace
