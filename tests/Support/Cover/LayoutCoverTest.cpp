#include "tests/Support/LayoutCover.h"

#include <gtest/gtest.h>

namespace {

// A record of tests each with its time and the states it showed; a state is named by its identity,
// and its key is the identity's part before a '/' (states that differ only by their bounds at the
// design font share a key).
struct TTestRow {
    const char* Name;
    qint64 Ms;
    bool AsksFont;
    QStringList States;
};

TCoverRecord MakeRecord(const QList<TTestRow>& tests)
{
    TCoverRecord record;
    record.Build = QStringLiteral("build-1");
    record.Scale = 1.25;
    QHash<QString, int> index;
    for (const TTestRow& row : tests) {
        TCoverTest t{QString::fromLatin1(row.Name), row.Ms, row.AsksFont, {}};
        for (const QString& id : row.States) {
            if (!index.contains(id)) {
                index.insert(id, int(record.States.size()));
                record.States.append({id, id.section(QLatin1Char('/'), 0, 0), QStringLiteral("window ") + id});
            }
            t.States.append(index.value(id));
        }
        record.Tests.append(t);
    }
    return record;
}

TCoverRun RunOf(const TCoverRecord& record)
{
    TCoverRun run;
    run.Build = record.Build;
    run.Scale = record.Scale;
    for (const TCoverTest& t : record.Tests)
        run.Tests << t.Name;
    return run;
}

QString Joined(const QStringList& list)
{
    return list.join(QLatin1Char(' '));
}

} // namespace

TEST(LayoutCover, ChoosesTheCheapestTestsThatShowEveryState)
{
    struct Case {
        const char* What;
        QList<TTestRow> Tests;
        const char* Chosen;
    };
    const Case cases[] = {
        {"a cheap test that shows what a dear one shows is taken instead",
         {{"S.Road", 9000, false, {"a", "b", "c"}}, {"S.Form", 300, false, {"a", "b", "c"}}, {"S.Logic", 5, false, {}}},
         "S.Form"},
        {"tests that show no window are not run",
         {{"S.Logic", 1, false, {}}, {"S.Dialog", 100, false, {"d"}}},
         "S.Dialog"},
        {"a state only a dear test shows takes it",
         {{"S.Road", 9000, false, {"a", "z"}}, {"S.Form", 300, false, {"a"}}},
         "S.Road"},
        {"a test that asks which font it runs at always runs",
         {{"S.Sizes", 50, true, {"a"}}, {"S.Again", 10, false, {"a"}}, {"S.Pixels", 70, true, {}}},
         "S.Sizes S.Pixels"},
        {"a chosen test the later choices make redundant is dropped",
         {{"S.Big", 50, false, {"a", "b", "c", "d"}}, {"S.Ab", 60, false, {"a", "b", "x"}}, {"S.Cd", 60, false, {"c", "d", "y"}}},
         "S.Ab S.Cd"},
        {"states of the same key whose bounds at the design font differ are covered each",
         {{"S.Small", 10, false, {"w/1"}}, {"S.Resized", 500, false, {"w/2"}}, {"S.Also", 600, false, {"w/1", "w/2"}}},
         "S.Small S.Resized"},
        {"the chosen tests keep the run's order",
         {{"S.C", 10, false, {"c"}}, {"S.A", 10, false, {"a"}}, {"S.B", 10, false, {"b"}}},
         "S.C S.A S.B"},
    };
    for (const Case& c : cases) {
        const TCoverRecord record = MakeRecord(c.Tests);
        const TCoverChoice choice = ChooseTests(record, RunOf(record));
        ASSERT_FALSE(choice.Whole) << c.What << ": " << choice.Reason.toStdString();
        EXPECT_EQ(Joined(choice.Tests).toStdString(), c.Chosen) << c.What;
        // Every recorded state's key is expected of one chosen test that showed it.
        for (const TCoverState& st : record.States) {
            int expectedOf = 0;
            for (const QString& t : choice.Tests)
                expectedOf += choice.Expected.value(t).contains(st.Key) ? 1 : 0;
            EXPECT_GE(expectedOf, 1) << c.What << ": state " << st.Identity.toStdString();
        }
    }
}

