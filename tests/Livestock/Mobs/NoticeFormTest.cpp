// The stock advice notice form and list driven through their widgets: notices made and numbered by
// their first opening, transport lines and a charge undone by Cancel, the transfer-in check, the list's
// delete of a notice with its job's links (failures injected at each kind of row), and the per-user
// filter that binds and stores a party's name with an apostrophe.

#include "Livestock/View/CancelledSANList.h"
#include "Livestock/View/LSDiaryNotices.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/View/SANList.h"
#include "Livestock/View/SANRecs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTest>

namespace {

// Drives the notice form, the notice list and their dialogs as a user would, then reads the tables
// to see what was stored. Each test queues its answers on a TTestScript first, because
// EditSANForJob and ShowSANList return only after their form has closed; the queued handlers run
// while it is open, and Verify follows the call. Jobs, suppliers and pick-list rows are written
// straight to the tables, while the notices of sale jobs are mostly made through the form by
// SaveSaleNotice. The tests share global flags and a configured first number, so SetUp puts these
// in place before any form opens and the flags are put back afterwards.
class NoticeForm : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // inserts below would run on a fixture that isn't ready.
        if (HasFatalFailure())
            return;
        // The flag is global and decides whether the diary shows its notice entries; TearDown
        // turns it off again.
        ProgramFlags.CattleStation = true;
        TTavPermission::AssignAdmin();
        // Fixes the number of the first notice, so the tests can name 500, 501 and 502 outright.
        SetConfigInteger(clSystem, QStringLiteral("LSSANStart"), 500);
        // The doubled apostrophe is SQL quoting: the stored name is O'Brien, with one. Suppliers
        // 2001 and 2002 are vendors and serve as the consignees the tests choose between; the
        // apostrophe in the first one runs through saving, listing and filtering.
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client, Is_Agent, Is_Carrier, IsCurrent) VALUES (1, 2001, "
                            "'O''Brien', True, False, False, False, True)"));
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client, Is_Agent, Is_Carrier, IsCurrent) VALUES (1, 2002, "
                            "'Smith & Sons', True, False, False, False, True)"));
        // This is the one supplier flagged as a carrier, and the one the tests pick in the
        // CarrierID column of the transport grid.
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client, Is_Agent, Is_Carrier, IsCurrent) VALUES (1, 2003, "
                            "'Haulage Co', False, False, False, True, True)"));
        Exec(QStringLiteral("INSERT INTO QV_TransportModes (ClientID, ModeID, Mode, IsCurrent) VALUES (1, 31, 'Truck', True)"));
        Exec(QStringLiteral("INSERT INTO QV_Yards (ClientID, YardID, Yard, IsCurrent) VALUES (1, 41, 'Roma', True)"));
        Exec(QStringLiteral("INSERT INTO QV_Yards (ClientID, YardID, Yard, IsCurrent) VALUES (1, 42, 'Dalby', True)"));
        Exec(QStringLiteral("INSERT INTO QV_OtherCharges (ClientID, OtherChargesID, OtherCharges, IsCurrent) VALUES (1, 51, 'Yard dues', True)"));
    }
    void TearDown() override
    {
        // Left on, the flag would carry over into whatever test runs next in the same process.
        ProgramFlags.CattleStation = false;
        LivestockFixture::TearDown();
    }
    template <class T> static T* Find(TForm& f, const char* name) { return FindControl<T>(&f, QString::fromLatin1(name)); }
    // Matches on the text the user sees, not on the stored value: "O'Brien" is chosen here
    // although the notice row then holds 2001. UserSelect makes the choice as a user's, so the
    // form can react to it.
    static void Choose(TwwDBComboBox* box, const QString& display)
    {
        for (int i = 0; i < box->Items().Count(); ++i)
            if (box->DisplayText(i) == display) {
                box->UserSelect(i);
                return;
            }
        // A non-fatal failure: the box keeps its value and the test runs on, so later failures may
        // simply follow from this one.
        ADD_FAILURE() << "no " << display.toStdString();
    }
    // A sale job of the ewes with its mob statistics row.
    void SaleJob(int job)
    {
        // SANID and SupplierID are left out of the insert, so the values the tests later read in
        // those columns come from the notice. The date is the same 1 May 2024 that is passed to
        // EditSANForJob.
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, Sales) VALUES (1, %1, 1, 1160, %2, %3, %4, 10)")
                 .arg(job)
                 .arg(DateToSQLStr(false, Day(2024, 5, 1)))
                 .arg(Ewes)
                 .arg(Creek));
    }
    // The notice of a sale job saved through the form with the consignee chosen.
    void SaveSaleNotice(int job, const QString& consignee)
    {
        // The handler has to be queued before EditSANForJob is called, since that call doesn't
        // come back until the handler has clicked Save.
        TTestScript script;
        script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
            Choose(Find<TwwDBComboBox>(f, "cbConsignee"), consignee);
            ClickFormButton(f, QStringLiteral("btSave"));
        });
        // The result is true after a save and false after Cancel. The second argument is the
        // notice's type and is stored as SANType: 0 for these sales, 2 for the transfer in further
        // down.
        EXPECT_TRUE(EditSANForJob(job, 0, Day(2024, 5, 1)));
        script.Verify();
    }
    QStringList Notice(int sanID)
    {
        // Joins three queries into one flat list: the notice, its transport lines, its charges.
        // Comparing two such lists shows a row added, lost or changed in the selected columns; a
        // notice with one line and no charge gives two entries, and a number that isn't there
        // gives an empty list. The transport lines are sorted so that their order can't upset the
        // comparison.
        return Rows(QStringLiteral("SELECT SANID, JobNo, SANType, Status, StationID, ConsignedToID FROM QV_SAN WHERE SANID = %1").arg(sanID)) +
               Rows(QStringLiteral("SELECT TransportModeID, CarrierID, SourceYardID, DestinationYardID FROM QV_Transport WHERE SANID = %1 ORDER BY "
                                   "SourceYardID")
                        .arg(sanID)) +
               Rows(QStringLiteral("SELECT OtherChargeID, OCCost FROM QV_SANOtherCharges WHERE SANID = %1").arg(sanID));
    }
};

} // namespace

