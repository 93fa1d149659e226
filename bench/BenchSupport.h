#pragma once

// The harness of the benchmarks: each piece of work of the project runs beside the same work done by
// its peer (the library or plain code an engineer would otherwise use), the two in turn, round after
// round, so that a slow spell of the machine weighs on both. Medians of the rounds are compared and
// printed as "ratio project/peer", by the clock and by the processor time of the thread, with the
// machine's load before and after.
//
// Options of every benchmark program:
//   --rounds=N       rounds of each pair (default: the pair's own)
//   --filter=TEXT    only the pairs whose name holds TEXT (or one of the texts parted by "|")
//   --side=project|peer   only that side (for an instruction count of one side)
//   --list           the names of the pairs
//   --no-memory      leave out the memory figures
//   --results=FILE   also append each pair's medians to FILE, one tab-separated line a pair:
//                    name, project clock, peer clock, project cpu, peer cpu (seconds)
// Instruction counts, where the clock is too noisy on a busy machine: bench/callgrind.sh runs one pair
// under valgrind and prints the counts of both sides and their ratio. A profile of the project's timed
// work alone: mkfifo F; TAV_BENCH_PERF_CTL=F perf record -D -1 --control=fifo:F -g <program> ...

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace BenchSupport {

// One side of a pair: Prepare runs before each round outside the timing (a new empty file, a table
// loaded when the peer has its data in memory too); Work is what is timed.
struct TSide {
    std::function<void()> Prepare;
    std::function<void()> Work;
    // When set, the processor time of the last Work as the work itself measured it (a child process
    // reports its own), in place of the time of this thread.
    std::function<double()> Cpu = nullptr;
};

struct TPair {
    std::string Name;
    TSide Project;
    TSide Peer;
    int Rounds = 7;
    std::string Goal; // the ratio aimed at, printed beside the result
    double Units = 0; // when set, the time per unit (node, row) is printed too
    // When set, runs after the pair's last round, outside the timing: what the pair's sides still show
    // (a window's lists, a peer's widgets) is let go, as a user closes the window before the next work.
    std::function<void()> Done = nullptr;
    // Runs after every other pair: its work leaves the machine in a state the others should not start
    // from (files of a gigabyte written, the data's pages gone from the system's file cache).
    bool Last = false;
    // When set, a line printed under the pair's times after its last round: what the rounds did besides
    // taking time (statements run, rows read), as firm evidence where the clock is noisy.
    std::function<std::string()> Note = nullptr;
};

struct TTimes {
    std::vector<double> Clock;
    std::vector<double> Cpu;
};

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline std::string LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? (parts[0] + ' ' + parts[1] + ' ' + parts[2]).toStdString() : "unknown";
}

// A profile of the project's timed work alone: with TAV_BENCH_PERF_CTL naming the control fifo of
// `perf record --control=fifo:<fifo> -D -1`, the profiler samples only while ProjectWork runs.
inline void PerfControl(const char* command)
{
    static FILE* fifo = [] {
        const QByteArray path = qgetenv("TAV_BENCH_PERF_CTL");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "w");
    }();
    if (fifo) {
        std::fputs(command, fifo);
        std::fflush(fifo);
    }
}

// Kept out of line under their own names, so that an instruction count can tell the sides apart.
[[gnu::noinline]] inline void ProjectWork(const std::function<void()>& work)
{
    PerfControl("enable\n");
    work();
    PerfControl("disable\n");
}
[[gnu::noinline]] inline void PeerWork(const std::function<void()>& work) { work(); }

inline void RunSide(const TSide& side, bool project, TTimes& times)
{
    if (side.Prepare)
        side.Prepare();
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (project)
        ProjectWork(side.Work);
    else
        PeerWork(side.Work);
    times.Clock.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    times.Cpu.push_back(side.Cpu ? side.Cpu() : ThreadCpuSeconds() - cpu);
}

inline long long StatusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    long long kb = -1;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(field))
                kb = line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return kb;
}

// The growth of the resident set while the work runs, in MB (freed memory that stays resident may hide
// part of a second side's); -1 when the system does not tell.
inline double PeakResidentMb(const std::function<void()>& work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long long before = StatusKb("VmRSS:");
    work();
    const long long peak = StatusKb("VmHWM:");
    return before >= 0 && peak >= 0 ? double(peak - before) / 1024.0 : -1;
}

// The heap in use (bytes handed out by malloc, their bookkeeping included).
inline long long HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
}

// The heap in use at the moment the work holds its data, noted by the work itself.
inline long long& HeldBytes()
{
    static long long bytes = -1;
    return bytes;
}
inline void MarkHeld() { HeldBytes() = HeapInUse(); }

struct TMemory {
    long long Peak = -1; // growth of the resident set at its peak, in bytes
    long long Held = -1; // growth of the heap in use when the work called MarkHeld
};

// The memory the work takes, measured in a child process of its own so that neither side inherits
// the other's freed memory. Run before anything is timed: memory a process freed may stay resident
// and be used again without showing.
inline TMemory MeasureMemory(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // the peak starts again from the present size
        clear.close();
        const long long before = StatusKb("VmRSS:");
        const long long heapBefore = HeapInUse();
        work();
        const long long peak = StatusKb("VmHWM:");
        TMemory m;
        if (before >= 0 && peak >= 0)
            m.Peak = (peak - before) * 1024;
        if (HeldBytes() >= 0)
            m.Held = HeldBytes() - heapBefore;
        [[maybe_unused]] const auto written = write(fds[1], &m, sizeof m);
        _exit(0);
    }
    close(fds[1]);
    TMemory m;
    if (child < 0 || read(fds[0], &m, sizeof m) != sizeof m)
        m = TMemory();
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return m;
}

