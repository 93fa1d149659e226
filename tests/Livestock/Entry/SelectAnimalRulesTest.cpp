// The rules of the animal steps: the sale rows' figures from individual weights and prices, the
// selling method's radio index, the unidentified females shared among sires, the mating pairs and the
// sex a tag takes from the mob it is assigned to.

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

TAnimalObj* AddJobAnimal(int id, const QString& sex, double weight = 0, double price = 0)
{
    auto a = std::make_unique<TAnimalObj>();
    a->AnimalID = id;
    a->VisualID = QStringLiteral("T%1").arg(id);
    SetAnimalSexText(a.get(), sex);
    a->Weight = weight;
    a->Price = price;
    a->InJob = true;
    TAnimalObj* raw = a.get();
    JobAnimals().Add(std::move(a));
    return raw;
}

} // namespace

// A row of 10 sold with four tagged animals (400 and 420 kg at $800 and $840, two unweighed at $0) and
// $750 a head: the six untagged ones at the row's unidentified average weight make the row's figures;
// with no unidentified average only the weighed animals count.
TEST(SaleRows, FiguresFromIndividualWeightsAndPrices)
{
    const auto clear = qScopeGuard([] { JobAnimals().Clear(); });
    struct Case {
        double UnidentifiedAverage;
        QString Figures;
        double TotalWeight;
    };
    for (const Case& c : {Case{410, QStringLiteral("410.0|$1.87|$767.50|$6140.00"), 3280}, Case{0, QStringLiteral("410.0|$7.49|$3070.00|$6140.00"), 820}}) {
        JobAnimals().Clear();
        TSalesDetailsObj row;
        row.Tally = 10;
        row.PricePerHead = 750;
        row.UnidentifiedAverageWeight = c.UnidentifiedAverage;
        row.SAID = 3;
        row.SalesClassID = 7;
        for (const auto& [id, weight, price] : {std::tuple{1, 400.0, 800.0}, std::tuple{2, 420.0, 840.0}, std::tuple{3, 0.0, 0.0}, std::tuple{4, 0.0, 0.0}}) {
            TAnimalObj* a = AddJobAnimal(id, QStringLiteral("F"), weight, price);
            a->SaleGroup = QStringLiteral("-1");
            SetAnimalSaleClass(a, &row);
        }
        AddJobAnimal(5, QStringLiteral("F"), 999, 999)->SaleGroup = QStringLiteral("-1"); // of no row
        const TSaleRowFigures f = RecalcSaleRowTotals(&row, SaleRowAnimals(&row));
        EXPECT_EQ(f.Texts(), c.Figures) << c.UnidentifiedAverage;
        EXPECT_DOUBLE_EQ(row.TotalWeight, c.TotalWeight);
        EXPECT_DOUBLE_EQ(row.TotalValue, 6140);
    }
    // Nothing weighed at all: the average stays as it was and the divisions show 0.
    TSalesDetailsObj empty;
    empty.AverageWeight = 12.5;
    EXPECT_EQ(RecalcSaleRowTotals(&empty, {}).Texts(), QStringLiteral("12.5|$0.00|$0.00|$0.00"));
    // A row of fewer than its animals: the untagged count is negative and takes value off.
    TSalesDetailsObj small;
    small.Tally = 1;
    small.PricePerHead = 100;
    TAnimalObj a, b;
    a.Price = b.Price = 300;
    a.Weight = b.Weight = 10;
    EXPECT_DOUBLE_EQ(RecalcSaleRowTotals(&small, {&a, &b}).TotalValue, 500);
}

TEST(SaleRows, SellingMethodAndItsRadioIndex)
{
    for (const auto& [method, index] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{2, 1}})
        EXPECT_EQ(SellingMethodIndex(method), index) << method;
    for (const auto& [index, method] : {std::pair{-1, 0}, std::pair{0, 1}, std::pair{1, 2}, std::pair{5, 1}})
        EXPECT_EQ(SetSellingMethodFromIndex(index), method) << index;
    TAnimalObj animal;
    TSalesDetailsObj row;
    row.SAID = 4;
    row.SalesClassID = 9;
    SetAnimalSaleClass(&animal, &row);
    EXPECT_EQ(animal.SAID, 4);
    EXPECT_EQ(animal.SalesClassID, 9);
    SetAnimalSaleClass(&animal, nullptr);
    EXPECT_EQ(animal.SAID, -1) << "a class taken away leaves no row";
    EXPECT_EQ(animal.SalesClassID, -1);
}

