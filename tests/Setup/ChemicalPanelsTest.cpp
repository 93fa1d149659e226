// The chemical dialog's optional panels: which options show them, and the restriction on use, the
// stock variance limits and the softness indexes they store; the accounting code a new chemical gets.

#include "Setup/frmChemicals.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The panels depend on global flags and on three small tables: one unit, two growth stages and the
// stock tolerances of type F. Each test sets its flags before it opens the dialog through
// AddChemical.
class ChemicalPanels : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, 6, 'L', 'Litres', 'L', 1, True, False)"));
        for (const char* row : {"1, 'Budburst'", "2, 'Veraison'"})
            Exec(QStringLiteral("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (%1)").arg(QLatin1String(row)));
        Exec(QStringLiteral("INSERT INTO InvTolerances (ConType, ChemType, ValueTolerance, PercentageTolerance) VALUES (2, 'F', 100, 10)"));
        // The units list is held outside the dataset, so it is loaded only after the unit has been
        // inserted, and TearDown frees it again.
        RefreshUnitsList();
    }
    void TearDown() override
    {
        FreeUnitsList();
        // Both flag sets are globals that outlive the fixture; putting back the defaults keeps one
        // test's options out of the next.
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
    // The query is opened live because the dialog adds its record through it. The caller owns it
    // and must keep it open until AddChemical returns.
    std::unique_ptr<TkxQuery> Chemicals()
    {
        return OpenQuery(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE Type = 2 ORDER BY Consumable"),
                         ooLive | ooReRaise);
    }
};

} // namespace

// Restriction on use in the viticulture-only mode; variance limits with consumable interfacing or the
// Halden features; softness indexes with the Halden features only. A new chemical's accounting code is
// its key with interfacing, unless the Halden features are on.
TEST_F(ChemicalPanels, OptionsShowThePanels)
{
    // Three options, then the three panels expected, then the accounting code. "KEY" is only a
    // marker for the chemical's own ConID, which is not known until the record is stored.
    struct Case {
        bool viticulture, halden, interfacing;
        bool restriction, variance, softness;
        const char* acCode;
    };
    // The chemicals of earlier cases stay in the table, so the counter gives each its own name,
    // "Chem 1" to "Chem 5", by which its row is found. It also labels failures.
    int n = 0;
    // The last two cases differ only in the Halden flag: interfacing alone stores the key, while
    // both together store no code.
    for (const Case c : {Case{false, false, false, false, false, false, "NULL"}, Case{true, false, false, true, false, false, "NULL"},
                         Case{false, true, false, false, true, true, "NULL"}, Case{false, false, true, false, true, false, "KEY"},
                         Case{false, true, true, false, true, true, "NULL"}}) {
        ProgramFlags.ViticultureOnlyFlag = c.viticulture;
        ProgramFlags.HaldenCompanyFlag = c.halden;
        EditionFlags.UseConsumableInterfacing = c.interfacing;
        const QString name = QStringLiteral("Chem %1").arg(++n);
        const auto q = Chemicals();
        TTestScript script;
        script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfrmChemicals&>(f);
            // The step runs while the dialog is on screen, so isVisible gives the real state of
            // each panel.
            EXPECT_EQ(form.paRestriction->isVisible(), c.restriction) << n;
            EXPECT_EQ(form.paInvVariance->isVisible(), c.variance) << n;
            EXPECT_EQ(form.paSoftness->isVisible(), c.softness) << n;
            form.cbChemicals->SetText(name);
        }).Click(QStringLiteral("btOK"));
        ASSERT_TRUE(AddChemical(q.get())) << n;
        const QString key = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = '%1'").arg(name)).toString();
        // IIf turns a null code into the word NULL, which keeps it apart from an empty text.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT IIf(ACCode Is Null, 'NULL', ACCode) FROM Consumables WHERE Consumable = '%1'").arg(name)).toString(),
                  QLatin1String(c.acCode) == QLatin1String("KEY") ? key : QStringLiteral("NULL"))
            << n;
    }
}

// What the panels store: the restriction's days and growth stage, both variance limits (shown beside
// the type's defaults) and the three softness indexes with their total.
TEST_F(ChemicalPanels, PanelValuesReachTheChemical)
{
    // Two flags are needed to have all three panels at once: the first brings the restriction, the
    // second the variance limits and the softness indexes.
    ProgramFlags.ViticultureOnlyFlag = true;
    ProgramFlags.HaldenCompanyFlag = true;
    const auto q = Chemicals();
    TTestScript script;
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfrmChemicals&>(f);
        // The type comes before the checks on the defaults, because 100 and 10 are the tolerances
        // stored for type F.
        form.cbxChemType->UserSelect(TfrmChemicals::TypeIndexOf(QStringLiteral("F")));
        form.cbChemicals->SetText(QStringLiteral("Mildew Stop"));
        EXPECT_EQ(form.lbValueDefault->Caption(), QStringLiteral("Default = 100"));
        EXPECT_EQ(form.lbPercentageDefault->Caption(), QStringLiteral("Default = 10"));
        // With no index entered the total is blank, not 0.
        EXPECT_EQ(form.lbSoftnessTotal->Caption(), QString());
        SimulateTyping(form.edHumanSI, QStringLiteral("2.5"));
        // Typing alone leaves the value in the editor; UpdateRecord hands it to the field, and the
        // total follows: 2.5, then 2.5 + 1 = 3.5.
        form.edHumanSI->UpdateRecord();
        EXPECT_EQ(form.lbSoftnessTotal->Caption(), QStringLiteral("2.5"));
        SimulateTyping(form.edEcologicalSI, QStringLiteral("1"));
        form.edEcologicalSI->UpdateRecord();
        EXPECT_EQ(form.lbSoftnessTotal->Caption(), QStringLiteral("3.5"));
        SimulateTyping(form.edRestrictionDays, QStringLiteral("30"));
        form.cbRestrictionGrowth->UserSelect(form.cbRestrictionGrowth->Items().IndexOf(QStringLiteral("Veraison")));
        SimulateTyping(form.edValueTolerance, QStringLiteral("50"));
        SimulateTyping(form.edPercentageTolerance, QStringLiteral("5"));
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddChemical(q.get()));
    // Veraison is stored as its GrowthID, 2. The soil and water index was never typed and stays
    // NULL, although the total was shown without it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChemType, RestrictionOnUseDays, RestrictionOnUseGrowthID, SOH_Value_Tolerance, SOH_Percentage_Tolerance, "
                                  "HumanSoftnessIndex, SoilWaterSoftnessIndex, EcologicalSoftnessIndex FROM Consumables WHERE Consumable = 'Mildew Stop'")),
              QStringList{"F|30|2|50|5|2.5|NULL|1"});
}
