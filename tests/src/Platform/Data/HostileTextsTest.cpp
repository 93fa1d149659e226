// Hostile filter and query texts: nesting far deeper than any text the system writes is refused with
// a clear error, never a crash of the stack; long flat lists, and nesting within the limits, still run.

#include "tests/src/Platform/Data/DataFixture.h"

#include <vector>

namespace {

// A table of texts is run in turn through a dataset filter or a query, and the outcome is reduced
// to one string: the selected paddocks joined by commas, or "refused: " and the error's message.
// That string is compared with the expected one, so refusals and results share one path. The
// helpers build the long texts by repetition. The filter cases share one open table, while a query
// case makes its own dataset.
enum class TextKind { Filter, Query };

struct HostileCase {
    const char* Name;
    TextKind Kind;
    QString Text;
    // "refused: " and a part of the message, or the paddocks the text selects, joined by ",".
    const char* Expected;
};

QString Repeat(const char* part, int times)
{
    return QString::fromLatin1(part).repeated(times);
}

// The two counts are equal, so the text is balanced: "(", "PdkID = 1", ")" and 2 give "((PdkID =
// 1))". No spaces are added, so parts that need them must bring their own, as "NOT " does.
QString Nested(const char* open, const char* inner, const char* close, int times)
{
    return Repeat(open, times) + QString::fromLatin1(inner) + Repeat(close, times);
}

// The sort makes the joined names predictable: paddocks 2 and 3 come out as "East,South".
QString Select(const QString& condition)
{
    return QStringLiteral("SELECT Pdk FROM Paddocks WHERE ") + condition + QStringLiteral(" ORDER BY Pdk");
}

// PdkID = 1 inside subqueries nested the given number of times.
QString NestedSubqueries(int times)
{
    // The text grows from the inside out, and 0 leaves the plain condition. A further level
    // selects the same PdkID again, so the answer stays North at whatever depth is accepted.
    QString condition = QStringLiteral("PdkID = 1");
    for (int i = 0; i < times; ++i)
        condition = QStringLiteral("PdkID IN (SELECT PdkID FROM Paddocks WHERE %1)").arg(condition);
    return Select(condition);
}

// A select list whose every item uses the alias of the one before, as "a0 + 1" or as "a0 + a0".
QString AliasesUsedAgain(const char* item, int times)
{
    // With "%p + 1" and 2 the items are "PdkID AS a0, a0 + 1 AS a1, a1 + 1 AS a2". With "%p + %p"
    // the text stays short, but writing the aliases out doubles the expression at each step: a60
    // would hold 2^60 copies of PdkID. There is no WHERE, so a caller can append one.
    QStringList items{QStringLiteral("PdkID AS a0")};
    for (int i = 1; i <= times; ++i)
        items << QString::fromLatin1(item).replace(QLatin1String("%p"), QStringLiteral("a%1").arg(i - 1))
                     + QStringLiteral(" AS a%1").arg(i);
    return QStringLiteral("SELECT Pdk, ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM Paddocks");
}

} // namespace

using HostileTextsTest = DataFixture;

