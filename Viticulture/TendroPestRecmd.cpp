// The pest and disease recommendation run, its two result files and its summary texts.

#include "Viticulture/TendroPestRecmd.h"

#include "Setup/PdkSetup.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Viticulture/TendroRules.h"
#include "Viticulture/TendroWeather.h"
#include "Viticulture/fmTendroCMonPages.h"
#include "Viticulture/fmTendroCMonRecmd.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/IniFiles.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString I3(3, QLatin1Char(' '));
const QString I6(6, QLatin1Char(' '));
const QString I9(9, QLatin1Char(' '));

// A post-infection spray is "best applied as soon as possible (within five days) after an infection
// event" (Viticulture/Rules/README.md).
constexpr int PostInfectionDays = 5;

// The word of a coded value from its list; the fallback for a value outside it.
QString CodeWord(const Variant& value, const QStringList& words, const QString& fallback)
{
    bool number = false;
    const int code = value.isNull() ? -1 : value.toInt(&number);
    return number && code >= 0 && code < words.size() ? words[code] : fallback;
}

QString SusceptibilityText(const QString& code)
{
    const QString c = code.toUpper();
    if (c == QLatin1String("L"))
        return QStringLiteral("Low");
    if (c == QLatin1String("H"))
        return QStringLiteral("High");
    if (c == QLatin1String("M"))
        return QStringLiteral("Medium");
    if (c == QLatin1String("N"))
        return QStringLiteral("None");
    return code;
}

QString RainText(double amount, const QString& label)
{
    return FormatFloat(QStringLiteral("#########0.##"), amount) + RainUnitWithDot() + QLatin1Char(' ') + label;
}

// A number field as its shortest decimal text, the default when empty.
QString FieldNumber(TDataSet* ds, const char* name, const QString& defaultValue = QStringLiteral("0"))
{
    TField* f = ds->FieldByName(QLatin1String(name));
    if (f->IsNull() || f->AsString().trimmed().isEmpty())
        return defaultValue;
    return QString::number(f->AsFloat(), 'g', 15);
}

QString FieldFlag(TDataSet* ds, const char* name)
{
    TField* f = ds->FieldByName(QLatin1String(name));
    return BoolToFactFlag(!f->IsNull() && f->AsBoolean());
}

// The explanation rows, read once per file.
struct TExplanation {
    QString Scenario, Descr;
};
QList<TExplanation> ReadExplanations()
{
    QList<TExplanation> rows;
    const auto q = OpenClientsQuery(QStringLiteral("Select * from TendroExplanations"), false);
    for (q->First(); !q->Eof(); q->Next())
        rows.append({q->FieldByName("Scenario")->AsString(), q->FieldByName("Descr")->AsString()});
    return rows;
}

} // namespace

TPestWizardState& PestWizardState()
{
    static TPestWizardState state;
    return state;
}

QString GetRecommendationFolder()
{
    const QString folder = GetTendroWorkFolder() + QStringLiteral("Exe/");
    QDir().mkpath(folder);
    return folder;
}

QString BotrytisActionText(const QString& conclusion)
{
    const QString c = conclusion.toUpper();
    if (c == QLatin1String("P-C"))
        return QStringLiteral("Apply the protectant fungicide, Chlorothalonil");
    if (c == QLatin1String("P-D"))
        return QStringLiteral("Apply a protectant fungicide from the dicarboximide group");
    if (c == QLatin1String("E"))
        return QStringLiteral("Apply an eradicant fungicide from the benzimidazole group");
    return QStringLiteral("No action required");
}

QString DownyMildewSummary(const QString& action, const QString& cover)
{
    bool number = false;
    const int days = cover.trimmed().toInt(&number);
    const QString a = (number && days > 0 ? QStringLiteral("do_nothing") : action).toLower();
    if (a == QLatin1String("do_nothing"))
        return QStringLiteral("No action required");
    if (a == QLatin1String("apply_post"))
        return QStringLiteral("Apply post infection");
    if (a == QLatin1String("apply_pre"))
        return QStringLiteral("Apply pre infection");
    if (a == QLatin1String("dual"))
        return QStringLiteral("Apply dual action");
    if (a == QLatin1String("monitor"))
        return QStringLiteral("Look for oil spots");
    return QStringLiteral("Action Unknown");
}

