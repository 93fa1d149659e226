// The main window's report commands: Favourites..., the stored harvest stock on hand and the
// perennial crop layouts, through the registered previewer.

#include "Reports/FavoriteReps.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ReportCommands : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) { titles << r.Pages->Title; });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        delete Form;
        RunMainWindowCommand = nullptr;
        FindMenuCommandItem = nullptr;
        DatasetFixture::TearDown();
    }
    TMenuItem* Item(const char* name) { return dynamic_cast<TMenuItem*>(Form->FindComponent(QString::fromLatin1(name))); }
    TScafoldForm* Form = nullptr;
    TQRPreviewer old;
    QStringList titles;
};

} // namespace

// The stock on hand and the perennial layouts run their stored reports; the previewer shows them.
TEST_F(ReportCommands, StockOnHandAndPerennialLayouts)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    Form = new TScafoldForm;
    Form->SetProgramOptions(true);
    Form->RunCommand(QStringLiteral("HarvestStockOnHandReport1Click"), nullptr);
    Form->RunCommand(QStringLiteral("PerennialRepsClick"), nullptr);
    // Nothing is stocked or planted: the reports have no pages, and still reach the previewer.
    EXPECT_EQ(titles, QStringList({"Harvested Produce : Stock on Hand Report", "Perennial Crop Layouts and Areas Report"}));
}

// Favourites... lists the user's favourites, and opening one runs the main window's command.
TEST_F(ReportCommands, FavouritesOpenTheMainWindowsCommands)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    Form = new TScafoldForm;
    Form->SetProgramOptions(true);
    TMenuItem* soh = Item("HarvestStockOnHandReport1");
    ASSERT_NE(soh, nullptr);
    soh->SetEnabled(true);
    soh->trigger();                       // the main menu records the command
    ASSERT_NE(LastCommandID, 0);
    ASSERT_TRUE(AddToReportFavourites(false, QStringLiteral("Stock on hand"), -1));
    EXPECT_EQ(Rows("SELECT Value1 & '|' & Value2 & '|' & Value3 FROM Config WHERE Domain LIKE 'RepFav*'", TavCBDBName),
              QStringList({"Inventory Reports|Stored Harvest Stock on Hand Report|Stock on hand"}));
    titles.clear();
    script.ExpectForm(QStringLiteral("FavoriteReps")).Do([](TForm& f) {
        auto& w = dynamic_cast<TFavoriteReps&>(f);
        const QList<QTreeWidgetItem*> found = w.mo->findItems("Stock on hand", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        w.mo->setCurrentItem(found.first());
        w.btnPreview->click();
    }).Click(QStringLiteral("btnClose"));
    Form->RunCommand(QStringLiteral("Favourites1Click"), nullptr);
    EXPECT_EQ(titles, QStringList({"Harvested Produce : Stock on Hand Report"}));
}
