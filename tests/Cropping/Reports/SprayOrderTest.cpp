// Spray orders: the client's standing details kept by the defaults dialog (bound, so any quotes are
// kept; only for users who may change records), the order of a planned spray job with its number,
// quantities and the client's own details, and the road from the diary's commands.

#include "Cropping/Entry/PadView.h"
#include "Cropping/Reports/Rep_SprayOrder.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Cropping/Reports/qrep_SprayOrder.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/Reports/PlanPapersFixture.h"

#include <QScopeGuard>

namespace {

// Checks the order's number, quantities and comment lines as plain calculations first, then the
// defaults dialog, the printed order and the diary's commands on a test database. EditDefaults
// fills in the dialog and closes it with the named button; its result tells whether the order may
// go on. The dialog stores one row of defaults for the client, and ShowSprayOrder reads that row
// when it prints, so the defaults have to be saved before the order is shown. The last test runs
// the two together from the diary, where cancelling the dialog must stop the order. The fixture's
// previews counts the papers and text holds the latest one.
TEST(SprayOrderFigures, NumberCommentsAndQuantities)
{
    // A job number is filled with zeros to six digits, and a longer one keeps its last six, so
    // 1234567 gives 234567. An order number of the user's own is printed as it is.
    EXPECT_EQ(TSprayOrderForm::OrderNumber(QString(), false, 123), QStringLiteral("000123"));
    EXPECT_EQ(TSprayOrderForm::OrderNumber(QStringLiteral("P-7"), true, 123), QStringLiteral("P-7"));
    EXPECT_EQ(TSprayOrderForm::OrderNumber(QString(), false, 1234567), QStringLiteral("234567"));
    struct Case {
        double band, config, total;
        bool bandLine, configLine;
    };
    // The total is 2 a hectare over 10 ha, which is 20; a band of 60 makes it 12, and a
    // configuration of 50 makes that 6. A percentage of 0 counts as 100 and prints no line.
    for (const Case& c : {Case{100, 100, 20, false, false}, Case{0, 0, 20, false, false}, Case{60, 100, 12, true, false}, Case{60, 50, 6, true, true}}) {
        SCOPED_TRACE(testing::Message() << "band " << c.band << " config " << c.config);
        double per100 = 0, perTank = 0, total = 0;
        TSprayOrderForm::OrderQuantities(2, 0, 100, 500, 10, c.band, c.config, per100, perTank, total);
        // Band and configuration leave the mixture alone: 2 in 100 of water stays 2 per 100, and a
        // tank of 500 takes 10. They change the total alone.
        EXPECT_DOUBLE_EQ(per100, 2);
        EXPECT_DOUBLE_EQ(perTank, 10);
        EXPECT_DOUBLE_EQ(total, c.total);
        const QStringList lines = TSprayOrderForm::SprayComments(QStringLiteral("100"), 500, 0, true, c.band, c.config, QString());
        EXPECT_EQ(lines.filter(QStringLiteral("Band %: ")).size(), c.bandLine ? 1 : 0);
        EXPECT_EQ(lines.filter(QStringLiteral("Config %: ")).size(), c.configLine ? 1 : 0);
        EXPECT_EQ(lines.first(), QStringLiteral("Water Rate: 100"));
    }
    // The whole list is compared, so figures of 0 must add no line of their own. The extra
    // parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_TRUE(TSprayOrderForm::SprayComments(QString(), 0, 8, false, 0, 0, QStringLiteral("Wind below 15")) ==
                (QStringList{QStringLiteral("Ground Speed: 8"), QStringLiteral("Wind below 15")}));
}

class SprayOrders : public PlanPapersFixture {
protected:
    // The defaults dialog answered by the action and the button.
    bool EditDefaults(const std::function<void(TSprayOrderDefaults&)>& action, const char* button)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("SprayOrderDefaults")).Do([&](TForm& form) { action(static_cast<TSprayOrderDefaults&>(form)); }).Click(
            QString::fromLatin1(button));
        // The script has to be ready before this call, which returns after the scripted button has
        // closed the dialog.
        const bool ok = EditSprayOrderDefaults();
        script.Verify();
        return ok;
    }
};

