/*
 * Cuts TOC text into frame numbers and turns the differences between them, or a device's packed
 * length, into minutes and seconds.
 */
#include "shared/TocText.h"

#include "base/TocFrames.h"
#include "platform/cdaudio/ICdDevice.h"

#include <QStringList>

namespace alv {

QString TocKey(const QString& toc)
{
    return toc.left(kTocKeyLength);
}

std::optional<QList<qint64>> TocOffsets(const QString& toc)
{
    QList<qint64> offsets;
    // Empty text or a doubled blank yields an empty part, which is no number, so the whole text is
    // refused.
    for (const QString& part : toc.split(QLatin1Char(' '))) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok || !IsTocFrame(value))
            return std::nullopt;
        offsets.append(value);
    }
    return offsets;
}

QString DurationText(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> TrackDurationText(const QString& toc, int track)
{
    const auto offsets = TocOffsets(toc);
    // The last number only ends the last track, hence track < size. For "150 15150 30150" track 2
    // lasts 15000 frames, 200 seconds: "3:20".
    if (!offsets || track < 1 || track >= offsets->size())
        return std::nullopt;
    const qint64 frames = offsets->at(track) - offsets->at(track - 1);
    return DurationText(FramesToSeconds(frames));
}

QString DiscLengthText(qint32 packedLength)
{
    return QStringLiteral("%1:%2")
        .arg(PackedMinutes(packedLength))
        .arg(PackedSeconds(packedLength), 2, 10, QLatin1Char('0'));
}

} // namespace alv