QString DownyMildewDaysLeft(int daysSinceInfection)
{
    const int left = PostInfectionDays - daysSinceInfection;
    if (left < 0)
        return QString();
    if (left == 0)
        return QStringLiteral(" (the last day)");
    return left == 1 ? QStringLiteral(" (1 day left)") : QStringLiteral(" (%1 days left)").arg(left);
}

TDateTime IncubatingDownyInfection(const QString& modelFile, const QString& section)
{
    if (!QFile::exists(modelFile))
        return 0;
    const TMemIniFile dm(modelFile);
    const auto incubating = [&](const char* key) {
        return dm.ReadString(section, QLatin1String(key), QStringLiteral("N")).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    };
    const auto last = [&](const char* key) -> TDateTime {
        try {
            return ParseModelDateTime(dm.ReadString(section, QLatin1String(key), QString()).trimmed());
        } catch (const std::exception&) {
            // A model that names no usable time of its infection leaves the days unknown.
            return 0;
        }
    };
    TDateTime latest = 0;
    if (incubating("priminc"))
        latest = std::max(latest, last("lastprimary"));
    if (incubating("secinc"))
        latest = std::max(latest, last("lastsecondary"));
    return latest;
}

int DaysSinceInfection(TDateTime infection, TDateTime observation)
{
    return std::max(0, int(std::floor(observation) - std::floor(infection)));
}

