// The rule engine layer, the targets, the growth-stage lookups, the spray and irrigation histories and
// the days of spray cover.

#include "Viticulture/TendroRules.h"
#include "Viticulture/RuleEngine.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Viticulture/TendroWeather.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

namespace {

struct TTarget {
    const char* Short;
    const char* Display;
};
const TTarget Targets[] = {{"bs", "Black Spot"}, {"bt", "Botrytis"},       {"dm", "Downy Mildew"},
                           {"lbam", "Light Brown Apple Moth"}, {"pm", "Powdery Mildew"}, {"mb", "Mealybugs"}};

QString Replaced(QString text, const QString& chars)
{
    for (const QChar c : chars)
        text.replace(c, QLatin1Char('_'));
    return text;
}

// What may never reach the engine inside a value: what ends a fact, begins one, quotes or comments.
const QString UnsafeFactChars = QStringLiteral("()\";&|~<\r\n\t");

} // namespace

// --- The rule engine ----------------------------------------------------------------------------------

QString MakeFactText(const QString& name, const QString& value)
{
    return QLatin1Char('(') + Replaced(name, UnsafeFactChars + QLatin1Char(' ')) + QLatin1Char(' ') + Replaced(value, UnsafeFactChars) + QLatin1Char(')');
}

void AssertFactText(const QString& name, const QString& value)
{
    AssertRuleFact(MakeFactText(name, value));
}

bool AssertFact(const QString& caption, const QString& name, const QString& value)
{
    if (value.isEmpty()) {
        ShowInfoMessage(caption, QStringLiteral("Please Note"),
                        QStringLiteral("The Expert system cannot provide a reliable result due to some input data being invalid.\n\nFact : %1 - does not have a "
                                       "valid value.\n\nPlease update your current settings for this Pest/Disease before proceeding.")
                            .arg(Quote(name)),
                        5);
        return false;
    }
    AssertFactText(name, value);
    return true;
}

QString ParseFactValue(const QString& fact)
{
    const int open = fact.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const int blank = fact.indexOf(QLatin1Char(' '), open);
    if (blank < 0)
        return QString();
    const int close = fact.indexOf(QLatin1Char(')'), blank);
    return fact.mid(blank + 1, close < 0 ? -1 : close - blank - 1);
}

QString GetFactValue(const QStringList& facts, const QString& name, const QString& defaultValue)
{
    for (const QString& line : facts)
        if (line.contains(QLatin1Char('(') + name, Qt::CaseInsensitive)) {
            const QString value = ParseFactValue(line);
            return value.isEmpty() ? defaultValue : value;
        }
    return defaultValue;
}

QString BoolToFactFlag(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

bool FactFlagToBool(const QString& text)
{
    return text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

QString ToFactWord(const QString& text)
{
    return Replaced(text, QStringLiteral(" ,\\.") + UnsafeFactChars);
}

QString FromFactWord(const QString& text)
{
    return QString(text).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// --- Targets and growth stages ------------------------------------------------------------------------

QString GetTargetName(int targetID, bool shortName)
{
    if (targetID < 1 || targetID > 6)
        throw Exception(QStringLiteral("TendroWeatherAndModels.GetTargetName()\n\nUnknown ModelID %1").arg(targetID));
    const TTarget& t = Targets[targetID - 1];
    return QLatin1String(shortName ? t.Short : t.Display);
}

int GetTendroGrowthStageNo(int growthID)
{
    return GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("GrowthStagesMaster")}, tlMax, QStringLiteral("Max(TendroGrowthStageID)"),
                                 QStringLiteral("Where GrowthID = :GrowthID"), Variant(-1), false, false, {{"GrowthID", growthID}})
        .toInt();
}

QString GetGrowthStageName(int growthID)
{
    return GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("GrowthStagesMaster")}, tlFirst, QStringLiteral("First(Stage)"),
                                 QStringLiteral("Where GrowthID = :GrowthID"), Variant(QString()), true, false, {{"GrowthID", growthID}})
        .toString();
}

// --- Histories and cover ------------------------------------------------------------------------------

QString GetRuleImagePath(const QString& name)
{
    return GetTendroRulesFolder() + name;
}

