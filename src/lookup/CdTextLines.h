#pragma once

// What the CD-Text window makes of a track: its eight fields, and the line it
// shows for them.

#include "platform/cdtext/ICdTextReader.h"

#include <QStringList>

namespace alv {

// The fields of the track numbered `number` (counted among the tracks that
// carry CD-Text): number, "Data"/"Audio", title, artist, songwriter with their
// double quotes removed; the length "m:ss"; "Arranger:" & arranger & " " when
// the arranger is above a single blank, else empty; the message as it is.
// `track` must carry CD-Text.
QStringList CdTextTrackFields(int number, const CdTextTrack& track);

// The fields, each followed by "|". Only for showing: a "|" inside a value
// makes the line ambiguous, so the fields themselves are what is handed on.
QString CdTextTrackLine(const QStringList& fields);

} // namespace alv
