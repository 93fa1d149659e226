// The road of a recommendation file between two installations, both as a first start made them: the
// consultant makes the farm, the paddock, the crop, the products and the machine through the lists,
// sows the wheat and writes recommendation 12 in the diary, and exports it; the farmer, whose lists
// were made in another order (other keys) and lack one product, imports it, finds it priced at his own
// costs, in the diary and on the printed recommendations, and converts it to an actual job, whose
// costs reach the paddock-season totals.

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/PadView.h"
#include "Cropping/JobEditor/PadEditRecs.h"
#include "Cropping/Reports/PdkYearRecRpt.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Exchange/Recommendations/RecommendationDriving.h"
#include "tests/Support/CurrentCountry.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Support/RoadDriving.h"

#include <QDir>
#include <QFileInfo>

namespace {

const TDateTime SowingDay = EncodeDate(2025, 3, 1);
const TDateTime RecommendationDay = EncodeDate(2025, 3, 3);

class RecommendationRoad : public TwoInstallationsFixture {
protected:
    void SetUp() override
    {
        TwoInstallationsFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseCountry(1);
        Files = folder.File(QStringLiteral("files"));
        QDir().mkpath(Files);
        TfmExportDataset::DefaultNameTime() = TDateTime(double(RecommendationDay) + double(EncodeTime(9, 5, 0, 0)));
    }
    void TearDown() override
    {
        TfmExportDataset::DefaultNameTime() = 0;
        TwoInstallationsFixture::TearDown();
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
    }

    // The consultant's (first) or the farmer's (second) installation, its main window open, the
    // export folder and the import's settings as the user left them.
    void UseInstallation(bool farmer)
    {
        TwoInstallationsFixture::UseInstallation(farmer);
        SetConfigString(clUser, QStringLiteral("ExportDir"), Files);
        SetConfigBoolean(clUser, QStringLiteral("ExportUseEmail"), false);
        SetConfigBoolean(clUser, QStringLiteral("RecmdSelByRecNum"), true);
        OpenMain();
        Main->resize(1200, 760);
        Main->show();
    }

