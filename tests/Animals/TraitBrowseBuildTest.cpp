// The traits and weights browser's table: the chunks of animals, one row per animal with one column
// per item and record date, the include box, the sizes of the text columns, single traits dated at the
// end of the range, and the range on dated records.

#include "Animals/TraitBrowseBuild.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "tests/Animals/AnimalsFixture.h"

#include <gtest/gtest.h>

namespace {

class TraitBrowseBuild : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddAnimal(1, QStringLiteral("A01"));
        AddAnimal(2, QStringLiteral("A02"), QStringLiteral("M"));
        AddAnimal(3, QStringLiteral("A03"));
        AddAnimal(4, QStringLiteral("A04"));
        Trait(601, QStringLiteral("N"), QStringLiteral("M"));
        Trait(602, QStringLiteral("T"), QStringLiteral("M"));
        Trait(603, QStringLiteral("N"), QStringLiteral("S"));
        // Weights of three animals on three dates; A03's last weighing is a 0.
        for (int a = 1; a <= 3; ++a)
            for (int d = 0; d < 3; ++d)
                Weight(a, Day(2024, 1 + d, 1), a == 3 && d == 2 ? 0 : 30 + 10 * a + d);
        Rec(1, 601, Day(2024, 2, 1), 1.5, QString());
        Rec(2, 601, Day(2024, 2, 1), 2.25, QString());
        Rec(1, 602, Day(2024, 2, 1), 0, QStringLiteral("Blk"));
        Rec(2, 602, Day(2024, 3, 1), 0, QStringLiteral("W"));
        Rec(1, 603, Day(2024, 1, 5), 7, QString());
        Rec(1, 603, Day(2024, 4, 5), 8, QString());
    }
    void Trait(int id, const QString& type, const QString& create)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent) VALUES (1, :ID, "
                                  ":Name, 'S', :Type, :Create, -1)"),
                   {{"ID", id}, {"Name", QStringLiteral("Trait %1").arg(id)}, {"Type", type}, {"Create", create}});
    }
    void Weight(int animal, TDateTime day, double kg)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, :A, :D, 0, :W, 0)"),
                   {{"A", animal}, {"D", day, ftDateTime}, {"W", kg, ftFloat}});
    }
    void Rec(int animal, int trait, TDateTime day, double rate, const QString& text)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, TextValue) VALUES (1, :A, :T, :D, :R, :X)"),
                   {{"A", animal}, {"T", trait}, {"D", day, ftDateTime}, {"R", text.isEmpty() ? Variant(rate) : Variant(), ftFloat},
                    {"X", text.isEmpty() ? Variant() : Variant(text), ftString}});
    }
    // The browse table: its column names, and each row as "A01|40|...".
    QStringList Columns()
    {
        auto q = OpenWorkQuery(QStringLiteral("SELECT * FROM SA_Temptbl1"));
        QStringList names;
        for (int i = 0; i < q->FieldCount(); ++i)
            names << q->Fields().Fields(i)->FieldName();
        return names;
    }
    QStringList Rows()
    {
        auto q = OpenWorkQuery(QStringLiteral("SELECT * FROM SA_Temptbl1 ORDER BY VisualID"));
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->FieldCount(); ++i)
                cells << q->Fields().Fields(i)->AsString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static int SizeOf(const QList<TBrowseColumn>& columns, const QString& name)
    {
        for (const TBrowseColumn& c : columns)
            if (c.Name == name)
                return c.Float ? -1 : c.Size;
        return 0;
    }
    TTraitBrowseChoice Choice()
    {
        TTraitBrowseChoice c;
        c.AnimalIDs = {1, 2, 3, 4};
        c.From = Day(2024, 1, 15);
        c.To = Day(2024, 6, 30);
        return c;
    }
};