// Two jobs' notices are made by their first openings as 500 and 501 and stamped on the jobs' rows with
// the consignee; after 500 is deleted from the list the next notice is 502, never 500 again.
TEST_F(NoticeForm, NumbersFromTheFirstOpening)
{
    SaleJob(5000);
    SaleJob(5001);
    // This job gets no notice until the delete is done, so its number shows what happens to a
    // freed one.
    SaleJob(5002);
    SaveSaleNotice(5000, QStringLiteral("O'Brien"));
    SaveSaleNotice(5001, QStringLiteral("Smith & Sons"));
    // The columns read in the order selected: notice 500 belongs to job 5000, has type 0, status O
    // for open, station 1 and consignee 2001, who is O'Brien.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SANID, JobNo, SANType, Status, StationID, ConsignedToID FROM QV_SAN ORDER BY SANID")),
              (QStringList{QStringLiteral("500|5000|0|O|1|2001"), QStringLiteral("501|5001|0|O|1|2002")}));
    // Saving also writes to the job's own rows, which take the notice number in SANID and the
    // consignee in SupplierID.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SANID, SupplierID FROM LS_MobStats WHERE JobNo IN (5000, 5001) ORDER BY JobNo")),
              (QStringList{QStringLiteral("5000|500|2001"), QStringLiteral("5001|501|2002")}));
    TTestScript script;
    script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) {
        // A cast to a reference throws when the form is of another class, so the lines below never
        // work through a null pointer.
        auto& list = dynamic_cast<TSANList&>(f);
        // When this fails, ASSERT leaves the handler before the delete is clicked, so a wrongly
        // positioned list doesn't lose some other notice.
        ASSERT_EQ(list.SANs->FieldByName("San No")->AsInteger(), 500) << "positioned on the notice asked for";
        QTest::mouseClick(list.btDelete, Qt::LeftButton);
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    // Queued after the list's handler but answered during it: the question comes up while the
    // click on Delete is still being processed.
    script.ExpectMessage(QStringLiteral("Are you sure you wish to delete this SAN.")).Answer(mrYes);
    ShowSANList(500);
    script.Verify();
    // Both the number and the consignee go back to 0 on job 5000, while job 5001 keeps its own.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SANID, SupplierID FROM LS_MobStats WHERE JobNo IN (5000, 5001) ORDER BY JobNo")),
              (QStringList{QStringLiteral("5000|0|0"), QStringLiteral("5001|501|2002")}));
    // Numbers 500 and 501 have been given out and 500 is free again, yet the new notice must take
    // 502.
    SaveSaleNotice(5002, QStringLiteral("O'Brien"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SANID FROM QV_SAN ORDER BY SANID")), (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
}

// An existing notice given two transport lines and a charge through the grids, then Cancel: the notice
// and its lines are as they were. A new notice cancelled is gone, and the next opening makes the next
// number.
TEST_F(NoticeForm, CancelPutsEverythingBack)
{
    SaleJob(5000);
    SaveSaleNotice(5000, QStringLiteral("O'Brien"));
    // Gives the notice a line of its own before the form opens, so Cancel has to keep this one
    // while it removes the new ones.
    Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID, SourceYardID) VALUES (1, 500, 31, 1)"));
    const QStringList before = Notice(500);
    // Two entries are the notice and the line just inserted. Any other count would mean the
    // starting point isn't the one the final comparison relies on.
    ASSERT_EQ(before.size(), 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
        auto& form = dynamic_cast<Tls_SANRecs&>(f);
        // The second opening for job 5000 must find notice 500 and not make another; Cancel then
        // restores it, where a notice made by the opening would be removed.
        EXPECT_TRUE(form.ExistingNotice());
        Choose(form.cbConsignee, QStringLiteral("Smith & Sons"));
        // Pages count from 0, so this is the second page; the transport and charge grids are
        // driven once it is in front.
        form.pcPages->UserChangePage(form.pcPages->Pages(1));
        // Rows count from 0, so the number of lines loaded is also the index of the row below the
        // last one. With one line loaded that is row 1, where the new line is entered.
        const int first = form.Transport->RecordCount();
        GridDriving::PickInCell(form.grdTransport, first, QStringLiteral("TransportModeID"), QStringLiteral("Tr"), QStringLiteral("Truck"));
        GridDriving::Key(Qt::Key_Tab);
        GridDriving::PickInCell(form.grdTransport, first, QStringLiteral("CarrierID"), QStringLiteral("Haul"), QStringLiteral("Haulage Co"));
        GridDriving::Key(Qt::Key_Tab);
        form.Transport->Post();
        // A second new line, posted without choosing anything in it, so that Cancel also has to
        // remove a line that holds no picked values.
        form.Transport->Append();
        form.Transport->Post();
        GridDriving::PickInCell(form.grdCharges, 0, QStringLiteral("OtherChargeID"), QStringLiteral("dues"), QStringLiteral("Yard dues"));
        form.OC->Post();
        // The rows are already in the tables at this point. Cancel therefore has to undo stored
        // changes, and dropping the edits held by the form wouldn't be enough.
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM QV_Transport WHERE SANID = 500")), 1) << "new lines were posted while the form was open";
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SANOtherCharges WHERE SANID = 500")), 1) << "the charge was posted";
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    EXPECT_FALSE(EditSANForJob(5000, 0, Day(2024, 5, 1)));
    script.Verify();
    // The list has to match entry for entry: consignee 2001 again in place of 2002, the one
    // original transport line, and no charge.
    EXPECT_EQ(Notice(500), before);

    SaleJob(5001);
    // A separate script, because the one above has been played through and verified.
    TTestScript first;
    first.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) { ClickFormButton(f, QStringLiteral("btCancel")); });
    EXPECT_FALSE(EditSANForJob(5001, 0, Day(2024, 5, 1)));
    first.Verify();
    // Opening the form had already made a notice for the job, so Cancel must take the row out
    // again.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN WHERE JobNo = 5001")), 0);
    SaveSaleNotice(5001, QStringLiteral("O'Brien"));
    // The helper returns the value the query selects, here the number itself and not a count. It
    // is 502 and not 501: the cancelled opening used up 501 although its row is gone, so the next
    // number can't be worked out from the highest row left.
    EXPECT_EQ(Count(QStringLiteral("SELECT SANID FROM QV_SAN WHERE JobNo = 5001")), 502);
}

