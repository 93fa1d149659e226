// What a pasture plan works out rather than stores: intakes, stocking rates, the nitrogen response and
// feeds counted as supply, supply and demand, the feed available and on offer, capacity, balance and
// the area-weighted farm figures. Every value is Currency: products and quotients are rounded to the
// raw unit (halves to the even neighbour), sums are exact, and divisions by 0 give 0.

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"

#include <QScopeGuard>
#include <cmath>

namespace {

int DaysOfMonth(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    return DaysInAMonth(y, m);
}

// The initial feed on offer spread over the days of the month before the plan.
Currency InitialCarried()
{
    return PBDiv(PBBudgetInfo.ExistingCover, Currency(DaysOfMonth(PrevPBPeriod(PBBudgetInfo.StartDate))));
}

} // namespace

// --- stock classes -------------------------------------------------------------------------------------------

Currency TBudgetObj::TotalDSE(TDateTime date) const
{
    return PBMul(TallyList.PeriodValue(date), DSEList.PeriodValue(date));
}

Currency TBudgetObj::TotalIntake(TDateTime date) const
{
    return PBMul(TallyList.PeriodValue(date), IntakeList.PeriodValue(date));
}

void TBudgetObj::RecalcIntake(TDateTime date)
{
    IntakeList.SetValue(true, true, date, PBMul(GetPBIntake(date), DSEList.PeriodValue(date)));
}

void TBudgetObj::RecalcIntakes()
{
    TValueList kept;
    kept.Assign(IntakeList);
    IntakeList.Clear();
    for (TDateTime d : PBPeriodDates())
        RecalcIntake(d);
    IntakeList.Modified = kept.Modified || IntakeList.Differs(kept);
}

Currency TBudgetListObj::TotalDSE(TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Count(); ++i)
        sum += Items(i)->TotalDSE(date);
    return sum;
}

Currency TBudgetListObj::TotalIntake(TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Count(); ++i)
        sum += Items(i)->TotalIntake(date);
    return sum;
}

void TBudgetListObj::RecalcIntakes(bool busyCursor)
{
    if (busyCursor)
        PushBusyCursor();
    const auto pop = qScopeGuard([busyCursor] {
        if (busyCursor)
            PopBusyCursor();
    });
    for (int i = 0; i < Count(); ++i)
        Items(i)->RecalcIntakes();
}

// --- supplements --------------------------------------------------------------------------------------------

Currency TSupplementListObj::NitrogenResponse(bool includeCurrent, TDateTime date) const
{
    const int k = PBBudgetInfo.Weekly ? 0 : 1;
    const double from = PBDay(IncMonth(date, k - PBNResponsePeriod));
    const double to = includeCurrent ? PBDay(date) : PBDay(PrevPBPeriod(date));
    Currency sum;
    for (int i = 0; i < Count(); ++i) {
        const TSupplementObj& s = *Items(i);
        if (s.Type != 1 || double(s.TheDate) < from || double(s.TheDate) > to)
            continue;
        sum += Currency::FromRaw(qint64(std::nearbyintl((long double)s.Percent.Raw() / 100.0L * (long double)s.Rate.Raw()
                                                        * (long double)PBNResponse.Raw() / 100000000.0L)));
    }
    return sum;
}

Currency TSupplementListObj::FeedSupply(Currency area, TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Count(); ++i) {
        const TSupplementObj& s = *Items(i);
        if (s.Type != 32 || double(s.TheDate) != PBDay(date))
            continue;
        const Currency perHectare = PBDiv(s.Rate, area);
        const long double dse = SafeDivide(perHectare.ToDouble(), s.FeedKgPerDay.ToDouble());
        sum += PBRound((long double)GetPBIntake(date).ToDouble() * dse);
    }
    return sum;
}

// --- paddocks ------------------------------------------------------------------------------------------------

Currency TPaddockObj::StockedDSE(TDateTime date) const
{
    return PBMul(StockingRate.PeriodValue(date), DSEArea);
}

Currency TPaddockObj::CapacityDSE(TDateTime date) const
{
    return PBMul(Capacity.PeriodValue(date), DSEArea);
}

Currency TPaddockObj::Supply(TDateTime date, bool withSupplements, Currency* nitrogen, Currency* feed) const
{
    Currency n, f;
    Currency result;
    if (PBDay(date) >= PBDay(PBBudgetInfo.StartDate) && PBDay(date) <= PBDay(PBBudgetInfo.EndDate)) {
        n = Supplements.NitrogenResponse(withSupplements, date);
        if (withSupplements)
            f = Supplements.FeedSupply(DSEArea, date);
        result = PGR.PeriodValue(date) + n + f;
    }
    if (nitrogen)
        *nitrogen = n;
    if (feed)
        *feed = f;
    return result;
}

