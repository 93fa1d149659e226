// Statements run on the connection: their text reaches the engine as UTF-8 whatever characters it
// holds, long or short.

#include "tests/src/Platform/Data/DataFixture.h"

class StatementTextTest : public DataFixture {};

TEST_F(StatementTextTest, TextsReachTheEngineAsUtf8)
{
    struct Case {
        const char* Name;
        QString Text;
        QString Stored; // as read back
    };
    const Case cases[] = {
        {"plain ASCII", QStringLiteral("Top paddock"), QStringLiteral("Top paddock")},
        {"accents and other scripts", QStringLiteral("Café ñ 中文"), QStringLiteral("Café ñ 中文")},
        {"a character outside the basic plane", QString::fromUtf16(u"Sun \xD83D\xDE00"), QString::fromUtf16(u"Sun \xD83D\xDE00")},
        // An unpaired surrogate cannot be written in UTF-8: it is stored as "?".
        {"an unpaired surrogate inside", QString::fromUtf16(u"a\xD800z"), QStringLiteral("a?z")},
        {"an unpaired surrogate at the end", QString::fromUtf16(u"end\xDBFF"), QStringLiteral("end?")},
        {"a long text", QStringLiteral("x").repeated(30000) + QStringLiteral("é"), QStringLiteral("x").repeated(30000) + QStringLiteral("é")},
    };
    TDbConnection& connection = *db->Connection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        connection.Execute(QStringLiteral("DELETE FROM Log"));
        connection.Execute(QStringLiteral("INSERT INTO Log (Line) VALUES ('") + c.Text + QStringLiteral("')"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Line FROM Log")).toString(), c.Stored);
    }
}
