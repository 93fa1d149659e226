#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QStringList>

// A dataset as a fresh installation makes it, opened as the program opens it on either engine (on the
// test server as the Enterprise edition), client 1 current, metric. Helpers write farms, paddocks,
// stations, water sources, valves and rainfall rows as the program stores them.
class RainfallFixture : public CroppingFixture {
protected:
    RainfallFixture() { ShippedDataset = true; }
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        SetIsMetric(true);
        SwitchAsAdministrator(true);
        if (HasFatalFailure())
            return;
        // The country and area unit the program's start makes (Australia, the hectare), whatever an
        // earlier test of the run left.
        if (!CurrentCountry())
            SetCurrentCountry(new TCountry(1));
        CreateGlobalAreaUnitObject();
        RebuildUserRights();
        GrantAllRecordRights();
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        CroppingFixture::TearDown();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        Application->ResetTerminated();
    }

    int AddFarm(const QString& name)
    {
        const int id = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, :ID, :Farm)"), {{"ID", id}, {"Farm", name, ftString}});
        return id;
    }
    // A paddock of the farm with its arable area and emitters, on the station (0: none).
    int AddPaddock(int farmID, const QString& name, double arable, int emitters = 0, int gaugeID = 0)
    {
        const int id = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, TotalEmmitters, GaugeId, IsCurrent) "
                                  "VALUES (1, :ID, :FarmID, :Pdk, :Area, :Area, :Area, :Emitters, :GaugeID, True)"),
                   {{"ID", id},
                    {"FarmID", farmID},
                    {"Pdk", name, ftString},
                    {"Area", arable, ftFloat},
                    {"Emitters", emitters},
                    {"GaugeID", gaugeID > 0 ? Variant(gaugeID) : Variant(), ftInteger}});
        return id;
    }
    int AddStation(const QString& name)
    {
        const int id = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, SamplingInterval) VALUES (1, :ID, :Gauge, 10)"),
                   {{"ID", id}, {"Gauge", name, ftString}});
        return id;
    }
    int AddPump(const QString& name, int unitID = 6)
    {
        const int id = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, UnitID, ReportUnitID, Ho, IsEmitterPump) VALUES (1, :ID, :Pump, :Unit, "
                                  ":Unit, 'H', False)"),
                   {{"ID", id}, {"Pump", name, ftString}, {"Unit", unitID}});
        return id;
    }
    int AddValve(const QString& name, int pumpID)
    {
        const int id = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID, EmmiterType) VALUES (1, :ID, :Valve, :Pump, 0)"),
                   {{"ID", id}, {"Valve", name, ftString}, {"Pump", pumpID}});
        return id;
    }
    void AddValvePaddock(int valveID, int pdkID, double area, int emitters)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, :Valve, :Pdk, :Area, :Emitters)"),
                   {{"Valve", valveID}, {"Pdk", pdkID}, {"Area", area, ftFloat}, {"Emitters", emitters}});
    }
    // A station-year's monthly row with the monthly totals given from January on (the rest 0).
    void AddMonthRow(int gaugeID, int year, const QList<double>& totals = {}, double gsr = 0)
    {
        QStringList columns{QStringLiteral("ClientID"), QStringLiteral("GaugeID"), QStringLiteral("[Year]"), QStringLiteral("Gsr"),
                            QStringLiteral("Rain")};
        QStringList values{QStringLiteral("1"), QString::number(gaugeID), QStringLiteral("'%1'").arg(year), QString::number(gsr), QStringLiteral("0")};
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (int m = 0; m < 12; ++m) {
            columns << QLatin1String(months[m]) + QStringLiteral("Tot") << QLatin1String(months[m]) + QStringLiteral("Wet");
            values << QString::number(m < totals.size() ? totals[m] : 0, 'g', 12) << QStringLiteral("0");
        }
        Exec(QStringLiteral("INSERT INTO MonthTot (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    }
    // A month's day row with the days given from the first on (the rest 0).
    void AddDayRow(int gaugeID, int year, int month, const QList<double>& days)
    {
        QStringList columns{QStringLiteral("ClientID"), QStringLiteral("GaugeID"), QStringLiteral("[Year]"), QStringLiteral("[Month]"),
                            QStringLiteral("Wets"), QStringLiteral("MonthTot")};
        QStringList values{QStringLiteral("1"), QString::number(gaugeID), QStringLiteral("'%1'").arg(year), QString::number(month), QStringLiteral("0"),
                           QStringLiteral("0")};
        for (int d = 1; d <= 31; ++d) {
            columns << QStringLiteral("Day%1").arg(d);
            values << QString::number(d <= days.size() ? days[d - 1] : 0, 'g', 12);
        }
        Exec(QStringLiteral("INSERT INTO DayTotal (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    }
    // The station's daily weather rows as "month|day|rainfall", in date order.
    QStringList WeatherDays(int gaugeID)
    {
        return Rows(QStringLiteral("SELECT MonthNumber, DayNumber, Rainfall FROM WeatherStationData WHERE GaugeID = %1 ORDER BY [Year], MonthNumber, "
                                   "DayNumber")
                        .arg(gaugeID));
    }
    // The stations "Home Gauge" (watering North, with a monthly, a day and a temperature row) and
    // "Creek" (South, a monthly row) of the farm Home.
    struct TTwoStations {
        int Home = 0, Creek = 0;
    };
    TTwoStations TwoStationsWithPaddocks()
    {
        TTwoStations s{AddStation(QStringLiteral("Home Gauge")), AddStation(QStringLiteral("Creek"))};
        const int farm = AddFarm(QStringLiteral("Home"));
        AddPaddock(farm, QStringLiteral("North"), 12.5, 0, s.Home);
        AddPaddock(farm, QStringLiteral("South"), 20, 0, s.Creek);
        AddMonthRow(s.Home, 2005, {10});
        AddDayRow(s.Home, 2005, 1, {10});
        AddMonthRow(s.Creek, 2005, {3});
        Exec(QStringLiteral("INSERT INTO Temperatures (ClientID, GaugeID, MonthNumber, MinReading, MaxReading) VALUES (1, %1, 1, 10, 30)").arg(s.Home));
        return s;
    }
    // The n-th write of the kind on the table fails with "disk full", until the test ends.
    void FailAt(const QString& table, TestSupport::TWriteKind kind, int nth = 1)
    {
        TestSupport::TWriteFault fault;
        fault.Table = table;
        fault.Kind = kind;
        fault.Nth = nth;
        InjectFault(fault);
    }
    int Count(const QString& table, const QString& where = QString())
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)).toInt();
    }

    int NextID = 7000;
};
