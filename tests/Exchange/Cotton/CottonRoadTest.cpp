// The cotton road of a new user from the dataset a fresh install makes, through the main window's menus
// and forms alone: the farm Home with North and South, Cotton V1 sown on South in 2024 and on North in
// 2025; last season's gin file posted onto South; this season's gin file in pounds posted onto North,
// twice; the module's figures typed into "Cotton Ginning Results...", its averages set, the browse view
// read back; and the gin's bale CSV file imported with its column map.

#include "tests/Exchange/Cotton/CottonFixture.h"

#include "Cropping/Entry/CropPanelForm.h"
#include "Shared/Browse/BrowseView.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Shell/MemoEdit.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/SysUtils.h"


using namespace GridDriving;

namespace {

class CottonRoad : public CottonFixture {
protected:
    CottonRoad() { FromInstall = true; }
    // A cotton sowing of V1 on the paddock, on the day, through the diary's wizard.
    void Sow(const QString& paddock, TDateTime day)
    {
        TPadViewForm* view = DiaryDriving::OpenDiary(Main);
        ASSERT_NE(view, nullptr);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            DiaryDriving::StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")}, day);
            auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(areas, nullptr);
            RoadDriving::MarkArea(areas->moUnCroppedAreas, paddock);
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* sowing = WizardForm ? dynamic_cast<TCropPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(sowing, nullptr);
            PickInCell(sowing->Selections, 0, QStringLiteral("VarietyID"), QStringLiteral("V1"), QStringLiteral("Cotton : V1"));
            Key(Qt::Key_Return);
            TypeInCell(sowing->Selections, 0, QStringLiteral("SowRate"), QStringLiteral("12"));
            ClickNavigator(sowing->DBNavigator1, nbPost);
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Click(view->Add);
        script.Verify();
        delete view;
    }
};

QByteArray Line(const QStringList& fields)
{
    QStringList f = fields;
    while (f.size() < 45)
        f << QString();
    return f.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

} // namespace

TEST_F(CottonRoad, FromTheGinsFilesToTheModulesFigures)
{
    ASSERT_EQ(Count("SELECT COUNT(*) FROM PdkStats"), 0) << "a fresh dataset holds no paddock";
    ASSERT_GT(Count("SELECT COUNT(*) FROM CottonMicronaire"), 0) << "the shipped micronaire ranges";
    OpenMain();
    Main->show();
    RoadDriving::MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("50")}, {QStringLiteral("South"), QStringLiteral("40")}});
    RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cotton"), QStringLiteral("Cotton"), QStringLiteral("V1"));
    Sow(QStringLiteral("South"), EncodeDate(2024, 10, 15));
    Sow(QStringLiteral("North"), EncodeDate(2025, 3, 15));
    ASSERT_EQ(Rows(QStringLiteral("SELECT Pdk, CropStats.[Year] FROM CropStats INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|2025"), QStringLiteral("South|2024")}));

    // Last season's gin file: module 17 on South, in kilograms.
    const QString lastSeason = WriteFile(QStringLiteral("gin2024.csv"),
                                         Line({"G-77", "Smith", "Gin", "South", "V1", "AUD", "1", "01052024", "kg", "1", "10", "17", "10052024", "900", "300", "",
                                               "", "", "", "", "", "", "S1", "300", "31", "", "", "", "40", "", "2"}));
    ImportModulesThroughMenu(lastSeason, [](TImportDataset& form) {
        RoadDriving::Pick(form.cbGinSeasons, QStringLiteral("2024"));
        MapArea(form, QStringLiteral("South : V1"), QStringLiteral("South"));
    }, true, [](TTestScript& script) {
        script.ExpectForm(QStringLiteral("fmProgress"));
        script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    });
    const QString southBefore = Rows(QStringLiteral("SELECT Receipt, [Year], TotUnits, TotCottonUnits FROM HarvRecs")).join(' ');
    ASSERT_EQ(southBefore, QStringLiteral("17|2024|900|300"));

    // This season's file in pounds: module 17 with two bales of 500 lb at 1.60 a pound, module 18 of
    // 1000 kg whose parts weigh 1050 kg, without bale lines.
    QByteArray thisSeason = ";the gin's results\r\n";
    const QStringList head = {"G-77", "\"Smith & Sons\"", "Riverside", "North", "V1", "AUD", "1", "01032025", "lb", "2.2046", "10"};
    for (const char* bale : {"B1701", "B1702"})
        thisSeason += Line(head + QStringList{"17", "15032025", "2204.62", "1000", "", "", "", "", "", "", "", QString::fromLatin1(bale), "500", "31", "", "", "",
                                              "42", "", "1.60"});
    thisSeason += Line(head + QStringList{"18", "16032025", "2204.62", "881.85", "220.46", "1102.31", "110.23", "1.50"});
    const QString file = WriteFile(QStringLiteral("gin2025.csv"), thisSeason);
    for (int run = 0; run < 2; ++run) {
        OpenMain();
        ImportModulesThroughMenu(file, [run](TImportDataset& form) {
            EXPECT_EQ(form.cbGinSeasons->Text(), QStringLiteral("2025"));
            EXPECT_NEAR(form.edGinWeightFactor->Value(), 0.4536, 0.00005);
            EXPECT_DOUBLE_EQ(form.edGinPriceFactor->Value(), 1);
            if (run == 0) {
                // The gin made a delivery destination on the way, with "New...".
                EXPECT_EQ(form.cbGinHarvDests->Text(), QStringLiteral("<None>"));
                TTestScript destinations;
                destinations.ExpectForm(QStringLiteral("fmInvLists")).Do([](TForm& f) {
                    auto& lists = static_cast<TfmInvLists&>(f);
                    ClickFormButton(lists, QStringLiteral("btnAddLoc"));
                    SimulateTyping(lists.edDestination, QStringLiteral("Riverside"));
                    // A delivery destination off the farm that is no store.
                    if (!lists.cbHarvestDest->Checked())
                        Click(lists.cbHarvestDest);
                    lists.navLocations->BtnClick(nbPost);
                }).Click(QStringLiteral("btnClose"));
                Click(form.btnGinHarvDests);
                destinations.Verify();
                RoadDriving::Pick(form.cbGinHarvDests, QStringLiteral("Riverside"));
            } else {
                EXPECT_EQ(form.cbGinHarvDests->Text(), QStringLiteral("Riverside")) << "the gin's destination found by its name";
            }
            MapArea(form, QStringLiteral("North : V1"), QStringLiteral("North"));
        }, true, [](TTestScript& script) {
            script.ExpectForm(QStringLiteral("fmProgress"));
            script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
        });
        EXPECT_EQ(Rows(QStringLiteral("SELECT Receipt, TotUnits, TotCottonUnits, TurnOut, UnitPriceLint FROM HarvRecs WHERE [Year] = '2025' ORDER BY Receipt"))
                      .join(' '),
                  QStringLiteral("17|1000|454|45.4|3.52 18|1050|400|38.1|3.31"))
            << "run " << run << ": one record a module";
        EXPECT_EQ(Rows(QStringLiteral("SELECT CottRecs.LintKg, CottRecs.PricePerKg FROM CottRecs INNER JOIN HarvRecs ON CottRecs.HarvRecsKey = HarvRecs.HarvRecsKey "
                                      "WHERE HarvRecs.[Year] = '2025'"))
                      .join(' '),
                  QStringLiteral("227|3.53 227|3.53"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Destination, OnFarm, InventoryStore FROM HarvRecs INNER JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID "
                                      "WHERE HarvRecs.[Year] = '2025'"))
                      .join(' '),
                  QStringLiteral("Riverside|False|False"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT Receipt, [Year], TotUnits, TotCottonUnits FROM HarvRecs WHERE [Year] = '2024'")).join(' '), southBefore)
            << "last season's module 17 on South is untouched";
    }

    // "Cotton Ginning Results...": module 17's seed and motes typed in, its averages set.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("CottonTestfrm")).Do([&](TForm& f) {
            auto& form = static_cast<TCottonTestfrm&>(f);
            EXPECT_TRUE(form.pnlTitle->Caption().contains(QStringLiteral("North"))) << form.pnlTitle->Caption().toStdString();
            EXPECT_EQ(form.stModuleNumber->Caption(), QStringLiteral("17 "));
            EXPECT_EQ(form.stTotalLint->Caption(), QStringLiteral("454 "));
            EXPECT_EQ(form.stTotalBales->Caption(), QStringLiteral("2 "));
            TypeOver(form.edModule[0], QStringLiteral("300"));
            Key(Qt::Key_Tab);
            TypeOver(form.edModule[4], QStringLiteral("20"));
            Key(Qt::Key_Tab);
            EXPECT_DOUBLE_EQ(form.edModule[2]->Value(), 226) << "the trash is what is left of the module";
            EXPECT_EQ(form.stTurnOut->Caption(), QStringLiteral("45.40 "));
            TTestScript dialog;
            dialog.ExpectForm(QStringLiteral("fmHarvRecsAverages")).Do([](TForm& d) {
                auto& averages = static_cast<TfmHarvRecsAverages&>(d);
                EXPECT_DOUBLE_EQ(averages.edBasePrice->Value(), 3.53);
                TypeOver(averages.edBasePrice, QStringLiteral("1.90"));
                Key(Qt::Key_Tab);
                TTestScript confirm;
                confirm.ExpectMessage(QStringLiteral("apply these Averages")).Answer(mrYes);
                Click(averages.btnOK);
            });
            Click(form.btnAvgNetPrice);
            EXPECT_EQ(form.stAvgNetPrice->Caption().trimmed(), FloatToStrF(1.9, ffCurrency, 15, 2));
            // The browse view of the modules, read back.
            TTestScript browse;
            browse.ExpectForm(QStringLiteral("BrowseViewForm")).Do([](TForm& b) {
                auto& view = static_cast<TBrowseViewForm&>(b);
                TDataSet* rows = view.BrowseGrid->DataSource()->DataSet();
                ASSERT_NE(rows, nullptr);
                EXPECT_EQ(rows->RecordCount(), 3) << "the modules of both seasons";
                EXPECT_EQ(view.Caption().contains(QStringLiteral("Cotton Ginning Modules Summary")), true) << view.Caption().toStdString();
            }).Answer(mrOk);
            Click(form.btnBrowse);
            form.miBrowseSummary->trigger();
        }).Click(QStringLiteral("btOK"));
        Run(QStringLiteral("CottonRecords1"));
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT SeedKg, TrashKg, MoteKg, UnitPriceLint FROM HarvRecs WHERE Receipt = '17' AND [Year] = '2025'")).join(' '),
              QStringLiteral("300|226|20|1.9"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GrossIncome, NetIncome FROM CottRecs INNER JOIN HarvRecs ON CottRecs.HarvRecsKey = HarvRecs.HarvRecsKey WHERE "
                                  "HarvRecs.[Year] = '2025'"))
                  .join(' '),
              QStringLiteral("431.3|431.3 431.3|431.3"));

    // The gin's bale CSV file: a third bale of module 17 and a new weight for the first.
    const QString bales = WriteFile(QStringLiteral("bales.csv"), "Gin ID,Module,Bale,Weight\r\nRiverside,17,B1701,230\r\nRiverside,17,B1703,225\r\n");
    QString log;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmImportCottonGinningCSV")).Do([&](TForm& f) {
            auto& form = static_cast<TfmImportCottonGinningCSV&>(f);
            {
                TTestScript open;
                open.ExpectOpenFile().Answer(bales);
                Click(form.btnBrowse);
            }
            const std::pair<int, QString> picks[] = {{1, Cotton::ChoiceModuleNumber}, {2, Cotton::ChoiceBaleNumber}, {3, Cotton::ChoiceBaleWeight}};
            for (const auto& [row, choice] : picks) {
                PickInCell(form.grdColumns, row, QStringLiteral("Field"), choice.left(4), choice);
                Key(Qt::Key_Return);
            }
            TTestScript shown;
            shown.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& memo) { log = static_cast<TMemoEditForm&>(memo).Memo->Text(); }).Answer(mrOk);
            Click(form.btnImport);
        });
        Run(QStringLiteral("ImportCottonGinningResults1"));
        script.Verify();
    }
    EXPECT_TRUE(log.contains(QStringLiteral("     Updated: 1")) && log.contains(QStringLiteral("       Added: 1"))) << log.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT CottRecs.BaleNumbers, CottRecs.LintKg FROM CottRecs INNER JOIN HarvRecs ON CottRecs.HarvRecsKey = HarvRecs.HarvRecsKey "
                                  "WHERE HarvRecs.[Year] = '2025' ORDER BY CottRecs.BaleNumbers"))
                  .join(' '),
              QStringLiteral("B1701|230 B1702|227 B1703|225"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TotCottonUnits FROM HarvRecs WHERE Receipt = '17' AND [Year] = '2025'")).join(' '), QStringLiteral("682"));
}
