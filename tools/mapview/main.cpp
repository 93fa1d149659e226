// tav-mapview: the map view over a mapping database, for a person to look at, draw and save maps.
//
//   tav-mapview <database file or alias>
//
// A file is opened through an alias of its own; a file that does not exist yet (a name with a folder
// or ending in .mdb) is first made from what ships beside this program: the map database with its
// reference rows, as a new user's program makes it. An alias (a server alias of the server editions,
// whose map databases tav-serverdb makes) is used as it stands.

#include "tools/mapview/MapViewHost.h"

#include "src/DbDDF/MapDatabases.h"
#include "src/Platform/Data/DBTables.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: tav-mapview <database file or alias>\n";
        return 2;
    }
    QString alias = args.first();
    const bool file = alias.contains(QLatin1Char('/')) || alias.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
    if (file && !QFileInfo::exists(alias)) {
        try {
            MakeMissingMapDatabases(QCoreApplication::applicationDirPath(), QFileInfo(alias).absoluteFilePath(), QString());
        } catch (const std::exception& e) {
            QTextStream(stderr) << "tav-mapview: " << QString::fromUtf8(e.what()) << '\n';
            return 1;
        }
    }
    if (QFileInfo::exists(alias)) {
        Session()->AddStandardAlias(QStringLiteral("zMapView"), QFileInfo(alias).absoluteFilePath());
        alias = QStringLiteral("zMapView");
    }
    TMapViewHostForm form(alias);
    form.show();
    return app.exec();
}
