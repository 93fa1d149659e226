// The super summary form driven through its buttons: a super summary added under a new name takes in the
// shearings ticked in the pick form and shows their totals; a name taken in another case is refused;
// choosing again replaces the members; the delete takes the row and its links; a failure while the
// members are written leaves the super summary as it was.

#include "Livestock/Wool/fmWoolSuperSummary.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

// Each test starts from three shearings, 501 to 503, each with one ordinary wool summary, 601 to
// 603, and no super summary. The forms are modal, so a test queues what it expects on a
// TTestScript first and then makes the call or click that opens the form; the handlers run inside
// that call. Super and Links afterwards read the stored row and its member links, so the captions
// on the form and the database are checked separately.
class SuperSummaryForm : public LivestockFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the inserts below need its database; after a fatal
        // failure there nothing more is set up.
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        // LivestockEditAllowed is a global, so its value is kept for TearDown, and it is switched
        // on because these tests add, change and delete.
        SavedAllowed = LivestockEditAllowed;
        LivestockEditAllowed = true;
        // The start dates come out as 1 September 2024, 1 March 2025 and 1 October 2025. In that
        // order the names are not alphabetical, which lets Pick tell a list sorted by date from
        // one sorted by name.
        for (const auto& [id, name, month] : {std::tuple{501, "Spring 2024", 9}, std::tuple{502, "Autumn 2025", 3}, std::tuple{503, "Spring 2025", 10}})
            Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, [Name], StartDate, ShearYear, ShearMonth, LotsOnly) VALUES (1, %1, '%2', %3, "
                                "'2024', '1', 0)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), DateToSQLStr(false, Day(id == 501 ? 2024 : 2025, month, 1))));
        // Head, greasy and clean kilograms, bales, micron, gross and shearing cost of each shearing.
        for (const auto& [summary, shearing, tally, gfw, cfw, micron, gross] :
             {std::tuple{601, 501, 100, 500.0, 300.0, 20.0, 4000.0}, std::tuple{602, 502, 300, 1500.0, 1000.0, 22.0, 9000.0},
              std::tuple{603, 503, 50, 250.0, 150.0, 18.0, 1500.0}})
            Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, IsSuperSummary, SumTally, SumLambs, SumLots, SumBales, SumFlcs, "
                                "SumPcs, SumTotGfw, SumTotCfw, AveMicron, SumGross, SumShearing, SumFreight, SumTests, SumLevy, SumTax, SumBroker, "
                                "SumOther) VALUES (1, %1, %2, False, %3, 0, 2, 4, 3, 1, %4, %5, %6, %7, 100, 0, 0, 0, 0, 0, 0)")
                     .arg(summary)
                     .arg(shearing)
                     .arg(tally)
                     .arg(gfw)
                     .arg(cfw)
                     .arg(micron)
                     .arg(gross));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockEditAllowed = SavedAllowed;
        LivestockFixture::TearDown();
    }
    // Only queues the answer, so it must be called before the click that opens the input form. The
    // name is captured by value because the handler runs after this method has returned.
    static void Name(TTestScript& script, const QString& name)
    {
        script.ExpectForm(QStringLiteral("InputForm"))
            .Do([name](TForm& f) {
                auto* edit = FindControl<TEdit>(&f, QStringLiteral("edInput"));
                edit->setFocus();
                QTest::keyClicks(edit, name);
            })
            .Click(QStringLiteral("OK"));
    }
    // The pick form: the shearings named ticked (every other one not), OK.
    static void Pick(TTestScript& script, const QStringList& shearings)
    {
        // Like Name, this queues a handler for later and captures its list by value. Clear is
        // pressed first so that members ticked when the form opens do not stay in the new choice.
        script.ExpectForm(QStringLiteral("WoolPick")).Do([shearings](TForm& f) {
            QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btClear")), Qt::LeftButton);
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbxItems"));
            EXPECT_EQ(list->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                      (QStringList{QStringLiteral("Spring 2024"), QStringLiteral("Autumn 2025"), QStringLiteral("Spring 2025")}))
                << "by start date";
            for (const QString& s : shearings) {
                const int index = list->Items().IndexOf(s);
                ASSERT_GE(index, 0);
                // Control is held so that a click adds its item to the selection instead of
                // replacing the items clicked before it.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(index).center());
            }
            ClickFormButton(f, QStringLiteral("btOK"));
        });
    }
    // Every super summary as one string, its columns joined by a bar in the order of the SELECT;
    // an empty list means there is none.
    QStringList Super()
    {
        return Rows(QStringLiteral("SELECT SummaryName, SumTally, SumTotGfw, SumTotCfw, AvGfw, Aveyield, AveMicron, SumGross, SumShearing, SumNet FROM "
                                   "LS_WoolSummaries WHERE IsSuperSummary = True"));
    }
    QStringList Links()
    {
        return Rows(QStringLiteral("SELECT SummaryID FROM LS_WoolSummariesToSuperSummaries ORDER BY SummaryID"));
    }
    // True is also what TearDown writes back when SetUp returned before it could save the real
    // value.
    bool SavedAllowed = true;
};

} // namespace

