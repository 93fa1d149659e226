// The pest and disease recommendation run with the tests' pest rules: the facts the engine is given
// for each kind of block and job, the summary the conclusions make, the two result files and the
// results form's colours; failures (a missing work row, no rule fired, a file that cannot be
// written) leave no result that could pass for this run's.

#include "Shared/Shell/MeasurementWording.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Graphics.h"
#include "tests/Viticulture/PestRecommendationsFixture.h"

#include <QTest>

namespace {

class PestRecommendations : public PestRecommendationsFixture {
protected:
    // Runs the recommendations; the results form, when it shows, is read and closed with OK.
    bool Run(TShown& shown, bool expectForm = true, const QString& message = QString())
    {
        TTestScript script;
        if (!message.isEmpty())
            script.ExpectMessage(message).Answer(mrOk);
        if (expectForm)
            script.ExpectForm(QStringLiteral("fmTendroRecmd")).Do([&shown](TForm& f) { shown = ReadResults(f); }).Click(QStringLiteral("btnOk"));
        const bool result = CreateTendroPestRecommendations();
        script.Verify();
        return result;
    }
    static QString Fact(const TShown& shown, const char* name) { return GetFactValue(shown.Facts, QLatin1String(name), QStringLiteral("<none>")); }
    void WriteSiteFile(const char* name, const QStringList& keys)
    {
        TMemIniFile ini(GetTendroWorkFolder() + QLatin1String(name));
        const QString section = GetModelSiteName(QString(), QStringLiteral("North"), QStringLiteral("2024")).trimmed();
        for (const QString& key : keys)
            ini.WriteString(section, key.section(QLatin1Char('='), 0, 0), key.section(QLatin1Char('='), 1));
        ini.UpdateFile();
    }
};

TRecommendationSite Site(QList<int> targets)
{
    TRecommendationSite site;
    site.Targets = targets;
    site.TheDate = EncodeDate(2024, 3, 12);
    site.ClientFileName = QStringLiteral("Vineyard");
    site.Paddock = QStringLiteral("North");
    site.Season = QStringLiteral("2024");
    site.LastSprayed = QStringLiteral("Never");
    site.AverageRain = 112.456;
    site.TotalRain = 80;
    site.GrowthStage = QStringLiteral("Flowering");
    return site;
}

} // namespace

