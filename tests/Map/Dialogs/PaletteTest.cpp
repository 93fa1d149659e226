/*
 * Checks palettes from the pure functions up to the dialogs that store them. The first tests
 * compare whole palettes or single entries with built-ins made by NewPalette and need no database.
 * The later ones run on a fixture with a map manager: a palette is saved or loaded, then read back
 * by ID and compared entry for entry, so a row that exists but holds the wrong colours still
 * fails. Dialog tests queue their answers in a modal script before the call that opens the dialog,
 * because that call returns only after the dialog has closed.
 */
#include "src/Db/ConfigFiler.h"
#include "src/Map/Dialogs/MapPalette.h"
#include "src/Map/Dialogs/MapPaletteFile.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Model/MapFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

// The palettes: built-in ramps, the data colour modes, palette text, ramps and lookups, and the user's
// palettes stored, replaced, exported and imported through the "Custom Palettes" dialog.

namespace {

// The index is cast without a check, so it has to lie in 0 .. 255; a negative one would wrap to a
// huge offset.
TPaletteEntry Entry(const TLogPalette& palette, int index)
{
    return palette.palPalEntry[size_t(index)];
}

} // namespace

// Palette text: each "RGB" line with an index 0 .. 255 sets its entry (the low byte of each value),
// everything else stays the Blue-Green-Yellow-Red built-in.
TEST(Palettes, TextToLogPalette)
{
    // Serves as the baseline: what the text does not set must equal this palette.
    const TPalettePtr builtIn = NewPalette(ptBlueGreenYellowRed);
    // An Index of -1 marks text that must leave the built-in as it is.
    struct TCase {
        const char* Text;
        int Index;
        TPaletteEntry Expected;
    };
    // The value 256 keeps only its low byte and becomes 0, while an index of 300 or -1 drops the
    // line. The key matches in lower case too, and blanks and tabs separate values as commas do. A
    // line with a missing or non-numeric value is dropped whole, not applied in part.
    const TCase cases[] = {
        {"RGB=0,1,2,3", 0, {1, 2, 3, 0}},
        {"RGB=300,1,2,3", -1, {}},
        {"RGB=-1,1,2,3", -1, {}},
        {"RGB=0,256,2,3", 0, {0, 2, 3, 0}},
        {"rgb=7 10\t20,30", 7, {10, 20, 30, 0}},
        {"RGB=7,10,20", -1, {}},
        {"RGB=7,ten,20,30", -1, {}},
        {"Version=1\r\nSize=4", -1, {}},
        {"", -1, {}},
    };
    for (const TCase& c : cases) {
        // Names the text in a failure, as the loop runs the same checks for each case.
        SCOPED_TRACE(c.Text);
        const TPalettePtr palette = TextToLogPalette(QString::fromLatin1(c.Text));
        // Holds for the "Size=4" case too: the size line does not shorten the palette.
        EXPECT_EQ(palette->palNumEntries, 256);
        // The whole palette is compared, not just the one entry, so a write to a wrong index shows
        // up as well.
        TLogPalette expected = *builtIn;
        if (c.Index >= 0)
            expected.palPalEntry[size_t(c.Index)] = c.Expected;
        EXPECT_EQ(*palette, expected);
    }
    // In this palette entry i is the grey i,i,i, so the expected lines can be read off directly.
    const TPalettePtr grey = NewPalette(ptGreyDarkToLight);
    const QString text = LogPaletteToText(grey.get());
    EXPECT_TRUE(text.startsWith(QStringLiteral("$zoCarterPalette\r\nVersion=768\r\nSize=256\r\nRGB=0,0,0,0\r\nRGB=1,1,1,1\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("RGB=255,255,255,255\r\n")));
    // Reading starts from the coloured built-in, so equality also proves that the text carries a
    // line for each of the 256 entries; a missing one would leave a colour among the greys.
    EXPECT_EQ(*TextToLogPalette(text), *grey) << "the text round-trips";
}

// The built-in ramps at their joins: where two ramps share an entry the later one writes it.
TEST(Palettes, BuiltInRamps)
{
    struct TCase {
        TPaletteType Type;
        int Index;
        TPaletteEntry Expected;
    };
    // The indices sit at the ends of ramps, where an off-by-one in a start or end would show.
    // Entries 51 and 52 of the purple palette are both full magenta: one ramp ends there and the
    // next begins with the same colour.
    const TCase cases[] = {
        {ptBlueGreenYellowRed, 0, {0, 0, 255, 0}},     {ptBlueGreenYellowRed, 86, {0, 255, 0, 0}},
        {ptBlueGreenYellowRed, 171, {255, 255, 0, 0}}, {ptBlueGreenYellowRed, 255, {255, 0, 0, 0}},
        {ptRedYellowGreenBlue, 0, {255, 0, 0, 0}},     {ptRedYellowGreenBlue, 255, {0, 0, 255, 0}},
        {ptGreyLightToDark, 0, {255, 255, 255, 0}},    {ptGreyLightToDark, 255, {0, 0, 0, 0}},
        {ptGreyDarkToLight, 128, {128, 128, 128, 0}},  {btPurpleThruRed, 51, {255, 0, 255, 0}},
        {btPurpleThruRed, 52, {255, 0, 255, 0}},       {btPurpleThruRed, 103, {0, 0, 255, 0}},
        {btPurpleThruRed, 208, {255, 255, 0, 0}},      {btPurpleThruRed, 255, {255, 0, 0, 0}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Entry(*NewPalette(c.Type), c.Index), c.Expected) << int(c.Type) << " entry " << c.Index;
    // A value outside the known types must throw rather than yield some default palette.
    EXPECT_THROW(NewPalette(TPaletteType(9)), EMapError);
    // Negative IDs name built-ins. They are looked up here without a manager, so no stored row is
    // involved.
    struct TID {
        int ID;
        TPaletteType Type;
    };
    for (const TID& c : {TID{-2, ptBlueGreenYellowRed}, TID{-3, ptGreyLightToDark}, TID{-4, ptGreyDarkToLight}, TID{-5, btPurpleThruRed},
                         TID{-6, ptRedYellowGreenBlue}})
        EXPECT_EQ(*FileDataGetPaletteID(c.ID), *NewPalette(c.Type)) << c.ID;
}

// Ramps and lookups: a ramp ends exactly at its second colour, an empty one changes nothing, one past
// the palette is refused; indices and data values beyond the palette take its end entries.
TEST(Palettes, SpreadsAndLookups)
{
    TPalettePtr palette = NewPalette(ptGreyDarkToLight);
    // The colours are passed as two full triples, first 10,200,0 and then 250,3,255. Green falls
    // while red and blue rise, so both directions of a ramp are covered.
    PaletteSpread(0, 255, palette.get(), 10, 200, 0, 250, 3, 255);
    EXPECT_EQ(Entry(*palette, 0), (TPaletteEntry{10, 200, 0, 0}));
    EXPECT_EQ(Entry(*palette, 255), (TPaletteEntry{250, 3, 255, 0}));
    // A copy by value, as the calls below work on the palette in place.
    const TLogPalette before = *palette;
    // Start and end are both 10, which leaves no span to divide the colour difference by. Entry 10
    // keeps its colour and takes neither 1,1,1 nor 2,2,2.
    PaletteSpread(10, 10, palette.get(), 1, 1, 1, 2, 2, 2);
    EXPECT_EQ(*palette, before);
    try {
        // The last valid index is 255, so 256 is the smallest end that must be refused.
        PaletteSpread(0, 256, palette.get(), 0, 0, 0, 1, 1, 1);
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "a ramp past the palette";
    } catch (const EMapError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("PaletteSpread: Size of Palette exceeded"));
    }
    // The refusal has to come before the first write: a ramp that stopped halfway would leave
    // changed entries behind.
    EXPECT_EQ(*palette, before);
    PaletteRGBFill(5, 4, palette.get(), qRgb(9, 9, 9));
    EXPECT_EQ(*palette, before) << "a fill that ends before it starts";

    const TPalettePtr grey = NewPalette(ptGreyDarkToLight);
    struct TCase {
        const char* What;
        QRgb Color;
        QRgb Expected;
    };
    // The value 5 in 0 .. 10 lies halfway: 255 * 5 / 10 = 127.5, and the fraction is dropped to
    // give 127. The values 25 and -3 fall outside and take entries 255 and 0. A range of 0 cannot
    // be divided by and gives entry 128.
    const TCase cases[] = {
        {"index 256", GetPaletteColorByIndex(grey.get(), 256), qRgb(255, 255, 255)},
        {"index -1", GetPaletteColorByIndex(grey.get(), -1), qRgb(0, 0, 0)},
        {"value in range", FileDataGetColor(5, 0, 10, grey.get()), qRgb(127, 127, 127)},
        {"value above", FileDataGetColor(25, 0, 10, grey.get()), qRgb(255, 255, 255)},
        {"value below", FileDataGetColor(-3, 0, 10, grey.get()), qRgb(0, 0, 0)},
        {"range 0", FileDataGetColour(7, 7, 0, grey.get()), qRgb(128, 128, 128)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Color, c.Expected) << c.What;
    // The exact lookup needs all three channels to match, and -1 means not found or no palette.
    // The colour 40,41,40 is in no grey entry; the nearest lookup gives 40, which is off by one in
    // green only, while 41 is off in both red and blue.
    EXPECT_EQ(GetPaletteIndex(grey.get(), qRgb(40, 40, 40)), 40);
    EXPECT_EQ(GetPaletteIndex(grey.get(), qRgb(40, 41, 40)), -1);
    EXPECT_EQ(GetPaletteIndex(nullptr, 0), -1);
    EXPECT_EQ(GetNearestPaletteIndex(grey.get(), qRgb(40, 41, 40)), 40);
    EXPECT_THROW(DuplicatePalette(nullptr), Exception);
    TPalettePtr copy = DuplicatePalette(grey.get());
    EXPECT_EQ(*copy, *grey);
    // Takes the caller's pointer by reference and clears it, which is why the copy is not const.
    DisposePalette(copy);
    EXPECT_EQ(copy, nullptr);
}

// The data colour modes: the multicolour palette is the same every time and leaves the caller's
// random sequence as it was; the one-colour modes share one buffer that each call recolours.
TEST(Palettes, DataColourModes)
{
    // The two numbers drawn here are the reference. After the same seed is set again and two
    // palettes are built, the next draws must repeat them, which fails if building a palette
    // leaves the generator moved.
    RandSeed = 4242;
    const int first = Random(1000), second = Random(1000);
    RandSeed = 4242;
    const TSharedPalette a = FileDataGetPalette(cmMulticolor);
    const TSharedPalette b = FileDataGetPalette(cmMulticolor);
    EXPECT_EQ(Random(1000), first);
    EXPECT_EQ(Random(1000), second);
    // Compares the pointers, the next line the contents: two separate buffers with equal colours.
    EXPECT_NE(a, b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(Entry(*a, 0), (TPaletteEntry{255, 255, 255, 0}));
    RandSeed = 9294703u;
    // Separate declarators are evaluated left to right, so the draws come in the order red, green,
    // blue; as arguments of one call their order would not be fixed. The cast keeps the low byte
    // of the product: a draw of 2 gives 510, stored as 254. Entry 0 is white and uses no draw, so
    // the first three belong to entry 1.
    const quint8 red = quint8(255 * Random(255)), green = quint8(255 * Random(255)), blue = quint8(255 * Random(255));
    EXPECT_EQ(Entry(*a, 1), (TPaletteEntry{red, green, blue, 0})) << "drawn red, green, blue from the fixed seed";

    const TSharedPalette red1 = FileDataGetPalette(cmRed);
    EXPECT_EQ(Entry(*red1, 255), (TPaletteEntry{255, 0, 0, 0}));
    // The result is dropped on purpose; the call matters for what it does to the buffer that red1
    // still points to. A caller that needs a one-colour palette to last has to copy it before
    // asking for another.
    FileDataGetPalette(cmBlue);
    EXPECT_EQ(Entry(*red1, 255), (TPaletteEntry{0, 0, 255, 0})) << "the shared buffer is recoloured in the caller's hands";
    // The same object, not just equal colours, whereas the custom mode below hands out a new one
    // on each call.
    EXPECT_EQ(FileDataGetPalette(cmAuto), FileDataGetPalette(cmBlueGreenRed));
    EXPECT_EQ(*FileDataGetPalette(cmHighMedLow), *NewPalette(ptRedYellowGreenBlue));
    EXPECT_NE(FileDataGetPalette(cmCustom), FileDataGetPalette(cmCustom));
    EXPECT_THROW(FileDataGetPalette(TColorMode(42)), EMapError);
}

// The swatch: left to right, the entries but the last as bands of equal width; bottom to top only the
// window colour.
TEST(Palettes, RenderPalette)
{
    const TPalettePtr palette = NewPalette(ptBlueGreenYellowRed);
    // The width is 508 = 2 * 254, so each band is exactly two pixels wide. Pixel 3 falls in band 1
    // and pixel 507 in band 253.
    QImage swatch(508, 10, QImage::Format_RGB32);
    // Black stands for "not painted", as the last check relies on it.
    swatch.fill(Qt::black);
    {
        // The painter lives only in this block, so painting has ended before the pixels are read
        // and the image is filled again.
        QPainter painter(&swatch);
        RenderPalette(painter, swatch.rect(), ptPaletteRenderLeftToRight, palette.get());
    }
    EXPECT_EQ(swatch.pixel(0, 5), GetPaletteColorByIndex(palette.get(), 0));
    EXPECT_EQ(swatch.pixel(3, 5), GetPaletteColorByIndex(palette.get(), 1)) << "bands two pixels wide";
    EXPECT_EQ(swatch.pixel(507, 5), GetPaletteColorByIndex(palette.get(), 253));
    // Clears the bands of the first rendering, which could otherwise be taken for output of the
    // second.
    swatch.fill(Qt::black);
    {
        QPainter painter(&swatch);
        RenderPalette(painter, swatch.rect(), ptPaletteRenderBottomToTop, palette.get());
    }
    EXPECT_NE(swatch.pixel(3, 5), GetPaletteColorByIndex(palette.get(), 1));
    EXPECT_NE(swatch.pixel(3, 5), qRgb(0, 0, 0)) << "filled with the window colour";
}

namespace {

// Gives each test a map manager for the palette table, with helpers to count rows and read
// palettes back.
class PaletteStoreTest : public MapFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and the manager made last; TearDown goes the other way round.
        MapFixture::SetUp();
        // The file dialogs remember their folder in the test's own registry hive.
        for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
            SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\Brindell\\MapTests"));
        Manager = NewManager();
    }
    void TearDown() override
    {
        // The manager is released while the base fixture is still set up.
        Manager.reset();
        MapFixture::TearDown();
    }
    // Counts with a query of its own rather than through the palette functions under test. The
    // name is placed between the quotes as it stands, so it must not hold an apostrophe.
    int Rows(const QString& name) const
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM MapPalettes WHERE Description='%1'").arg(name));
    }
    // The stored palette of the name (the last of its rows).
    TPalettePtr Stored(const QString& name) const
    {
        // Relies on later rows having higher IDs, which LoadPaletteFromFileTwice checks.
        const int id = Scalar(QStringLiteral("SELECT MAX(PaletteID) FROM MapPalettes WHERE Description='%1'").arg(name));
        return FileDataGetPaletteID(id, Manager.get());
    }
    // Writes the same layout that the export dialog produces: the palette text and one more line
    // break.
    QString WriteFile(const char* name, const TLogPalette* palette) const
    {
        const QString file = TempFile(QString::fromLatin1(name));
        QFile out(file);
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns the path.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The data is complete on disk once the file object closes at the end of the function,
        // before a caller opens the path.
        out.write((LogPaletteToText(palette) + QStringLiteral("\r\n")).toUtf8());
        return file;
    }
    std::unique_ptr<TMapManager> Manager;
};

} // namespace

// Storing by name: without the question a further row; asked, No keeps the old one and Yes replaces
// it. A replacement whose new row fails leaves the old palette as it was; a missing ID reads the
// Red-Yellow-Green-Blue built-in.
TEST_F(PaletteStoreTest, SaveReplacesOnlyWithTheNewRow)
{
    const TPalettePtr grey = NewPalette(ptGreyDarkToLight);
    const TPalettePtr purple = NewPalette(btPurpleThruRed);
    int id = -1;
    // The name is new, so no question comes up although the fourth argument allows one. The ID of
    // the new row comes back through the fifth.
    ASSERT_TRUE(SavePaletteToFile(QStringLiteral("Wet season"), grey.get(), false, false, id, Manager.get()));
    EXPECT_GT(id, 0);
    EXPECT_EQ(*FileDataGetPaletteID(id, Manager.get()), *grey);
    int again = -1;
    // The fourth argument, true, stores without asking even though the name is taken.
    ASSERT_TRUE(SavePaletteToFile(QStringLiteral("Wet season"), purple.get(), false, true, again, Manager.get()));
    EXPECT_NE(again, id);
    EXPECT_EQ(Rows(QStringLiteral("Wet season")), 2) << "no question: a further row";
    // Leaves a single row of the name, so that the counts and Stored below speak of the grey
    // palette again.
    MapExecSQL(QStringLiteral("DELETE FROM MapPalettes WHERE PaletteID=%1").arg(again), MapNoClient, AliasA);

    // Whatever the script reports through this handler becomes a test failure.
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(QStringLiteral("Replace existing palette called \"'Wet season'?")).Answer(mrNo);
    // Starts at -1 so that a refused save can be seen to leave the ID alone.
    int asked = -1;
    EXPECT_FALSE(SavePaletteToFile(QStringLiteral("Wet season"), purple.get(), false, false, asked, Manager.get()));
    EXPECT_EQ(asked, -1);
    EXPECT_EQ(*Stored(QStringLiteral("Wet season")), *grey);

    {
        // Inserts into the table fail for as long as this object lives. The block ends it, so that
        // the same save can succeed further down.
        auto fault = TestSupport::FailWrites(AliasA, QStringLiteral("MapPalettes"), TestSupport::TWriteKind::Insert);
        script.ExpectMessage(QStringLiteral("Replace existing palette")).Answer(mrYes);
        EXPECT_FALSE(SavePaletteToFile(QStringLiteral("Wet season"), purple.get(), false, false, asked, Manager.get()));
    }
    // The old row may go only when the new one is in. Deleting first and then failing to insert
    // would leave 0 rows here.
    EXPECT_EQ(Rows(QStringLiteral("Wet season")), 1);
    EXPECT_EQ(*Stored(QStringLiteral("Wet season")), *grey) << "the old palette stays";
    // Stops the test if the list is empty, as last() must not be called on an empty list.
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.last().contains(QStringLiteral("Saving Palette"))) << Messages.last().toStdString();

    script.ExpectMessage(QStringLiteral("Replace existing palette")).Answer(mrYes);
    // The third argument, true, marks the stored row as hidden, which the count of rows with
    // Hidden set confirms below.
    EXPECT_TRUE(SavePaletteToFile(QStringLiteral("Wet season"), purple.get(), true, false, asked, Manager.get()));
    EXPECT_EQ(Rows(QStringLiteral("Wet season")), 1);
    EXPECT_EQ(*Stored(QStringLiteral("Wet season")), *purple);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MapPalettes WHERE Hidden<>0")), 1);
    script.Verify();

    EXPECT_EQ(*FileDataGetPaletteID(987654, Manager.get()), *NewPalette(ptRedYellowGreenBlue));
    const QString quoted = QStringLiteral("Bob's \"best\"");
    EXPECT_TRUE(SavePaletteToFile(quoted, grey.get(), false, false, asked, Manager.get())) << "a name with both quotes is bound";
}

// A palette file loaded twice gives two rows under the file's name; a missing file gives -1.
TEST_F(PaletteStoreTest, LoadPaletteFromFileTwice)
{
    const TPalettePtr red = NewPalette(ptRedYellowGreenBlue);
    // The palette has no name inside the file; the row gets the file name without its extension.
    const QString file = WriteFile("White To Red.zcp", red.get());
    const int first = LoadPaletteFromFile(file, Manager.get());
    // Loading never asks about the name already stored; the second call adds a row with a higher
    // ID.
    const int second = LoadPaletteFromFile(file, Manager.get());
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(Rows(QStringLiteral("White To Red")), 2);
    EXPECT_EQ(*FileDataGetPaletteID(second, Manager.get()), *red);
    EXPECT_EQ(LoadPaletteFromFile(TempFile(QStringLiteral("none.zcp")), Manager.get()), -1);
}

// The save dialog by keys and clicks: an empty name is refused and the dialog stays; a click on a
// stored palette copies its name; Delete asks; Save stores under the name typed.
TEST_F(PaletteStoreTest, SaveDialogByKeysAndClicks)
{
    const TPalettePtr grey = NewPalette(ptGreyDarkToLight);
    // Filled by both saves below, so it ends up as the ID of "Old", the palette the dialog is
    // opened with.
    int id = -1;
    ASSERT_TRUE(SavePaletteToFile(QStringLiteral("Dry season"), grey.get(), false, false, id, Manager.get()));
    ASSERT_TRUE(SavePaletteToFile(QStringLiteral("Old"), grey.get(), false, false, id, Manager.get()));
    const TPalettePtr purple = NewPalette(btPurpleThruRed);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // These steps are only queued here. They run while ShowMapPaletteSaveDlg has the form open, so
    // the locals they capture by reference must still be alive then.
    script.ExpectForm(QStringLiteral("MapPaletteFileForm"))
        .Do([&](TForm& form) {
            auto* list = form.findChild<TListBox*>(QStringLiteral("lbPalettes"));
            // A failed ASSERT in here leaves only the lambda, not the test.
            ASSERT_TRUE(list);
            ASSERT_EQ(list->Items().Count(), 2);
            EXPECT_EQ(list->ItemIndex(), 1) << "the given palette is selected";
            Type(form, "edName", QString());
            Press(form, "btSave");
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(Messages.value(Messages.size() - 1), QStringLiteral("Please enter a name for this palette..."));
            // Queued before Delete is pressed, because the question opens inside that press and
            // needs its answer ready.
            script.ExpectMessage(QStringLiteral("Delete Palette \"Old\"?")).Answer(mrYes);
            // The item rectangle is relative to the viewport, which is also the widget that takes
            // the list's mouse events.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(1).center());
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edName"))->text(), QStringLiteral("Old"));
            Press(form, "btDelete");
            EXPECT_EQ(list->Items().Count(), 1);
            // With "Old" gone the remaining palette is at index 0.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(0).center());
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edName"))->text(), QStringLiteral("Dry season"));
            // Typing over the copied name means Save stores a new row instead of asking to replace
            // "Dry season".
            Type(form, "edName", QStringLiteral("Harvest"));
            Press(form, "btSave");
        });
    // Goes in as the ID to select and comes back as the ID of the row just stored.
    int saved = id;
    EXPECT_TRUE(ShowMapPaletteSaveDlg(saved, purple.get(), Manager.get()));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("Old")), 0);
    EXPECT_EQ(*FileDataGetPaletteID(saved, Manager.get()), *purple);
    EXPECT_EQ(Rows(QStringLiteral("Harvest")), 1);

    script.ExpectForm(QStringLiteral("MapPaletteFileForm")).Click(QStringLiteral("btCancel"));
    // Cancel must return false and leave the caller's ID alone.
    int unchanged = saved;
    EXPECT_FALSE(ShowMapPaletteSaveDlg(unchanged, grey.get(), Manager.get()));
    EXPECT_EQ(unchanged, saved);
    script.Verify();
}

