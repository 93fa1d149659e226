// The diary as a farmer walks it, with the mouse and the keys: from the main window's diary, a sowing of
// a named variety with a named machine on two paddocks, a fertiliser, a spray with its target and a
// harvest, each picked by typing part of its name; then the sowing, the fertiliser, the spray and the
// harvest opened with Edit, a rate (the harvest's price) changed in the grid and the job saved.

#include "Cropping/Entry/PickTargetsForm.h"
#include "src/Global/MultiOutline.h"
#include "tests/Cropping/JobEditor/DiaryRoadFixture.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace GridDriving;

namespace {

const TDateTime Day = EncodeDate(2005, 3, 12);

class DiaryRoad : public DiaryRoadFixture {
protected:
    // The area page: both paddocks, bare or with their crop; then Next.
    void ChooseBothPaddocks(TForm& wizard, bool cropped)
    {
        auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(areas, nullptr) << "the area page follows the first page";
        for (int pdk : AreaPaddocks)
            MarkNode(cropped ? areas->moCroppedAreas : areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
    }
    // The area page: a crop's heading clicked with the mouse in the crops' outline chooses every area
    // of the crop (here both paddocks' wheat); then Next.
    void ChooseCropHeading(TForm& wizard, const QString& crop)
    {
        auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(areas, nullptr) << "the area page follows the first page";
        TMultiOutline* outline = areas->moCroppedAreas;
        ASSERT_TRUE(outline->isVisibleTo(&wizard)) << "the crops' outline is shown";
        const int heading = outline->GetTextItem(crop);
        ASSERT_GT(heading, 0) << "no heading " << crop.toStdString();
        const int row = outline->GetRowOfNode(outline->Items(heading));
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->RowRect(row).center());
        ASSERT_EQ(areas->SelectedCount(), int(AreaPaddocks.size())) << "the heading chose each of its areas once";
        for (int pdk : AreaPaddocks) {
            bool chosen = false;
            for (int i = 1; i <= areas->SelectedCount(); ++i)
                chosen |= areas->SelectedArea(i)->PdkID == pdk;
            EXPECT_TRUE(chosen) << "paddock " << pdk;
        }
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
    }
    template <class Page>
    static Page* Shown()
    {
        return WizardForm ? dynamic_cast<Page*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // Edit on the chosen row: the editor's page of the kind gets the rate typed into its row's cell,
    // and Save (with the mouse) writes the job back.
    void EditRate(TPadViewForm* view, int recsID, const QString& rateField, const QString& rate)
    {
        ChooseRow(view, recsID);
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
            auto& editor = static_cast<TPadEditRecsForm&>(form);
            // The job's areas, each once, whatever number of record tables holds it.
            QList<int> loaded;
            for (int i = 0; WizardData.AreaList && i < WizardData.AreaList->Count(); ++i)
                loaded << WizardData.AreaList->Items(i)->PdkID;
            std::sort(loaded.begin(), loaded.end());
            EXPECT_EQ(loaded, (QList<int>(AreaPaddocks.begin(), AreaPaddocks.end()))) << "the editor's areas of kind " << recsID;
            while (editor.Pages[size_t(editor.CurrentPage)].RecsID != recsID && editor.btnNext->isEnabled())
                Click(editor.btnNext);
            auto* page = dynamic_cast<TMultiPanelForm*>(editor.Pages[size_t(editor.CurrentPage)].Form);
            ASSERT_NE(page, nullptr);
            TypeInCell(page->Selections, 0, rateField, rate);
            ClickNavigator(page->DBNavigator1, nbPost);
            Click(editor.Save);
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Click(view->EditRec);
        script.Verify();
    }
};

} // namespace

TEST_F(DiaryRoad, AFarmersSeasonEnteredAndCorrectedWithTheMouseAndTheKeys)
{
    TPadViewForm* view = OpenDiary();
    ASSERT_NE(view, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // The sowing, with the machine that sowed it.
        StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting"), QStringLiteral("Machinery Operations")}, Day);
        ChooseBothPaddocks(wizard, false);
        auto* sowing = Shown<TCropPanelForm>();
        ASSERT_NE(sowing, nullptr);
        EnterRow(sowing, QStringLiteral("VarietyID"), QStringLiteral("Stro"), QStringLiteral("Wheat : Stronghold"), QStringLiteral("SowRate"),
                 QStringLiteral("80"));
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
        auto* machine = Shown<TMachPanelForm>();
        ASSERT_NE(machine, nullptr) << "the machinery page follows the sowing";
        EnterRow(machine, QStringLiteral("MethodID"), QStringLiteral("seeder"), QStringLiteral("Tractor and seeder"), QStringLiteral("Hours"),
                 QStringLiteral("8.8"));
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
        ASSERT_EQ(WizardForm->CurrentIndex, 0) << "back on the first page for the next job";

        // The fertiliser on the wheat.
        StartJob(wizard, QStringLiteral("Fertiliser Applications"), {QStringLiteral("Fertiliser Applications")}, Day);
        ChooseCropHeading(wizard, QStringLiteral("Wheat"));
        auto* fertiliser = Shown<TFertPanelForm>();
        ASSERT_NE(fertiliser, nullptr);
        EnterRow(fertiliser, QStringLiteral("ConID"), QStringLiteral("super"), QStringLiteral("Superphosphate"), QStringLiteral("Rate"),
                 QStringLiteral("100"));
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));