QString MealybugSummary(const QString& action)
{
    if (action.compare(QLatin1String("take_action"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Take Action");
    if (action.compare(QLatin1String("keep_monitoring"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Keep Monitoring");
    return action;
}

bool AppendTargetExplanations(int targetID, const QStringList& facts, QStringList& lines)
{
    const QList<TExplanation> explanations = ReadExplanations();
    const QString key = GetTargetName(targetID, true).toLower() + QStringLiteral("exp");
    bool added = false;
    for (const QString& line : facts) {
        const int at = line.indexOf(key, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const QString name = line.mid(at).section(QLatin1Char(' '), 0, 0);
        const QString value = GetFactValue(facts, name, QString());
        if (value.isEmpty())
            continue;
        for (const TExplanation& e : explanations)
            if (e.Scenario.compare(value, Qt::CaseInsensitive) == 0) {
                lines << QString(e.Descr).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
                added = true;
                break;
            }
    }
    return added;
}

QStringList RecommendationFileLines(const QStringList& facts, const TPestSummary& summary, const TRecommendationSite& site, bool explanations)
{
    const auto fact = [&facts](const char* name, const QString& defaultValue = QStringLiteral("Unknown")) {
        return GetFactValue(facts, QLatin1String(name), defaultValue);
    };
    const auto proper = [&fact](const char* name) { return ProperCase(FromFactWord(fact(name))); };
    const auto summaryOf = [&summary](int target) {
        for (const auto& [id, text] : summary)
            if (id == target)
                return text;
        return QString();
    };
    const QString growth = site.GrowthStage.isEmpty() ? QStringLiteral("Unknown") : site.GrowthStage;
    const QString rule(80, QLatin1Char('='));
    QStringList lines{rule,
                      QString(),
                      explanations ? QStringLiteral("*** TENDRO EXPLANATIONS ***") : QStringLiteral("*** TENDRO RECOMMENDATION DETAILS ***"),
                      QString(),
                      rule,
                      FormatDateTime(QStringLiteral("dddddd"), site.TheDate),
                      QString(),
                      QStringLiteral("Site : %1 %2 %3 - Last Sprayed %4").arg(site.ClientFileName, site.Paddock, site.Season, site.LastSprayed),
                      QString(80, QLatin1Char('-'))};
    const bool R = !explanations;
    const auto explain = [&](int target) {
        lines << QString();
        if (AppendTargetExplanations(target, facts, lines))
            lines << QString();
    };
    for (int target = 1; target <= 6; ++target) {
        if (!site.Targets.contains(target))
            continue;
        const QString text = summaryOf(target);
        const QString title = target == 1 || target == 5 ? QStringLiteral("Spray need ") + text : target == 2 ? BotrytisActionText(text) : text;
        lines << GetTargetName(target, false).toUpper() + QStringLiteral(" : [") + title + QLatin1Char(']');
        switch (target) {
        case 1:
            lines << I3 + QStringLiteral("%1 days of cover remaining").arg(fact("bsspraycover", QStringLiteral("0")));
            if (!R) {
                // Black spot's scenarios are explained where the other targets' are.
                QStringList explained;
                if (AppendTargetExplanations(1, facts, explained))
                    lines << QString() << explained;
            } else {
                lines << I3 + QStringLiteral("%1 disease risk given by").arg(fact("bsdiseaserisk")) + QStringLiteral(" - ") << I6 + growth
                      << I6 + QStringLiteral("Susceptibility : ") + SusceptibilityText(fact("bssus"))
                      << I6 + QStringLiteral("End Use : ") + proper("use")
                      << I6 + QStringLiteral("%1 incidence this year given by").arg(fact("bsthisyear")) + QStringLiteral(" -") << I9 + growth
                      << I9 + QStringLiteral("%1 infection potential").arg(fact("bsinfpot")) << I9 + QStringLiteral("Visible symptoms : ") + fact("bssymptoms")
                      << I6 + QStringLiteral("%1 incidence last year given by").arg(fact("bslastyear")) + QStringLiteral(" -")
                      << I9 + QStringLiteral("Level in the last 3 years : ")
                             + CodeWord(site.BlackSpotLevel, {"None", "Crop Loss", "Trace", "Don't Know"}, QStringLiteral("Unknown"))
                      << I9 + QStringLiteral("Irrigation Type : ")
                             + CodeWord(site.IrrigationType, {"None", "Dripper", "Flood", "Overhead", "Under Vine Sprinkler"}, QStringLiteral("Unknown"))
                      << I9 + RainText(site.AverageRain, QStringLiteral("average rain September and October"))
                      << I9 + RainText(site.TotalRain, QStringLiteral("total rain September and October"))
                      << I9 + QStringLiteral("%1 sprays before flowering last year")
                                  .arg(site.BlackSpotCount.isNull() || site.BlackSpotCount.toString().isEmpty() ? QStringLiteral("Unknown")
                                                                                                                 : site.BlackSpotCount.toString());
            }
            lines << QString();
            break;
        case 2:
            if (!R) {
                lines << QStringLiteral("%1 days of cover remaining").arg(fact("btspraycover", QStringLiteral("0")));
                explain(2);
            } else {
                lines << I3 + QStringLiteral("Benzimidazole resistance : ") + fact("benzres")
                      << I3 + QStringLiteral("Dicarboximide resistance : ") + fact("dicarbres")
                      << I3 + QStringLiteral("%1 disease risk given by").arg(fact("btdisrisk")) + QStringLiteral(" - ") << I6 + growth
                      << I6 + QStringLiteral("Botrytis incidence : ") + fact("btincid")
                      << I6 + (site.BotrytisPresent ? QStringLiteral("Botrytis present last year") : QStringLiteral("Botrytis not present last year"))
                      << I6 + QStringLiteral("%1 canopy").arg(fact("canopy"))
                      << I6 + (fact("berrydamag") == QLatin1String("T") ? QStringLiteral("Berry damage present") : QStringLiteral("No berry damage present"))
                      << I6 + QStringLiteral("%1 favourable weather given by").arg(fact("btfavwthr")) + QStringLiteral(" - ")
                      << I9 + QStringLiteral("%1 rainy days").arg(fact("btrainyday")) << I9 + QStringLiteral("%1 prevailing summer weather").arg(proper("summwethr"))
                      << QString();
            }
            break;
        case 3:
            lines << QStringLiteral("%1 days of cover remaining").arg(fact("dmspraycover", QStringLiteral("0")));
            if (!R) {
                explain(3);
            } else {
                const QString incubation = fact("dminfpred");
                lines << I3 + growth
                      << I3 + (incubation == QLatin1String("N")   ? QStringLiteral("No incubation")
                               : incubation == QLatin1String("P") ? QStringLiteral("Primary incubation")
                               : incubation == QLatin1String("S") ? QStringLiteral("Secondary incubation")
                                                                  : incubation);
                if (site.DownyInfection > 0) {
                    const int days = DaysSinceInfection(site.DownyInfection, site.TheDate);
                    lines << I3 + QStringLiteral("Infection on %1, %2 before the observation")
                                      .arg(FormatDateTime(QStringLiteral("dddddd"), site.DownyInfection),
                                           days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days));
                }
                if (fact("longrainp") == QLatin1String("T"))
                    lines << I3 + QStringLiteral("Long rain predicted");
                if (fact("warmnightp") == QLatin1String("T"))
                    lines << I3 + QStringLiteral("Warm wet night predicted");
                if (!site.State.isEmpty())
                    lines << I3 + QStringLiteral("State : ") + site.State;
                lines << I3 + QStringLiteral("%1 oils spots per 50 vines").arg(fact("oilsp50vin", QStringLiteral("0")));
                if (fact("minchemuse", QStringLiteral("F")) == QLatin1String("T"))
                    lines << I3 + QStringLiteral("Minimal chemical use");
                if (fact("diffvineyd", QStringLiteral("F")) == QLatin1String("T"))
                    lines << I3 + QStringLiteral("Difficult Vineyard");
                lines << QString();
            }
            break;
        case 4:
            if (!R)
                explain(4);
            else
                lines << I3 + QStringLiteral("Caterpillars per Vine : ") + site.MediumLarva << I3 + QStringLiteral("Moths per trap : ") + site.MothsTrapped
                      << QString();
            break;
        case 5:
            if (!R) {
                lines << QString() << QStringLiteral("%1 days of cover remaining").arg(fact("pmspraycover", QStringLiteral("0")));
                if (AppendTargetExplanations(5, facts, lines))
                    lines << QString();
            } else {
                lines << I3 + growth << QStringLiteral("%1 days of cover remaining").arg(fact("pmspraycover", QStringLiteral("0")))
                      << I6 + QStringLiteral("End Use : ") + proper("use") << I3 + QStringLiteral("%1 external inoculum potential").arg(proper("pminocpot"))
                      << I3 + QStringLiteral("%1 disease risk given by").arg(fact("pmdisrisk")) + QStringLiteral(" - ") << I6 + growth
                      << I6 + QStringLiteral("Susceptibility : ") + SusceptibilityText(fact("pmsus"))
                      << I6 + QStringLiteral("%1 incidence this year").arg(proper("pmincidtyr"))
                      << I6 + QStringLiteral("%1 incidence last year").arg(proper("pmincidlyr"))
                      << I6 + QStringLiteral("%1 infection potential given by").arg(proper("pminocpot")) + QStringLiteral(" - ")
                      << I9 + QStringLiteral("%1 vine growth rate after the beginning of flowering").arg(fact("growth"))
                      << I9 + QStringLiteral("%1 canopy").arg(fact("canopy")) << I9 + QStringLiteral("%1 vineyard aspect").arg(fact("aspect")) << QString();
            }
            break;
        case 6:
            if (R)
                lines << I3 + (fact("drysummer", QStringLiteral("F")) == QLatin1String("T") ? QStringLiteral("Dry weather") : QStringLiteral("Humid weather"))
                      << I3 + QStringLiteral("End Use : ") + proper("use")
                      << I3 + QStringLiteral("%1 percent bunches damaged").arg(fact("bunchdamag", QStringLiteral("0")))
                      << I3 + QStringLiteral("%1 percent leaves with mealy bugs").arg(fact("mbleaves", QStringLiteral("0")));
            break;
        }
    }
    return lines;
}

bool CreateRecommendationFile(const QStringList& facts, const TPestSummary& summary, double totalRain, double averageRain, TDataSet* perennials,
                              const QString& lastSprayed, const QString& fileName, bool explanations)
{
    try {
        TRecommendationSite site;
        site.Targets = PestWizardState().Targets;
        site.TheDate = WizardData.TheDate;
        site.Season = WizardData.Year;
        site.ClientFileName = GetClientFileName();
        if (WizardData.AreaList && WizardData.AreaList->Count() > 0)
            site.Paddock = WizardData.AreaList->GetItem(0)->Pdk;
        site.LastSprayed = lastSprayed;
        site.TotalRain = totalRain;
        site.AverageRain = averageRain;
        if (perennials && perennials->Active() && !perennials->IsEmpty()) {
            site.GrowthStage = perennials->FieldByName("GrowthStage")->AsString();
            site.BlackSpotLevel = perennials->FieldByName("BlackSpotLevel")->Value();
            site.IrrigationType = perennials->FieldByName("IrrigationType")->Value();
            site.BlackSpotCount = perennials->FieldByName("BlackSpotCount")->Value();
            site.BotrytisPresent = !perennials->FieldByName("BotrytisPresent")->IsNull() && perennials->FieldByName("BotrytisPresent")->AsBoolean();
        }
        site.State = GetClientStateName();
        if (site.Targets.contains(3))
            site.DownyInfection = IncubatingDownyInfection(GetModelSiteFile(3), GetModelSiteName(QString(), site.Paddock, site.Season).trimmed());
        if (!explanations && site.Targets.contains(4)) {
            const auto moth = OpenQuery(QStringLiteral("Select * from TendroLBAM Where JobNo = :JobNo"), {{"JobNo", PestWizardState().JobNo}}, ooReRaise);
            if (moth->IsEmpty())
                throw Exception(QStringLiteral("Create Recommendation File - ") + GetTargetName(4, false) + QStringLiteral(" - no work table record!?"));
            site.MediumLarva = FieldNumber(moth.get(), "MediumLarva");
            site.MothsTrapped = FieldNumber(moth.get(), "MothsTrapped");
        }
        // Built whole before anything is written; the file is replaced in one step.
        WriteLinesWhole(fileName, RecommendationFileLines(facts, summary, site, explanations));
        return true;
    } catch (const EAbort&) {
        QFile::remove(fileName);
        throw;
    } catch (const std::exception& e) {
        // The last run's file would pass for this run's advice.
        QFile::remove(fileName);
        ShowError(e, QStringLiteral("Create Recommendation File"));
        return false;
    }
}

namespace {

struct TPestFact {
    QString Caption, Name, Value;
};

// The job's work row of a target; raises when the page saved none.
std::unique_ptr<TkxQuery> OpenWorkRow(int targetID)
{
    auto q = OpenQuery(QStringLiteral("Select * from ") + TendroWorkTable(targetID) + QStringLiteral(" Where JobNo = :JobNo"),
                       {{"JobNo", PestWizardState().JobNo}}, ooReRaise);
    if (q->IsEmpty())
        throw Exception(GetTargetName(targetID, false) + QStringLiteral(" - no work table record!?"));
    return q;
}

// The variety's susceptibilities: the first TendroVarieties row whose name begins with the crop's
// name, compared as text (no character of the name is a wildcard).
struct TSusceptibility {
    QString BlackSpot, PowderyMildew;
};
TSusceptibility VarietySusceptibility(const QString& name)
{
    const auto q = OpenClientsQuery(QStringLiteral("Select Variety, BSSUSCEPT, PMSUSCEPT from TendroVarieties Order By Variety"), false);
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName("Variety")->AsString().startsWith(name, Qt::CaseInsensitive))
            return {q->FieldByName("BSSUSCEPT")->AsString().trimmed(), q->FieldByName("PMSUSCEPT")->AsString().trimmed()};
    return {};
}

QString OrNil(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("nil") : text;
}

QString CoverOf(const TStringList& cover, int targetID)
{
    const int at = cover.IndexOfObject(IntToObj(targetID));
    return at < 0 ? QStringLiteral("0") : cover[at];
}

} // namespace

bool CreateTendroPestRecommendations()
{
    const TPestWizardState& state = PestWizardState();
    if (state.Targets.isEmpty())
        throw Exception(QStringLiteral("No Pest/Diseases to process!?"));
    bool result = false;
    TStringList cover;
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    bool engineLoaded = false;
    const auto endRun = qScopeGuard([&engineLoaded] {
        if (engineLoaded) {
            ResetRuleEngine();
            RemoveAllRuleFacts();
        }
    });
    try {
        if (!WizardData.AreaList || WizardData.AreaList->Count() == 0)
            throw Exception(QStringLiteral("No Area info!?"));
        TAreaInfo* area = WizardData.AreaList->GetItem(0);
        const QString section = GetModelSiteName(QString(), area->Pdk, WizardData.Year).trimmed();
        const auto perennials = OpenQuery(QStringLiteral("Select * from PerennialCropDetails where AutoRecID = :ID"), {{"ID", area->PerennialID}}, ooReRaise);
        if (perennials->IsEmpty())
            throw Exception(QStringLiteral("No Area info record in perennials table!?"));
        // The rules weigh the vines' stage; a block without one is refused, not taken for the earliest.
        const int stage = GetTendroGrowthStageNo(area->GrowthID);
        if (stage < 1) {
            PopBusyCursor();
            ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                            QStringLiteral("No Phenology is recorded for this block, and the models cannot advise without the vines' growth stage."
                                           "\n\nPlease specify the Phenology on the Area Selection page before proceeding."));
            PushBusyCursor();
            return false;
        }
        if (!WriteModelProfile(area->GaugeID, area->Pdk, WizardData.Year))
            return false;
        if (!WriteStationModelSettings(area->GaugeID, area->PdkID, area->PerennialID, area->CropCode, WizardData.Year))
            return false;
        const double averageRain = GetRainGaugeValue(area->GaugeID, QStringLiteral("AvgRain")).toDouble();
        const double totalRain = GetRainGaugeValue(area->GaugeID, QStringLiteral("TotalRain")).toDouble();
        const TSusceptibility variety = VarietySusceptibility(GetAreaCropName(area));
        const double lastDate = GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("ChemRecs")}, tlMax, QStringLiteral("Max(TheDate)"),
                                                      PdkYearCropWhere(area->PdkID, WizardData.Year, area->CropCode, true, QStringLiteral("ChemRecs"))
                                                          + QStringLiteral(" and (TheDate <= :TheDate)"),
                                                      Variant(0), false, false, {{"TheDate", std::floor(WizardData.TheDate), ftDateTime}})
                                    .toDouble();
        const QString lastSprayed = lastDate > 0 ? FormatDateTime(QStringLiteral("dddddd"), lastDate) : QStringLiteral("Never");
        const auto p = [&perennials](const char* name) { return perennials->FieldByName(QLatin1String(name))->Value(); };
        const QString growth = p("GrowthRateAfterFlowering").toInt() == 1 ? QStringLiteral("high") : QStringLiteral("low");
        for (const int target : state.Targets)
            if (target == 1 || target == 2 || target == 3 || target == 5)
                GetSprayCoverForTarget(target, growth, &cover);

        // The facts, in the rule base's order; the work rows are read as they are needed.
        QList<TPestFact> facts;
        QString caption;
        const auto add = [&facts, &caption](const char* name, const QString& value) { facts.append({caption, QLatin1String(name), value}); };
        const auto word = [](const QString& text) { return ToFactWord(text.toLower()); };
        const auto chosen = [&state](int target) { return state.Targets.contains(target); };
        const QString bsIni = GetModelSiteFile(1), dmIni = GetModelSiteFile(3);
        bool asserted = false;
        TDateTime downyInfection = 0;
        if (chosen(1) && QFile::exists(bsIni)) {
            caption = GetTargetName(1, false);
            const auto work = OpenWorkRow(1);
            add("bsinfpot", ReadIniString(bsIni, section, QStringLiteral("infval"), QStringLiteral("nil")).toLower());
            add("bslast3yrs", word(CodeWord(p("BlackSpotLevel"), {"none", "crop loss", "trace", "dont know"}, QStringLiteral("none"))));
            add("bsspraysbf", p("BlackSpotCount").isNull() || p("BlackSpotCount").toString().isEmpty() ? QStringLiteral("0") : p("BlackSpotCount").toString());
            add("bssymptoms", word(CodeWord(work->FieldByName("Incidence")->Value(), {"none", "trace", "heaps", "dont know"}, QStringLiteral("none"))));
            add("bssus", OrNil(variety.BlackSpot));
            add("avrainso", QString::number(averageRain, 'g', 15));
            add("totrainso", QString::number(totalRain, 'g', 15));
            add("bsspraycover", CoverOf(cover, 1));
            asserted = true;
        }
        add("qbs", BoolToFactFlag(asserted));
        if (chosen(2)) {
            caption = GetTargetName(2, false);
            const auto work = OpenWorkRow(2);
            add("btrainyday", ReadStationConvertValue(area->GaugeID, QStringLiteral("botrytis"), QStringLiteral("RainyDays"), QStringLiteral("0")));
            add("btlastyr", BoolToFactFlag(p("BotrytisPresent").toBool()));
            add("berrydamag", FieldFlag(work.get(), "BerryDamage"));
            add("btincid", FieldNumber(work.get(), "BotrytisIncidence"));
            add("summwethr", word(CodeWord(work->FieldByName("Weather")->Value(), {"dry", "cool and wet", "warm and wet"}, QStringLiteral("dry"))));
            add("dicarbres", FieldNumber(work.get(), "DiCarboximideResistance"));
            add("benzres", FieldNumber(work.get(), "BenzimidazoleResistance"));
            add("btspraycover", CoverOf(cover, 2));
        }
        add("qbt", BoolToFactFlag(chosen(2)));
        asserted = false;
        if (chosen(3) && QFile::exists(dmIni)) {
            caption = GetTargetName(3, false);
            const auto work = OpenWorkRow(3);
            add("diffvineyd", BoolToFactFlag(p("AttrDifficultVineyard").toBool()));
            add("minchemuse", BoolToFactFlag(p("AttrMinChemUse").toBool()));
            const bool secondary = ReadIniString(dmIni, section, QStringLiteral("secinc"), QStringLiteral("N")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            const bool primary = ReadIniString(dmIni, section, QStringLiteral("priminc"), QStringLiteral("N")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            add("dminfpred", secondary ? QStringLiteral("S") : primary ? QStringLiteral("P") : QStringLiteral("N"));
            // The days since the infection in incubation: a post-infection spray works only within five.
            downyInfection = IncubatingDownyInfection(dmIni, section);
            if ((secondary || primary) && downyInfection > 0)
                add("dminfdays", QString::number(DaysSinceInfection(downyInfection, WizardData.TheDate)));
            add("longrainp", FieldFlag(work.get(), "LongRainPeriod"));
            add("warmnightp", FieldFlag(work.get(), "WarmNightTemps"));
            add("oilsp50vin", FieldNumber(work.get(), "OilSpotsPer50Vines"));
            add("dmspraycover", CoverOf(cover, 3));
            asserted = true;
        }
        add("qdm", BoolToFactFlag(asserted));
        QString mothType = QStringLiteral("Unknown"), mothDate = QStringLiteral("Unknown");
        if (chosen(4)) {
            caption = GetTargetName(4, false);
            OpenWorkRow(4);
            if (!GetNextLBAMEvent(area->GaugeID, mothType, mothDate))
                mothType = mothDate = QStringLiteral("Unknown");
            add("lbamnext", mothType);
        }
        add("qlbam", BoolToFactFlag(chosen(4)));
        if (chosen(5)) {
            caption = GetTargetName(5, false);
            const auto work = OpenWorkRow(5);
            add("pmincidlyr", word(CodeWord(p("powderymildewlevel"), {"nil", "high", "low", "dont know"}, QStringLiteral("nil"))));
            add("aspect", CodeWord(p("aspect"), {"exposed", "sheltered"}, QStringLiteral("exposed")));
            add("growth", growth);
            add("pmincidtyr", word(CodeWord(work->FieldByName("Incidence")->Value(), {"nil", "low", "high", "dont know"}, QStringLiteral("nil"))));
            add("pminocpot",
                word(CodeWord(work->FieldByName("DistanceFromNearestFarm")->Value(), {"high", "low", "nil", "dont know"}, QStringLiteral("dont know"))));
            add("pmsus", OrNil(variety.PowderyMildew));
            add("pmspraycover", CoverOf(cover, 5));
        }
        add("qpm", BoolToFactFlag(chosen(5)));
        if (chosen(6)) {
            caption = GetTargetName(6, false);
            const auto work = OpenWorkRow(6);
            add("mbleaves", FieldNumber(work.get(), "LeavesWithMealyBugs"));
            add("bunchdamag", FieldNumber(work.get(), "BunchesDamaged"));
            const int humid = StrToIntDef(ReadStationConvertValue(area->GaugeID, QStringLiteral("mealybugs"), QStringLiteral("HumidDays"), QStringLiteral("0")), 0);
            add("drysummer", BoolToFactFlag(humid < 8));
            add("timeofyear", FormatDateTime(QStringLiteral("mmdd"), WizardData.TheDate));
        }
        add("qmbugs", BoolToFactFlag(chosen(6)));
        add("stageno", QString::number(stage));
        add("canopy", CodeWord(p("canopy"), {"congested", "open"}, QStringLiteral("none")));
        add("use", word(CodeWord(p("enduse"), {"early wine", "late wine", "early table", "late table", "dried"}, QStringLiteral("early wine"))));
        add("irrigation", CodeWord(p("IrrigationType"), {"none", "dripper", "flood", "overhead", "uvsprink"}, QStringLiteral("none")));
        const QString state = GetClientStateName();
        if (!state.isEmpty())
            add("ausstate", state.toLower());

        InitializeRuleEngine();
        const QString image = GetRuleImagePath(QStringLiteral("tendro5.bin"));
        if (!LoadRuleBase(image))
            throw Exception(QStringLiteral("Create Tendro Pest Recommendations\n\nUnable to Load Clips file...\n\n") + image);
        engineLoaded = true;
        ResetRuleEngine();
        for (const TPestFact& f : std::as_const(facts))
            AssertFact(f.Caption, f.Name, f.Value);
        if (RunRuleBase() <= 0) {
            PopBusyCursor();
            ShowInfoMessage(Application->Title(), QStringLiteral("Error"), QStringLiteral("Unable to execute Knowledge Base"), 1);
            PushBusyCursor();
            return false;
        }
        QStringList all;
        ReadAllFacts(all);
        TPestSummary summary;
        for (int target = 1; target <= 6; ++target) {
            if (!chosen(target))
                continue;
            QString text;
            switch (target) {
            case 1: text = GetFactValue(all, QStringLiteral("bssprayneed"), QStringLiteral("Unknown")); break;
            case 2: text = GetFactValue(all, QStringLiteral("btaction"), QStringLiteral("Unknown")); break;
            case 3: {
                const QString action = GetFactValue(all, QStringLiteral("dmaction"), QStringLiteral("Unknown"));
                text = DownyMildewSummary(action, GetFactValue(all, QStringLiteral("dmspraycover"), QStringLiteral("0")));
                // A post-infection spray's advice names the days it has left.
                if (downyInfection > 0 && (text == QLatin1String("Apply post infection") || text == QLatin1String("Apply dual action")))
                    text += DownyMildewDaysLeft(DaysSinceInfection(downyInfection, WizardData.TheDate));
                break;
            }
            case 4: text = QStringLiteral("%1 at %2").arg(mothType, mothDate); break;
            case 5: text = GetFactValue(all, QStringLiteral("pmsprayneed"), QStringLiteral("Unknown")); break;
            case 6: text = MealybugSummary(GetFactValue(all, QStringLiteral("mbaction"), QStringLiteral("Unknown"))); break;
            }
            summary.append({target, text});
        }
        SaveLastWeatherStationSettings(area->GaugeID, area->PdkID, area->PerennialID, area->CropCode, WizardData.Year);
        result = true;
        const QString folder = GetRecommendationFolder();
        CreateRecommendationFile(all, summary, totalRain, averageRain, perennials.get(), lastSprayed, folder + QStringLiteral("Recommendations.txt"), false);
        CreateRecommendationFile(all, summary, totalRain, averageRain, perennials.get(), lastSprayed, folder + QStringLiteral("Explanations.txt"), true);
        PopBusyCursor();
        const auto again = qScopeGuard([] { PushBusyCursor(); });
        ShowTendroRecommendations(summary, folder + QStringLiteral("Recommendations.txt"), folder + QStringLiteral("Explanations.txt"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        PushBusyCursor();
        ShowError(e, QStringLiteral("Create Tendro Pest Recommendations"));
    }
    return result;
}
