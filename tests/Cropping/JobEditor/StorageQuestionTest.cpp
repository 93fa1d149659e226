// The storage-location question of a job's save: asked only for items bought into stock, once per save
// (the editor checks its pages before and again within their transactions) and never while a
// transaction is open; an answer that stops the save says that nothing was saved.

#include "Cropping/Entry/FertPanelForm.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Data/DBTables.h"
#include "tests/Cropping/JobEditor/DiaryRoadFixture.h"

using namespace GridDriving;

namespace {

class StorageQuestion : public DiaryRoadFixture {
protected:
    // A fertiliser job over both paddocks entered through the wizard, at the rate.
    void EnterFertiliser(const QString& rate)
    {
        TTestScript script;
        Run(script, [&](TForm& wizard) {
            auto* page = ToPage<TFertPanelForm>(wizard, QStringLiteral("Fertiliser Applications"), false, AreaPaddocks);
            ASSERT_NE(page, nullptr);
            EnterRow(page, QStringLiteral("ConID"), QStringLiteral("phos"), QStringLiteral("Superphosphate"), QStringLiteral("Rate"), rate);
            FinishWithTheMouse(wizard);
        });
    }
    // The question's answer, noting whether a transaction was open while it waited.
    std::function<TModalResult(TModalRequest&)> Answer(TModalResult answer)
    {
        return [this, answer](TModalRequest&) {
            ++Asked;
            InTransaction = InTransaction || CurrentDatabase()->InTransaction();
            return answer;
        };
    }
    int Asked = 0;
    bool InTransaction = false;
};

} // namespace

TEST_F(StorageQuestion, ASaveAsksOnceOutsideAnyTransactionOnlyForAnItemHeldInStockAndSaysWhenItStopped)
{
    // Superphosphate was never bought into stock: neither the wizard nor the editor asks.
    EnterFertiliser(QStringLiteral("100"));
    TPadViewForm* view = OpenDiary();
    ASSERT_NE(view, nullptr);
    view->GotoDate(EncodeDate(2005, 3, 12));
    const auto editRate = [&](const QString& rate, const std::function<void(TPadEditRecsForm&)>& save) {
        ASSERT_TRUE(ChooseRow(view, 5));
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
            auto& editor = static_cast<TPadEditRecsForm&>(form);
            auto* page = dynamic_cast<TMultiPanelForm*>(editor.Pages[0].Form);
            ASSERT_NE(page, nullptr);
            TypeInCell(page->Selections, 0, QStringLiteral("Rate"), rate);
            ClickNavigator(page->DBNavigator1, nbPost);
            save(editor);
        });
        Click(view->EditRec);
        script.Verify();
    };
    editRate(QStringLiteral("110"), [](TPadEditRecsForm& editor) { Click(editor.Save); });
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Rate FROM FertRecs")), QStringList{QStringLiteral("110")});

    // Bought into stock: the save asks once, with no transaction open; No stops it and says so, the
    // records as they were and the editor still open; Yes saves.
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Purchase, TransactionType) VALUES (1, 9901, 502, "
                        "#1/1/2005#, 5000, True, 'P')"));
    editRate(QStringLiteral("120"), [&](TPadEditRecsForm& editor) {
        {
            TTestScript stop;
            stop.ExpectMessage(QStringLiteral("require storage locations")).Handle(Answer(mrNo));
            stop.ExpectMessage(QStringLiteral("The changes were not saved."));
            Click(editor.Save);
            stop.Verify();
        }
        EXPECT_EQ(Asked, 1);
        EXPECT_EQ(editor.ModalResult(), mrNone) << "the editor stays open";
        EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Rate FROM FertRecs")), QStringList{QStringLiteral("110")}) << "nothing was written";
        TTestScript go;
        go.ExpectMessage(QStringLiteral("require storage locations")).Handle(Answer(mrYes));
        Click(editor.Save);
        go.Verify();
    });
    EXPECT_EQ(Asked, 2) << "once for each save";
    EXPECT_FALSE(InTransaction) << "no question waits inside a transaction";
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Rate FROM FertRecs")), QStringList{QStringLiteral("120")});
}
