// A saved move or sale opened from the diary's Edit and given a later date: its page lists the mob as it
// stands at the new date without the job (the ewes whole in Creek), and leaving the wizard without
// Finish, or a failure while the stock is shown without the job, leaves every table as it was.

#include "tests/Livestock/Entry/PagePostings.h"
#include "Shared/db/TransactionScope.h"
#include "tests/Support/FaultInjection.h"

#include <memory>

namespace {

class EditToALaterDate : public PagePostings {
protected:
    // The diary's Edit of the saved job, the date typed over with 15 March, Next; the page checked,
    // then Cancel.
    void OpenAtTheFifteenth(const std::function<void()>& check, const std::vector<std::pair<QString, TModalResult>>& messages = {})
    {
        OpenAt(QStringLiteral("15/03/2024"), check, messages);
    }
    void OpenAt(const QString& typed, const std::function<void()>& check, const std::vector<std::pair<QString, TModalResult>>& messages = {})
    {
        TLS_DiaryForm* diary = Diary();
        ASSERT_NE(diary, nullptr);
        ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), SavedJob));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            auto* date = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("TheDate"));
            date->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(date, typed);
            GridDriving::Click(Button(wizard, "Next"));
            check();
            Cancel(wizard);
        });
        for (const auto& [text, answer] : messages)
            script.ExpectMessage(text).Answer(answer);
        diary->EditRec->Click();
        script.Verify();
    }
    // The sale's mobs on its first page, as "code|paddock|head".
    static QStringList SaleMobs()
    {
        QStringList shown;
        for (int i = 0; i < glsWizardData.MobList.Count(); ++i) {
            const auto* mob = static_cast<TMobObj*>(glsWizardData.MobList.Objects(i));
            shown << mob->MobCode.trimmed() + QLatin1Char('|') + mob->Pdk + QLatin1Char('|') + QString::number(mob->Tally);
        }
        return shown;
    }
};

} // namespace

TEST_F(EditToALaterDate, ThePageShowsTheStockWithoutTheJob)
{
    struct Case {
        const char* Name;
        void (PagePostings::*Saved)();
        std::function<QStringList()> Shown;
    };
    const Case cases[] = {
        {"move", &PagePostings::SavedMove,
         [] {
             QStringList shown;
             auto* page = Page<TMoveStockFrm>();
             if (!page)
                 return shown;
             for (int r = 1; r < page->Selected->RowCount(); ++r)
                 if (!page->Selected->Cells(0, r).isEmpty())
                     shown << page->Selected->Cells(0, r) + QLatin1Char('|') + page->Selected->Cells(2, r) + QLatin1Char('|') + page->Selected->Cells(3, r);
             return shown;
         }},
        {"sale", &PagePostings::SavedSale, &EditToALaterDate::SaleMobs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        (this->*c.Saved)();
        const QStringList before = Everything();
        QStringList shown;
        OpenAtTheFifteenth([&] { shown = c.Shown(); });
        EXPECT_EQ(shown, QStringList{QStringLiteral("EWE19|Creek|10")}) << "the ewes where they stood before the job, whole";
        EXPECT_EQ(Everything(), before) << "the job and its history as they were";
        // The job goes again before the next kind.
        DeleteSaved();
    }
}

// An engine error while the job is taken out to show the stock without it (at the job's move taken out,
// at the ewes' row in Creek opened again), answered Abort: the error is shown, nothing of the job or of its mobs' history is changed, and the wizard leaves without Finish.
TEST_F(EditToALaterDate, AFailureWhileShowingTheStockWithoutTheJobChangesNothing)
{
    SavedMove();
    const QStringList before = Everything();
    for (const auto& [table, kind] : {std::pair{"LS_Moves", TestSupport::TWriteKind::Delete}, std::pair{"LS_StkdPdks", TestSupport::TWriteKind::Update}}) {
        SCOPED_TRACE(table);
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(table), kind, 1);
        OpenAtTheFifteenth([] {}, {{QStringLiteral("disk full"), mrAbort}});
        EXPECT_GE(fault->Counted(), 1);
        fault.reset();
        EXPECT_EQ(Everything(), before);
    }
}

// Which edits take the job out while its pages show the stock: only a job that changes head counts,
// given a later date. The saved sale of the ten ewes (12 March) shows them whole in Creek at a later
// date also when the wizard runs inside a transaction already open (the job comes back at its
// savepoint, and the open transaction goes on); at an earlier date, and for a treatment, nothing is
// taken out. Cancel leaves every table as it was.
TEST_F(EditToALaterDate, OnlyAStockJobMovedLaterIsTakenOutAndItAlwaysComesBack)
{
    struct Case {
        const char* Name;
        void (PagePostings::*Saved)();
        const char* Typed;
        bool InTransaction;
        bool TakenOut;
    };
    const Case cases[] = {
        {"sale moved later", &PagePostings::SavedSale, "15/03/2024", false, true},
        {"sale moved later inside an open transaction", &PagePostings::SavedSale, "15/03/2024", true, true},
        {"sale moved earlier", &PagePostings::SavedSale, "05/03/2024", false, false},
        {"treatment moved later", &PagePostings::SavedTreatment, "15/03/2024", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        (this->*c.Saved)();
        const QStringList before = Everything();
        // Counts the job's number rows taken out (the failing row lies far past any job's).
        auto takenOut = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_MobStats"), TestSupport::TWriteKind::Delete, 100000);
        std::unique_ptr<TTransactionScope> outer;
        if (c.InTransaction)
            outer = std::make_unique<TTransactionScope>(CurrentDatabase(), StartWriteTransaction(CurrentDatabase()));
        QStringList shown;
        const bool sale = c.Saved == &PagePostings::SavedSale;
        OpenAt(QString::fromLatin1(c.Typed), [&] { shown = sale ? SaleMobs() : QStringList(); });
        if (sale) {
            EXPECT_EQ(shown, QStringList{QStringLiteral("EWE19|Creek|10")});
        }
        EXPECT_EQ(takenOut->Counted() > 0, c.TakenOut);
        EXPECT_EQ(Everything(), before) << "the job and its history as they were";
        if (outer) {
            EXPECT_TRUE(CurrentDatabase()->InTransaction()) << "the caller's transaction goes on";
            outer->Commit();
            outer.reset();
            EXPECT_EQ(Everything(), before);
        }
        takenOut.reset();
        DeleteSaved();
    }
}
