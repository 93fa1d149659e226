// One animal's measured records loaded for display (their order, keys and empty values), a trait's
// definition, and the weight and breed pick lists.

#include "Animals/sa_TraitRecords.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Animals/AnimalsFixture.h"

#include <gtest/gtest.h>

namespace {

class TraitLoaders : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddAnimal(1, QStringLiteral("A01"));
        AddAnimal(2, QStringLiteral("A02"));
        Saved = ProgramOptions;
    }
    void TearDown() override
    {
        ProgramOptions = Saved;
        AnimalsFixture::TearDown();
    }
    void Weight(int id, const QString& name, bool breedPlan, bool lambPlan, bool current = true)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, IsCurrent, IsBreedPlan, IsLambPlan, DecimalPlaces, "
                                  "ApplyRange) VALUES (1, :ID, :Name, :Current, :BP, :LP, 1, 0)"),
                   {{"ID", id}, {"Name", name}, {"Current", current, ftBoolean}, {"BP", breedPlan, ftBoolean}, {"LP", lambPlan, ftBoolean}});
    }
    void Trait(int id, const QString& name, const QString& type, const QString& create)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, ApplyRange, RangeFrom, "
                                  "RangeTo, IsCurrent, Unit, DecimalPlaces, ListItem, ValidateOnImport) VALUES (1, :ID, :Name, 'S', :Type, :Create, -1, "
                                  "1.23456, 9.87654, -1, 'mm', 2, '1,2,3,', -1)"),
                   {{"ID", id}, {"Name", name}, {"Type", type}, {"Create", create}});
    }
    static QStringList Names(TComboBox& combo)
    {
        QStringList names;
        for (int i = 0; i < combo.Items().Count(); ++i)
            names << combo.Items().Strings(i);
        return names;
    }
    TProgramOptions Saved;
};

// Weighings by date then job, a null comment read empty, the weighing's type and the mob weighing's name.
TEST_F(TraitLoaders, WeightsInDateAndJobOrderWithTheirNames)
{
    Weight(901, QStringLiteral("Weaning"), true, false);
    ExecuteSQL(QStringLiteral("INSERT INTO LS_WeightNames (ClientID, WeightNameID, WeightName) VALUES (1, 77, 'Spring weigh')"));
    ExecuteSQL(QStringLiteral("INSERT INTO LS_Attributes (ClientID, AttributeID, JobNo, WeightNameID) VALUES (1, 0, 40, 77)"));
    const auto add = [](int animal, TDateTime day, int weightID, double kg, int job, const Variant& comment) {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, Comment, JobNo, IsValidWeight) VALUES (1, :A, :D, "
                                  ":W, :Kg, :C, :J, :V)"),
                   {{"A", animal}, {"D", day, ftDateTime}, {"W", weightID}, {"Kg", kg, ftFloat}, {"C", comment, ftString}, {"J", job},
                    {"V", job != 40, ftBoolean}});
    };
    add(1, Day(2024, 5, 1), 901, 40, 41, QStringLiteral("late"));
    add(1, Day(2024, 3, 1), 0, 31, 40, Variant());
    add(1, Day(2024, 5, 1), 901, 39, 12, QStringLiteral("early job"));
    add(2, Day(2024, 1, 1), 901, 99, 1, QStringLiteral("another animal"));
    TRecordList<TWeightObj> list;
    list.push_back({QStringLiteral("old"), std::make_unique<TWeightObj>()});
    LoadAnimalWeights(1, list);
    ASSERT_EQ(list.size(), 3u);
    const TWeightObj& first = *list[0].Object;
    EXPECT_EQ(first.Weight, 31);
    EXPECT_EQ(first.Comment, QString()) << "a null comment reads empty";
    EXPECT_EQ(first.MobWeightName, QStringLiteral("Spring weigh"));
    EXPECT_FALSE(first.Valid);
    EXPECT_EQ(list[1].Object->Comment, QStringLiteral("early job")) << "same date: the lower job first";
    EXPECT_EQ(list[2].Object->Comment, QStringLiteral("late"));
    EXPECT_EQ(list[2].Object->WeightName, QStringLiteral("Weaning"));
    EXPECT_TRUE(list[2].Object->BreedPlan);
    EXPECT_EQ(list[2].Object->DecimalPlaces, 1);
    EXPECT_TRUE(list[2].Object->Valid);
    for (const auto& e : list)
        EXPECT_EQ(e.Key, QString());
}

