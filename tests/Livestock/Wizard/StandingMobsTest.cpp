// Every wizard page that lists the mobs standing, opened through the diary's Add after a purchase posted
// through the purchases page on a dataset made from the shipped empty one: the page's picker, read
// through its widgets, lists the merino ewes in Back Flat with their 200 head, and once they are
// clicked the wizard may go on. The pages that other settings bring (the one-mob number change, a
// cattle station's transfers out and estimated deaths) list it as well.

#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/DeathsQAForm.h"
#include "Livestock/Wizard/EstDeathsFrm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Controls/kxStringGrid.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

#include <QScopeGuard>
#include <functional>
#include <vector>

namespace {

// A page of the table: the activity as the first page lists it; the mob's entry as the page shows it
// ("%1" the mob's code); how its picker is reached when the page does not show it itself (the mob dialog
// of "Alter Mob Numbers", the kind of agistment); and what a person enters once the mob is clicked
// before the page lets the job go on, with the control that then shows it may (Next or Finish when
// none is named).
struct TPickerPage {
    const char* Activity;
    const char* Entry;
    std::function<void(TForm& wizard, TTestScript& script, std::function<void(QWidget*)> readPicker)> Open;
    std::function<void(TForm& wizard, TTestScript& script)> Then;
    std::function<bool(TForm& wizard)> Ready = nullptr;
};

class StandingMobs : public LivestockRoad {
protected:
    // The entries of an outline that carry a mob, each with the entry above it ("Back Flat / ...").
    static QStringList Entries(TCustomMultiOutline* outline)
    {
        QStringList entries;
        for (int i = 1; i <= outline->GetItemCount(); ++i) {
            TOutlineNode* node = outline->Items(i);
            if (!TMobObj::IsMobObj(node->Data))
                continue;
            TOutlineNode* parent = node->Parent();
            entries << (parent && parent->GetLevel() > 0 ? parent->Text().trimmed() + QStringLiteral(" / ") : QString()) + node->Text().trimmed();
        }
        return entries;
    }
    // The rows of the visible string grids of a window that carry a mob (a page that lists the mobs in
    // a grid), each as its cells read ("mob | description | paddock | head").
    static QStringList GridEntries(QWidget* root)
    {
        QStringList entries;
        for (auto* grid : root->findChildren<TkxStringGrid*>()) {
            if (!grid->isVisibleTo(root))
                continue;
            for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
                if (TMobObj::IsMobObj(grid->Objects(0, row)))
                    entries << QStringList{grid->Cells(0, row).trimmed(), grid->Cells(1, row).trimmed(), grid->Cells(2, row).trimmed(),
                                           grid->Cells(3, row).trimmed()}
                                   .join(QStringLiteral(" | "));
        }
        return entries;
    }

    // Each page of the table opened through the diary's Add on 3 March 2026: its picker lists the mob
    // as the table gives it, and once it is clicked the page goes on.
    void ExpectEachPageListsThePurchasedMob(const std::vector<TPickerPage>& pages)
    {
        const QString code = MobCode();
        ASSERT_FALSE(code.isEmpty()) << "the mob was made";
        for (const TPickerPage& p : pages) {
            SCOPED_TRACE(p.Activity);
            TTestScript script;
            QStringList listed;
            bool mayGoOn = false;
            script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
                WizardDriving::StartActivity(wizard, QString::fromLatin1(p.Activity), QStringLiteral("03/03/2026"));
                ASSERT_NE(WizardForm->CurrentIndex, 0) << "the activity's page follows the first page";
                p.Open(wizard, script, [&](QWidget* root) {
                    const auto outlines = MobOutlines(root);
                    if (outlines.empty()) {
                        listed = GridEntries(root);
                        ASSERT_FALSE(listed.isEmpty()) << "no mob listed";
                        return;
                    }
                    listed = Entries(outlines.front());
                    if (!listed.isEmpty())
                        ClickEntry(outlines.front(), listed.front().section(QStringLiteral(" / "), 1));
                });
                if (HasFatalFailure())
                    return;
                p.Then(wizard, script);
                mayGoOn = p.Ready ? p.Ready(wizard) : Button(wizard, "Next")->isEnabled() || Button(wizard, "Commit")->isEnabled();
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
            });
            Diary->Add->Click();
            script.Verify();
            EXPECT_EQ(listed, QStringList{QString::fromLatin1(p.Entry).replace(QStringLiteral("%1"), code)});
            EXPECT_TRUE(mayGoOn) << "the page goes on once the mob is clicked";
        }
    }
};

