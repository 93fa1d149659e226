#pragma once

// The harvest delivery import from the dataset a fresh install makes: the farm Home with the paddocks
// North (50 ha) and South (40 ha), wheat V1 sown on both in 2025, all made through the lists and the
// diary from the main window; the receiver's files written by the test; "Harvest Deliveries..." run
// from the main window's menu.

#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/PadView.h"
#include "Exchange/Harvest/Import_CBH_HarvestData.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/CurrentCountry.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

// One load of a delivery file: its paddock shares ("N/A" for none), grade, price, tonnes and tests.
struct TLoad {
    QString Number;
    QString Commodity = QStringLiteral("Wheat");
    QStringList Varieties{QStringLiteral("V1")};
    std::vector<std::pair<QString, QString>> Paddocks;
    QString Grade = QStringLiteral("F1");
    QString Price = QStringLiteral("98.00");
    QString Nett = QStringLiteral("30");
    QString Split = QStringLiteral("0");
    std::vector<std::pair<QString, QString>> Tests;
    QString Site = QStringLiteral("Kwinana");
};

// A grower of a file: the deliverer's code and name and the loads.
struct TGrower {
    QString Code = QStringLiteral("2799008");
    QString Name = QStringLiteral("Smith Farming");
    std::vector<TLoad> Loads;
};

// The file as the receiver writes it: capital containers around the paddock shares, the varieties
// and the tests; the deliverer pairs in the header unless told to leave them to the growers.
inline QByteArray DeliveryFileText(const std::vector<TGrower>& growers, const QString& season = QStringLiteral("2025"), bool headerDeliverers = true,
                                   const QString& type = QStringLiteral("LoadNet Download"))
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Message><Header><Type>%1</Type><Season>%2</Season>").arg(type, season);
    if (headerDeliverers)
        for (const TGrower& g : growers)
            x += QStringLiteral("<Deliverer>%1</Deliverer><DelivererName>%2</DelivererName>").arg(g.Code, g.Name);
    x += QStringLiteral("</Header>\n");
    for (const TGrower& g : growers) {
        x += QStringLiteral("<Grower><Deliverer>%1</Deliverer><DelivererName>%2</DelivererName>\n").arg(g.Code, g.Name);
        for (const TLoad& l : g.Loads) {
            x += QStringLiteral("<Load><LoadNumber>%1</LoadNumber><Commodity>%2</Commodity><VARIETY>").arg(l.Number, l.Commodity);
            for (const QString& v : l.Varieties)
                x += QStringLiteral("<Variety>%1</Variety><VarietyPercentage>%2</VarietyPercentage>").arg(v).arg(100 / l.Varieties.size());
            x += QStringLiteral("</VARIETY><PADDOCK>");
            for (const auto& [p, share] : l.Paddocks)
                x += QStringLiteral("<Paddock>%1</Paddock><PaddockPercentage>%2</PaddockPercentage>").arg(p, share);
            x += QStringLiteral("</PADDOCK><Property>Home</Property><Site>%1</Site><TruckID>TK1</TruckID><LoadGrade>%2</LoadGrade><Price>%3</Price>"
                                "<TareDate>03/12/2025</TareDate><NettTonnes>%4</NettTonnes><SplitTonnes>%5</SplitTonnes><TESTS>")
                     .arg(l.Site, l.Grade, l.Price, l.Nett, l.Split);
            for (const auto& [name, result] : l.Tests)
                x += QStringLiteral("<Test><TestName>%1</TestName><TestResult>%2</TestResult><TestAdjustment>0</TestAdjustment></Test>").arg(name, result);
            x += QStringLiteral("</TESTS></Load>\n");
        }
        x += QStringLiteral("</Grower>\n");
    }
    x += QStringLiteral("</Message>\n");
    return x.toUtf8();
}

// The file of the road: season 2025, one deliverer, three loads.
inline std::vector<TGrower> RoadGrowers()
{
    TGrower g;
    TLoad one;
    one.Number = QStringLiteral("1001");
    one.Paddocks = {{QStringLiteral("North"), QStringLiteral("60")}, {QStringLiteral("South"), QStringLiteral("40")}};
    one.Tests = {{QStringLiteral("Moisture"), QStringLiteral("11.2")}, {QStringLiteral("Protein"), QStringLiteral("10.8")}};
    TLoad two;
    two.Number = QStringLiteral("1002");
    two.Paddocks = {{QStringLiteral("North"), QStringLiteral("50")}};
    two.Price = QStringLiteral("250.50");
    two.Nett = QStringLiteral("0");
    two.Split = QStringLiteral("12");
    TLoad three;
    three.Number = QStringLiteral("1003");
    three.Paddocks = {{QStringLiteral("N/A"), QStringLiteral("100")}};
    g.Loads = {one, two, three};
    return {g};
}

