// The paddocks of a valve on the two-list chooser, with the mouse: chosen items moved in reverse order
// and the place of the first taken by the next, double clicks and dragging between the lists, the
// choice stored on OK in one transaction (a failure writes nothing), the search matching what is typed
// as it stands, and the emitter counts of a paddock in both modes.

#include "Rainfall/fmPdkValves.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

using TestSupport::TWriteKind;

namespace {

class ValvePaddocks : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Farm = AddFarm(QStringLiteral("Home"));
        Valve = AddValve(QStringLiteral("V1"), AddPump(QStringLiteral("Bore 1")));
    }
    static TfmPdkValves& Chooser(TForm& f) { return dynamic_cast<TfmPdkValves&>(f); }
    static QStringList Items(TListView* list)
    {
        QStringList items;
        for (int i = 0; i < list->ItemCount(); ++i)
            items << list->ItemCaption(i);
        return items;
    }
    // Clicks the items with Ctrl held after the first, as a person picks several.
    static void Pick(TListView* list, const QStringList& captions)
    {
        GridDriving::Activate(list);
        bool first = true;
        for (const QString& caption : captions) {
            int index = -1;
            for (int i = 0; i < list->ItemCount(); ++i)
                if (list->ItemCaption(i) == caption)
                    index = i;
            ASSERT_GE(index, 0) << caption.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, list->ItemRect(index).center());
            first = false;
        }
    }
    static int IndexOf(TListView* list, const QString& caption)
    {
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->ItemCaption(i) == caption)
                return i;
        return -1;
    }
    // Presses the mouse on the item, moves it over the other list and lets go there.
    static void Drag(TListView* from, const QString& caption, TListView* to)
    {
        const int index = IndexOf(from, caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        GridDriving::Activate(from);
        const QPoint start = from->ItemRect(index).center();
        QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(from->viewport(), start + QPoint(30, 0));
        const QPoint over = from->viewport()->mapFromGlobal(to->viewport()->mapToGlobal(to->viewport()->rect().center()));
        QTest::mouseMove(from->viewport(), over);
        QTest::mouseRelease(from->viewport(), Qt::LeftButton, Qt::NoModifier, over);
    }
    QStringList Stored()
    {
        return Rows(QStringLiteral("SELECT PdkStats.Pdk, ValvePdks.Area, ValvePdks.Emmiters FROM ValvePdks INNER JOIN PdkStats ON ValvePdks.PdkID = "
                                   "PdkStats.PdkID WHERE ValvePdks.ValveID = %1 ORDER BY PdkStats.Pdk")
                        .arg(Valve));
    }
    int Farm = 0;
    int Valve = 0;
};

} // namespace

TEST_F(ValvePaddocks, ChosenItemsMoveInReverseOrderAndTheNextTakesTheFirstsPlace)
{
    for (const char* p : {"A", "B", "C", "D", "E"})
        AddPaddock(Farm, QLatin1String(p), 10, 4);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPdkValves")).Do([](TForm& f) {
        TfmPdkValves& c = Chooser(f);
        EXPECT_EQ(c.paTitle->Caption(), QStringLiteral("Paddocks serviced by V1"));
        EXPECT_EQ(Items(c.lvSource), (QStringList{"Home / A", "Home / B", "Home / C", "Home / D", "Home / E"}));
        EXPECT_FALSE(c.ExcludeBtn->Enabled());
        Pick(c.lvSource, {QStringLiteral("Home / B"), QStringLiteral("Home / C"), QStringLiteral("Home / D")});
        GridDriving::Click(c.IncludeBtn);
        EXPECT_EQ(Items(c.lvDestination), (QStringList{"Home / D", "Home / C", "Home / B"}));
        EXPECT_EQ(Items(c.lvSource), (QStringList{"Home / A", "Home / E"}));
        EXPECT_EQ(c.lvSource->Selected(), 1) << "E took B's place";
        EXPECT_TRUE(c.ExcludeBtn->Enabled());
        // A double click moves the item back; the last item is chosen when the place is past the end.
        GridDriving::Activate(c.lvDestination);
        const QPoint b = c.lvDestination->ItemRect(2).center();
        QTest::mouseClick(c.lvDestination->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        QTest::mouseDClick(c.lvDestination->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        EXPECT_EQ(Items(c.lvDestination), (QStringList{"Home / D", "Home / C"}));
        EXPECT_EQ(c.lvDestination->Selected(), 1);
        EXPECT_EQ(Items(c.lvSource), (QStringList{"Home / A", "Home / E", "Home / B"}));
        // Dragged to the other list, the chosen items go there; dropped on their own, to its end.
        Drag(c.lvSource, QStringLiteral("Home / A"), c.lvDestination);
        EXPECT_EQ(Items(c.lvDestination), (QStringList{"Home / D", "Home / C", "Home / A"}));
        Pick(c.lvDestination, {QStringLiteral("Home / D"), QStringLiteral("Home / C")});
        Drag(c.lvDestination, QStringLiteral("Home / C"), c.lvDestination);
        EXPECT_EQ(Items(c.lvDestination), (QStringList{"Home / A", "Home / C", "Home / D"}));
        GridDriving::Click(c.ExAllBtn);
        EXPECT_EQ(c.lvDestination->ItemCount(), 0);
        EXPECT_FALSE(c.ExAllBtn->Enabled());
        GridDriving::Click(c.IncAllBtn);
        EXPECT_EQ(c.lvSource->ItemCount(), 0);
    }).Click(QStringLiteral("btCancel"));
    ShowValvePaddocks(QStringLiteral("V1"), Valve);
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("ValvePdks")), 0) << "Cancel stores nothing";
}