// The control of the wizard's page, enabled.
std::function<bool(TForm&)> Enabled(const char* name)
{
    return [name](TForm& wizard) {
        auto* control = FindControl<QWidget>(&wizard, QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control && control->isEnabled();
    };
}

void TypeInto(TForm& wizard, const char* edit, const QString& text)
{
    auto* e = FindControl<TEdit>(&wizard, QString::fromLatin1(edit));
    ASSERT_NE(e, nullptr) << edit;
    GridDriving::Activate(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

} // namespace

TEST_F(StandingMobs, EveryPageThatListsStandingMobsListsThePurchasedMob)
{
    ProgramOptions.WoolSystem = true;
    ProgramOptions.LSHarvest = true;
    ProgramOptions.LSBreeding = true;
    ProgramOptions.LSTransfers = true;
    ProgramOptions.LSAgistAway = true;
    WalkToThePurchase();
    ASSERT_FALSE(HasFatalFailure());

    // The page's panel shows inside the wizard's window.
    const auto onPage = [](TForm& wizard, TTestScript&, std::function<void(QWidget*)> read) { read(&wizard); };
    const auto nothing = [](TForm&, TTestScript&) {};
    const char* byMob = "Back Flat / %1 - Merino Ewes [200]";
    // The count pages show the mobs by their management group first.
    const char* byGroup = "Back Flat / Merino Ewes          [200]";
    const std::vector<TPickerPage> pages = {
        {"Livestock Movements", byMob, onPage,
         [](TForm& wizard, TTestScript&) {
             auto* destinations = FindControl<TMultiOutline>(&wizard, QStringLiteral("moDestPaddocks"));
             ASSERT_NE(destinations, nullptr);
             ClickEntry(destinations, QStringLiteral("River Paddock"));
         }},
        {"Veterinary Treatments", byGroup, onPage, nothing},
        {"Supplementary Feed", byGroup, onPage, nothing},
        {"Livestock Production", byGroup, onPage, nothing},
        // A shearing is named for the job ("New...").
        {"Shearing and Crutching", byGroup, onPage,
         [](TForm& wizard, TTestScript& script) {
             script.ExpectForm(QStringLiteral("ls_NewShearingForm")).Do([](TForm& f) {
                 Type(Find<TEdit>(f, "edName"), QStringLiteral("Autumn 2026"));
             }).Click(QStringLiteral("btOK"));
             GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("btNewShearing")));
         }},
        {"Livestock Sales", byMob, onPage, nothing},
        {"Mob Transfers", byMob, onPage, nothing},
        // The offspring and the numbers mating or tested are entered once the females are chosen.
        {"Livestock Births", byMob, onPage, nothing, Enabled("btnAddOffspring")},
        {"Mating Records", byMob, onPage, nothing, Enabled("edtNum")},
        {"Pregnancy Tests", byMob, onPage, nothing, Enabled("edtNum")},
        // The mobs a split goes into are lines added once its mob is chosen.
        {"Split and Join Mobs", byMob, onPage, nothing, Enabled("btnAddLine")},
        {"Mob Attributes", "Back Flat / %1 - Merino Ewes [200]  (LU 1.0)", onPage,
         [](TForm& wizard, TTestScript&) { TypeInto(wizard, "edAve", QStringLiteral("45")); }},
        // The many mobs of a number change are chosen in its mob dialog ("Mobs..."), then a count.
        {"Alter Mob Numbers", byMob,
         [](TForm&, TTestScript& script, std::function<void(QWidget*)> read) {
             auto* page = dynamic_cast<TDeathsQAForm*>(WizardForm->CurrentForm.data());
             ASSERT_NE(page, nullptr) << "the page of many mobs";
             script.ExpectForm(QStringLiteral("QuickAddMobs")).Do([read](TForm& dialog) {
                 read(&dialog);
                 ClickFormButton(dialog, QStringLiteral("btOK"));
             });
             GridDriving::Click(page->btnMobs);
         },
         [](TForm&, TTestScript&) {
             auto* page = dynamic_cast<TDeathsQAForm*>(WizardForm->CurrentForm.data());
             ASSERT_NE(page, nullptr);
             GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Found"), QStringLiteral("1"));
             GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
         }},
        // Stock sent away on agistment: the farm's own mobs, each a line waiting for its station.
        {"Agistment Event", byMob,
         [](TForm& wizard, TTestScript&, std::function<void(QWidget*)> read) {
             auto* away = FindControl<TRadioButton>(&wizard, QStringLiteral("rbAgistmentAway"));
             ASSERT_NE(away, nullptr);
             GridDriving::Click(away);
             GridDriving::Click(Button(wizard, "Next"));
             read(&wizard);
         },
         nothing,
         [](TForm& wizard) {
             auto* lines = FindControl<TDBGrid>(&wizard, QStringLiteral("grdSel"));
             return lines && lines->CellText(0, QStringLiteral("Tally")) == QLatin1String("200");
         }},
    };
    ExpectEachPageListsThePurchasedMob(pages);
}