// A transfer in that did not travel well needs a comment before it saves; with one it saves.
TEST_F(NoticeForm, ATransferInThatDidNotTravelWellNeedsAComment)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
        auto* travelled = Find<TDBCheckBox>(f, "cbTravelledWell");
        ASSERT_TRUE(travelled->isVisible());
        EXPECT_TRUE(travelled->Checked()) << "a transfer in starts as travelled well";
        // Clicks 6 pixels in from the left at half height, to land on the box itself; the middle
        // of a wide control can lie beyond its label.
        QTest::mouseClick(travelled, Qt::LeftButton, {}, QPoint(6, travelled->height() / 2));
        // The first of two saves. The message queued below belongs to this one; the second, made
        // with a comment typed, has none queued for it.
        ClickFormButton(f, QStringLiteral("btSave"));
        EXPECT_TRUE(f.isVisible()) << "no comment: the notice is not saved";
        auto* notes = Find<TDBMemo>(f, "memNotes");
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("Two lame"));
        ClickFormButton(f, QStringLiteral("btSave"));
    });
    script.ExpectMessage(QStringLiteral("You have indicated that the stock did not travel well")).Answer(mrOk);
    // Type 2 is the transfer in. Job 5100 has no statistics rows, so the notice here is made from
    // the job number, type and date alone.
    EXPECT_TRUE(EditSANForJob(5100, 2, Day(2024, 5, 1)));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT SANType, TravelledWell, Notes FROM QV_SAN WHERE JobNo = 5100")), QStringList{QStringLiteral("2|False|Two lame")});
}