// OK stores the choice: new rows with the paddock's arable area and emitters, stored rows as they were,
// the rest of the valve's rows removed; other valves keep theirs.
TEST_F(ValvePaddocks, OKStoresTheChoice)
{
    const int north = AddPaddock(Farm, QStringLiteral("North"), 12.5, 40);
    const int south = AddPaddock(Farm, QStringLiteral("South"), 20, 10);
    AddPaddock(Farm, QStringLiteral("West"), 7, 0);
    const int other = AddValve(QStringLiteral("V2"), AddPump(QStringLiteral("Dam")));
    AddValvePaddock(Valve, south, 6, 2);
    AddValvePaddock(other, north, 3, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPdkValves")).Do([](TForm& f) {
        TfmPdkValves& c = Chooser(f);
        EXPECT_EQ(Items(c.lvDestination), QStringList{QStringLiteral("Home / South")});
        EXPECT_EQ(Items(c.lvSource), (QStringList{"Home / North", "Home / West"})) << "those of other valves are offered too";
        Pick(c.lvSource, {QStringLiteral("Home / North")});
        GridDriving::Click(c.IncludeBtn);
    }).Click(QStringLiteral("btOK"));
    ShowValvePaddocks(QStringLiteral("V1"), Valve);
    script.Verify();
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("North|12.5|40"), QStringLiteral("South|6|2")}));
    EXPECT_EQ(Count(QStringLiteral("ValvePdks"), QStringLiteral("ValveID = %1").arg(other)), 1);

    TTestScript none;
    none.ExpectForm(QStringLiteral("fmPdkValves")).Do([](TForm& f) { GridDriving::Click(Chooser(f).ExAllBtn); }).Click(QStringLiteral("btOK"));
    ShowValvePaddocks(QStringLiteral("V1"), Valve);
    none.Verify();
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("ValvePdks"), QStringLiteral("ValveID = %1").arg(other)), 1);
}

// The second new row fails: nothing of the choice is written, and the chooser stays open.
TEST_F(ValvePaddocks, AFailedRowWritesNothingOfTheChoice)
{
    AddPaddock(Farm, QStringLiteral("North"), 12.5, 40);
    AddPaddock(Farm, QStringLiteral("South"), 20, 10);
    const int west = AddPaddock(Farm, QStringLiteral("West"), 7, 0);
    AddValvePaddock(Valve, west, 7, 0);
    FailAt(QStringLiteral("ValvePdks"), TWriteKind::Insert, 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPdkValves")).Do([](TForm& f) {
        TfmPdkValves& c = Chooser(f);
        GridDriving::Click(c.ExAllBtn);
        GridDriving::Click(c.IncAllBtn);
        Pick(c.lvDestination, {QStringLiteral("Home / West")});
        GridDriving::Click(c.ExcludeBtn);
        GridDriving::Click(c.btOK);
        EXPECT_TRUE(f.isVisible()) << "the chooser stays after the failure";
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    ShowValvePaddocks(QStringLiteral("V1"), Valve);
    script.Verify();
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("West|7|0")});
}

