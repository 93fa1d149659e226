// The farm filter on a dataset built from the schema: exclusions per user, the in-memory state, and
// the dialog driven by its controls.

#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/MainWindow.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts what the farm filter asks of the main window.
class TFilterWindow : public TMainWindowLink {
public:
    QString Caption() const override { return QString(); }
    void SetCaption(const QString&) override {}
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    bool Visible() const override { return true; }
    bool StatusBarVisible() const override { return true; }
    void StatusBarProgress(int, int) override {}
    void HideStatusBarProgress() override {}
    void UpdateCottonMenuItems() override { ++CottonUpdates; }
    void RefreshMainPanelView() override { ++ViewRefreshes; }
    void ShowFarmFilterStatus() override { ++StatusUpdates; }
    int CottonUpdates = 0, ViewRefreshes = 0, StatusUpdates = 0;
};

class FarmFilter : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Each test starts as the program does, before the filter's first refresh.
        ForgetFarmFilter();
        for (const char* row : {"1, 1, 'Home'", "1, 2, 'Hill & Dale'", "1, 3, 'River '", "1, -20, 'Overheads'", "2, 4, 'Elsewhere'"})
            Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1)").arg(QString::fromUtf8(row)));
    }
    void TearDown() override
    {
        SetMainWindow(nullptr);
        ForgetFarmFilter();
        DatasetFixture::TearDown();
    }
    QStringList Names(int mode)
    {
        TStringList list;
        ListFarmsByFilter(mode, list);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << QStringLiteral("%1=%2").arg(list.Strings(i)).arg(ObjToInt(list.Objects(i)));
        return out;
    }
    static QStringList Column(const TkxCellGrid* grid)
    {
        QStringList out;
        for (int row = 0; row < grid->RowCount(); ++row)
            out << grid->Cells(0, row);
        return out;
    }
};

} // namespace

TEST_F(FarmFilter, NoFarmPassesBeforeTheFirstRefreshAndEveryFarmWithoutExclusions)
{
    EXPECT_FALSE(FarmPassesFilter(QStringLiteral("Home")));
    TFilterWindow window;
    SetMainWindow(&window);
    RefreshFarmFilter();
    EXPECT_TRUE(NoFarmExcluded());
    EXPECT_TRUE(FarmPassesFilter(QStringLiteral("Not a farm at all")));
    EXPECT_EQ(FarmFilterCaption(), QStringLiteral("Hill && Dale / Home / River"));
    EXPECT_EQ(IncludedFarmNames().ToQStringList(), (QStringList{"hill & dale", "home", "river"}));
    EXPECT_EQ(window.CottonUpdates, 1);
    EXPECT_EQ(window.ViewRefreshes, 1);
    EXPECT_EQ(window.StatusUpdates, 1);
    EXPECT_FALSE(CottonCropsPresent());
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropType) VALUES (1, 1, 'Cotton')"));
    RefreshFarmFilter();
    EXPECT_TRUE(CottonCropsPresent());
}

TEST_F(FarmFilter, ExcludedFarmsAreLeftOutByNameWithoutRegardToCase)
{
    ExcludeFarm(2);
    ExcludeFarm(2); // once only
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM FarmFilter")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT UserName FROM FarmFilter")).toString(), GetWindowsUserName());
    EXPECT_EQ(Names(0), (QStringList{"Home=1", "River=3"}));
    EXPECT_EQ(Names(1), QStringList{QStringLiteral("Hill & Dale=2")});
    RefreshFarmFilter();
    EXPECT_FALSE(NoFarmExcluded());
    EXPECT_TRUE(FarmPassesFilter(QStringLiteral("  RIVER ")));
    EXPECT_FALSE(FarmPassesFilter(QStringLiteral("Hill & Dale")));
    EXPECT_FALSE(FarmPassesFilter(QStringLiteral("Elsewhere"))) << "another client's farm";

    // A row without a user excludes the farm for everyone; another user's row does not.
    Exec(QStringLiteral("INSERT INTO FarmFilter (UserName, ExcludedFarmID) VALUES (NULL, 1)"));
    Exec(QStringLiteral("INSERT INTO FarmFilter (UserName, ExcludedFarmID) VALUES ('someone else', 3)"));
    EXPECT_EQ(Names(0), QStringList{QStringLiteral("River=3")});
    TStringList list;
    EXPECT_EQ(ListFarmsByFilter(7, list), 3) << "every farm of the client is counted";
    EXPECT_TRUE(list.IsEmpty());
}

