#pragma once

// Small rules that every window leans on: when a text counts as blank or as a
// number, whole-number conversion, trimming and Null handling.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <optional>

namespace alv {

// A text is blank when it does not sort after a single blank in code-unit order:
// "" and " " are blank, "  " is not.
bool IsBlank(const QString& text);

// Decimal digits with an optional sign and one decimal point, blanks around
// them allowed: "12", " -3.5 ", ".5", "+7." are numbers; "", "1e3", "1,000" are not.
bool IsNumericText(const QString& text);

// Rounds to the nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
qint64 RoundHalfEven(double value);

// A numeric text as a 32-bit whole number, halves to even; none when the text is
// not numeric or the value does not fit.
std::optional<qint32> TextToWhole(const QString& text);

// Remove leading and/or trailing blanks (spaces only; tabs and line breaks stay).
QString TrimBlanks(const QString& text);
QString LTrimBlanks(const QString& text);
QString RTrimBlanks(const QString& text);

// A database value unchanged, except that Null and an unassigned value give "".
QVariant NullToBlank(const QVariant& value);
// The same, as text.
QString NullToBlankText(const QVariant& value);

// Width of a text in twips.
using TwipsMeasure = std::function<double(const QString&)>;

} // namespace alv
