// The road of a new user from the dataset a fresh install makes, through the forms alone, with the mouse
// and the keys: a farm with the paddocks North (48 ha) and South (40 ha), wheat of the variety
// Stronghold and the fertiliser MAP set up; 12 t of MAP bought with the batch B2026-01 into the new
// location Machinery Shed; Stronghold sown on both paddocks at 80 kg/ha and the MAP spread at 100 kg/ha
// from that batch, picked in the wizard; a stock take correcting the count; and each job opened with
// Edit and saved without a change, which leaves every table as it was; then a second spreading of MAP
// with the machinery activity ticked but no machine entered, whose machinery page the editor makes when
// Next first reaches it: shown empty, left with Back, and the job saved writes no machinery record;
// last, the paddock and crop financials rebuilt from the main window give the totals the jobs posted.
// The same road backs up the client dataset it is in from the backup form and restores it from the
// restore form without a restart (on the server, the one server database), refused while a second
// program holds the dataset and for an archive with a member cut in half.

#include "Cropping/Entry/CropPanelForm.h"
#include "Exchange/Backup/ServerBackup.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/DatasetFileRows.h"
#include "tests/Support/OtherProgram.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TableDigest.h"
#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/FertPanelForm.h"
#include "Inventory/Inv_SOHDate.h"
#include "Cropping/Entry/MachPanel.h"
#include "Inventory/InvSOHMaintenance.h"
#include "Inventory/InventoryForm.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Inventory/PickBatchNosForm.h"
#include "Setup/ListsForm.h"
#include "src/Db/ConfigFiler.h"
#include "Setup/PdkSetup.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "tests/Shared/CropAreas/CalcTotalsWatch.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Inventory/InventoryDriving.h"
#include "tests/Shared/Fixture/RowsPointingAtNothing.h"
#include "tests/Shared/Fixture/SchemaTables.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>
#include <QTest>

#include <map>

using namespace DiaryDriving;
using namespace GridDriving;
using namespace RoadDriving;

namespace {

class FreshInstallRoad : public FreshInstallFixture {
protected:
    void SetUp() override
    {
        WizardData = TWizardData();
        FreshInstallFixture::SetUp();
    }
    // A spreading of MAP on both paddocks' crops (or on the bare paddocks) at the rate typed, with the
    // operation's activities ticked, its batch picked from the location that holds the stock shown;
    // then Commit.
    void SpreadMap(TForm& wizard, const QStringList& activities, const QString& rate, const QString& stock, bool cropped = true)
    {
        StartJob(wizard, QStringLiteral("Fertiliser Applications"), activities);
        ChooseBothPaddocks(wizard, cropped);
        auto* fertiliser = Shown<TFertPanelForm>();
        ASSERT_NE(fertiliser, nullptr);
        EnterRow(fertiliser, QStringLiteral("ConID"), QStringLiteral("MA"), QStringLiteral("MAP"), QStringLiteral("Rate"), rate);
        TTestScript picking;
        picking.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([&stock](TForm& form) {
            auto& picker = static_cast<TPickBatchNosForm&>(form);
            EXPECT_EQ(picker.Caption(), QStringLiteral("Pick Locations"));
            Activate(picker.TheGrid);
            picker.TheGrid->setFocus();
            Key(Qt::Key_Insert);
            PickInCell(picker.TheGrid, 0, QStringLiteral("BatchNoAndLocationDisplay"), QStringLiteral("B2026"),
                       QStringLiteral("B2026-01 / Machinery Shed   (%1)").arg(stock));
            Key(Qt::Key_Return);
        }).Click(QStringLiteral("OK"));
        Click(fertiliser->BatchDlg);
        picking.Verify();
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
    }
    void TearDown() override
    {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        FreshInstallFixture::TearDown();
        WizardData = TWizardData();
    }

    // A checked drop-down's entry ticked with the mouse in its dropped-down list.
    static void TickInTheList(TCheckedComboBox* combo, const QString& text)
    {
        const int index = combo->Items().IndexOf(text);
        ASSERT_GE(index, 0) << text.toStdString() << " in " << combo->Name().toStdString();
        Activate(combo);
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(index, 0)).center());
        combo->hidePopup();
    }

    // Every row of every table of the dataset, by table.
    std::map<QString, QStringList> Snapshot()
    {
        std::map<QString, QStringList> tables;
        for (const TSchemaTable& t : Tables) {
            QStringList rows = Rows(QStringLiteral("SELECT * FROM [") + t.Name + QLatin1Char(']'));
            std::sort(rows.begin(), rows.end());
            if (!rows.isEmpty())
                tables[t.Name] = rows;
        }
        return tables;
    }

    template <class Page>
    static Page* Shown()
    {
        return WizardForm ? dynamic_cast<Page*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    static void EnterRow(TMultiPanelForm* page, const QString& itemField, const QString& typed, const QString& name, const QString& rateField,
                         const QString& rate)
    {
        PickInCell(page->Selections, 0, itemField, typed, name);
        Key(Qt::Key_Return);
        TypeInCell(page->Selections, 0, rateField, rate);
        ClickNavigator(page->DBNavigator1, nbPost);
    }
    std::vector<TSchemaTable> Tables = ShippedDatasetTables();
};

// The stock take's Generate with the ticks it shows: the one line, MAP at the shed with the stock
// calculated; the count typed and Adjust Stock, after which the list generated again shows the count.
void GenerateCountAndAdjust(TInvSOHMaintenance& form, double calculated, const QString& counted)
{
    Click(form.btnApplyFilter);
    ASSERT_EQ(form.qrySOHWork->RecordCount(), 1);
    EXPECT_EQ(form.grd->CellText(0, QStringLiteral("Consumable")), QStringLiteral("MAP"));
    EXPECT_EQ(form.grd->CellText(0, QStringLiteral("Location")), QStringLiteral("Machinery Shed"));
    EXPECT_NEAR(form.qrySOHWork->FieldByName(QStringLiteral("SOH"))->AsFloat(), calculated, 1e-9);
    TypeInCell(form.grd, 0, QStringLiteral("ObservedSOH"), counted);
    Key(Qt::Key_Return);
    Click(form.btnApply);
    EXPECT_NEAR(form.qrySOHWork->FieldByName(QStringLiteral("SOH"))->AsFloat(), counted.toDouble(), 1e-9) << "the list generated again";
}

} // namespace

