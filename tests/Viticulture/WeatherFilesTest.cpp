// The weather station files of the viticulture models and the conversion program's run, with the
// stand-in program under the programs' names: model date-time texts, station type codes, the moth
// model's budburst date, the settings files as written (keys kept, order kept, each file whole), the
// conversion (missing program, failing exit code, a program that does not end), and the next moth event
// read back from what the conversion wrote.

#include "Shared/db/dbUtilClient.h"
#include "Viticulture/fmCropSeasonEstimates.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <gtest/gtest.h>

namespace {

class WeatherFiles : public ViticultureFixture {
protected:
    // The station "North/Block*2" of the type, its moth model date and rain figures and two months.
    int NorthBlock(int type = 7)
    {
        const int gauge = AddStation(QStringLiteral("North/Block*2"));
        Exec(QStringLiteral("UPDATE RainGauges SET WeatherStationTypeID = %1, LBAM = #9/20/2006#, TotalRain = 33, AvgRain = 70.5 WHERE GaugeID = %2")
                 .arg(type)
                 .arg(gauge));
        for (int m : {1, 2})
            Exec(QStringLiteral("INSERT INTO Temperatures (ClientID, GaugeID, MonthNumber, MinReading, MaxReading) VALUES (1, %1, %2, %3, %4)")
                     .arg(gauge)
                     .arg(m)
                     .arg(m + 0.5)
                     .arg(m + 20));
        return gauge;
    }
    QString StationFile(const char* name) { return GetTendroWorkFolder() + QStringLiteral("NorthBlock2/") + QLatin1String(name); }
    QString WorkFile(const char* name) { return GetTendroWorkFolder() + QLatin1String(name); }
};

} // namespace

TEST_F(WeatherFiles, ModelDateTimeTextsAreReadByPosition)
{
    struct Case {
        const char* text;
        TDateTime expected;
        const char* error;
    } cases[] = {
        {"2006.10.03 14:05", EncodeDate(2006, 10, 3) + EncodeTime(14, 5, 0, 0), nullptr},
        {"2006.10.03", EncodeDate(2006, 10, 3), nullptr},
        {"2006.10.03 00:00", EncodeDate(2006, 10, 3), nullptr},
        {"  2006.10.03  ", EncodeDate(2006, 10, 3), nullptr},
        {"", 0, nullptr},
        {"06.10.03", 0, "Invalid \"Year\" value in file."},
        {"2006.xx.03", 0, "Invalid \"Month\" value in file."},
        {"2006.10.03 ab:05", 0, "Invalid \"Hour\" value in file."},
        {"abc", 0, "Invalid \"Year\" value in file."},
    };
    for (const Case& c : cases) {
        if (!c.error) {
            EXPECT_DOUBLE_EQ(ParseModelDateTime(QLatin1String(c.text)), c.expected) << c.text;
            continue;
        }
        try {
            ParseModelDateTime(QLatin1String(c.text));
            ADD_FAILURE() << c.text << " was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.error)) << c.text;
        }
    }
    EXPECT_THROW(ParseModelDateTime(QStringLiteral("2006.13.01")), EConvertError) << "no thirteenth month";
    EXPECT_EQ(ModelDateTimeText(EncodeDate(2006, 10, 3) + EncodeTime(14, 5, 0, 0)), QStringLiteral("2006.10.03 14:05"));
}

TEST_F(WeatherFiles, StationTypesBudburstAndStationNames)
{
    const int gauge = AddStation(QStringLiteral("Home"));
    const char* const codes[] = {"", "ENV", "MON", "CR10", "MEA", "ADC", "", ""};
    for (int type = 0; type <= 7; ++type) {
        Exec(QStringLiteral("UPDATE RainGauges SET WeatherStationTypeID = %1").arg(type));
        EXPECT_EQ(GetStationTypeCode(gauge), QLatin1String(codes[type])) << type;
    }
    const TDateTime lbam = EncodeDate(2006, 9, 20);
    EXPECT_EQ(ModelDateText(ModelBudburstDate(0, lbam, QStringLiteral("2007"))), QStringLiteral("2006.09.20"));
    EXPECT_EQ(ModelDateText(ModelBudburstDate(EncodeDate(2006, 10, 1), lbam, QStringLiteral("2007"))), QStringLiteral("2006.10.01")) << "the estimate";
    EXPECT_EQ(ModelDateText(ModelBudburstDate(0, EncodeDate(2008, 2, 29), QStringLiteral("2008"))), QStringLiteral("2007.02.28"))
        << "29 February in a common year";
    EXPECT_EQ(ModelDateText(ModelBudburstDate(0, EncodeDate(2008, 2, 29), QStringLiteral("2009"))), QStringLiteral("2008.02.29"));
    for (const char* name : {"..", "../Data", "  "}) {
        const int id = AddStation(QLatin1String(name));
        EXPECT_THROW(GetStationFolder(id), Exception) << name;
        EXPECT_DOUBLE_EQ(GetStationModelEndTime(id), 0) << name;
    }
}