// The pages other settings bring list the purchased mob too: "Alter Mob Numbers" one mob at a time
// (the choice of many mobs turned off), and on a cattle station "Stock Transfers Out" and "Estimated
// Deaths" (its grid lists the mobs of the category chosen).
TEST_F(StandingMobs, PagesOfOtherSettingsListThePurchasedMob)
{
    const TProgramFlags savedFlags = ProgramFlags;
    const auto restore = qScopeGuard([savedFlags] { ProgramFlags = savedFlags; });
    WalkToThePurchase();
    ASSERT_FALSE(HasFatalFailure());
    ProgramOptions.LSMultiSelectAlterNum = false;
    ProgramOptions.LSTransfers = true;
    ProgramOptions.LSEstDeaths = true;
    ProgramFlags.CattleStation = true;

    const auto onPage = [](TForm& wizard, TTestScript&, std::function<void(QWidget*)> read) { read(&wizard); };
    const auto nothing = [](TForm&, TTestScript&) {};
    const std::vector<TPickerPage> pages = {
        {"Alter Mob Numbers", "Back Flat / %1 - Merino Ewes [200]", onPage,
         [](TForm&, TTestScript&) {
             auto* page = dynamic_cast<TDeathsFrm*>(WizardForm->CurrentForm.data());
             ASSERT_NE(page, nullptr) << "the page of one mob";
             Type(page->edtFound, QStringLiteral("1"));
             QTest::keyClick(page->edtFound, Qt::Key_Tab);
         }},
        {"Stock Transfers Out", "Back Flat / %1 - Merino Ewes [200]", onPage, nothing},
        {"Estimated Deaths", "%1 | Merino Ewes | Back Flat | 200",
         [](TForm& wizard, TTestScript&, std::function<void(QWidget*)> read) {
             auto* page = dynamic_cast<TEstDeathsFrm*>(WizardForm->CurrentForm.data());
             ASSERT_NE(page, nullptr) << "the page of estimated deaths";
             Choose(page->cbStock, QStringLiteral("Sheep"));
             read(&wizard);
         },
         [](TForm&, TTestScript&) {
             auto* page = dynamic_cast<TEstDeathsFrm*>(WizardForm->CurrentForm.data());
             ASSERT_NE(page, nullptr);
             Type(page->edtPerc, QStringLiteral("1"));
             GridDriving::Click(page->btnSelectAll);
             GridDriving::Click(page->btnApply);
         }},
    };
    ExpectEachPageListsThePurchasedMob(pages);
}
