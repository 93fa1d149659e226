// The coordinate systems' names, the checks of points and rectangles, what may be converted into
// what, and the list of systems a combo box offers.

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/MapCoords.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>
#include <gtest/gtest.h>

// Checks the naming, validation, conversion and listing of coordinate systems through their public
// functions. Refusals arrive as ECoordsError, and the tests compare the message text as well as
// the type, so rewording a message breaks them. Conversions that show a message box run under a
// TTestScript, which has to be prepared before the call because the box opens during it. The last
// test changes the global DefaultCoordSystem and puts it back when it leaves.
TEST(CoordSystems, StoredNamesReadBackWhateverTheirCase)
{
    // Counting starts at 1, so the value 0 takes no part in this round trip; the zone loop at the
    // end of the test does include it.
    for (int i = 1; i < MapCoordSystemCount; ++i) {
        const auto system = TMapCoordSystem(i);
        EXPECT_EQ(TextAsCoordSystem(CoordSystemAsText(system)), system) << i;
    }
    struct Case {
        const char* text;
        TMapCoordSystem system;
    };
    // Outer spaces and letter case are ignored. The text of a system can differ from its
    // enumerator: mcNZTM is read from "NZTM2000".
    for (const Case c : {Case{"  nzgd2000 ", mcNZGD2000}, Case{"ONETOONE", mcOneToOne}, Case{"lometric", mcLoMetric},
                         Case{"NZTM2000", mcNZTM}, Case{"mga94", mcMGA94}})
        EXPECT_EQ(TextAsCoordSystem(QLatin1String(c.text)), c.system) << c.text;
    struct Refused {
        const char* text;
        const char* message;
    };
    // The message quotes the text after trimming and upper-casing, so " gda 94 " is reported as
    // "GDA 94". The space inside is kept, which is why it does not match GDA94.
    for (const Refused r : {Refused{"<None>", "Unknown coordinate system \"<NONE>\""},
                            Refused{" gda 94 ", "Unknown coordinate system \"GDA 94\""},
                            Refused{"", "Unknown coordinate system \"\""}}) {
        try {
            TextAsCoordSystem(QLatin1String(r.text));
            ADD_FAILURE() << r.text << " was taken for a system";
        } catch (const ECoordsError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(r.message));
        }
    }
    try {
        // A value without a name is reported by its number, as there is no text to quote.
        CoordSystemAsText(TMapCoordSystem(14));
        ADD_FAILURE() << "a name for no system";
    } catch (const ECoordsError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown coordinate system #14"));
    }
    for (int i = 0; i < MapCoordSystemCount; ++i) {
        const auto system = TMapCoordSystem(i);
        // Exactly three systems carry a zone. NZTM is not among them, although a rectangle
        // converted to it still reports zone 1 further down.
        EXPECT_EQ(CoordSystemHasZone(system), system == mcAMG84 || system == mcMGA94 || system == mcUTM) << i;
    }
}

TEST(CoordSystems, PointsAndRectanglesAreChecked)
{
    struct Case {
        TMapCoordSystem system;
        double x, y;
        const char* refusal; // the start of the message, or nullptr when the point passes
    };
    const Case cases[] = {
        {mcWGS84, 180.05, -90.1, nullptr}, // the tenth of a degree of tolerance
        {mcWGS84, -180.1, 90.1, nullptr},
        {mcWGS84, 180.2, 0, "Invalidate Longitude (west/east) of 180\u00B0 12' 0.000\" - valid range is -180 (west) to +180 (east)"},
        {mcGDA94, 147, -90.2, "Invalidate Latitude (north/south) of -90\u00B0 12' 0.000\" - valid range is -90 (south) to +90 (north)"},
        {mcAGD66, 200, 100, "Invalidate Longitude"}, // the longitude is checked first
        {mcMGA94, 1e9, -1e9, nullptr},               // grids are not checked
        {mcLoMetric, -5, 5, nullptr},
        {mcNone, 0, 0, "No coordinate system specified!"},
        {mcOneToOne, 0, 0, "No coordinate system specified!"},
    };
    for (const Case& c : cases) {
        try {
            ValidateCoords(c.system, c.x, c.y, 0);
            // Reached only when nothing was raised, so a row that expects a refusal fails here.
            EXPECT_EQ(c.refusal, nullptr) << "passed: " << c.x << ", " << c.y;
        } catch (const ECoordsError& e) {
            // This has to be the fatal ASSERT: a null refusal would turn into an empty prefix,
            // which every message starts with, and an unexpected refusal would then pass the next
            // check.
            ASSERT_NE(c.refusal, nullptr) << e.Message().toStdString();
            // Only the start is compared, so a row may give just "Invalidate Longitude". The text
            // is decoded as UTF-8 because of the degree sign. In the full message 180.2 reads 180°
            // 12', as 0.2 * 60 = 12.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.refusal))) << e.Message().toStdString();
        }
    }
    ValidateBoundRectCoords(mcWGS84, MapRect(147, -35, 147, -35), 0); // a point is a rectangle
    struct Rect {
        TMapRect rect;
        const char* message;
    };
    // The arguments of MapRect run west, north, east, south. The third rectangle is wrong both
    // ways and is refused for its east edge, so west and east are compared before north and south.
    for (const Rect r : {Rect{MapRect(148, -35, 147, -36), "East less than West!"},
                         Rect{MapRect(147, -36, 148, -35), "North less than South!"},
                         Rect{MapRect(148, -36, 147, -35), "East less than West!"}}) {
        try {
            ValidateBoundRectCoords(mcWGS84, r.rect, 0);
            ADD_FAILURE() << r.message;
        } catch (const ECoordsError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(r.message));
        }
    }
}

