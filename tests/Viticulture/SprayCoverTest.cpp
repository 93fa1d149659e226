// The rule engine layer and the days of spray cover with the tests' own cover rules (as many days as
// the spray's stage number, made into a rule image at build time): facts as the engine sees them (a
// value can never assert another fact), reading values back, the cover of one spray (downy mildew at
// stage 4 without a rule run), the cover left on a date, and the irrigation history's lines.

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Viticulture/TendroRules.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

class SprayCover : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseRules(QStringLiteral(TAV_TEST_RULES_FOLDER));
    }
    void UseRules(const QString& folder) { RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), folder); }
    static QString Raised(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
};

} // namespace

TEST_F(SprayCover, FactsReachTheEngineAsWrittenAndNoValueAssertsAnother)
{
    EXPECT_EQ(MakeFactText(QStringLiteral("growth"), QStringLiteral("veraison")), QStringLiteral("(growth veraison)"));
    EXPECT_EQ(ToFactWord(QStringLiteral("Pinot Noir, clone 3.1\\b")), QStringLiteral("Pinot_Noir__clone_3_1_b"));
    EXPECT_EQ(FromFactWord(QStringLiteral("Pinot_Noir")), QStringLiteral("Pinot Noir"));
    EXPECT_EQ(BoolToFactFlag(true) + BoolToFactFlag(false), QStringLiteral("TF"));
    EXPECT_TRUE(FactFlagToBool(QStringLiteral("t")));
    EXPECT_EQ(GetFactValue({QStringLiteral("f-1     (user_x 1)"), QStringLiteral("f-2     (use early_wine)")}, QStringLiteral("use"), QStringLiteral("-")),
              QStringLiteral("1"))
        << "the first line holding the name";
    EXPECT_EQ(GetFactValue({QStringLiteral("f-1     (cover )")}, QStringLiteral("cover"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(GetTargetName(3, true) + GetTargetName(3, false), QStringLiteral("dmDowny Mildew"));
    EXPECT_EQ(Raised([] { GetTargetName(7, true); }), QStringLiteral("TendroWeatherAndModels.GetTargetName()\n\nUnknown ModelID 7"));

    // A variety name made to close its fact and assert another: one fact, and no rule fires.
    InitializeRuleEngine();
    ASSERT_TRUE(LoadRuleBase(QStringLiteral(TAV_TEST_SOURCE_RULES) + QStringLiteral("/scover.clp")));
    ResetRuleEngine();
    AssertFactText(QStringLiteral("stageno"), QStringLiteral("3) (target bs) (growth x) (action P"));
    const QString longValue(60, QLatin1Char('x'));
    AssertFactText(QStringLiteral("variety"), longValue);
    EXPECT_EQ(RunRuleBase(), 0);
    QStringList facts;
    ReadAllFacts(facts);
    EXPECT_EQ(GetFactValue(facts, QStringLiteral("action"), QStringLiteral("none")), QStringLiteral("none")) << facts.join('\n').toStdString();
    EXPECT_EQ(GetFactValue(facts, QStringLiteral("stageno"), QString()), QStringLiteral("3_ _target bs_ _growth x_ _action P")) << "the whole value, one fact";
    EXPECT_EQ(GetFactValue(facts, QStringLiteral("variety"), QString()), longValue) << "never cut";
    ResetRuleEngine();
    RemoveAllRuleFacts();
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Fact : 'growth' - does not have a valid value.")).Answer(mrOk);
        EXPECT_FALSE(AssertFact(QStringLiteral("Pests"), QStringLiteral("growth"), QString()));
        script.Verify();
    }
}

TEST_F(SprayCover, TheDaysOfCoverOfASprayComeFromTheCoverRules)
{
    EXPECT_EQ(GetDaysCover(1, 10, QStringLiteral("Full Bloom"), QStringLiteral("P")), 10);
    EXPECT_EQ(GetDaysCover(3, 5, QStringLiteral("Full Bloom"), QStringLiteral("E")), 5);
    // Downy mildew at stage 4 has no cover and runs no rules: without them it still answers.
    UseRules(GetDatabasePath() + QStringLiteral("/no-rules"));
    EXPECT_EQ(GetDaysCover(3, 4, QStringLiteral("Full Bloom"), QStringLiteral("P")), 0);
    EXPECT_TRUE(Raised([] { GetDaysCover(3, 5, QStringLiteral("Full Bloom"), QStringLiteral("P")); }).startsWith(QStringLiteral("Get Days Cover\n\nUnable to Load Clips file...")));
    EXPECT_TRUE(Raised([] { GetDaysCover(1, 4, QStringLiteral("Full Bloom"), QStringLiteral("P")); }).contains(QStringLiteral("no-rules/scover.bin")));
}

TEST_F(SprayCover, TheCoverLeftOnTheDateIsTheLargestNeverBelowZero)
{
    const TDateTime date = EncodeDate(2006, 12, 4);
    struct Case {
        QStringList lines;
        int left;
    } cases[] = {
        {{QStringLiteral("2006.12.01 09:30, P, 10")}, 7},
        {{QStringLiteral("2006.11.22 00:00, P, 10")}, 0},
        {{QStringLiteral("2006.11.29 00:00, P, 9"), QStringLiteral("2006.12.01 00:00, E, 10"), QStringLiteral("2006.12.02 00:00, -, 0")}, 7},
        {{QStringLiteral("2006.12.05 00:00, P, 10")}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoverLeftOnDate(c.lines, date), c.left) << c.lines.join(" | ").toStdString();
}

// Without the chemical database the targets asked for each get "0"; an entry already there is set.
TEST_F(SprayCover, WithoutTheChemicalDatabaseEveryTargetHasNoCover)
{
    if (!GetAliasPath(TTavAlias::KWDChemDB).isEmpty()) {
        ASSERT_TRUE(SetTavDBPath(TTavAlias::KWDChemDB, QString()));
    }
    ASSERT_TRUE(GetAliasPath(TTavAlias::KWDChemDB).isEmpty());
    TAreaList areas;
    WizardData.AreaList = &areas;
    WizardData.TheDate = EncodeDate(2006, 12, 4);
    WizardData.Year = QStringLiteral("2007");
    const auto back = qScopeGuard([] { WizardData.AreaList = nullptr; });
    TStringList cover;
    cover.AddObject(QStringLiteral("5"), IntToObj(2));
    for (int target : {1, 2, 3, 5})
        GetSprayCoverForTarget(target, QStringLiteral("Full Bloom"), &cover);
    QStringList entries;
    for (int i = 0; i < cover.Count(); ++i)
        entries << QStringLiteral("%1=%2").arg(ObjToInt(cover.Objects(i))).arg(cover[i]);
    EXPECT_EQ(entries, (QStringList{"2=0", "1=0", "3=0", "5=0"}));
}

TEST_F(SprayCover, AnIrrigationEndsAfterItsHours)
{
    EXPECT_EQ(IrrigationHistoryLine(EncodeDate(2006, 12, 1), 3.5, QStringLiteral("2.4")), QStringLiteral("2006.12.01 00:00, 2006.12.01 03:30,2.4"));
    EXPECT_EQ(IrrigationHistoryLine(EncodeDate(2006, 12, 1), 26.25, QStringLiteral("8")), QStringLiteral("2006.12.01 00:00, 2006.12.02 02:15,8"))
        << "24 hours or more end on a later day";
}
