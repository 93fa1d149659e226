// Report favourites: filing one from the previewer's command, the window's tree, opening a favourite
// with its report chosen, renaming and deleting, with another user's rows in the same file.

#include "Reports/FavoriteReps.h"
#include "Reports/ReportFavourites.h"
#include "Reports/ReportSelector.h"
#include "Reports/kxPreviewForm.h"
#include "src/Platform/Vcl/Buttons.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class Favourites : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        me = GetWindowsUserName();
        menu = std::make_unique<TPopupMenu>(nullptr, QStringLiteral("MainMenu1"));
        auto* reports = new TMenuItem(menu.get(), QStringLiteral("Reports1"), QStringLiteral("&Reports"));
        auto* crops = new TMenuItem(menu.get(), QStringLiteral("Crops1"), QStringLiteral("&Cropping && Harvest"));
        auto* soh = new TMenuItem(menu.get(), QStringLiteral("HarvestSOH1"), QStringLiteral("&Harvest Stock on Hand..."));
        soh->SetTag(1234);
        auto* top = new TMenuItem(menu.get(), QStringLiteral("Layout1"), QStringLiteral("Perennial &Layout..."));
        top->SetTag(1300);
        menu->Items()->Add(reports);
        reports->Add(crops);
        crops->Add(soh);
        reports->Add(top);
        form = std::make_unique<TForm>(nullptr, QStringLiteral("MainForm"));
        LastCommandForm = form.get();
        LastCommandMenu = menu.get();
        // Another user's favourites in the same file, one of the same command and name.
        for (const QString& values : {QStringLiteral("'otheruser', 'RepFav1234', 'Cropping and Harvest', 'Harvest Stock on Hand', 'By Silo', '1234', '2'"),
                                      QStringLiteral("'otheruser', 'RepFav77', '', '', 'Other Report', '77', '0'"),
                                      QStringLiteral("NULL, 'RepFav88', 'Shared', '', 'Everybody''s Report', '88', '-1'"),
                                      QStringLiteral("'%1', 'RepFavB501', 'Budget Reports', '', 'Budget Gross Margins', '501', '1'").arg(me)})
            Exec(QStringLiteral("INSERT INTO Config (UserName, Domain, Value1, Value2, Value3, Value4, Value5) VALUES (") + values + QLatin1Char(')'),
                 TavCBDBName);
    }
    void TearDown() override
    {
        LastCommandForm = nullptr;
        LastCommandMenu = nullptr;
        LastCommandID = 0;
        RunMainWindowCommand = nullptr;
        SetUserIsAdmin(false);
        DatasetFixture::TearDown();
    }
    QStringList Others()
    {
        return Rows(QStringLiteral("SELECT Domain & '/' & Value3 FROM Config WHERE ((UserName <> '") + me
                        + QStringLiteral("') OR (UserName IS NULL)) AND (Domain LIKE 'RepFav*') ORDER BY Domain"),
                    TavCBDBName);
    }
    QStringList Mine()
    {
        return Rows(QStringLiteral("SELECT Domain & '/' & Value1 & '/' & Value2 & '/' & Value3 & '/' & Value5 FROM Config "
                                   "WHERE UserName = '") + me + QStringLiteral("' ORDER BY Domain, Value3"),
                    TavCBDBName);
    }
    QString me;
    std::unique_ptr<TPopupMenu> menu;
    std::unique_ptr<TForm> form;
};

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(FavouriteTexts, CleanedCaptionsAndDomains)
{
    struct Case { const char* in; const char* out; };
    for (const Case c : {Case{"Crop && Paddock Reports...", "Crop and Paddock Reports"}, Case{"&Gross Margins", "Gross Margins"},
                         Case{"  Stock on &Hand... ", "Stock on Hand"}, Case{"...", ""}})
        EXPECT_EQ(CleanMenuCaption(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(FavouriteDomainPrefix(0), QStringLiteral("RepFav"));
    EXPECT_EQ(FavouriteDomainPrefix(1), QStringLiteral("RepFavB"));
}

// The previewer's command files the report under the menu command last used; nothing without one.
TEST_F(Favourites, AddedUnderTheLastMenuCommand)
{
    LastCommandID = 0;
    EXPECT_FALSE(AddToReportFavourites(false, QStringLiteral("By Silo"), 2));
    LastCommandID = 1234;
    EXPECT_TRUE(AddToReportFavourites(false, QStringLiteral("By Silo"), 2));
    EXPECT_TRUE(AddToReportFavourites(false, QStringLiteral("By Silo"), 2)) << "filed again: replaced, not doubled";
    LastCommandID = 1300;
    EXPECT_TRUE(AddToReportFavourites(false, QString(), -1));
    TTestScript script;
    script.ExpectInput(QStringLiteral("name")).Answer(QStringLiteral("My && Layout..."));
    EXPECT_TRUE(AddToReportFavourites(true, QStringLiteral("Layout"), 0));
    EXPECT_EQ(Mine().join(" | ").toStdString(), QStringList({"RepFav1234/Cropping and Harvest/Harvest Stock on Hand/By Silo/2",
                                   "RepFav1300//Perennial Layout/My and Layout/0", "RepFav1300///Perennial Layout/-1",
                                   "RepFavB501/Budget Reports//Budget Gross Margins/1"}).join(" | ").toStdString());
    EXPECT_EQ(Others().size(), 3);

    // The main window's own lookup of its command numbers takes precedence over the Tags.
    TMenuItem* layout = menu->Items()->Items(0)->Items(1);
    ASSERT_EQ(layout->Name(), QStringLiteral("Layout1"));
    FindMenuCommandItem = [&](int id) { return id == 777 ? layout : nullptr; };
    LastCommandID = 777;
    EXPECT_TRUE(AddToReportFavourites(false, QStringLiteral("Blocks"), 3));
    FindMenuCommandItem = nullptr;
    EXPECT_TRUE(Mine().contains("RepFav777//Perennial Layout/Blocks/3")) << Mine().join(" | ").toStdString();
}

// The window lists the user's and the shared favourites, opens one with its report chosen, renames
// and deletes only the user's own rows.
TEST_F(Favourites, WindowOpensRenamesAndDeletesOnlyTheUsersRows)
{
    LastCommandID = 1234;
    ASSERT_TRUE(AddToReportFavourites(false, QStringLiteral("By Silo"), 2));
    const QStringList others = Others();
    int commandRun = 0;
    int chosen = -1;
    RunMainWindowCommand = [&](int id) {
        commandRun = id;
        TForm dialog(nullptr, QStringLiteral("HarvestSelector"));
        auto* list = new TComboBox(&dialog, QStringLiteral("cbReportList"));
        list->Items().AddStrings(QStringList{"Summary", "By Crop", "By Silo"});
        list->OnChange = [&](TObject*) { chosen = list->ItemIndex(); };
        FavouriteFormShown(&dialog);
        return true;
    };
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("FavoriteReps")).Do([&](TForm& f) {
        auto& w = dynamic_cast<TFavoriteReps&>(f);
        EXPECT_EQ(w.Caption(), QStringLiteral("Report Favourites List..."));
        EXPECT_EQ(FindNode(w.mo, QStringLiteral("Other Report")), nullptr) << "another user's row";
        EXPECT_EQ(FindNode(w.mo, QStringLiteral("Budget Gross Margins")), nullptr) << "the budget set is not shown";
        ASSERT_NE(FindNode(w.mo, QStringLiteral("Everybody's Report")), nullptr);
        QTreeWidgetItem* group = FindNode(w.mo, QStringLiteral("Cropping and Harvest"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(TFavoriteReps::ImageOf(group), 0);
        QTreeWidgetItem* silo = FindNode(w.mo, QStringLiteral("By Silo"));
        ASSERT_NE(silo, nullptr);
        EXPECT_EQ(TFavoriteReps::ImageOf(silo), 2);
        EXPECT_EQ(TFavoriteReps::ImageOf(silo->parent()), 1);
        EXPECT_EQ(silo->parent()->text(0), QStringLiteral("Harvest Stock on Hand"));

        w.mo->setCurrentItem(group);
        EXPECT_FALSE(w.btnPreview->Enabled());
        EXPECT_FALSE(w.btnRename->Enabled());
        w.mo->setCurrentItem(silo);
        ASSERT_TRUE(w.btnPreview->Enabled());
        w.btnPreview->click();
        EXPECT_EQ(commandRun, 1234);
        EXPECT_EQ(chosen, 2) << "the dialog opened with the favourite's report chosen";

        silo->setText(0, QStringLiteral("Silo && Bins..."));
        EXPECT_EQ(silo->text(0), QStringLiteral("Silo and Bins"));
        silo->setText(0, QStringLiteral("  ...  "));
        EXPECT_EQ(silo->text(0), QStringLiteral("Silo and Bins")) << "an empty name is refused";
        silo->setText(0, QString(100, QLatin1Char('x')));
        EXPECT_EQ(silo->text(0), QString(80, QLatin1Char('x')));

        w.mo->setCurrentItem(FindNode(w.mo, QStringLiteral("Everybody's Report")));
        w.btnDelete->click();   // a shared row: not this user's to delete
        EXPECT_NE(FindNode(w.mo, QStringLiteral("Everybody's Report")), nullptr);
        w.mo->setCurrentItem(FindNode(w.mo, QString(80, QLatin1Char('x'))));
        w.btnDelete->click();
        EXPECT_EQ(FindNode(w.mo, QString(80, QLatin1Char('x'))), nullptr);
        w.btnDeleteAll->click();
    }).Click(QStringLiteral("btnClose"));
    ShowReportFavourites(fsMainMenu);
    EXPECT_EQ(Others(), others) << "other users' and shared rows untouched";
    EXPECT_TRUE(Mine().isEmpty());
}

// An administrator's Delete All also removes the shared rows it is shown, never another user's.
TEST_F(Favourites, AdministratorsDeleteAllKeepsOtherUsersRows)
{
    SetUserIsAdmin(true);
    EXPECT_EQ(DeleteAllReportFavourites(), 2);
    EXPECT_EQ(Others(), QStringList({"RepFav1234/By Silo", "RepFav77/Other Report"}));
}

// Budget favourites show as not available while the Paddock/Season View shows no budget.
TEST_F(Favourites, BudgetFavouritesWithoutABudget)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("FavoriteReps")).Do([&](TForm& f) {
        auto& w = dynamic_cast<TFavoriteReps&>(f);
        QTreeWidgetItem* budget = FindNode(w.mo, QStringLiteral("Budget Gross Margins"));
        ASSERT_NE(budget, nullptr);
        EXPECT_EQ(TFavoriteReps::ImageOf(budget), 5);
        EXPECT_EQ(TFavoriteReps::ImageOf(budget->parent()), 4);
        w.mo->setCurrentItem(budget);
        EXPECT_FALSE(w.btnPreview->Enabled());
        EXPECT_TRUE(w.btnRename->Enabled());
    }).Click(QStringLiteral("btnClose"));
    ShowReportFavourites(fsMainMenu | fsBudget);
}

// A report previewed from a report dialog is filed under the dialog's chosen report and its place in
// the list.
TEST_F(Favourites, PreviewerFilesTheDialogsChosenReport)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    T_ReportSelector selector(nullptr);
    selector.DoCreate();
    selector.cbReportList->Items().AddStrings(QStringList{"Summary", "By Crop", "By Silo"});
    selector.cbReportList->SetItemIndex(1);
    TQuickRep report;
    report.ReportTitle = "Harvest";
    report.OnNeedData = [n = 0](TQuickRep*, bool& more) mutable { more = n++ < 2; };
    report.AddBand(rbDetail, "Details")->AddLabel("l", "row", 0);
    report.Prepare();
    TkxPreviewForm preview(nullptr, TQRPreviewRequest{&report, nullptr, &report.Prepared()});
    LastCommandID = 1234;
    FindControl<TSpeedButton>(&preview, "btnAddToFavourites")->click();
    EXPECT_TRUE(Mine().contains("RepFav1234/Cropping and Harvest/Harvest Stock on Hand/By Crop/1")) << Mine().join(" | ").toStdString();
}

