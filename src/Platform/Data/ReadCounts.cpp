/*
 * Keeps process-wide totals that the reporting functions only add to; nothing here resets them, so
 * work is measured by subtracting an earlier copy from a later one.
 */
#include "src/Platform/Data/ReadCounts.h"

#include <atomic>

namespace {

// Counted from any thread that reads; the order among them does not matter.
std::atomic<qint64> PreparedCount{0}, RunCount{0}, RowCount{0}, StepCount{0}, AskCount{0};

} // namespace

TDbReadCounts DbReadCounts()
{
    // Filled by position, so the order must match the fields of TDbReadCounts; the loads are
    // separate, so counting meanwhile may show in some totals and not others.
    return {PreparedCount.load(std::memory_order_relaxed), RunCount.load(std::memory_order_relaxed), RowCount.load(std::memory_order_relaxed),
            StepCount.load(std::memory_order_relaxed), AskCount.load(std::memory_order_relaxed)};
}

namespace DbReadCounting {

void Prepared()
{
    PreparedCount.fetch_add(1, std::memory_order_relaxed);
}

void Run()
{
    RunCount.fetch_add(1, std::memory_order_relaxed);
}

void Row()
{
    RowCount.fetch_add(1, std::memory_order_relaxed);
}

void EngineSteps(qint64 steps)
{
    // Zero would change nothing, so the shared atomic write is spared.
    if (steps)
        StepCount.fetch_add(steps, std::memory_order_relaxed);
}

void ChangeAsked()
{
    AskCount.fetch_add(1, std::memory_order_relaxed);
}

} // namespace DbReadCounting
