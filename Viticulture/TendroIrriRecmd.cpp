#include "Viticulture/TendroIrriRecmd.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/dbUtil.h"
#include "Viticulture/TendroRules.h"
#include "Viticulture/TendroWeather.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cmath>

namespace {

const QString RoutineName = QStringLiteral("Get Tendro Irrigation Recommendation");
const QString NoAdvice = QStringLiteral("No recommendation available for these settings.");

QString WaitSentence(const QString& threshold)
{
    return QStringLiteral("Irrigation is NOT necessary until soil water tension reaches %1").arg(threshold + QStringLiteral("kPa."));
}

} // namespace

bool IsStageWithoutIrrigationAdvice(int stage)
{
    static const QString list = QStringLiteral(",4,11,13,14,16,18,20,22,24,26,28,30,32,37,39,40,42,44,45,46,");
    return list.contains(QLatin1Char(',') + QString::number(stage) + QLatin1Char(','));
}

bool IsWaterLimitedOnlyStage(int stage)
{
    return stage == 34 || stage == 35 || stage == 36 || stage == 38;
}

TIrrigationAdvice IrrigationAdviceForCode(const QString& code, const QString& limit)
{
    const QString c = code.trimmed().toLower();
    const QString dryness = QStringLiteral(" OR surface dryness is visible.");
    if (c == QLatin1String("recirr"))
        return {QString(), QStringLiteral("Irrigate to field capacity.")};
    if (c == QLatin1String("rec20k"))
        return {QStringLiteral("20"), WaitSentence(QStringLiteral("20"))};
    if (c == QLatin1String("rec30k"))
        return {QStringLiteral("30"), WaitSentence(QStringLiteral("30"))};
    if (c == QLatin1String("rec30sd"))
        return {QStringLiteral("30"), WaitSentence(QStringLiteral("30")) + dryness};
    if (c == QLatin1String("rec60k"))
        return {QStringLiteral("60"), WaitSentence(QStringLiteral("60")) + dryness};
    if (c == QLatin1String("thres"))
        return {limit, WaitSentence(limit)};
    if (c == QLatin1String("rec150k"))
        return {QStringLiteral("150"), WaitSentence(QStringLiteral("150"))};
    if (c == QLatin1String("rec200k"))
        return {QStringLiteral("200"), WaitSentence(QStringLiteral("200"))};
    return {QString(), NoAdvice};
}

QString EndUseFactWord(int endUse)
{
    static const char* const words[] = {"early wine", "late wine", "early table", "late table", "dried"};
    return ToFactWord(QLatin1String(endUse >= 0 && endUse <= 4 ? words[endUse] : words[0]));
}

QString GetIrrigationConclusionFolder()
{
    const QString folder = GetTendroWorkFolder() + QStringLiteral("Clips/");
    QDir().mkpath(folder);
    return folder;
}

void GetTendroIrrigationRecommendation(int perennialID, int pdkID, const QString& pdkName, const QString& season, int growthID, int jobNo,
                                       QString& threshold, QString& advice)
{
    threshold.clear();
    advice.clear();
    if (pdkID <= 0 || pdkName.isEmpty() || season.isEmpty())
        return;
    const int stage = GetTendroGrowthStageNo(growthID);
    if (IsStageWithoutIrrigationAdvice(stage)) {
        advice = NoAdvice;
        return;
    }
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    bool engineLoaded = false;
    const auto endRun = qScopeGuard([&engineLoaded] {
        if (engineLoaded)
            RemoveAllRuleFacts();
    });
    try {
        const auto block = OpenQuery(QStringLiteral("Select * from PerennialCropDetails where AutoRecID = :ID"), {{"ID", perennialID}}, ooReRaise);
        if (block->IsEmpty())
            throw Exception(QStringLiteral("No record in perennials table!?"));
        const int tensionLimit = int(std::trunc(block->FieldByName("TensionLimit")->AsFloat()));
        const int endUse = block->FieldByName("EndUse")->IsNull() ? 0 : block->FieldByName("EndUse")->AsInteger();
        const bool frost = block->FieldByName("AttrFrostControl")->AsBoolean();
        const bool waterLimited = block->FieldByName("AttrWaterLimited")->AsBoolean();
        const bool sandy = block->FieldByName("AttrSandyProfile")->AsBoolean();

        const auto paddock = OpenQuery(QStringLiteral("Select * from PdkStats WHERE (PdkStats.PdkID = :PdkID)"), {{"PdkID", pdkID}}, ooReRaise);
        if (paddock->IsEmpty())
            throw Exception(QStringLiteral("No Pdk record in PdkStats table!?"));
        const int gaugeID = paddock->FieldByName("GaugeID")->AsInteger();

        const auto reading = OpenQuery(QStringLiteral("select * from soilmoisturerecs where JobNo = :JobNo"), {{"JobNo", jobNo}}, ooReRaise);
        if (reading->IsEmpty())
            throw Exception(QStringLiteral("No Soil Moisture record in SoilMoistureRecs table!?"));
        const int depth = reading->FieldByName("TensionUsedIndex")->AsInteger();
        const int tension = depth >= 0 && depth <= 2
                                ? int(std::trunc(reading->FieldByName(QStringLiteral("TensionAtDepth%1").arg(depth + 1))->AsFloat()))
                                : 0;
        const bool dry = reading->FieldByName("SurfaceIsDry")->AsBoolean();

        if (tension > 1500 || tension < 0) {
            advice = QStringLiteral("Tension at Depth out of range. (0 to 1500)");
            return;
        }
        if (IsWaterLimitedOnlyStage(stage) && !waterLimited) {
            advice = NoAdvice;
            return;
        }
        if (!WriteModelProfile(gaugeID, pdkName, season))
            return;

        InitializeRuleEngine();
        const QString image = GetRuleImagePath(QStringLiteral("irri.bin"));
        if (!LoadRuleBase(image))
            throw Exception(RoutineName + QStringLiteral("\n\nUnable to Load Clips file...\n\n") + image);
        engineLoaded = true;
        ResetRuleEngine();
        const QList<std::pair<const char*, QString>> facts = {
            {"threspt", QString::number(tensionLimit)},   {"use", EndUseFactWord(endUse)},       {"frost", BoolToFactFlag(frost)},
            {"waterlimited", BoolToFactFlag(waterLimited)}, {"sandy", BoolToFactFlag(sandy)},       {"stageno", QString::number(stage)},
            {"drysurf", BoolToFactFlag(dry)},              {"instr", QStringLiteral("both")},     {"tens", QString::number(tension)},
            {"gb", QString::number(tension)}};
        for (const auto& [name, value] : facts)
            AssertFact(RoutineName, QLatin1String(name), value);

        // The rules write their conclusion into the current folder: it is the conclusion folder for the
        // run alone, and the file of an earlier run is gone before it starts.
        const QString folder = GetIrrigationConclusionFolder();
        const QString conclusion = folder + QStringLiteral("irrconcl.ini");
        long long fired = 0;
        {
            const QString previous = QDir::currentPath();
            const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
            if (!QDir::setCurrent(folder))
                throw Exception(QStringLiteral("Unable to change to the folder ") + folder);
            if (QFile::exists(conclusion) && !QFile::remove(conclusion))
                throw Exception(QStringLiteral("Unable to delete ") + conclusion);
            fired = RunRuleBase();
        }
        if (fired <= 0) {
            PopBusyCursor();
            const auto again = qScopeGuard([] { PushBusyCursor(); });
            ShowInfoMessage(Application->Title(), QStringLiteral("Error"), QStringLiteral("Unable to execute Knowledge Base"), 1);
            return;
        }
        const QString limit = ReadIniString(conclusion, QStringLiteral("Threshold"), QStringLiteral("Limit"), QStringLiteral("?"));
        const QString code = ReadIniString(conclusion, QStringLiteral("Irrigation"), QStringLiteral("irrec"), QStringLiteral("Unknown"));
        const TIrrigationAdvice result = IrrigationAdviceForCode(code, limit);
        threshold = result.Threshold;
        advice = result.Advice;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        threshold.clear();
        advice.clear();
        ResetBusyCursor();
        PushBusyCursor();
        ShowError(e, RoutineName);
    }
}

