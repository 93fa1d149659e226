// The search family and the cipher against their baselines in one run: FastPos, FastPosNoCase and
// FastReplace against QString's own search and replace on the same 10 MB text, and Blowfish against
// the plain reference implementation of the tests. Each pair is printed as a ratio at the end
// (baseline time / our time: above 1 means faster than the baseline).

#include "src/Shared/Blowfish.h"
#include "src/Shared/FastSearch.h"
#include "tests/src/Shared/BlowfishReference.h"

#include <QRandomGenerator>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

const QString kWord = QStringLiteral("Paddock");

void FastPosAll(benchmark::State& state)
{
    const QString& t = Text();
    const int n = int(t.size()), m = int(kWord.size());
    for (auto _ : state) {
        int count = 0;
        for (int at = FastPos(t, kWord, n, m, 1); at > 0; at = FastPos(t, kWord, n, m, at + m))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void QStringIndexOfAll(benchmark::State& state)
{
    const QString& t = Text();
    for (auto _ : state) {
        int count = 0;
        for (qsizetype at = t.indexOf(kWord); at >= 0; at = t.indexOf(kWord, at + kWord.size()))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void FastPosNoCaseAll(benchmark::State& state)
{
    const QString& t = Text();
    const QString word = QStringLiteral("paddock");
    const int n = int(t.size()), m = int(word.size());
    for (auto _ : state) {
        int count = 0;
        for (int at = FastPosNoCase(t, word, n, m, 1); at > 0; at = FastPosNoCase(t, word, n, m, at + m))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void QStringIndexOfNoCaseAll(benchmark::State& state)
{
    const QString& t = Text();
    const QString word = QStringLiteral("paddock");
    for (auto _ : state) {
        int count = 0;
        for (qsizetype at = t.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = t.indexOf(word, at + word.size(), Qt::CaseInsensitive))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void FastReplaceCase(benchmark::State& state)
{
    const QString& t = Text();
    for (auto _ : state) {
        QString r = FastReplace(t, QStringLiteral("crop"), QStringLiteral("Crops"), true);
        benchmark::DoNotOptimize(r.constData());
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void QStringReplaceCase(benchmark::State& state)
{
    const QString& t = Text();
    for (auto _ : state) {
        QString r = t;
        r.replace(QStringLiteral("crop"), QStringLiteral("Crops"), Qt::CaseSensitive);
        benchmark::DoNotOptimize(r.constData());
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void FastReplaceNoCase(benchmark::State& state)
{
    const QString& t = Text();
    for (auto _ : state) {
        QString r = FastReplace(t, QStringLiteral("paddock"), QStringLiteral("Pdk"), false);
        benchmark::DoNotOptimize(r.constData());
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}

void QStringReplaceNoCase(benchmark::State& state)
{
    const QString& t = Text();
    for (auto _ : state) {
        QString r = t;
        r.replace(QStringLiteral("paddock"), QStringLiteral("Pdk"), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(r.constData());
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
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

void BlowfishComponent(benchmark::State& state, TCipherMode mode)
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
    for (auto _ : state) {
        for (qsizetype pos = 0; pos < data.size(); pos += TCrypto::MaxInput) {
            bf.SetInputBuffer(data.constData() + pos);
            bf.SetInputLength(TCrypto::MaxInput);
            bf.EncipherData(true);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BlowfishReferenceRun(benchmark::State& state, TCipherMode mode)
{
    const QByteArray& data = CipherData();
    const BlowfishReference::Cipher ref(std::vector<uint8_t>(kKey.begin(), kKey.end()));
    for (auto _ : state) {
        for (qsizetype pos = 0; pos < data.size(); pos += TCrypto::MaxInput) {
            const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + pos);
            std::vector<uint8_t> chunk(p, p + TCrypto::MaxInput);
            std::vector<uint8_t> out = mode == ECBMode   ? ref.Ecb(std::move(chunk), true)
                                       : mode == CBCMode ? ref.Cbc(std::move(chunk), kIv, true)
                                                         : ref.Cfb(std::move(chunk), kIv, true);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// Keeps each run's time per iteration so that the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    struct Pair { const char* ours; const char* baseline; };
    const Pair pairs[] = {
        {"FastPos", "QString::indexOf"},
        {"FastPosNoCase", "QString::indexOf/CaseInsensitive"},
        {"FastReplace", "QString::replace"},
        {"FastReplace/NoCase", "QString::replace/CaseInsensitive"},
        {"TBlowFish/ECB", "Reference/ECB"},
        {"TBlowFish/CBC", "Reference/CBC"},
        {"TBlowFish/CFB", "Reference/CFB"},
    };
    benchmark::RegisterBenchmark("FastPos", FastPosAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QString::indexOf", QStringIndexOfAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FastPosNoCase", FastPosNoCaseAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QString::indexOf/CaseInsensitive", QStringIndexOfNoCaseAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FastReplace", FastReplaceCase)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QString::replace", QStringReplaceCase)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FastReplace/NoCase", FastReplaceNoCase)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QString::replace/CaseInsensitive", QStringReplaceNoCase)->Unit(benchmark::kMillisecond);
    const char* modes[] = {"ECB", "CBC", "CFB"};
    for (int mode = 0; mode < 3; ++mode) {
        benchmark::RegisterBenchmark((std::string("TBlowFish/") + modes[mode]).c_str(), BlowfishComponent,
                                     TCipherMode(mode))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Reference/") + modes[mode]).c_str(), BlowfishReferenceRun,
                                     TCipherMode(mode))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Text(); // build the inputs before any timing
    CipherData();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (baseline time / our time; above 1 is faster than the baseline):\n");
    for (const Pair& p : pairs) {
        const auto ours = reporter.times.find(p.ours), baseline = reporter.times.find(p.baseline);
        if (ours != reporter.times.end() && baseline != reporter.times.end() && ours->second > 0)
            std::printf("  %-20s vs %-34s %6.2f\n", p.ours, p.baseline, baseline->second / ours->second);
    }
    benchmark::Shutdown();
    return 0;
}
