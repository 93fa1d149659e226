// Measured items' look-ups and breed index values calculated from an animal's breed values.

#include "Animals/sa_Traits.h"
#include "tests/Animals/AnimalsFixture.h"

#include "Shared/db/dbUtil.h"

#include <gtest/gtest.h>

namespace {

// Checks index calculation and trait, weight and fate look-ups against rows that each test inserts
// itself. For the index test, Definitions() writes the breed, the breed values and the index
// formulas, and BreedValue() then gives an animal its figures. CalculateBreedIndexes() turns these
// into stored results, which Indexes() reads back as text for comparison. The definitions must be
// in place before a formula is built or calculated, since the formula is found by index ID. The
// look-up test shares only the base fixture's database access and inserts its own lists.
class Traits : public AnimalsFixture {
protected:
    // Breed values A (901) and B (902); breed Merino (71); indexes: 950 "A x 0.5" for both sexes, 951
    // "A + B" for females, 952 "A + 0".
    void Definitions()
    {
        Exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 71, 'Merino')"));
        Exec(QStringLiteral("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName) VALUES (1, 901, 'Fleece A')"));
        Exec(QStringLiteral("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName) VALUES (1, 902, 'Growth B')"));
        // A single arg(id) fills both uses of %1, so index 950 is also named I950. The sex goes
        // into %2.
        for (const auto& [id, sex] : {std::pair{950, "B"}, std::pair{951, "F"}, std::pair{952, "B"}}) {
            Exec(QStringLiteral("INSERT INTO SA_BreedIndexes (ClientID, BreedIndexID, LongName, Sex) VALUES (1, %1, 'I%1', '%2')").arg(id).arg(QString::fromLatin1(sex)));
            Exec(QStringLiteral("INSERT INTO SA_BreedIndexesBreeds (ClientID, BreedIndexID, BreedID) VALUES (1, %1, 71)").arg(id));
        }
        // Writes one formula element; Order gives its position. Type 7 takes its operand from
        // breedValue and type 8 from value, while the operators, 4 for "x" and 1 for "+", use
        // neither, so the unused arguments are passed as 0.
        const auto element = [this](int index, int order, int type, int breedValue, double value) {
            Exec(QStringLiteral("INSERT INTO SA_BreedIndexesValues (ClientID, BreedIndexID, [Order], ElementType, BreedValueID, [Value]) VALUES (1, %1, %2, %3, %4, %5)")
                     .arg(index)
                     .arg(order)
                     .arg(type)
                     .arg(breedValue)
                     .arg(value));
        };
        element(950, 1, 7, 901, 0);
        element(950, 2, 4, 0, 0);
        element(950, 3, 8, 0, 0.5);
        element(951, 1, 7, 901, 0);
        element(951, 2, 1, 0, 0);
        element(951, 3, 7, 902, 0);
        element(952, 1, 7, 901, 0);
        element(952, 2, 1, 0, 0);
        element(952, 3, 8, 0, 0);
    }
    void BreedValue(int animal, int breedValue, double rate, bool valid)
    {
        // True and False go in unquoted, as SQL boolean literals rather than text.
        Exec(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, Rate, IsValidBreedValue) VALUES (1, %1, %2, %3, %4)")
                 .arg(animal)
                 .arg(breedValue)
                 .arg(rate)
                 .arg(valid ? QStringLiteral("True") : QStringLiteral("False")));
    }
    QStringList Indexes(int animal)
    {
        // The fixed order lets a test pick a row by position. Each row becomes its columns joined
        // by "|", with a null shown as NULL.
        return Rows(QStringLiteral("SELECT BreedIndexID, IndexValue, Comment FROM SA_BreedIndexesRecs WHERE AnimalID = %1 ORDER BY BreedIndexID").arg(animal));
    }
};

} // namespace

