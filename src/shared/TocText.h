#pragma once

// Rules of the TOC text: the start address of each track, then the lead-out,
// as decimal frame counts (75 a second) separated by single blanks.

#include <QList>
#include <QString>

#include <optional>

namespace alv {

// Albums keep this many characters of the TOC text in TOC; the duplicate
// test compares them, so two discs agreeing that far count as one.
inline constexpr qsizetype kTocKeyLength = 253;

// The first 253 characters, as stored in tblAlbums.TOC.
QString TocKey(const QString& toc);

// The numbers of the TOC text; none when any part is not a whole number
// within 0 to 450,000 frames.
std::optional<QList<qint64>> TocOffsets(const QString& toc);

// Whole minutes, ":" and two-digit seconds: 185 -> "3:05".
QString DurationText(qint64 seconds);

// Duration of track `track` (from 1): numbers track and track + 1 of the TOC,
// their difference / 75 rounded to the nearest second. None when the TOC does
// not reach that far.
std::optional<QString> TrackDurationText(const QString& toc, int track);

// The disc length from the device's packed length: low byte minutes, next
// byte seconds: "58:07".
QString DiscLengthText(qint32 packedLength);

} // namespace alv