// The list's delete of notice 12 of job 5000 removes the notice with its lines, clears the notice on
// the rows that carried it and the consignee on every row of the job; a failure injected at any kind
// of row, answered Abort or Ignore, leaves all of it as it was.
TEST_F(NoticeForm, DeletingANoticeFromTheList)
{
    // Builds a notice whose two job rows differ on purpose: sequence 1 carries number 12, sequence
    // 2 carries 0, and both have consignee 2001. That tells apart what is cleared by notice number
    // from what is cleared for the whole job.
    const auto make = [this] {
        Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, Status, TheDate, StationID) VALUES (1, 12, 12, 0, 5000, 'O', %1, 1)")
                 .arg(DateToSQLStr(false, Day(2024, 5, 1))));
        Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID) VALUES (1, 12, 31)"));
        Exec(QStringLiteral("INSERT INTO QV_SANOtherCharges (ClientID, SANID, OCCost) VALUES (1, 12, 4.5)"));
        for (int seq : {1, 2})
            Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, MobID, PdkID, Sales, SANID, SupplierID) VALUES (1, 5000, %1, "
                                "1160, %2, %3, 5, %4, 2001)")
                     .arg(seq)
                     .arg(Ewes)
                     .arg(Creek)
                     .arg(seq == 1 ? 12 : 0));
    };
    make();
    // Takes in the job's rows as well as the notice and its lines, since the delete changes both.
    const auto state = [this] {
        return Notice(12) + Rows(QStringLiteral("SELECT [Sequence], SANID, SupplierID FROM LS_MobStats WHERE JobNo = 5000 ORDER BY [Sequence]"));
    };
    const QStringList before = state();
    // The caller's extra expectations are queued after the confirming question, because a failure
    // message can only come once the delete has been agreed to.
    const auto deleteFromList = [&](std::function<void(TTestScript&)> expectMore) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) {
            QTest::mouseClick(dynamic_cast<TSANList&>(f).btDelete, Qt::LeftButton);
            ClickFormButton(f, QStringLiteral("btClose"));
        });
        script.ExpectMessage(QStringLiteral("Are you sure you wish to delete this SAN.")).Answer(mrYes);
        expectMore(script);
        ShowSANList(12);
        script.Verify();
    };
    struct Case {
        const char* Table;
        TestSupport::TWriteKind Kind;
    };
    // One case for each table the delete writes to: rows are removed from the first three and
    // updated in the last. Wherever the failure falls, the writes to the other tables must not
    // remain.
    const Case cases[] = {{"QV_Transport", TestSupport::TWriteKind::Delete},
                          {"QV_SANOtherCharges", TestSupport::TWriteKind::Delete},
                          {"QV_SAN", TestSupport::TWriteKind::Delete},
                          {"LS_MobStats", TestSupport::TWriteKind::Update}};
    // Four tables with two answers give eight failed deletes, all on the rows made once above.
    // Nothing is rebuilt between passes, so each pass also depends on the one before having left
    // everything in place.
    for (const Case& c : cases)
        for (TModalResult answer : {mrAbort, mrIgnore}) {
            SCOPED_TRACE(c.Table);
            // Makes the first matching write on the table fail. The object is local to the loop
            // body and goes at the end of each pass, so the delete after the loops meets no
            // injected failure.
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, 1, QStringLiteral("injected failure"));
            deleteFromList([&](TTestScript& s) { s.ExpectMessage(QStringLiteral("injected failure")).Answer(answer); });
            EXPECT_EQ(state(), before);
        }
    deleteFromList([](TTestScript&) {});
    // The notice, its line and its charge add no entries any more, which leaves the two job rows.
    // Sequence 2 never carried number 12 but loses its consignee too.
    EXPECT_EQ(state(), (QStringList{QStringLiteral("1|0|0"), QStringLiteral("2|0|0")}));
}

// The filter: without a stored filter only open notices show; a consigned-to of O'Brien filters the
// list, binds the apostrophe, and is stored so that it reads back; a stored date reads back as the same
// day whatever the date order.
TEST_F(NoticeForm, FilterByAPartyWithAnApostrophe)
{
    SaleJob(5000);
    SaleJob(5001);
    SaleJob(5002);
    SaveSaleNotice(5000, QStringLiteral("O'Brien"));
    SaveSaleNotice(5001, QStringLiteral("Smith & Sons"));
    SaveSaleNotice(5002, QStringLiteral("O'Brien"));
    // Notice 502 is closed but also goes to O'Brien. It is the row that shows whether choosing a
    // party keeps the limit to open notices.
    Exec(QStringLiteral("UPDATE QV_SAN SET Status = 'C' WHERE SANID = 502"));
    const int user = GetCurrentUserID();
    // The stored filter lives in the user's row of another database. The row is added only when
    // missing, as the update below would otherwise change nothing and there would be nowhere to
    // store the filter.
    if (Count(QStringLiteral("SELECT COUNT(*) FROM CurrentUsers WHERE UserID = %1").arg(user), QStringLiteral("TAVCBLocal")) == 0)
        Exec(QStringLiteral("INSERT INTO CurrentUsers (UserID, UserName) VALUES (%1, 'tester')").arg(user), QStringLiteral("TAVCBLocal"));
    // Clears whatever filter an earlier run left, so the list starts from its default.
    Exec(QStringLiteral("UPDATE CurrentUsers SET SANListFilter = NULL WHERE UserID = %1").arg(user), QStringLiteral("TAVCBLocal"));
    // Walks the list's own dataset and so leaves it past the last row. The numbers come in the
    // order shown, which means the comparisons check the order as well as the content.
    const auto listed = [](TSANList& list) {
        QStringList numbers;
        for (list.SANs->First(); !list.SANs->Eof(); list.SANs->Next())
            numbers << list.SANs->FieldByName("San No")->AsString();
        return numbers;
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TSANList&>(f);
        EXPECT_EQ(listed(list), (QStringList{QStringLiteral("501"), QStringLiteral("500")})) << "open notices only";
        // The filter dialog opens and is answered by the handler queued below before this click
        // returns, so the next line already sees the filtered list.
        QTest::mouseClick(list.btFilter, Qt::LeftButton);
        // Of the three notices, 501 goes to another party and 502 is closed, which leaves 500.
        EXPECT_EQ(listed(list), QStringList{QStringLiteral("500")});
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectForm(QStringLiteral("SANListFilterForm")).Do([&](TForm& f) {
        auto* to = Find<TComboBox>(f, "cbConsignedTo");
        to->UserSelect(to->Items().IndexOf(QStringLiteral("O'Brien")));
        EXPECT_TRUE(Find<TCheckBox>(f, "cbTo")->Checked()) << "choosing ticks the row";
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    // No particular notice is asked for, where the other tests pass the number to stand on.
    ShowSANList(-1);
    script.Verify();
    TSANFilter stored;
    // Should the query return no row, value(0) gives an empty string and the checks below fail on
    // the contents, without an index out of range.
    stored.ReadStoredText(Rows(QStringLiteral("SELECT SANListFilter FROM CurrentUsers WHERE UserID = %1").arg(user), QStringLiteral("TAVCBLocal")).value(0));
    EXPECT_EQ(stored.ConsignedTo, QStringLiteral("O'Brien"));
    // The quote marks are part of the stored status, unlike the consignee's name, which is kept
    // plain.
    EXPECT_EQ(stored.Status, QStringLiteral("'O'"));

    TSANFilter dated;
    // The two dates test the order of day and month in different ways. The text is written month
    // first, so 31 March is 03/31/2024 and can't be read day first at all; 2 April is 04/02/2024,
    // which would quietly become 4 February.
    dated.FromDate = Day(2024, 3, 31);
    dated.ToDate = Day(2024, 4, 2);
    EXPECT_TRUE(dated.StoredText().contains(QStringLiteral("FromDate=03/31/2024")));
    TSANFilter back;
    back.ReadStoredText(dated.StoredText());
    EXPECT_EQ(back.FromDate, Day(2024, 3, 31));
    EXPECT_EQ(back.ToDate, Day(2024, 4, 2));
    // Numbers that were never set read back as -1, meaning no limit on them.
    EXPECT_EQ(back.SANNo, -1);
    EXPECT_EQ(back.CustomerNo, -1);
}

// The notice entries follow the cattle-station mode: the main window's notices list opens the list,
// and the livestock diary shows its notices button and Tools items only in that mode.
TEST_F(NoticeForm, EntriesFollowTheCattleStationMode)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) { ClickFormButton(f, QStringLiteral("btClose")); });
    // Runs the command by its handler's name, as the main window's button would; the flag is still
    // on from SetUp.
    OpenMain()->RunCommand(QStringLiteral("SANListButtonClick"), nullptr);
    script.Verify();
    for (bool cattleStation : {false, true}) {
        // Set before the diary is built, so each pass looks at a new diary made under that mode.
        ProgramFlags.CattleStation = cattleStation;
        TLS_DiaryForm diary(nullptr);
        auto* button = dynamic_cast<TButton*>(diary.FindComponent(QStringLiteral("SANButton")));
        ASSERT_NE(button, nullptr);
        // The diary is never shown, so isVisible would be false in both modes. isVisibleTo tells
        // whether the button would appear if the diary did.
        EXPECT_EQ(button->isVisibleTo(&diary), cattleStation);
        auto* details = dynamic_cast<TMenuItem*>(diary.FindComponent(QStringLiteral("SANDetails1")));
        ASSERT_NE(details, nullptr);
        // The menu items are brought up to date by this call, so it has to come before their state
        // is read.
        diary.UpdateToolsMenu();
        EXPECT_EQ(details->Visible(), cattleStation);
        EXPECT_FALSE(details->Enabled()) << "no record of a notice kind is selected";
    }
    // For kind 28 the sign of the second argument decides the type: 5 gives 4 and -5 gives 5. Kind
    // 24 has no notice type, which is reported as -1.
    EXPECT_EQ(DiaryKindSANType(28, 5), 4);
    EXPECT_EQ(DiaryKindSANType(28, -5), 5);
    EXPECT_EQ(DiaryKindSANType(24, 5), -1);
}

