// A weather station's settings for the viticulture models: default temperatures from a model
// location, spring rainfall figures and the station's model folder.

#include "Rainfall/TendroStation.h"

#include "Shared/db/dbListsLookups.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <set>

namespace {

const QString NoFolderName = QStringLiteral("Unable to retrieve Folder name from Weather Station ID");

// The closing slash matters for the prefix test in StrictlyInside: without it, "/d/Tendro2" would
// pass as lying inside "/d/Tendro".
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder as an absolute, cleaned path without a trailing "/".
QString CleanFolder(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Whether the path lies strictly inside the folder, by their real places (links resolved) when they
// exist.
bool StrictlyInside(const QString& path, const QString& folder)
{
    // canonicalFilePath gives an empty string for a path that does not exist, in which case the
    // cleaned absolute path is compared instead.
    const auto real = [](const QString& p) {
        const QString canonical = QFileInfo(p).canonicalFilePath();
        return canonical.isEmpty() ? CleanFolder(p) : canonical;
    };
    const QString root = real(folder);
    const QString inner = real(path);
    // For the root "/d/Tendro", "/d/Tendro/A" passes, while "/d/Tendro" itself fails because it
    // lacks the slash.
    return inner.startsWith(WithSlash(root)) && inner.size() > root.size() + 1;
}

} // namespace

// Replaces the station's rows in Temperatures with one row per month, from the defaults of the
// location where there are any. Errors are passed on to the caller.
void ReplaceStationTemperatures(int stationID, const QString& idField, const QString& location)
{
    // A column name cannot be bound as a parameter and is put into the SQL text, so nothing but a
    // plain identifier is let through.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(idField).hasMatch())
        throw Exception(QStringLiteral("Invalid station field \"%1\"").arg(idField));
    TDatabase* db = CurrentDatabase();
    {
        // The defaults are read first, so that the station's rows are replaced in one go.
        std::set<int> months;
        std::vector<std::tuple<int, Variant, Variant>> defaults;
        if (!location.isEmpty()) {
            const std::unique_ptr<TkxQuery> q = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT * FROM TendroDefaultTemps WHERE Location = :Location"),
                                                            {{"Location", location, ftString}}, ooReRaise);
            for (q->First(); !q->Eof(); q->Next()) {
                const int month = q->FieldByName("MonthNumber")->AsInteger();
                // The first row of a month wins; later ones for the same month are skipped.
                if (!months.insert(month).second)
                    continue;
                const TField* low = q->FieldByName("AvgMin");
                const TField* high = q->FieldByName("AvgMax");
                defaults.emplace_back(month, low->IsNull() ? Variant() : Variant(low->AsFloat()), high->IsNull() ? Variant() : Variant(high->AsFloat()));
            }
        }
        // Fills the gaps with empty readings. If the location has rows for months 1, 2 and 2, the
        // first two are kept and months 3 to 12 are added empty; with no location, all twelve are
        // empty.
        for (int month = 1; month <= 12; ++month)
            if (months.insert(month).second)
                defaults.emplace_back(month, Variant(), Variant());
        // The delete and the inserts belong to one transaction, so the old rows are given up only
        // together with the arrival of the full new set.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("DELETE FROM Temperatures WHERE %1 = :ID").arg(idField), {{"ID", stationID}});
        for (const auto& [month, low, high] : defaults) {
            transaction.CheckOpen();
            // The readings carry the type ftFloat because an empty Variant has no type of its own
            // to bind by.
            ExecuteSQL(QStringLiteral("INSERT INTO Temperatures (ClientID, %1, MonthNumber, MinReading, MaxReading) "
                                      "VALUES (:ClientID, :ID, :Month, :Low, :High)")
                           .arg(idField),
                       {{"ClientID", CurrentClientID()}, {"ID", stationID}, {"Month", month}, {"Low", low, ftFloat}, {"High", high, ftFloat}});
        }
        transaction.Commit();
    }
}

// Does nothing outside the viticulture-only program. Unlike ReplaceStationTemperatures, it shows a
// failure to the user and returns normally, so the caller can carry on.
void AddDefaultTemperatureRecordsForWeatherStation(int stationID, const QString& idField, const QString& location)
{
    if (!ProgramOptions.VitOnly)
        return;
    try {
        ReplaceStationTemperatures(stationID, idField, location);
    } catch (const EAbort&) {
        // An abort is a silent cancel and must go on to the caller; the handler below would show
        // it as an error.
        throw;
    } catch (const std::exception& e) {
        // The station keeps the temperatures it had.
        ShowError(e, QStringLiteral("AddDefaultTemperatureRecordsForWeatherStation()"));
    }
}