TEST_F(FreshInstallRoad, ASowingAFertiliserFromABatchInStockAStockTakeAndEachJobSavedUnchanged)
{
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkStats")).toInt(), 0) << "a fresh dataset holds no paddock";
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Consumables")).toInt(), 0) << "nor a consumable";

    // The farm and its two paddocks; wheat and its variety Stronghold; the fertiliser MAP, bought in
    // tonnes and spread in kilograms, at $800 a tonne.
    MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("48")}, {QStringLiteral("South"), QStringLiteral("40")}});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, [Size] FROM PdkStats ORDER BY Pdk")), (QStringList{QStringLiteral("North|48"), QStringLiteral("South|40")}));
    MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Wheat"), QStringLiteral("Stronghold"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropName, Variety FROM CropNames INNER JOIN CropVarieties ON CropNames.CropID = CropVarieties.CropID")),
              QStringList{QStringLiteral("Wheat|Stronghold")});
    AddFertiliser(Main, QStringLiteral("MAP"), QStringLiteral("800"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, Type, Cost FROM Consumables")), QStringList{QStringLiteral("MAP|1|800")});

    // 12 t bought with its batch number into a location made on the way.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) { Click(static_cast<TInventoryForm&>(form).btnAdd); })
            .Click(QStringLiteral("btCancel2"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
            EnterPurchase(static_cast<TInventoryMaintenanceForm&>(form), QStringLiteral("Fertiliser"), QStringLiteral("MAP"), QStringLiteral("12"),
                          QStringLiteral("B2026-01"), QStringLiteral("Machinery Shed"));
        }).Click(QStringLiteral("btOK"));
        Run("mniInv");
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Quantity, BatchNo, Destination FROM Inventory INNER JOIN HarDsLst ON Inventory.LocID = HarDsLst.HarvDestID")),
              QStringList{QStringLiteral("12|B2026-01|Machinery Shed")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ExpieryDate FROM Inventory")), QStringList{QStringLiteral("NULL")}) << "no expiry was given";

    // The diary: the sowing of Stronghold at 80 kg/ha on both paddocks, then MAP at 100 kg/ha on the
    // wheat, its batch picked at the shed.
    Run("PaddockActivitiesDiary1");
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")});
            ChooseBothPaddocks(wizard, false);
            auto* sowing = Shown<TCropPanelForm>();
            ASSERT_NE(sowing, nullptr);
            EnterRow(sowing, QStringLiteral("VarietyID"), QStringLiteral("Stro"), QStringLiteral("Wheat : Stronghold"), QStringLiteral("SowRate"),
                     QStringLiteral("80"));
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));

            SpreadMap(wizard, {QStringLiteral("Fertiliser Applications")}, QStringLiteral("100"), QStringLiteral("12 Tonnes"));
            Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        Click(view->Add);
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, SowRate, TotUnits FROM CropRecs INNER JOIN PdkStats ON CropRecs.PdkID = PdkStats.PdkID ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|80|3840"), QStringLiteral("South|80|3200")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, Rate, TotCst FROM FertRecs INNER JOIN PdkStats ON FertRecs.PdkID = PdkStats.PdkID ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|100|3840"), QStringLiteral("South|100|3200")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ChemRecsBatch.BatchNo, HarDsLst.Destination FROM (FertRecs INNER JOIN ChemRecsBatch ON FertRecs.BatchID = "
                                  "ChemRecsBatch.BatchID) INNER JOIN HarDsLst ON ChemRecsBatch.LocID = HarDsLst.HarvDestID")),
              QStringList{QStringLiteral("B2026-01|Machinery Shed")})
        << "the use records the batch picked at its location";

    // The stock take: 12 t less the 8.8 t spread, counted at 3.1 t.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InvSOHMaintenance")).Do([](TForm& f) {
            auto& form = static_cast<TInvSOHMaintenance&>(f);
            TickInTheList(form.cbLocations, QStringLiteral("Machinery Shed"));
            TickInTheList(form.cbTypes, QStringLiteral("Fertiliser"));
            GenerateCountAndAdjust(form, 3.2, QStringLiteral("3.1"));
        }).Click(QStringLiteral("btnClose"));
        Run("InventoryofConsumablesStockTake1");
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ROUND(Quantity, 6), BatchNo FROM Inventory WHERE Purchase = False")), QStringList{QStringLiteral("-0.1|B2026-01")});

    // Each job opened with Edit shows what was entered and, saved unchanged, leaves every table as it was.
    view->GotoDate(Date());
    const auto before = Snapshot();
    EditFromTheDiary(view, 9, [](TPadEditRecsForm& editor) {
        auto* page = dynamic_cast<TMultiPanelForm*>(editor.Pages[0].Form);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("SowRate")).section(QLatin1Char(' '), 0, 0), QStringLiteral("80"));
        EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("TotUnits")).section(QLatin1Char(' '), 0, 0), QStringLiteral("7040")) << "both paddocks' seed";
        EXPECT_EQ(editor.cbApply->Caption(), QStringLiteral("Apply changes to all 2 Areas"));
        Click(editor.Save);
    });
    EditFromTheDiary(view, 5, [](TPadEditRecsForm& editor) {
        auto* page = dynamic_cast<TMultiPanelForm*>(editor.Pages[0].Form);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("Rate")).section(QLatin1Char(' '), 0, 0), QStringLiteral("100"));
        Click(editor.Save);
    });
    const auto after = Snapshot();
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.count(table) ? after.at(table) : QStringList(), rows) << table.toStdString();
    EXPECT_EQ(after.size(), before.size());

    // The fertiliser job's details (View) name the batch and the location its MAP came from.
    TPreviewTexts previews;
    ASSERT_TRUE(ChooseRow(view, 5));
    Click(view->btView);
    ASSERT_EQ(previews.Texts.size(), 1);
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Batch : B2026-01"))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Location : Machinery Shed"))) << previews.Texts[0].toStdString();

    // MAP again at 10 kg/ha from the batch, the operation's machinery activity ticked this time and no
    // machine entered on its page.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            SpreadMap(wizard, {QStringLiteral("Fertiliser Applications"), QStringLiteral("Machinery Operations")}, QStringLiteral("10"),
                      QStringLiteral("3.1 Tonnes"));
            Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        Click(view->Add);
        script.Verify();
    }
    const int secondJob = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM FertRecs")).toInt();
    const QString secondRecords = QStringLiteral("SELECT * FROM FertRecs WHERE JobNo = %1 ORDER BY PdkID").arg(secondJob);
    const QStringList secondBefore = Rows(secondRecords);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, Rate, TotCst FROM FertRecs INNER JOIN PdkStats ON FertRecs.PdkID = PdkStats.PdkID WHERE JobNo = %1 ORDER BY Pdk")
                       .arg(secondJob)),
              (QStringList{QStringLiteral("North|10|384"), QStringLiteral("South|10|320")}));
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MachRecs")).toInt(), 0) << "no machine was entered";

    // The job opened with Edit: Next makes and shows the empty machinery page, Back returns, Save.
    view->GotoDate(Date());
    int row = -1;
    for (int r = 1; r < view->RecList->RowCount(); ++r)
        if (auto* info = dynamic_cast<TDiaryGridRowInfo*>(view->RecList->Objects(3, r)); info && info->RecsID == 5 && info->JobNo == secondJob)
            row = r;
    ASSERT_GT(row, 0) << "the diary lists the second spreading";
    view->RecList->SetRow(row);
    view->UpdateDiaryCommands();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([](TForm& form) {
            auto& editor = static_cast<TPadEditRecsForm&>(form);
            ASSERT_EQ(editor.Pages[size_t(editor.CurrentPage)].RecsID, 5) << "the fertiliser page first";
            Click(editor.btnNext);
            ASSERT_EQ(editor.Pages[size_t(editor.CurrentPage)].RecsID, 10) << "Next reaches the machinery page";
            const TPanelForm& shown = editor.Pages[size_t(editor.CurrentPage)];
            auto* machinery = dynamic_cast<TMachPanelForm*>(shown.Form);
            ASSERT_NE(machinery, nullptr);
            EXPECT_TRUE(shown.Panel->isVisible()) << "its panel stands in the editor";
            EXPECT_EQ(machinery->NewRecs->RecordCount(), 0) << "the machinery page shows no machine";
            EXPECT_TRUE(machinery->Selections->isVisible()) << "with its grid";
            Click(editor.btnPrevious);
            ASSERT_EQ(editor.Pages[size_t(editor.CurrentPage)].RecsID, 5) << "Back returns to the fertiliser page";
            auto* page = dynamic_cast<TMultiPanelForm*>(editor.Pages[size_t(editor.CurrentPage)].Form);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("Rate")).section(QLatin1Char(' '), 0, 0), QStringLiteral("10"));
            Click(editor.Save);
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Click(view->EditRec);
        script.Verify();
    }
    EXPECT_EQ(Rows(secondRecords), secondBefore) << "the fertiliser records stand as they were";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MachRecs")).toInt(), 0) << "the empty machinery page wrote no record";

    // Utilities > Database Maintenance > Rebuild Paddock and Crop Financials, answered Yes: the crops'
    // and the seasons' fertiliser totals are the two spreadings', as the jobs posted them; once the run
    // is over, while the form waits a moment to close, Abort is no longer offered.
    const QString totals = QStringLiteral("SELECT Pdk, ROUND(CropStats.FertCost, 6), ROUND(FPYStats.Fert, 6) FROM (CropStats INNER JOIN PdkStats ON "
                                          "CropStats.PdkID = PdkStats.PdkID) INNER JOIN FPYStats ON (FPYStats.PdkID = CropStats.PdkID) AND "
                                          "(FPYStats.[Year] = CropStats.[Year]) ORDER BY Pdk");
    const QStringList posted{QStringLiteral("North|4224|4224"), QStringLiteral("South|3520|3520")};
    EXPECT_EQ(Rows(totals), posted) << "the jobs posted the totals";
    {
        bool seenOver = false;
        WhenTotalsForm(TotalsRunIsOver, [&seenOver](TCalcTotalsForm* form) {
            seenOver = true;
            EXPECT_FALSE(form->btAbort->isEnabled()) << "Abort after the run";
        });
        TTestScript script;
        script.ExpectMessage(QStringLiteral("TAV will now validate your data files")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("CalcTotalsForm"));
        Run("UpdatePaddockandCropFinancials1");
        script.Verify();
        EXPECT_TRUE(seenOver) << "the form was seen between the run's end and its closing";
    }
    EXPECT_EQ(Rows(totals), posted) << "the rebuild makes the same totals from the records";
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true)) << "the start-up no longer offers the rebuild";
}

