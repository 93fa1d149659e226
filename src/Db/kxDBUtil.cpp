#include "src/Db/kxDBUtil.h"

#include "src/Platform/Rtl/SysUtils.h"

#include <QStringList>

QString BuildInsertSQLFromDataset(const QString& tableName, TDataSet* dataSet, const QString& quoteChars)
{
    if (quoteChars.size() < 2)
        throw ERangeError(QStringLiteral("Range check error"));
    QStringList names, values;
    for (TField* f : dataSet->Fields()) {
        names << quoteChars[0] + f->FieldName() + quoteChars[1];
        if (f->IsNull()) {
            values << QStringLiteral("NULL");
            continue;
        }
        const TFieldType t = f->DataType();
        if (IsStringType(t)) {
            const QString text = f->AsString();
            values << (text.isEmpty() ? QStringLiteral("NULL") : QuotedStr(text));
        } else if (t == ftBoolean) {
            values << (f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (t == ftDate) {
            values << QuotedStr(FormatDateTime(QStringLiteral("yyyy\"-\"mm\"-\"dd"), f->AsDateTime()));
        } else if (t == ftTime) {
            values << QuotedStr(FormatDateTime(QStringLiteral("hh\":\"nn\":\"ss"), f->AsDateTime()));
        } else if (t == ftDateTime || t == ftTimeStamp) {
            values << QuotedStr(FormatDateTime(QStringLiteral("yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss"), f->AsDateTime()));
        } else if (IsFloatType(t)) {
            // The number as SQL reads it, whatever the decimal separator of the settings.
            values << QString::number(f->AsFloat(), 'g', 15);
        } else if (IsIntegerType(t)) {
            values << QString::number(f->AsLargeInt());
        } else {
            values << f->DisplayText();
        }
    }
    return QStringLiteral("INSERT INTO %1 (").arg(tableName) + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
           + values.join(QLatin1Char(',')) + QLatin1Char(')');
}