Currency TPaddockObj::Demand(TDateTime date) const
{
    return PBMul(GetPBIntake(date), StockingRate.PeriodValue(date));
}

std::vector<Currency> TPaddockObj::CarriedFeed(const std::vector<TDateTime>& dates) const
{
    std::vector<Currency> carried;
    carried.reserve(dates.size());
    Currency c = InitialCarried();
    for (TDateTime t : dates) {
        const TDateTime before = PrevPBPeriod(t);
        c = PBMax0(c + Supply(before, true) - Demand(before));
        carried.push_back(c);
    }
    return carried;
}

Currency TPaddockObj::AvailableFrom(TDateTime date, bool withSupplements, Currency carried) const
{
    if (DSEArea.Raw() == 0)
        return Currency();
    return PBMax0(Supply(date, withSupplements) + carried);
}

Currency TPaddockObj::Available(TDateTime date, bool withSupplements, Currency* pasture, Currency* carried, Currency* nitrogen,
                                Currency* feed) const
{
    for (Currency* out : {pasture, carried, nitrogen, feed})
        if (out)
            *out = Currency();
    if (DSEArea.Raw() == 0)
        return Currency();
    Currency c = InitialCarried();
    for (TDateTime t = PBBudgetInfo.StartDate; PBDay(t) <= PBDay(date); t = NextPBPeriod(t)) {
        const TDateTime before = PrevPBPeriod(t);
        c = PBMax0(c + Supply(before, true) - Demand(before));
    }
    Currency n, f;
    const Currency v = Supply(date, withSupplements, &n, &f);
    if (carried)
        *carried = c;
    if (nitrogen)
        *nitrogen = n;
    if (feed)
        *feed = f;
    if (pasture)
        *pasture = v - n - f;
    return PBMax0(v + c);
}

Currency TPaddockObj::BalanceFrom(TDateTime date, bool withSupplements, Currency carried) const
{
    if (DSEArea.Raw() == 0)
        return Currency();
    return AvailableFrom(date, withSupplements, carried) - GetPBResidualPerDay(date) - Demand(date);
}

Currency TPaddockObj::Balance(TDateTime date, bool withSupplements) const
{
    if (DSEArea.Raw() == 0)
        return Currency();
    return Available(date, withSupplements) - GetPBResidualPerDay(date) - Demand(date);
}

Currency TPaddockObj::CapacityAt(TDateTime date) const
{
    return PBMax0(PBDiv(Available(date, true) - GetPBResidualPerDay(date), GetPBIntake(date)));
}

Currency TPaddockObj::CoverAt(TDateTime date) const
{
    qint64 cover = PBBudgetInfo.ExistingCover.Raw();
    for (TDateTime t = PBBudgetInfo.StartDate; PBDay(t) < PBDay(date); t = NextPBPeriod(t)) {
        cover = std::max<qint64>(cover, 0);
        cover += qint64(PBDaysInPeriod(t)) * (Supply(t, true) - Demand(t)).Raw();
    }
    return Currency::FromRaw(std::max<qint64>(cover, 0));
}

Currency TPaddockObj::SupplyArea(TDateTime date, Currency& area) const
{
    area = DSEArea;
    return PBMul(Supply(date, true), DSEArea);
}

void TPaddockObj::RecalcCapacity()
{
    TValueList kept;
    kept.Assign(Capacity);
    Capacity.Clear();
    const std::vector<TDateTime> dates = PBPeriodDates();
    const std::vector<Currency> carried = CarriedFeed(dates);
    for (size_t i = 0; i < dates.size(); ++i) {
        const Currency available = AvailableFrom(dates[i], true, carried[i]);
        Capacity.SetValue(true, true, dates[i], PBMax0(PBDiv(available - GetPBResidualPerDay(dates[i]), GetPBIntake(dates[i]))));
    }
    Capacity.Modified = kept.Modified || Capacity.Differs(kept);
}

// --- the paddock list ---------------------------------------------------------------------------------------

Currency TPaddockListObj::AverageSupply(bool allPaddocks, TDateTime date) const
{
    Currency supply, area;
    for (int i = 0; i < Count(); ++i) {
        const TPaddockObj& p = *Items(i);
        if (!allPaddocks && p.StockingRate.PeriodValue(date).Raw() == 0)
            continue;
        Currency a;
        supply += p.SupplyArea(date, a);
        area += a;
    }
    return PBDiv(supply, area);
}

