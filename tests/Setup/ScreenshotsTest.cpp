// Pictures of the program's main windows at the screen's size: the main window with the diary docked,
// Crop Setup, the Consumables List, the contacts form, the report previewer and a graph. Each is
// checked for what a person must see (the diary's calendar, the chart filling its window, the contacts
// page's fields) and saved as a PNG named after the window and the screen size, in the folder
// TAV_SCREENSHOT_DIR names, else in the test's temporary folder. tools/screenshots/main-window.sh runs
// it on virtual displays of 1600 x 1000 and 1024 x 768.

#include "GPDiary/GPDiary.h"
#include "Reports/DataCollection.h"
#include "Reports/GraphForm.h"
#include "Reports/kxPreviewForm.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Controls/kxCalendar.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class Screenshots : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        GrantAllRecordRights();
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        for (const char* row : {"1, 'ha', 'Hectares', 'A', 1", "2, 'kg', 'Kilograms', 'M', 1", "6, 'L', 'Litres', 'L', 1"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                     .arg(QLatin1String(row)));
        RefreshUnitsList();
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Wheat')"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 2, 'Barley')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, CropID, VarietyID, Variety, IsCurrent) VALUES (1, 1, 10, 'Mace', True)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, CropID, VarietyID, Variety, IsCurrent) VALUES (1, 1, 11, 'Scepter', True)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, CurrentlyInUse) "
                            "VALUES (1, 100, 'Roundup', 2, 6, 6, True)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, CurrentlyInUse) "
                            "VALUES (1, 110, 'Urea', 1, 2, 2, True)"));
        Exec(QStringLiteral("INSERT INTO InvSuppliers (SupplierID, Supplier, Is_Vendor, IsCurrent, RequiresValidation) VALUES (5, 'Acme Rural', -1, -1, 0)"));
        Folder = qEnvironmentVariableIsSet("TAV_SCREENSHOT_DIR") ? qEnvironmentVariable("TAV_SCREENSHOT_DIR") : folder.Path();
        QDir().mkpath(Folder);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            Size = QStringLiteral("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height());
        Main = new TScafoldForm;
        Main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        delete Main;
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
    // Saves the window's picture and checks that the file was written.
    void Save(QWidget* window, const QString& name)
    {
        QCoreApplication::processEvents();
        const QString file = QDir(Folder).filePath(QStringLiteral("%1-%2.png").arg(name, Size));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
        EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
    }
    // The share of the window's area that the control covers.
    static double Share(const QWidget* control, const QWidget* window)
    {
        return double(control->width()) * control->height() / (double(window->width()) * window->height());
    }

    TScafoldForm* Main = nullptr;
    QString Folder;
    QString Size = QStringLiteral("screen");
};

} // namespace

TEST_F(Screenshots, MainWindowsOfTheProgram)
{
    // The main window fills the screen's free area with the diary docked, its calendar showing.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        EXPECT_GE(Main->width() * Main->height(), screen->availableGeometry().width() * screen->availableGeometry().height() * 9 / 10);
    }
    Main->RunCommand(QStringLiteral("GPD1Click"), nullptr);
    ASSERT_NE(GPDiaryForm(), nullptr);
    EXPECT_EQ(Main->DockedPanel(), GPDiaryForm()->parentPanel);
    QCoreApplication::processEvents();
    TkxCalendar* calendar = GPDiaryForm()->Calendar;
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_GE(calendar->height(), 150);
    EXPECT_GT(GPDiaryForm()->RemindersGrid->height(), 100) << "the day's reminders below the notes";
    Save(Main, QStringLiteral("main-window"));
    GPDiaryForm()->btnClose->click();

    TTestScript script;
    script.ExpectForm(QStringLiteral("CropSetupForm")).Do([this](TForm& f) { Save(&f, QStringLiteral("crop-setup")); }).Click(QStringLiteral("btClose"));
    Main->RunCommand(QStringLiteral("CropListsClick"), nullptr);

    script.ExpectForm(QStringLiteral("ListsForm")).Do([this](TForm& f) { Save(&f, QStringLiteral("consumables-list")); }).Click(QStringLiteral("btClose"));
    Main->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr);

    script.ExpectForm(QStringLiteral("fmInvLists")).Do([this](TForm& f) {
        auto& contacts = static_cast<TfmInvLists&>(f);
        EXPECT_TRUE(contacts.edSupplier->isVisible()) << "the contacts page shows its fields";
        EXPECT_TRUE(contacts.pcDetails->isVisible());
        Save(&f, QStringLiteral("contacts"));
    }).Click(QStringLiteral("btnClose"));
    Main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);

    // The previewer of a data-collection sheet.
    RegisterReportPreviewer();
    script.ExpectForm(QStringLiteral("kxPreviewForm")).Do([this](TForm& f) { Save(&f, QStringLiteral("previewer")); }).Click(QStringLiteral("CloseBtn"));
    PrintDataCollectionSheet(2, 1, 1);
    RegisterPreviewClass(nullptr);

    // A graph: the chart fills what the panels leave.
    TGraphForm graph(nullptr);
    graph.Chart().Title.Line(0) = QStringLiteral("Yield by Paddock");
    TChartSeries* yields = graph.Chart().AddSeries<TBarSeries>(QStringLiteral("srYield"));
    yields->Title = QStringLiteral("Yield (t/ha)");
    for (const auto& [paddock, yield] : {std::pair{"North", 3.2}, {"Creek", 2.7}, {"Hill", 4.1}, {"Home", 3.6}})
        yields->Add(yield, QString::fromLatin1(paddock));
    graph.Show();
    QCoreApplication::processEvents();
    const QRect rest(0, graph.Panel2->height(), graph.width() - graph.Panel1->width(), graph.height() - graph.Panel2->height());
    EXPECT_EQ(graph.Chart1->geometry(), rest) << "the chart fills the rest of its window";
    EXPECT_GT(Share(graph.Chart1, &graph), 0.6);
    Save(&graph, QStringLiteral("graph"));
    graph.resize(graph.size() + QSize(200, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.Chart1->width(), graph.width() - graph.Panel1->width()) << "and grows with it";
}
