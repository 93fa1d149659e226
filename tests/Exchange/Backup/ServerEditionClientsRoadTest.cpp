// The road of a pastoral company's office on the server where its stations send stock to each other:
// from the dataset tav-serverdb prepared, the home unit's farm, sheep and purchase made through the
// forms, a second business unit added, the ewes agisted to it through the agistment between business
// units (which makes the unit's paddock on the agistment farm), and that paddock following the unit's
// rename and its closing through the unit's dialog. No fixture routine writes a row.

#include "Exchange/Backup/fmClientAdd.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "src/Controls/kxWizard.h"
#include "tests/Exchange/Backup/ServerEditionClientsSupport.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

#include <QDir>
#include <QSet>

using namespace ServerEditionClientsSupport;

namespace {

class ServerEditionClientsRoad : public LivestockRoad {
protected:
    // The destinations the agistment between business units offers on the day, as its line's drop-down
    // lists them; the wizard cancelled.
    QStringList UnitDestinations(const QString& date)
    {
        QStringList shown;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToInternalAgistment(wizard, date);
            TSelectTreatMobs* page = SelectionDriving::SelectionPage();
            ASSERT_NE(page, nullptr);
            TwwDBComboBox* combo = page->Lines->SupplierCombo;
            for (int i = 0; i < combo->Items().Count(); ++i)
                shown << combo->DisplayText(i);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        Diary->Add->Click();
        script.Verify();
        return shown;
    }
    static void ToInternalAgistment(TForm& wizard, const QString& date)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), date);
        auto* choice = Find<TRadioButton>(wizard, "rbInternalAgistmentSending");
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(choice->isVisible()) << "agistment between business units on the server";
        GridDriving::Click(choice);
        GridDriving::Click(Button(wizard, "Next"));
    }
    // A business unit added from the main window with its name typed; the program then works in it.
    int AddUnit(const QString& name)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([name](TForm& f) {
            auto& d = dynamic_cast<TfrmClientAdd&>(f);
            EXPECT_EQ(d.Caption(), QStringLiteral("Add a Business Unit"));
            GridDriving::TypeOver(d.edtChildName, name);
        }).Click(QStringLiteral("btnOK"));
        script.ExpectForm(QStringLiteral("fmProgress")).Always();
        MainWindow->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
        script.Verify();
        return CurrentClientID();
    }
    // F9 again, after a switch of unit.
    void ReopenDiary()
    {
        auto* f9 = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
        ASSERT_NE(f9, nullptr);
        f9->SetEnabled(true);
        f9->trigger();
        Diary = LSDiaryForm();
        ASSERT_NE(Diary, nullptr);
    }
};

} // namespace

TEST_F(ServerEditionClientsRoad, StockAgistedToAnotherUnitFollowsItsRenameAndClosing)
{
    if (!OnServer())
        GTEST_SKIP() << "business units share one database in the server editions only";
    const int home = CurrentClientID();
    const QString homeName = GetCurrentClientName();
    WalkToThePurchase();
    if (HasFatalFailure())
        return;

    // The second station, added from the main window; the program then works in it.
    const int unit = AddUnit(QStringLiteral("Red Gum Flat"));
    ASSERT_NE(unit, home) << Dialogs.Shown.join('\n').toStdString();
    SelectThroughClientSelection(MainWindow, homeName);
    ASSERT_EQ(CurrentClientID(), home);
    ReopenDiary();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(UnitDestinations(QStringLiteral("10/03/2026")).contains(QStringLiteral("Red Gum Flat"))) << "the new unit is offered";

    // 120 of the ewes sent to Red Gum Flat: choosing the unit makes its paddock on the agistment farm.
    const int ewes = Scalar(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE NickName = 'Merino Ewes'")).toInt();
    const int backFlat = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'Back Flat'")).toInt();
    QString shownDestination;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToInternalAgistment(wizard, QStringLiteral("10/03/2026"));
            TSelectTreatMobs* page = SelectionDriving::SelectionPage();
            ASSERT_NE(page, nullptr);
            SelectionDriving::ClickMob(ewes, backFlat);
            TwwDBGrid* grid = page->Lines->grdSel;
            GridDriving::TypeInCell(grid, 0, QStringLiteral("Tally"), QStringLiteral("120"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::PickInCell(grid, 0, QStringLiteral("SupplierID"), QStringLiteral("Red"), QStringLiteral("Red Gum Flat"));
            GridDriving::Key(Qt::Key_Tab);
            page->Lines->PostPending();
            page->CanNext();
            // The line's destination as its drop-down shows it.
            TwwDBComboBox* combo = page->Lines->SupplierCombo;
            const QString value = page->Lines->tbSel->FieldByName(QStringLiteral("SupplierID"))->AsString();
            for (int i = 0; i < combo->Items().Count(); ++i)
                if (combo->Items().Strings(i).section(QLatin1Char('\t'), 1) == value)
                    shownDestination = combo->DisplayText(i);
            // With individual animal records the animals' page follows.
            if (ProgramOptions.IndividualAnimalsInUse) {
                ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
                GridDriving::Click(Button(wizard, "Next"));
                ASSERT_NE(WizardForm->CurrentForm.data(), page);
            }
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            GridDriving::Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        Diary->Add->Click();
        script.Verify();
    }
    EXPECT_EQ(shownDestination, QStringLiteral("Red Gum Flat"));
    const auto agisted = [&] {
        return Rows(QStringLiteral("SELECT ClientID, FarmID, Pdk FROM PdkStats WHERE AgistedToClientID = %1").arg(unit));
    };
    const auto agistedCurrent = [&] {
        return Scalar(QStringLiteral("SELECT IsCurrent FROM PdkStats WHERE AgistedToClientID = %1").arg(unit)).toBool();
    };
    ASSERT_EQ(agisted(), QStringList{QStringLiteral("%1|-10|Red Gum Flat").arg(home)});
    EXPECT_TRUE(agistedCurrent());
    const int station = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE AgistedToClientID = %1").arg(unit)).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 AND MobID = %1 ORDER BY PdkID").arg(ewes)),
              (QStringList{QStringLiteral("%1|80").arg(backFlat), QStringLiteral("%1|120").arg(station)}))
        << "80 stay, 120 stand at the unit's paddock";
    EXPECT_EQ(UnitDestinations(QStringLiteral("11/03/2026")).count(QStringLiteral("Red Gum Flat")), 1) << "the paddock in the unit's place";

    // The unit renamed in its dialog: the paddock takes the first 20 characters of the new name.
    EditThroughClientSelection(MainWindow, QStringLiteral("Red Gum Flat"), [](TfrmClientAdd& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Edit a Business Unit"));
        GridDriving::TypeOver(d.edtChildName, QStringLiteral("Red Gum Flat Pastoral Company"));
    });
    EXPECT_EQ(agisted(), QStringList{QStringLiteral("%1|-10|Red Gum Flat Pastora").arg(home)});
    EXPECT_TRUE(agistedCurrent());

    // Closed: the paddock is no longer current, and neither it nor the unit is offered for a new job.
    EditThroughClientSelection(MainWindow, QStringLiteral("Red Gum Flat Pastoral Company"),
                               [](TfrmClientAdd& d) { ClickOption(d.clbOptions, ActiveOption); });
    EXPECT_FALSE(agistedCurrent());
    EXPECT_FALSE(ClientSelectionNames(MainWindow).contains(QStringLiteral("Red Gum Flat Pastoral Company")));
    const QStringList offered = UnitDestinations(QStringLiteral("12/03/2026"));
    EXPECT_FALSE(offered.contains(QStringLiteral("Red Gum Flat Pastora")) || offered.contains(QStringLiteral("Red Gum Flat Pastoral Company")))
        << offered.join(',').toStdString();
    EXPECT_EQ(CurrentClientID(), home);
}