Currency TPaddockListObj::AverageSupplyDetail(bool withSupplements, TDateTime date, Currency* nitrogen, Currency* feed) const
{
    Currency supply, n, f, area;
    for (int i = 0; i < Count(); ++i) {
        const TPaddockObj& p = *Items(i);
        Currency pn, pf;
        const Currency s = p.Supply(date, withSupplements, &pn, &pf);
        supply += PBMul(p.DSEArea, s);
        n += PBMul(p.DSEArea, pn);
        f += PBMul(p.DSEArea, pf);
        area += p.DSEArea;
    }
    if (nitrogen)
        *nitrogen = PBDiv(n, area);
    if (feed)
        *feed = PBDiv(f, area);
    return PBDiv(supply, area);
}

Currency TPaddockListObj::TotalStockedDSE(TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Count(); ++i)
        sum += Items(i)->StockedDSE(date);
    return sum;
}

Currency TPaddockListObj::TotalCapacityDSE(TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Count(); ++i)
        sum += Items(i)->CapacityDSE(date);
    return sum;
}

void TPaddockListObj::RecalcCapacity()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->RecalcCapacity();
}

// --- the plan -----------------------------------------------------------------------------------------------

namespace {

// The stocking rate of a paddock at a period from the head of its two tally columns and their
// classes' ratings.
Currency StockingRateAt(const TMasterObj& plan, const TPaddockObj& p, TDateTime date)
{
    Currency sum;
    for (int column = 0; column <= 1; ++column) {
        const TPdkTallyObj* tally = p.Tallies.Tally(p.Tallies.IndexOfTally(2, column, date));
        const TBudgetObj* stockClass = tally ? plan.Budgets.Items(plan.Budgets.IndexOfStockClass(tally->StockClassID)) : nullptr;
        if (stockClass)
            sum += PBMul(stockClass->ValueAt(2, date), tally->Value);
    }
    return PBDiv(sum, p.DSEArea);
}

} // namespace

void TMasterObj::RecalcStockingRates(TDateTime date)
{
    for (int i = 0; i < Paddocks.Count(); ++i) {
        TPaddockObj& p = *Paddocks.Items(i);
        TValueList kept;
        kept.Assign(p.StockingRate);
        p.StockingRate.SetValue(true, false, date, StockingRateAt(*this, p, date));
        p.StockingRate.Modified = kept.Modified || p.StockingRate.Differs(kept);
    }
}

void TMasterObj::RecalcAllStockingRates()
{
    // Each period's rate in turn, as RecalcStockingRates sets it; each touches its own date only, so the
    // list differs from its start exactly when one of the periods changed it.
    const std::vector<TDateTime> dates = PBPeriodDates();
    for (int i = 0; i < Paddocks.Count(); ++i) {
        TPaddockObj& p = *Paddocks.Items(i);
        TValueList kept;
        kept.Assign(p.StockingRate);
        for (TDateTime d : dates)
            p.StockingRate.SetValue(true, false, d, StockingRateAt(*this, p, d));
        p.StockingRate.Modified = kept.Modified || p.StockingRate.Differs(kept);
    }
}

Currency TMasterObj::AverageDemand(TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Paddocks.Count(); ++i)
        sum += PBMul(Paddocks.Items(i)->DSEArea, Paddocks.Items(i)->Demand(date));
    return PBDiv(sum, Paddocks.TotalArea());
}

Currency TMasterObj::AverageCover(TDateTime date) const
{
    Currency sum;
    for (int i = 0; i < Paddocks.Count(); ++i)
        sum += PBMul(Paddocks.Items(i)->DSEArea, Paddocks.Items(i)->CoverAt(date));
    return PBMax0(PBDiv(sum, Paddocks.TotalArea()));
}

Currency TMasterObj::FarmAvailable(TDateTime date, bool withSupplements, Currency* pasture, Currency* carried, Currency* nitrogen,
                                   Currency* feed) const
{
    const Currency area = Paddocks.TotalArea();
    Currency c = InitialCarried();
    for (TDateTime t = PBBudgetInfo.StartDate; PBDay(t) <= PBDay(date); t = NextPBPeriod(t)) {
        const TDateTime before = PrevPBPeriod(t);
        c = PBMax0(c + Paddocks.AverageSupply(true, before) - PBDiv(Budgets.TotalIntake(before), area));
    }
    Currency n, f;
    const Currency v = Paddocks.AverageSupplyDetail(withSupplements, date, &n, &f);
    if (carried)
        *carried = c;
    if (nitrogen)
        *nitrogen = n;
    if (feed)
        *feed = f;
    if (pasture)
        *pasture = v - n - f;
    return PBMax0(v + c);
}

Currency TMasterObj::FarmCover(TDateTime date) const
{
    const long double net = (long double)FarmAvailable(date, true).Raw()
                            - 10000.0L * SafeDivide(Budgets.TotalIntake(date).ToDouble(), Paddocks.TotalArea().ToDouble());
    const qint64 rounded = qint64(std::nearbyintl(net));
    return Currency::FromRaw(std::max<qint64>(qint64(PBDaysInPeriod(date)) * rounded, 0));
}

