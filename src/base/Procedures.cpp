/*
 * Text, number and Null helpers that share no state beyond one compiled pattern. TextToWhole
 * chains three of them: IsNumericText admits the text, TrimBlanks strips it and RoundHalfEven
 * rounds the parsed value. NullToBlankText likewise builds on NullToBlank.
 */
#include "base/Procedures.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace alv {

bool IsBlank(const QString& text)
{
    return !(text > QStringLiteral(" "));
}

bool IsNumericText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^ *[+-]?(\d+\.?\d*|\.\d+) *$)"));
    return number.match(text).hasMatch();
}

qint64 RoundHalfEven(double value)
{
    // floor keeps the fraction from 0 up to 1 for negatives too: -2.5 gives lower -3 and fraction
    // 0.5, and as -3 is odd the result is -2.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return static_cast<qint64>(result);
}

std::optional<qint32> TextToWhole(const QString& text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    bool ok = false;
    const double value = TrimBlanks(text).toDouble(&ok);
    // Bounds the value before the cast to qint64; the exact 32-bit check waits until after
    // rounding, since 2147483647.5 rounds up to 2147483648 and is refused.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 3.0e9)
        return std::nullopt;
    const qint64 whole = RoundHalfEven(value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

QString LTrimBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

QString RTrimBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString TrimBlanks(const QString& text)
{
    return LTrimBlanks(RTrimBlanks(text));
}

QVariant NullToBlank(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value;
}

QString NullToBlankText(const QVariant& value)
{
    return NullToBlank(value).toString();
}

} // namespace alv
