// The values and lines of the exports to outside parties: what a reader of the file gets back, the
// budget file's lines, the names offered for files and the trait a column belongs to.

#include "Exchange/Export/ExportBudget.h"
#include "Exchange/Export/ExportFiles.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace ExportFiles;

// Each value as written with the separator, quoted or not: whatever it holds, a reader splits the
// line where the writer meant, and gets the value back.
TEST(ExportValues, DelimitedValuesReadBackAsWritten)
{
    struct TCase {
        const char* value;
        bool quoted;
        char separator;
        const char* written;
    } cases[] = {
        {"Smith, North", false, ',', "\"Smith, North\""},
        {"Smith, North", false, ' ', "\"Smith, North\""},
        {"Say \"Hi\"", false, ',', "\"Say \"\"Hi\"\"\""},
        {"Say \"Hi\"", true, '\t', "\"Say \"\"Hi\"\"\""},
        {"Line\nBreak", false, ',', "\"Line\nBreak\""},
        {"Tab\there", false, '\t', "\"Tab\there\""},
        {"Tab\there", false, ',', "Tab\there"},
        {"=1+2", true, ',', "\"=1+2\""},
        {"=1+2", false, ',', "=1+2"},
        {"", false, ',', ""},
        {"", true, ',', "\"\""},
        {"12.5", false, ' ', "12.5"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DelimitedValue(QString::fromUtf8(c.value), c.quoted, QLatin1Char(c.separator)), QString::fromUtf8(c.written))
            << c.value << " sep " << int(c.separator);
    EXPECT_EQ(DelimitedHeading(QStringLiteral(" Paddock~Name ")), QStringLiteral("\"Paddock Name\""));
    EXPECT_EQ(DelimitedHeading(QStringLiteral("The \"best\"")), QStringLiteral("\"The \"\"best\"\"\""));
}

// The budget file's own quoting: inner quotes removed, as its reader wants.
TEST(ExportValues, BudgetTextsLoseTheirInnerQuotes)
{
    EXPECT_EQ(QuoteCSVText(QStringLiteral("Urea \"coated\"")), QStringLiteral("\"Urea coated\""));
    EXPECT_EQ(QuoteCSVText(QString()), QStringLiteral("\"\""));
}

TEST(ExportValues, FileNames)
{
    EXPECT_EQ(BudgetFileNamePart(QStringLiteral("Wheat/Barley & Oats")), QStringLiteral("Wheat-Barley and Oats"));
    EXPECT_EQ(BudgetFileNamePart(QStringLiteral("A\\B")), QStringLiteral("A-B"));
    EXPECT_EQ(CleanFileNamePart(QStringLiteral("a\";/*?|<>b\\c:")), QStringLiteral("ab\\c:"));
    EXPECT_EQ(TidyFileName(QStringLiteral("  c:\\exports\\a.csv ")), QStringLiteral("C:\\exports\\a.csv"));
    EXPECT_EQ(TidyFileName(QStringLiteral("/home/a.csv")), QStringLiteral("/home/a.csv"));
    EXPECT_EQ(DisplayedName(QStringLiteral("Smith & Sons")), QStringLiteral("Smith && Sons"));
}

TEST(ExportValues, TraitOfAField)
{
    const std::pair<const char*, int> cases[] = {{"T12~Weight", 12}, {"T7", 7}, {"Tag", 0}, {"VisualID", 0}, {"W-1~01/01/2024", -1}, {"T", 0}};
    for (const auto& [field, key] : cases)
        EXPECT_EQ(TraitKeyOfField(QString::fromLatin1(field)), key) << field;
}

TEST(ExportValues, Windows1252)
{
    QChar missing;
    EXPECT_TRUE(FitsWindows1252(QStringLiteral("Café – 5 € “ok”"), &missing));
    EXPECT_FALSE(FitsWindows1252(QStringLiteral("Paddock ✓"), &missing));
    EXPECT_EQ(missing, QChar(0x2713));
    EXPECT_FALSE(FitsWindows1252(QString(QChar(0x81))));
}

// The budget lines: chemical types by their code in any case, granular and liquid fertiliser, the
// cattle-station codes, and amounts with "." under a regional setting that writes a comma.
class BudgetLines : public DatasetFixture {
protected:
    void SetUp() override
    {
        ShippedDataset = true;
        DatasetFixture::SetUp();
    }
};

TEST_F(BudgetLines, CodesItemsAndNumbers)
{
    const TDateTime day = EncodeDate(2025, 3, 3);
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TCase {
        const char* code;
        const char* item;
        bool cattle;
        const char* line;
    } cases[] = {
        {"P2", "H", false, "03/03/2025,P2,\"Herbicide\",\"Spray 1 \",1234.50,2.500,\"L\""},
        {"p2", "H", false, "03/03/2025,p2,\"Herbicide\",\"Spray 1 \",1234.50,2.500,\"L\""},
        {"P3", "1", false, "03/03/2025,P3,\"Granular\",\"Spray 1 \",1234.50,2.500,\"L\""},
        {"P3", "9", false, "03/03/2025,P3,\"Liquid\",\"Spray 1 \",1234.50,2.500,\"L\""},
        {"P4", "Fuel \"blend\"", false, "03/03/2025,P4,\"Fuel blend\",\"Spray 1 \",1234.50,2.500,\"L\""},
        {"P12CB", "Steers", true, "03/03/2025,P12,\"Steers\",\"Spray 1 \",1234.50,2.500,\"L\""},
        {"R3CB", "Sales", true, "03/03/2025,R3,\"Sales\",\"Spray 1 \",1234.50,2.500,\"L\""},
    };
    for (const TCase& c : cases) {
        bool passed = true;
        EXPECT_EQ(ExportBudget::BudgetLine(day, QString::fromLatin1(c.code), QString::fromUtf8(c.item), QStringLiteral("Spray \"1\" "), 1234.5, 2.5,
                                           QStringLiteral("L"), c.cattle, &passed),
                  QString::fromUtf8(c.line))
            << c.code;
        EXPECT_FALSE(passed) << c.code;
    }
    for (const char* code : {"P12CB", "r3cb"}) {
        bool passed = false;
        EXPECT_TRUE(ExportBudget::BudgetLine(day, QString::fromLatin1(code), QStringLiteral("x"), QString(), 1, 1, QString(), false, &passed).isEmpty());
        EXPECT_TRUE(passed) << code;
    }
    QLocale::setDefault(old);
}