// Creates the folder when it is missing. The result ends in "/", so GetWeatherStationPath can
// append a name directly.
QString GetTendroDataPath()
{
    const QString folder = WithSlash(CleanFolder(GetDatabasePath() + QStringLiteral("/Tendro")));
    QDir().mkpath(folder);
    return folder;
}

// Makes a single folder name out of a station name, or an empty string when none can be made.
// "North/East" becomes "NorthEast".
QString StationFolderName(const QString& stationName)
{
    QString name = stationName;
    for (const QChar c : QStringLiteral("\";/\\*?|<>[]:"))
        name.remove(c);
    // The dots are tested after the removal, since taking characters out can bring them together:
    // ".:." becomes "..", which would lead to the parent folder.
    name = name.trimmed();
    static const QRegularExpression dotsAndBlanks(QStringLiteral("^[.\\s]*$"));
    if (dotsAndBlanks.match(name).hasMatch() || name.contains(QStringLiteral("..")))
        return QString();
    return name;
}

// Returns the station's folder with a closing "/", creating it if needed. A name that gives no
// usable folder raises an exception; a folder that cannot be created shows a message and aborts.
QString GetWeatherStationPath(int stationID)
{
    const QString name = StationFolderName(GetGaugeName(stationID));
    const QString tendro = GetTendroDataPath();
    if (name.isEmpty())
        throw Exception(NoFolderName);
    const QString folder = WithSlash(CleanFolder(tendro + name));
    if (!StrictlyInside(folder, tendro))
        throw Exception(NoFolderName);
    // The place is tested again after creation, because links can be resolved only once the folder
    // exists.
    if (!QDir().mkpath(folder) || !StrictlyInside(folder, tendro)) {
        ShowInfoMessage(QStringLiteral("Get Weather Station Path"), QStringLiteral("Error"),
                        QStringLiteral("Unable to create subfolder for Weather Station.\n\n%1\n\nProcess Terminated").arg(Quote(folder)), 1);
        Abort();
    }
    return folder;
}

// Returns false, with nothing deleted, unless the target is an existing real folder below the
// Tendro folder. The Tendro folder itself is refused, as the test asks for a place strictly
// inside.
bool DeleteStationFolder(const QString& folder)
{
    const QString target = CleanFolder(folder);
    const QFileInfo info(target);
    // CleanFolder has dropped any closing slash, so the link test looks at the entry itself and
    // not at what it points to.
    if (target.isEmpty() || info.isSymLink() || !info.isDir() || !StrictlyInside(target, GetTendroDataPath()))
        return false;
    // A link inside goes as a link; its target is kept.
    return QDir(target).removeRecursively();
}

// Adds the station's September and October averages. In the viticulture-only program, a sum of 0
// or less is replaced by the location's AvgRain, provided a location is given.
double StationAverageSpringRain(int gaugeID, int locationID)
{
    double average = GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("LngtRmav")}, tlSum, QStringLiteral("Sum(Sep) + Sum(Oct)"),
                                           QStringLiteral("Where (GaugeID = :GaugeID)"), Variant(0), true, false, {{"GaugeID", gaugeID}})
                         .toDouble();
    if (ProgramOptions.VitOnly && average <= 0 && locationID > 0)
        average = GetValueFromTableList(TTavAlias::TAVClientsAndBudgets, {QStringLiteral("TendroLocations")}, tlMax, QStringLiteral("MAX(AvgRain)"),
                                        QStringLiteral("WHERE LocationID = :LocationID"), Variant(0), true, false, {{"LocationID", locationID}})
                      .toDouble();
    return average;
}

// Adds the September and October totals of one year, read by a query each: 40.5 and 31 give 71.5.
// The year is bound as text.
double StationSpringRainOfYear(int gaugeID, int year)
{
    double total = 0;
    for (const char* month : {"SepTot", "OctTot"})
        total += GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("MonthTot")}, tlSum, QStringLiteral("SUM(%1)").arg(QLatin1String(month)),
                                       QStringLiteral("Where (GaugeID = :GaugeID) AND (Year = :Year)"), Variant(0), true, false,
                                       {{"GaugeID", gaugeID}, {"Year", QString::number(year), ftString}})
                     .toDouble();
    return total;
}