int GetDaysCover(int targetID, int tendroStage, const QString& growth, const QString& action)
{
    int stage = tendroStage;
    if (stage <= 0 && WizardData.AreaList && WizardData.AreaList->Count() > 0)
        stage = GetTendroGrowthStageNo(WizardData.AreaList->GetItem(0)->GrowthID);
    const QString target = GetTargetName(targetID, true);
    if (target.compare(QLatin1String("DM"), Qt::CaseInsensitive) == 0 && stage == 4)
        return 0;
    InitializeRuleEngine();
    const QString image = GetRuleImagePath(QStringLiteral("scover.bin"));
    if (!LoadRuleBase(image))
        throw Exception(QStringLiteral("Get Days Cover\n\nUnable to Load Clips file...\n\n%1").arg(image));
    ResetRuleEngine();
    const auto done = qScopeGuard([] {
        ResetRuleEngine();
        RemoveAllRuleFacts();
    });
    AssertFactText(QStringLiteral("stageno"), QString::number(stage));
    AssertFactText(QStringLiteral("target"), target);
    AssertFactText(QStringLiteral("growth"), ToFactWord(growth.toLower()));
    AssertFactText(QStringLiteral("action"), action);
    if (RunRuleBase() <= 0)
        throw Exception(QStringLiteral("Unable to execute Knowledge Base...\n\n%1 Spray Cover").arg(GetTargetName(targetID, false)));
    QStringList facts;
    ReadAllFacts(facts);
    const QString cover = GetFactValue(facts, QStringLiteral("cover"), QStringLiteral("0")).trimmed();
    bool number = false;
    const int days = cover.toInt(&number);
    if (!number)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(cover));
    return days;
}

void BuildSprayHistory(int targetID, QStringList& list, const QString& growth, const QString& cropCode, int pdkID, const QString& season)
{
    const QString chemDB = GetAliasPath(TTavAlias::KWDChemDB);
    if (chemDB.isEmpty())
        return;
    const auto sprays = OpenQuery(QStringLiteral("SELECT TheDate, Chemical, TendroGrowthStageID, SprayID FROM ChemrecsSprayBrowse ")
                                      + PdkYearCropWhere(pdkID, season, cropCode, true, QStringLiteral("ChemrecsSprayBrowse"))
                                      + QStringLiteral(" and (TheDate <= :TheDate) ORDER BY TheDate"),
                                  {{"TheDate", std::floor(WizardData.TheDate), ftDateTime}}, ooReRaise);
    const QString display = GetTargetName(targetID, false);
    for (sprays->First(); !sprays->Eof(); sprays->Next()) {
        const int sprayID = sprays->FieldByName("SprayID")->AsInteger();
        double start = GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("ChemRecsWeather")}, tlMin, QStringLiteral("Min(StartTime)"),
                                             QStringLiteral("WHERE (SprayID = :SprayID)"), Variant(0), true, false, {{"SprayID", sprayID}})
                           .toDouble();
        if (!(start >= 0))
            start = 0;
        const TDateTime date = std::floor(sprays->FieldByName("TheDate")->AsDateTime());
        const QString when = ModelDateText(date) + QLatin1Char(' ') + ModelDateTimeText(start - std::floor(start)).mid(11);
        const int stage = sprays->FieldByName("TendroGrowthStageID")->IsNull() ? 0 : sprays->FieldByName("TendroGrowthStageID")->AsInteger();
        const auto products =
            OpenQuery(QStringLiteral("SELECT ChemDB_ProductActives.PRODUCT, Min(ChemDB_ProductActives.PROTECTANT) AS PROTECTANT, Min(ChemDB_ProductActives.ERADICANT) "
                                     "AS ERADICANT FROM ChemDB_ProductActives INNER JOIN ChemDB_EFFECT ON ChemDB_ProductActives.CONSTITUEN = "
                                     "ChemDB_EFFECT.CONSTITUEN IN %1 Where (PRODUCT = :Product) AND (ChemDB_EFFECT.PESTNAME = :Target) GROUP BY "
                                     "ChemDB_ProductActives.PRODUCT")
                          .arg(Quote(chemDB)),
                      {{"Product", sprays->FieldByName("Chemical")->AsString(), ftString}, {"Target", display, ftString}}, ooReRaise);
        for (products->First(); !products->Eof(); products->Next()) {
            const bool protectant = products->FieldByName("PROTECTANT")->AsFloat() != 0;
            const bool eradicant = products->FieldByName("ERADICANT")->AsFloat() != 0;
            if (protectant)
                list << QStringLiteral("%1, P, %2").arg(when).arg(GetDaysCover(targetID, stage, growth, QStringLiteral("P")));
            if (eradicant)
                list << QStringLiteral("%1, E, %2").arg(when).arg(GetDaysCover(targetID, stage, growth, QStringLiteral("E")));
            if (!protectant && !eradicant)
                list << QStringLiteral("%1, -, 0").arg(when);
        }
    }
}

