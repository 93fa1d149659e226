// tav-mapview: the map view over a mapping database, for a person to look at, draw and save maps.
//
//   tav-mapview <database file or alias>
//
// A file is opened through an alias of its own; an alias (a server alias of the server editions)
// is used as it stands.

#include "tools/mapview/MapViewHost.h"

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
    if (QFileInfo::exists(alias)) {
        Session()->AddStandardAlias(QStringLiteral("zMapView"), QFileInfo(alias).absoluteFilePath());
        alias = QStringLiteral("zMapView");
    }
    TMapViewHostForm form(alias);
    form.show();
    return app.exec();
}
