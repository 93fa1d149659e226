// The disease model runs with the stand-in under the models' names: the input files each model finds
// before it starts (the site file of downy mildew kept or replaced, the spray file, the irrigation file
// only for flood and under-vine sprinklers, the parameter files made once), the time the model ran up
// to read back, and the failures (missing program, failing exit code, input files that cannot be
// written, a model that does not end within the time limit), none taken for a run.

#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Viticulture/TendroRules.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <gtest/gtest.h>

namespace {

class ModelRuns : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        Gauge = AddStation(QStringLiteral("North"));
        const int farm = AddFarm(QStringLiteral("Home"));
        BlockA = AddPaddock(farm, QStringLiteral("Block A"), 4, 0, Gauge);
        BlockB = AddPaddock(farm, QStringLiteral("Block B"), 3, 0, Gauge);
        Pump = AddPump(QStringLiteral("Bore 1"));
        WizardData.TheDate = EncodeDate(2006, 12, 4);
        WizardData.Year = QStringLiteral("2007");
        ModelLocation() = TModelLocation{3, QStringLiteral("Coonawarra"), -37.25, 140.8, 9.5};
    }
    void TearDown() override
    {
        ModelLocation() = TModelLocation();
        ViticultureFixture::TearDown();
    }
    void AddIrrigation(int pdk, TDateTime date, double hours, double rate)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, PdkID, PumpID, [Year], CropCode, TheDate, Hours, AppRate) "
                                  "VALUES (1, 1, :Pdk, :Pump, '2007', 'GR', :TheDate, :Hours, :Rate)"),
                   {{"Pdk", pdk}, {"Pump", Pump}, {"TheDate", date, ftDateTime}, {"Hours", hours, ftFloat}, {"Rate", rate, ftFloat}});
    }
    // The site's section: the client's file name (none on the server), the paddock and the season.
    static QString Site(const char* paddock) { return GetModelSiteName(QString(), QLatin1String(paddock), QStringLiteral("2007")).trimmed(); }
    QString WorkFile(const char* name) const { return GetTendroWorkFolder() + QLatin1String(name); }
    QStringList Lines(const char* name) const
    {
        QFile f(WorkFile(name));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    bool Run(int target, const char* paddock, const char* irrigation)
    {
        return ExecuteTendroModel(target, Gauge, QLatin1String(paddock), QLatin1String(irrigation), QStringLiteral("Full Bloom"), QStringLiteral("GR"),
                                  QLatin1String(paddock) == QLatin1String("Block A") ? BlockA : BlockB, true, QStringLiteral("2007"));
    }
    static QString Raised(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    int Gauge = 0, BlockA = 0, BlockB = 0, Pump = 0;
};

} // namespace

