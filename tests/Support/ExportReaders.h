#pragma once

// Exports read back the way their users' programs read them: PDF through pdftotext, CSV through
// Python's csv module, spreadsheets as the XLSX package's sheet XML (Python's zipfile), so that a
// test sees the cells' types and columns, not our own idea of the file.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace ExportReaders {

inline QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF file, laid out as on the page.
inline QString PdfText(const QString& file)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// The rows of a delimited file as Python's csv module reads them, with the separator and the file's
// code page ("cp1252" for the files outside parties take).
inline std::vector<QStringList> CsvRows(const QString& file, QChar separator = QLatin1Char(','), const QString& encoding = QStringLiteral("utf-8"))
{
    const QString script = QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], newline='', encoding=sys.argv[3]) as f:\n"
                                          "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n");
    std::vector<QStringList> rows;
    const QString out = Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, QString(separator), encoding});
    for (const QJsonValue row : QJsonDocument::fromJson(out.toUtf8()).array()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells << cell.toString();
        rows.push_back(cells);
    }
    return rows;
}

// One cell of a sheet: its column letters, row number, type ("s" shared string, "n" number,
// "str", "inlineStr", "b"), the text or number it holds, and its style's number format.
struct TSheetCell {
    QString Column;
    int Row = 0;
    QString Type;
    QString Value;
    QString NumberFormat;
};

// The cells of the first sheet of an XLSX file, read from the package's XML.
inline std::vector<TSheetCell> XlsxCells(const QString& file)
{
    const QString script = QStringLiteral(
        "import json, re, sys, zipfile\n"
        "import xml.etree.ElementTree as ET\n"
        "ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "names = z.namelist()\n"
        "strings = []\n"
        "if 'xl/sharedStrings.xml' in names:\n"
        "    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):\n"
        "        strings.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))\n"
        "formats = {}\n"
        "styles = ET.fromstring(z.read('xl/styles.xml'))\n"
        "builtin = {'0': 'General', '1': '0', '2': '0.00', '3': '#,##0', '4': '#,##0.00', '9': '0%', '10': '0.00%', '14': 'm/d/yyyy', "
        "'49': '@'}\n"
        "custom = dict(builtin)\n"
        "custom.update({n.get('numFmtId'): n.get('formatCode') for n in styles.iter('{%s}numFmt' % ns['m'])})\n"
        "xfs = styles.find('m:cellXfs', ns)\n"
        "xf = [custom.get(x.get('numFmtId'), x.get('numFmtId')) for x in xfs.findall('m:xf', ns)] if xfs is not None else []\n"
        "cells = []\n"
        "for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):\n"
        "    col, row = re.match(r'([A-Z]+)([0-9]+)', c.get('r')).groups()\n"
        "    t = c.get('t', 'n')\n"
        "    v = c.find('m:v', ns)\n"
        "    text = v.text if v is not None else ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m']))\n"
        "    if t == 's': text = strings[int(text)]\n"
        "    s = int(c.get('s', '0'))\n"
        "    cells.append({'col': col, 'row': int(row), 'type': t, 'value': text, 'format': xf[s] if s < len(xf) else ''})\n"
        "print(json.dumps(cells))\n");
    std::vector<TSheetCell> cells;
    for (const QJsonValue v : QJsonDocument::fromJson(Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file}).toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        cells.push_back({o.value("col").toString(), o.value("row").toInt(), o.value("type").toString(), o.value("value").toString(),
                         o.value("format").toString()});
    }
    return cells;
}

// The cells as "A1 s Product" lines, for the message of a failed check.
inline std::string CellsText(const std::vector<TSheetCell>& cells)
{
    QStringList lines;
    for (const TSheetCell& c : cells)
        lines << QStringLiteral("%1%2 %3 %4 [%5]").arg(c.Column).arg(c.Row).arg(c.Type, c.Value, c.NumberFormat);
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The cell holding the text, or nullptr.
inline const TSheetCell* FindCell(const std::vector<TSheetCell>& cells, const QString& value)
{
    for (const TSheetCell& c : cells)
        if (c.Value == value)
            return &c;
    return nullptr;
}

// The cell of the column and row, or nullptr.
inline const TSheetCell* CellAt(const std::vector<TSheetCell>& cells, const QString& column, int row)
{
    for (const TSheetCell& c : cells)
        if (c.Column == column && c.Row == row)
            return &c;
    return nullptr;
}

} // namespace ExportReaders
