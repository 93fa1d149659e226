#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Text, number and date conversions of the run time, with the rules the system's code assumes.
// Positions are 1-based as the system counts them.

// --- Text -------------------------------------------------------------------------------------------

// Removes leading and trailing characters up to and including the blank (control characters too).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// Upper and lower case of the letters a-z only.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Upper and lower case of every letter.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
// Comparisons: negative, zero or positive. CompareText ignores the case of a-z; the Ansi forms ignore
// the case of every letter.
int CompareStr(const QString& a, const QString& b);
int CompareText(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
int AnsiCompareStr(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
// As AnsiSameText (QString::compare without case); plain ASCII letters are compared without the
// Unicode tables.
bool SameTextNoCase(QStringView a, QStringView b);
bool SameTextNoCase(QStringView a, QLatin1String b);
bool AnsiStartsText(const QString& sub, const QString& s);
bool AnsiEndsText(const QString& sub, const QString& s);
bool AnsiContainsText(const QString& s, const QString& sub);

// Position of sub in s from 1, or 0 when absent.
int Pos(const QString& sub, const QString& s);
// As Pos, searching from the given position.
int PosEx(const QString& sub, const QString& s, int offset = 1);
// count characters from the 1-based index; an index below 1 counts from 1, past the end gives "".
QString Copy(const QString& s, int index, int count = INT_MAX);
void Delete(QString& s, int index, int count);
void Insert(const QString& sub, QString& s, int index);
QString StringOfChar(QChar c, int count);
QString DupeString(const QString& s, int count);

// 'text' with the apostrophes inside doubled.
QString QuotedStr(const QString& s);
QString AnsiQuotedStr(const QString& s, QChar quote);
// Removes the quotes of AnsiQuotedStr; the text itself when it does not start with the quote.
QString AnsiDequotedStr(const QString& s, QChar quote);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern, int flags);

// --- Numbers ----------------------------------------------------------------------------------------

QString IntToStr(qint64 value);
// Hexadecimal in upper case, at least digits long.
QString IntToHex(qint64 value, int digits);
// Decimal, or hexadecimal after "$" or "0x"; anything else raises EConvertError
// "'text' is not a valid integer value".
int StrToInt(const QString& s);
qint64 StrToInt64(const QString& s);
int StrToIntDef(const QString& s, int def);
qint64 StrToInt64Def(const QString& s, qint64 def);
bool TryStrToInt(const QString& s, int& value);
bool TryStrToInt64(const QString& s, qint64& value);

// The text read with the current decimal separator (blanks around it allowed, an exponent allowed);
// anything else raises EConvertError "'text' is not a valid floating point value".
double StrToFloat(const QString& s);
double StrToFloatDef(const QString& s, double def);
bool TryStrToFloat(const QString& s, double& value);
bool StrToBool(const QString& s);
bool StrToBoolDef(const QString& s, bool def);
bool TryStrToBool(const QString& s, bool& value);
QString BoolToStr(bool value, bool useBoolStrs = false);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// The value in the given style: general (shortest form within precision significant digits), exponent,
// fixed and number (digits decimals, with thousand separators for number) and currency. Fixed, number
// and currency round their decimals on the value's first 15 significant digits, as FormatFloat does.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// General format with 15 significant digits.
QString FloatToStr(double value);
// The value laid out by a picture: "0" and "#" digit places, "." the decimal point, "," thousand
// separators, "E+"/"E-" exponents, quoted text, up to three sections for positive, negative and zero
// values separated by ";".
QString FormatFloat(const QString& format, double value);
// Money: the value rounded to the four decimals of the currency type, then general (CurrToStr) or in
// the given style.
QString CurrToStr(double value);
QString CurrToStrF(double value, TFloatFormat format, int digits);

// Delphi-style Format: %s %d %u %x %f %e %g %n %m %p with index ("%0:s"), left alignment ("%-10s"),
// width and precision, "*" taking them from the arguments. A specifier that does not fit its argument
// raises EConvertError "Format 'text' invalid or incompatible with argument".
QString Format(const QString& format, const QVariantList& args);

// --- Dates ------------------------------------------------------------------------------------------

// The value laid out by a picture of d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm, mmmm, yy, yyyy, h,
// hh, n, nn, s, ss, z, zzz, t, tt, c, am/pm, a/p, ampm, "/" (date separator), ":" (time separator)
// and quoted text. "m" right after an hour means minutes.
QString FormatDateTime(const QString& format, TDateTime value);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);

// A date in the order of the short date format (day, month and year separated by the date separator;
// the year may be left out or given with two digits). Anything else raises EConvertError
// "'text' is not a valid date".
TDateTime StrToDate(const QString& s);
TDateTime StrToDateDef(const QString& s, TDateTime def);
bool TryStrToDate(const QString& s, TDateTime& value);
// A time "h:n[:s[.z]]" with an optional AM/PM; else EConvertError "'text' is not a valid time".
TDateTime StrToTime(const QString& s);
bool TryStrToTime(const QString& s, TDateTime& value);
// A date, optionally followed by a time; else EConvertError "'text' is not a valid date and time".
TDateTime StrToDateTime(const QString& s);
TDateTime StrToDateTimeDef(const QString& s, TDateTime def);
bool TryStrToDateTime(const QString& s, TDateTime& value);

// --- File names -------------------------------------------------------------------------------------

constexpr QChar PathDelim = QLatin1Char('/');
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
// Folder part with its trailing delimiter ("/a/b/"), folder part without it ("/a/b"), name ("c.txt"),
// extension with its dot (".txt").
QString ExtractFilePath(const QString& fileName);
QString ExtractFileDir(const QString& fileName);
QString ExtractFileName(const QString& fileName);
QString ExtractFileExt(const QString& fileName);
QString ChangeFileExt(const QString& fileName, const QString& extension);
QString ExpandFileName(const QString& fileName);
bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& dir);
bool ForceDirectories(const QString& dir);
bool DeleteFile(const QString& fileName);
bool RenameFile(const QString& oldName, const QString& newName);
QString GetCurrentDir();
qint64 FileSize(const QString& fileName); // -1 when the file does not exist
TDateTime FileDateTime(const QString& fileName); // 0 when the file does not exist