// Black spot: the spray file and the parameter file before the model runs, the irrigation type
// ignored, and the time the model ran up to read back for its site only.
TEST_F(ModelRuns, ABlackSpotRunLeavesItsStartForTheSite)
{
    StandIn({{"run", "log", "ran.txt"}, {"QBLACK", "file", "bs.ini"}, {QStringLiteral("QBLACK:") + Site("Block A"), "Start", "2006.12.03 14:00"}});
    EXPECT_DOUBLE_EQ(GetLastModelDate(1, QStringLiteral("Block A"), QStringLiteral("2007")), 0) << "no bs.ini yet";
    ASSERT_TRUE(Run(1, "Block A", "uvsprink"));
    EXPECT_EQ(Lines("ran.txt"), QStringList{QStringLiteral("QBLACK ")}) << "run once, without arguments";
    EXPECT_EQ(Lines("bsspray.tmp"), QStringList{QLatin1Char('[') + Site("Block A") + QLatin1Char(']')});
    EXPECT_EQ(Lines("bsparms.ini"), (QStringList{"[level]", "high=33", "low=3"}));
    EXPECT_FALSE(QFile::exists(WorkFile("irr.tmp"))) << "black spot has no irrigation file";
    EXPECT_EQ(IniLines(WorkFile("profile.dat")).mid(2, 1), QStringList{QStringLiteral("name=Block A")});
    EXPECT_EQ(ModelDateTimeText(GetLastModelDate(1, QStringLiteral("Block A"), QStringLiteral("2007"))), QStringLiteral("2006.12.03 14:00"));
    EXPECT_DOUBLE_EQ(GetLastModelDate(1, QStringLiteral("Block B"), QStringLiteral("2007")), 0) << "another site";
    EXPECT_DOUBLE_EQ(GetLastModelDate(1, QStringLiteral("Block A"), QStringLiteral("2008")), 0) << "another season";

    struct Case {
        std::function<void()> call;
        const char* message;
    } unknown[] = {
        {[] { GetLastModelDate(2, QStringLiteral("Block A"), QStringLiteral("2007")); }, "TendroWeatherAndModels.GetLastModelDate()\n\nUnknown ModelID 2"},
        {[] { CreateModelConfigFiles(5, QStringLiteral("Block A"), QStringLiteral("2007"), QString(), QString(), QString(), 1); },
         "Create Model Config Files\n\nUnknown ModelID 5"},
        {[this] { ExecuteTendroModel(4, Gauge, QStringLiteral("Block A"), QString(), QString(), QString(), BlockA, true, QStringLiteral("2007")); },
         "Execute Tendro Model\n\nUnknown ModelID 4"},
    };
    for (const Case& c : unknown)
        EXPECT_EQ(Raised(c.call), QLatin1String(c.message));
}

