#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The command-line tools of the projection library (cs2cs, Debian's proj-bin) and of GDAL (ogr2ogr
// and ogrinfo, gdal-bin) as references independent of the map library: cs2cs converts points between
// systems of the registry, ogr2ogr writes fixtures as GIS programs write them, ogrinfo reads what the
// exports write. Both packages are in tools/packages.txt; a tool that is missing fails the test that
// needs it, naming its package.
namespace GisTools {

using TXY = std::pair<double, double>;

// The tool's standard output; a tool that is missing or fails is a test failure (and an empty text).
inline QString Run(const QString& tool, const QStringList& arguments, const QByteArray& input = {})
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is not installed (" << (tool == QLatin1String("cs2cs") ? "proj-bin" : "gdal-bin")
                      << ", in tools/packages.txt)";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << tool.toStdString() << " does not start";
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return out;
}

// The points converted by cs2cs from one system to another, each given and read in the axis order
// the systems have (latitude first for the registry's geographic systems).
inline std::vector<TXY> Cs2cs(const QString& from, const QString& to, const std::vector<TXY>& points)
{
    QByteArray input;
    for (const auto& [a, b] : points)
        input += QByteArray::number(a, 'f', 10) + ' ' + QByteArray::number(b, 'f', 10) + '\n';
    const QStringList lines = Run(QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.10f"), from, to}, input)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<TXY> out;
    for (const QString& line : lines) {
        const QStringList items = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (items.size() >= 2)
            out.emplace_back(items[0].toDouble(), items[1].toDouble());
    }
    EXPECT_EQ(out.size(), points.size()) << "cs2cs " << from.toStdString() << " " << to.toStdString();
    return out;
}

// The numbers of a text in order ("POLYGON ((148.6 -35.2,148.61 -35.2))" gives four).
inline std::vector<double> Numbers(const QString& text)
{
    std::vector<double> out;
    static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        out.push_back(it.next().captured(0).toDouble());
    return out;
}

} // namespace GisTools