// The facts of a block and job, a case at a time; each row says what the engine held.
TEST_F(PestRecommendations, TheFactsFollowTheBlockAndTheJob)
{
    AddWorkRows(77);
    ConvertStation(QStringLiteral("2024.03.15"));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QList<int> targets;
        QList<std::pair<const char*, const char*>> facts; // "<none>" for a fact not asserted
    } cases[] = {
        {"end use 4, dried fruit", [this] { Exec(QStringLiteral("UPDATE PerennialCrops SET EndUse = 4")); }, {6}, {{"use", "dried"}, {"qmbugs", "T"}, {"qbs", "F"}}},
        {"late wine on under-vine sprinklers", [this] { Exec(QStringLiteral("UPDATE PerennialCrops SET EndUse = 1")); }, {2, 6},
         {{"use", "late_wine"}, {"irrigation", "uvsprink"}, {"summwethr", "warm_and_wet"}, {"btincid", "12.5"}, {"berrydamag", "T"}, {"mbleaves", "15"}}},
        {"a variety without a row",
         [this] {
             WriteSiteFile("bs.ini", {QStringLiteral("infval=HIGH")});
             ExecuteSQLAlias(QStringLiteral("UPDATE TendroVarieties SET Variety = 'Merlot'"), TavCBDBName);
         },
         {1, 5}, {{"bssus", "nil"}, {"pmsus", "nil"}, {"bsinfpot", "high"}, {"qbs", "T"}, {"bssymptoms", "trace"}, {"bslast3yrs", "trace"}}},
        {"a variety of its own, its name matching as text",
         [this] { ExecuteSQLAlias(QStringLiteral("UPDATE TendroVarieties SET Variety = 'Shiraz'"), TavCBDBName); }, {1, 5},
         {{"bssus", "L"}, {"pmsus", "H"}, {"qbs", "T"}}},
        {"a client of a state", [this] { ExecuteSQLAlias(QStringLiteral("UPDATE ClientBudget SET State = 'SA'"), ClientBudgetDatabaseName()); }, {6}, {{"ausstate", "sa"}}},
        {"a client without a state", [this] { ExecuteSQLAlias(QStringLiteral("UPDATE ClientBudget SET State = ''"), ClientBudgetDatabaseName()); }, {6}, {{"ausstate", "<none>"}}},
        {"black spot without the model's file", [] { QFile::remove(GetTendroWorkFolder() + QStringLiteral("bs.ini")); }, {1},
         {{"qbs", "F"}, {"bssus", "<none>"}, {"bsspraycover", "<none>"}}},
        {"downy mildew with its model's incubation", [this] { WriteSiteFile("dm.ini", {QStringLiteral("priminc=y")}); }, {3},
         {{"qdm", "T"}, {"dminfpred", "P"}, {"longrainp", "T"}, {"warmnightp", "F"}, {"oilsp50vin", "4"}, {"dmspraycover", "0"}, {"dminfdays", "<none>"}}},
        {"downy mildew's infection of 5 March, seven days before the observation",
         [this] { WriteSiteFile("dm.ini", {QStringLiteral("lastprimary=2024.03.05 09:00")}); }, {3}, {{"dminfpred", "P"}, {"dminfdays", "7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        PestWizardState().Targets = c.targets;
        TShown shown;
        ASSERT_TRUE(Run(shown));
        for (const auto& [name, value] : c.facts)
            EXPECT_EQ(Fact(shown, name), QLatin1String(value)) << name << "\n" << shown.Facts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Fact(shown, "bssprayneed"), c.facts.contains({"qbs", "T"}) ? QStringLiteral("low") : QStringLiteral("<none>"));
    }
    EXPECT_EQ(GetLastWeatherStationSettings().GaugeID, Gauge) << "the station saved as the last one used";
}

// The summary of each target as the results form shows it, and where the model never ran.
TEST_F(PestRecommendations, TheSummaryShowsEachTargetsConclusion)
{
    AddWorkRows(77);
    WriteSiteFile("dm.ini", {QStringLiteral("secinc=N")});
    TShown shown;
    ASSERT_TRUE(Run(shown));
    EXPECT_EQ(shown.Statuses, (QStringList{"Unavailable", "Refer to explanation", "Apply pre infection", "Unknown at Unknown", "HIGH", "Take Action"}))
        << "black spot without bs.ini concludes nothing; no moth event after the station's end";
    EXPECT_EQ(FileLines(QStringLiteral("Recommendations.txt")).mid(9, 1), QStringList{QStringLiteral("BLACK SPOT : [Spray need Unknown]")});
    const QStringList explanations = FileLines(QStringLiteral("Explanations.txt"));
    const int botrytis = int(explanations.indexOf(QStringLiteral("BOTRYTIS : [Apply the protectant fungicide, Chlorothalonil]")));
    ASSERT_GE(botrytis, 0) << explanations.join('\n').toStdString();
    EXPECT_EQ(explanations.mid(botrytis + 1, 4), (QStringList{"0 days of cover remaining", "", "Wet bunches spread it.", ""}))
        << "the scenario's text found whatever its case";
    const int downy = int(explanations.indexOf(QStringLiteral("DOWNY MILDEW : [Apply pre infection]")));
    ASSERT_GE(downy, 0);
    EXPECT_EQ(explanations.mid(downy + 1, 3), (QStringList{"0 days of cover remaining", "", "LIGHT BROWN APPLE MOTH : [Unknown at Unknown]"}))
        << "a scenario without a row adds nothing, and no empty line follows";

    struct Case {
        const char* action;
        const char* cover;
        const char* summary;
    } downyCases[] = {{"apply_pre", "3", "No action required"}, {"APPLY_POST", "0", "Apply post infection"}, {"dual", "x", "Apply dual action"},
                      {"do_nothing", "0", "No action required"}, {"monitor", "0", "Look for oil spots"}, {"Unknown", "0", "Action Unknown"}};
    for (const Case& c : downyCases)
        EXPECT_EQ(DownyMildewSummary(QLatin1String(c.action), QLatin1String(c.cover)), QLatin1String(c.summary)) << c.action << " " << c.cover;
    EXPECT_EQ(MealybugSummary(QStringLiteral("Keep_Monitoring")) + MealybugSummary(QStringLiteral("odd")), QStringLiteral("Keep Monitoringodd"));
}

// The days a post-infection spray has left of its five, and the infection in incubation the downy
// mildew model names: the later of the kinds still incubating.
TEST_F(PestRecommendations, APostInfectionSprayHasFiveDaysFromTheInfectionInIncubation)
{
    const std::pair<int, const char*> left[] = {{0, " (5 days left)"}, {3, " (2 days left)"}, {4, " (1 day left)"}, {5, " (the last day)"}, {6, ""}};
    for (const auto& [days, text] : left)
        EXPECT_EQ(DownyMildewDaysLeft(days), QLatin1String(text)) << days;
    EXPECT_EQ(DaysSinceInfection(EncodeDate(2024, 3, 5) + 0.375, EncodeDate(2024, 3, 11)), 6) << "whole days, the hour aside";
    EXPECT_EQ(DaysSinceInfection(EncodeDate(2024, 3, 14), EncodeDate(2024, 3, 11)), 0) << "never below 0";

    const QString file = GetTendroWorkFolder() + QStringLiteral("dm.ini");
    const QString section = GetModelSiteName(QString(), QStringLiteral("North"), QStringLiteral("2024")).trimmed();
    struct Case {
        const char* what;
        QStringList keys;
        TDateTime infection;
    };
    const Case cases[] = {
        {"a primary in incubation", {"priminc=Y", "secinc=N", "lastprimary=2024.03.05 09:00", "lastsecondary="}, EncodeDate(2024, 3, 5) + 0.375},
        {"a later secondary in incubation", {"priminc=Y", "secinc=Y", "lastprimary=2024.03.05 09:00", "lastsecondary=2024.03.11 08:00"},
         EncodeDate(2024, 3, 11) + 1.0 / 3},
        {"a secondary no longer in incubation", {"priminc=Y", "secinc=N", "lastprimary=2024.03.05 09:00", "lastsecondary=2024.02.01 08:00"},
         EncodeDate(2024, 3, 5) + 0.375},
        {"none in incubation", {"priminc=N", "secinc=N", "lastprimary=2024.03.05 09:00", "lastsecondary="}, 0},
        {"a time the model wrote wrong", {"priminc=Y", "secinc=N", "lastprimary=2024.13.05 09:00", "lastsecondary="}, 0},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        WriteSiteFile("dm.ini", c.keys);
        EXPECT_NEAR(IncubatingDownyInfection(file, section), c.infection, 1e-6) << c.what;
    }
    QFile::remove(file);
    EXPECT_EQ(IncubatingDownyInfection(file, section), 0) << "no model file";
}

// A failure leaves no result of this run's making: a missing work row stops before the rules run, a
// rule base that concludes nothing is told, and neither leaves the last run's files behind.
TEST_F(PestRecommendations, AFailedRunLeavesNoResults)
{
    TShown shown;
    AddWorkRows(77);
    ASSERT_TRUE(Run(shown));
    ASSERT_NE(FileLines(QStringLiteral("Explanations.txt")), QStringList{QStringLiteral("<missing>")});
    Exec(QStringLiteral("DELETE FROM TendroBotrytis"));
    EXPECT_FALSE(Run(shown, false, QStringLiteral("Botrytis - no work table record!?")));

    // The cover rules conclude nothing of pests.
    QTemporaryDir rules;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAV_TEST_RULES_FOLDER) + QStringLiteral("/scover.bin"), rules.path() + QStringLiteral("/tendro5.bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAV_TEST_RULES_FOLDER) + QStringLiteral("/scover.bin"), rules.path() + QStringLiteral("/scover.bin")));
    RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), rules.path());
    AddWorkRows(78);
    PestWizardState().JobNo = 78;
    EXPECT_FALSE(Run(shown, false, QStringLiteral("Unable to execute Knowledge Base")));

    // An explanations file that cannot be made: the run's conclusions stand, the recommendations are
    // written, and the last run's explanations are not left to pass for this run's.
    RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), QStringLiteral(TAV_TEST_RULES_FOLDER));
    ASSERT_TRUE(QFile::exists(GetRecommendationFolder() + QStringLiteral("Explanations.txt")));
    ExecuteSQLAlias(QStringLiteral("DROP TABLE TendroExplanations"), TavCBDBName);
    {
        TTestScript script;
        script.ExpectMessage().Answer(mrOk);
        script.ExpectForm(QStringLiteral("fmTendroRecmd")).Click(QStringLiteral("btnOk"));
        EXPECT_TRUE(CreateTendroPestRecommendations()) << "true once the conclusions were read";
        script.Verify();
    }
    EXPECT_EQ(FileLines(QStringLiteral("Explanations.txt")), QStringList{QStringLiteral("<missing>")});
    EXPECT_EQ(FileLines(QStringLiteral("Recommendations.txt")).value(2), QStringLiteral("*** TENDRO RECOMMENDATION DETAILS ***"));
}