// Downy mildew: dm.ini kept while it holds the site and its location, replaced by the four lines of
// another site; irr.tmp only for flood and under-vine sprinklers, one line a record up to the wizard
// date in date order; a parameter file edited by hand survives.
TEST_F(ModelRuns, ADownyMildewRunWritesTheSiteItsIrrigationAndKeepsTheParameters)
{
    AddIrrigation(BlockA, EncodeDate(2006, 12, 1), 3.5, 2.4);
    AddIrrigation(BlockA, EncodeDate(2006, 11, 20), 26.25, 8);
    AddIrrigation(BlockA, EncodeDate(2006, 12, 10), 5, 3);
    StandIn({{"QDOWNY", "file", "dm.ini"}, {QStringLiteral("QDOWNY:") + Site("Block A"), "Start", "2006.12.02 06:00"}});
    {
        QFile stale(WorkFile("irr.tmp"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("[an earlier site]\n");
    }
    ASSERT_TRUE(Run(3, "Block A", "dripper"));
    EXPECT_FALSE(QFile::exists(WorkFile("irr.tmp"))) << "dripper: deleted, not written";
    const QString section = QLatin1Char('[') + Site("Block A") + QLatin1Char(']');
    EXPECT_EQ(Lines("dm.ini").mid(0, 5), (QStringList{section, "latitude=-37.25", "longitude=140.8", "timezone=9.5", "Start=2006.12.02 06:00"}));
    EXPECT_EQ(Lines("dmspray.tmp"), QStringList{section});
    const QStringList parameters = Lines("dparms.ini");
    EXPECT_EQ(parameters.mid(0, 6), (QStringList{"[oilspotSurv]", "p_csu_1=1", "p_csu_2=50", "p_csu_3=99", "p_csu_4=10", ""}));
    EXPECT_EQ(parameters.size(), 47);
    EXPECT_EQ(parameters.last(), QStringLiteral("visible=0.0"));
    EXPECT_EQ(ModelDateTimeText(GetLastModelDate(3, QStringLiteral("Block A"), QStringLiteral("2007"))), QStringLiteral("2006.12.02 06:00"));

    // The same site again, under-vine sprinklers: dm.ini kept with the model's results, irr.tmp written.
    {
        QFile edited(WorkFile("dparms.ini"));
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
        edited.write("[cohorts]\nvisible=0.5\n");
    }
    StandIn({});
    ASSERT_TRUE(Run(3, "Block A", "UVSprink"));
    EXPECT_EQ(ModelDateTimeText(GetLastModelDate(3, QStringLiteral("Block A"), QStringLiteral("2007"))), QStringLiteral("2006.12.02 06:00"))
        << "the site's results are kept";
    EXPECT_EQ(Lines("irr.tmp"), (QStringList{section, "2006.11.20 00:00, 2006.11.21 02:15,8", "2006.12.01 00:00, 2006.12.01 03:30,2.4"}));
    EXPECT_EQ(Lines("dparms.ini"), (QStringList{"[cohorts]", "visible=0.5"})) << "edited by hand, never changed";

    // A second paddock replaces dm.ini with its four lines; the first site's results are gone.
    ModelLocation().Latitude = -34.5;
    ASSERT_TRUE(Run(3, "Block B", "flood"));
    EXPECT_EQ(Lines("dm.ini"), (QStringList{QLatin1Char('[') + Site("Block B") + QLatin1Char(']'), "latitude=-34.5", "longitude=140.8", "timezone=9.5"}));
    EXPECT_EQ(Lines("irr.tmp"), QStringList{QLatin1Char('[') + Site("Block B") + QLatin1Char(']')}) << "no records of its own";
    EXPECT_DOUBLE_EQ(GetLastModelDate(3, QStringLiteral("Block A"), QStringLiteral("2007")), 0);
    EXPECT_DOUBLE_EQ(GetLastModelDate(3, QStringLiteral("Block B"), QStringLiteral("2007")), 0) << "the stand-in wrote none";
}

// The spray file holds the site's sprays of products acting on the target up to the wizard date, with
// the start time of the spray and the days of cover of its stage (the tests' cover rules: as many
// days as the stage number); a product acting on another target only adds nothing.
TEST_F(ModelRuns, TheSprayFileHoldsTheSitesSpraysWithTheirCover)
{
    RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), QStringLiteral(TAV_TEST_RULES_FOLDER));
    ASSERT_FALSE(GetAliasPath(TTavAlias::KWDChemDB).isEmpty());
    const QString chem = QStringLiteral("KWDChemDB");
    const struct {
        const char* product;
        const char* active;
        const char* pest;
    } products[] = {{"Cupric Guard", "Copper", "Downy Mildew"}, {"Sulphur Dust", "Sulphur", "Powdery Mildew"}};
    int code = 90001, conID = 501;
    for (const auto& p : products) {
        Exec(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, BRAND, CHEMTYPE, REGISTERED, INDUSTRYTYPE, CompanyCode) "
                            "VALUES ('%1', '%2', 'AgriCo', 'F', True, 'B', 'InfoPest')")
                 .arg(QLatin1String(p.product))
                 .arg(code),
             chem);
        Exec(QStringLiteral("INSERT INTO ChemDB_ACTIVE (CONSTITUEN, GROUPNAME, ACTION, PROTECTANT, ERADICANT, CompanyCode) VALUES ('%1', 'M', 'x', True, False, "
                            "'InfoPest')")
                 .arg(QLatin1String(p.active)),
             chem);
        Exec(QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, Amount, NumeratorUnitID, DenominatorUnitID, Sequence, CompanyCode) "
                            "VALUES ('%1', '%2', '%3', 500, 3, 2, 1, 'InfoPest')")
                 .arg(QLatin1String(p.product))
                 .arg(code++)
                 .arg(QLatin1String(p.active)),
             chem);
        Exec(QStringLiteral("INSERT INTO ChemDB_EFFECT (CONSTITUEN, PestName, CompanyCode) VALUES ('%1', '%2', 'InfoPest')")
                 .arg(QLatin1String(p.active), QLatin1String(p.pest)),
             chem);
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, %1, '%2', 2)").arg(conID++).arg(QLatin1String(p.product)));
    }
    Exec(QStringLiteral("INSERT INTO GrowthStagesMaster (ClientID, GrowthID, Stage, TendroGrowthStageID) VALUES (1, 601, 'Flowering', 6)"));
    const struct {
        int pdk, conID, sprayID;
        TDateTime date;
    } sprays[] = {{BlockA, 501, 701, EncodeDate(2006, 12, 1)}, {BlockA, 502, 702, EncodeDate(2006, 11, 28)},
                  {BlockA, 501, 703, EncodeDate(2006, 12, 9)}, {BlockB, 501, 704, EncodeDate(2006, 11, 30)}};
    for (const auto& sp : sprays) {
        Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, GrowthID) VALUES (1, %1, 601)").arg(sp.sprayID));
        ExecuteSQL(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, SprayID) "
                                  "VALUES (1, 1, :TheDate, '2007', :Pdk, 'GR', :ConID, :SprayID)"),
                   {{"TheDate", sp.date, ftDateTime}, {"Pdk", sp.pdk}, {"ConID", sp.conID}, {"SprayID", sp.sprayID}});
    }
    ExecuteSQL(QStringLiteral("INSERT INTO ChemRecsWeather (ClientID, SprayID, StartTime) VALUES (1, 701, :Start)"),
               {{"Start", EncodeDate(2006, 12, 1) + EncodeTime(9, 30, 0, 0), ftDateTime}});
    ASSERT_TRUE(CreateModelConfigFiles(3, QStringLiteral("Block A"), QStringLiteral("2007"), QStringLiteral("none"), QStringLiteral("Flowering"),
                                       QStringLiteral("GR"), BlockA));
    EXPECT_EQ(Lines("dmspray.tmp"),
              (QStringList{QLatin1Char('[') + Site("Block A") + QLatin1Char(']'), "2006.12.01 09:30, P, 6"}));
}