namespace {

// The dialog's kind and item picked, the quantity and batch number typed, and the location chosen in
// its list (one there before, as a person picks it).
void EnterPurchaseAt(TInventoryMaintenanceForm& d, const QString& kind, const QString& item, const QString& quantity, const QString& batch,
                     const QString& location)
{
    for (const auto& [combo, text] : {std::pair{d.cbInvType, kind}, std::pair{d.cbItem, item}}) {
        const int i = combo->Items().IndexOf(text);
        ASSERT_GE(i, 0) << text.toStdString() << " in " << combo->Name().toStdString() << ": " << combo->Items().Text().toStdString();
        combo->UserSelect(i);
    }
    TypeOver(d.Qty, quantity);
    TypeOver(d.edBatch, batch);
    const int at = d.cbLocations->Items().IndexOf(location);
    ASSERT_GE(at, 0) << "a purchase of " << kind.toStdString() << " offers " << location.toStdString() << ": " << d.cbLocations->Items().Text().toStdString();
    d.cbLocations->UserSelect(at);
}

// The stock on hand report from the main window's entry, by batch number or not, grouped by location,
// every item ticked; its previewed text.
QString StockOnHandReport(TScafoldForm* main, bool byBatch)
{
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("Inv_SOHDate")).Do([](TForm& form) {
        auto& d = static_cast<TInv_SOHDate&>(form);
        Click(d.rbLocation);
        Click(d.btnSelAll);
        ClickFormButton(form, QStringLiteral("btOK"));
    }).Click(QStringLiteral("btCancel"));
    RoadDriving::RunEntry(main, byBatch ? "ConsumablesStockonhandByBatchNumber1" : "ConsumablesStockOnHandReport1");
    script.Verify();
    EXPECT_EQ(previews.Texts.size(), 1);
    return previews.Texts.value(0);
}

