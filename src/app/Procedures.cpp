/*
 * Helpers for blank, numeric and Null values, and the letter prefix of a sort name, whose padding
 * depends on its measured width. TextToWhole chains the numeric check, the trimming and the
 * rounding. LetterPrefix measures with the function it is given, else the stored one, else the
 * application's font.
 */
#include "app/Procedures.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <cmath>
#include <limits>

namespace alv {

bool IsBlank(const QString& text)
{
    // Compares code units: an empty text and one blank count as blank, but two blanks sort after
    // one and do not.
    return !(text > QStringLiteral(" "));
}

bool IsNumericText(const QString& text)
{
    // Accepts "5." and ".5" with blanks around them, but no exponent and no group separators.
    static const QRegularExpression number(QStringLiteral(R"(^ *[+-]?(\d+\.?\d*|\.\d+) *$)"));
    return number.match(text).hasMatch();
}

qint64 RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    // An exact half goes to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3,
    // odd) becomes -2.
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
    // This coarse bound keeps the cast to qint64 defined; the exact range is tested after
    // rounding, so 2147483647.4 passes and 2147483647.5 does not.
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

TwipsMeasure TwipsMeasureForFont(const QFont& font)
{
    return [font](const QString& text) {
        const QFontMetrics metrics(font);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        return metrics.horizontalAdvance(text) * (1440.0 / dpi);
    };
}

namespace {
TwipsMeasure sMeasure;
}

void SetLetterPrefixMeasure(TwipsMeasure measure)
{
    sMeasure = std::move(measure);
}

TwipsMeasure CurrentLetterPrefixMeasure()
{
    if (sMeasure)
        return sMeasure;
    // Font metrics need a QGuiApplication; without one each width is 0, which gives the widest
    // padding.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return TwipsMeasureForFont(QGuiApplication::font());
    return [](const QString&) { return 0.0; };
}

QStringView PrefixLetter(const QString& sortName)
{
    if (sortName.isEmpty())
        return {};
    // A surrogate pair is kept whole, as half of it is no character.
    const qsizetype length = sortName.at(0).isHighSurrogate() && sortName.size() > 1 ? 2 : 1;
    // The view points into sortName, which must outlive it.
    return QStringView(sortName).left(length);
}

QString LetterPrefix(const QString& sortName, const TwipsMeasure& measure)
{
    QString prefix = PrefixLetter(sortName).toString().toUpper();
    prefix += QLatin1Char(':');

    const double width = measure ? measure(prefix) : CurrentLetterPrefixMeasure()(prefix);

    int blanks = 0;
    if (width <= 100)
        blanks = 4;
    else if (width >= 101 && width <= 140)
        blanks = 3;
    else if (width >= 141 && width <= 200)
        blanks = 2;
    else if (width >= 201)
        blanks = 1;
    return prefix + QString(blanks, QLatin1Char(' '));
}

} // namespace alv
