#pragma once

// The back tray card, the slim case's spine strip and the back preview, drawn
// on any canvas from the album's texts: the printer's page or the preview
// box's picture.

#include "covers/BackCoverLayout.h"
#include "covers/CoverTracks.h"

#include <QList>
#include <QString>

namespace alv {

class Canvas;

// What the card shows, as the window holds it when printing.
struct TrayCardText {
    QString artist; // the Back Cover page's artist line
    QString album;
    QString slot;
    QString total;
    QString spineText; // untrimmed; the printed spines trim it
    QList<CoverTrack> tracks;
    bool hideSongTitles = false;
    bool hideTrackArtists = false;
    bool smallPrint = false;
};

// One copy of the card with its corner at `origin` twips and the spine texts
// moved by `spine`; ends the document.
void DrawTrayCard(Canvas& page, const TrayCardText& card, QPoint origin, const SpineOffsets& spine);

// The slim case's spine strip on the open page, at the front cover offsets
// (millimetres); the page stays open and the font is left at Arial 8 bold.
void DrawSlimSpine(Canvas& page, qint32 frontAdjustX, qint32 frontAdjustY, const QString& spineText);

// The back preview on a box of 5565 x 4650 twips: spines, artist, album and
// the track titles without their artists.
void DrawBackPreview(Canvas& box, const TrayCardText& card);

} // namespace alv
