// The road of one chemical pick on a fresh install: the shipped empty dataset, the main window, the
// Consumables List's chemicals page, Add and "..." into the browser in pick mode, a product found by
// typing and taken with "&Select Product", the chemical stored with the product's name, registration
// code, type and both actives; then the Utilities menu's "Chemical Database..." left with "E&xit".

#include "ChemDB/ChemDBMain.h"
#include "Setup/ListsForm.h"
#include "Setup/frmChemicals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/Common/ChemDBLink.h"
#include "Setup/ChemicalSuggestions.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/ChemDBFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class ChemDBRoad : public ChemDBFixture {
protected:
    // Set in the constructor because the test framework runs it before SetUp, where the base
    // fixture prepares the dataset.
    ChemDBRoad() { FromInstall = true; }
    void SetUp() override
    {
        ChemDBFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetCurrentClientID(StartClientID());
        // The admin flag is set before the rights are rebuilt, so that they are worked out for an
        // administrator.
        SetUserIsAdmin(true);
        RebuildUserRights();
        // Options and flags are program-wide, so they start from their defaults before the main
        // window is made and loads its own.
        ProgramOptions = TProgramOptions();
        ProgramFlags = TProgramFlags();
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        SetChemDBDefaults(false);
    }
    void TearDown() override
    {
        // The window goes while the database is still there. If SetUp stopped early, Main is null
        // and the delete does nothing.
        delete Main;
        SetUserIsAdmin(false);
        ProgramOptions = TProgramOptions();
        ChemDBFixture::TearDown();
    }
    // Finds the command behind a menu entry and runs it as the menu would. The forms it opens are
    // answered by the script, so expectations must be in place before the call. A failed assertion
    // leaves only this helper, and the test goes on.
    void RunEntry(const QString& entry)
    {
        const QString command = Main->CommandOf(entry);
        ASSERT_FALSE(command.isEmpty()) << entry.toStdString();
        Main->RunCommand(command, nullptr);
    }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(ChemDBRoad, PickedProductBecomesTheChemical)
{
    ASSERT_TRUE(ProgramOptions.ChemDBEnabled);
    // Only the script writes this, so a browser step that never ran leaves -1 and fails the check
    // below.
    int browserResult = -1;
    TTestScript script;
    // The three forms are nested: the Add click opens the chemical form, and its button opens the
    // browser. Each click returns once the inner form has closed, and only then does the outer
    // step go on to its own closing button.
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        f.pcLists->UserChangePage(f.Pages[TListsForm::kChem].Sheet);
        QTest::mouseClick(f.Pages[TListsForm::kChem].Add, Qt::LeftButton);
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfrmChemicals&>(form);
        ASSERT_TRUE(f.btnChemDB->isVisible());
        QTest::mouseClick(f.btnChemDB, Qt::LeftButton);
        // The browser has already closed here, so the fields show what was picked.
        EXPECT_EQ(f.cbChemicals->Text(), QStringLiteral("Glyphosate Diquat 450"));
        // The database holds the type as H, and the form shows it as a word.
        EXPECT_EQ(f.cbxChemType->Text(), QStringLiteral("Herbicide"));
        ASSERT_NE(f.CurrentSuggestion(), nullptr);
        EXPECT_EQ(f.CurrentSuggestion()->RegistrationCode, QStringLiteral("61234"));
        QStringList actives;
        for (const TActiveIngredientInfo& a : f.CurrentSuggestion()->Actives)
            actives << a.Active;
        // Sorted so that the check does not depend on the order in which the actives arrive.
        actives.sort();
        EXPECT_EQ(actives, (QStringList{"Diquat", "Glyphosate"}));
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& form) {
        TChemDBMainForm& b = Browser(form);
        EXPECT_TRUE(b.btnSelect->isVisible()) << "opened in pick mode";
        TEdit* search = b.Pages[TChemDBMainForm::pgProducts].Search;
        search->setFocus();
        // Selecting all and pressing Backspace empties the box, so the typed letters are the whole
        // search text.
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClicks(search, QStringLiteral("glyph"));
        TListBox* list = b.Pages[TChemDBMainForm::pgProducts].List;
        // Typing alone must select a row. Stopping here on -1 keeps the next line from reading an
        // item that does not exist.
        ASSERT_GE(list->ItemIndex(), 0);
        EXPECT_EQ(list->Items()[list->ItemIndex()], QStringLiteral("Glyphosate Diquat 450"));
        QTest::mouseClick(b.btnSelect, Qt::LeftButton);
        // Read inside the step, while the form reference is still valid.
        browserResult = b.ReturnCode();
    });
    RunEntry(QStringLiteral("Chemicals1"));
    script.Verify();
    EXPECT_EQ(browserResult, cdrtItemSelected);
    const QStringList chemicals = Rows(QStringLiteral("SELECT Consumable, ChemType, CACode, ConID FROM Consumables WHERE Type = 2"));
    // The shipped dataset has no chemicals, so the one row must be the pick.
    ASSERT_EQ(chemicals.size(), 1) << chemicals.join(QLatin1Char(',')).toStdString();
    // ConID is selected last because its value is not known beforehand; the rest can then be
    // checked as a prefix.
    EXPECT_TRUE(chemicals.at(0).startsWith(QStringLiteral("Glyphosate Diquat 450|H|61234|"))) << chemicals.at(0).toStdString();
    // Sections count from 0, so a row ending in "|61234|17" gives "17".
    const QString conID = chemicals.at(0).section(QLatin1Char('|'), 3);
    // The quantities are the amounts seeded in ChemDB_CONSTIT, 90 and 360, now stored against the
    // new consumable.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Actives.Active, ConsumablesActiveIngredients.Quantity FROM ConsumablesActiveIngredients INNER JOIN Actives "
                                  "ON ConsumablesActiveIngredients.ActiveID = Actives.ActiveID WHERE ConID = %1 ORDER BY Actives.Active")
                       .arg(conID)),
              (QStringList{"Diquat|90", "Glyphosate|360"}));

    // The Utilities menu's entry: browse only, left with Exit.
    int exitResult = -1;
    TTestScript browse;
    browse.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& form) {
        TChemDBMainForm& b = Browser(form);
        // The same window serves both ways in; without pick mode it hides the select button and
        // labels its close button as an exit.
        EXPECT_FALSE(b.btnSelect->isVisible());
        EXPECT_EQ(b.btnClose->Caption(), QStringLiteral("E&xit"));
        QTest::mouseClick(b.btnClose, Qt::LeftButton);
        exitResult = b.ReturnCode();
    });
    RunEntry(QStringLiteral("ChemicalDatabase1"));
    browse.Verify();
    // Leaving by Exit answers with a different code from a pick, so a caller can tell that nothing
    // was chosen.
    EXPECT_EQ(exitResult, cdrtOkay);
}
