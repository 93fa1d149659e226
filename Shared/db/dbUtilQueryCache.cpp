// The stored-query cache file.

#include "Shared/db/dbUtilQueryCache.h"

#include "src/Platform/Rtl/Encoding.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The one list that loading, adding, reading and clearing all work on, made at the first call.
std::vector<TkxQueryRec>& Cache()
{
    static std::vector<TkxQueryRec> cache;
    return cache;
}

// Reads the file's values, checking every length against what is left, so that a damaged or
// shortened file is reported instead of read past its end.
class TCacheReader {
public:
    TCacheReader(const QString& fileName, QByteArray data) : FFileName(fileName), FData(std::move(data)) {}

    bool AtEnd() const { return FPos >= FData.size(); }

    // Builds the value from single unsigned bytes, lowest first, so the byte order of the machine
    // does not matter: the bytes 04 00 02 00 give 0x00020004.
    quint32 ReadInt32(const char* what)
    {
        Need(4, what);
        const auto* p = reinterpret_cast<const uchar*>(FData.constData() + FPos);
        FPos += 4;
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }

    QString ReadString(const char* what)
    {
        // Kept for the error text, which names where the length stands and not where the string
        // begins.
        const qint64 at = FPos;
        const quint32 length = ReadInt32(what);
        // Compared as 64-bit values, so a huge length cannot turn negative and pass. A length of
        // 10 with 6 bytes left raises the error before anything is taken.
        if (qint64(length) > FData.size() - FPos)
            throw EQueryCacheError(QStringLiteral("dbUtil.LoadQueries() - \"%1\" is damaged: the %2 at byte %3 claims "
                                                  "%4 bytes, but only %5 are left")
                                       .arg(FFileName, QString::fromLatin1(what))
                                       .arg(at)
                                       .arg(length)
                                       .arg(FData.size() - FPos));
        const QByteArray bytes = FData.mid(FPos, length);
        FPos += length;
        return DecodeText(bytes, QStringLiteral("Windows-1252"));
    }

private:
    void Need(qint64 count, const char* what)
    {
        if (FData.size() - FPos < count)
            throw EQueryCacheError(QStringLiteral("dbUtil.LoadQueries() - \"%1\" is cut short: it ends inside the %2 at byte %3")
                                       .arg(FFileName, QString::fromLatin1(what))
                                       .arg(FPos));
    }

    QString FFileName;
    QByteArray FData;
    qint64 FPos = 0;
};

} // namespace

void LoadQueries(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQueryCacheError(QStringLiteral("dbUtil.LoadQueries() - Unable to locate \"%1\"").arg(fileName));
    TCacheReader reader(fileName, file.readAll());
    file.close();

    // The test for an empty file comes first, so that it is reported as an unknown format and not
    // as cut short.
    if (reader.AtEnd() || reader.ReadInt32("signature") != QueryCacheSignature)
        throw EQueryCacheError(QStringLiteral("dbUtil.LoadQueries() - Unknown file format ") + fileName);

    // Records are gathered here and reach the cache only after the whole file has been read, so an
    // error halfway leaves the cache as it was.
    std::vector<TkxQueryRec> records;
    while (!reader.AtEnd()) {
        const quint32 tag = reader.ReadInt32("record tag");
        if (tag == QueryCacheEndTag)
            break;
        // An unknown tag is passed over four bytes at a time until a known one or the end of the
        // data comes.
        if (tag != QueryCacheRecordTag)
            continue;
        TkxQueryRec rec;
        rec.Key1 = reader.ReadString("first key").toLower();
        rec.Key2 = reader.ReadString("second key").toLower();
        rec.Text = reader.ReadString("query text");
        // Read only to move past it to the next tag.
        reader.ReadString("fourth value");
        records.push_back(std::move(rec));
    }
    // The records are added to those already held; loading the same file twice keeps them twice.
    for (TkxQueryRec& rec : records)
        Cache().push_back(std::move(rec));
}

void AddQueryRec(const QString& key1, const QString& key2, const QString& text)
{
    // The keys are lower-cased as in LoadQueries, so a search must use lower-case keys for both
    // kinds of record. Duplicates are not looked for.
    Cache().push_back({key1.toLower(), key2.toLower(), text});
}

const std::vector<TkxQueryRec>& QueryCache()
{
    // The caller sees the live list; references to its records do not outlast a later load,
    // addition or clearing.
    return Cache();
}

void ClearQueryCache()
{
    Cache().clear();
}