// Every failure is told and gives false: the model is not started when it is missing or its input
// files cannot be written; a failing exit code and a model past the time limit are never a run.
TEST_F(ModelRuns, AFailedModelRunIsToldNeverTakenForDone)
{
    QFile::remove(Programs.path() + QStringLiteral("/QDOWNY"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Unable to locate program...\n\n'%1/QDOWNY'").arg(Programs.path())).Answer(mrOk);
        EXPECT_FALSE(Run(3, "Block A", "flood"));
        script.Verify();
    }
    EXPECT_EQ(QDir(GetTendroWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing written";
    InstallPrograms({QStringLiteral("QDOWNY")});

    // A spray file that cannot be written: told with the file, and the model does not start.
    StandIn({{"run", "log", "ran.txt"}});
    ASSERT_TRUE(QDir().mkpath(WorkFile("dmspray.tmp")));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Unable to create Downy Mildew model config files.\n\n%1").arg(WorkFile("dmspray.tmp"))).Answer(mrOk);
        EXPECT_FALSE(Run(3, "Block A", "flood"));
        script.Verify();
    }
    EXPECT_FALSE(QFile::exists(WorkFile("ran.txt"))) << "the model did not start";
    ASSERT_TRUE(QDir(WorkFile("dmspray.tmp")).removeRecursively());

    StandIn({{"run", "exit", "3"}, {"QDOWNY", "file", "dm.ini"}, {QStringLiteral("QDOWNY:") + Site("Block A"), "Start", "2006.12.02 06:00"}});
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Unable to execute program...\n\n'%1/QDOWNY'\n\nWindows Error Code : 3").arg(Programs.path())).Answer(mrOk);
        EXPECT_FALSE(Run(3, "Block A", "flood"));
        script.Verify();
    }
    SetMachineValue(QStringLiteral("TendroProgramTimeLimit"), 1);
    StandIn({{"run", "delay", "60000"}, {"run", "log", "ran.txt"}});
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("did not end within 1 seconds and was ended")).Answer(mrOk);
        EXPECT_FALSE(Run(1, "Block A", "none"));
        script.Verify();
    }
    EXPECT_EQ(Lines("ran.txt"), QStringList{QStringLiteral("QBLACK ")}) << "the model was started";
}