    // A machine at its cost per area unit, added in the machinery and manual tasks list.
    void AddMachine(const QString& name, const QString& costPerArea)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("Lists2Form")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btAddWorkOutline")); }).Click(
            QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("frmWorkingLists")).Do([&](TForm& f) {
            GridDriving::TypeOver(RoadDriving::Control<TDBEdit>(f, "edMethod"), name);
            GridDriving::TypeOver(RoadDriving::Control<TDBEdit>(f, "edWorkCost"), costPerArea);
            GridDriving::Key(Qt::Key_Tab);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Main->RunCommand(QStringLiteral("WorkingMethods1Click"), nullptr);
        script.Verify();
    }

    template <class Page> static Page* Shown() { return WizardForm ? dynamic_cast<Page*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void Next(TForm& wizard) { GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next"))); }
    static void Commit(TForm& wizard) { GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))); }
    // North's bare or cropped area on the area page; then Next.
    static void ChooseNorth(TForm& wizard, bool cropped)
    {
        auto* areas = Shown<TAreaPanelForm>();
        ASSERT_NE(areas, nullptr) << "the area page follows the first page";
        RoadDriving::MarkArea(cropped ? static_cast<TCustomMultiOutline*>(areas->moCroppedAreas) : areas->moUnCroppedAreas, QStringLiteral("North"));
        Next(wizard);
    }
    // A line of a page: the item picked by typing part of its name, the rate typed into its cell when
    // the page shows one, the line saved; a further line inserted first.
    static void EnterLine(TMultiPanelForm* page, const QString& itemField, const QString& typed, const QString& name, const QString& rateField,
                          const QString& rate)
    {
        ASSERT_NE(page, nullptr);
        TDBGrid* grid = page->Selections;
        const int row = page->NewRecs->RecordCount();
        if (row > 0)
            GridDriving::ClickNavigator(page->DBNavigator1, nbInsert);
        GridDriving::PickInCell(grid, row, itemField, typed, name);
        GridDriving::Key(Qt::Key_Return);
        bool shown = false;
        for (int i = 0; i < grid->VisibleColumnCount(); ++i)
            shown = shown || grid->VisibleColumn(i)->FieldName() == rateField;
        if (shown)
            GridDriving::TypeInCell(grid, row, rateField, rate);
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
        EXPECT_EQ(page->NewRecs->State(), dsBrowse);
    }
    // The diary's Add: the jobs the walk enters in the wizard, then Cancel.
    void PostJobs(const std::function<void(TForm&)>& walk)
    {
        DiaryDriving::PostJobs(DiaryDriving::OpenDiary(Main), walk);
        // The diary lives docked in the main window, which goes with a change of installation.
        delete PadViewForm();
    }
    static void SowWheat(TForm& wizard)
    {
        DiaryDriving::StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")}, SowingDay);
        ChooseNorth(wizard, false);
        EnterLine(Shown<TCropPanelForm>(), QStringLiteral("VarietyID"), QStringLiteral("V1"), QStringLiteral("Wheat : V1"), QStringLiteral("SowRate"),
                  QStringLiteral("80"));
        Commit(wizard);
    }
    // A recommendation of a spray on North: the chemicals at their rates, and the machine when named.
    static void RecommendSpray(TForm& wizard, TDateTime day, bool cropped, const std::vector<std::pair<QString, QString>>& chemicals,
                               const QString& machine = QString())
    {
        QStringList pages{QStringLiteral("Chemical Applications")};
        if (!machine.isEmpty())
            pages << QStringLiteral("Machinery Operations");
        DiaryDriving::StartJob(wizard, QStringLiteral("Chemical Applications"), pages, day, "rbRecommendation");
        ChooseNorth(wizard, cropped);
        auto* chem = Shown<TChemPanelForm>();
        ASSERT_NE(chem, nullptr) << "the chemical page follows the areas";
        for (const auto& [name, rate] : chemicals)
            EnterLine(chem, QStringLiteral("ConID"), name.left(4), name, QStringLiteral("Rate"), rate);
        if (!machine.isEmpty()) {
            Next(wizard);
            EnterLine(Shown<TMachPanelForm>(), QStringLiteral("MethodID"), machine.left(4), machine, QStringLiteral("Hours"), QStringLiteral("0.5"));
        }
        Commit(wizard);
    }
    // The client's lists as a person makes them: the farm Home with its paddocks (in this order), the
    // wheat V1, the chemicals at their costs a litre and the tractor at its cost a hectare; then the
    // wheat sown on North.
    void MakeLists(const QStringList& paddocks, const std::vector<std::pair<QString, QString>>& chemicals, const QString& tractorCost)
    {
        RoadDriving::TPaddockSizes sizes;
        for (const QString& p : paddocks)
            sizes.push_back({p, QStringLiteral("20")});
        RoadDriving::MakeFarmAndPaddocks(Main, QStringLiteral("Home"), sizes);
        RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Wheat"), QStringLiteral("V1"));
        for (const auto& [name, cost] : chemicals)
            RoadDriving::AddChemical(Main, name, QStringLiteral("Herbicide"), cost);
        if (HasFatalFailure())
            return;
        PostJobs(SowWheat);
        AddMachine(QStringLiteral("Tractor"), tractorCost);
    }
    // The diary's rows of the day in its recommendations grid, each as its cells.
    static QString Listed(TPadViewForm* view)
    {
        TkxCellGrid* grid = view->RecommendationsGrid;
        QString listed;
        for (int r = 1; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                listed += grid->Cells(c, r) + QLatin1Char(c + 1 < grid->ColCount() ? '|' : '\n');
        return listed;
    }
    QString Files;
};

TEST_F(RecommendationRoad, TheConsultantsRecommendationReachesTheFarmersDiaryAndTotals)
{
    // The consultant's installation: the lists, the wheat, eleven earlier recommendations (2024, on
    // the bare paddock) and recommendation 12 on the wheat.
    UseInstallation(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM PdkStats").toInt(), 0) << "the consultant starts from the shipped dataset";
    MakeLists({QStringLiteral("North")}, {{QStringLiteral("Glyphosate 450"), QStringLiteral("10")}, {QStringLiteral("Amine 625"), QStringLiteral("11")},
                                          {QStringLiteral("Wetter"), QStringLiteral("12")}},
              QStringLiteral("4"));
    ASSERT_FALSE(HasFatalFailure());
    PostJobs([](TForm& wizard) {
        for (int i = 0; i < 11; ++i)
            RecommendSpray(wizard, EncodeDate(2024, 6, 1 + i), false, {{QStringLiteral("Glyphosate 450"), QStringLiteral("1")}});
        RecommendSpray(wizard, RecommendationDay, true,
                       {{QStringLiteral("Glyphosate 450"), QStringLiteral("1.5")}, {QStringLiteral("Amine 625"), QStringLiteral("0.8")},
                        {QStringLiteral("Wetter"), QStringLiteral("0.1")}},
                       QStringLiteral("Tractor"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Rows("SELECT RecNum FROM PABR WHERE PABRType = 1 AND Season = '2025'"), QStringList{"12"}) << Dialogs.Shown.join('\n').toStdString();
    const int consultantNorth = Scalar("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'").toInt();
    const QStringList consultantCosts = Rows("SELECT c.Consumable, r.TotCst FROM ChemRecs r INNER JOIN Consumables c ON r.ConID = c.ConID "
                                             "WHERE r.[Year] = '2025' ORDER BY c.Consumable");
    ASSERT_EQ(consultantCosts, (QStringList{"Amine 625|176", "Glyphosate 450|300", "Wetter|24"})) << "the pages price each line";

    // A file of the user's own in the export folder, named as the export's work files once were.
    const QString own = QDir(Files).filePath(QStringLiteral("KWD notes.xml"));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    // "Export Recommendations...": season 2025, a click on one row chooses the whole recommendation.
    const QString typed = QStringLiteral("Smith & Sons Recommendations 03032025_0905.ZIP");
    RecommendationDriving::Export(Main, Files, QString(), [&](TfmExportDataset& form) {
        EXPECT_EQ(form.FileName(), QDir(Files).filePath(typed)) << "the default name carries the client and the time";
        RoadDriving::Pick(form.cbRecmdSeasons, QStringLiteral("2025"));
        ASSERT_EQ(form.qryRecmd->RecordCount(), 4) << "recommendation 12's four rows";
        EXPECT_FALSE(form.btOK->Enabled()) << "nothing chosen yet";
        GridDriving::ClickCell(form.grdRecmd, 2, QStringLiteral("Item"));
        EXPECT_EQ(form.SelectedRecommendationRows().size(), 4) << "a click on one row chooses the whole recommendation";
        GridDriving::ClickCell(form.grdRecmd, 0, QStringLiteral("Item"));
        EXPECT_TRUE(form.SelectedRecommendationRows().isEmpty()) << "a second click clears them all";
        GridDriving::ClickCell(form.grdRecmd, 3, QStringLiteral("Item"));
        EXPECT_EQ(form.SelectedRecommendationRows().size(), 4);
        EXPECT_TRUE(form.btOK->Enabled());
    });
    const QString archive = QDir(Files).filePath(typed);
    ASSERT_TRUE(QFileInfo::exists(archive));
    QString text, entry;
    const QList<QStringList> records = RecommendationDriving::FileRecords(archive, folder.File(QStringLiteral("read.xml")), &text, &entry);
    EXPECT_EQ(entry, QStringLiteral("KWD smith & sons recommendations 03032025_0905.xml"));
    ASSERT_EQ(records.size(), 4);
    for (const QStringList& record : records)
        EXPECT_TRUE(record.contains(QStringLiteral("<RecNum>12</RecNum>"))) << record.join(' ').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<Consumables>"))) << "the consultant's lists travel with the rows";
    EXPECT_EQ(QDir(Files).entryList(QDir::Files).size(), 2) << "no work file is left beside the archive";
    EXPECT_TRUE(QFileInfo::exists(own)) << "the clean-up removes the export's own folder only";

    // The farmer's installation: South made before North, Amine before Glyphosate, no Wetter, the
    // farmer's own prices.
    UseInstallation(true);
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM PdkStats").toInt(), 0) << "the farmer starts from the shipped dataset";
    MakeLists({QStringLiteral("South"), QStringLiteral("North")}, {{QStringLiteral("Amine 625"), QStringLiteral("9")}, {QStringLiteral("Glyphosate 450"), QStringLiteral("8")}},
              QStringLiteral("5"));
    ASSERT_FALSE(HasFatalFailure());
    const int north = Scalar("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'").toInt();
    ASSERT_NE(north, consultantNorth) << "the farmer's keys are his own";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Consumables WHERE Consumable = 'Wetter'").toInt(), 0);

    SetConfigBoolean(clUser, QStringLiteral("RecmdExcludePrior"), true);
    RecommendationDriving::Import(Main, archive, [&](TImportDataset& form) {
        EXPECT_EQ(form.stRecmdSeason->Caption(), QStringLiteral("2025"));
        if (form.cbxRecmdExcludePrior->Checked())
            GridDriving::Click(form.cbxRecmdExcludePrior);
        EXPECT_FALSE(form.cbxRecmdExcludePrior->Checked()) << "the exclude-past box cleared";
        int mapped = -1;
        for (int r = 1; r < form.grdRecmdDestAreas->RowCount(); ++r)
            if (!form.grdRecmdDestAreas->Cells(1, r).isEmpty())
                mapped = r;
        ASSERT_GT(mapped, 0) << "North : Wheat : V1 is mapped by itself";
        EXPECT_TRUE(form.grdRecmdDestAreas->Cells(0, mapped).contains(QStringLiteral("North - Wheat V1")))
            << form.grdRecmdDestAreas->Cells(0, mapped).toStdString();
        EXPECT_TRUE(form.btnOk->Enabled());
    }, true, RecommendationDriving::ImportCompletes);

    const QString pabr = Scalar("SELECT PABRID FROM PABR WHERE PABRType = 1").toString();
    EXPECT_EQ(Rows("SELECT RecNum FROM PABR WHERE PABRType = 1"), QStringList{"1"}) << "the farmer's own next number";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ChemRecsSpray").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT SprayID) FROM ChemRecs").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Consumables WHERE Consumable = 'Wetter'").toInt(), 1) << "the missing product is added";
    const double wetterCost = Scalar("SELECT Cost FROM Consumables WHERE Consumable = 'Wetter'").toDouble();
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.Consumable, r.PdkID, r.Rate, r.TotCst FROM ChemRecs r INNER JOIN Consumables c ON r.ConID = c.ConID WHERE "
                                  "r.PABRID = %1 ORDER BY c.Consumable")
                       .arg(pabr)),
              (QStringList{QStringLiteral("Amine 625|%1|0.8|144").arg(north), QStringLiteral("Glyphosate 450|%1|1.5|240").arg(north),
                           QStringLiteral("Wetter|%1|0.1|%2").arg(north).arg(2 * wetterCost)}))
        << "each line priced at the farmer's own cost a litre over North's 20 ha";
    EXPECT_EQ(Rows(QStringLiteral("SELECT w.Method, r.PdkID, r.OHeads, r.TotCst FROM MachRecs r INNER JOIN WorkList w ON r.MethodID = w.MethodID WHERE r.PABRID = %1")
                       .arg(pabr)),
              QStringList{QStringLiteral("Tractor|%1|5|100").arg(north)})
        << "the farmer's tractor at his $5 a hectare";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM (SELECT JobNo FROM ChemRecs WHERE PABRID = %1 UNION ALL SELECT JobNo FROM MachRecs "
                                    "WHERE PABRID = %1) AS j")
                         .arg(pabr))
                  .toInt(),
              1)
        << "one job for the four records";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Chem, Machinery FROM FPYStats WHERE PdkID = %1 AND [Year] = '2025'").arg(north)), QStringList{"0|0"})
        << "a recommendation is not yet a cost of the season";

    // The same file imported again writes it again, under a new job and PABR row; the product added
    // once is found by name.
    RecommendationDriving::Import(Main, archive, [](TImportDataset&) {}, true, RecommendationDriving::ImportCompletes);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PABR WHERE PABRType = 1").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT JobNo) FROM ChemRecs WHERE PABRID > 0").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Consumables WHERE Consumable = 'Wetter'").toInt(), 1);

    // On screen: the diary lists the recommendation's products and machine on its day.
    TPadViewForm* view = DiaryDriving::OpenDiary(Main);
    ASSERT_NE(view, nullptr);
    view->GotoDate(RecommendationDay);
    const QString listed = Listed(view);
    for (const char* name : {"Glyphosate 450", "Amine 625", "Wetter", "Tractor"})
        EXPECT_TRUE(listed.contains(QLatin1String(name))) << name << " in\n" << listed.toStdString();

    // Printed: the diary's recommendations of the day.
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("Rep_Pick2Dates")).Do([](TForm& f) {
        auto& form = static_cast<TRep_Pick2Dates&>(f);
        form.DatePanel1->SetFromDate(RecommendationDay);
        form.DatePanel1->SetToDate(RecommendationDay);
        GridDriving::Click(form.btDoIt);
    });
    view->AllRecommendationsBetweenDates1->trigger();
    script.Verify();
    delete PadViewForm();
    ASSERT_EQ(previews.Texts.size(), 1);
    const QString report = previews.Texts.first();
    EXPECT_EQ(int(report.count(QStringLiteral("Recommendation #:"))), 2) << "both imports of the file" << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Client: Smith & Sons"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Home / North  [20"))) << report.toStdString();
    for (const char* name : {"Glyphosate 450", "Amine 625", "Wetter", "Tractor"})
        EXPECT_TRUE(report.contains(QLatin1String(name))) << name << " in\n" << report.toStdString();

    // The farmer does as advised: the first import's recommendation converted to an actual job in the
    // diary; its costs reach North's 2025 totals.
    ASSERT_NO_FATAL_FAILURE(RecommendationDriving::ConvertRecommendation(Main, RecommendationDay));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Chem, Machinery FROM FPYStats WHERE PdkID = %1 AND [Year] = '2025'").arg(north)),
              QStringList{QStringLiteral("%1|100").arg(384 + 2 * wetterCost)})
        << "the paddock-season totals show the recommendation's costs";
}

} // namespace