// The dataset tav-serverdb prepared holds units of measure that no business unit owns. An export of the
// home unit's lists gives keys only to its own rows and leaves the shared ones to every unit; a unit
// that imports the file twice takes the home unit's own units of measure once, and the shared rows stay
// where they were.
TEST_F(ServerEditionClientsRoad, ListsExchangedBetweenUnitsLeaveTheSharedRowsToEveryUnit)
{
    if (!OnServer())
        GTEST_SKIP() << "business units share one database in the server editions only";
    const int home = CurrentClientID();
    const QString homeName = GetCurrentClientName();
    const auto shared = [this] { return Rows(QStringLiteral("SELECT LongUnit, URI FROM Units WHERE (ClientID = 0) OR (ClientID IS NULL) ORDER BY LongUnit")); };
    const auto owned = [this](int unit) { return Rows(QStringLiteral("SELECT LongUnit, URI FROM Units WHERE ClientID = %1 ORDER BY LongUnit, URI").arg(unit)); };
    const QStringList sharedBefore = shared();
    ASSERT_FALSE(sharedBefore.isEmpty()) << "the prepared dataset's units of measure that no unit owns";
    const int north = AddUnit(QStringLiteral("North"));
    ASSERT_NE(north, home);
    SelectThroughClientSelection(MainWindow, homeName);
    ASSERT_EQ(CurrentClientID(), home);
    const QStringList homeBefore = owned(home);
    const QString file = QDir(GetUserPath()).filePath(QStringLiteral("unit lists.xml"));
    ExportListsTo(MainWindow, file);
    EXPECT_EQ(shared(), sharedBefore) << "no shared row taken into the exporting unit";
    EXPECT_EQ(owned(home), homeBefore);
    QStringList afterFirst;
    for (int round = 0; round < 2; ++round) {
        ImportListsInto(MainWindow, file, {QStringLiteral("North")});
        if (round == 0)
            afterFirst = owned(north);
    }
    EXPECT_EQ(CurrentClientID(), home);
    EXPECT_EQ(shared(), sharedBefore);
    EXPECT_EQ(owned(home), homeBefore);
    EXPECT_FALSE(afterFirst.isEmpty());
    EXPECT_EQ(owned(north), afterFirst) << "a second import adds nothing";
    // Each unit of measure once in North's list: the home unit's own, less those the shared rows give.
    const auto names = [](const QStringList& rows) {
        QStringList n;
        for (const QString& row : rows)
            n << row.section(QLatin1Char('|'), 0, 0);
        return n;
    };
    const QStringList northNames = names(owned(north));
    EXPECT_EQ(QSet<QString>(northNames.begin(), northNames.end()).size(), northNames.size()) << northNames.join(',').toStdString();
    for (const QString& name : names(sharedBefore))
        EXPECT_FALSE(northNames.contains(name)) << name.toStdString() << " is shared already";
    for (const QString& name : names(homeBefore))
        EXPECT_TRUE(northNames.contains(name) || names(sharedBefore).contains(name)) << name.toStdString();
}