// The relations with more rows pointing at nothing than before, as "relation: before -> now" lines;
// empty when none has more.
QString NewLooseRows(const std::map<QString, int>& before)
{
    QStringList lines;
    for (const auto& [relation, n] : RowsPointingAtNothing()) {
        const auto was = before.find(relation);
        const int old = was == before.end() ? 0 : was->second;
        if (n > old)
            lines << QStringLiteral("%1: %2 -> %3").arg(relation).arg(old).arg(n);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The seed of a sowing from its batch, its rate edited, and a chemical its job used deleted, on the
// road from a fresh install: Roundup bought with its batch into the new location Machinery Shed, then
// 12 t of Stronghold seed with the batch SP-2601, whose purchase offers that shed; Stronghold sown
// at 90 kg/ha on North (60 ha) and South (40 ha) from SP-2601 picked at the shed, and Roundup sprayed
// there from its batch. The sowing edited to 100 kg/ha: the records hold 10,000 kg and so does the
// seed's batch row, which the job's details and the stock on hand by batch name (2 t left); edited to
// 130 kg/ha, the 13,000 kg drawn past the batch's 12 t is told as the batch picker tells it, and
// the editor closed without saving. The stock take opens saying what to tick and, ticked, lists the
// seed by its batch. Last Roundup deleted from the consumables list: no row of any table points at it,
// and no row of any relation of the shipped lists points at nothing.
TEST_F(FreshInstallRoad, ASowingsSeedBatchFollowsItsRateAndADeletedChemicalLeavesNothingPointingAtIt)
{
    MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("60")}, {QStringLiteral("South"), QStringLiteral("40")}});
    MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Wheat"), QStringLiteral("Stronghold"));
    AddChemical(Main, QStringLiteral("Roundup"), QStringLiteral("Herbicide"), QStringLiteral("12.50"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) {
            Click(static_cast<TInventoryForm&>(form).btnAdd);
            Click(static_cast<TInventoryForm&>(form).btnAdd);
        }).Click(QStringLiteral("btCancel2"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
            EnterPurchase(static_cast<TInventoryMaintenanceForm&>(form), QStringLiteral("Chemical"), QStringLiteral("Roundup"), QStringLiteral("200"),
                          QStringLiteral("RU-01"), QStringLiteral("Machinery Shed"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
            EnterPurchaseAt(static_cast<TInventoryMaintenanceForm&>(form), QStringLiteral("Crop Seed"), QStringLiteral("Wheat : Stronghold"),
                            QStringLiteral("12"), QStringLiteral("SP-2601"), QStringLiteral("Machinery Shed"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Run("mniInv");
        script.Verify();
    }
    ASSERT_EQ(Rows(QStringLiteral("SELECT Quantity, BatchNo, Destination FROM Inventory INNER JOIN HarDsLst ON Inventory.LocID = HarDsLst.HarvDestID "
                                  "ORDER BY Quantity")),
              (QStringList{QStringLiteral("12|SP-2601|Machinery Shed"), QStringLiteral("200|RU-01|Machinery Shed")}));

    // The sowing from the seed's batch, then Roundup from its own.
    Run("PaddockActivitiesDiary1");
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    const auto pick = [](const QString& typed, const QString& entry) {
        return [typed, entry](TForm& form) {
            auto& picker = static_cast<TPickBatchNosForm&>(form);
            EXPECT_EQ(picker.Caption(), QStringLiteral("Pick Locations"));
            Activate(picker.TheGrid);
            picker.TheGrid->setFocus();
            Key(Qt::Key_Insert);
            PickInCell(picker.TheGrid, 0, QStringLiteral("BatchNoAndLocationDisplay"), typed, entry);
            Key(Qt::Key_Return);
        };
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")});
            ChooseBothPaddocks(wizard, false);
            auto* sowing = Shown<TCropPanelForm>();
            ASSERT_NE(sowing, nullptr);
            EnterRow(sowing, QStringLiteral("VarietyID"), QStringLiteral("Stro"), QStringLiteral("Wheat : Stronghold"), QStringLiteral("SowRate"),
                     QStringLiteral("90"));
            TTestScript picking;
            picking.ExpectForm(QStringLiteral("PickBatchNosForm")).Do(pick(QStringLiteral("SP-2601"), QStringLiteral("SP-2601 / Machinery Shed   (12 Tonnes)")))
                .Click(QStringLiteral("OK"));
            Click(sowing->BatchDlg);
            picking.Verify();
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));

            StartJob(wizard, QStringLiteral("Chemical Applications"), {QStringLiteral("Chemical Applications")});
            ChooseBothPaddocks(wizard, true);
            auto* spraying = Shown<TChemPanelForm>();
            ASSERT_NE(spraying, nullptr);
            EnterRow(spraying, QStringLiteral("ConID"), QStringLiteral("Round"), QStringLiteral("Roundup"), QStringLiteral("Rate"), QStringLiteral("1"));
            TTestScript pickingChemical;
            pickingChemical.ExpectForm(QStringLiteral("PickBatchNosForm")).Do(pick(QStringLiteral("RU-01"), QStringLiteral("RU-01 / Machinery Shed   (200 Litres)")))
                .Click(QStringLiteral("OK"));
            Click(spraying->BatchDlg);
            pickingChemical.Verify();
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Click(view->Add);
        script.Verify();
    }
    const QString seedBatch = QStringLiteral("SELECT DISTINCT ChemRecsBatch.BatchNo, ChemRecsBatch.Quantity, ChemRecsBatch.BatchPC FROM CropRecs INNER JOIN "
                                             "ChemRecsBatch ON CropRecs.BatchID = ChemRecsBatch.BatchID");
    const QString sown = QStringLiteral("SELECT SUM(TotUnits), MAX(SowRate) FROM CropRecs");
    EXPECT_EQ(Rows(sown), QStringList{QStringLiteral("9000|90")});
    EXPECT_EQ(Rows(seedBatch), QStringList{QStringLiteral("SP-2601|9000|100")});
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs INNER JOIN ChemRecsBatch ON ChemRecs.BatchID = ChemRecsBatch.BatchID")).toInt(), 0)
        << "the spray records its batch";

    // The sowing at 100 kg/ha: the records and the batch row 10,000 kg.
    view->GotoDate(Date());
    const auto rateTo = [](TPadEditRecsForm& editor, const QString& rate) {
        auto* page = dynamic_cast<TCropPanelForm*>(editor.Pages[0].Form);
        ASSERT_NE(page, nullptr);
        TypeInCell(page->Selections, 0, QStringLiteral("SowRate"), rate);
        ClickNavigator(page->DBNavigator1, nbPost);
    };
    EditFromTheDiary(view, 9, [&](TPadEditRecsForm& editor) {
        rateTo(editor, QStringLiteral("100"));
        Click(editor.Save);
    });
    EXPECT_EQ(Rows(sown), QStringList{QStringLiteral("10000|100")});
    EXPECT_EQ(Rows(seedBatch), QStringList{QStringLiteral("SP-2601|10000|100")}) << "the batch row follows the rate";

    // At 130 kg/ha the draw past the batch is told, as the picker tells it; the editor closed unsaved.
    view->GotoDate(Date());
    {
        ASSERT_TRUE(ChooseRow(view, 9));
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
            auto& editor = static_cast<TPadEditRecsForm&>(form);
            rateTo(editor, QStringLiteral("130"));
            EXPECT_TRUE(script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("This quantity draws more than its batch holds")))
                << "told once the row is posted, while the editor is open";
            // The picker opened on the row gives the batch the same 12 t: bought the day of the job, and
            // the job's own saved use not taken off.
            auto* page = dynamic_cast<TCropPanelForm*>(editor.Pages[0].Form);
            ASSERT_NE(page, nullptr);
            TTestScript picking;
            picking.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([](TForm& form) {
                auto& picker = static_cast<TPickBatchNosForm&>(form);
                ASSERT_EQ(picker.Entries().size(), 1u);
                EXPECT_NEAR(picker.Entries()[0].SOH, 12, 1e-9);
            }).Click(QStringLiteral("btCancel"));
            Click(page->BatchDlg);
            picking.Verify();
            Click(editor.Cancel);
        });
        script.ExpectMessage(QStringLiteral("SP-2601 / Machinery Shed: Stock On Hand 12 Tonnes, New Stock Level -1 Tonnes")).Answer(mrOk);
        Click(view->EditRec);
        script.Verify();
    }
    EXPECT_EQ(Rows(seedBatch), QStringList{QStringLiteral("SP-2601|10000|100")}) << "nothing saved";

    // The job's details: the batch's 10,000 kg, no sowing depth or row spacing printed for blanks.
    view->GotoDate(Date());
    {
        TPreviewTexts previews;
        ASSERT_TRUE(ChooseRow(view, 9));
        Click(view->btView);
        ASSERT_EQ(previews.Texts.size(), 1);
        const QString details = previews.Texts[0];
        EXPECT_TRUE(details.contains(QStringLiteral("Batch : SP-2601    Location : Machinery Shed    Quantity : 10,000 kg    100%"))) << details.toStdString();
        EXPECT_FALSE(details.contains(QStringLiteral("0 cm"))) << "blank depth and spacing print blank\n" << details.toStdString();
    }

    // The stock on hand by batch number: SP-2601's 2 t left of 12 at the shed (the seed bought in
    // tonnes, sown in kilograms).
    const QString byBatch = StockOnHandReport(Main, true);
    EXPECT_TRUE(byBatch.contains(QStringLiteral("SP-2601"))) << byBatch.toStdString();
    EXPECT_TRUE(byBatch.contains(QStringLiteral("2.000"))) << byBatch.toStdString();

    // The stock take says what to tick, then lists the seed by its batch.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InvSOHMaintenance")).Do([](TForm& f) {
            auto& form = static_cast<TInvSOHMaintenance&>(f);
            EXPECT_EQ(form.lblGenerateNeeds->Caption(),
                      QStringLiteral("Tick the storage locations to count in Location and the item types in Type, then press Generate."));
            TickInTheList(form.cbLocations, QStringLiteral("Machinery Shed"));
            EXPECT_EQ(form.lblGenerateNeeds->Caption(), QStringLiteral("Tick the item types to count in Type, then press Generate."));
            TickInTheList(form.cbTypes, QStringLiteral("Crop Seed"));
            EXPECT_EQ(form.lblGenerateNeeds->Caption(), QString());
            Click(form.btnApplyFilter);
            ASSERT_EQ(form.qrySOHWork->RecordCount(), 1);
            EXPECT_EQ(form.grd->CellText(0, QStringLiteral("BatchNo")), QStringLiteral("SP-2601"));
            EXPECT_NEAR(form.qrySOHWork->FieldByName(QStringLiteral("SOH"))->AsFloat(), 2, 1e-9);
        }).Click(QStringLiteral("btnClose"));
        Run("InventoryofConsumablesStockTake1");
        script.Verify();
    }

    // Roundup deleted from the consumables list, both questions answered Yes.
    const int roundup = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = 'Roundup'")).toInt();
    ASSERT_FALSE(RowsPointingAt(QStringLiteral("Consumables"), roundup).empty()) << "the spray records and the purchase name Roundup";
    const std::map<QString, int> loose = RowsPointingAtNothing();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            f.pcLists->UserChangePage(f.Pages[TListsForm::kChem].Sheet);
            TListBox* list = f.Pages[TListsForm::kChem].List;
            const int at = list->Items().IndexOf(QStringLiteral("Roundup"));
            ASSERT_GE(at, 0);
            list->SetItemIndex(at);
            list->Click();
            f.Pages[TListsForm::kChem].Delete->Click();
        }).Click(QStringLiteral("btClose"));
        script.ExpectMessage(QStringLiteral("Delete the Chemical \"Roundup\" and all its associated data?")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("The number of records that will be removed from")).Answer(mrYes);
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Main->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Consumables WHERE ConID = %1").arg(roundup)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs")).toInt(), 0);
    EXPECT_TRUE(RowsPointingAt(QStringLiteral("Consumables"), roundup).empty());
    EXPECT_EQ(NewLooseRows(loose).toStdString(), std::string()) << "the spray's batch, spray and weather rows went with its records";
    EXPECT_EQ(Rows(seedBatch), QStringList{QStringLiteral("SP-2601|10000|100")}) << "the sowing's own batch row stays";
}