// Trait records of one create type, keyed by TraitID; an empty rate reads -999999; the caller's
// condition narrows them. Breed values newest first, an empty accuracy -99, with their breed.
TEST_F(TraitLoaders, TraitRecordsAndBreedValuesWithTheirEmptyValues)
{
    Trait(501, QStringLiteral("Fleece"), QStringLiteral("N"), QStringLiteral("M"));
    Trait(502, QStringLiteral("Colour"), QStringLiteral("T"), QStringLiteral("M"));
    Trait(503, QStringLiteral("Horns"), QStringLiteral("B"), QStringLiteral("S"));
    const auto rec = [](int trait, TDateTime day, const Variant& rate, const QString& text, int job) {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, TextValue, JobNo) VALUES (1, 1, :T, :D, :R, :X, :J)"),
                   {{"T", trait}, {"D", day, ftDateTime}, {"R", rate, ftFloat}, {"X", text}, {"J", job}});
    };
    rec(501, Day(2024, 4, 1), 21.5, QString(), 2);
    rec(502, Day(2024, 2, 1), Variant(), QStringLiteral("Black and white with a very long description"), 1);
    rec(503, Day(2024, 1, 1), 1, QString(), 0);
    TRecordList<TTraitRecObj> list;
    LoadAnimalTraitRecords(1, list, QStringLiteral("M"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Key, QStringLiteral("502"));
    EXPECT_EQ(list[0].Object->Number, -999999) << "no rate";
    EXPECT_EQ(list[0].Object->Text.size(), 30) << "a text value is cut to 30";
    EXPECT_EQ(list[0].Object->TypeIndex, 1);
    EXPECT_EQ(list[1].Key, QStringLiteral("501"));
    EXPECT_EQ(list[1].Object->Number, 21.5);
    EXPECT_EQ(list[1].Object->Unit, QStringLiteral("mm"));
    EXPECT_EQ(list[1].Object->DecimalPlaces, 2);
    LoadAnimalTraitRecords(1, list, QStringLiteral("M"), QStringLiteral("SA_TraitRecs.TraitID = 501"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Object->ItemName, QStringLiteral("Fleece"));
    LoadAnimalTraitRecords(1, list, QStringLiteral("S"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Object->TypeIndex, 3);

    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, ShortName, DecimalPlaces, ApplyRange, IsCurrent) VALUES (1, 801, "
                              "'Growth', 'GR', 3, -1, -1)"));
    ExecuteSQL(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 9901, 'Testbreed')"));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, Rate, Accuracy, BreedID) VALUES (1, 1, 801, :D, 1.5, "
                              "NULL, 9901)"),
               {{"D", Day(2024, 1, 1), ftDateTime}});
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, Rate, Accuracy, BreedID) VALUES (1, 1, 801, :D, 2.5, "
                              "70, -1)"),
               {{"D", Day(2024, 6, 1), ftDateTime}});
    LoadAnimalBreedValues(1, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Object->Number, 2.5) << "newest first";
    EXPECT_EQ(list[0].Object->Accuracy, 70);
    EXPECT_EQ(list[0].Object->BreedName, QString());
    EXPECT_EQ(list[1].Object->Accuracy, -99) << "no accuracy";
    EXPECT_EQ(list[1].Object->BreedName, QStringLiteral("Testbreed"));
    EXPECT_EQ(list[1].Key, QStringLiteral("801"));
    EXPECT_TRUE(list[1].Object->ApplyRange);
}

