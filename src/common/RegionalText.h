#pragma once

// Numbers, amounts and dates as the user types and reads them, under the
// regional settings (the default QLocale). A box's check and the save that
// stores the box read with the same function, so a value the check accepts is
// the value stored: "1,000" in en_US is a thousand, "1,5" in de_DE one and a half.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace alv {

// A number: blanks around it; one sign before or after it, or parentheses for
// a negative amount; the currency symbol before or after it; group separators
// in the whole part; the decimal separator; an exponent ("1E5", "2,5E-3" in
// de_DE). None for any other text, the empty one included.
std::optional<double> ReadNumber(const QString& text);

// A stored value as a number: numbers as they are, texts read by ReadNumber;
// none for Null.
std::optional<double> StoredNumber(const QVariant& value);

// A number the plain way: the locale's decimal separator, no grouping, as
// many digits as the value needs.
QString NumberText(double value);

// An amount in the currency format: symbol, grouping and two decimals.
QString CurrencyText(double value);

// A date, a time, or a date and a time. The date's numbers follow the order
// of the short date format (year first when the first has three or four
// digits), separated by "/", "-", ".", "," or blanks; a month may be named; a
// two-digit year is 1930-2029; two numbers are a day and month of `today`'s
// year, or else a month and year (its first day). The time is h:mm or h:mm:ss
// with an optional AM/PM, or an hour with AM/PM. A time alone is on
// 1899-12-30, the day that stands for "no date".
std::optional<QDateTime> ReadDate(const QString& text, const QDate& today = QDate::currentDate());

// The same reading as a day and a wall-clock time, with no time zone: a day
// whose midnight daylight saving skips still has its midnight here.
struct DayAndTime {
    QDate day;
    QTime time;
};
std::optional<DayAndTime> ReadDayAndTime(const QString& text, const QDate& today = QDate::currentDate());

// The general date format: the short date with a four-digit year and the
// time with seconds; a time alone leaves the date out, midnight the time.
QString GeneralDateText(const QDateTime& value);

// The day a time without a date is stored on.
QDate NoDateDay();

} // namespace alv
