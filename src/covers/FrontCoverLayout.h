#pragma once

// The front sheet of a jewel case: the front cover and the inside cover side
// by side, each 6840 twips square, and how a print of it is made up from the
// pictures and the text layouts. The text layouts draw on the printer's page;
// the previews draw smaller versions of the same texts in the cover page's
// preview boxes.

#include "covers/CoverTracks.h"
#include "drawing/Canvas.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace alv {

// The album's texts as the cover page shows them.
struct FrontCoverTexts {
    QString artist; // the cover's artist line
    QString album;
    QString year;
    QString label;
    QString catalogNumber;
    QString playingTime;
};

// The front sheet's check boxes.
struct FrontSheetChecks {
    bool frontOnly = false;
    bool slim = false;
    bool tracksOnFront = false;
    bool hideTrackArtists = false;
};

// The sheet's origin in twips: the front cover offsets in millimetres, and
// 200 twips to the right for a slim case (its spine prints to the left).
QPoint FrontSheetOrigin(int adjustXmm, int adjustYmm, bool slim);

// What one copy of the front sheet prints, in order.
enum class FrontSheetStep { CutBox, SlimSpine, FrontPicture, InsidePicture, TextFront, TextInside };

// Pictures print when the track list does not start on the front and a
// picture is there and shown; otherwise both covers print as text.
bool IsFrontPictureMode(const FrontSheetChecks& checks, bool frontShown, bool insideShown);
QList<FrontSheetStep> FrontSheetSteps(
    const FrontSheetChecks& checks, bool pictureMode, bool frontShown, bool insideShown);

// The cut box around the pictures: both panels with the fold between them,
// or the front panel alone.
void DrawFrontSheetBox(Canvas& page, QPoint origin, bool frontOnly);
// A picture stretched into its panel, 5 twips inside the panel's corner.
void DrawFrontSheetPicture(Canvas& page, QPoint origin, const QImage& picture, bool inside);

// The text front cover: artist, title, and the year, label and catalog lines.
// Nothing when the track list starts on the front.
void DrawFrontCoverText(
    Canvas& page, QPoint origin, const FrontCoverTexts& texts, const FrontSheetChecks& checks);

// The text inside cover: header and track list, over two columns when the
// list starts on the front. A list longer than the page ends the document
// and asks before going on in a new landscape document; false when the user
// cancelled there.
bool DrawInsideCoverText(Canvas& page, QPoint origin, const FrontCoverTexts& texts,
    const QList<CoverTrack>& tracks, const FrontSheetChecks& checks);

// The previews in the 3900-twip boxes of the cover page.
void DrawFrontPreview(Canvas& box, const FrontCoverTexts& texts);
void DrawInsidePreview(Canvas& box, const FrontCoverTexts& texts, const QList<CoverTrack>& tracks);

Message PortraitQuestion();
Message PrintNextPageQuestion();

} // namespace alv