// The pastoral firm re-uses a cancelled number: the list's Edit opens the job's notice, "Re-Use
// Cancelled SAN..." offers only the cancelled notices of its type and day, OK makes the notice a copy
// of the one chosen and shows the number it will take; once saved the job carries that number, the
// re-used notice is open, unsent and the job's, and the working notice and its lines are gone. None
// re-uses nothing. A failure injected while the number is applied, answered Abort or Ignore, leaves
// the job with its own notice and the cancelled one as it was.
TEST_F(NoticeForm, APastoralFirmNoticeReusesACancelledNumber)
{
    ProgramFlags.KelmCompanyFlag = true;
    // TearDown doesn't reset this flag. The guard does, even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { ProgramFlags.KelmCompanyFlag = false; });
    const QString may1 = DateToSQLStr(false, Day(2024, 5, 1));
    // Markers %1 and %6 each stand twice, so the number also fills DisplaySANID and the day also
    // fills EmailDate, which marks the notice as sent. The job is 4000 plus the number: notice 17
    // belongs to job 4017, well away from job 5000.
    const auto cancelled = [&](int san, int type, const QString& day, bool isCancelled) {
        Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, Status, Cancelled, TheDate, StationID, ConsignedToID, EmailDate) "
                            "VALUES (1, %1, %1, %2, %3, '%4', %5, %6, 1, 2002, %6)")
                 .arg(san)
                 .arg(type)
                 .arg(4000 + san)
                 .arg(isCancelled ? QStringLiteral("B") : QStringLiteral("O"))
                 .arg(isCancelled ? QStringLiteral("True") : QStringLiteral("False"))
                 .arg(day));
    };
    // The one notice that fits: type 0, 1 May, cancelled. Each of the next three differs from it
    // in a single respect, so each tests one condition of the offer.
    cancelled(17, 0, may1, true);
    cancelled(18, 1, may1, true);                                    // another type
    cancelled(19, 0, DateToSQLStr(false, Day(2024, 5, 2)), true);    // another day
    cancelled(20, 0, may1, false);                                   // not cancelled
    // Yard 41 marks this line as belonging to notice 17, so it can be recognised once the number
    // has passed to job 5000.
    Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID, SourceYardID) VALUES (1, 17, 31, 41)"));
    SaleJob(5000);
    SaveSaleNotice(5000, QStringLiteral("O'Brien"));
    const int working = Count(QStringLiteral("SELECT SANID FROM QV_SAN WHERE JobNo = 5000"));
    // The working number must lie clear of 17 to 20, or the queries below would mix it up with the
    // notices set up by hand.
    ASSERT_GT(working, 20);
    // The OR on the job also brings in the working notice, whatever its number, and the transport
    // lines are read without a condition so that a stray one shows up.
    const auto state = [this] {
        return Rows(QStringLiteral("SELECT SANID, JobNo, Cancelled, Status, ConsignedToID FROM QV_SAN WHERE SANID IN (17, 18, 19, 20) OR JobNo = 5000 ORDER BY SANID")) +
               Rows(QStringLiteral("SELECT SANID, SourceYardID FROM QV_Transport ORDER BY SANID")) +
               Rows(QStringLiteral("SELECT JobNo, SANID FROM LS_MobStats WHERE JobNo = 5000"));
    };
    // The list's Edit, the re-use dialog answered by the given step, then Save.
    const auto reuseFromList = [&](std::function<void(TTestScript&)> dialog, std::function<void(TTestScript&)> more) {
        // The expectations are queued in the order things appear: the list, the notice form, the
        // dialog of cancelled notices, then any messages. The last two differ between runs and are
        // therefore passed in as functions.
        TTestScript script;
        script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) {
            QTest::mouseClick(dynamic_cast<TSANList&>(f).btEdit, Qt::LeftButton);
            ClickFormButton(f, QStringLiteral("btClose"));
        });
        script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
            auto& form = dynamic_cast<Tls_SANRecs&>(f);
            ASSERT_TRUE(form.btReuse->isVisible());
            // The dialog of cancelled notices opens and closes within this click, so by the time
            // Save is clicked the choice has been made.
            QTest::mouseClick(form.btReuse, Qt::LeftButton);
            ClickFormButton(f, QStringLiteral("btSave"));
        });
        dialog(script);
        more(script);
        // Opens the list standing on the working notice, which is the one Edit then opens.
        ShowSANList(working);
        script.Verify();
    };
    const QStringList before = state();
    reuseFromList(
        [](TTestScript& s) {
            s.ExpectForm(QStringLiteral("fmCancelledSANList")).Do([](TForm& f) {
                auto& list = dynamic_cast<TfmCancelledSANList&>(f);
                QStringList offered;
                for (list.SANs->First(); !list.SANs->Eof(); list.SANs->Next())
                    offered << list.SANs->FieldByName("San No")->AsString();
                EXPECT_EQ(offered, QStringList{QStringLiteral("17")}) << "only cancelled notices of the same type and day";
                ClickFormButton(f, QStringLiteral("btNone"));
            });
        },
        [](TTestScript&) {});
    EXPECT_EQ(state(), before) << "None re-uses nothing";

    // OK is clicked without choosing a row first. The dialog offers 17 alone, so that is the
    // notice taken.
    const auto chooseSeventeen = [&](TTestScript& s) {
        s.ExpectForm(QStringLiteral("fmCancelledSANList")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btOK")); });
        s.ExpectMessage(QStringLiteral("Are you sure you wish to replace SAN Number...")).Answer(mrYes);
    };
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        // Lets the first delete on QV_SAN through and fails the second, so the failure strikes
        // when part of the work has been done and has to be taken back.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("QV_SAN"), TestSupport::TWriteKind::Delete, 2,
                                               QStringLiteral("injected failure"));
        reuseFromList(chooseSeventeen, [&](TTestScript& s) { s.ExpectMessage(QStringLiteral("injected failure")).Answer(answer); });
        // Job 5000 still points to its working notice, and 17 still belongs to job 4017, cancelled
        // and with status B.
        EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SANID FROM LS_MobStats WHERE JobNo = 5000")), QStringList{QStringLiteral("5000|%1").arg(working)});
        EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, Cancelled, Status FROM QV_SAN WHERE SANID = 17")), QStringList{QStringLiteral("4017|True|B")});
    }

    reuseFromList(chooseSeventeen, [](TTestScript&) {});
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SANID FROM LS_MobStats WHERE JobNo = 5000")), QStringList{QStringLiteral("5000|17")});
    // The condition would match both the working notice and 17. A single row therefore proves two
    // things: 17 now belongs to job 5000, open and no longer cancelled, and the working notice is
    // gone.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SANID, JobNo, Cancelled, Status FROM QV_SAN WHERE JobNo = 5000 OR SANID = 17")),
              QStringList{QStringLiteral("17|5000|False|O")});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN WHERE SANID = 17 AND EmailDate IS NULL")), 1) << "unsent";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_Transport WHERE SANID = %1").arg(working)), 0) << "the working notice's lines are gone";
    // The only line left in the table is the one set up on 17 with yard 41, so the re-used notice
    // keeps its own transport.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SANID, SourceYardID FROM QV_Transport")), QStringList{QStringLiteral("17|41")});
    EXPECT_EQ(glsWizardData.SANID, -1) << "the number is used once";
}

