#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// A date and time as the system stores and computes it: days counted from 30 December 1899 with the
// time of day as the fraction. Negative values count back from that day; their fraction is still the
// time of day.
using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr qint64 MSecsPerDay = 24LL * 60 * 60 * 1000;
// Day number of 1 January 0001, as the run time counts it from 30 December 1899.
constexpr double DateDelta = 693594;
// The smallest date the system accepts (1 January 0100) and the largest (31 December 9999).
constexpr TDateTime MinDateTime = -657434.0;
constexpr TDateTime MaxDateTime = 2958465.99999;

QDate DateTimeBase(); // 30 December 1899

// Builds a date; an impossible date raises EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Builds a time of day; an impossible time raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
// As DecodeDate; false when the value lies outside the dates the calendar can hold.
bool TryDecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);

// Day of the week, 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);
// Day of the week, 1 for Monday to 7 for Sunday (ISO).
int DayOfTheWeek(TDateTime value);
int DayOfTheYear(TDateTime value);
int DaysInAMonth(int year, int month);

TDateTime Date();
TDateTime Time();
TDateTime Now();
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Adds whole months; the day is cut back to the last day of the resulting month when needed.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncHour(TDateTime value, qint64 hours = 1);
TDateTime IncMinute(TDateTime value, qint64 minutes = 1);
TDateTime IncSecond(TDateTime value, qint64 seconds = 1);
int DaysBetween(TDateTime a, TDateTime b);
int MonthsBetween(TDateTime a, TDateTime b);
int YearsBetween(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);
TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value);
TDateTime StartOfTheYear(TDateTime value);
TDateTime EndOfTheYear(TDateTime value);

// Conversions to and from Qt's date types (local time, no time zone arithmetic). A value outside the
// years 1 to 9999 converts to an invalid QDate / QDateTime.
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateToDateTime(const QDate& date);
TDateTime QTimeToDateTime(const QTime& time);
TDateTime QDateTimeToDateTime(const QDateTime& dateTime);