// With a budget shown, a budget favourite opens through the view's budget-reports item.
TEST_F(Favourites, BudgetFavouriteOpensThroughTheBudgetMenu)
{
    TMenuItem budgetItem(nullptr, QStringLiteral("BudgetGM1"), QStringLiteral("Budget Gross Margins..."));
    int clicked = 0;
    budgetItem.OnClick = [&](TObject*) { ++clicked; };
    BudgetFavouritesAvailable = [] { return true; };
    FindBudgetMenuItem = [&](int id) { return id == 501 ? &budgetItem : nullptr; };
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("FavoriteReps")).Do([&](TForm& f) {
        auto& w = dynamic_cast<TFavoriteReps&>(f);
        QTreeWidgetItem* budget = FindNode(w.mo, QStringLiteral("Budget Gross Margins"));
        ASSERT_NE(budget, nullptr);
        EXPECT_EQ(TFavoriteReps::ImageOf(budget), 2);
        EXPECT_EQ(TFavoriteReps::ImageOf(budget->parent()), 0);
        w.mo->setCurrentItem(budget);
        ASSERT_TRUE(w.btnPreview->Enabled());
        w.btnPreview->click();
        EXPECT_EQ(clicked, 1);
        budgetItem.SetEnabled(false);
        w.LoadFavourites();
        w.mo->setCurrentItem(FindNode(w.mo, QStringLiteral("Budget Gross Margins")));
        EXPECT_FALSE(w.btnPreview->Enabled()) << "a disabled budget item";
    }).Click(QStringLiteral("btnClose"));
    ShowReportFavourites(fsMainMenu | fsBudget);
    BudgetFavouritesAvailable = nullptr;
    FindBudgetMenuItem = nullptr;
}
