// The search family and the cipher against their baselines in one run: FastPos, FastPosNoCase and
// FastReplace against QString's own search on the same 10 MB text, and Blowfish against the plain
// reference implementation of the tests. Each pair is printed as "ratio project/peer" from the
// medians of alternating runs.

#include "bench/BenchSupport.h"
#include "src/Shared/Blowfish.h"
#include "src/Shared/FastSearch.h"
#include "tests/src/Shared/BlowfishReference.h"

#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

// About 10 million characters of SQL-like text; "Paddock" in varying case once in about 200 words.
const QString& Text()
{
    static const QString text = [] {
        static const char* words[] = {"SELECT", "FROM", "WHERE", "AND", "crop", "Season", "area", "=", "(",
                                      ")", "ActivityID", "dbo.", "Records", "Budget", "ORDER", "BY", "x1",
                                      "value", "'text'", "Farm"};
        QRandomGenerator rng(42);
        QString t;
        t.reserve(10 * 1024 * 1024 + 64);
        while (t.size() < 10 * 1024 * 1024) {
            if (rng.bounded(200) == 0)
                t += rng.bounded(2) ? QStringLiteral("Paddock") : QStringLiteral("PADDOCK");
            else
                t += QLatin1String(words[rng.bounded(int(std::size(words)))]);
            t += QLatin1Char(' ');
        }
        return t;
    }();
    return text;
}

qint64 g_sink = 0;

int CountFastPos(const QString& word, bool matchCase)
{
    const QString& t = Text();
    const int n = int(t.size()), m = int(word.size());
    int count = 0;
    if (matchCase)
        for (int at = FastPos(t, word, n, m, 1); at > 0; at = FastPos(t, word, n, m, at + m))
            ++count;
    else
        for (int at = FastPosNoCase(t, word, n, m, 1); at > 0; at = FastPosNoCase(t, word, n, m, at + m))
            ++count;
    return count;
}

int CountIndexOf(const QString& word, Qt::CaseSensitivity cs)
{
    const QString& t = Text();
    int count = 0;
    for (qsizetype at = t.indexOf(word, 0, cs); at >= 0; at = t.indexOf(word, at + word.size(), cs))
        ++count;
    return count;
}

// The replace an engineer writes with QString's own search: each found place copied over once into a
// result of the right size. (QString::replace itself, with a replacement longer than the text it
// replaces, moves the rest of the text at every find, which makes a baseline of no use.)
QString ReplaceByIndexOf(const QString& t, const QString& search, const QString& replace, Qt::CaseSensitivity cs)
{
    QString r;
    r.reserve(t.size() + t.size() / 8);
    qsizetype from = 0;
    for (qsizetype at = t.indexOf(search, 0, cs); at >= 0; at = t.indexOf(search, from, cs)) {
        r.append(QStringView(t).mid(from, at - from));
        r.append(replace);
        from = at + search.size();
    }
    r.append(QStringView(t).mid(from));
    return r;
}

// One megabyte of data enciphered 4096 bytes a call, as the component takes it.
const QByteArray& CipherData()
{
    static const QByteArray data = [] {
        QRandomGenerator rng(7);
        QByteArray d(1024 * 1024, Qt::Uninitialized);
        for (char& c : d)
            c = char(rng.bounded(256));
        return d;
    }();
    return data;
}

const QByteArray kKey("a key of sixteen", 16);
const uint8_t kIv[8] = {1, 2, 3, 4, 5, 6, 7, 8};

void BlowfishComponent(TCipherMode mode)
{
    const QByteArray& data = CipherData();
    TBlowFish bf;
    bf.SetKey(QString::fromLatin1(kKey));
    bf.SetCipherMode(mode);
    bf.SetIVector(QString::fromLatin1(reinterpret_cast<const char*>(kIv), 8));
    // The buffers of the component's own interface, as the web exchange drives it.
    bf.SetInputType(SourceByteArray);
    QByteArray out(TCrypto::MaxInput, '\0');
    bf.SetOutputBuffer(out.data());
    bf.EncipherBytes(data.left(8)); // the key schedule is built once, as the reference does
    for (qsizetype pos = 0; pos < data.size(); pos += TCrypto::MaxInput) {
        bf.SetInputBuffer(data.constData() + pos);
        bf.SetInputLength(TCrypto::MaxInput);
        bf.EncipherData(true);
        g_sink += out[0];
    }
}

void BlowfishReferenceRun(TCipherMode mode)
{
    const QByteArray& data = CipherData();
    const BlowfishReference::Cipher ref(std::vector<uint8_t>(kKey.begin(), kKey.end()));
    for (qsizetype pos = 0; pos < data.size(); pos += TCrypto::MaxInput) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + pos);
        std::vector<uint8_t> chunk(p, p + TCrypto::MaxInput);
        std::vector<uint8_t> out = mode == ECBMode   ? ref.Ecb(std::move(chunk), true)
                                   : mode == CBCMode ? ref.Cbc(std::move(chunk), kIv, true)
                                                     : ref.Cfb(std::move(chunk), kIv, true);
        g_sink += out[0];
    }
}

} // namespace

int main(int argc, char** argv)
{
    TPairBench bench("The search family against QString's search on 10 MB of text, and the cipher against the "
                     "reference implementation of the tests on 1 MB");
    const QString paddock = QStringLiteral("Paddock"), lower = QStringLiteral("paddock");
    bench.Add({"FastPos / QString::indexOf", {nullptr, [&] { g_sink += CountFastPos(paddock, true); }},
               {nullptr, [&] { g_sink += CountIndexOf(paddock, Qt::CaseSensitive); }}, 9, ""});
    bench.Add({"FastPosNoCase / QString::indexOf, no case", {nullptr, [&] { g_sink += CountFastPos(lower, false); }},
               {nullptr, [&] { g_sink += CountIndexOf(lower, Qt::CaseInsensitive); }}, 9, ""});
    const QString crop = QStringLiteral("crop"), crops = QStringLiteral("Crops"), pdk = QStringLiteral("Pdk");
    bench.Add({"FastReplace / indexOf and append",
               {nullptr, [&] { g_sink += FastReplace(Text(), crop, crops, true).size(); }},
               {nullptr, [&] { g_sink += ReplaceByIndexOf(Text(), crop, crops, Qt::CaseSensitive).size(); }}, 9, ""});
    bench.Add({"FastReplace, no case / indexOf and append",
               {nullptr, [&] { g_sink += FastReplace(Text(), lower, pdk, false).size(); }},
               {nullptr, [&] { g_sink += ReplaceByIndexOf(Text(), lower, pdk, Qt::CaseInsensitive).size(); }}, 9, ""});
    const char* modes[] = {"ECB", "CBC", "CFB"};
    for (int mode = 0; mode < 3; ++mode)
        bench.Add({std::string("TBlowFish ") + modes[mode] + " / reference",
                   {nullptr, [mode] { BlowfishComponent(TCipherMode(mode)); }},
                   {nullptr, [mode] { BlowfishReferenceRun(TCipherMode(mode)); }}, 9, ""});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    Text(); // the inputs are built before any timing
    CipherData();
    // Both replaces give the same text, or the comparison means nothing.
    if (FastReplace(Text(), crop, crops, true) != ReplaceByIndexOf(Text(), crop, crops, Qt::CaseSensitive)
        || FastReplace(Text(), lower, pdk, false) != ReplaceByIndexOf(Text(), lower, pdk, Qt::CaseInsensitive))
        std::fprintf(stderr, "the replaces differ\n");
    bench.Run();
    return g_sink == 42 ? 1 : 0;
}
