/*
 * Gathers the rules for crop names, varieties, harvest classes and growth stages, with the
 * defaults used for new records. The checks read the database and report whether a name is in use,
 * leaving out the record being edited by its key or its old name. ApplyCottonRule and
 * AddGrowthStagesToCrop write rows and return how many they added. No state is kept between calls,
 * so each answer reflects the tables at that moment.
 */
#include "Setup/CropRecs.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Shared/TextUtils.h"

#include <QHash>

namespace {

const QString ForbiddenNameChars = QStringLiteral("\";./:*?\\|<>");

} // namespace

bool IsCropNameCharAllowed(QChar c)
{
    // Codes up to 128 pass unless listed above, so a space is accepted while "é", code 233, is
    // refused.
    return c.unicode() <= 128 && !ForbiddenNameChars.contains(c);
}

// An empty name passes, as it holds no refused character; callers that need a value must test for
// that themselves.
bool IsCropNameAllowed(const QString& name)
{
    for (const QChar c : name)
        if (!IsCropNameCharAllowed(c))
            return false;
    return true;
}

// Raises the first character after white space and leaves the rest as typed: "semi-dry red WINE"
// becomes "Semi-dry Red WINE", since a hyphen does not start a word.
QString CapitaliseWords(const QString& text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        wordStart = false;
    }
    return result;
}

// The crop's own key is left out of the count, so saving a crop under its present name is not a
// clash.
bool CropNameTaken(const QString& name, int cropID)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropNames WHERE UCase(Trim(CropName)) = UCase(:N) AND CropID <> :C"),
                             {{"N", name.trimmed()}, {"C", cropID}}, 0) > 0;
}

// A name equal to the old one apart from case or outer spaces is accepted without a query;
// otherwise the row being edited would be found as its own duplicate.
bool VarietyNameTakenInCrop(int cropID, const QString& name, const QString& oldName)
{
    const QString trimmed = name.trimmed();
    if (trimmed.compare(oldName.trimmed(), Qt::CaseInsensitive) == 0)
        return false;
    return GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropVarieties WHERE CropID = :C AND Variety = :V"),
                             {{"C", cropID}, {"V", trimmed}}, 0) > 0;
}

// Gives the alphabetically first other crop that has the variety, or an empty string when there is
// none, because the default is a null variant.
QString OtherCropWithVariety(int cropID, const QString& name)
{
    return GetValueFromSQL(QStringLiteral("SELECT CropNames.CropName FROM CropNames INNER JOIN CropVarieties ON "
                                          "CropNames.CropID = CropVarieties.CropID WHERE CropNames.CropID <> :C AND "
                                          "CropVarieties.Variety = :V ORDER BY CropNames.CropName"),
                           {{"C", cropID}, {"V", name.trimmed()}}, Variant()).toString();
}

bool HarvestClassTaken(int cropID, const QString& name, const QString& oldName)
{
    const QString trimmed = name.trimmed();
    if (trimmed.compare(oldName.trimmed(), Qt::CaseInsensitive) == 0)
        return false;
    return RecordExists(QStringLiteral("HarvestClasses"), {QStringLiteral("CropId"), QStringLiteral("Class")}, {cropID, trimmed});
}

QString CropListSQL(bool viticultureOnly)
{
    if (viticultureOnly)
        return QStringLiteral("SELECT * FROM CropNames WHERE CropID = -999 ORDER BY CropName");
    return QStringLiteral("SELECT * FROM CropNames WHERE CropID <> -999 ORDER BY CropName");
}

// Can be run repeatedly: a crop that has the class in any mix of capitals is left out of the
// query, so a second run adds nothing.
int ApplyCottonRule()
{
    auto crops = OpenQuery(QStringLiteral("SELECT CropID FROM CropNames WHERE CropType = \"Cotton\" AND CropID NOT IN "
                                          "(SELECT CropId FROM HarvestClasses WHERE UCase(Class) = \"COTTON\")"),
                           ooReRaise);
    int added = 0;
    for (crops->First(); !crops->Eof(); crops->Next()) {
        ExecuteSQL(QStringLiteral("INSERT INTO HarvestClasses (ClientID, CropId, Class, IsCurrent) VALUES (:K, :C, \"COTTON\", True)"),
                   {{"K", CurrentClientID()}, {"C", crops->FieldByName("CropID")->AsInteger()}});
        ++added;
    }
    return added;
}