TEST(LayoutCover, RunsWholeWithoutARecordOfThisBuild)
{
    const TCoverRecord record = MakeRecord({{"S.A", 10, false, {"a"}}, {"S.B", 20, false, {"b"}}});
    const QString text = WriteCoverRecord(record);
    struct Case {
        const char* What;
        std::optional<TCoverRecord> Record;
        TCoverRun Run;
        const char* Reason;
    };
    TCoverRun other = RunOf(record);
    other.Build = QStringLiteral("build-2");
    TCoverRun larger = RunOf(record);
    larger.Scale = 1.5;
    TCoverRun newTest = RunOf(record);
    newTest.Tests << QStringLiteral("S.New");
    TCoverRun asked = RunOf(record);
    asked.WholeAsked = true;
    const Case cases[] = {
        // The design-font run removes its record as it starts and writes it only when it passed whole.
        {"a failed or filtered design-font run left no record", std::nullopt, RunOf(record), "no whole record"},
        {"a record cut short", ReadCoverRecord(text.left(text.size() - 5)), RunOf(record), "no whole record"},
        {"a damaged record", ReadCoverRecord(QString(text).replace(QStringLiteral("test 10 0"), QStringLiteral("test ten 0"))),
         RunOf(record), "no whole record"},
        {"a record of another version", ReadCoverRecord(QString(text).replace(QStringLiteral("windows 1"), QStringLiteral("windows 0"))),
         RunOf(record), "no whole record"},
        {"a record of an earlier build", record, other, "another build"},
        {"a record measured at another font scale", record, larger, "font scale 1.25"},
        {"a test added since", record, newTest, "not the executable's"},
        {"the whole run asked for", record, asked, "asked for"},
    };
    for (const Case& c : cases) {
        const TCoverChoice choice = ChooseTests(c.Record, c.Run);
        EXPECT_TRUE(choice.Whole) << c.What;
        EXPECT_TRUE(choice.Reason.contains(QLatin1String(c.Reason))) << c.What << ": " << choice.Reason.toStdString();
        EXPECT_TRUE(MissedStates(record, choice, {}).isEmpty()) << c.What;
    }
    // The record read back whole gives the same choice as the one written.
    const std::optional<TCoverRecord> read = ReadCoverRecord(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(WriteCoverRecord(*read).toStdString(), text.toStdString());
    EXPECT_FALSE(ChooseTests(read, RunOf(record)).Whole);
}

TEST(LayoutCover, AStateNotShownAgainFailsWithTheTestsThatShowedIt)
{
    const TCoverRecord record = MakeRecord({{"S.Road", 900, false, {"list", "grid", "dialog"}},
                                            {"S.List", 10, false, {"list"}},
                                            {"S.Grid", 10, false, {"grid", "dialog"}},
                                            {"S.Other", 900, false, {"grid"}}});
    const TCoverChoice choice = ChooseTests(record, RunOf(record));
    ASSERT_EQ(Joined(choice.Tests).toStdString(), "S.List S.Grid");
    struct Case {
        const char* What;
        QHash<QString, QSet<QString>> Shown;
        const char* Missed; // "test:window shown-by..." per miss
    };
    const Case cases[] = {
        {"every state shown again", {{"S.List", {"list"}}, {"S.Grid", {"grid", "dialog"}}}, ""},
        {"more states than recorded", {{"S.List", {"list", "new"}}, {"S.Grid", {"grid", "dialog"}}}, ""},
        {"a grid's state changed (its key differs)", {{"S.List", {"list"}}, {"S.Grid", {"grid2", "dialog"}}},
         "S.Grid:window grid S.Road S.Grid S.Other"},
        {"a state shown by another test than the one chosen for it", {{"S.List", {"list", "dialog"}}, {"S.Grid", {"grid"}}},
         "S.Grid:window dialog S.Road S.Grid"},
        {"a chosen test that showed nothing", {{"S.List", {"list"}}},
         "S.Grid:window grid S.Road S.Grid S.Other|S.Grid:window dialog S.Road S.Grid"},
    };
    for (const Case& c : cases) {
        QStringList missed;
        for (const TCoverMiss& m : MissedStates(record, choice, c.Shown))
            missed << m.Test + QLatin1Char(':') + m.Label + QLatin1Char(' ') + Joined(m.ShownBy);
        EXPECT_EQ(missed.join(QLatin1Char('|')).toStdString(), c.Missed) << c.What;
    }
}

TEST(LayoutCover, TheFilterRunsExactlyTheChosenTests)
{
    EXPECT_EQ(TestFilter({QStringLiteral("S.A"), QStringLiteral("T.B/1")}).toStdString(), "S.A:T.B/1");
    // None chosen runs none, not every test.
    EXPECT_EQ(TestFilter({}).toStdString(), "-*");
}