// The formula as shown and as evaluated; an index of the animal's breed and sex (or both sexes) gets a
// row; a missing or invalid breed value gives a null value and the reason; a constant 0 writes nothing
// and the index stores 0.
TEST_F(Traits, BreedIndexesOfAnAnimal)
{
    Definitions();
    TBIObj index;
    index.ID = 950;
    index.BuildFormulaText();
    // Every element is followed by a space, the last one included, so the trailing space is part
    // of the expected text.
    EXPECT_EQ(index.FormulaText, QStringLiteral("Fleece A x .5 "));
    BreedValue(1, 901, 12, true);
    QString shortMessage, longMessage;
    index.BuildAnimalFormula(1, QStringLiteral("V1"), shortMessage, longMessage);
    // The same formula with the animal's rate in place of the name and "*" in place of "x"; 12 *
    // .5 gives the 6 stored for index 950 below.
    EXPECT_EQ(index.AnimalFormula, QStringLiteral("12 * .5 "));

    QString message;
    CalculateBreedIndexes(1, QStringLiteral("V1"), QStringLiteral("Merino"), QStringLiteral("F"), message);
    // Animal 1 has no row for breed value 902, hence "missing". The stored comment leaves out the
    // animal, which only the returned message names.
    EXPECT_EQ(Indexes(1), QStringList({QStringLiteral("950|6|NULL"), QStringLiteral("951|NULL|Unable to generate BI: Breed Value [Growth B] is missing"),
                                       QStringLiteral("952|0|NULL")}));
    EXPECT_EQ(message, QStringLiteral("Unable to generate BI: Breed Value [Growth B] is missing for Animal with VID [V1]"));

    BreedValue(2, 901, 3, true);
    // The row exists but is flagged invalid, which leads to a different reason from having no row.
    BreedValue(2, 902, 4, false);
    CalculateBreedIndexes(2, QStringLiteral("V2"), QStringLiteral("Merino"), QStringLiteral("M"), message);
    EXPECT_EQ(Indexes(2), QStringList({QStringLiteral("950|1.5|NULL"), QStringLiteral("952|0|NULL")})) << "the females' index is not the male's";
    // The variable still held animal 1's text before this calculation, so the call has to clear it
    // when nothing goes wrong.
    EXPECT_EQ(message, QString());
    CalculateBreedIndexes(2, QStringLiteral("V2"), QStringLiteral("Merino"), QStringLiteral("F"), message);
    // value(1) is the second row, and yields an empty string instead of failing hard if the row is
    // absent.
    EXPECT_EQ(Indexes(2).value(1), QStringLiteral("951|NULL|Unable to generate BI: Breed Value [Growth B] is invalid"));
    CalculateBreedIndexes(2, QStringLiteral("V2"), QStringLiteral("merino"), QStringLiteral("F"), message);
    // Rows from the previous calculation are gone too, so old results are removed even when no
    // index matches.
    EXPECT_TRUE(Indexes(2).isEmpty()) << "the breed's name is matched with its case";
}

TEST_F(Traits, LookUps)
{
    Exec(QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName) VALUES (1, 801, 'Weaning')"));
    Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType) VALUES (1, 802, 'Colour', 'L', 's')"));
    // Fate 11's disposal code equals fate 12's name, and fates 13 and 14 share a code, to set up
    // the clashes tested below.
    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, DisposalCode) VALUES (1, 11, 'Died', 'SLD')"));
    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, DisposalCode) VALUES (1, 12, 'SLD', 'X')"));
    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, DisposalCode) VALUES (1, 13, 'Sold', 'DUP')"));
    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, DisposalCode) VALUES (1, 14, 'Sold2', 'DUP')"));
    // ID 0 gives the general caption without a list row, whereas an unknown ID such as 799 gives
    // an empty name.
    EXPECT_EQ(GetWeightName(0), QStringLiteral("Weight"));
    EXPECT_EQ(GetWeightName(801), QStringLiteral("Weaning"));
    EXPECT_EQ(GetWeightName(799), QString());
    // With ID 0 the letter passed decides the result: a lower-case "d" is accepted, and the
    // unlisted "X" falls back to 1.
    EXPECT_EQ(TraitTypeIndex(0, QStringLiteral("d")), 4);
    EXPECT_EQ(TraitTypeIndex(0, QStringLiteral("X")), 1);
    EXPECT_EQ(TraitTypeIndex(801, QString()), 0);
    EXPECT_EQ(TraitTypeIndex(802, QString()), 2);
    EXPECT_TRUE(IsSingleTrait(802));
    EXPECT_FALSE(IsSingleTrait(0));
    EXPECT_TRUE(IsReproductionTrait(QStringLiteral("nb (number born)"), QStringLiteral("nb")));
    EXPECT_FALSE(IsReproductionTrait(QStringLiteral("NB (Number Born)"), QStringLiteral("NR")));
    EXPECT_EQ(FormatBreedIndexConstant(0), QString());
    EXPECT_EQ(FormatBreedIndexConstant(2), QStringLiteral("2"));
    // Rounded to two decimals and written without the leading zero, as in the ".5" of the formula
    // text.
    EXPECT_EQ(FormatBreedIndexConstant(0.256), QStringLiteral(".26"));
    QString message, fate;
    FindFateID(QStringLiteral("SLD"), message, fate);
    EXPECT_EQ(fate, QStringLiteral("12")) << "a fate's name before another's disposal code";
    EXPECT_EQ(message, QString());
    FindFateID(QStringLiteral("DUP"), message, fate);
    // A duplicate still returns a fate, the first of the two, along with the message.
    EXPECT_EQ(fate, QStringLiteral("13"));
    EXPECT_EQ(message, QStringLiteral("Duplicate Disposal Code \"DUP\" was found."));
    FindFateID(QStringLiteral("none"), message, fate);
    // The "13" from the previous search must not survive a failed one.
    EXPECT_EQ(fate, QString());
    EXPECT_EQ(message, QStringLiteral("Fate Name or Disposal Code \"none\" not found."));
    EXPECT_EQ(GetFateName(11), QStringLiteral("Died"));
    // An unknown fate comes back as its own ID in text form.
    EXPECT_EQ(GetFateName(99), QStringLiteral("99"));
}