TEST(CoordSystems, WhatPaperPlainAndNoSystemConvertTo)
{
    // The results start with values that differ from the expected ones, so the first call must
    // really write all three.
    double x = 1, y = 2, zone = 3;
    ConvertCoords(mcLoMetric, 10, 20, 4, mcLoMetric, x, y, zone);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(zone, 4);
    // Having no source system is not an error: the point and the zone come back as zeros, and
    // nothing is raised.
    ConvertCoords(mcNone, 10, 20, 4, mcMGA94, x, y, zone);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(zone, 0);
    ConvertCoords(mcWGS84, 147, -35, 0, mcNone, x, y, zone);
    EXPECT_EQ(x, 0);
    struct Refused {
        TMapCoordSystem from, to;
        const char* message;
    };
    // The source system decides the refusal: paper coordinates are refused with the same words for
    // a geographic target and for plain units.
    for (const Refused r : {Refused{mcLoMetric, mcWGS84, "Metric coords not convertable!"},
                            Refused{mcLoMetric, mcOneToOne, "Metric coords not convertable!"},
                            Refused{mcOneToOne, mcMGA94, "mcOneToOne coords not convertable!"}}) {
        try {
            ConvertCoords(r.from, 1, 2, 0, r.to, x, y, zone);
            ADD_FAILURE() << r.message;
        } catch (const ECoordsError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(r.message));
        }
    }
}

TEST(CoordSystems, RealSystemsToPaperOrPlainUnitsAreToldOfOnce)
{
    // A grid to paper or plain units: one message, then the operation ends silently.
    struct Abandoned {
        TMapCoordSystem from, to;
        const char* message;
    };
    // The messages use the stored names, so mcNZTM appears as NZTM2000. WGS84 to paper units is
    // abandoned like the grids, although it is geographic; the milder note below belongs to a
    // geographic source with plain units as the target.
    for (const Abandoned a : {Abandoned{mcWGS84, mcLoMetric, "Grid transformations not available ... (WGS84 to LOMETRIC)"},
                              Abandoned{mcMGA94, mcOneToOne, "Grid transformations not available ... (MGA94 to OneToOne)"},
                              Abandoned{mcNZTM, mcOneToOne, "Grid transformations not available ... (NZTM2000 to OneToOne)"}}) {
        // Each row gets its own script, so a message expected for one row cannot be used up by
        // another.
        TTestScript script;
        script.ExpectMessage(QLatin1String(a.message)).Answer(mrOk);
        double x = 7, y = 8, zone = 9;
        EXPECT_THROW(ConvertCoords(a.from, 500000, 6000000, 55, a.to, x, y, zone), EAbort) << a.message;
        // The abort leaves the output arguments untouched, so x keeps its 7.
        EXPECT_EQ(x, 7);
        script.Verify();
    }
    // A geographic system to plain units: a note, and the caller goes on with its values.
    {
        TTestScript script;
        QString shown;
        // Only the first part of the message is given here. The handler copies the whole text into
        // shown, so that the second part, after the two carriage returns, can be compared as well.
        script.ExpectMessage(QStringLiteral("Note: Ellipsoid transformations from AGD66 to OneToOne not currently supported"))
            .Handle([&](TModalRequest& r) {
                shown = r.Text;
                return mrOk;
            });
        double x = 7, y = 8, zone = 9;
        ConvertCoords(mcAGD66, 147, -35, 0, mcOneToOne, x, y, zone);
        EXPECT_EQ(shown, QStringLiteral("Note: Ellipsoid transformations from AGD66 to OneToOne not currently supported\r\r"
                                        "This may result in a 0-150 metre offset from the intended location"));
        EXPECT_EQ(x, 7);
        EXPECT_EQ(zone, 9);
        script.Verify();
    }
    // The New Zealand Map Grid to plain units: nothing at all.
    TTestScript silent;
    double x = 7, y = 8, zone = 9;
    ConvertCoords(mcNZMG, 2500000, 6000000, 1, mcOneToOne, x, y, zone);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(zone, 9);
    EXPECT_TRUE(silent.Log().isEmpty());
}