namespace {

// A person's click on a checked drop-down: the press on the box drops its list down with the box's
// current item under the pointer, and the release comes to the list there.
void DropDownWithAClick(TCheckedComboBox* combo)
{
    Activate(combo);
    QTest::mousePress(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << combo->Name().toStdString();
    const QModelIndex current = list->model()->index(std::max(0, combo->currentIndex()), 0);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(current).center());
}

// An item of the dropped-down list clicked, which ticks it.
void ClickInTheList(TCheckedComboBox* combo, const QString& text)
{
    const int index = combo->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text.toStdString() << " in " << combo->Name().toStdString();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(index, 0)).center());
}

// Text typed into a date box after a click at its left edge, the date it held left in place.
void TypeAtTheLeftEdge(TkxDBDateEdit* edit, const QString& text)
{
    Activate(edit);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    ASSERT_FALSE(edit->hasSelectedText());
    QTest::keyClicks(edit, text);
}

} // namespace

// MAP bought ten days ago, its purchase date typed over the date the dialog offers after a click at
// the box's left edge, and spread five days ago (typed in the wizard the same way) from its batch; the
// job's details give the quantity taken from the batch in the unit it was picked in; then two stock
// takes from the main window: the first with the boxes as they open, whose clicks that drop the lists
// down tick nothing (so Generate lists nothing), then ticked in their lists, counted and adjusted;
// the second opens with those ticks, shown in the boxes, and Generate lists by them at once.
TEST_F(FreshInstallRoad, AStockTakeListsByTheTicksItsBoxesShowAndTheJobDetailsGiveTheBatchesUnit)
{
    MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("48")}, {QStringLiteral("South"), QStringLiteral("40")}});
    AddFertiliser(Main, QStringLiteral("MAP"), QStringLiteral("800"));
    const TDateTime bought = Date() - 10;
    const TDateTime spread = Date() - 5;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) { Click(static_cast<TInventoryForm&>(form).btnAdd); })
            .Click(QStringLiteral("btCancel2"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([bought](TForm& form) {
            auto& dialog = static_cast<TInventoryMaintenanceForm&>(form);
            EnterPurchase(dialog, QStringLiteral("Fertiliser"), QStringLiteral("MAP"), QStringLiteral("12"), QStringLiteral("B2026-01"),
                          QStringLiteral("Machinery Shed"));
            ASSERT_EQ(dialog.edTheDate->Text(), DateToStr(Date())) << "the dialog offers today";
            TypeAtTheLeftEdge(dialog.edTheDate, DateToStr(bought));
            EXPECT_EQ(dialog.edTheDate->Text(), DateToStr(bought)) << "the typed date replaced the one offered";
        }).Click(QStringLiteral("btOK"));
        Run("mniInv");
        script.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TheDate FROM Inventory")).toDouble(), bought);

    Run("PaddockActivitiesDiary1");
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            auto* date = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"));
            ASSERT_NE(date, nullptr);
            TypeAtTheLeftEdge(date, DateToStr(spread));
            EXPECT_EQ(date->Text(), DateToStr(spread));
            SpreadMap(wizard, {QStringLiteral("Fertiliser Applications")}, QStringLiteral("100"), QStringLiteral("12 Tonnes"), false);
            Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Click(view->Add);
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TheDate, Rate FROM FertRecs")).join(QLatin1Char(';')).toStdString(),
              (DateToStr(spread) + QStringLiteral("|100")).toStdString());

    // The job's details: 8.8 t of the 100 kg/ha over 88 ha came from the batch.
    view->GotoDate(spread);
    TPreviewTexts previews;
    ASSERT_TRUE(ChooseRow(view, 5));
    Click(view->btView);
    ASSERT_EQ(previews.Texts.size(), 1);
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Batch : B2026-01"))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Quantity : 8.8 t"))) << "the batch's quantity names its unit\n"
                                                                                  << previews.Texts[0].toStdString();

    // The first stock take: the boxes as they open, each dropped down with a click.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InvSOHMaintenance")).Do([](TForm& f) {
            auto& form = static_cast<TInvSOHMaintenance&>(f);
            for (TCheckedComboBox* box : {form.cbLocations, form.cbTypes}) {
                DropDownWithAClick(box);
                EXPECT_EQ(box->CheckedCount(), 0) << "the click that dropped " << box->Name().toStdString() << " down ticked nothing";
                box->hidePopup();
                EXPECT_EQ(box->CheckedText(), QString()) << box->Name().toStdString() << " shows no tick";
            }
            Click(form.btnApplyFilter);
            EXPECT_EQ(form.qrySOHWork->RecordCount(), 0) << "nothing ticked, nothing listed";
            EXPECT_FALSE(form.btnApply->isEnabled());
            // Ticked in their lists, as a person ticks them.
            DropDownWithAClick(form.cbLocations);
            ClickInTheList(form.cbLocations, QStringLiteral("Machinery Shed"));
            form.cbLocations->hidePopup();
            DropDownWithAClick(form.cbTypes);
            ClickInTheList(form.cbTypes, QStringLiteral("Fertiliser"));
            form.cbTypes->hidePopup();
            EXPECT_EQ(form.cbLocations->CheckedText(), QStringLiteral("Machinery Shed"));
            EXPECT_EQ(form.cbTypes->CheckedText(), QStringLiteral("Fertiliser"));
            GenerateCountAndAdjust(form, 3.2, QStringLiteral("3"));
        }).Click(QStringLiteral("btnClose"));
        Run("InventoryofConsumablesStockTake1");
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ROUND(Quantity, 6) FROM Inventory WHERE Purchase = False")), QStringList{QStringLiteral("-0.2")});

    // The second: the boxes open with the ticks of the first, shown in the boxes, and Generate lists
    // by them without a click on either.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InvSOHMaintenance")).Do([](TForm& f) {
            auto& form = static_cast<TInvSOHMaintenance&>(f);
            EXPECT_EQ(form.cbLocations->CheckedText(), QStringLiteral("Machinery Shed"));
            EXPECT_EQ(form.cbTypes->CheckedText(), QStringLiteral("Fertiliser"));
            EXPECT_EQ(form.qrySOHWork->RecordCount(), 0) << "the list is generated on request";
            Click(form.btnApplyFilter);
            ASSERT_EQ(form.qrySOHWork->RecordCount(), 1);
            EXPECT_EQ(form.grd->CellText(0, QStringLiteral("Consumable")), QStringLiteral("MAP"));
            EXPECT_NEAR(form.qrySOHWork->FieldByName(QStringLiteral("SOH"))->AsFloat(), 3.0, 1e-9);
        }).Click(QStringLiteral("btnClose"));
        Run("InventoryofConsumablesStockTake1");
        script.Verify();
    }
}