// The settings files of an update: LBAM.ini's nine keys, the station's convert.ini with the station's
// figures (an existing degree-day total kept, the budburst from the planting's estimate).
TEST_F(WeatherFiles, TheStationSettingsAreWrittenWhole)
{
    const int gauge = NorthBlock();
    QDir().mkpath(GetTendroWorkFolder() + QStringLiteral("NorthBlock2"));
    {
        TMemIniFile earlier(StationFile("convert.ini"));
        earlier.WriteString(QStringLiteral("Tendro"), QStringLiteral("EndTime"), QStringLiteral("2006.10.01 00:00"));
        earlier.WriteString(QStringLiteral("LBAM"), QStringLiteral("dd"), QStringLiteral("312.5"));
        earlier.UpdateFile();
    }
    Exec(QStringLiteral("INSERT INTO CropSeasonEstimates (ClientID, PerennialID, [Year], EstimatedBudBurst) VALUES (1, 77, '2007', #9/25/2006#)"));
    ASSERT_TRUE(WriteStationModelSettings(gauge, 0, 77, QString(), QStringLiteral("2007")));
    EXPECT_EQ(IniLines(WorkFile("LBAM.ini")),
              (QStringList{"[defaults]", "upperT=29", "lowerT=7", "[events]", "count=6", "1=215,MF", "2=400,EH", "3=940,MF", "4=1125,EH", "5=1665,MF",
                           "6=1850,EH"}));
    EXPECT_EQ(IniLines(StationFile("convert.ini")),
              (QStringList{"[Tendro]", "EndTime=2006.10.01 00:00", "[LBAM]", "dd=312.5", "start=2006.09.20 00:00", "budburst=2006.09.25", "[defaults]",
                           "StationType=", "IntervalMin=10", "[MonthlyAvMin]", "1=1.5", "2=2.5", "[MonthlyAvMax]", "1=21", "2=22", "[Rain]",
                           "SeptOctLastYear=33", "SeptOctAv=70.5"}));
    // Without an estimate: the start's day in the year before the season.
    ASSERT_TRUE(WriteStationModelSettings(gauge, 0, 78, QString(), QStringLiteral("2007")));
    EXPECT_EQ(ReadStationConvertValue(gauge, QStringLiteral("lbam"), QStringLiteral("budburst"), QString()), QStringLiteral("2006.09.20"));
    EXPECT_DOUBLE_EQ(GetCropSeasonEstimate(78, QStringLiteral("2007"), QStringLiteral("EstimatedBudBurst")), 0);

    // A station file that cannot be written: told, and LBAM.ini is not replaced either.
    QFile::remove(WorkFile("LBAM.ini"));
    QFile::remove(StationFile("convert.ini"));
    ASSERT_TRUE(QDir().mkpath(StationFile("convert.ini")));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Unable to update Weather Station (.ini File)")).Answer(mrOk);
    EXPECT_FALSE(WriteStationModelSettings(gauge, 0, 78, QString(), QStringLiteral("2007")));
    script.Verify();
    EXPECT_FALSE(QFile::exists(WorkFile("LBAM.ini")));
}

