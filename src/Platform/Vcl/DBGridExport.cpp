#include "src/Platform/Vcl/DBGridExport.h"

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBGrids.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QStringList>

namespace {

QString CsvValue(const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TabValue(const QString& value)
{
    QString plain = value;
    for (QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        plain.replace(c, QLatin1Char(' '));
    return plain;
}

QString HtmlValue(const QString& value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The lines of the grid: titles first, then the values of every record, as text.
QList<QStringList> GridLines(TDBGrid* grid)
{
    QList<QStringList> lines;
    TDataSet* ds = grid->DataSet();
    if (!ds || !ds->Active())
        return lines;
    QStringList titles;
    QList<TField*> fields;
    for (int i = 0; i < grid->VisibleColumnCount(); ++i) {
        TColumn* c = grid->VisibleColumn(i);
        titles << c->Title().replace(QLatin1Char('~'), QLatin1Char(' '));
        fields << c->Field();
    }
    lines << titles;
    for (int row = 0; row < ds->RowCount(); ++row) {
        QStringList values;
        for (TField* f : fields)
            values << (f ? ds->RowDisplayText(row, f) : QString());
        lines << values;
    }
    return lines;
}

} // namespace

QString GridExportText(TDBGrid* grid, TGridExportFormat format, const QString& title)
{
    const QList<QStringList> lines = GridLines(grid);
    QString text;
    if (format == gefHTML) {
        text = QStringLiteral("<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n"
                              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n")
                   .arg(HtmlValue(title));
        if (!title.isEmpty())
            text += QStringLiteral("<caption>%1</caption>\n").arg(HtmlValue(title));
        for (int i = 0; i < lines.size(); ++i) {
            const QString cell = i == 0 ? QStringLiteral("th") : QStringLiteral("td");
            text += QStringLiteral("<tr>");
            for (const QString& v : lines[i])
                text += QStringLiteral("<%1>%2</%1>").arg(cell, HtmlValue(v));
            text += QStringLiteral("</tr>\n");
        }
        text += QStringLiteral("</table>\n</body>\n</html>\n");
        return text;
    }
    for (const QStringList& line : lines) {
        QStringList values;
        for (const QString& v : line)
            values << (format == gefCSV ? CsvValue(v) : TabValue(v));
        text += values.join(format == gefCSV ? QLatin1Char(',') : QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

void ExportGridToFile(TDBGrid* grid, TGridExportFormat format, const QString& fileName, const QString& title)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(GridExportText(grid, format, title).toUtf8()) < 0 || !file.commit())
        throw EInOutError(QStringLiteral("Unable to write the file \"%1\": %2").arg(fileName, file.errorString()));
}

void ExportGridToClipboard(TDBGrid* grid, TGridExportFormat format, const QString& title)
{
    const QString text = GridExportText(grid, format, title);
    auto* data = new QMimeData;
    if (format == gefHTML)
        data->setHtml(text);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}