// Makes sure each name is in the master list, then links it to the crop. A name that fails is
// reported and the rest go on. The result counts new crop rows only, not new master rows or stages
// the crop already had.
int AddGrowthStagesToCrop(int cropID, const QStringList& names)
{
    QHash<QString, int> stages;   // trimmed stage name in capitals -> GrowthId
    {
        auto master = OpenQuery(QStringLiteral("SELECT GrowthId, Stage FROM GrowthStagesMaster"), ooReRaise);
        for (master->First(); !master->Eof(); master->Next())
            stages.insert(master->FieldByName("Stage")->AsString().trimmed().toUpper(), master->FieldByName("GrowthId")->AsInteger());
    }
    int added = 0;
    for (const QString& given : names) {
        const QString name = given.trimmed();
        if (name.isEmpty())
            continue;
        auto found = stages.constFind(name.toUpper());
        int growthID = 0;
        if (found == stages.constEnd()) {
            // No stage is expected under this key; the query is opened just to have a live dataset
            // to append to without loading the list.
            auto master = OpenQuery(QStringLiteral("SELECT * FROM GrowthStagesMaster WHERE GrowthId = -1"), ooLive | ooReRaise);
            try {
                const int key = GetNextPrimaryID();
                master->Append();
                master->FieldByName("GrowthId")->SetAsInteger(key);
                master->FieldByName("Stage")->SetAsString(name);
                master->Post();
                growthID = key;
                // Remembered at once, so that a repeat later in the same list, such as "Flowering"
                // and then "flowering ", finds this key and makes no second master row.
                stages.insert(name.toUpper(), key);
            } catch (const std::exception& e) {
                // A failed post can leave the dataset in insert state, so the half-made row is
                // dropped before the error is shown.
                if (master->State() != dsBrowse)
                    master->Cancel();
                ShowDatasetError(e, master.get(), QStringLiteral("Add New Growth Stage"));
                continue;
            }
        } else {
            growthID = *found;
        }
        auto crop = OpenQuery(QStringLiteral("SELECT * FROM GrowthStages WHERE CropID = :C AND GrowthID = :G"),
                              {{"C", cropID}, {"G", growthID}}, ooLive | ooReRaise);
        if (!crop->IsEmpty())
            continue;
        try {
            crop->Append();
            crop->FieldByName("CropID")->SetAsInteger(cropID);
            crop->FieldByName("GrowthID")->SetAsInteger(growthID);
            crop->FieldByName("DaysFromOrigin")->SetAsInteger(0);
            crop->Post();
            ++added;
        } catch (const std::exception& e) {
            if (crop->State() != dsBrowse)
                crop->Cancel();
            ShowDatasetError(e, crop.get(), QStringLiteral("Add New Crop Growth Stage"));
        }
    }
    return added;
}

QString DefaultShortName(const QString& name, bool growthStage)
{
    // The cut comes before the stripping, so a growth stage's short name can be under three
    // characters: "E.L 12" is cut to "E.L" and becomes "EL". Other lists keep "E.L".
    QString s = name.left(3);
    if (growthStage)
        s = CleanSpaces(StripChars(s, ForbiddenNameChars));
    return s;
}

int GlobalAreaUnitID()
{
    // The result is 0 when no unit row carries the current short name.
    return GetIntegerFromSQL(QStringLiteral("SELECT UnitID FROM Units WHERE Unit = :U"), {{"U", AreaUnitShort()}}, 0);
}

int DefaultPlantUnit()
{
    return MetricFlag() ? 2 : 19;
}

int DefaultHarvestUnit()
{
    return MetricFlag() ? 3 : 20;
}