TEST_F(SprayOrders, TheDefaultsAreInsertedOnFirstUseAndKeepQuotesOfBothKinds)
{
    // With both kinds of quote in one value, a statement built by joining text would break
    // whichever kind it used around its values.
    const QString fax = QStringLiteral("Jo's \"Air\"");
    const QString other = QStringLiteral("Call \"Bob\" at O'Neil's\nbefore 7");
    EXPECT_TRUE(EditDefaults(
        [&](TSprayOrderDefaults& form) {
            // NewRow tells that the client has no row yet, so OK must insert one; the second
            // dialog below finds the row and must not add another.
            EXPECT_TRUE(form.NewRow);
            EXPECT_TRUE(form.FaxTo->Text().isEmpty());
            form.FaxTo->SetText(fax);
            form.FaxNumber->SetText(QStringLiteral("02 5555 0101"));
            form.OtherInfo->SetText(other);
            form.Contact2->SetText(QStringLiteral("Neighbour's house"));
            form.Phone->SetChecked(true);
            form.Roads->SetChecked(true);
            form.TheTime->SetTime(EncodeTime(6, 30, 0, 0));
        },
        "btOK"));
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemSprayOrderDefaults WHERE ClientID = 1")).toInt(), 1);
    // Boxes left unticked are stored as false and not as null, unlike the empty text box checked
    // below.
    for (const auto& [column, value] : {std::pair{"FaxTo", fax}, std::pair{"FaxNumber", QStringLiteral("02 5555 0101")},
                                        std::pair{"NotifyContact2", QStringLiteral("Neighbour's house")}, std::pair{"OtherInstructions", other},
                                        std::pair{"ConfirmByPhone", QStringLiteral("true")}, std::pair{"ConfirmByFax", QStringLiteral("false")},
                                        std::pair{"RoadsNearBy", QStringLiteral("true")}, std::pair{"PrintCosts", QStringLiteral("false")}})
        EXPECT_EQ(Scalar(QStringLiteral("SELECT %1 FROM ChemSprayOrderDefaults").arg(QLatin1String(column))).toString(), value) << column;
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT NotifyContact1 FROM ChemSprayOrderDefaults")).isNull()) << "an empty box is kept as null";
    // The time is kept as a fraction of a day, 6.5 / 24 = 0.270833, and the tolerance is less than
    // a tenth of a second.
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT SprayTime FROM ChemSprayOrderDefaults")).toDouble(), double(EncodeTime(6, 30, 0, 0)), 1e-6);

    // Cancel changes nothing and prints nothing; the next dialog shows what was kept.
    EXPECT_FALSE(EditDefaults(
        [&](TSprayOrderDefaults& form) {
            EXPECT_FALSE(form.NewRow);
            EXPECT_EQ(form.FaxTo->Text(), fax);
            EXPECT_TRUE(form.Roads->Checked());
            form.FaxTo->SetText(QStringLiteral("Changed"));
        },
        "btCancel"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FaxTo FROM ChemSprayOrderDefaults")).toString(), fax);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemSprayOrderDefaults")).toInt(), 1);
}

TEST_F(SprayOrders, AReadOnlyUserPrintsWithoutChangingTheDefaults)
{
    TTavPermission* rights = TavPermission();
    ASSERT_TRUE(rights && rights->Cropping);
    const bool write = rights->Cropping->Write;
    // Puts the write right back however the test ends, also when a failing ASSERT returns early;
    // it is set up before the right is taken away.
    const auto restore = qScopeGuard([&] { rights->Cropping->Write = write; });
    rights->Cropping->Write = false;
    // OK still returns true for this user, as the order may be printed, but the typed name must
    // not reach the table.
    EXPECT_TRUE(EditDefaults([](TSprayOrderDefaults& form) { form.FaxTo->SetText(QStringLiteral("Someone")); }, "btOK"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemSprayOrderDefaults")).toInt(), 0);
}

TEST_F(SprayOrders, TheOrderPrintsTheJobsQuantitiesAndTheClientsOwnDetails)
{
    const int job = PostSpray({22, 23}, {{601, 2}, {602, 0.5}}, {100, 500, 60, 100}, false);
    const QString unit = Scalar(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 6")).toString();
    // A known job number makes the printed order number predictable: 000123.
    Exec(QStringLiteral("UPDATE ChemRecs SET JobNo = 123 WHERE JobNo = %1").arg(job));

    // Without defaults of its own the client gets lines to fill in and the costs; another client's
    // defaults are not printed.
    Exec(QStringLiteral("INSERT INTO ChemSprayOrderDefaults (ClientID, FaxTo, PrintCosts) VALUES (2, 'Other Client Air', 0)"));
    // Client 2's row also says not to print costs, so the cost column checked below shows that
    // this setting was not borrowed either.
    ShowSprayOrder(123, 0, false);
    ASSERT_EQ(previews, 1);
    // The 24 is 2 a hectare over 20 ha at a band of 60 %.
    for (const QString& p : {QStringLiteral("Order No: 000123"), QStringLiteral("Cost/"), QStringLiteral(" 12.00"), QStringLiteral("TO: ____"), QStringLiteral("Time: _____:____"),
                             QStringLiteral("24 ") + unit, QStringLiteral("Band %: 60"), QStringLiteral("Water Rate: 100"),
                             QStringLiteral("Tank Volume: 500"), QStringLiteral("Home / Flat"), QStringLiteral("Home / Hill")})
        EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Other Client Air"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Neighbours Notified?"))) << "no declaration asked";

    // With the client's defaults: its details, its marks and no costs.
    EXPECT_TRUE(EditDefaults(
        [](TSprayOrderDefaults& form) {
            form.FaxTo->SetText(QStringLiteral("Aerial Co"));
            form.Neighbours->SetChecked(true);
            form.TheTime->SetTime(EncodeTime(6, 30, 0, 0));
        },
        "btOK"));
    // The third argument asks for the declaration, where a ticked mark prints as an X and an
    // unticked one as empty brackets.
    ShowSprayOrder(123, 0, true);
    for (const QString& p : {QStringLiteral("TO: Aerial Co"), QStringLiteral("Time: 06:30"), QStringLiteral("Neighbours Notified? [    X    ]"),
                             QStringLiteral("Houses Nearby? [         ]"), QStringLiteral("Signed By :")})
        EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
    // The row just saved has its costs box unticked, and that now takes the place of the costs
    // printed when the client had no row.
    EXPECT_FALSE(text.contains(QStringLiteral("Cost/"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" 12.00"))) << text.toStdString();

    // A job without records gives the message and no order.
    Dialogs.Shown.clear();
    ShowSprayOrder(999, 0, false);
    // The count stays at the two orders printed above.
    EXPECT_EQ(previews, 2);
    // Stops the test here if no message came, since first() must not be called on an empty list.
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown.first().contains(QStringLiteral("No Chemical records were found for this report"))) << Dialogs.Shown.first().toStdString();
}

