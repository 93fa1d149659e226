#include "tests/Support/ReportCheck.h"
#include "src/Platform/Report/Prepared.h"

#include <gtest/gtest.h>

namespace {

void CheckPages(const TQRPreparedReport& report)
{
    for (int i = 0; i < report.PageCount(); ++i) {
        const QStringList problems = QRTextOverlaps(report.Page(i));
        if (!problems.isEmpty())
            ADD_FAILURE() << "Report \"" << report.Title.toStdString() << "\", page " << i + 1 << ":\n  "
                          << problems.join(QLatin1String("\n  ")).toStdString();
    }
}

} // namespace

void InstallReportCheck()
{
    QRPagesCheck = &CheckPages;
}
