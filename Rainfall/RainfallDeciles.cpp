/*
 * Turns monthly rainfall totals into deciles by period. Both constructors check the summer length
 * and then go through Fill, which adds one rounded value per year to each period and sorts the
 * periods at the end. CalcDeciles then reads the sorted values by rank into the table, so it must
 * run before Table holds any figures. The year count set in Fill fixes the rank step.
 */
#include "Rainfall/RainfallDeciles.h"

#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <QLocale>
#include <algorithm>

namespace {

const char* const TotalFields[] = {"JanTot", "FebTot", "MarTot", "AprTot", "MayTot", "JunTot", "JulTot", "AugTot", "SepTot", "OctTot", "NovTot", "DecTot"};

double Rounded(double v)
{
    return RoundToDecimals(v, 2);
}

} // namespace

void TRainfallPeriod::AddValue(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    AddValue(ok ? v : 0.0);
}

// Rounding happens here, on the finished sum, so the running season total in Fill stays unrounded
// and rounding errors don't build up from month to month.
void TRainfallPeriod::AddValue(double value)
{
    FValues.push_back(Rounded(value));
}

double TRainfallPeriod::GetValue(int position) const
{
    return position >= 0 && position < int(FValues.size()) ? FValues[size_t(position)] : 0.0;
}

void TRainfallPeriod::SetSorted()
{
    std::stable_sort(FValues.begin(), FValues.end());
}

TCDecileList::TCDecileList(int gaugeID, int summerMonths)
{
    // Both checks come before the query, so a bad argument costs no database access.
    if (gaugeID < 1)
        throw EDecileError(QStringLiteral("Gauge Identifier contains an invalid value"));
    if (summerMonths > 11 || summerMonths < 0)
        throw EDecileError(QStringLiteral("Summer months must be between 0 and 11."));
    QList<std::array<double, 12>> years;
    const std::unique_ptr<TkxQuery> rows =
        OpenQuery(QStringLiteral("SELECT * FROM MonthTot WHERE GaugeID = :GaugeID"), {{"GaugeID", gaugeID}}, ooReRaise | ooOneWay);
    for (; !rows->Eof(); rows->Next()) {
        std::array<double, 12> totals{};
        for (int m = 0; m < 12; ++m) {
            const TField* f = rows->FieldByName(QLatin1String(TotalFields[m]));
            // A month without a total counts as 0 and the year still takes part in the ranking.
            totals[size_t(m)] = f->IsNull() ? 0 : f->AsFloat();
        }
        years << totals;
    }
    Fill(years, summerMonths);
}

TCDecileList::TCDecileList(const QList<std::array<double, 12>>& years, int summerMonths)
{
    if (summerMonths > 11 || summerMonths < 0)
        throw EDecileError(QStringLiteral("Summer months must be between 0 and 11."));
    Fill(years, summerMonths);
}

// With 3 summer months, period 0 gets January to March, period 1 April, period 2 April and May,
// and period 9 April to December. Periods 10 to 12 are then not made and read as 0.
void TCDecileList::Fill(const QList<std::array<double, 12>>& years, int summerMonths)
{
    FPeriodSet.set(0);
    EnsurePeriod(0);
    FYearCount = int(years.size());
    for (int k = 1; k <= 12 - summerMonths; ++k)
        EnsurePeriod(k);
    for (const auto& totals : years) {
        double summer = 0;
        for (int m = 0; m < summerMonths; ++m)
            summer += totals[size_t(m)];
        EnsurePeriod(0)->AddValue(summer);
        double season = 0;
        for (int k = 1; k <= 12 - summerMonths; ++k) {
            season += totals[size_t(summerMonths + k - 1)];
            EnsurePeriod(k)->AddValue(season);
        }
    }
    SortPeriods();
}

// Callers may keep the returned pointer while more periods are added: the vector holds owning
// pointers, so its growth moves those and not the periods.
TRainfallPeriod* TCDecileList::EnsurePeriod(int number)
{
    for (const auto& p : FPeriods)
        if (p->PeriodNo() == number)
            return p.get();
    FPeriods.push_back(std::make_unique<TRainfallPeriod>(number));
    if (number >= 0 && number < 16)
        FPeriodSet.set(size_t(number));
    return FPeriods.back().get();
}

const TRainfallPeriod* TCDecileList::Period(int number) const
{
    for (const auto& p : FPeriods)
        if (p->PeriodNo() == number)
            return p.get();
    return nullptr;
}

// The value goes to the end of the list, so SortPeriods must run again before values are read by
// rank.
void TCDecileList::AddValue(int number, const QString& text)
{
    EnsurePeriod(number)->AddValue(text);
}

double TCDecileList::GetValue(int number, int position) const
{
    const TRainfallPeriod* p = Period(number);
    return p ? p->GetValue(position) : 0.0;
}

void TCDecileList::SortPeriods()
{
    for (const auto& p : FPeriods)
        p->SetSorted();
}

void TCDecileList::CalcDecile(int d)
{
    // Positions count from 0. With 25 years the step is 2, so deciles 1, 5 and 9 read positions 2,
    // 10 and 18; below ten years the step is 0 and all three read the smallest value.
    const int rank = d * RankStep();
    for (int p = 0; p <= 12; ++p) {
        const double v = GetValue(p, rank);
        TDecileRow& row = FTable[size_t(p)];
        (d == 1 ? row.Decile1 : d == 5 ? row.Decile5 : row.Decile9) = v;
    }
}

void TCDecileList::CalcDeciles()
{
    for (int p = 0; p <= 12; ++p)
        FTable[size_t(p)].Period = p;
    for (int d : {1, 5, 9})
        CalcDecile(d);
}

QString DecilePeriodLabel(int j, int startMonth)
{
    const QLocale locale;
    if (j == 0)
        return QStringLiteral("Summer");
    const QString start = locale.monthName(startMonth, QLocale::ShortFormat);
    // For a season starting in month 4, period 1 gives the April name alone and period 3 joins
    // April and June, as 4 + 3 - 1 = 6.
    if (j == 1)
        return start;
    return start + QLatin1Char('-') + locale.monthName(startMonth + j - 1, QLocale::ShortFormat);
}