// The pairs of one benchmark program, run and reported.
class TPairBench {
public:
    explicit TPairBench(std::string title) : FTitle(std::move(title)) {}

    void Add(TPair pair) { FPairs.push_back(std::move(pair)); }

    // Whether the memory figures are wanted (not under valgrind).
    bool Memory() const { return FMemory && FSides == 0; }

    // A filter of several texts parted by "|" selects the pairs that hold any of them.
    bool Selected(const std::string& name) const
    {
        if (FFilter.empty())
            return true;
        for (std::size_t from = 0;;) {
            const std::size_t bar = FFilter.find('|', from);
            const std::string part = FFilter.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            if (!part.empty() && name.find(part) != std::string::npos)
                return true;
            if (bar == std::string::npos)
                return false;
            from = bar + 1;
        }
    }

    // Reads the options; false when the program should stop (after --list).
    bool ParseOptions(int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a.rfind("--rounds=", 0) == 0)
                FRounds = std::max(1, std::atoi(a.c_str() + 9));
            else if (a.rfind("--filter=", 0) == 0)
                FFilter = a.substr(9);
            else if (a == "--side=project")
                FSides = 1;
            else if (a == "--side=peer")
                FSides = 2;
            else if (a == "--list")
                FList = true;
            else if (a == "--no-memory")
                FMemory = false;
            else if (a.rfind("--results=", 0) == 0)
                FResults = a.substr(10);
        }
        if (FList)
            for (const TPair& p : FPairs)
                std::printf("%s\n", p.Name.c_str());
        return !FList;
    }

    // Runs the selected pairs, the sides in turn (the side that starts changes every round), and
    // prints each pair's medians and ratio as it finishes.
    void Run()
    {
        std::printf("%s\nload average before: %s\n", FTitle.c_str(), LoadAverage().c_str());
        std::printf("%-44s %12s %12s %8s %12s %12s %8s  %s\n", "pair (medians)", "project ms", "peer ms", "ratio",
                    "project cpu", "peer cpu", "ratio", "goal");
        std::fflush(stdout);
        std::vector<const TPair*> order;
        for (const TPair& p : FPairs)
            if (!p.Last)
                order.push_back(&p);
        for (const TPair& p : FPairs)
            if (p.Last)
                order.push_back(&p);
        for (const TPair* pair : order) {
            const TPair& p = *pair;
            if (!Selected(p.Name))
                continue;
            TTimes project, peer;
            const int rounds = FRounds > 0 ? FRounds : p.Rounds;
            for (int r = 0; r < rounds; ++r) {
                const bool projectFirst = r % 2 == 0;
                for (int k = 0; k < 2; ++k) {
                    const bool isProject = (k == 0) == projectFirst;
                    if (FSides == 1 && !isProject)
                        continue;
                    if (FSides == 2 && isProject)
                        continue;
                    if (!isProject && !p.Peer.Work)
                        continue; // timed alone
                    RunSide(isProject ? p.Project : p.Peer, isProject, isProject ? project : peer);
                }
            }
            if (p.Done)
                p.Done();
            const double pc = Median(project.Clock), qc = Median(peer.Clock);
            const double pu = Median(project.Cpu), qu = Median(peer.Cpu);
            std::printf("%-44s %12.2f %12.2f %8.2f %12.2f %12.2f %8.2f  %s\n", p.Name.c_str(), pc * 1000, qc * 1000,
                        qc > 0 ? pc / qc : 0.0, pu * 1000, qu * 1000, qu > 0 ? pu / qu : 0.0, p.Goal.c_str());
            if (p.Units > 0)
                std::printf("%-44s %12.3f %12.3f  microseconds per unit\n", "", pc * 1e6 / p.Units, qc * 1e6 / p.Units);
            if (p.Note)
                std::printf("%-44s %s\n", "", p.Note().c_str());
            // With TAV_BENCH_HEAP set, the state of the C library's heap after the pair: how much is in
            // use, and how much is free in how many pieces (a heap cut into many pieces makes each
            // allocation of the pairs after it dearer).
            if (std::getenv("TAV_BENCH_HEAP")) {
                const struct mallinfo2 heap = mallinfo2();
                std::printf("%-44s heap in use %zu MB, free %zu MB in %zu pieces\n", "", heap.uordblks >> 20, heap.fordblks >> 20, heap.ordblks);
            }
            std::fflush(stdout);
            if (!FResults.empty())
                if (std::FILE* f = std::fopen(FResults.c_str(), "a")) {
                    std::fprintf(f, "%s\t%.6f\t%.6f\t%.6f\t%.6f\n", p.Name.c_str(), pc, qc, pu, qu);
                    std::fclose(f);
                }
        }
        std::printf("ratio project/peer: project time / peer time on the same work (below 1: the project is faster)\n");
        std::printf("load average after: %s\n", LoadAverage().c_str());
    }

private:
    std::string FTitle;
    std::vector<TPair> FPairs;
    std::string FFilter;
    std::string FResults;
    int FRounds = 0;
    int FSides = 0;
    bool FList = false;
    bool FMemory = true;
};

} // namespace BenchSupport
