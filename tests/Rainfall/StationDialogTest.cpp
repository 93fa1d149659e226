// The weather station dialog typed into as a person does: the name raised word by word, the refusals
// of an empty or used name with nothing written, a rename in other letter case taken; and a station's
// removal, declined or confirmed, with its paddocks kept and a failure writing nothing.

#include "Rainfall/frmRainGaugeMaint.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

using TestSupport::TWriteKind;

namespace {

class StationDialog : public RainfallFixture {
protected:
    std::unique_ptr<TkxQuery> Gauges() { return OpenQuery(QStringLiteral("SELECT RainGauges.* FROM RainGauges ORDER BY GaugeID"), ooLive | ooReRaise); }
    // Types the name over the edit's text and presses OK (the name keys go to the edit).
    static std::function<void(TForm&)> TypeAndOK(const QString& name)
    {
        return [name](TForm& f) {
            auto* edit = FindControl<TDBEdit>(&f, QStringLiteral("edStation"));
            ASSERT_NE(edit, nullptr);
            GridDriving::Activate(edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        };
    }
    QStringList Stations() { return Rows(QStringLiteral("SELECT Gauge FROM RainGauges ORDER BY Gauge")); }
};

} // namespace

TEST_F(StationDialog, NamesAreRefusedWhenEmptyOrUsedAndNothingIsWritten)
{
    AddStation(QStringLiteral("Bore Paddock"));
    struct Case {
        const char* typed;
        const char* message;  // the refusal, empty when the name is taken
        const char* stored;   // the name written
    };
    const Case cases[] = {
        {"", "\"Weather Station\" must have a value\n\nPlease try again.", nullptr},
        {"   ", "\"Weather Station\" must have a value\n\nPlease try again.", nullptr},
        {"bore paddock", "Weather Station \"Bore Paddock\" already exists\n\nPlease try again.", nullptr},
        {"north block", nullptr, "North Block"},
        {"mt. barker(east)2b", nullptr, "Mt. Barker(East)2B"},
    };
    for (const Case& c : cases) {
        const QStringList before = Stations();
        auto gauges = Gauges();
        TTestScript script;
        auto& dialog = script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do(TypeAndOK(QString::fromLatin1(c.typed)));
        if (c.message) {
            script.ExpectMessage(QString::fromLatin1(c.message)).WithCaption(QStringLiteral("Weather Station")).Answer(mrOk);
            dialog.Click(QStringLiteral("btCancel"));
        }
        const bool added = AddRainStation(gauges.get());
        script.Verify();
        EXPECT_EQ(added, c.stored != nullptr) << c.typed;
        if (!c.stored) {
            EXPECT_EQ(Stations(), before) << c.typed;
            continue;
        }
        EXPECT_EQ(gauges->FieldByName("Gauge")->AsString(), QLatin1String(c.stored)) << "the dataset is on the new station";
        const int id = gauges->FieldByName("GaugeId")->AsInteger();
        EXPECT_GT(id, 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Gauge FROM RainGauges WHERE GaugeID = %1").arg(id)).toString(), QLatin1String(c.stored));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT SamplingInterval FROM RainGauges WHERE GaugeID = %1").arg(id)).toInt(), 10)
            << "the table's own default";
    }
}

// Renaming: the same name closes and posts the row as it was; another letter case is taken; another
// station's name is refused and the old name put back.
TEST_F(StationDialog, ARenameInOtherLetterCaseIsTakenAnotherStationsNameRefused)
{
    AddStation(QStringLiteral("Creek"));
    const int home = AddStation(QStringLiteral("Home Gauge"));
    auto gauges = Gauges();
    ASSERT_TRUE(gauges->Locate(QStringLiteral("GaugeId"), home, {}));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do([](TForm& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Weather Station"));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        EXPECT_TRUE(EditRainStation(gauges.get()));
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do(TypeAndOK(QStringLiteral("creek"))).Click(QStringLiteral("btCancel"));
        script.ExpectMessage(QStringLiteral("Edited Weather Station already exists")).Answer(mrOk);
        EXPECT_FALSE(EditRainStation(gauges.get()));
    }
    EXPECT_EQ(Stations(), (QStringList{QStringLiteral("Creek"), QStringLiteral("Home Gauge")}));
    // Typed over with the first letters raised, the name differs from the old one in case alone.
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'home gauge' WHERE GaugeID = %1").arg(home));
    gauges = Gauges();
    ASSERT_TRUE(gauges->Locate(QStringLiteral("GaugeId"), home, {}));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do(TypeAndOK(QStringLiteral("home gauge")));
        EXPECT_TRUE(EditRainStation(gauges.get()));
    }
    EXPECT_EQ(Stations(), (QStringList{QStringLiteral("Creek"), QStringLiteral("Home Gauge")}));
}

// A removal declined leaves everything linked; confirmed, the paddocks stay without a station and the
// station's rain and temperature rows go.
TEST_F(StationDialog, RemovingAStationKeepsItsPaddocks)
{
    const auto [gauge, other] = TwoStationsWithPaddocks();
    const auto linked = [this] { return Rows(QStringLiteral("SELECT Pdk, GaugeId FROM PdkStats ORDER BY Pdk")); };
    const QStringList before = linked();
    auto gauges = Gauges();
    ASSERT_TRUE(gauges->Locate(QStringLiteral("GaugeId"), gauge, {}));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Delete the Weather Station \"Home Gauge\"")).Answer(mrNo);
        EXPECT_FALSE(RemoveRainStation(gauges.get()));
    }
    EXPECT_EQ(linked(), before);
    EXPECT_EQ(Count(QStringLiteral("MonthTot")), 2);

    // The station's monthly rows fail to go: nothing of the removal is written.
    {
        FailAt(QStringLiteral("MonthTot"), TWriteKind::Delete);
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Delete the Weather Station \"Home Gauge\"")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
        EXPECT_FALSE(RemoveRainStation(gauges.get()));
    }
    EXPECT_EQ(linked(), before) << "the paddocks keep their station";
    EXPECT_EQ(Stations(), (QStringList{QStringLiteral("Creek"), QStringLiteral("Home Gauge")}));
    EXPECT_EQ(Count(QStringLiteral("DayTotal")) + Count(QStringLiteral("Temperatures")), 2);
}

TEST_F(StationDialog, ARemovedStationTakesItsRowsAndLeavesItsPaddocksWithout)
{
    const auto [gauge, other] = TwoStationsWithPaddocks();
    auto gauges = Gauges();
    ASSERT_TRUE(gauges->Locate(QStringLiteral("GaugeId"), gauge, {}));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Delete the Weather Station \"Home Gauge\"")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
    EXPECT_TRUE(RemoveRainStation(gauges.get()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, GaugeId FROM PdkStats ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|NULL"), QStringLiteral("South|%1").arg(other)}));
    EXPECT_EQ(Stations(), QStringList{QStringLiteral("Creek")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeID FROM MonthTot")), QStringList{QString::number(other)});
    EXPECT_EQ(Count(QStringLiteral("DayTotal")) + Count(QStringLiteral("Temperatures")), 0);
}
