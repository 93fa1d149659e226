// Cropped areas status through its real dialog: which crop areas of the season are listed (main
// sown crops and perennial crops of current paddocks), ticks kept across a change of order and
// written to every row on OK, nothing written on Cancel, and the budget's own rows in budget mode.

#include "Setup/frmCroppedAreasStatusMaint.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CroppedAreasStatus : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')");
        Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 10, 1, 'Creek', -1)");
        Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 11, 1, 'Vines', -1)");
        Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 12, 1, 'Retired', 0)");
        Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Wheat')");
        Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 2, 'Grapes')");
        Exec("INSERT INTO CropVarieties (ClientID, CropID, VarietyID, Variety) VALUES (1, 1, 1, 'Spitfire')");
        Exec("INSERT INTO CropVarieties (ClientID, CropID, VarietyID, Variety) VALUES (1, 2, 2, 'Shiraz')");
        for (const char* table : {"CropStats", "CropStats_Budget"}) {
            const QString budget = QLatin1String(table) == QLatin1String("CropStats") ? QString() : QStringLiteral(", BudgetID");
            const QString id = budget.isEmpty() ? QString() : QStringLiteral(", 7");
            auto row = [&](const char* values) {
                Exec(QStringLiteral("INSERT INTO %1 (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, PerennialID, Area, IsActive%2) VALUES (%3%4)")
                         .arg(QLatin1String(table), budget, QLatin1String(values), id));
            };
            row("1, 10, '2024', 'A', 1, 1, 0, 12, -1");    // main sown crop, perennial 0
            row("1, 10, '2024', 'B', 1, 1, NULL, 8, -1");  // its sowing is not the main crop
            row("1, 11, '2024', 'A', 2, 2, 500, 5, 0");    // perennial crop
            row("1, 12, '2024', 'A', 2, 2, 501, 3, 0");    // a paddock that is not current
            row("1, 11, '2023', 'A', 2, 2, 500, 5, 0");    // another season
        }
        for (int plan : {0, 7}) {
            Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, PdkID, [Year], CropCode, MainCrop, PABRID, TheDate) VALUES (1, 10, '2024', 'A', -1, %1, #4/20/2024#)").arg(plan));
            Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, PdkID, [Year], CropCode, MainCrop, PABRID, TheDate) VALUES (1, 10, '2024', 'B', 0, %1, #5/1/2024#)").arg(plan));
        }
    }
    void TearDown() override
    {
        SetBudgetViewMode(false, 0);
        DatasetFixture::TearDown();
    }
    QStringList Active(const char* table)
    {
        return Rows(QStringLiteral("SELECT PdkID, [Year], CropCode, IIf(IsActive, 1, 0) FROM %1 ORDER BY [Year], PdkID, CropCode").arg(QLatin1String(table)));
    }
    static TfrmCroppedAreasStatusMaint& Form(TForm& f) { return dynamic_cast<TfrmCroppedAreasStatusMaint&>(f); }
    // "Pdk Code" of the listed rows, in the grid's order.
    static QStringList Listed(TForm& f)
    {
        QStringList rows;
        TDBGrid* grid = Form(f).grdAreas;
        // A form whose list could not be read has no rows (rather than ending the run).
        if (!Form(f).Areas) {
            ADD_FAILURE() << "the areas were not read";
            return rows;
        }
        for (int r = 0; r < Form(f).Areas->RecordCount(); ++r)
            rows << grid->CellText(r, QStringLiteral("Pdk")) + QLatin1Char(' ') + grid->CellText(r, QStringLiteral("CropCode"));
        return rows;
    }
    static const QStringList Untouched;
};

const QStringList CroppedAreasStatus::Untouched{"11|2023|A|0", "10|2024|A|1", "10|2024|B|1", "11|2024|A|0", "12|2024|A|0"};

} // namespace

TEST_F(CroppedAreasStatus, TicksSurviveAReorderAndOKWritesEveryRow)
{
    TTestScript script;
    script.ExpectForm("frmCroppedAreasStatusMaint").Do([](TForm& f) {
        EXPECT_EQ(Listed(f), (QStringList{"Creek A", "Vines A [P]"}));
        auto& form = Form(f);
        EXPECT_TRUE(form.grdAreas->EditCell(0, QStringLiteral("IsActive"), false));  // Creek A
        form.SortItems[4]->Click();  // by "Current": the unsaved tick is kept
        EXPECT_TRUE(form.SortItems[4]->Checked());
        EXPECT_EQ(Listed(f), (QStringList{"Creek A", "Vines A [P]"}));
        EXPECT_TRUE(form.grdAreas->EditCell(1, QStringLiteral("IsActive"), true));  // Vines A
        form.SortItems[3]->Click();  // by area
        EXPECT_EQ(Listed(f), (QStringList{"Vines A [P]", "Creek A"}));
    }).Click("btOK");
    EXPECT_TRUE(ShowCroppedAreasStatus(QStringLiteral("2024")));
    EXPECT_EQ(Active("CropStats"), (QStringList{"11|2023|A|0", "10|2024|A|0", "10|2024|B|1", "11|2024|A|1", "12|2024|A|0"}));
    EXPECT_EQ(Active("CropStats_Budget"), Untouched);
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("CropStatusSortIndex"), 0), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CropStatsWork", QStringLiteral("TavWorkLocal")).toInt(), 0) << "work rows cleared";

    // The order chosen last opens the dialog next time; Cancel writes nothing.
    script.ExpectForm("frmCroppedAreasStatusMaint").Do([](TForm& f) {
        EXPECT_TRUE(Form(f).SortItems[3]->Checked());
        EXPECT_TRUE(Form(f).grdAreas->EditCell(0, QStringLiteral("IsActive"), false));
    }).Click("btCancel");
    EXPECT_FALSE(ShowCroppedAreasStatus(QStringLiteral("2024")));
    EXPECT_EQ(Active("CropStats")[3], QStringLiteral("11|2024|A|1"));
}

TEST_F(CroppedAreasStatus, BudgetModeListsAndWritesTheBudgetsRows)
{
    SetBudgetViewMode(true, 7);
    Exec("UPDATE CropStats_Budget SET BudgetID = 8 WHERE PdkID = 11 AND [Year] = '2024'");
    TTestScript script;
    script.ExpectForm("frmCroppedAreasStatusMaint").Do([](TForm& f) {
        EXPECT_EQ(Listed(f), QStringList{"Creek A"}) << "the perennial row is another budget's";
        EXPECT_TRUE(Form(f).grdAreas->EditCell(0, QStringLiteral("IsActive"), false));
    }).Click("btOK");
    EXPECT_TRUE(ShowCroppedAreasStatus(QStringLiteral("2024")));
    EXPECT_EQ(Active("CropStats"), Untouched);
    EXPECT_EQ(Active("CropStats_Budget"), (QStringList{"11|2023|A|0", "10|2024|A|0", "10|2024|B|1", "11|2024|A|0", "12|2024|A|0"}));
}
