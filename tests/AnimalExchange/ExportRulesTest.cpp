// The export writer's rules as plain functions: fixed-width placing, quoting that keeps the columns,
// the electronic-ID blank, blank lines, the animal columns a layout may name, and the file's bytes.

#include "AnimalExchange/AnimalExportWriter.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>

TEST(AnimalExportRules, FixedWidthPlacing)
{
    struct Case {
        const char* Line;
        const char* Value;
        int Start, End;
        const char* Placed;
    };
    const Case cases[] = {
        {"", "A001", 1, 6, "A001  "},
        {"A001  ", "52.4", 8, 12, "A001   52.4 "},      // a gap before the column is blanks
        {"", "TOOLONGVALUE", 1, 4, "TOOL"},             // cut to the positions
        {"ABCDEF", "XY", 4, 7, "ABCDEFXY  "},          // a start inside the line appends
        {"AB", "", 5, 6, "AB    "},                     // an empty value is blanks to the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceFixedWidth(QString::fromLatin1(c.Line), QString::fromLatin1(c.Value), c.Start, c.End), QString::fromLatin1(c.Placed))
            << c.Value << " at " << c.Start << "-" << c.End;
}

TEST(AnimalExportRules, DelimitedValuesKeepTheirColumns)
{
    struct Case {
        QString Value;
        bool Quote;
        QString QuoteChar;
        QString Written;
    };
    const Case cases[] = {
        {"A001", false, "\"", "A001"},
        {"A001", true, "\"", "\"A001\""},
        {"Smith, J", false, "\"", "\"Smith, J\""},           // the separator is quoted, not left to shift the columns
        {"Big \"Red\"", true, "\"", "\"Big \"\"Red\"\"\""},  // quotes inside are doubled
        {"Big \"Red\"", false, "\"", "\"Big \"\"Red\"\"\""},
        {"two\r\nlines", false, "\"", "\"two\r\nlines\""},
        {"O'Neil", true, "'", "'O''Neil'"},
        {"", true, "\"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelimitedValue(c.Value, c.Quote, c.QuoteChar), c.Written) << c.Value.toStdString();
}

TEST(AnimalExportRules, ElectronicIDBlankAndBlankLines)
{
    EXPECT_EQ(ElectronicIDWithSpace(QStringLiteral("982000123456789")), QStringLiteral("982 000123456789"));
    EXPECT_EQ(ElectronicIDWithSpace(QStringLiteral("982")), QStringLiteral("982"));
    EXPECT_EQ(ElectronicIDWithSpace(QStringLiteral("9820")), QStringLiteral("982 0"));
    EXPECT_TRUE(IsBlankExportLine(QStringLiteral(",,\"\",,"), QStringLiteral("\"")));
    EXPECT_FALSE(IsBlankExportLine(QStringLiteral(",,x,"), QStringLiteral("\"")));
    // A fixed-width line of blanks is a line.
    EXPECT_FALSE(IsBlankExportLine(QStringLiteral("      "), QString()));
}

TEST(AnimalExportRules, AnimalColumnsMustNameAViewColumn)
{
    const QSet<QString> view{"VISUALID", "SEX", "NICKNAME"};
    TExportColumn visual{ectAnimal, "Visual ID", "VID", false, {}, 0, 0, 0, "VisualID"};
    TExportColumn constant{ectConstant, "FARM1", "Farm"};
    EXPECT_EQ(CheckExportAnimalColumns({visual, constant}, view), QString());
    TExportColumn spliced{ectAnimal, "Sex", "Sex", false, {}, 0, 0, 0, "Sex FROM SA_AllAnimals; DELETE FROM SA_AllAnimals --"};
    EXPECT_NE(CheckExportAnimalColumns({visual, spliced}, view), QString());
    TExportColumn none{ectAnimal, "Sex", "Sex"};
    EXPECT_NE(CheckExportAnimalColumns({none}, view), QString());
}

// The file is single-byte text with CR LF after each line: plain ASCII as it stands, other letters in
// the code page's bytes, a character the code page lacks as "?".
TEST(AnimalExportRules, TheFilesBytes)
{
    const TestSupport::TempFolder folder;
    const struct {
        QStringList Lines;
        QByteArray Bytes;
    } cases[] = {
        {{QStringLiteral("VID,Sex"), QStringLiteral("A001,F")}, "VID,Sex\r\nA001,F\r\n"},
        {{QStringLiteral("Ren\u00e9e,\u20ac5"), QStringLiteral("\u4e00")}, "Ren\xe9" "e,\x80" "5\r\n?\r\n"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.join(QLatin1Char('|')).toStdString());
        const QString file = folder.File(QStringLiteral("out.csv"));
        SaveExportLines(file, c.Lines);
        EXPECT_EQ(TestSupport::FileBytes(file), c.Bytes);
    }
}
