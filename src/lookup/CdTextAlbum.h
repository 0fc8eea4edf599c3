#pragma once

// What the CD-Text window hands to the album entry window: the disc's texts
// and one entry per track that carries CD-Text, each value kept whole in its
// own field so a "|" in a title stays in the title.

#include <QList>
#include <QString>

namespace alv {

struct CdTextAlbumTrack {
    int number = 0; // position among the disc's CD-Text tracks, from 1
    bool isData = false;
    QString title; // double quotes removed
    QString artist; // double quotes removed
    QString songWriter; // double quotes removed
    QString length; // "m:ss"
    QString arranger; // "Arranger:" name " " when the arranger is not blank, else empty
    QString messages; // as read, quotes kept
};

struct CdTextAlbum {
    QString artist;
    QString title;
    QString code; // stored as the album's catalog number
    QList<CdTextAlbumTrack> tracks;
    QString toc = {}; // the TOC text of the disc the text was read from; empty when none could be read
};

// One track from the reader's values: quotes removed from the title, artist
// and songwriter, the arranger note built, the length as "m:ss".
CdTextAlbumTrack MakeCdTextTrack(int number, bool isData, const QString& title, const QString& artist,
    const QString& songWriter, int minutes, int seconds, const QString& arranger, const QString& messages);

// The track's line in the CD-Text window's hidden list: eight fields, each
// followed by "|" (number, "Audio"/"Data", title, artist, songwriter, length,
// arranger note, messages).
QString CdTextTrackLine(const CdTextAlbumTrack& track);

} // namespace alv