// Breeds largest share first; breed index values keyed by index, "NULL" for none.
TEST_F(TraitLoaders, BreedsAndBreedIndexes)
{
    ExecuteSQL(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 9901, 'Alpha')"));
    ExecuteSQL(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 9902, 'Beta')"));
    for (const char* row : {"1, 9901, 25", "1, 9902, 75", "2, 9901, 100"})
        ExecuteSQL(QStringLiteral("INSERT INTO sa_BreedInfo (ClientID, AnimalID, BreedID, Percentage) VALUES (1, %1)").arg(QLatin1String(row)));
    TRecordList<TBreedObj> breeds;
    LoadAnimalBreeds(1, breeds);
    ASSERT_EQ(breeds.size(), 2u);
    EXPECT_EQ(breeds[0].Object->BreedName, QStringLiteral("Beta"));
    EXPECT_EQ(breeds[0].Object->Percentage, 75);
    EXPECT_EQ(breeds[1].Object->BreedID, 9901);

    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedIndexes (ClientID, BreedIndexID, LongName, DecimalPlaces) VALUES (1, 701, 'Terminal', 2)"));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedIndexes (ClientID, BreedIndexID, LongName, DecimalPlaces) VALUES (1, 702, 'Maternal', 1)"));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedIndexesRecs (ClientID, AnimalID, BreedIndexID, IndexValue) VALUES (1, 1, 701, 112.5)"));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedIndexesRecs (ClientID, AnimalID, BreedIndexID, Comment) VALUES (1, 1, 702, 'Unable to generate BI')"));
    TRecordList<TBreedIndexRecObj> indexes;
    LoadAnimalBreedIndexes(1, indexes);
    ASSERT_EQ(indexes.size(), 2u);
    for (const auto& e : indexes) {
        SCOPED_TRACE(e.Key.toStdString());
        EXPECT_EQ(e.Key, QString::number(e.Object->BreedIndexID));
        if (e.Object->BreedIndexID == 701) {
            EXPECT_EQ(e.Object->IndexValue, QStringLiteral("112.5"));
            EXPECT_EQ(e.Object->LongName, QStringLiteral("Terminal"));
        } else {
            EXPECT_EQ(e.Object->IndexValue, QStringLiteral("NULL"));
            EXPECT_EQ(e.Object->Comment, QStringLiteral("Unable to generate BI"));
        }
    }
}

// The weight types offered by the program's switches and the caller's wishes.
TEST_F(TraitLoaders, WeightTypesByTheProgramsSwitches)
{
    Weight(911, QStringLiteral("zz Plain"), false, false);
    Weight(912, QStringLiteral("zz Breed"), true, false);
    Weight(913, QStringLiteral("zz Lamb"), false, true);
    Weight(914, QStringLiteral("zz Old"), false, false, false);
    struct Case {
        bool BreedSwitch, LambSwitch, BreedWanted, LambWanted, Others;
        QStringList Expected;
    };
    const Case cases[] = {
        {true, true, true, true, true, {"zz Breed", "zz Lamb", "zz Plain"}},
        {false, true, true, true, true, {"zz Lamb", "zz Plain"}},
        {true, false, true, true, true, {"zz Breed", "zz Plain"}},
        {true, true, true, false, true, {"zz Breed", "zz Plain"}},
        {true, true, true, true, false, {"zz Breed", "zz Lamb"}},
    };
    TComboBox combo(nullptr, QStringLiteral("cbWeight"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected.join(QLatin1Char(',')).toStdString());
        ProgramOptions.SA_BreedPlan = c.BreedSwitch;
        ProgramOptions.SA_LambPlan = c.LambSwitch;
        FillWeightListCombo(&combo, c.BreedWanted, c.LambWanted, c.Others);
        QStringList ours;
        for (const QString& name : Names(combo))
            if (name.startsWith(QLatin1String("zz ")))
                ours << name;
        EXPECT_EQ(ours, c.Expected);
        const int at = Names(combo).indexOf(c.Expected.first());
        ASSERT_GE(at, 0);
        EXPECT_EQ(ObjToInt(combo.Items().Objects(at)), c.Expected.first() == QLatin1String("zz Breed") ? 912 : 913);
    }
}

// A current trait's definition, its range at four decimals; an unknown or retired trait leaves it.
TEST_F(TraitLoaders, ATraitsDefinition)
{
    Trait(521, QStringLiteral("Staple length"), QStringLiteral("L"), QStringLiteral("S"));
    TTraitObj trait;
    LoadTraitDefinition(trait, 521);
    EXPECT_EQ(trait.TraitID, 521);
    EXPECT_EQ(trait.LongName, QStringLiteral("Staple length"));
    EXPECT_EQ(trait.TypeIndex, 2);
    EXPECT_EQ(trait.ListItems, QStringLiteral("1,2,3,"));
    EXPECT_TRUE(trait.ApplyRange);
    EXPECT_EQ(trait.RangeFrom, 12346);
    EXPECT_EQ(trait.RangeTo, 98765);
    EXPECT_EQ(trait.Unit, QStringLiteral("mm"));
    EXPECT_EQ(trait.CreateType, QStringLiteral("S"));
    EXPECT_TRUE(trait.ValidateOnImport);
    ExecuteSQL(QStringLiteral("UPDATE SA_TraitList SET IsCurrent = 0 WHERE TraitID = 521"));
    TTraitObj other;
    other.LongName = QStringLiteral("as it was");
    LoadTraitDefinition(other, 521);
    LoadTraitDefinition(other, 999);
    EXPECT_EQ(other.LongName, QStringLiteral("as it was"));
    EXPECT_EQ(other.TraitID, 0);
}

} // namespace