// The files' lines from the facts: the header, each target's section, and the texts made of values.
TEST_F(PestRecommendations, TheFilesSayWhatTheFactsSay)
{
    const QStringList facts{QStringLiteral("f-1     (use late_wine)"), QStringLiteral("f-2     (bsspraycover 3)"), QStringLiteral("f-3     (bssus m)"),
                            QStringLiteral("f-4     (btexp1 nothing_known)"), QStringLiteral("f-5     (longrainp F)"), QStringLiteral("f-6     (drysummer T)")};
    const QString rule(80, QLatin1Char('='));
    const QStringList header{rule, "", "*** TENDRO EXPLANATIONS ***", "", rule, FormatDateTime(QStringLiteral("dddddd"), EncodeDate(2024, 3, 12)), "",
                             "Site : Vineyard North 2024 - Last Sprayed Never", QString(80, QLatin1Char('-'))};
    EXPECT_EQ(RecommendationFileLines(facts, {{6, QStringLiteral("Take Action")}}, Site({6}), true), header + QStringList{"MEALYBUGS : [Take Action]"})
        << "mealybugs alone: the title line only";
    const QStringList mealybugs = RecommendationFileLines(facts, {{6, QStringLiteral("Take Action")}}, Site({6}), false);
    EXPECT_EQ(mealybugs.mid(2, 1), QStringList{"*** TENDRO RECOMMENDATION DETAILS ***"});
    EXPECT_EQ(mealybugs.mid(9), (QStringList{"MEALYBUGS : [Take Action]", "   Dry weather", "   End Use : Late Wine", "   0 percent bunches damaged",
                                             "   0 percent leaves with mealy bugs"}));

    const QStringList botrytis = RecommendationFileLines(facts, {{2, QStringLiteral("p-c")}}, Site({2}), true);
    EXPECT_EQ(botrytis.mid(9), (QStringList{"BOTRYTIS : [Apply the protectant fungicide, Chlorothalonil]", "0 days of cover remaining", ""}))
        << "p-c in any case; a scenario without a row adds nothing";
    struct Advice {
        const char* conclusion;
        const char* text;
    } advice[] = {{"P-D", "Apply a protectant fungicide from the dicarboximide group"}, {"e", "Apply an eradicant fungicide from the benzimidazole group"},
                  {"none", "No action required"}};
    for (const Advice& a : advice)
        EXPECT_EQ(BotrytisActionText(QLatin1String(a.conclusion)), QLatin1String(a.text));

    TRecommendationSite site = Site({1, 3});
    site.BlackSpotLevel = 1;
    site.IrrigationType = 4;
    site.State = QStringLiteral("SA");
    const QStringList details = RecommendationFileLines(facts, {{1, QStringLiteral("low")}, {3, QStringLiteral("No action required")}}, site, false);
    const QString unit = RainUnitWithDot();
    for (const QString& line : {QStringLiteral("BLACK SPOT : [Spray need low]"), QStringLiteral("   3 days of cover remaining"),
                                QStringLiteral("      Susceptibility : Medium"), QStringLiteral("      End Use : Late Wine"),
                                QStringLiteral("         Level in the last 3 years : Crop Loss"), QStringLiteral("         Irrigation Type : Under Vine Sprinkler"),
                                QStringLiteral("         112.46%1 average rain September and October").arg(unit),
                                QStringLiteral("         80%1 total rain September and October").arg(unit),
                                QStringLiteral("         Unknown sprays before flowering last year"), QStringLiteral("   State : SA")})
        EXPECT_TRUE(details.contains(line)) << line.toStdString() << "\n" << details.join('\n').toStdString();
    EXPECT_FALSE(details.contains(QStringLiteral("   Long rain predicted")));
    EXPECT_TRUE(unit.endsWith(QLatin1Char('.')));
}

