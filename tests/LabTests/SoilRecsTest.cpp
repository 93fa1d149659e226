// Soil test records from the main window on a new dataset: a test with one empty result row per
// picked item, a second test of the same paddock, date and site refused, notes kept with both quote
// kinds, another client's tests kept apart, a test whose rows fail written not at all, the rows
// generated again after the picks changed, and the deletes.

#include "Shared/Shell/HelpViewer.h"
#include "Shared/Shell/MemoEdit.h"
#include "LabTests/fmSoilRecs.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class SoilRecs : public LabTestsFixture {
protected:
    void SetUp() override
    {
        LabTestsFixture::SetUp();
        AddPaddock(1, 11, QStringLiteral("Home"), 101, QStringLiteral("North"));
        AddPaddock(1, 11, QStringLiteral("Home"), 102, QStringLiteral("South"));
    }
    // The picked soil items of a new dataset, in pick order.
    QStringList PickedItems() { return Rows(QStringLiteral("SELECT Id FROM SoilTest WHERE UserPick > 0 ORDER BY UserPick")); }
};

// Fills the entry dialog: paddock, date, season and site.
void EnterTest(TForm& f, const QString& paddock, const QString& date, const QString& season, const QString& site)
{
    EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxPdkId"), paddock)) << paddock.toStdString();
    Retype(FindControl<TkxDBDateEdit>(&f, "cbxDate"), date);
    Retype(FindControl<TComboBox>(&f, "cbxYear"), season);
    Retype(FindControl<TDBEdit>(&f, "edtSite"), site);
}

} // namespace

TEST_F(SoilRecs, ATestFromTheMainWindowGetsOneEmptyRowPerPickedItem)
{
    const QStringList picked = PickedItems();
    ASSERT_GE(picked.size(), 3) << "a new dataset picks soil items";
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([&](TForm& f) {
        EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QString()) << "no tests yet";
        ClickFormButton(f, "btnAdd");
        EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QStringLiteral("2024|  North / Home"));
        EXPECT_EQ(FindControl<TDBGrid>(&f, "DBGrid1")->CellText(0, "LongName"), Scalar("SELECT LongName FROM SoilTest WHERE UserPick = 1").toString());
        ClickFormButton(f, "btnAdd"); // the same paddock, date and site: refused, then cancelled
        ClickFormButton(f, "btNotes");
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("frmSoilRecsMaint")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add a Soil Test Record"));
        EnterTest(f, QStringLiteral("North"), QStringLiteral("12/03/2024"), QStringLiteral("2024"), QStringLiteral("1"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmSoilRecsMaint")).Do([](TForm& f) {
        EnterTest(f, QStringLiteral("North"), QStringLiteral("12/03/2024"), QStringLiteral("2024"), QStringLiteral("1"));
        ClickFormButton(f, "btOK");
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("A record for this Farm / Paddock, Date and Site already exists.")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QStringLiteral("Don't dig \"wet\" soil"));
    }).Click(QStringLiteral("btOK"));
    RunEntry(QStringLiteral("Soil1"));
    script.Verify();

    EXPECT_EQ(Rows("SELECT ClientID, PdkID, [Year], Site, CropCode, PABRID FROM SoilRecs"), QStringList{"1|101|2024|1|#|0"});
    EXPECT_EQ(Rows("SELECT TheDate FROM SoilRecs"), QStringList{"12/03/2024"});
    EXPECT_EQ(Rows("SELECT Notes FROM SoilRecs"), QStringList{QStringLiteral("Don't dig \"wet\" soil")});
    EXPECT_EQ(Rows("SELECT Id FROM SoilRecsDet ORDER BY UserPick"), picked);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM SoilRecsDet WHERE (Result IS NULL) AND (ClientID = 1)"), QStringList{QString::number(picked.size())});
}

// Another client's tests and paddocks stay out of the outline.
TEST_F(SoilRecs, AnotherClientsTestsAreNotListed)
{
    AddPaddock(2, 21, QStringLiteral("Away"), 201, QStringLiteral("East"));
    Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, 5001, 101, '2024', #3/12/2024#, '1', '#')");
    Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (2, 5002, 201, '2023', #3/12/2023#, '1', '#')");
    Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (2, 5003, 101, '2024', #3/13/2024#, '2', '#')");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([](TForm& f) {
        EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QStringLiteral("2024|  North / Home"));
        EXPECT_EQ(FindControl<TDBText>(&f, "stSite")->Text(), QStringLiteral("1"));
        FindControl<TDBNavigator>(&f, "DBNavigator2")->BtnClick(nbLast);
        EXPECT_EQ(FindControl<TDBText>(&f, "stSite")->Text(), QStringLiteral("1")) << "the other client's test of the paddock is not a step";
    }).Click(QStringLiteral("btClose"));
    RunEntry(QStringLiteral("SoilTests1"));
}

