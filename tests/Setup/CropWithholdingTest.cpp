// The crop withholding periods of a chemical: one row per crop at the chemical's general period,
// rows of crops that are gone removed, and edits in the grid saved.

#include "Setup/PickWHPperCropForm.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CropWithholding : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Wheat')"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 2, 'Barley')"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemWithHold) VALUES (1, 100, 'Roundup', 2, 14)"));
        Exec(QStringLiteral("INSERT INTO ConsumablesWHPperCrop (ClientID, ConID, CropID, WHP) VALUES (1, 100, 99, 3)"));
    }
};

} // namespace

TEST_F(CropWithholding, OneRowPerCropAtTheGeneralPeriodAndEditsSaved)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickWHPperCropForm")).Do([](TForm& f) {
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("grdWHP"));
        ASSERT_TRUE(grid->isEnabled());
        EXPECT_EQ(grid->CellText(0, QStringLiteral("CropName")), QStringLiteral("Barley"));
        EXPECT_TRUE(static_cast<TPickWHPperCropForm&>(f).FollowsGeneralPeriod());
        EXPECT_TRUE(grid->EditCell(0, QStringLiteral("WHP"), 21));
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowCropWithholdingPeriods(100, QStringLiteral("Roundup"), 14));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropID, WHP FROM ConsumablesWHPperCrop WHERE ConID = 100 ORDER BY CropID")),
              (QStringList{"1|14", "2|21"}));

    // A crop added later gets the chemical's current general period; existing rows keep theirs.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 3, 'Canola')"));
    script.ExpectForm(QStringLiteral("PickWHPperCropForm")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowCropWithholdingPeriods(100, QStringLiteral("Roundup"), 7));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropID, WHP FROM ConsumablesWHPperCrop WHERE ConID = 100 ORDER BY CropID")),
              (QStringList{"1|14", "2|21", "3|7"}));
}

// Without crops the grid is empty and disabled.
TEST_F(CropWithholding, NoCropsGivesADisabledGrid)
{
    Exec(QStringLiteral("DELETE FROM CropNames"));
    TPickWHPperCropForm form;
    form.Prepare(100, QStringLiteral("Roundup"), 14);
    EXPECT_FALSE(form.grdWHP->isEnabled());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ConsumablesWHPperCrop")).toInt(), 0);
}