// The results form: the risk and action styles, botrytis rewritten, targets not processed left as
// they were, and the chemical database buttons only with the database in use.
TEST_F(PestRecommendations, TheResultsFormColoursEachStatus)
{
    struct Case {
        int target;
        const char* text;
        const char* shown;
        TColor back;
    } cases[] = {{1, "low", "LOW", clYellow}, {1, "very high", "HIGH", clRed}, {5, "Nil", "NIL", clSilver}, {5, "moderate", "Unavailable", clWhite},
                 {2, "P-C", "Refer to explanation", 0}, {2, "none", "No action required", 0}, {2, "Unknown", "Unknown", 0},
                 {3, "Apply pre infection", "Apply pre infection", clRed}, {6, "Take Action", "Take Action", clRed}};
    for (const bool chemDB : {true, false}) {
        ProgramOptions.ChemDBEnabled = chemDB;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            TfmTendroRecmd form;
            const TColor plain = form.Status(c.target)->Color();
            form.Fill({{c.target, QLatin1String(c.text)}});
            EXPECT_EQ(form.Status(c.target)->Caption(), QLatin1String(c.shown));
            EXPECT_EQ(form.Status(c.target)->Color(), c.back ? c.back : plain);
            EXPECT_EQ(form.ChemDBButton(c.target)->Enabled(), chemDB);
            for (int other = 1; other <= 6; ++other)
                if (other != c.target) {
                    EXPECT_EQ(form.Status(other)->Caption(), QStringLiteral("Not processed"));
                    EXPECT_FALSE(form.ChemDBButton(other)->Enabled());
                }
        }
    }
    struct Type {
        int target, type;
    } types[] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4}, {6, 6}, {7, 0}};
    for (const Type& t : types)
        EXPECT_EQ(ChemDBTargetType(t.target), t.type);
}