// "Update Lists" offers the maintenance of what the notice picks from, by type: categories for
// agistment returns and away, agistment destinations for agistment away only. Its commands fill the
// form's lists again: a transport mode added in the services form is offered at once, and a new
// agistment destination typed at the prompt becomes a paddock of the agistment pseudo-farm.
TEST_F(NoticeForm, UpdateListsMaintainsWhatTheNoticePicksFrom)
{
    struct Case {
        int Type;
        bool Categories, Agistment;
    };
    // Type 6 is the agistment return and type 7 agistment away; type 0 stands for a notice that
    // has neither extra.
    for (const Case c : {Case{0, false, false}, Case{6, true, false}, Case{7, true, true}}) {
        SCOPED_TRACE(c.Type);
        TTestScript script;
        script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
            auto& form = dynamic_cast<Tls_SANRecs&>(f);
            ASSERT_TRUE(form.btUpdateLists->isVisible());
            QTest::mouseClick(form.btUpdateLists, Qt::LeftButton);
            EXPECT_TRUE(form.pmUpdateLists->isVisible()) << "the menu drops below the button";
            EXPECT_TRUE(form.miServices->isVisible());
            EXPECT_TRUE(form.miContacts->isVisible());
            EXPECT_EQ(form.miCategories->isVisible(), c.Categories);
            EXPECT_EQ(form.miAgistmentList->isVisible(), c.Agistment);
            EXPECT_EQ(form.miNewAgistment->isVisible(), c.Agistment);
            // An open popup menu holds the mouse and keyboard, so it is closed before a command
            // opens another form. trigger() runs an item's command without the menu showing.
            form.pmUpdateLists->hide();
            if (c.Type == 0) {
                // The services form opens and closes within this call, so the lists read below are
                // the refilled ones.
                form.miServices->trigger();
                QStringList modes;
                for (int i = 0; i < form.cbMode->Items().Count(); ++i)
                    modes << form.cbMode->DisplayText(i);
                EXPECT_TRUE(modes.contains(QStringLiteral("Rail"))) << modes.join(',').toStdString();
                // The grid column keeps its own pick list, separate from the combo box, so it is
                // checked on its own.
                const QString column = form.grdTransport->Columns().Find(QStringLiteral("TransportModeID"))->PickList().Text();
                EXPECT_TRUE(column.contains(QStringLiteral("Rail"))) << "the grid's drop-down too";
            }
            if (c.Type == 7)
                form.miNewAgistment->trigger();
            ClickFormButton(f, QStringLiteral("btCancel"));
        });
        // Queued only for the type whose handler opens the services form. The row is written
        // directly, standing in for one a user would add there, and Click then closes the form.
        if (c.Type == 0)
            script.ExpectForm(QStringLiteral("LS_SupplierList")).Do([this](TForm&) {
                Exec(QStringLiteral("INSERT INTO QV_TransportModes (ClientID, ModeID, Mode, IsCurrent) VALUES (1, 32, 'Rail', True)"));
            }).Click(QStringLiteral("btClose"));
        if (c.Type == 7)
            script.ExpectForm(QStringLiteral("InputForm"))
                .Do([](TForm& f) {
                    auto* edit = FindControl<TEdit>(&f, QStringLiteral("edInput"));
                    edit->setFocus();
                    QTest::keyClicks(edit, QStringLiteral("Back O'Bourke"));
                })
                .Click(QStringLiteral("OK"));
        // Adding the type gives jobs 5200, 5206 and 5207, so no pass meets a notice of another.
        // The result is false because each pass ends in Cancel.
        EXPECT_FALSE(EditSANForJob(5200 + c.Type, c.Type, Day(2024, 5, 1)));
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = -10")), QStringList{QStringLiteral("Agisted Livestock")});
    // Checked after the notice itself was cancelled: the new destination is kept regardless,
    // current and with its apostrophe intact.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, IsCurrent FROM PdkStats WHERE FarmID = -10")), QStringList{QStringLiteral("Back O'Bourke|True")});
}