TEST(CoordSystems, RectanglesTakeTheZoneOfTheirWestEdge)
{
    struct Case {
        TMapCoordSystem from, to;
        TMapRect rect;
        double zone;
    };
    // Zones are six degrees wide, counted from 1 at -180: for 147.5, (147.5 + 180) / 6 = 54.6,
    // which is zone 55. The east edge 150.5 would give 55.1 and so zone 56 on its own, but the
    // west edge decides for the whole rectangle.
    const Case cases[] = {
        {mcWGS84, mcMGA94, MapRect(147.5, -35, 150.5, -36), 55},     // both corners in zone 55
        {mcWGS84, mcMGA94, MapRect(-180, -17, -179, -18), 1},
        {mcNZGD2000, mcNZTM, MapRect(166, -40, 178, -41), 1},        // New Zealand: zone 1 whatever the longitude
        {mcWGS84, mcAMG84, MapRect(10, -35, 11, -36), 48},           // zone 33 is no AMG zone: the nearest
        {mcWGS84, mcGDA94, MapRect(147.5, -35, 150.5, -36), 55},
    };
    for (const Case& c : cases) {
        TMapRect out{};
        // No row expects -1, so a zone that was never written shows up as a failure.
        double zone = -1;
        ConvertMapRectCoords(c.from, c.rect, 0, c.to, out, zone);
        EXPECT_EQ(zone, c.zone) << c.rect.West;
        if (GridSystems.Contains(c.to)) {
            // Each corner in that zone, as a point converted in the zone.
            double e = 0, n = 0;
            // The south-east corner is the telling one, since it may lie outside the zone of the
            // west edge. The zone is passed in here, not worked out from the longitude, and the
            // results must be exactly equal.
            TranslateCoords(c.from, c.rect.East, c.rect.South, c.zone, c.to, e, n);
            EXPECT_EQ(out.East, e) << c.rect.West;
            EXPECT_EQ(out.South, n) << c.rect.West;
        }
    }
    // The east corner of a wide rectangle stays in the west edge's zone: east of its meridian.
    TMapRect wide{};
    double zone = 0;
    ConvertMapRectCoords(mcWGS84, MapRect(147.5, -35, 150.5, -36), 0, mcMGA94, wide, zone);
    // 150.5 lies 3.5 degrees east of the meridian of zone 55 (147), which puts it well past
    // 770000. In zone 56, whose meridian is 153, it would lie to the west and its easting would be
    // below 500000.
    EXPECT_GT(wide.East, 770000);
    // From a grid each corner goes through the point conversion; the zone is the south-east corner's.
    TMapRect geo{};
    // 42 is a marker: converting from a grid to a geographic system must leave the caller's zone
    // variable alone.
    double unchanged = 42;
    ConvertMapRectCoords(mcMGA94, MapRect(273741.297, 5796489.777, 300000, 5790000), 55, mcGDA94, geo, unchanged);
    // A millionth of a degree is about a tenth of a metre on the ground.
    EXPECT_NEAR(geo.West, 144.4248679, 1e-6);
    EXPECT_EQ(unchanged, 42);
    TMapRect grid{};
    ConvertMapRectCoords(mcMGA94, MapRect(273741.297, 5796489.777, 300000, 5790000), 55, mcUTM, grid, zone);
    EXPECT_EQ(zone, 55);
}

TEST(CoordSystems, ComboBoxOffersTheSetInOrder)
{
    // The default is fixed at WGS84 so that the selection checked below does not depend on earlier
    // tests; the old value returns even if the test leaves early.
    const QScopedValueRollback<TMapCoordSystem> restore(DefaultCoordSystem, mcWGS84);
    TComboBox combo;
    // This item must be gone after the fill, which shows that the list is replaced and not
    // extended.
    combo.Items().Add(QStringLiteral("left over"));
    FillObjWithCoordSystems(&combo, CommonCoordSystems);
    QStringList names;
    for (int i = 0; i < combo.Items().Count(); ++i) {
        names << combo.Items()[i];
        // Each item carries its system as an integer in its object slot, and the text and that
        // number must name the same system.
        EXPECT_EQ(TextAsCoordSystem(combo.Items()[i]), TMapCoordSystem(ObjToInt(combo.Items().Objects(i))));
    }
    EXPECT_EQ(names, QStringList({"WGS84", "GDA94", "MGA94", "NZMG", "UTM", "NZGD49"}));
    EXPECT_EQ(combo.ItemIndex(), 0);
    // With another default the same set selects its third item, so the selection follows the
    // default and not the position.
    DefaultCoordSystem = mcMGA94;
    FillObjWithCoordSystems(&combo, CommonCoordSystems);
    EXPECT_EQ(combo.Text(), QStringLiteral("MGA94"));
    // A set without the default: the first item.
    FillObjWithCoordSystems(&combo, TMapCoordSystems{mcAGD66, mcNZTM});
    EXPECT_EQ(combo.Items().Count(), 2);
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(combo.Text(), QStringLiteral("AGD66"));
    // Any other object is left alone.
    TStringList list;
    list.Add(QStringLiteral("kept"));
    // A string list is accepted as an argument, but it is neither cleared nor filled, and nothing
    // is raised.
    FillObjWithCoordSystems(&list, CommonCoordSystems);
    EXPECT_EQ(list.Count(), 1);
}