Currency TMasterObj::PaddockAverages(TDateTime date, Currency* pasture, Currency* carried, Currency* nitrogen, Currency* feed) const
{
    Currency available, p, c, n, f;
    for (int i = 0; i < Paddocks.Count(); ++i) {
        const TPaddockObj& paddock = *Paddocks.Items(i);
        Currency pp, pc, pn, pf;
        const Currency a = paddock.Available(date, true, &pp, &pc, &pn, &pf);
        available += PBMul(paddock.DSEArea, a);
        p += PBMul(paddock.DSEArea, pp);
        c += PBMul(paddock.DSEArea, pc);
        n += PBMul(paddock.DSEArea, pn);
        f += PBMul(paddock.DSEArea, pf);
    }
    const Currency area = Paddocks.TotalArea();
    if (pasture)
        *pasture = PBDiv(p, area);
    if (carried)
        *carried = PBDiv(c, area);
    if (nitrogen)
        *nitrogen = PBDiv(n, area);
    if (feed)
        *feed = PBDiv(f, area);
    return PBDiv(available, area);
}

std::vector<TPBAverageParts> TMasterObj::PaddockAveragesOver(const std::vector<TDateTime>& dates) const
{
    // What every paddock shares, worked out once: the periods of the dates and of the periods before
    // them (whose supply and demand carry feed into them), their intakes and whether they lie in the plan.
    const size_t count = dates.size();
    std::vector<TDateTime> before(count);
    std::vector<TPBPeriodRange> ranges(count), rangesBefore(count);
    std::vector<Currency> intake(count), intakeBefore(count);
    std::vector<char> inPlan(count), inPlanBefore(count);
    const double start = PBDay(PBBudgetInfo.StartDate), end = PBDay(PBBudgetInfo.EndDate);
    for (size_t k = 0; k < count; ++k) {
        before[k] = PrevPBPeriod(dates[k]);
        ranges[k] = PBPeriodRangeOf(dates[k]);
        rangesBefore[k] = PBPeriodRangeOf(before[k]);
        intake[k] = GetPBIntake(dates[k]);
        intakeBefore[k] = GetPBIntake(before[k]);
        inPlan[k] = PBDay(dates[k]) >= start && PBDay(dates[k]) <= end;
        inPlanBefore[k] = PBDay(before[k]) >= start && PBDay(before[k]) <= end;
    }
    const Currency initial = InitialCarried();
    std::vector<TPBAverageParts> sums(count);
    std::vector<Currency> pgr, pgrBefore, rate, rateBefore;
    for (int i = 0; i < Paddocks.Count(); ++i) {
        const TPaddockObj& paddock = *Paddocks.Items(i);
        const Currency area = paddock.DSEArea;
        // The paddock's growth and stocking rates of every period, each list walked once.
        paddock.PGR.PeriodValues(ranges, pgr);
        paddock.PGR.PeriodValues(rangesBefore, pgrBefore);
        paddock.StockingRate.PeriodValues(ranges, rate);
        paddock.StockingRate.PeriodValues(rangesBefore, rateBefore);
        const bool supplements = paddock.Supplements.Count() > 0;
        // Supply as TPaddockObj::Supply gives it (with the supplements) from the period's growth rate.
        const auto supply = [&](TDateTime date, bool within, Currency growth, Currency* n, Currency* f) {
            *n = Currency();
            *f = Currency();
            if (!within)
                return Currency();
            if (supplements) {
                *n = paddock.Supplements.NitrogenResponse(true, date);
                *f = paddock.Supplements.FeedSupply(area, date);
            }
            return growth + *n + *f;
        };
        Currency carried = initial;
        for (size_t k = 0; k < count; ++k) {
            Currency n, f;
            carried = PBMax0(carried + supply(before[k], inPlanBefore[k], pgrBefore[k], &n, &f) - PBMul(intakeBefore[k], rateBefore[k]));
            TPBAverageParts& sum = sums[k];
            sum.Demand += PBMul(area, PBMul(intake[k], rate[k]));
            if (area.Raw() == 0)
                continue;
            const Currency v = supply(dates[k], inPlan[k], pgr[k], &n, &f);
            sum.Available += PBMul(area, PBMax0(v + carried));
            sum.Pasture += PBMul(area, v - n - f);
            sum.Carried += PBMul(area, carried);
            sum.Nitrogen += PBMul(area, n);
            sum.Feed += PBMul(area, f);
        }
    }
    const Currency total = Paddocks.TotalArea();
    for (TPBAverageParts& s : sums)
        for (Currency* v : {&s.Available, &s.Pasture, &s.Carried, &s.Nitrogen, &s.Feed, &s.Demand})
            *v = PBDiv(*v, total);
    return sums;
}
