#include "Shared/Common/URI.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/RtlMath.h"

namespace {
QString ClockURI()
{
    return FloatToSQLStr(RoundToDecimals(Now(), 10));
}
} // namespace

QString NewURI()
{
    const QString uri = ClockURI();
    while (ClockURI() == uri) {
    }
    return uri;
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