// Farms come by name without regard to case, as the other farm lists give them; with general overheads
// recorded their pseudo farm comes last, after names that sort beyond its stand-in name.
TEST_F(FarmFilter, FarmsComeByNameWithoutRegardToCaseAndThePseudoFarmLast)
{
    for (const char* row : {"1, 5, 'apple'", "1, 6, 'zzzzzzz'", "1, 7, 'bend'"})
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1)").arg(QString::fromUtf8(row)));
    EXPECT_EQ(Names(0), (QStringList{"apple=5", "bend=7", "Hill & Dale=2", "Home=1", "River=3", "zzzzzzz=6"}));
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), true);
    EXPECT_EQ(Names(0), (QStringList{"apple=5", "bend=7", "Hill & Dale=2", "Home=1", "River=3", "zzzzzzz=6", "Overheads=-20"}));
    TStringList list;
    EXPECT_EQ(ListFarmsByFilter(0, list), 7) << "the pseudo farm is one of the client's farms";
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false);
}

TEST_F(FarmFilter, DialogMovesFarmsBetweenTheLists)
{
    TfrmFarmFilt dialog;
    EXPECT_EQ(Column(dialog.grdSelect), (QStringList{"Hill && Dale", "Home", "River"}));
    EXPECT_EQ(Column(dialog.grdMaster), QStringList{QString()});
    EXPECT_FALSE(dialog.btnInclude->isEnabled());
    EXPECT_FALSE(dialog.btnIncAll->isEnabled());
    EXPECT_TRUE(dialog.btnExclude->isEnabled());

    dialog.grdSelect->MoveCurrent(0, 1);
    dialog.btnExclude->click();
    EXPECT_EQ(Column(dialog.grdSelect), (QStringList{"Hill && Dale", "River"}));
    EXPECT_EQ(dialog.grdSelect->Row(), 0) << "the row before the one excluded";
    EXPECT_EQ(Column(dialog.grdMaster), QStringList{QStringLiteral("Home")});
    EXPECT_TRUE(dialog.btnInclude->isEnabled());

    dialog.btnExAll->click();
    EXPECT_EQ(Column(dialog.grdSelect), QStringList{QString()});
    EXPECT_FALSE(dialog.btnExclude->isEnabled());
    EXPECT_FALSE(dialog.btnExAll->isEnabled());
    EXPECT_EQ(Column(dialog.grdMaster), (QStringList{"Hill && Dale", "Home", "River"}));

    dialog.grdMaster->MoveCurrent(0, 0);
    dialog.btnInclude->click();
    EXPECT_EQ(Column(dialog.grdSelect), QStringList{QStringLiteral("Hill && Dale")});
    dialog.btnIncAll->click();
    EXPECT_EQ(Column(dialog.grdMaster), QStringList{QString()});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM FarmFilter")).toInt(), 0);
}

TEST_F(FarmFilter, ShowingTheDialogRefreshesTheFilter)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmFarmFilt")).WithCaption(QStringLiteral("Farm Filter")).Do([](TForm& f) {
        auto& dialog = dynamic_cast<TfrmFarmFilt&>(f);
        dialog.grdSelect->MoveCurrent(0, 2);
        dialog.btnExclude->click();
    }).Click(QStringLiteral("btnClose"));
    ShowFarmFilter();
    EXPECT_FALSE(NoFarmExcluded());
    EXPECT_FALSE(FarmPassesFilter(QStringLiteral("river")));
    EXPECT_TRUE(FarmPassesFilter(QStringLiteral("home")));
}

// The kept names are the farms' names in lower case, plain or not, and the caption doubles each
// ampersand of the names as they are.
TEST_F(FarmFilter, TheKeptNamesAreLowerCaseWhateverTheirLetters)
{
    for (const char* row : {"1, 5, 'ÖLBERG & Söhne'", "1, 6, 'ÆBLEGÅRD'", "1, 7, 'lower already'", "1, 8, 'A&B&C'"})
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1)").arg(QString::fromUtf8(row)));
    ExcludeFarm(1);
    RefreshFarmFilter();
    QStringList expected;
    for (const char* name : {"A&B&C", "Hill & Dale", "lower already", "River", "ÆBLEGÅRD", "ÖLBERG & Söhne"})
        expected << QString::fromUtf8(name).toLower();
    QStringList kept = IncludedFarmNames().ToQStringList();
    kept.sort();
    expected.sort();
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(FarmPassesFilter(QString::fromUtf8(" ölberg & SÖHNE ")));
    EXPECT_TRUE(FarmPassesFilter(QStringLiteral("a&b&c")));
    EXPECT_FALSE(FarmPassesFilter(QStringLiteral("home")));
    EXPECT_TRUE(FarmFilterCaption().contains(QStringLiteral("A&&B&&C"))) << FarmFilterCaption().toStdString();
    EXPECT_TRUE(FarmFilterCaption().contains(QString::fromUtf8("ÖLBERG && Söhne"))) << FarmFilterCaption().toStdString();
}