TEST_F(SuperSummaryForm, AddChooseAndDeleteThroughTheForm)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmWoolSuperSummary")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmWoolSuperSummary&>(f);
        EXPECT_FALSE(form.btDelete->isEnabled()) << "no super summary yet";
        // The blanks around the name are deliberate: the row read back after the form closes
        // begins with "Main Clip", without them.
        Name(script, QStringLiteral("  Main Clip "));
        Pick(script, {QStringLiteral("Spring 2024"), QStringLiteral("Autumn 2025")});
        // Both queued forms, first the name and then the pick, are answered within this click, so
        // the list and captions can be checked straight after it.
        QTest::mouseClick(form.btAdd, Qt::LeftButton);
        EXPECT_EQ(form.lbxSummaries->Items().Text().trimmed(), QStringLiteral("Main Clip"));
        // 100 head of Spring 2024 and 300 of Autumn 2025.
        EXPECT_EQ(form.Values[QStringLiteral("SumTally")]->Caption(), QStringLiteral("400"));
        // (500 × 20 + 1500 × 22) / 2000 = 21.5, where a plain mean of the two shearings would give
        // 21.
        EXPECT_EQ(form.Values[QStringLiteral("AveMicron")]->Caption(), QStringLiteral("21.5")) << "weighted by greasy kilograms";
        Name(script, QStringLiteral("MAIN CLIP"));
        // No pick form is queued for this attempt: the name is turned down before any shearing is
        // chosen.
        script.ExpectMessage(QStringLiteral("already exists, please select another name.")).Answer(mrOk);
        QTest::mouseClick(form.btAdd, Qt::LeftButton);
        EXPECT_EQ(form.lbxSummaries->Items().Count(), 1);
        Pick(script, {QStringLiteral("Spring 2025")});
        QTest::mouseClick(form.btSelect, Qt::LeftButton);
        // 50 is Spring 2025 alone; had the new choice been added to the old members, the caption
        // would read 450.
        EXPECT_EQ(form.Values[QStringLiteral("SumTally")]->Caption(), QStringLiteral("50"));
        QTest::mouseClick(form.btOK, Qt::LeftButton);
    });
    // The handler above runs during this call, which returns once the form has been closed with
    // OK.
    ShowWoolSuperSummaries();
    script.Verify();
    // The averages follow from the one remaining member: 250 / 50 = 5 kg a head, 150 / 250 = 60
    // per cent yield, and 1500 less 100 shearing cost leaves 1400 net.
    EXPECT_EQ(Super(), QStringList{QStringLiteral("Main Clip|50|250|150|5|60|18|1500|100|1400")});
    EXPECT_EQ(Links(), QStringList{QStringLiteral("603")});

    TTestScript deleting;
    deleting.ExpectForm(QStringLiteral("fmWoolSuperSummary")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmWoolSuperSummary&>(f);
        ASSERT_TRUE(form.btDelete->isEnabled());
        // The confirmation opens inside the click on Delete, so its answer has to be queued before
        // that click.
        deleting.ExpectMessage(QStringLiteral("Do you wish to remove this Summary")).Answer(mrYes);
        QTest::mouseClick(form.btDelete, Qt::LeftButton);
        EXPECT_EQ(form.lbxSummaries->Items().Count(), 0);
        QTest::mouseClick(form.btOK, Qt::LeftButton);
    });
    ShowWoolSuperSummaries();
    deleting.Verify();
    EXPECT_EQ(Super(), QStringList());
    EXPECT_EQ(Links(), QStringList());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolSummaries")), 3) << "the shearings' summaries stay";
}

// A failure at the second member's link, or at the figures, leaves the members and figures as they were.
TEST_F(SuperSummaryForm, AFailureWhileChoosingLeavesTheSuperSummaryAsItWas)
{
    // The tally of 7 cannot come from any of the members, whose tallies are 100, 300 and 50, so a
    // recalculation that slipped through would be visible.
    Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, SummaryName, IsSuperSummary, SumTally) VALUES (1, 700, 701, 'Main', "
                        "True, 7)"));
    Exec(QStringLiteral("INSERT INTO LS_WoolSummariesToSuperSummaries (ClientID, SummaryID, SuperSummaryID) VALUES (1, 603, 700)"));
    const QStringList before = Super();
    // The first pass fails on the second link, after one link has been written; the second lets
    // the links through and fails on the update of the figures. Both start from the same rows,
    // because the first pass must have changed nothing.
    for (const auto& [table, kind] : {std::pair{"LS_WoolSummariesToSuperSummaries", TestSupport::TWriteKind::Insert},
                                      std::pair{"LS_WoolSummaries", TestSupport::TWriteKind::Update}}) {
        SCOPED_TRACE(table);
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(table), kind, kind == TestSupport::TWriteKind::Insert ? 2 : 1);
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmWoolSuperSummary")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmWoolSuperSummary&>(f);
            // Two shearings are needed here: with one there would be no second link to fail on.
            Pick(script, {QStringLiteral("Spring 2024"), QStringLiteral("Autumn 2025")});
            script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
            QTest::mouseClick(form.btSelect, Qt::LeftButton);
            // The form itself must still show the old figure after the error, not the 400 of the
            // two shearings picked.
            EXPECT_EQ(form.Values[QStringLiteral("SumTally")]->Caption(), QStringLiteral("7"));
            QTest::mouseClick(form.btOK, Qt::LeftButton);
        });
        ShowWoolSuperSummaries();
        script.Verify();
        EXPECT_EQ(Super(), before);
        // The old member is still linked and neither of the newly picked ones is, whichever of the
        // two writes failed.
        EXPECT_EQ(Links(), QStringList{QStringLiteral("603")});
    }
}