// Export writes the chosen palette as a .zcp file (text and one more line break), refusing OK before a
// choice; importing it twice asks before replacing and tells when imported.
TEST_F(PaletteStoreTest, ExportAndImportFiles)
{
    const TPalettePtr purple = NewPalette(btPurpleThruRed);
    int id = -1;
    ASSERT_TRUE(SavePaletteToFile(QStringLiteral("Soils"), purple.get(), false, false, id, Manager.get()));
    // Given the extension .txt on purpose, to see it changed in the file that is written.
    const QString chosen = TempFile(QStringLiteral("soils.txt"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The same form as for saving, here with another title and without the name field.
    script.ExpectForm(QStringLiteral("MapPaletteFileForm")).Do([&](TForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select a Palette..."));
        EXPECT_FALSE(form.findChild<QLineEdit*>(QStringLiteral("edName"))->isVisible());
        auto* list = form.findChild<TListBox*>(QStringLiteral("lbPalettes"));
        // Takes the selection away, so that the first press meets the refusal and the second,
        // after a click on the item, goes through.
        list->SetItemIndex(-1);
        Press(form, "btSave");
        EXPECT_EQ(Messages.value(Messages.size() - 1), QStringLiteral("Select a palette first..."));
        // The answer for the file dialog has to be queued before the second press, which opens it.
        script.ExpectSaveFile().Answer(chosen);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(0).center());
        Press(form, "btSave");
    });
    ShowMapPaletteExportDlg(Manager.get());
    script.Verify();
    const QString written = TempFile(QStringLiteral("soils.zcp"));
    QFile file(written);
    // Opened without text mode, so the line breaks are compared as the bytes written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the extension becomes .zcp";
    EXPECT_EQ(QString::fromUtf8(file.readAll()), LogPaletteToText(purple.get()) + QStringLiteral("\r\n"));

    script.ExpectOpenFile().Answer(written);
    // The name is new, so no replace question is queued for this first import.
    script.ExpectInput(QStringLiteral("Palette Name:")).Answer(QStringLiteral("Soils 2"));
    ShowMapPaletteImportDlg(Manager.get());
    EXPECT_EQ(Messages.value(Messages.size() - 1), QStringLiteral("Palette Imported!"));
    EXPECT_EQ(*Stored(QStringLiteral("Soils 2")), *purple);
    // The same file and name once more: now the question comes after the name is given, and Yes
    // leaves one row instead of two.
    script.ExpectOpenFile().Answer(written);
    script.ExpectInput(QStringLiteral("Palette Name:")).Answer(QStringLiteral("Soils 2"));
    script.ExpectMessage(QStringLiteral("Replace existing palette called \"'Soils 2'?")).Answer(mrYes);
    ShowMapPaletteImportDlg(Manager.get());
    EXPECT_EQ(Rows(QStringLiteral("Soils 2")), 1);
    // Counts all rows, not those of one name, so a row stored under any name after the cancelled
    // prompt would be noticed.
    const int count = Scalar(QStringLiteral("SELECT COUNT(*) FROM MapPalettes"));
    script.ExpectOpenFile().Answer(written);
    script.ExpectInput(QStringLiteral("Palette Name:")).Answer(mrCancel);
    ShowMapPaletteImportDlg(Manager.get());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MapPalettes")), count) << "a cancelled name stores nothing";
    script.Verify();
}