// The conversion with the stand-in: the files it reads before it runs, the keys it writes back, the
// time up to which the weather was converted and the next moth event after it.
TEST_F(WeatherFiles, TheConversionRunsAndItsResultsAreReadBack)
{
    const int gauge = NorthBlock(4);
    StandIn({{"run", "exit", "0"},
             {"VARIV", "file", "station:convert.ini"},
             {"VARIV:Tendro", "EndTime", "2006.11.15"},
             {"VARIV:lbam", "DD", "420"},
             {"VARIV:lbam", "event1", "2006.11.02 00:00,MF"},
             {"VARIV:lbam", "event2", "2006.11.20 00:00,XX"},
             {"VARIV:lbam", "event3", "2006.12.01 00:00,EH"}});
    QString type, date;
    EXPECT_FALSE(GetNextLBAMEvent(gauge, type, date)) << "nothing converted yet";
    EXPECT_EQ(type + date, QStringLiteral("UnknownUnknown"));
    ASSERT_TRUE(RunWeatherStationConversion(gauge, 5, 77, true, QStringLiteral("GR"), QStringLiteral("2007"), QStringLiteral("Block A")));
    EXPECT_TRUE(QFile::exists(StationFile("NorthBlock2.wtr")));
    EXPECT_EQ(IniLines(WorkFile("profile.dat")),
              (QStringList{QStringLiteral("[Plot]"), QStringLiteral("winery=Corrin"), QStringLiteral("name=Block A"),
                           QStringLiteral("enterprise=") + GetClientFileName(), QStringLiteral("season=2007"),
                           QStringLiteral("site=%1 Block A 2007").arg(GetClientFileName()), QStringLiteral("StationPath=") + StationFile("NorthBlock2.wtr"),
                           QStringLiteral("ausstate=") + GetClientStateName()}));
    EXPECT_EQ(ModelDateTimeText(GetStationModelEndTime(gauge)), QStringLiteral("2006.11.15 00:00"));
    ASSERT_TRUE(GetNextLBAMEvent(gauge, type, date));
    EXPECT_EQ(type, QStringLiteral("EH"));
    EXPECT_EQ(date, QStringLiteral("Fri. 1 December 2006"));
    EXPECT_EQ(ReadStationConvertValue(gauge, QStringLiteral("defaults"), QStringLiteral("StationType"), QString()), QStringLiteral("MEA"));

    // An unreadable end time is told and counts as none.
    StandIn({{"VARIV", "file", "station:convert.ini"}, {"VARIV:Tendro", "EndTime", "15.11.2006"}});
    ASSERT_TRUE(RunWeatherStationConversion(gauge, 5, 77, true, QString(), QStringLiteral("2007"), QString()));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Unable to extract Date value from file")).Answer(mrOk);
    EXPECT_DOUBLE_EQ(GetStationModelEndTime(gauge), 0);
    script.Verify();
}

// A missing program writes nothing; a failing one and one that does not end within the time limit are
// told with the program and the code.
TEST_F(WeatherFiles, AFailedConversionIsToldNeverTakenForDone)
{
    const int gauge = NorthBlock();
    QFile::remove(Programs.path() + QStringLiteral("/VARIV"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Unable to locate program...\n\n'%1/VARIV'").arg(Programs.path())).Answer(mrOk);
        EXPECT_FALSE(RunWeatherStationConversion(gauge, 5, 77, true, QString(), QStringLiteral("2007"), QString()));
        script.Verify();
    }
    EXPECT_EQ(QDir(GetTendroWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing written";
    InstallPrograms({QStringLiteral("VARIV")});
    StandIn({{"run", "exit", "3"}, {"VARIV", "file", "station:convert.ini"}, {"VARIV:Tendro", "EndTime", "2006.11.15"}});
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Windows Error Code : 3")).Answer(mrOk);
        EXPECT_FALSE(RunWeatherStationConversion(gauge, 5, 77, true, QString(), QStringLiteral("2007"), QString()));
        script.Verify();
    }
    SetMachineValue(QStringLiteral("TendroProgramTimeLimit"), 1);
    StandIn({{"run", "delay", "60000"}, {"run", "log", "ran.txt"}});
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("did not end within 1 seconds and was ended")).Answer(mrOk);
        EXPECT_FALSE(RunWeatherStationConversion(gauge, 5, 77, true, QString(), QStringLiteral("2007"), QString()));
        script.Verify();
    }
    EXPECT_TRUE(QFile::exists(WorkFile("ran.txt"))) << "the program was started";
}