// A test whose third result row the engine refuses is not written at all, whether the error is
// answered Abort or Ignore.
TEST_F(SoilRecs, ATestWhoseRowsFailLeavesNothing)
{
    const QString third = PickedItems().at(2);
    const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("SoilRecsDet"), TestSupport::TWriteKind::Insert,
                                               QStringLiteral("NEW.Id = %1").arg(third), QStringLiteral("injected failure"));
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([](TForm& f) { ClickFormButton(f, "btnAdd"); }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("frmSoilRecsMaint")).Do([](TForm& f) {
            EnterTest(f, QStringLiteral("North"), QStringLiteral("12/03/2024"), QStringLiteral("2024"), QStringLiteral("1"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
        RunEntry(QStringLiteral("Soil1"));
        script.Verify();
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM SoilRecs"), QStringList{"0"}) << ModalResultName(answer).toStdString();
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM SoilRecsDet"), QStringList{"0"}) << ModalResultName(answer).toStdString();
    }
}

// "Generate Test Items" after the picks changed: a newly picked item gets its row, the rows still
// picked take their new order, and the row of an item no longer picked stays with its result.
TEST_F(SoilRecs, GeneratingAgainAddsNewItemsAndKeepsTheOthers)
{
    const QStringList picked = PickedItems();
    ASSERT_GE(picked.size(), 2);
    Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, 5001, 101, '2024', #3/12/2024#, '1', '#')");
    for (int i = 0; i < picked.size(); ++i)
        Exec(QStringLiteral("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (1, 5001, %1, %2, %3)").arg(picked[i]).arg(i + 1).arg(i + 10));
    const QString added = Scalar("SELECT MIN(Id) FROM SoilTest WHERE (UserPick IS NULL) OR (UserPick = 0)").toString();
    ASSERT_FALSE(added.isEmpty());
    Exec(QStringLiteral("UPDATE SoilTest SET UserPick = 0 WHERE Id = %1").arg(picked[0]));
    Exec(QStringLiteral("UPDATE SoilTest SET UserPick = UserPick + 100 WHERE Id = %1").arg(picked[1]));
    Exec(QStringLiteral("UPDATE SoilTest SET UserPick = 500 WHERE Id = %1").arg(added));
    const QString reordered = Scalar(QStringLiteral("SELECT UserPick FROM SoilTest WHERE Id = %1").arg(picked[1])).toString();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([](TForm& f) {
        auto* entry = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniGenItems")));
        ASSERT_TRUE(entry && entry->Enabled());
        entry->trigger();
    }).Click(QStringLiteral("btClose"));
    RunEntry(QStringLiteral("Soil1"));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT UserPick, Result FROM SoilRecsDet WHERE Id = %1").arg(picked[0])), QStringList{"1|10"}) << "no longer picked";
    EXPECT_EQ(Rows(QStringLiteral("SELECT UserPick, Result FROM SoilRecsDet WHERE Id = %1").arg(picked[1])), QStringList{reordered + "|11"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT UserPick, Result FROM SoilRecsDet WHERE Id = %1").arg(added)), QStringList{"500|NULL"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SoilRecsDet").toInt(), picked.size() + 1);
}

// Deleting a site's test takes its rows; deleting the last test of a paddock-season takes its node and
// an emptied season's node; "Delete all records for this Pdk / Year" takes the paddock-season's tests
// of this client in one go.
TEST_F(SoilRecs, DeletesTakeTheTestsRowsAndPruneTheOutline)
{
    AddPaddock(2, 21, QStringLiteral("Away"), 201, QStringLiteral("East"));
    const char* tests[] = {"(1, 5001, 101, '2024', #3/12/2024#, '1')", "(1, 5002, 101, '2024', #3/12/2024#, '2')",
                           "(1, 5003, 102, '2023', #3/12/2023#, '1')", "(2, 5004, 101, '2024', #3/12/2024#, '3')"};
    for (const char* t : tests)
        Exec(QStringLiteral("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site) VALUES ") + QLatin1String(t));
    for (int job : {5001, 5002, 5003, 5004})
        Exec(QStringLiteral("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick) VALUES (1, %1, 1, 1)").arg(job));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([](TForm& f) {
        auto* mol = FindControl<TMultiOutline>(&f, "mol");
        EXPECT_EQ(OutlineText(mol), QStringLiteral("2024|  North / Home|2023|  South / Home"));
        ASSERT_TRUE(ClickNode(mol, QStringLiteral("2023") + QChar(0xB2) + QStringLiteral("South / Home")));
        ClickFormButton(f, "btnDelete");
        EXPECT_EQ(OutlineText(mol), QStringLiteral("2024|  North / Home")) << "the season's last test took its nodes";
        ASSERT_TRUE(ClickNode(mol, QStringLiteral("2024") + QChar(0xB2) + QStringLiteral("North / Home")));
        auto* all = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniDeletePdkYear")));
        ASSERT_TRUE(all && all->Enabled());
        all->trigger();
        EXPECT_EQ(OutlineText(mol), QString());
        EXPECT_FALSE(FindControl<TButton>(&f, "btnDelete")->Enabled());
    }).Click(QStringLiteral("btClose"));
    script.ExpectMessage(QStringLiteral("Are you sure you wish to Delete this Soil Test record for this Site only?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Are you sure you wish to Delete all Soil Test records for this Paddock / Year?")).Answer(mrYes);
    RunEntry(QStringLiteral("Soil1"));
    script.Verify();
    EXPECT_EQ(Rows("SELECT JobNo FROM SoilRecs"), QStringList{"5004"});
    EXPECT_EQ(Rows("SELECT JobNo FROM SoilRecsDet"), QStringList{"5004"});
}

// "Delete all records for this Pdk / Year" whose second test the engine refuses to delete takes
// none of the paddock-season's tests or rows, whether the error is answered Abort or Ignore.
TEST_F(SoilRecs, DeletingAllWhoseSecondTestFailsTakesNothing)
{
    for (int job : {5001, 5002, 5003}) {
        Exec(QStringLiteral("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site) VALUES (1, %1, 101, '2024', #3/12/2024#, '%2')")
                 .arg(job)
                 .arg(job - 5000));
        Exec(QStringLiteral("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick) VALUES (1, %1, 1, 1)").arg(job));
    }
    const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("SoilRecs"), TestSupport::TWriteKind::Delete,
                                               QStringLiteral("OLD.JobNo = 5002"), QStringLiteral("injected failure"));
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([](TForm& f) {
            ASSERT_TRUE(ClickNode(FindControl<TMultiOutline>(&f, "mol"), QStringLiteral("2024") + QChar(0xB2) + QStringLiteral("North / Home")));
            auto* all = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniDeletePdkYear")));
            ASSERT_TRUE(all && all->Enabled());
            all->trigger();
            EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QStringLiteral("2024|  North / Home"));
        }).Click(QStringLiteral("btClose"));
        script.ExpectMessage(QStringLiteral("Are you sure you wish to Delete all Soil Test records for this Paddock / Year?")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
        RunEntry(QStringLiteral("Soil1"));
        script.Verify();
        EXPECT_EQ(Rows("SELECT JobNo FROM SoilRecs ORDER BY JobNo"), (QStringList{"5001", "5002", "5003"})) << ModalResultName(answer).toStdString();
        EXPECT_EQ(Rows("SELECT JobNo FROM SoilRecsDet ORDER BY JobNo"), (QStringList{"5001", "5002", "5003"})) << ModalResultName(answer).toStdString();
    }
}

