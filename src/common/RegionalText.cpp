/*
 * Reads numbers, amounts, dates and times as a user types them and writes them back, by the
 * default QLocale at the time of the call. ReadNumber peels off brackets, signs and the currency
 * symbol, then hands the digits to PlainDigits, which rewrites them for the C locale.
 * ReadDayAndTime cuts a time off the end of the text first and reads what is left as a date. Text
 * that cannot be read gives no value instead of a partial one. A time without a date is carried on
 * NoDateDay, which GeneralDateText leaves out again.
 */
#include "common/RegionalText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace alv {

namespace {

// Blanks around a value: spaces and the no-break spaces locales put in amounts.
bool IsBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Text of blanks alone gives an empty string. Tabs and line breaks are not blanks here and stay.
QString WithoutBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlankChar(text.at(start)))
        ++start;
    while (end > start && IsBlankChar(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// An empty prefix is refused because startsWith accepts it, which would count as found in a locale
// without a currency symbol. Blanks behind the prefix go too, so "$ 5" leaves "5".
bool StripPrefix(QString& text, const QString& prefix)
{
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return false;
    text = WithoutBlanks(text.mid(prefix.size()));
    return true;
}

bool StripSuffix(QString& text, const QString& suffix)
{
    if (suffix.isEmpty() || !text.endsWith(suffix))
        return false;
    text = WithoutBlanks(text.chopped(suffix.size()));
    return true;
}

// Some locales use a minus sign other than the hyphen, so both are accepted. A locale sign longer
// than one character cannot match here.
bool IsSign(QChar c, const QLocale& locale)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || QString(c) == locale.negativeSign()
        || QString(c) == locale.positiveSign();
}

bool IsNegativeSign(QChar c, const QLocale& locale)
{
    return c == QLatin1Char('-') || QString(c) == locale.negativeSign();
}

// The digits of a number without sign or symbol, rewritten for the C locale.
std::optional<QString> PlainDigits(const QString& text, const QLocale& locale)
{
    // With "," for groups and "." as decimal point, "1,234.50" becomes "1234.50". Only the digits
    // 0 to 9 are accepted.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Where groups are parted by a no-break space, a typed ordinary space is accepted as well.
    const bool blankGroups = group.size() == 1 && IsBlankChar(group.at(0));
    QString whole;
    QString fraction;
    QString exponent;
    enum { Whole, Fraction, Exponent } part = Whole;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (part == Whole ? whole : part == Fraction ? fraction : exponent).append(c);
        } else if (part == Whole && (QString(c) == group || (blankGroups && IsBlankChar(c)))) {
            // Group signs are dropped wherever they stand in the whole part, without checking for
            // groups of three: "1,2,3" reads as 123.
            continue;
        } else if (part == Whole && QString(c) == decimal) {
            part = Fraction;
        } else if (part != Exponent && (c == QLatin1Char('E') || c == QLatin1Char('e'))) {
            // An exponent needs a digit before it, so "e5" is refused.
            if (whole.isEmpty() && fraction.isEmpty())
                return std::nullopt;
            part = Exponent;
            if (i + 1 < text.size() && IsSign(text.at(i + 1), locale)) {
                exponent.append(IsNegativeSign(text.at(i + 1), locale) ? QLatin1Char('-') : QLatin1Char('+'));
                // Steps over the sign, which the next round would refuse.
                ++i;
            }
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Refuses an exponent without digits, as in "1e" or "1e+".
    if (part == Exponent && !exponent.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    // A missing whole part becomes 0, so ".5" gives "0.5"; "5." gives "5".
    QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        plain += QLatin1Char('.') + fraction;
    if (part == Exponent)
        plain += QLatin1Char('e') + exponent;
    return plain;
}

// The order of day, month and year in the short date format, as "dMy" etc.
QString DateOrder(const QLocale& locale)
{
    // "M/d/yy" gives "Mdy". A part missing from the format sorts to the end, so the result has
    // three letters in any case and callers may index it.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<QPair<qsizetype, QChar>> found;
    for (const QChar part : { QLatin1Char('d'), QLatin1Char('M'), QLatin1Char('y') }) {
        const qsizetype at = format.indexOf(part);
        found.append({ at < 0 ? format.size() : at, part });
    }
    std::sort(found.begin(), found.end());
    QString order;
    for (const auto& [at, part] : found)
        order.append(part);
    return order;
}

// Tries the locale's names first, then the English ones, full and short, ignoring case. The known
// name loses its closing point because ReadDatePart has already split the typed text at points.
std::optional<int> MonthOfName(const QString& name, const QLocale& locale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& names : { locale, english }) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType form : { QLocale::LongFormat, QLocale::ShortFormat }) {
                QString known = names.monthName(month, form);
                if (known.endsWith(QLatin1Char('.')))
                    known.chop(1);
                if (!known.isEmpty() && known.compare(name, Qt::CaseInsensitive) == 0)
                    return month;
            }
        }
    }
    return std::nullopt;
}