class HarvestFixture : public MaintenanceFixture {
protected:
    HarvestFixture() { ShippedDataset = true; }
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (HasFatalFailure())
            return;
        RefreshUnitsList();
        UseCountry(1);
        Files = folder.File(QStringLiteral("files"));
        QDir().mkpath(Files);
        OpenMain();
        Main->resize(1100, 700);
        Main->show();
    }
    void TearDown() override
    {
        if (TPadViewForm* diary = PadViewForm())
            delete diary;
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        MaintenanceFixture::TearDown();
    }

    template <class Page> static Page* Shown() { return WizardForm ? dynamic_cast<Page*>(WizardForm->CurrentForm.data()) : nullptr; }

    // Home, North and South, wheat V1 sown on both on 1 May 2025: the lists and the diary's wizard.
    void Land()
    {
        RoadDriving::MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("50")}, {QStringLiteral("South"), QStringLiteral("40")}});
        RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Wheat"), QStringLiteral("V1"));
        if (HasFatalFailure())
            return;
        TPadViewForm* view = DiaryDriving::OpenDiary(Main);
        ASSERT_NE(view, nullptr);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            DiaryDriving::StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")}, EncodeDate(2025, 5, 1));
            DiaryDriving::ChooseBothPaddocks(wizard, false);
            auto* page = Shown<TCropPanelForm>();
            ASSERT_NE(page, nullptr) << "the sowing page follows the areas";
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("VarietyID"), QStringLiteral("V1"), QStringLiteral("Wheat : V1"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("SowRate"), QStringLiteral("80"));
            GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        GridDriving::Click(view->Add);
        script.Verify();
        delete PadViewForm();
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(Files).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

    // "Harvest Deliveries..." from the main window's menu: the file chosen in the dialog that opens at
    // once, the step run on the form (which closes it unless the import did); messages answers the rest.
    void RunImport(const QString& file, const std::function<void(TfmImportCBHHarvestData&)>& step, const std::function<void(TTestScript&)>& messages = {})
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmImportCBHHarvestData")).Do([&](TForm& f) {
            auto& form = static_cast<TfmImportCBHHarvestData&>(f);
            step(form);
            if (form.ModalResult() == mrNone)
                GridDriving::Click(form.btnClose);
        });
        script.ExpectOpenFile().Answer(file);
        script.ExpectForm(QStringLiteral("fmProgress")).Always();
        if (messages)
            messages(script);
        TMenuItem* item = Main->MenuItem(QStringLiteral("ImportHarvestDeliveries1"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->Enabled());
        item->Click();
        script.Verify();
    }

    static int RowOf(TkxStringGrid* grid, int col, const QString& start)
    {
        for (int row = 0; row < grid->RowCount(); ++row)
            if (grid->Cells(col, row).startsWith(start))
                return row;
        ADD_FAILURE() << "no row " << start.toStdString() << " in " << grid->Name().toStdString();
        return -1;
    }
    // The file's item dragged onto the master item, as a person drags it.
    static void Match(TfmImportCBHHarvestData& form, const QString& item, const QString& master)
    {
        const int from = RowOf(form.lb, 0, item), to = RowOf(form.grd, 0, master);
        if (from < 0 || to < 0)
            return;
        GridDriving::DragCell(form.lb, 0, from, form.grd, 1, to);
        EXPECT_EQ(form.grd->Cells(1, to), item) << "dropped on " << master.toStdString();
    }
    // The road's matches: the areas on page 1 and the tests on page 4; sites and grades stay unmatched
    // so that the import adds them.
    static void MatchRoadPages(TfmImportCBHHarvestData& form)
    {
        EXPECT_EQ(form.stMapPart->Caption(), QStringLiteral("Part 1 of 4"));
        Match(form, QStringLiteral("Wheat V1 : North"), QStringLiteral("Wheat V1 : North"));
        Match(form, QStringLiteral("Wheat V1 : South"), QStringLiteral("Wheat V1 : South"));
        for (int page = 2; page <= 4; ++page) {
            EXPECT_FALSE(form.btnImport->Enabled()) << "Import waits for the last page";
            GridDriving::Click(form.btnNext);
        }
        EXPECT_EQ(form.stMapPart->Caption(), QStringLiteral("Part 4 of 4"));
        Match(form, QStringLiteral("Moisture"), QStringLiteral("Moisture (%)"));
        Match(form, QStringLiteral("Protein"), QStringLiteral("Protein (%)"));
    }

    QString Files;
};
