/*
 * Turns typed or stored track data into the values and texts the program keeps and shows, without
 * holding any state between calls. Track numbers take one path: a node's text is cut at its colon,
 * read under the regional settings, rounded, then range-checked. An empty optional means no usable
 * number, or, for the album total, no change.
 */
#include "common/TrackRules.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/RegionalText.h"

#include <cmath>
#include <limits>

namespace alv {

// Splits at the first colon, so a second colon lands in the seconds and fails their number test.
// "4:7" becomes "4:07" and ":30" becomes "0:30".
QString NormalisedDuration(const QString& text)
{
    if (text.isEmpty())
        return text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    // Read as the total reads a duration, so whatever is kept also adds up.
    QString seconds = text.mid(colon + 1);
    if (seconds.isEmpty() || !IsNumericText(seconds))
        return {};
    QString minutes = text.left(colon);
    if (minutes.isEmpty() || !IsNumericText(minutes))
        minutes = QStringLiteral("0");
    // Trimmed before the length test, because a blank would count as a digit and " 7" would miss
    // its zero.
    seconds = TrimBlanks(seconds);
    if (seconds.size() == 1)
        seconds.prepend(QLatin1Char('0'));
    return TrimBlanks(minutes) + QLatin1Char(':') + seconds;
}

bool DurationCharAllowed(QChar typed)
{
    // One range covers digits and colon because ":" directly follows "9" in the character set.
    return (typed >= QLatin1Char('0') && typed <= QLatin1Char(':')) || typed == QLatin1Char('\b');
}

std::optional<qint32> TrackNumberOf(const QString& text)
{
    const std::optional<double> value = ReadNumber(text);
    // A coarse bound that keeps the conversion to 64 bits well defined; the exact limit is tested
    // after rounding, so 2147483647.4 still gives 2147483647 while 2147483647.5 rounds up and is
    // refused.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 3.0e9)
        return std::nullopt;
    const qint64 whole = RoundHalfEven(*value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

std::optional<qint32> TrackNumberOfNodeText(const QString& nodeText)
{
    const qsizetype colon = nodeText.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return TrackNumberOf(LTrimBlanks(nodeText.left(colon)));
}

QString TrackUpdatedLine(const QVariant& lastUpdate)
{
    if (!lastUpdate.isValid() || lastUpdate.isNull())
        return {};
    QDateTime when = FromDbDate(lastUpdate);
    // A value that does not convert as a database date gets a second chance as text in the user's
    // own date format.
    if (!when.isValid()) {
        const std::optional<QDateTime> typed = ReadDate(lastUpdate.toString());
        if (!typed)
            return {};
        when = *typed;
    }
    return QStringLiteral("This track was last updated manually on ") + GeneralDateText(when);
}

std::optional<QString> TotalAfterDelete(const QString& remainingTotal, int remainingTracks)
{
    // The total is compared as text, and any other total is returned whatever the track count.
    // With "0", no tracks left gives an empty string to store, while three left gives no value.
    if (remainingTotal != QLatin1String("0"))
        return remainingTotal;
    if (remainingTracks == 0)
        return QString();
    return std::nullopt;
}

Message InvalidTrackNumber()
{
    return { QStringLiteral("Invalid Track number"),
        QStringLiteral("Track is invalid.  It must be a number.") };
}

Message DuplicateTrackNumber(const QString& typed)
{
    return { QStringLiteral("Track number already exists"),
        QStringLiteral("You already have a track number ") + typed
            + QStringLiteral(".  Your change to the track number has been cancelled to prevent a duplicate "
                             "track number.") };
}

Message InvalidBpm()
{
    return { QStringLiteral("Invalid Beats per Minute"),
        QStringLiteral("Beats per Minute is invalid.  It must be a number.") };
}

Message BpmTooLarge()
{
    return { QString(), QStringLiteral("Beats per minute cannot be greater than 9999.") };
}

Message NoTracksToDelete()
{
    return { QStringLiteral("Nothing to delete"), QStringLiteral("No tracks to delete.") };
}

Message ConfirmTrackDelete(const QString& track)
{
    return { QStringLiteral("Confirm Deletion"),
        QStringLiteral("Are you sure you want to delete track ") + track + QLatin1Char('?'), MsgIcon::None,
        MsgButtons::YesNo, 2 };
}

} // namespace alv