// A click on a column title of the notice list offers the sort at the mouse: the date descending,
// then the number ascending, orders by both in the order chosen, each title showing its arrow; "No
// Sort" on the date leaves the number alone. Only the list's own columns are ever named.
TEST_F(NoticeForm, TheListSortsByTheColumnsChosen)
{
    struct Case {
        const char* Name;
        QList<TSANListSort> Sort;
        const char* Text;
    };
    // The flag beside each name means descending, so Date with true followed by San No with false
    // gives "[Date] DESC, [San No] ASC". The type is ordered by its displayed name. An empty list
    // or an unknown name gives no text at all; column names can't be bound as parameters, so only
    // known ones may reach the statement.
    const Case cases[] = {{"none", {}, ""},
                          {"date descending, then number", {{QStringLiteral("Date"), true}, {QStringLiteral("San No"), false}},
                           " ORDER BY QV_AllSANS.[Date] DESC, QV_AllSANS.[San No] ASC"},
                          {"the type by its name", {{QStringLiteral("SANType"), false}}, " ORDER BY QV_AllSANS.[SANTypeDisplay] ASC"},
                          {"a name that is no column", {{QStringLiteral("Date]; DELETE FROM QV_SAN; --"), false}}, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(SANListSortText(c.Sort), QString::fromLatin1(c.Text)) << c.Name;

    for (int job : {5000, 5001, 5002})
        SaleJob(job);
    SaveSaleNotice(5000, QStringLiteral("O'Brien"));
    SaveSaleNotice(5001, QStringLiteral("Smith & Sons"));
    SaveSaleNotice(5002, QStringLiteral("O'Brien"));
    // Moves 501 to 1 June while 500 and 502 stay on 1 May. Ordering by date now differs from
    // ordering by number, and the two equal dates need the number to settle them.
    Exec(QStringLiteral("UPDATE QV_SAN SET TheDate = %1 WHERE SANID = 501").arg(DateToSQLStr(false, Day(2024, 6, 1))));
    const auto listed = [](TSANList& list) {
        QStringList numbers;
        for (list.SANs->First(); !list.SANs->Eof(); list.SANs->Next())
            numbers << list.SANs->FieldByName("San No")->AsString();
        return numbers;
    };
    // The menu item comes in as a pointer to member, so one helper serves ascending, descending
    // and no sort.
    const auto sortBy = [](TSANList& list, const QString& field, TMenuItem* TSANList::*item) {
        int column = -1;
        for (int i = 0; i < list.grdSAN->VisibleColumnCount(); ++i)
            if (list.grdSAN->VisibleColumn(i)->FieldName().compare(field, Qt::CaseInsensitive) == 0)
                column = i;
        // Leaves only this helper when the column isn't found; the calling handler carries on.
        ASSERT_GE(column, 0) << field.toStdString();
        QHeaderView* header = list.grdSAN->horizontalHeader();
        // The header takes its mouse events on its viewport, and sectionViewportPosition allows
        // for sideways scrolling. Five pixels in keeps the click inside the title and off its left
        // edge.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        ASSERT_TRUE(list.pmSort->isVisible()) << "the sort menu shows at the mouse";
        // The item's command is given no column, so the list has to know it from the title clicked
        // just before.
        list.pmSort->hide();
        (list.*item)->trigger();
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TSANList&>(f);
        sortBy(list, QStringLiteral("Date"), &TSANList::miSortDescending);
        sortBy(list, QStringLiteral("San No"), &TSANList::miSortAscending);
        // 501 comes first with the later date; 500 and 502 share 1 May and follow in rising order
        // of number.
        EXPECT_EQ(listed(list), (QStringList{QStringLiteral("501"), QStringLiteral("500"), QStringLiteral("502")}));
        EXPECT_TRUE(list.SANs->FieldByName("Date")->DisplayLabel().endsWith(QString::fromUtf8("\u25BC")));
        EXPECT_TRUE(list.SANs->FieldByName("San No")->DisplayLabel().endsWith(QString::fromUtf8("\u25B2")));
        // Only the date leaves the sort. The number stays ascending, which puts 501 back between
        // the other two.
        sortBy(list, QStringLiteral("Date"), &TSANList::miNoSort);
        EXPECT_EQ(listed(list), (QStringList{QStringLiteral("500"), QStringLiteral("501"), QStringLiteral("502")}));
        // The number is already sorted ascending; choosing descending replaces that order for the
        // column and reverses the list.
        sortBy(list, QStringLiteral("San No"), &TSANList::miSortDescending);
        EXPECT_EQ(listed(list), (QStringList{QStringLiteral("502"), QStringLiteral("501"), QStringLiteral("500")}));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    ShowSANList(-1);
    script.Verify();
}

// A trucking combination picked by its name on a transport line of a saved notice is kept on the line.
TEST_F(NoticeForm, ATransportLineTakesATruckingCombinationByName)
{
    Exec(QStringLiteral("INSERT INTO QV_TruckingCombinations (ClientID, CombinationID, Combination, IsCurrent) VALUES (1, 61, 'B-double', True)"));
    // The second combination makes the pick meaningful: taking the first entry would store 61, not
    // 62.
    Exec(QStringLiteral("INSERT INTO QV_TruckingCombinations (ClientID, CombinationID, Combination, IsCurrent) VALUES (1, 62, 'Road train', True)"));
    SaleJob(5000);
    SaveSaleNotice(5000, QStringLiteral("O'Brien"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
        auto& form = dynamic_cast<Tls_SANRecs&>(f);
        form.pcPages->UserChangePage(form.pcPages->Pages(1));
        // The notice was saved without transport lines, so row 0 is a new one. The combination
        // below goes into the same row.
        GridDriving::PickInCell(form.grdTransport, 0, QStringLiteral("TransportModeID"), QStringLiteral("Tr"), QStringLiteral("Truck"));
        GridDriving::Key(Qt::Key_Tab);
        GridDriving::PickInCell(form.grdTransport, 0, QStringLiteral("CombinationID"), QStringLiteral("Road"), QStringLiteral("Road train"));
        GridDriving::Key(Qt::Key_Tab);
        // Posts the line before Save is clicked, so both picks are in the row by then.
        form.Transport->Post();
        ClickFormButton(f, QStringLiteral("btSave"));
    });
    EXPECT_TRUE(EditSANForJob(5000, 0, Day(2024, 5, 1)));
    script.Verify();
    // The line holds the IDs behind the names picked: 31 for Truck and 62 for Road train.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TransportModeID, CombinationID FROM QV_Transport WHERE SANID = 500")), QStringList{QStringLiteral("31|62")});
}
