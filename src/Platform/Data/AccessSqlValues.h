#pragma once

#include <QByteArray>
#include <QString>

// Values as the Access functions of the engine see them, and the conversions between numbers, texts
// and dates that Access applies to them. Shared by the engine functions, Format and the crosstab.
namespace AccessSql::Values {

struct Value {
    enum Kind { Null, Integer, Real, Text, Blob } K = Null;
    qint64 I = 0;
    double D = 0;
    QString S;
    QByteArray B;

    bool IsNull() const { return K == Null; }
    bool IsNumber() const { return K == Integer || K == Real; }
    double Num() const { return K == Integer ? double(I) : D; }

    static Value OfInt(qint64 i)
    {
        Value v;
        v.K = Integer;
        v.I = i;
        return v;
    }
    static Value OfReal(double d)
    {
        Value v;
        v.K = Real;
        v.D = d;
        return v;
    }
    static Value OfText(const QString& s)
    {
        Value v;
        v.K = Text;
        v.S = s;
        return v;
    }
};

// A number as Access writes it when it becomes text (CStr, &): whole numbers without decimals, others
// with up to 15 significant digits and the decimal separator of the format settings.
QString NumberText(double value);
// The value as text: numbers as NumberText, texts as they are, Null as "".
QString ValueText(const Value& value);
// A text that is a number as a whole (blanks around it allowed), with the decimal separator of the
// format settings or a point.
bool TextToNumber(const QString& text, double& value);
// A text that is a date, a date and time, or a time: the short date format of the settings first,
// then year-month-day and the #m/d/yyyy# forms.
bool TextToDate(const QString& text, double& value);
// A text that is a yes/no: True, Yes, False, No (any case) or a number (any other than 0 is true).
bool TextToBool(const QString& text, bool& value);
// The value as a number (texts converted as a whole); false for Null, blobs and texts that are not
// numbers.
bool ToNumber(const Value& value, double& result);
// The value as a date (numbers are day counts, texts are read as dates).
bool ToDate(const Value& value, double& result);

// VB's Format of a value with a format text (named formats, number, date and text pictures).
// Null gives a null result (isNull set).
QString FormatValue(const Value& value, const QString& format, bool& isNull);

// Rounds halves to even at the given number of decimals (VB's Round).
double RoundHalfEven(double value, int decimals);

} // namespace AccessSql::Values
