// Fixed-width records of the breed-society exchange: one value fitted to its field, and the record
// lines the objects assemble.

#include "Animals/sa_BreedSociety.h"

#include <gtest/gtest.h>

namespace {

// Positions are 1-based and inclusive, as the outside party's layout counts them.
QString Columns(const QString& line, int from, int to)
{
    // Both ends count, hence the + 1: columns 11 to 13 become mid(10, 3).
    return line.mid(from - 1, to - from + 1);
}

} // namespace

// A value is first fitted to the data width and then padded on the right to the full width. With
// "ab", a width of 6, a data width of 4, fill '*' and pad '.', the data part is "ab**" and the
// field "ab**..".
TEST(FixedWidthField, FilledCutAndPadded)
{
    struct Case {
        const char* value;
        TTraitInfoRec field;
        char fill;
        char pad;
        const char* expected;
    };
    // The fourth number of the field picks the side: 0 puts the value on the left and 1 on the
    // right, so "ab" filled with '0' gives "00ab". An over-long value keeps its first four
    // characters in both cases. An empty value takes the pad character throughout and never the
    // fill, as "..." shows.
    const Case cases[] = {
        {"", {6, "", "", 0, 4}, ' ', ' ', "      "},
        {"", {3, "", "", 1, 3}, '0', '.', "..."},
        {"ab", {6, "", "", 0, 4}, ' ', ' ', "ab    "},
        {"ab", {6, "", "", 0, 4}, '*', '.', "ab**.."},
        {"ab", {6, "", "", 1, 4}, '0', ' ', "00ab  "},
        {"abcdefg", {6, "", "", 0, 4}, ' ', ' ', "abcd  "},
        {"abcdefg", {6, "", "", 1, 4}, ' ', ' ', "abcd  "},
        {"abcd", {4, "", "", 1, 4}, '0', ' ', "abcd"},
    };
    for (const Case& c : cases) {
        // Starts with other text to show that the result replaces what was there and is not
        // appended.
        QString out = QStringLiteral("stale");
        FormatLayoutField(QString::fromLatin1(c.value), c.field, QLatin1Char(c.fill), out, QLatin1Char(c.pad));
        EXPECT_EQ(out, QString::fromLatin1(c.expected)) << c.value << " width " << c.field.Width << " data " << c.field.DataWidth;
    }
}

TEST(FixedWidthLayouts, LineWidthsAreThoseOfTheOutsideFormats)
{
    EXPECT_EQ(LayoutLineWidth(BreedSocietyAnimalLayout()), 209);
    EXPECT_EQ(LayoutLineWidth(BreedSocietyBirthLayout()), 172);
    EXPECT_EQ(LayoutLineWidth(BreedSocietyMatureWeightLayout()), 92);
    EXPECT_EQ(LayoutLineWidth(BreedSocietyImmatureWeightLayout()), 61);
    EXPECT_EQ(LayoutLineWidth(CarcaseRecordLayout()), 115);
    // A data part wider than its field would push the later columns out of place.
    for (const TTraitInfoRec& f : BreedSocietyAnimalLayout())
        EXPECT_LE(f.DataWidth, f.Width) << f.Name;
}

TEST(BreedSocietyAnimal, AnimalRecordFieldsStandAtTheirPositions)
{
    const TNZBreedSocietyAnimalObj empty;
    // An object without values still gives a line of full length, all blanks.
    EXPECT_EQ(empty.GetAnimalLine(), QString(209, QLatin1Char(' ')));

    TNZBreedSocietyAnimalObj animal(QStringLiteral("ANGUS"));
    animal.Fields[1] = QStringLiteral("ABC");            // herd code, right-justified in 8 of 10
    animal.Fields[22] = QStringLiteral("Greenvale Stud"); // breeder: its first five characters
    animal.Fields[23] = QStringLiteral("SOC123");
    const QString line = animal.GetAnimalLine();
    ASSERT_EQ(line.size(), 209);
    // The constructor's argument fills the first five columns without any entry in Fields being
    // set.
    EXPECT_EQ(Columns(line, 1, 5), QStringLiteral("ANGUS"));
    EXPECT_EQ(Columns(line, 6, 10), QStringLiteral("     "));
    // The code field covers columns 6 to 15. Its eight data columns end at 13, so the three
    // letters stand at 11 to 13 with five blanks before them and two after.
    EXPECT_EQ(Columns(line, 11, 13), QStringLiteral("ABC"));
    EXPECT_EQ(Columns(line, 14, 15), QStringLiteral("  "));
    EXPECT_EQ(Columns(line, 171, 175), QStringLiteral("Green"));
    EXPECT_EQ(Columns(line, 176, 198), QString(23, QLatin1Char(' ')));
    // Six characters in a field of eleven, blank-filled on the right up to the end of the line.
    EXPECT_EQ(Columns(line, 199, 209), QStringLiteral("SOC123     "));
}

