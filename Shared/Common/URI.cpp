#include "Shared/Common/URI.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <QMutex>

#include <cmath>

namespace {
// A URI is the day count to 10 decimals; one step of the last decimal is about 9 microseconds.
constexpr double kUriStepsPerDay = 1e10;

QString UriText(qint64 steps)
{
    // Up to 99999 days (the year 2173) the value has at most 15 digits, which the general number
    // text keeps whole: the digits are written straight from the count, without trailing zeros.
    constexpr qint64 wholeSteps = qint64(kUriStepsPerDay);
    if (steps >= 0 && steps < 100000 * wholeSteps) {
        QString text = QString::number(steps / wholeSteps);
        qint64 fraction = steps % wholeSteps;
        if (fraction != 0) {
            int digits = 10;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
            text += QLatin1Char('.') + QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
        }
        return text;
    }
    return FloatToSQLStr(RoundToDecimals(double(steps) / kUriStepsPerDay, 10));
}
} // namespace

// The clock's value, or one step past the last URI of this run when the clock has not moved past
// it: records written in the same millisecond get URIs of the same form that still never repeat,
// without waiting for the clock.
QString NewURI()
{
    static QMutex lock;
    static qint64 lastSteps = 0;
    static QString lastText;
    QMutexLocker locker(&lock);
    qint64 steps = qint64(std::llround(Now() * kUriStepsPerDay));
    if (steps <= lastSteps)
        steps = lastSteps + 1;
    QString text = UriText(steps);
    while (text == lastText)
        text = UriText(++steps);
    lastSteps = steps;
    lastText = text;
    return text;
}

QString SetURIField(TDataSet* dataSet, bool force)
{
    QString result;
    try {
        TField* field = dataSet ? dataSet->FindField("URI") : nullptr;
        if (!field)
            return result;
        const TDataSetState state = dataSet->State();
        if (state != dsEdit && state != dsInsert && state != dsSetKey)
            return result;
        if (force || field->IsNull() || field->AsString().isEmpty() || field->AsString() == QLatin1String("0")) {
            field->SetAsString(NewURI());
            result = field->AsString();
        }
    } catch (...) {
    }
    return result;
}

QString SetURIField(TDataSet* dataSet, bool force, QString& uri)
{
    uri = SetURIField(dataSet, force);
    return uri;
}