// From the docked diary: the planned spray row's spray order and its report options.
TEST_F(SprayOrders, TheDiarysCommandsOpenTheDefaultsTheOrderAndTheOptions)
{
    const int job = PostSpray({22}, {{601, 2}}, {100, 500, 100, 100}, false);
    auto* main = new TScafoldForm;
    // Set up before the first check that can fail. The diary is looked up again at the end because
    // the test may stop before it is opened, and it is deleted before the main form.
    const auto closeMain = qScopeGuard([&] {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete main;
    });
    main->SetProgramOptions(true);
    main->resize(1100, 700);
    auto* f7 = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
    ASSERT_NE(f7, nullptr);
    f7->SetEnabled(true);
    f7->trigger();
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    view->GotoDate(EncodeDate(2005, 3, 12));
    bool found = false;
    // Row 0 is skipped. The loop ends as soon as the job is found, so its row stays selected for
    // the commands below.
    for (int row = 1; row < view->RecList->RowCount() && !found; ++row) {
        view->RecList->SetRow(row);
        // The commands follow the selected row, so they are brought up to date after each move;
        // the check that the spray order command is enabled relies on it.
        view->UpdateDiaryCommands();
        // A row may have no info, so the pointer is tested before the job number is read.
        const TDiaryGridRowInfo* info = view->GetSelectedGridRowInfo();
        found = info && info->JobNo == job;
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(view->SprayOrderForm1->Enabled());

    TTestScript script;
    script.ExpectForm(QStringLiteral("SprayOrderDefaults")).Click(QStringLiteral("btCancel"));
    view->SprayOrderForm1->trigger();
    script.Verify();
    EXPECT_EQ(previews, 0) << "cancelled: no order";
    script.ExpectForm(QStringLiteral("SprayOrderDefaults")).Click(QStringLiteral("btOK"));
    view->SprayOrderForm1->trigger();
    script.Verify();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Spraying Order  - Season: 2005"))) << text.toStdString();

    // Printing leaves the options dialog open, so the script has to close it with btCancel before
    // the command returns.
    script.ExpectForm(QStringLiteral("rep_PlansWorkSheetForm")).Do([](TForm& form) {
        FindControl<TButton>(&form, QStringLiteral("btDoIt"))->Click();
    }).Click(QStringLiteral("btCancel"));
    view->PlannedEventWorksheet1->trigger();
    script.Verify();
    EXPECT_EQ(previews, 2);
    // The job has chemicals, so the planned event command gives the spraying worksheet.
    EXPECT_TRUE(text.contains(QStringLiteral("Planned Spraying Worksheet"))) << text.toStdString();
}

} // namespace
