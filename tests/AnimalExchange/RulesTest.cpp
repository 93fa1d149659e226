// The rules behind the import that need no window: reading a scale file's date, cutting fixed-width
// lines, telling a file's kind, the position checks of a fixed-width layout, dates by their format, the
// remembered answers, the words of a file and a breed composition's total.

#include "AnimalExchange/ApplyAnimalFile.h"
#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/ImportRecords.h"
#include "AnimalExchange/fmCSVPrompUser.h"
#include "AnimalExchange/fmManualBreedComposition.h"
#include "src/Platform/Rtl/DateTime.h"

#include <gtest/gtest.h>

TEST(ImportRules, ScaleFileDateFromItsThirdLine)
{
    struct Case {
        QStringList Lines;
        TDateTime Date;
    };
    const Case cases[] = {
        {{"Tru-Test", "Session 1", "Date: 5/03/2008", "VID,Weight"}, EncodeDate(2008, 3, 5)},
        {{"", "", "date:12/11/2019 10:41", ""}, EncodeDate(2019, 11, 12)},
        {{"Tru-Test", "Session 1", "Weighed 5/03/2008"}, 0},
        {{"Tru-Test", "Session 1", "Date: 31/02/2008"}, 0},
        {{"Tru-Test", "Date: 5/03/2008"}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruTestFileDate(c.Lines), c.Date) << c.Lines.join(QLatin1Char('|')).toStdString();
}

TEST(ImportRules, FixedWidthLinesCutByPositions)
{
    const QStringList lines{"heading", "ABCD_EFGH", "", "AB D_  GH", "AB"};
    EXPECT_EQ(CutFixedWidthLines(lines, 1, {{1, 4}, {6, 9}}), (std::vector<QStringList>{{"ABCD", "EFGH"}, {"AB D", "GH"}, {"AB", ""}}));
    // A field of one position is that character as it stands.
    EXPECT_EQ(CutFixedWidthLines(lines, 1, {{3, 3}}), (std::vector<QStringList>{{"C"}, {" "}, {""}}));
}

TEST(ImportRules, AFilesKindByItsLastLine)
{
    struct Case {
        QStringList Lines;
        int Opened, Kind;
    };
    const Case cases[] = {
        {{"VisualID", "A001", "A002", ""}, ikCSV, ikFixedWidth},
        {{"A001 52", "A002,61"}, ikFixedWidth, ikCSV},
        {{"VisualID,Weight", "A001,52"}, ikCSV, ikCSV},
        {{"VisualID"}, ikCSV, ikCSV},
        {{"", ""}, ikCSV, ikCSV},
        {{"VisualID", "A001"}, ikTruTest, ikTruTest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectedFileKind(c.Lines, c.Opened), c.Kind) << c.Lines.join(QLatin1Char('|')).toStdString();
}

TEST(ImportRules, FixedWidthPositionChecks)
{
    const auto row = [](const char* title, int start, int end, const char* type = "Animal", const char* field = "Visual ID") {
        TLayoutGridRow r;
        r.Title = QString::fromLatin1(title);
        r.Type = QString::fromLatin1(type);
        r.Field = QString::fromLatin1(field);
        r.HasStart = start > 0;
        r.Start = start;
        r.HasEnd = end > 0;
        r.End = end;
        return r;
    };
    EXPECT_EQ(CheckNoOverlapText({row("A", 1, 5), row("B", 5, 8)}), QStringLiteral("End position values must be less than the next Starting values."));
    EXPECT_EQ(CheckNoOverlapText({row("A", 1, 5), row("B", 6, 8)}), QString());
    EXPECT_EQ(CheckEndsNotBeforeStartsText({row("A", 5, 4)}), QStringLiteral("End position values must be greater than or equal to Start position values."));
    EXPECT_EQ(CheckStartsAscendingText({row("A", 6, 8), row("B", 1, 5)}), QStringLiteral("Start position values must be in ascending order."));
    // A row without a start or an end is passed over by that check.
    EXPECT_EQ(CheckStartsAscendingText({row("A", 6, 8), row("B", 0, 9), row("C", 7, 10)}), QString());
    EXPECT_EQ(CheckEndsAscendingText({row("A", 1, 8), row("B", 9, 0), row("C", 10, 5)}), QStringLiteral("End position values must be in ascending order."));
    EXPECT_EQ(CheckEndsAscendingText({row("A", 1, 8), row("B", 9, 0), row("C", 10, 12)}), QString());
    EXPECT_EQ(CheckEmptyStart({row("A", 1, 5), row("B", 0, 8)}), QStringLiteral("Start position values cannot be empty."));
    TLayoutGridRow zero = row("A", 1, 5);
    zero.Start = 0;
    EXPECT_EQ(CheckPositionsPositiveText({zero}), QStringLiteral("Start and End position values must be greater than zero."));
    // A complete row and a row with only a name and positions pass; a name without a start does not.
    EXPECT_EQ(CheckFixedColumns({row("A", 1, 5), row("B", 6, 8, "", "")}, false), QString());
    EXPECT_EQ(CheckFixedColumns({row("A", 1, 5), row("B", 0, 8, "", "")}, false), QStringLiteral("Start position values cannot be empty."));
    EXPECT_EQ(CheckFixedColumns({row("", 1, 5)}, false), QStringLiteral("\"Name\" column cannot be empty."));
    EXPECT_EQ(CheckCSVColumns({row("Sex", 0, 0, "Animal", "")}, false), QStringLiteral("\"Field\" cannot be empty if \"Type\" has a value"));
    EXPECT_EQ(CheckCSVColumns({row("Sex", 0, 0, "", "")}, false), QStringLiteral("You must completely define at least one format row."));
}

TEST(ImportRules, DatesByTheirFormat)
{
    struct Case {
        const char* Format;
        const char* Value;
        const char* Date;
        bool Valid;
    };
    const Case cases[] = {
        {"YYYY-MM-DD", "2025-03-12", "12/03/2025", true},
        {"YYYYMMDD", "20250312", "12/03/2025", true},
        {"MM/DD/YYYY", "03/12/2025", "12/03/2025", true},
        {"YYYY", "2019", "01/01/2019", true},
        {"YYYY-MM-DD", "2025-3-12", "", false},
        {"DDMMYYYY", "31022025", "31/02/2025", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertDateByFormat(QString::fromLatin1(c.Format), QString::fromLatin1(c.Value)), QString::fromLatin1(c.Date)) << c.Value;
        EXPECT_EQ(IsDateValidForFormat(QString::fromLatin1(c.Format), QString::fromLatin1(c.Value)), c.Valid) << c.Value;
    }
}

TEST(ImportRules, RememberedAnswersFoundByFieldAndValue)
{
    TKnownAnswersObj known;
    known.Add(std::make_unique<TKnownAnswersListObj>("Animal", "Sex", "WETHER", "Neuter", false, qkSex));
    known.Add(std::make_unique<TKnownAnswersListObj>("Animal", "BirthDate", "2025-01-02", "02/01/2025", false, qkDate));
    known.Add(std::make_unique<TKnownAnswersListObj>("Animal", "BirthDate", "2025-01-03", "YYYY-MM-DD", true, qkDate));
    EXPECT_EQ(known.Find("Animal", "Sex", "WETHER", qkSex), 0);
    EXPECT_EQ(known.Find("Animal", "Sex", "wether", qkSex), -1) << "texts compare with case";
    EXPECT_EQ(known.Find("Trait", "Sex", "WETHER", qkSex), -1);
    EXPECT_EQ(known.Find("Animal", "Tag", "WETHER", qkSex), -1);
    // A date question finds the field's first format, whatever its value.
    EXPECT_EQ(known.Find("Animal", "BirthDate", "1999-12-31", qkDate), 2);
    EXPECT_EQ(known.Find("Animal", "Sex", "1999", qkDate), -1);
    EXPECT_EQ(known.Items(5), nullptr);
}

TEST(ImportRules, WordsOfAFile)
{
    for (const char* yes : {"Y", "yes", "TRUE", "1", "t"}) {
        bool value = false;
        EXPECT_TRUE(ParseYesNoWord(QString::fromLatin1(yes), value) && value) << yes;
    }
    for (const char* no : {"N", "No", "false", "0", "F"}) {
        bool value = true;
        EXPECT_TRUE(ParseYesNoWord(QString::fromLatin1(no), value) && !value) << no;
    }
    bool left = true;
    EXPECT_FALSE(ParseYesNoWord(QStringLiteral("maybe"), left));
    EXPECT_TRUE(left) << "an unknown word leaves the value";

    struct Sex {
        const char* Word;
        const char* Code;
    };
    for (const Sex s : {Sex{"bull", "M"}, Sex{"Heifer", "F"}, Sex{"SPAYED", "F"}, Sex{"steer", "N"}, Sex{"S", "N"}, Sex{"unknown", "U"}, Sex{"WETHER", ""},
                        Sex{"", ""}})
        EXPECT_EQ(SexCodeOfWord(QString::fromLatin1(s.Word)), QString::fromLatin1(s.Code)) << s.Word;

    EXPECT_TRUE(IsValidTraitValue(QStringLiteral("4.5"), 0));
    EXPECT_FALSE(IsValidTraitValue(QStringLiteral("four"), 0));
    EXPECT_FALSE(IsValidTraitValue(QString(), 0));
    EXPECT_TRUE(IsValidTraitValue(QStringLiteral("anything"), 2));
    EXPECT_FALSE(IsValidTraitValue(QStringLiteral("perhaps"), 3));
    EXPECT_FALSE(IsValidTraitValue(QStringLiteral("1"), 7));
    EXPECT_TRUE(IsValidFieldValue(QStringLiteral("12"), ftInteger));
    EXPECT_FALSE(IsValidFieldValue(QStringLiteral("12.5"), ftSmallint));
    EXPECT_FALSE(IsValidFieldValue(QStringLiteral("perhaps"), ftBoolean));
    EXPECT_TRUE(IsValidFieldValue(QStringLiteral("0.75"), ftFloat));
    EXPECT_TRUE(IsValidFieldValue(QStringLiteral("anything"), ftString));
    EXPECT_EQ(KeyFieldIndex(ikCSV, QStringLiteral("Animal"), QStringLiteral("visual id")), 1);
    EXPECT_EQ(KeyFieldIndex(ikCSV, QStringLiteral("Trait"), QStringLiteral("VisualID")), 0);
    EXPECT_EQ(KeyFieldIndex(ikPregnancyTests, QString(), QStringLiteral("ElectronicID")), 2);
    EXPECT_EQ(KeyFieldIndex(ikCSV, QStringLiteral("Animal"), QStringLiteral("ComputerID")), 3);
}

TEST(ImportRules, ABreedCompositionAddsUpTo100WithinOne)
{
    struct Case {
        QList<TBreedShareRow> Rows;
        const char* Title;
    };
    const Case cases[] = {
        {{{"Angus", "50"}, {"Hereford", "49.5"}}, ""},
        {{{"Angus", "100"}}, ""},
        {{{"Angus", "50"}, {"Hereford", "48.9"}}, "Invalid Breed Composition"},
        {{{"Angus", "50"}, {"Hereford", "51.1"}}, "Invalid Breed Composition"},
        // A row without a breed or without a percentage does not count.
        {{{"Angus", "100"}, {"", "20"}, {"Hereford", ""}}, ""},
        {{{"Angus", "50"}, {"angus", "50"}}, "Duplicate Breed selected"},
    };
    for (const Case& c : cases) {
        QString title;
        const QString problem = CheckManualBreedComposition(c.Rows, title);
        EXPECT_EQ(title, QString::fromLatin1(c.Title)) << c.Rows.size();
        EXPECT_EQ(problem.isEmpty(), title.isEmpty());
    }
    QString title;
    EXPECT_EQ(CheckManualBreedComposition({{"Angus", "50"}, {"ANGUS", "50"}}, title),
              QStringLiteral("Breed [ANGUS] has been used more than once. Please change the selection"));
}