// A new test's results typed as a person types them: a single click on each numeric row's result cell
// (another row's each time), then the value, and a click on the first row again; every value typed is
// kept. F1 in the window opens the help of the soil test records.
TEST_F(SoilRecs, ResultsTypedCellByCellWithSingleClicksAreAllKept)
{
    QStringList numeric;
    for (const QString& id : PickedItems())
        if (Scalar(QStringLiteral("SELECT TextOrNum FROM SoilTest WHERE Id = %1").arg(id)).toString() == QLatin1String("N"))
            numeric << id;
    ASSERT_GE(numeric.size(), 3) << "a new dataset picks numeric soil items";
    const QStringList picked = PickedItems();
    const QStringList values{QStringLiteral("6.5"), QStringLiteral("30"), QStringLiteral("12.25")};
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([&](TForm& f) {
        ClickFormButton(f, "btnAdd");
        auto* grid = FindControl<TDBGrid>(&f, "DBGrid1");
        ASSERT_NE(grid, nullptr);
        GridDriving::Activate(grid);
        for (int i = 0; i < 3; ++i)
            GridDriving::TypeInCell(grid, int(picked.indexOf(numeric[i])), QStringLiteral("Result"), values[i]);
        GridDriving::ClickCell(grid, int(picked.indexOf(numeric[0])), QStringLiteral("Result"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(grid->CellText(int(picked.indexOf(numeric[i])), QStringLiteral("Result")).toDouble(), values[i].toDouble()) << i;

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F1);
        THelpViewer* help = HelpViewerShown();
        ASSERT_NE(help, nullptr) << "F1 on the results";
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("labtests.html"));
        EXPECT_EQ(help->CurrentAnchor(), QStringLiteral("soil"));
        EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("Soil Test Records")));
        CloseHelpViewer();
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("frmSoilRecsMaint")).Do([](TForm& f) {
        EnterTest(f, QStringLiteral("North"), QStringLiteral("12/03/2024"), QStringLiteral("2024"), QStringLiteral("1"));
    }).Click(QStringLiteral("btOK"));
    RunEntry(QStringLiteral("Soil1"));
    script.Verify();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Rows(QStringLiteral("SELECT Result FROM SoilRecsDet WHERE Id = %1").arg(numeric[i])), QStringList{values[i]}) << i;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SoilRecsDet WHERE Result IS NOT NULL").toInt(), 3);
}