        // The spray, with its target picked in the targets' grid.
        StartJob(wizard, QStringLiteral("Chemical Applications"), {QStringLiteral("Chemical Applications")}, Day);
        ChooseBothPaddocks(wizard, true);
        auto* spray = Shown<TChemPanelForm>();
        ASSERT_NE(spray, nullptr);
        EnterRow(spray, QStringLiteral("ConID"), QStringLiteral("down"), QStringLiteral("Knockdown"), QStringLiteral("Rate"), QStringLiteral("2"));
        script.ExpectForm(QStringLiteral("PickTargetsForm")).Do([](TForm& form) {
            auto& targets = static_cast<TPickTargetsForm&>(form);
            PickInCell(targets.TheGrid, 0, QStringLiteral("TargetID"), QStringLiteral("rye"), QStringLiteral("Ryegrass"));
            Key(Qt::Key_Return);
            Click(FindControl<TButton>(&form, QStringLiteral("OK")));
        });
        ASSERT_TRUE(spray->TargetDlg->isVisibleTo(spray)) << "a herbicide takes targets";
        Click(spray->TargetDlg);
        // A wetter in a second line (the navigator's +): the job then holds two records of each area.
        ClickNavigator(spray->DBNavigator1, nbInsert);
        ASSERT_EQ(spray->NewRecs->State(), dsInsert) << "+ starts a line";
        PickInCell(spray->Selections, 1, QStringLiteral("ConID"), QStringLiteral("wet"), QStringLiteral("Wetter"));
        Key(Qt::Key_Return);
        TypeInCell(spray->Selections, 1, QStringLiteral("Rate"), QStringLiteral("0.5"));
        ClickNavigator(spray->DBNavigator1, nbPost);
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));

        // The harvest, delivered to a destination picked by its name.
        StartJob(wizard, QStringLiteral("Harvest Delivery"), {QStringLiteral("Harvest Delivery")}, Day);
        ChooseBothPaddocks(wizard, true);
        auto* harvest = Shown<THarvPanelForm>();
        ASSERT_NE(harvest, nullptr);
        EnterLoad(harvest, script, QStringLiteral("176"));
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
        Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
    });
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    Click(view->Add);
    script.Verify();

    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, VarietyID, SowRate, TotUnits, TotCst FROM CropRecs ORDER BY PdkID")),
              (QStringList{"31|301|80|3840|1920", "32|301|80|3200|1600"}))
        << "each paddock's row holds its own seed";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, MethodID FROM MachRecs ORDER BY PdkID")), (QStringList{"31|311", "32|311"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM (SELECT JobNo FROM CropRecs UNION ALL SELECT JobNo FROM MachRecs) AS Jobs")).toInt(), 1)
        << "the sowing and its machine are one job";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ConID, Rate FROM FertRecs ORDER BY PdkID")), (QStringList{"31|502|100", "32|502|100"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ConID, Rate FROM ChemRecs ORDER BY PdkID, ConID")), (QStringList{"31|601|2", "31|602|0.5", "32|601|2", "32|602|0.5"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TargetID FROM ChemRecsTgt")), QStringList{"701"});
    // Each paddock's record holds that paddock's own quantity (48 and 40 of the 88 ha), whatever its kind.
    const struct {
        const char* Kind;
        const char* Sql;
        QStringList PerPaddock;
    } quantities[] = {
        {"seed", "SELECT PdkID, TotUnits FROM CropRecs ORDER BY PdkID", {"31|3840", "32|3200"}},
        {"machine hours", "SELECT PdkID, Hours FROM MachRecs ORDER BY PdkID", {"31|4.8", "32|4"}},
        {"fertiliser cost", "SELECT PdkID, TotCst FROM FertRecs ORDER BY PdkID", {"31|1440", "32|1200"}},
        {"chemical", "SELECT PdkID, AmountToDeductFromInventory FROM ChemRecs WHERE ConID = 601 ORDER BY PdkID", {"31|96", "32|80"}},
    };
    for (const auto& q : quantities)
        EXPECT_EQ(Rows(QString::fromLatin1(q.Sql)), q.PerPaddock) << q.Kind;
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, HarvDestID, TotUnits FROM HarvRecs ORDER BY PdkID")), (QStringList{"31|41|96", "32|41|80"}));

    // The diary lists the day's jobs by name; Edit changes a rate of each.
    view->GotoDate(EncodeDate(2005, 3, 12));
    const QString listed = Listed(view);
    for (const char* name : {"Stronghold", "Tractor and seeder", "Superphosphate", "Knockdown"})
        EXPECT_TRUE(listed.contains(QLatin1String(name))) << name << " in\n" << listed.toStdString();
    // The sowing's item is the variety sown; the machine's rate its hours on each paddock.
    QStringList sowingItems, machineRates;
    for (int r = 1; r < view->RecList->RowCount(); ++r)
        if (auto* info = dynamic_cast<TDiaryGridRowInfo*>(view->RecList->Objects(3, r))) {
            if (info->RecsID == 9)
                sowingItems << view->RecList->Cells(3, r);
            if (info->RecsID == 10)
                machineRates << view->RecList->Cells(5, r);
        }
    EXPECT_EQ(sowingItems, (QStringList{QStringLiteral("Stronghold"), QStringLiteral("Stronghold")})) << listed.toStdString();
    machineRates.sort();
    EXPECT_EQ(machineRates, (QStringList{QStringLiteral("4 Hrs"), QStringLiteral("4.8 Hrs")})) << listed.toStdString();
    EditRate(view, 9, QStringLiteral("SowRate"), QStringLiteral("90"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, VarietyID, SowRate, TotUnits, TotCst FROM CropRecs ORDER BY PdkID")),
              (QStringList{"31|301|90|4320|2160", "32|301|90|3600|1800"}))
        << "the corrected seed rate reaches both paddocks' rows and costs";
    EditRate(view, 5, QStringLiteral("Rate"), QStringLiteral("120"));
    EditRate(view, 3, QStringLiteral("Rate"), QStringLiteral("2.5"));
    EditRate(view, 7, QStringLiteral("BasePrice"), QStringLiteral("300"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Rate FROM FertRecs")), QStringList{"120"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ConID, Rate FROM ChemRecs ORDER BY PdkID, ConID")), (QStringList{"31|601|2.5", "31|602|0.5", "32|601|2.5", "32|602|0.5"}))
        << "the spray's two lines on each area, the knockdown's rate corrected";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, TotUnits, UnitPrice FROM HarvRecs ORDER BY PdkID")), (QStringList{"31|96|300", "32|80|300"}))
        << "the loads keep their shares at the new price";
}