// The unidentified females typed for one sire: the rows always add up to the total, the rest going to
// the next sire.
TEST(MatingPairs, UnidentifiedFemalesAddUpToTheTotal)
{
    struct Case {
        std::vector<int> Before;
        int Row, Typed, Total;
        std::vector<int> After;
    };
    const Case cases[] = {
        {{8, 0, 0}, 0, 5, 8, {5, 3, 0}},
        {{8, 0, 0}, 0, 10, 8, {8, 0, 0}},
        {{5, 3, 0}, 1, 1, 8, {5, 1, 2}},
        {{5, 3, 0}, 1, 7, 8, {5, 3, 0}},
        {{2, 6}, 0, 0, 8, {0, 8}},
    };
    for (const Case& c : cases) {
        std::vector<int> counts = c.Before;
        counts[size_t(c.Row)] = c.Typed;
        RedistributeUnidentifiedFemales(counts, c.Row, c.Total);
        EXPECT_EQ(counts, c.After) << "row " << c.Row << " typed " << c.Typed;
        int sum = 0;
        for (int v : counts)
            sum += v;
        EXPECT_EQ(sum, c.Total);
    }
}

// A female paired with a sire and with the unidentified sire: her pairs name each sire (-1 for the
// unidentified one), the sire's list names her, and taking a pair away removes only that one.
TEST(MatingPairs, PairsAreKeptOnBothAnimals)
{
    const auto clear = qScopeGuard([] { JobAnimals().Clear(); });
    JobAnimals().Clear();
    TAnimalObj* ewe = AddJobAnimal(11, QStringLiteral("F"));
    TAnimalObj* ram = AddJobAnimal(21, QStringLiteral("M"));
    SetMatingPair(11, QStringLiteral("AI"), 21, false);
    SetMatingPair(11, QStringLiteral("N"), -1, false);
    SetMatingPair(11, QStringLiteral("N"), 21, false);
    ASSERT_EQ(ewe->Matings.size(), 2u) << "one pair per sire";
    EXPECT_EQ(ewe->Matings[0]->SireAID, 21);
    EXPECT_EQ(ewe->Matings[0]->MatingType, QStringLiteral("AI"));
    EXPECT_EQ(ewe->Matings[1]->SireAID, -1) << "the unidentified sire is stored as -1";
    ASSERT_EQ(ram->Matings.size(), 1u);
    EXPECT_EQ(ram->Matings[0]->DamAID, 11);
    SetMatingPair(11, QString(), 21, true);
    ASSERT_EQ(ewe->Matings.size(), 1u);
    EXPECT_EQ(ewe->Matings[0]->SireAID, -1) << "removing the ram's pair keeps the unidentified one";
    EXPECT_TRUE(ram->Matings.empty());
    SetMatingPair(11, QString(), -1, true);
    EXPECT_TRUE(ewe->Matings.empty());
}

TEST(SelectionModes, EachPageItsMode)
{
    struct Case {
        int Page, Activity, Mode;
    };
    for (const Case& c : {Case{140, 1153, 0}, Case{159, 1154, 1}, Case{141, 1157, 2}, Case{142, 1157, 3}, Case{145, 1171, 5}, Case{147, 1158, 6},
                          Case{147, 1182, 21}, Case{148, 1163, 7}, Case{149, 1160, 8}, Case{150, 1160, 9}, Case{151, 1160, 10}, Case{152, 1172, 11},
                          Case{153, 1173, 12}, Case{154, 1174, 13}, Case{155, 1166, 14}, Case{156, 1176, 15}, Case{158, 1165, 16}, Case{160, 1175, 17},
                          Case{161, 1162, 20}, Case{100, 1153, -1}})
        EXPECT_EQ(SelectionModeOfPage(c.Page, c.Activity), c.Mode) << c.Page;
}

// The sex a tag without a known sex takes from its new mob: the first letter of the mob's code, but
// for "X" mobs; a tag of known sex keeps it.
TEST_F(LivestockFixture, ATagTakesItsSexFromItsMob)
{
    Exec(QStringLiteral("UPDATE LS_MobsList SET MobCode = 'XMIX' WHERE MobID = %1").arg(Hoggets));
    Exec(QStringLiteral("UPDATE LS_MobsList SET MobCode = 'FEWE' WHERE MobID = %1").arg(Ewes));
    struct Case {
        const char* Sex;
        int Mob;
        const char* Letter;
    };
    for (const Case& c : {Case{"", Ewes, "F"}, Case{"Unknown", Ewes, "F"}, Case{"U", Ewes, "F"}, Case{"Male", Ewes, ""}, Case{"", Hoggets, ""},
                          Case{"Unknown", Hoggets, ""}})
        EXPECT_EQ(SexFromMobCode(QString::fromLatin1(c.Sex), c.Mob), QString::fromLatin1(c.Letter)) << c.Sex << " into " << c.Mob;
}