bool IsDayName(const QString& name, const QLocale& locale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& names : { locale, english })
        for (int day = 1; day <= 7; ++day)
            for (const QLocale::FormatType form : { QLocale::LongFormat, QLocale::ShortFormat }) {
                QString known = names.dayName(day, form);
                if (known.endsWith(QLatin1Char('.')))
                    known.chop(1);
                if (!known.isEmpty() && known.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
    return false;
}

// A number with the count of digits typed, which tells "05" from "2005". A number above 31 cannot
// be a day, so it may be a year even with two digits.
struct DateNumber {
    int value = 0;
    qsizetype digits = 0;
    bool CanBeYear() const { return digits >= 3 || value > 31; }
};

std::optional<int> YearOf(const DateNumber& number)
{
    // Up to two digits fall in 1930 to 2029: 29 gives 2029 and 30 gives 1930. Longer ones count as
    // typed and must lie from 100 to 9999.
    if (number.digits <= 2)
        return number.value < 30 ? 2000 + number.value : 1900 + number.value;
    if (number.value < 100 || number.value > 9999)
        return std::nullopt;
    return number.value;
}

std::optional<QDate> MakeDate(const DateNumber& year, int month, int day)
{
    const std::optional<int> y = YearOf(year);
    if (!y)
        return std::nullopt;
    // QDate does the range check, so month 13 or 30 February gives no date.
    const QDate date(*y, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Splits the text into numbers and at most one month name, then assigns them by how many there
// are. `today` gives the year where none was typed.
std::optional<QDate> ReadDatePart(const QString& text, const QDate& today, const QLocale& locale)
{
    static const QRegularExpression separators(QStringLiteral("[\\s/.,\\-\\x{00A0}]+"));
    QList<DateNumber> numbers;
    std::optional<int> namedMonth;
    for (const QString& token : text.split(separators, Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int value = token.toInt(&isNumber);
        // toInt also takes a leading "+", which the digit test rejects. A number too big for an
        // int fails here and ends as unreadable text.
        if (isNumber && token.at(0).isDigit()) {
            numbers.append({ value, token.size() });
        } else if (const std::optional<int> month = MonthOfName(token, locale); month && !namedMonth) {
            // A day name is allowed only ahead of the numbers and the month, and is not compared
            // with the date. A second month name is refused.
            namedMonth = month;
        } else if (!IsDayName(token, locale) || !numbers.isEmpty() || namedMonth) {
            return std::nullopt;
        }
    }
    // Marked as four digits so that YearOf takes it as it is.
    const DateNumber thisYear { today.year(), 4 };
    if (namedMonth) {
        // Either order works: "5 Mar 2024" and "2024 Mar 5" give the same day. In "5 Mar 24" the 5
        // cannot be a year, so 24 is taken and becomes 2024.
        if (numbers.size() == 2)
            return numbers[0].CanBeYear() ? MakeDate(numbers[0], *namedMonth, numbers[1].value)
                                          : MakeDate(numbers[1], *namedMonth, numbers[0].value);
        // "Mar 2024" is 1 March 2024, while "Mar 5" is 5 March of this year.
        if (numbers.size() == 1)
            return numbers[0].CanBeYear() ? MakeDate(numbers[0], *namedMonth, 1)
                                          : MakeDate(thisYear, *namedMonth, numbers[0].value);
        return std::nullopt;
    }
    const QString order = DateOrder(locale);
    if (numbers.size() == 3) {
        // A leading year of three or more digits means year, month, day in every locale, as in
        // "2024-03-05".
        if (numbers[0].digits >= 3)
            return MakeDate(numbers[0], numbers[1].value, numbers[2].value);
        DateNumber year;
        int month = 0;
        int day = 0;
        for (int i = 0; i < 3; ++i) {
            // Follows the locale's order with no second try: "3/4/05" is 4 March 2005 under "Mdy"
            // and 3 April 2005 under "dMy".
            const QChar part = order.at(i);
            if (part == QLatin1Char('y'))
                year = numbers[i];
            else if (part == QLatin1Char('M'))
                month = numbers[i].value;
            else
                day = numbers[i].value;
        }
        return MakeDate(year, month, day);
    }
    if (numbers.size() == 2) {
        if (numbers[0].digits >= 3)
            return MakeDate(numbers[0], numbers[1].value, 1);
        // Under "Mdy", "13/4" fails as month 13 and is then read as 13 April.
        const bool monthBeforeDay = order.indexOf(QLatin1Char('M')) < order.indexOf(QLatin1Char('d'));
        const int month = monthBeforeDay ? numbers[0].value : numbers[1].value;
        const int day = monthBeforeDay ? numbers[1].value : numbers[0].value;
        // As the day and month of this year, either way round, else a month and its year.
        if (std::optional<QDate> date = MakeDate(thisYear, month, day))
            return date;
        if (std::optional<QDate> date = MakeDate(thisYear, day, month))
            return date;
        // "3/45" fits no day of this year, so it becomes 1 March 1945. "2/30" gives nothing, as 30
        // is too small to pass for a year.
        if (numbers[1].CanBeYear())
            return MakeDate(numbers[1], numbers[0].value, 1);
    }
    return std::nullopt;
}

// A time at the end of the text; `rest` gets what stands before it.
std::optional<QTime> ReadTimePart(const QString& text, QString& rest, const QLocale& locale)
{
    // Escaped because a locale's marks can hold points, as in "a.m.", which a pattern would take
    // for any character.
    const QString am = QRegularExpression::escape(locale.amText());
    const QString pm = QRegularExpression::escape(locale.pmText());
    const QString marks = QStringLiteral("(am|pm|a|p|%1|%2)").arg(am, pm);
    const QRegularExpression withColon(
        QStringLiteral("(?:^|\\s)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?:\\s*%1)?$").arg(marks),
        QRegularExpression::CaseInsensitiveOption);
    // An hour alone needs a mark; a bare number is left for the date.
    const QRegularExpression hourOnly(
        QStringLiteral("(?:^|\\s)(\\d{1,2})\\s*%1$").arg(marks), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = withColon.match(text);
    int hour = 0;
    int minute = 0;
    int second = 0;
    QString mark;
    if (match.hasMatch()) {
        hour = match.captured(1).toInt();
        minute = match.captured(2).toInt();
        second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
        mark = match.captured(4);
    } else {
        match = hourOnly.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        hour = match.captured(1).toInt();
        mark = match.captured(2);
    }
    if (!mark.isEmpty()) {
        const bool isPm = mark.compare(locale.pmText(), Qt::CaseInsensitive) == 0
            || mark.startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
        // A mark goes only with hours 1 to 12. Then 12 am becomes 0, 12 pm stays 12 and 3 pm
        // becomes 15.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (isPm ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    // For 25:00 or 10:75 `rest` is left untouched, so the caller still holds the whole text, which
    // then fails as a date.
    if (!time.isValid())
        return std::nullopt;
    // Closing commas go too, so "3/4/2024, 5:00" leaves "3/4/2024".
    rest = WithoutBlanks(text.left(match.capturedStart(0)));
    while (rest.endsWith(QLatin1Char(',')))
        rest = WithoutBlanks(rest.chopped(1));
    return time;
}

} // namespace

// Stands for "no date" in a value that holds only a time. ReadDayAndTime sets it and
// GeneralDateText tests for it, so both must use the same day.
QDate NoDateDay()
{
    return QDate(1899, 12, 30);
}

std::optional<double> ReadNumber(const QString& text)
{
    const QLocale locale;
    QString rest = WithoutBlanks(text);
    bool negative = false;
    bool signed_ = false;
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')'))) {
        rest = WithoutBlanks(rest.mid(1, rest.size() - 2));
        // Brackets count as the sign, so "(5)" is -5, and "(-5)" is refused because the inner sign
        // stays in the digits.
        negative = signed_ = true;
    }
    const QString symbol = locale.currencySymbol();
    auto takeSign = [&](bool atStart) {
        if (rest.isEmpty() || signed_)
            return;
        const QChar c = atStart ? rest.front() : rest.back();
        if (!IsSign(c, locale))
            return;
        negative = IsNegativeSign(c, locale);
        signed_ = true;
        rest = WithoutBlanks(atStart ? rest.mid(1) : rest.chopped(1));
    };
    // The sign may stand before the symbol, after it or at the end: "-$5", "$-5" and "$5-" all
    // give -5. Once one is taken, a further sign is left for PlainDigits to refuse.
    takeSign(true);
    if (!StripPrefix(rest, symbol))
        StripSuffix(rest, symbol);
    takeSign(true);
    takeSign(false);
    if (rest.isEmpty())
        return std::nullopt;
    const std::optional<QString> plain = PlainDigits(rest, locale);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(*plain, &ok);
    // Values too large for a double, such as 1e999, give no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

QString NumberText(double value)
{
    QLocale locale;
    // Writes the fewest digits that read back as the same double, without group signs: 1234.5
    // stays "1234.5" in English.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString CurrencyText(double value)
{
    // The empty symbol lets QLocale use its own; 1234.5 is "$1,234.50" in US English.
    return QLocale().toCurrencyString(value, QString(), 2);
}

std::optional<DayAndTime> ReadDayAndTime(const QString& text, const QDate& today)
{
    const QLocale locale;
    QString rest = WithoutBlanks(text);
    if (rest.isEmpty())
        return std::nullopt;
    // Starts as the whole text, since ReadTimePart changes it only when it finds a time.
    QString datePart = rest;
    const std::optional<QTime> time = ReadTimePart(rest, datePart, locale);
    if (time && datePart.isEmpty())
        return DayAndTime { NoDateDay(), *time };
    const std::optional<QDate> date = ReadDatePart(datePart, today, locale);
    if (!date)
        return std::nullopt;
    // A date without a time gets midnight.
    return DayAndTime { *date, time.value_or(QTime(0, 0)) };
}

std::optional<QDateTime> ReadDate(const QString& text, const QDate& today)
{
    const std::optional<DayAndTime> read = ReadDayAndTime(text, today);
    if (!read)
        return std::nullopt;
    return QDateTime(read->day, read->time);
}

QString GeneralDateText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QLocale locale;
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // Widens a two-digit year so the century shows. The test matters: replacing inside "yyyy"
    // would double it to eight letters.
    if (!dateFormat.contains(QStringLiteral("yyyy")))
        dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    // The long time format without its time zone.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    timeFormat.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    const bool withDate = value.date() != NoDateDay();
    // Midnight is left out beside a date but written when there is none, so a valid value does not
    // come out empty.
    const bool withTime = value.time() != QTime(0, 0) || !withDate;
    QStringList parts;
    if (withDate)
        parts.append(locale.toString(value.date(), dateFormat));
    if (withTime)
        parts.append(locale.toString(value.time(), timeFormat));
    return parts.join(QLatin1Char(' '));
}

// Null gives no number. Numeric columns are taken directly, with no locale involved; other types
// go through their text and ReadNumber, where blank or unreadable text also gives none.
std::optional<double> StoredNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return ReadNumber(value.toString());
    }
}

} // namespace alv