namespace {

// Rows read straight from a dataset file, past the program.
QStringList FileRows(const QString& file, const QString& sql) { return DatasetFile::Rows(file, sql); }

// The archive written again with one member cut in half (the zip's checksums those of the cut member);
// answers the last line the cut member holds, 0 when the archive could not be rewritten.
qint64 CutMemberInHalf(const QString& archive, const QString& member)
{
    const QString work = QFileInfo(archive).absolutePath() + QStringLiteral("/cut/");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QStringList names;
    {
        TZipReader reader(archive);
        for (const TZipEntryInfo& e : reader.Entries()) {
            if (!reader.Extract(e.Index, work + e.Name))
                return 0;
            names << e.Name;
        }
    }
    QFile f(work + member);
    if (!names.contains(member) || !f.open(QIODevice::ReadWrite))
        return 0;
    const QByteArray kept = f.readAll();
    const QByteArray half = kept.left(kept.size() / 2);
    if (!f.resize(half.size()))
        return 0;
    f.close();
    QFile::remove(archive);
    {
        TZipWriter writer(archive, true);
        for (const QString& name : names)
            writer.AddFile(work + name, name);
        writer.Commit();
    }
    QDir(work).removeRecursively();
    return half.count('\n') + (half.endsWith('\n') ? 0 : 1);
}

// "Restore Data Files..." from the main window with the archive named in its form, the one dataset it
// lists chosen and the existing client kept as the target; then what the script expects after the
// progress window.
QString RestoreFromTheMenu(TScafoldForm* main, const QString& archive, const QString& listed, bool asked,
                           const std::function<void(TTestScript&)>& then)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) {
        FindControl<TEdit>(&f, "edFName")->SetText(archive);
        auto* list = FindControl<TListBox>(&f, "Datasets");
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Items().Strings(0), listed);
        EXPECT_TRUE(FindControl<TButton>(&f, "btOK")->isEnabled());
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    if (asked)
        script.ExpectForm(QStringLiteral("RestoreDatasetOptions")).Do([](TForm& f) {
            EXPECT_TRUE(FindControl<TRadioButton>(&f, "rbClient")->Checked());
            EXPECT_EQ(FindControl<TLabel>(&f, "lblNewDatasetInfo")->Caption(), QStringLiteral("(Existing client will be replaced)"));
        }).Click(QStringLiteral("btnOk"));
    then(script);
    RoadDriving::RunEntry(main, "RestoreData");
    script.Verify();
    EXPECT_FALSE(script.Log().join('\n').contains(QStringLiteral("another program")) && !script.Log().join('\n').contains(QStringLiteral("(process ")))
        << "a hold of the program's own is never told as another program's\n"
        << script.Log().join('\n').toStdString();
    return script.Log().join('\n');
}

} // namespace