TEST_F(HostileTextsTest, DeepNestingIsRefusedAndFlatListsRun)
{
    // Accepted sizes stand beside refused ones to hold the limits from both sides: a filter takes
    // 200 parentheses but not 5,000. Filters and queries differ: 100,000 ORs run in a filter,
    // while 2,000 are refused in a query. An even number of NOTs cancels out, so 254 of them
    // select the irrigated paddocks; 255 would select the others. The 900 additions of 0 end in +
    // 2, which gives South and shows that the chain is evaluated to its end.
    const std::vector<HostileCase> cases = {
        // Filters of the datasets.
        {"5,000 nested parentheses", TextKind::Filter, Nested("(", "PdkID = 1", ")", 5000), "refused: nested too deeply"},
        {"5,000 parentheses never closed", TextKind::Filter, Repeat("(", 5000) + "PdkID = 1", "refused: nested too deeply"},
        {"100,000 NOTs", TextKind::Filter, Repeat("NOT ", 100000) + "Irrigated", "refused: nested too deeply"},
        {"100,000 minus signs", TextKind::Filter, "PdkID = " + Repeat("- ", 100000) + "1", "refused: nested too deeply"},
        {"5,000 nested function calls", TextKind::Filter, Nested("UPPER(", "Pdk", ")", 5000) + " = 'NORTH'",
         "refused: nested too deeply"},
        {"100,000 chained additions", TextKind::Filter, "PdkID = 0" + Repeat(" + 0", 100000), "refused: too deep"},
        {"200 nested parentheses", TextKind::Filter, Nested("(", "PdkID = 1", ")", 200), "North"},
        {"254 NOTs", TextKind::Filter, Repeat("NOT ", 254) + "Irrigated", "East,North"},
        {"900 chained additions", TextKind::Filter, "PdkID = 0" + Repeat(" + 0", 900) + " + 2", "South"},
        {"100,000 ORs in one list", TextKind::Filter, "PdkID = 2" + Repeat(" OR PdkID = 3", 100000), "East,South"},
        // Queries in the system's SQL dialect.
        {"5,000 nested parentheses", TextKind::Query, Select(Nested("(", "PdkID = 1", ")", 5000)), "refused: nested too deeply"},
        {"100,000 NOTs", TextKind::Query, Select(Repeat("NOT ", 100000) + "Irrigated"), "refused: nested too deeply"},
        {"100,000 minus signs", TextKind::Query, Select("PdkID = " + Repeat("- ", 100000) + "1"), "refused: nested too deeply"},
        {"300 nested subqueries", TextKind::Query, NestedSubqueries(300), "refused: nested too deeply"},
        {"5,000 tables nested in parentheses", TextKind::Query,
         "SELECT Pdk FROM " + Nested("(", "Paddocks", ")", 5000), "refused: nested too deeply"},
        {"5,000 nested IIf", TextKind::Query,
         "SELECT Pdk FROM Paddocks WHERE PdkID = " + Nested("IIf(Irrigated, 1, ", "0", ")", 5000), "refused: nested too deeply"},
        {"2,000 ORs in a row", TextKind::Query, Select("PdkID = 2" + Repeat(" OR PdkID = 3", 2000)), "refused: too deep"},
        {"100,000 chained concatenations", TextKind::Query,
         Select("Pdk = 'x'" + Repeat(" & 'x'", 100000)), "refused: too deep"},
        {"5,000 aliases each used by the next", TextKind::Query, AliasesUsedAgain("%p + 1", 5000), "refused: too large"},
        {"60 aliases each used twice by the next", TextKind::Query, AliasesUsedAgain("%p + %p", 60), "refused: too large"},
        {"20 aliases each used by the next", TextKind::Query, AliasesUsedAgain("%p + 1", 20) + " WHERE PdkID = 1", "North"},
        {"40 nested parentheses", TextKind::Query, Select(Nested("(", "PdkID = 1", ")", 40)), "North"},
        {"8 nested subqueries", TextKind::Query, NestedSubqueries(8), "North"},
        {"500 ORs in a row", TextKind::Query, Select("PdkID = 2" + Repeat(" OR PdkID = 3", 499)), "East,South"},
    };
    auto paddocks = Table(QStringLiteral("Paddocks"));
    // This order matches the ORDER BY of the queries, so both kinds can expect the same strings.
    paddocks->SetIndexFieldNames(QStringLiteral("Pdk"));
    paddocks->Open();
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QString got;
        try {
            if (c.Kind == TextKind::Filter) {
                // Filtering is off while the text changes, so the previous case's filter is not in
                // use. When SetFilter throws, filtering stays off until a later case turns it on.
                paddocks->SetFiltered(false);
                paddocks->SetFilter(c.Text);
                paddocks->SetFiltered(true);
                got = Column(*paddocks, "Pdk").join(QLatin1Char(','));
            } else {
                auto q = Query(c.Text);
                q->Open();
                got = Column(*q, "Pdk").join(QLatin1Char(','));
            }
        } catch (const Exception& e) {
            // The cut keeps a message that quotes a text of 400,000 characters out of the test's
            // output; the expected words must therefore stand within the first 300. Other
            // exceptions derived from Exception land here too, and the words tell the right
            // refusal from them.
            got = QStringLiteral("refused: ") + e.Message().left(300);
        }
        // mid(9) drops "refused: ", which is nine characters long, and leaves the part to look for
        // in the message.
        const QString expected = QString::fromUtf8(c.Expected);
        if (expected.startsWith(QLatin1String("refused: ")))
            EXPECT_TRUE(got.startsWith(QLatin1String("refused: ")) && got.contains(expected.mid(9))) << got.toStdString();
        else
            EXPECT_EQ(got.toStdString(), expected.toStdString());
    }
    // A refused filter leaves the one before it in force.
    paddocks->SetFiltered(false);
    // Filtering stays off here, so the throw below shows that SetFilter itself checks the text,
    // before any record is filtered.
    paddocks->SetFilter(QStringLiteral("FarmID = 2"));
    EXPECT_THROW(paddocks->SetFilter(Repeat("NOT ", 100000) + "Irrigated"), EDatabaseError);
    EXPECT_EQ(paddocks->Filter(), QStringLiteral("FarmID = 2"));
}
