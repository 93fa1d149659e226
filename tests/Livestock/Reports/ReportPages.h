#pragma once

#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What a test checks of every prepared page of a livestock report: no two texts drawn over each other,
// and nothing past the paper's edge. Each fault as one line naming the page and the items.
inline QStringList PageLayoutFaults(const TQRPreparedReport& pages)
{
    QStringList faults;
    for (int p = 0; p < pages.PageCount(); ++p) {
        const TQRPreparedPage& page = pages.Page(p);
        for (size_t i = 0; i < page.Items.size(); ++i) {
            const TQRItem& a = page.Items[i];
            const QRectF r = a.Rect.normalized();
            if (r.left() < 0 || r.top() < 0 || r.right() > page.Size.width() || r.bottom() > page.Size.height())
                faults << QStringLiteral("page %1: %2 \"%3\" (kind %4, %5,%6 %7x%8) leaves the paper %9x%10")
                              .arg(p + 1)
                              .arg(a.Name, a.Text)
                              .arg(int(a.Kind))
                              .arg(a.Rect.x())
                              .arg(a.Rect.y())
                              .arg(a.Rect.width())
                              .arg(a.Rect.height())
                              .arg(page.Size.width())
                              .arg(page.Size.height());
            if (a.Kind != ikText || a.Text.trimmed().isEmpty())
                continue;
            for (size_t j = i + 1; j < page.Items.size(); ++j) {
                const TQRItem& b = page.Items[j];
                if (b.Kind != ikText || b.Text.trimmed().isEmpty())
                    continue;
                const QRectF common = a.Rect.intersected(b.Rect);
                if (common.width() > 0.5 && common.height() > 0.5)
                    faults << QStringLiteral("page %1: %2 \"%3\" over %4 \"%5\"").arg(p + 1).arg(a.Name, a.Text, b.Name, b.Text);
            }
        }
    }
    return faults;
}

// The printed texts of the report's elements by name, in page order (trimmed).
inline QMap<QString, QStringList> PrintedByName(const TQRPreparedReport& pages)
{
    QMap<QString, QStringList> byName;
    for (int p = 0; p < pages.PageCount(); ++p)
        for (const TQRItem& item : pages.Page(p).Items)
            byName[item.Name] << item.Text.trimmed();
    return byName;
}

// Texts cut at their element's edge: a line wider than its element, or lines below its height. (A word
// broken across lines shows as a caption or value that is not found whole: ItemTexts.)
inline QStringList CutTexts(const TQRPreparedReport& pages)
{
    QStringList cuts;
    for (int p = 0; p < pages.PageCount(); ++p)
        for (const TQRItem& item : pages.Page(p).Items) {
            if (item.Kind != ikText || !item.Clip || item.Text.trimmed().isEmpty())
                continue;
            const QStringList lines = item.Text.split(QLatin1Char('\n'));
            const double lineHeight = QRLineHeight(item.Font);
            bool cut = lines.size() * lineHeight > item.Rect.height() + lineHeight / 2;
            for (const QString& line : lines)
                cut = cut || QRTextWidth(item.Font, line.trimmed()) > item.Rect.width() + 1;
            if (cut)
                cuts << QStringLiteral("page %1: %2 \"%3\" in %4 x %5 pixels")
                            .arg(p + 1)
                            .arg(item.Name, item.Text)
                            .arg(item.Rect.width())
                            .arg(item.Rect.height());
        }
    return cuts;
}

// The printed texts, each as one line (its own line breaks read as blanks): a caption or value is found
// whole only when no word of it was broken across lines.
inline QStringList ItemTexts(const TQRPreparedReport& pages)
{
    QStringList texts;
    for (int p = 0; p < pages.PageCount(); ++p)
        for (const TQRItem& item : pages.Page(p).Items)
            if (item.Kind == ikText && !item.Text.trimmed().isEmpty())
                texts << item.Text.simplified();
    return texts;
}

// The names of columns and keys a printed report shows in place of captions.
inline QStringList FieldNamesShown(const QString& text)
{
    static const char* const names[] = {"ClientID", "MobID", "PdkID", "CatID", "SubCatID", "JobNo", "OriginalDescription", "DSETally", "SumOfTally",
                                        "SubCategory", "MobCode", "NickName", "Nickname", "TheDate", "SexName", "TotVal", "MiscCosts", "PricePerHead",
                                        "AveWeight", "className", "SaleGroup", "SANID", "SanId", "KWDBC"};
    QStringList shown;
    for (const char* name : names)
        if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(name)))))
            shown << QLatin1String(name);
    return shown;
}

// The dates of a printed text that are not written as the program writes dates (its short date format).
inline QStringList DatesNotInProgramFormat(const QString& text)
{
    QStringList wrong;
    const QString sep = QRegularExpression::escape(QString(FormatSettings.DateSeparator));
    const QRegularExpression date(QStringLiteral("(?<![\\d%1])\\d{1,4}%1\\d{1,2}%1\\d{1,4}(?![\\d%1])").arg(sep));
    for (auto m = date.globalMatch(text); m.hasNext();) {
        const QString token = m.next().captured();
        TDateTime value = 0;
        if (!TryStrToDate(token, value) || DateToStr(value) != token)
            wrong << token;
    }
    return wrong;
}