// The search lists the unallocated paddocks holding the typed text anywhere, without regard to case; a
// typed wildcard or quote is matched as itself.
TEST_F(ValvePaddocks, TheSearchMatchesWhatIsTypedAsItStands)
{
    for (const char* p : {"50% Block", "North", "A*B Flat", "O'Brien \"East\"", "Flat_1", "Flatx1"})
        AddPaddock(Farm, QString::fromUtf8(p), 10, 4);
    struct Case {
        const char* typed;
        QStringList listed;
    };
    const Case cases[] = {
        {"nor", {"Home / North"}},
        {"%", {"Home / 50% Block"}},
        {"*", {"Home / A*B Flat"}},
        {"?", {}},
        {"_", {"Home / Flat_1"}},
        {"brien \"", {"Home / O'Brien \"East\""}},
        {"home / ", {"Home / 50% Block", "Home / A*B Flat", "Home / Flat_1", "Home / Flatx1", "Home / North", "Home / O'Brien \"East\""}},
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPdkValves")).Do([&cases](TForm& f) {
        TfmPdkValves& c = Chooser(f);
        EXPECT_FALSE(c.btnClear->Enabled());
        for (const Case& k : cases) {
            GridDriving::Activate(c.eQuickFilter);
            c.eQuickFilter->setFocus();
            c.eQuickFilter->selectAll();
            QTest::keyClick(c.eQuickFilter, Qt::Key_Delete);
            QTest::keyClicks(c.eQuickFilter, QString::fromUtf8(k.typed));
            QTRY_VERIFY_WITH_TIMEOUT(!c.tmrQuickFilter->Enabled(), 5000);
            QStringList listed = Items(c.lvSource);
            listed.sort();
            EXPECT_EQ(listed, k.listed) << k.typed;
            EXPECT_TRUE(c.btnClear->Enabled());
        }
        GridDriving::Click(c.btnClear);
        QTRY_VERIFY_WITH_TIMEOUT(!c.tmrQuickFilter->Enabled(), 5000);
        EXPECT_EQ(c.lvSource->ItemCount(), 6);
        EXPECT_FALSE(c.btnClear->Enabled());
    }).Click(QStringLiteral("btCancel"));
    ShowValvePaddocks(QStringLiteral("V1"), Valve);
    script.Verify();
}

// A paddock's emitters: outside viticulture-only mode its total whatever the area; in that mode from
// its plantings' spacings over the area (the first planting's area when none is given).
TEST_F(ValvePaddocks, APaddocksEmittersInBothModes)
{
    const int pdk = AddPaddock(Farm, QStringLiteral("North"), 12.5, 40);
    const int bare = AddPaddock(Farm, QStringLiteral("Bare"), 0, 0);
    double area = 3;
    EXPECT_EQ(CalcValveEmitters(1, pdk, area), 40);
    EXPECT_EQ(area, 3);
    area = -1;
    EXPECT_EQ(CalcValveEmitters(1, pdk, area), 40);
    EXPECT_EQ(area, 12.5);
    area = -1;
    EXPECT_EQ(CalcValveEmitters(1, bare, area), 0);
    EXPECT_EQ(area, 0);

    ProgramOptions.VitOnly = true;
    ASSERT_TRUE(GlobalAreaUnit()) << "the hectare; country " << (CurrentCountry() != nullptr) << ", units "
                                  << (GetUnitsList() ? int(GetUnitsList()->size()) : -1);
    const double scale = GlobalAreaUnit()->Scale;
    struct Planting {
        int id;
        double area, rows, emitterSpacing, perMetre;
        int plants;
    };
    for (const Planting p : {Planting{1, 2, 3, 0.5, 0, 0}, Planting{2, 1, 2.5, 0, 2, 0}, Planting{3, 1, 0, 0, 0, 77}})
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area, RowSpacing, EmmitterSpacing, PlantsPerMetre, TotalPlants) VALUES "
                            "(1, %1, %2, %3, %4, %5, %6, %7)")
                 .arg(p.id)
                 .arg(pdk)
                 .arg(p.area)
                 .arg(p.rows)
                 .arg(p.emitterSpacing)
                 .arg(p.perMetre)
                 .arg(p.plants));
    area = 0.5;
    // Every planting over the area asked: 0.5 ha / 3 m / 0.5 m, 0.5 ha / 2.5 m / 2, and 77 plants.
    EXPECT_EQ(CalcValveEmitters(1, pdk, area), int(std::nearbyint(0.5 * scale / 3 / 0.5)) + int(std::nearbyint(0.5 * scale / 2.5 / 2)) + 77);
    area = 0;
    EXPECT_EQ(CalcValveEmitters(1, pdk, area), int(std::nearbyint(2 * scale / 3 / 0.5)) + int(std::nearbyint(2 * scale / 2.5 / 2)) + 77);
    EXPECT_EQ(area, 2) << "the first planting's area";
    area = 0;
    EXPECT_EQ(CalcValveEmitters(1, bare, area), 0);
}
