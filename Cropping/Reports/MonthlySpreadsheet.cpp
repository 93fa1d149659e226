#include "Cropping/Reports/MonthlySpreadsheet.h"

#include "Reports/StdListingForm.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <algorithm>

QList<TSpreadsheetMonth> SpreadsheetMonths(TDateTime first, TDateTime last)
{
    QList<TSpreadsheetMonth> months;
    int y = 0, m = 0, d = 0, ly = 0, lm = 0;
    DecodeDate(first, y, m, d);
    DecodeDate(last, ly, lm, d);
    while (y < ly || (y == ly && m <= lm)) {
        months.push_back({y, m});
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return months;
}

TDateTime SpreadsheetMonthEnd(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return EncodeDate(y, m, DaysInAMonth(y, m));
}

TDateTime SpreadsheetYearEnd(TDateTime start)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(start, y, m, d);
    m += 11;
    if (m > 12) {
        m -= 12;
        ++y;
    }
    return EncodeDate(y, m, DaysInAMonth(y, m));
}

bool SpreadsheetColumnMonth(const QString& column, int& year, int& month)
{
    const int bar = column.indexOf(QLatin1Char('_'));
    if (bar <= 0)
        return false;
    bool ok1 = false, ok2 = false;
    year = column.left(bar).toInt(&ok1);
    month = column.mid(bar + 1).toInt(&ok2);
    return ok1 && ok2 && year > 0;
}

QStringList SpreadsheetMonthColumns(TDataSet* rows)
{
    QStringList months;
    bool total = false;
    for (int i = 0; i < rows->Fields().Count(); ++i) {
        const QString name = rows->Fields().Fields(i)->FieldName();
        int y = 0, m = 0;
        if (SpreadsheetColumnMonth(name, y, m))
            months << name;
        else if (name.compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0)
            total = true;
    }
    std::sort(months.begin(), months.end());
    if (total)
        months << QStringLiteral("Total");
    return months;
}

void AddSpreadsheetColumns(T_StdListingForm& form, const QStringList& columns, TQRBand* summary, int minWidth, int maxWidth, bool longMonthNames,
                           const std::function<QString(const QString& text)>& value)
{
    TStringList list;
    for (const QString& c : columns)
        list.Add(c);
    const int headStart = form.ColHead->ElementCount();
    const int detailStart = form.Details->ElementCount();
    const int summaryStart = summary ? summary->ElementCount() : 0;
    form.AddColumns(form.QR, list, form.ColHead, form.Details, summary, nullptr, nullptr, nullptr, false, QString(),
                    QStringLiteral("#########;-#########; "), summary ? QStringLiteral("Sum($)") : QString(), QString(), QString(), QString(), minWidth,
                    maxWidth, true, false, false);
    for (int i = headStart; i < form.ColHead->ElementCount(); ++i)
        if (auto* head = dynamic_cast<TQRLabel*>(form.ColHead->Element(i))) {
            int y = 0, m = 0;
            if (!SpreadsheetColumnMonth(head->Caption, y, m) || m < 1 || m > 12)
                continue;
            head->Caption = longMonthNames ? FormatSettings.LongMonthNames[m - 1] : FormatSettings.ShortMonthNames[m - 1];
            head->Alignment = taCenter;
        }
    auto lines = [](TQRBand* band, int start) {
        std::vector<TQRPrintable*> added;
        for (int i = start; i < band->ElementCount(); ++i)
            added.push_back(band->Element(i));
        for (size_t i = 0; i + 1 < added.size(); ++i) {
            auto* line = band->Add<TQRShape>();
            line->Left = added[i]->Left + added[i]->Width + 2;
            line->Top = 0;
            line->Width = 3;
            line->Height = 18;
        }
    };
    for (int i = detailStart; i < form.Details->ElementCount(); ++i)
        if (auto* text = dynamic_cast<TQRDBText*>(form.Details->Element(i)))
            text->OnPrint = [value](TQRCustomLabel*, QString& v) { v = value(v); };
    lines(form.Details, detailStart);
    if (summary)
        lines(summary, summaryStart);
}