// A client added through its form on the shipped dataset, its farm made in the lists, then backed up
// from the main window with the backup form while it is open; a fertiliser added after the backup;
// the restore from inside the program, through its menu and form, with no restart: the fertiliser is
// gone, the farm is back and the program is still in the client. Then, from the main dataset, the
// restore is refused while a second program holds the client's file, naming that program, and what
// it wrote is kept; last, the archive with the client's member cut in half is refused naming the
// member and its line, every table of the client as it was.
TEST_F(FreshInstallRoad, AClientsBackupIsRestoredFromInsideTheProgramAndRefusedWhileAnotherProgramHoldsIt)
{
    if (OnServer())
        GTEST_SKIP() << "the file editions' client datasets; the server editions back up and restore the one server database";
    EditionFlags.UseMultiClient = true;
    Main->SetProgramOptions(true);
    const QString client = QStringLiteral("Ridgeway Grains");
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
            auto* name = FindControl<TDBEdit>(&f, "edtChildName");
            Activate(name);
            QTest::keyClicks(name, client);
            auto* options = FindControl<TCheckListBox>(&f, "clbOptions");
            EXPECT_EQ(options->Items().Strings(0), QStringLiteral("Copy Configuration Lists from Main dataset?"));
        }).Click(QStringLiteral("btnOK"));
        script.ExpectForm(QStringLiteral("fmProgress"));
        Run("mniAddClient");
        script.Verify();
    }
    const int id = CurrentClientID();
    ASSERT_GT(id, 2) << "the program is in the new client";
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = %1").arg(id), TavCBDBName), QStringList{client});
    QString file;
    GetDBPathForClientID(id, file);
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    MakeFarmAndPaddocks(Main, QStringLiteral("Ridgeway"), {{QStringLiteral("North"), QStringLiteral("48")}});
    const QString paddocks = QStringLiteral("SELECT Pdk, [Size] FROM PdkStats ORDER BY Pdk");
    ASSERT_EQ(Rows(paddocks), QStringList{QStringLiteral("North|48")});

    // Backup Data Files..., the client chosen in the form's list.
    const QString backups = QDir(folder.File(QStringLiteral("Backups"))).absolutePath() + QLatin1Char('/');
    QDir().mkpath(backups);
    const QString archive = backups + QStringLiteral("Ridgeway.zip");
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            auto* list = FindControl<TListBox>(&f, "Datasets");
            list->ClearSelection();
            int row = -1;
            for (int i = 0; i < list->Count(); ++i)
                if (list->Items().Strings(i).startsWith(client))
                    row = i;
            ASSERT_GE(row, 0) << list->Items().Text().toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(row, 0)).center());
            ASSERT_TRUE(list->Selected(row));
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
            FindControl<TCheckBox>(&f, "cbVerify")->SetChecked(true);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Run("BackupData");
        script.Verify();
    }
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(CurrentClientID(), id);
    const auto digests = [&file] { return TableDigests([&file](const QString& sql) { return FileRows(file, sql); }); };

    // The change after the backup, then the restore from inside the program.
    std::map<QString, QStringList> backedUp;
    for (const QString& table : {QStringLiteral("PdkStats"), QStringLiteral("Consumables"), QStringLiteral("Inventory")})
        backedUp[table] = FileRows(file, QStringLiteral("SELECT * FROM ") + table);
    AddFertiliser(Main, QStringLiteral("MAP"), QStringLiteral("800"));
    ASSERT_EQ(Rows(QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("MAP")});
    RestoreFromTheMenu(Main, archive, client + QStringLiteral(", Client Dataset"), true,
                       [](TTestScript& script) { script.ExpectMessage(QStringLiteral("Process Complete")); });
    EXPECT_EQ(CurrentClientID(), id) << "the program is back in the client";
    EXPECT_TRUE(Main->windowTitle().contains(client)) << Main->windowTitle().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Consumables")), QStringList{QStringLiteral("0")}) << "the change after the backup is gone";
    EXPECT_EQ(Rows(paddocks), QStringList{QStringLiteral("North|48")});
    for (const QString& table : {QStringLiteral("PdkStats"), QStringLiteral("Consumables"), QStringLiteral("Inventory")})
        EXPECT_EQ(FileRows(file, QStringLiteral("SELECT * FROM ") + table), backedUp.at(table)) << table.toStdString() << " as backed up";
    // The program goes on working in the restored client.
    AddFertiliser(Main, QStringLiteral("Urea"), QStringLiteral("650"));
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("Urea")});

    // From the main dataset, with a second program holding the client's file.
    Run("ReturnToMainDataset1");
    ASSERT_EQ(CurrentClientID(), 1);
    ASSERT_FALSE(IsDatabaseFileOpen(file)) << "the switch let go of the client's file";
    {
        TestSupport::OtherProgram other([&file](TestSupport::OtherProgram& me) {
            TDbConnectParams p;
            p.Database = file;
            TDbConnectionPtr c = SqliteEngine().Connect(p);
            c->Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            c->Execute(QStringLiteral("UPDATE Consumables SET Consumable = 'Written elsewhere'"));
            me.Ready();
            me.WaitForWord();
            return 0;
        });
        ASSERT_TRUE(other.WaitUntilReady());
        const QStringList held = digests();
        RestoreFromTheMenu(Main, archive, client + QStringLiteral(", Client Dataset"), true, [&](TTestScript& script) {
            script.ExpectMessage(QStringLiteral("The dataset \"%1\" is in use and cannot be replaced.").arg(client))
                .WithText(QStringLiteral("in use by another program (process %1)").arg(other.Pid()));
        });
        EXPECT_EQ(ChangedTables(held, digests()), QStringList()) << "the held dataset is not replaced";
        EXPECT_EQ(other.Finish(), 0);
    }
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("Written elsewhere")});
    EXPECT_EQ(CurrentClientID(), 1);

    // The archive with the client's member cut in half, its checksum sound.
    {
        QStringList names;
        {
            TZipReader reader(archive);
            for (const TZipEntryInfo& e : reader.Entries())
                names << e.Name;
        }
        ASSERT_EQ(names.size(), 2);
        const QString member = names.at(1);
        const qint64 lastLine = CutMemberInHalf(archive, member);
        ASSERT_GT(lastLine, 1);
        const QStringList before = digests();
        const QString shown = RestoreFromTheMenu(Main, archive, client + QStringLiteral(", Client Dataset"), false, [&](TTestScript& script) {
            script.ExpectMessage(QStringLiteral("Unable to copy file ...")).WithText(member).WithText(QStringLiteral("Error Code : 2"))
                .WithText(QStringLiteral("The dataset member is not well-formed XML: line "));
        });
        EXPECT_EQ(ChangedTables(before, digests()), QStringList()) << "the cut archive changed nothing";
        EXPECT_TRUE(shown.contains(QStringLiteral("line %1 ").arg(lastLine)) || shown.contains(QStringLiteral("line %1 ").arg(lastLine - 1)))
            << "the line where the member breaks off\n" << shown.toStdString();
    }
}