QString IrrigationHistoryLine(TDateTime date, double hours, const QString& rainEquivalent)
{
    const TDateTime day = std::floor(date);
    const int whole = int(std::floor(hours));
    const int minutes = int(std::floor((hours - whole) * 60 + 1e-9));
    const TDateTime end = day + whole / 24 + EncodeTime(whole % 24, minutes, 0, 0);
    return ModelDateText(day) + QStringLiteral(" 00:00, ") + ModelDateTimeText(end) + QLatin1Char(',') + rainEquivalent;
}

void BuildIrrigationHistory(QStringList& list, const QString& cropCode, int pdkID, const QString& season)
{
    const auto rows = OpenQuery(QStringLiteral("SELECT IrriRecsBrowse.TheDate,IrriRecsBrowse.Hours, IrriRecsBrowse.RainEquiv, IrriRecsBrowse.TendroGrowthStageID FROM "
                                               "IrriRecsBrowse ")
                                    + PdkYearCropWhere(pdkID, season, cropCode, true, QStringLiteral("IrriRecsBrowse"))
                                    + QStringLiteral(" AND (IrriRecsBrowse.TheDate <= :TheDate) ORDER BY IrriRecsBrowse.TheDate"),
                                {{"TheDate", std::floor(WizardData.TheDate), ftDateTime}}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next())
        list << IrrigationHistoryLine(rows->FieldByName("TheDate")->AsDateTime(), rows->FieldByName("Hours")->AsFloat(),
                                      rows->FieldByName("RainEquiv")->AsString());
}

int CoverLeftOnDate(const QStringList& sprayHistory, TDateTime date)
{
    static const QRegularExpression separators(QStringLiteral("[, ]+"));
    int best = 0;
    const int today = int(std::floor(date));
    for (const QString& line : sprayHistory) {
        const QStringList fields = line.split(separators, Qt::SkipEmptyParts);
        if (fields.size() <= 3)
            continue;
        const TDateTime sprayed = ParseModelDateTime(fields[0]);
        bool number = false;
        const int days = fields[3].toInt(&number);
        int count = 0;
        if (number && days > 0 && sprayed > 0) {
            const int sprayDay = int(std::floor(sprayed));
            count = today < sprayDay ? 0 : days + sprayDay - today;
        }
        best = std::max(best, count);
    }
    return best;
}

void GetSprayCoverForTarget(int targetID, const QString& growth, TStringList* coverList)
{
    const auto store = [coverList, targetID](int days) {
        const int at = coverList->IndexOfObject(IntToObj(targetID));
        if (at >= 0)
            coverList->SetStrings(at, QString::number(days));
        else
            coverList->AddObject(QString::number(days), IntToObj(targetID));
    };
    try {
        QStringList history;
        const TAreaInfo* area = WizardData.AreaList && WizardData.AreaList->Count() > 0 ? WizardData.AreaList->GetItem(0) : nullptr;
        if (area)
            BuildSprayHistory(targetID, history, growth, area->CropCode, area->PdkID, WizardData.Year);
        store(CoverLeftOnDate(history, WizardData.TheDate));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("GetSprayCoverForTarget() - ") + GetTargetName(targetID, false));
    }
    if (coverList->IndexOfObject(IntToObj(targetID)) < 0)
        coverList->AddObject(QStringLiteral("0"), IntToObj(targetID));
}
