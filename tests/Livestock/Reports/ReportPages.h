#pragma once

#include "src/Platform/Report/Prepared.h"

#include <QMap>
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
