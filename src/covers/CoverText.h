#pragma once

// The text rules of the printed covers: how a line is fitted to its width,
// how track lines read, and where the inside cover's list puts its fonts and
// columns by the number of tracks.

#include "base/Procedures.h"

#include <QPoint>
#include <QString>
#include <QStringList>

namespace alv {

// A text fitted to a width: `first` is printed, and when the text was too wide
// `rest` goes on the next line, whole, without being measured again.
struct FittedText {
    QString first;
    QString rest;
    bool broken = false;

    bool operator==(const FittedText&) const = default;
};

// A text no wider than `width` twips comes back whole and trimmed of blanks.
// A wider one breaks after the last blank of its longest beginning narrower
// than width + 1 (inside the word when that beginning has no blank): the first
// part as it stands, the rest trimmed.
FittedText FitText(const QString& text, double width, const TwipsMeasure& measure);

// The number column of a track list: "  7:", " 12:", "105:".
QString TrackNumberText(qint64 number);

// A track's line in the list: the title, and " - " with the first 80
// characters of the track's artist unless the artists are hidden, the track
// artist is blank, or it equals the cover's artist once both are trimmed
// (case counts).
QString TrackListTitle(
    const QString& title, const QString& trackArtist, const QString& coverArtist, bool hideArtists);

// True for a duration of ten minutes or more: the part before its first colon
// is a number above 9.
bool IsLongDuration(const QString& duration);

// The inside cover's list font by the number of tracks: Arial 10, Arial 8 for
// more than 22 tracks, "Small Fonts" 6 for more than 30.
struct CoverFont {
    QString face;
    double points = 0;

    bool operator==(const CoverFont&) const = default;
};
CoverFont InsideListFont(int trackCount);

// Offsets from the inside cover's column of a track's duration and of the
// total line: long durations and long totals move left so their digits line
// up with the rest.
int InsideDurationOffset(const QString& duration, int trackCount);
int InsideTotalOffset(const QString& total, int trackCount);

// The front cover's lines under the title, skipping the blank ones:
// "Year: ", "Label: ", "Catalog #: " and the text.
QStringList FrontCoverDetailLines(const QString& year, const QString& label, const QString& catalogNumber);

} // namespace alv
