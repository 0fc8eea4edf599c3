#pragma once

// One printed CD label: the picture when it goes along, the artist and album
// title, the song list in its columns and the total time, placed for the
// label sheet's brand and moved by the offset boxes.

#include "covers/CdLabelLayout.h"
#include "covers/CoverTracks.h"
#include "platform/ui/Message.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace alv {

class Canvas;

struct CdLabelPrintText {
    LabelBrand brand = LabelBrand::None;
    OffsetBox leftRight; // Plus is Right
    OffsetBox upDown; // Plus is Down
    bool smallTitleFont = false;
    bool smallSongFont = false;
    bool hideSongTitles = false;
    QString artist; // the album's, as its box shows it
    QString title;
    QString playingTime;
    QList<CoverTrack> tracks; // in TrackID order
    std::optional<QImage> picture; // printed under the text
};

// Draws the label on the open page and ends the document. Errors of the page
// are thrown; the caller reports them.
void DrawCdLabel(Canvas& page, const CdLabelPrintText& label);

// The print command's refusal of an offset box holding a move without a
// direction (the up or down box when `upDown`).
Message CdLabelNoDirectionMessage(bool upDown);

// A label that failed: the error's description.
Message CdLabelPrintErrorMessage(const QString& description);

} // namespace alv
