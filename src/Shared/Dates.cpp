#include "src/Shared/Dates.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

struct Ymd {
    int y = 0, m = 0, d = 0;
    bool ok = false;
};

Ymd Split(TDateTime date)
{
    Ymd r;
    r.ok = TryDecodeDate(date, r.y, r.m, r.d);
    if (!r.ok)
        r = Ymd();
    return r;
}

} // namespace

int Month(TDateTime date)
{
    return Split(date).m;
}

int DayOfMonth(TDateTime date)
{
    return Split(date).d;
}

int Year(TDateTime date)
{
    return Split(date).y;
}

bool IsDateValid(TDateTime date)
{
    return Split(date).ok;
}

bool IsDate(const QString& text)
{
    TDateTime value;
    return TryStrToDate(text, value);
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int LastDayInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw ERangeError(QStringLiteral("Month %1 is out of range (1 to 12)").arg(month));
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

TDateTime GetLastMonthEnd(TDateTime date)
{
    const Ymd d = Split(date);
    return EncodeDate(d.y, d.m, 1) - 1;
}

TDateTime StartThisQtr(TDateTime date)
{
    const Ymd d = Split(date);
    return EncodeDate(d.y, (d.m - 1) / 3 * 3 + 1, 1);
}

TDateTime StartLastQtr(TDateTime date)
{
    const Ymd d = Split(date);
    const int quarterStart = (d.m - 1) / 3 * 3 + 1;
    return quarterStart == 1 ? EncodeDate(d.y - 1, 10, 1) : EncodeDate(d.y, quarterStart - 3, 1);
}

TDateTime EndLastQtr(TDateTime date)
{
    return StartThisQtr(date) - 1;
}

QString GetDayExtention(int day)
{
    switch (day) {
    case 1:
    case 21:
    case 31:
        return QStringLiteral("st.");
    case 2:
    case 22:
        return QStringLiteral("nd.");
    case 3:
    case 23:
        return QStringLiteral("rd.");
    default:
        return QStringLiteral("th.");
    }
}

TDateTime GetFinYearStart(TDateTime date)
{
    const Ymd d = Split(date);
    return EncodeDate(d.m >= 7 ? d.y : d.y - 1, 7, 1);
}

QString GetFinYearText(TDateTime date)
{
    const int y = Year(date);
    return Month(date) <= 6 ? QStringLiteral("%1/%2").arg(y - 1).arg(y) : QStringLiteral("%1/%2").arg(y).arg(y + 1);
}

void MakeValidDate()
{
    TFormatSettings& fs = FormatSettings;
    QString format = fs.ShortDateFormat.toUpper();
    fs.DateSeparator = QLatin1Char('/');
    format.replace(QLatin1Char('-'), QLatin1Char('/'));
    fs.CurrencyString = Trim(fs.CurrencyString);
    const int ys = int(format.count(QLatin1Char('Y')));
    if (ys < 4) {
        const qsizetype at = format.indexOf(QString(ys, QLatin1Char('Y')));
        if (ys > 0 && at >= 0)
            format.replace(at, ys, QStringLiteral("YYYY"));
    }
    const int ms = int(format.count(QLatin1Char('M')));
    if (ms > 2) {
        const qsizetype at = format.indexOf(QString(ms, QLatin1Char('M')));
        if (at >= 0)
            format.replace(at, ms, QStringLiteral("M"));
    }
    fs.ShortDateFormat = format;
}
