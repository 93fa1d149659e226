// The stored-query cache file: good files are read, foreign, damaged and short ones are refused with a
// message that says what is wrong, and nothing of them is kept.

#include "Shared/db/dbUtilQueryCache.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds the bytes of a cache file.
class CacheBytes {
public:
    CacheBytes& Int(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        FBytes.append(b, 4);
        return *this;
    }
    CacheBytes& Str(const QByteArray& s)
    {
        Int(quint32(s.size()));
        FBytes.append(s);
        return *this;
    }
    CacheBytes& Record(const QByteArray& k1, const QByteArray& k2, const QByteArray& text)
    {
        return Int(QueryCacheRecordTag).Str(k1).Str(k2).Str(text).Str("x");
    }
    CacheBytes& Raw(const QByteArray& bytes)
    {
        FBytes.append(bytes);
        return *this;
    }
    QByteArray Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

class QueryCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ClearQueryCache(); }
    void TearDown() override { ClearQueryCache(); }
    QString Write(const QByteArray& bytes)
    {
        const QString name = folder.File(QStringLiteral("Queries.dat"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return name;
    }
    // The message of the refusal, or "" when the file was read.
    std::string Refusal(const QByteArray& bytes)
    {
        try {
            LoadQueries(Write(bytes));
            return "";
        } catch (const EQueryCacheError& e) {
            return e.Message().toStdString();
        }
    }
    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(QueryCacheTest, ReadsTheRecordsAndStopsAtTheEndTag)
{
    LoadQueries(folder.File(QStringLiteral("missing.dat")));
    EXPECT_TRUE(QueryCache().empty());

    EXPECT_EQ(Refusal(CacheBytes().Int(QueryCacheSignature).Bytes()), "");
    EXPECT_TRUE(QueryCache().empty());

    const QByteArray file = CacheBytes()
                                .Int(QueryCacheSignature)
                                .Record("PadView", "CostsQuery", "SELECT * FROM Costs")
                                .Int(0x12345678) // not a record: skipped
                                .Record("Reports", "Farms\xE9", "SELECT Farm FROM Farms")
                                .Int(QueryCacheEndTag)
                                .Raw("whatever follows is not read \x01\x02")
                                .Bytes();
    EXPECT_EQ(Refusal(file), "");
    ASSERT_EQ(QueryCache().size(), 2u);
    EXPECT_EQ(QueryCache()[0].Key1.toStdString(), "padview");
    EXPECT_EQ(QueryCache()[0].Key2.toStdString(), "costsquery");
    EXPECT_EQ(QueryCache()[0].Text.toStdString(), "SELECT * FROM Costs");
    EXPECT_EQ(QueryCache()[1].Key2, QStringLiteral("farms\u00e9"));
}

TEST_F(QueryCacheTest, RefusesForeignDamagedAndShortFiles)
{
    const QByteArray good = CacheBytes().Int(QueryCacheSignature).Record("a", "b", "SELECT 1").Bytes();
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* messagePart;
    };
    const Case cases[] = {
        {"another file", QByteArray("PK\x03\x04 a zip archive", 20), "Unknown file format"},
        {"an empty file", QByteArray(), "Unknown file format"},
        {"a file shorter than its signature", QByteArray("\x00\x00", 2), "cut short"},
        {"a file cut inside a text", good.left(good.size() - 1), "claims"},
        {"a file cut inside a length", good.left(good.size() - 3), "cut short"},
        {"a file cut after a tag", CacheBytes().Int(QueryCacheSignature).Int(QueryCacheRecordTag).Bytes(), "cut short"},
        {"a damaged length", CacheBytes().Int(QueryCacheSignature).Int(QueryCacheRecordTag).Int(0xFFFFFFF0u).Raw("abc").Bytes(),
         "damaged"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.bytes);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("Queries.dat"), std::string::npos) << c.what << ": the message names the file";
        EXPECT_TRUE(QueryCache().empty()) << c.what << ": nothing of a refused file is kept";
    }
}
