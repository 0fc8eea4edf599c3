#pragma once

// The rules of the round CD label, printed and previewed: where each brand's
// label sheet puts the text, how far the offset boxes move it, how a line too
// wide for the ring breaks, how a song reads and when the song list moves to
// its next column. Twips are 1440 to the inch.

#include "base/Procedures.h"
#include "covers/PrintOffsets.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace alv {

// The brand option selected on the label page; None prints as Neato.
enum class LabelBrand { None, Ace, Avery, Neato, Memorex, CdStomper };

// One brand's places on the printed page, in twips from the printable area's
// corner, before the offsets.
struct CdLabelColumn {
    int artistTop = 0; // top of the artist line
    int centreX = 0; // centre of a line printed whole
    int brokenArtistX = 0; // left edge of a broken artist line
    int artistWidth = 0; // widest artist line printed whole
    int titleWidth = 0; // widest album title printed whole
    int songsX = 0; // left edge of the song list
    int songsTop = 0; // top of the song list
    int songLimit = 0; // widest song line, its indent included
    int columnShift = 0; // added to every column after the first

    bool operator==(const CdLabelColumn&) const = default;
};
CdLabelColumn CdLabelColumnFor(LabelBrand brand);

// The label picture: a square of this side, its corner 380 twips left of the
// song list and 1060 above the artist line.
inline constexpr int kCdLabelPictureSide = 6835;
QPoint CdLabelPictureCorner(const CdLabelColumn& column, int dx, int dy);

// One offset box in twips: the box's millimetres × 56.69 when its text is a
// number that begins with a digit and is not "0" itself, negative for Left or
// Up; a text that begins with a blank, a sign or a point moves nothing. No
// direction moves as Right or Down.
int CdLabelOffsetTwips(const OffsetBox& box);

// A line broken to fit `limit` twips with `indent` twips before it: the first
// line is the text's beginning up to the last blank that fits (a blank at the
// break stays at its end; with no blank, the characters that fit), the second
// the rest trimmed, not measured again.
struct LabelLines {
    QString first;
    QString second;

    bool operator==(const LabelLines&) const = default;
};
LabelLines BreakLabelLine(const QString& text, double limit, double indent, const TwipsMeasure& measure);

// A broken song keeps this much of its second line.
inline constexpr int kSongSecondLineLength = 27;

// A song as the label prints it: the title, and " - " with the first 40
// characters of the track's artist when the track has one of its own (its
// trimmed artist differs from the trimmed album artist, letter case counting,
// and the artist compares above a single blank).
QString LabelSongText(const QString& title, const QString& trackArtist, const QString& albumArtist);

// The song list's columns: tracks up to the first change fill the first
// column; with 13 tracks or more the middle one sits lower, below the hole.
enum class LabelColumn { First, Middle, Last };
// The column that starts after the track numbered `trackId` (the TrackID, not
// the row's place) in a list of `count` tracks, if one does.
std::optional<LabelColumn> LabelColumnAfter(qint64 trackId, int count);

// The last line of the list, or nothing when the album's time is blank.
std::optional<QString> LabelTotalLine(const QString& playingTime);

} // namespace alv