// The same road in the server editions: the business unit the program is in backed up whole from the
// backup form, a fertiliser added after it, and the backup restored from the restore form without a
// restart: the fertiliser gone, the program still in the unit. Then, with a second program connected
// to the database, the restore names that desk; answered No it replaces nothing.
TEST_F(FreshInstallRoad, TheServerDatabaseIsRestoredFromInsideTheProgramAndASecondDeskIsNamed)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' backup of the one server database; the file editions' client road is the test above";
    const int unit = CurrentClientID();
    MakeFarmAndPaddocks(Main, QStringLiteral("Ridgeway"), {{QStringLiteral("North"), QStringLiteral("48")}});
    const QString paddocks = QStringLiteral("SELECT Pdk, [Size] FROM PdkStats ORDER BY Pdk");
    ASSERT_EQ(Rows(paddocks), QStringList{QStringLiteral("North|48")});
    const QString backups = QDir(folder.File(QStringLiteral("Backups"))).absolutePath() + QLatin1Char('/');
    QDir().mkpath(backups);
    const QString archive = backups + QStringLiteral("Ridgeway.zip");
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            auto* list = FindControl<TListBox>(&f, "Datasets");
            ASSERT_EQ(list->Count(), 1) << "the one server database";
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Run("BackupData");
        script.Verify();
    }
    ASSERT_TRUE(QFileInfo(archive).isFile());
    std::map<QString, QStringList> backedUp;
    for (const QString& table : {QStringLiteral("PdkStats"), QStringLiteral("Consumables"), QStringLiteral("Inventory")})
        backedUp[table] = Rows(QStringLiteral("SELECT * FROM ") + table);
    AddFertiliser(Main, QStringLiteral("MAP"), QStringLiteral("800"));
    ASSERT_EQ(Rows(QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("MAP")});

    const auto restore = [&](const std::function<void(TTestScript&)>& then) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) {
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
            ASSERT_EQ(FindControl<TListBox>(&f, "Datasets")->Count(), 1);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        then(script);
        Run("RestoreData");
        script.Verify();
    };
    restore([](TTestScript& script) { script.ExpectMessage(QStringLiteral("Process Complete")); });
    EXPECT_EQ(CurrentClientID(), unit) << "the program is back in the unit";
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Consumables")), QStringList{QStringLiteral("0")}) << "the change after the backup is gone";
    for (const QString& table : {QStringLiteral("PdkStats"), QStringLiteral("Consumables"), QStringLiteral("Inventory")})
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM ") + table), backedUp.at(table)) << table.toStdString() << " as backed up";
    AddFertiliser(Main, QStringLiteral("Urea"), QStringLiteral("650"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("Urea")}) << "the program goes on working";

    // A second desk connected to the database.
    const QString descriptor = Server->Descriptor();
    TestSupport::OtherProgram desk([descriptor](TestSupport::OtherProgram& me) {
        TDbConnectionPtr c = TestSupport::OtherConnection(descriptor);
        c->Execute(QStringLiteral("SELECT 1"));
        me.Ready();
        me.WaitForWord();
        return 0;
    });
    ASSERT_TRUE(desk.WaitUntilReady());
    restore([&](TTestScript& script) {
        script.ExpectMessage(QStringLiteral("is in use by")).Handle([&](TModalRequest& r) {
            EXPECT_TRUE(r.Text.contains(Server->Server().Database)) << r.Text.toStdString();
            return mrNo;
        });
    });
    EXPECT_EQ(desk.Finish(), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("Urea")}) << "No replaces nothing";

    // The archive with its dataset member cut in half, its checksum sound: refused naming the member,
    // every table as it was.
    const QString member = ServerDatasetMember(Server->Server().Database);
    CutMemberInHalf(archive, member);
    const QStringList before = TableDigests([this](const QString& sql) { return Rows(sql); });
    restore([&](TTestScript& script) {
        script.ExpectMessage(QStringLiteral("Unable to copy file ...")).WithText(member).WithText(QStringLiteral("Error Code : 2"))
            .WithText(QStringLiteral("The dataset member is not well-formed XML: line "));
    });
    EXPECT_EQ(ChangedTables(before, TableDigests([this](const QString& sql) { return Rows(sql); })), QStringList()) << "the cut archive changed nothing";
}