// --- The next irrigation ---------------------------------------------------------------------------

TNextIrrigation ForecastNextIrrigation(const TSoilReading& current, const TSoilReading& previous, int threshold)
{
    TNextIrrigation next;
    if (threshold <= 0)
        return next;
    const double t = current.Tension, q = previous.Tension;
    const TDateTime d = std::floor(current.Date), p = std::floor(previous.Date);
    if (!(p > 0 && q > 0 && q < t && p < d))
        return next;
    const double rate = (t - q) / (d - p);
    const double days = rate == 0 ? 0 : (threshold - t) / rate;
    if (days < 0 || days >= 1000)
        return next;
    next.Days = int(Round(days));
    next.Date = d + next.Days;
    return next;
}

TSoilReading PreviousSoilReading(int pdkID, const QString& cropCode, const QString& season, TDateTime date, int depthIndex)
{
    TPreviousSoilReadings reader;
    return reader.Of(pdkID, cropCode, season, date, depthIndex);
}

namespace {
const QString BlockSeasonWhere = QStringLiteral(" FROM SoilMoistureRecs WHERE (PdkID = :PdkID) AND (CropCode = :CropCode) AND ([Year] = :Season)");
}

TPreviousSoilReadings::TPreviousSoilReadings()
    : FLastDate(std::make_unique<TKeptStatement>(QStringLiteral("SELECT Max(TheDate) AS LastDate") + BlockSeasonWhere + QStringLiteral(" AND (TheDate < :TheDate)")))
{
}

TPreviousSoilReadings::~TPreviousSoilReadings() = default;

TSoilReading TPreviousSoilReadings::Of(int pdkID, const QString& cropCode, const QString& season, TDateTime date, int depthIndex)
{
    TSoilReading previous;
    if (depthIndex < 0 || depthIndex > 2)
        return previous;
    const bool found = FLastDate->Run({{"PdkID", pdkID}, {"CropCode", cropCode, ftString}, {"Season", season, ftString}, {"TheDate", std::floor(date), ftDateTime}});
    const double last = found && !FLastDate->IsNull(0) ? FLastDate->Value(0, ftDateTime).toDouble() : 0;
    FLastDate->Done();
    if (last <= 0)
        return previous;
    previous.Date = std::floor(last);
    auto& tension = FTension[depthIndex];
    if (!tension)
        tension = std::make_unique<TKeptStatement>(QStringLiteral("SELECT Max(TensionAtDepth%1) AS Tension").arg(depthIndex + 1) + BlockSeasonWhere +
                                                   QStringLiteral(" AND (TheDate = :TheDate)"));
    if (tension->Run({{"PdkID", pdkID}, {"CropCode", cropCode, ftString}, {"Season", season, ftString}, {"TheDate", previous.Date, ftDateTime}}))
        previous.Tension = tension->IsNull(0) ? 0 : tension->Value(0, ftFloat).toDouble();
    tension->Done();
    return previous;
}

double AverageShootLength(const QList<double>& lengths)
{
    double sum = 0;
    int count = 0;
    for (double length : lengths)
        if (length > 0) {
            sum += length;
            ++count;
        }
    return count == 0 ? 0 : StrToFloat(FormatFloat(QStringLiteral("#########0.##"), sum / count));
}