// The heading letter is set by GetBirthLine whatever Fields[24] holds: empty and "X" both come out
// as "B".
TEST(BreedSocietyAnimal, BirthRecordHeadedBWithZeroFilledWeight)
{
    struct Case {
        const char* first;
        const char* weight;
        const char* weightColumns;
    };
    // The weight is right-justified in four columns with zeros, so "35" becomes "0035". "12345" is
    // cut to its first four digits, and an empty weight stays blank, so it cannot be read as 0.
    const Case cases[] = {
        {"", "35", "0035"},
        {"X", "35", "0035"},
        {"B", "12345", "1234"},
        {"", "", "    "},
    };
    for (const Case& c : cases) {
        TNZBreedSocietyAnimalObj animal;
        animal.Fields[24] = QString::fromLatin1(c.first);
        animal.Fields[25] = QString::fromLatin1(c.weight);
        animal.Fields[28] = QStringLiteral("A");
        const QString line = animal.GetBirthLine();
        ASSERT_EQ(line.size(), 172) << c.weight;
        EXPECT_EQ(Columns(line, 1, 1), QStringLiteral("B")) << c.first;
        EXPECT_EQ(Columns(line, 2, 5), QString::fromLatin1(c.weightColumns)) << c.weight;
        EXPECT_EQ(Columns(line, 6, 124), QString(119, QLatin1Char(' '))) << c.weight;
        EXPECT_EQ(Columns(line, 155, 155), QStringLiteral("A"));
    }
}

TEST(BreedSocietyWeights, RecordsOfMatureAndYoungAnimals)
{
    TNZBreedSocietyMatureWeightObj mature;
    mature.Fields[0] = QStringLiteral("Z");
    mature.Fields[1] = QStringLiteral("HRD");
    mature.Fields[3] = QStringLiteral("N");
    mature.Fields[6] = QStringLiteral("42");
    const QString k = mature.GetLine();
    ASSERT_EQ(k.size(), 92);
    // The record letter replaces the "Z" put into the first field.
    EXPECT_EQ(Columns(k, 1, 1), QStringLiteral("K"));
    EXPECT_EQ(Columns(k, 2, 8), QStringLiteral("HRD    "));
    EXPECT_EQ(Columns(k, 28, 29), QStringLiteral(" N"));
    // Blank-filled on the left, unlike the zero-filled weight of the birth record.
    EXPECT_EQ(Columns(k, 40, 42), QStringLiteral(" 42"));

    TNZBreedSocietyImmatureWeightObj young;
    young.Fields[0] = QStringLiteral("T123");
    young.Fields[2] = QStringLiteral("245.5");
    young.Fields[5] = QStringLiteral("F");
    const QString w = young.GetLine();
    ASSERT_EQ(w.size(), 61);
    EXPECT_EQ(Columns(w, 1, 8), QStringLiteral("T123    "));
    // The decimal point takes a column of its own: five characters in a field of six.
    EXPECT_EQ(Columns(w, 17, 22), QStringLiteral(" 245.5"));
    EXPECT_EQ(Columns(w, 29, 29), QStringLiteral("F"));
    EXPECT_EQ(Columns(w, 30, 50), QString(21, QLatin1Char(' ')));
}

// -1 stands for an unmatched parent. Each setter returns the new state of BothKnown: sire 12 alone
// gives false, dam 7 after it gives true, and setting the sire back to -1 makes it false again.
TEST(BreedSocietyMating, BothKnownOnlyWhileNeitherParentIsUnmatched)
{
    TNzBreedSocietyMating mating(QStringLiteral("N"), QStringLiteral("S1"), QStringLiteral("D1"), 45000);
    EXPECT_EQ(mating.SireAID, -1);
    EXPECT_EQ(mating.DamAID, -1);
    EXPECT_FALSE(mating.BothKnown);
    EXPECT_FALSE(mating.SetSireAID(12));
    EXPECT_TRUE(mating.SetDamAID(7));
    EXPECT_TRUE(mating.BothKnown);
    EXPECT_FALSE(mating.SetSireAID(-1));
    EXPECT_FALSE(mating.BothKnown);
    const TNzBreedSocietyDamFate fate;
    // A fate created without arguments starts at zero in both members.
    EXPECT_EQ(fate.FateID, 0);
    EXPECT_EQ(fate.FateDate, 0);
}