// 450 animals: chunks of positions 0-200, 201-400 and 401-449.
TEST_F(TraitBrowseBuild, AnimalsGoInChunksOfTwoHundredAndOne)
{
    struct Case {
        int Animals;
        QList<int> Sizes;
    };
    const Case cases[] = {{450, {201, 200, 49}}, {201, {201}}, {202, {201, 1}}, {1, {1}}, {0, {}}};
    for (const Case& c : cases) {
        QList<int> ids;
        for (int i = 0; i < c.Animals; ++i)
            ids << 1000 + i;
        const QList<QList<int>> chunks = BrowseAnimalChunks(ids);
        QList<int> sizes;
        for (const auto& chunk : chunks)
            sizes << chunk.size();
        EXPECT_EQ(sizes, c.Sizes) << c.Animals;
        if (c.Animals == 450) {
            EXPECT_EQ(chunks[0].last(), 1200);
            EXPECT_EQ(chunks[1].first(), 1201);
            EXPECT_EQ(chunks[2].last(), 1449);
        }
    }
}

// Weights alone: one row per weighed animal, a floating-point column per weighing date; a weight of 0
// gives no column and no value.
TEST_F(TraitBrowseBuild, WeightsGiveAColumnPerDate)
{
    TTraitBrowseChoice c = Choice();
    c.Weights = true;
    const QList<TBrowseColumn> columns = BuildTraitBrowseTable(c);
    EXPECT_EQ(Columns(), (QStringList{"VisualID", "W-1~01/01/2024", "W-1~01/02/2024", "W-1~01/03/2024"}));
    EXPECT_EQ(SizeOf(columns, QStringLiteral("W-1~01/02/2024")), -1) << "floating point";
    EXPECT_EQ(Rows(), (QStringList{"A01|40|41|42", "A02|50|51|52", "A03|60|61|"}));
}

// Traits: a text trait whose longest value has 3 characters is a text of 7; a numeric one 10; a single
// trait has one column at the end of the range holding the first value met; without the include box an
// animal without records has no row, with it an empty one.
TEST_F(TraitBrowseBuild, TraitColumnsAndTheIncludeBox)
{
    TTraitBrowseChoice c = Choice();
    c.MultipleNumericTraits = {601};
    c.MultipleNonNumericTraits = {602};
    c.SingleNumericTraits = {603};
    QList<TBrowseColumn> columns = BuildTraitBrowseTable(c);
    EXPECT_EQ(Columns(), (QStringList{"VisualID", "T601~01/02/2024", "T602~01/02/2024", "T602~01/03/2024", "T603~30/06/2024"}));
    EXPECT_EQ(SizeOf(columns, QStringLiteral("T602~01/02/2024")), 7);
    EXPECT_EQ(SizeOf(columns, QStringLiteral("T601~01/02/2024")), 10);
    EXPECT_EQ(Rows(), (QStringList{"A01|1.5|Blk||7", "A02|2.25||W|"}));

    c.IncludeAll = true;
    c.DetailFields = {QStringLiteral("Sex")};
    columns = BuildTraitBrowseTable(c);
    EXPECT_EQ(Columns().mid(0, 2), (QStringList{"VisualID", "Sex"}));
    EXPECT_EQ(Rows(), (QStringList{"A01|F|1.5|Blk||7", "A02|M|2.25||W|", "A03|F||||", "A04|F||||"}));
}

// The range keeps multiple traits and weights within it; single traits stay whatever their dates.
TEST_F(TraitBrowseBuild, TheRangeFiltersDatedRecordsOnly)
{
    TTraitBrowseChoice c = Choice();
    c.From = Day(2024, 2, 1);
    c.To = Day(2024, 2, 29);
    c.UseDateRange = true;
    c.Weights = true;
    c.MultipleNonNumericTraits = {602};
    c.SingleNumericTraits = {603};
    BuildTraitBrowseTable(c);
    EXPECT_EQ(Columns(), (QStringList{"VisualID", "T602~01/02/2024", "T603~29/02/2024", "W-1~01/02/2024"}));
    EXPECT_EQ(Rows(), (QStringList{"A01|Blk|7|41", "A02||||51", "A03|||61"}).replaceInStrings(QStringLiteral("||||"), QStringLiteral("|||")));
}

} // namespace
