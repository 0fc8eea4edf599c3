#pragma once

#include "base/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace alv::test {

// One track of a disc image written for a test: its length in frames, and
// the .cue's CD-Text lines for it (such as TITLE "Song").
struct FakeCdTrack {
    qint32 frames = 0;
    bool audio = true;
    QStringList cdText = {};
};

// The disc's CD-Text in a .cue: its own lines, and raw packs written to a
// pack file the .cue names (none when empty).
struct FakeCdText {
    QStringList disc;
    QByteArray packs;
};

// Writes `name`.bin (2352 bytes a frame, every sample marked with its track
// number on the left and its frame number within the track on the right) and
// a .cue sheet beside it into `folder`; returns the path of the .cue. The
// first track starts at 150.
// The .cue is written in Latin-1, as CD-Text readers take it.
QString WriteCueImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks,
    const FakeCdText& text = {});

// Raw CD-Text packs (18 bytes each, with CRC, block 0 in Latin-1) for tracks
// 0 (the disc) to `lastTrack`: per pack type (0x80 title, 0x81 performer,
// ..., 0x85 message), its text for the disc and each track in order.
QByteArray CdTextPacks(const QList<std::pair<int, QStringList>>& texts, int lastTrack);

// The same as a cdrdao .toc (audio tracks only); returns the path of the .toc.
QString WriteTocImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks);

// Sheets that every reader of a disc image refuses: sheets that are no sheet
// at all, and a sheet whose track file (the .bin named like the sheet) is gone.
enum class BrokenSheet { Empty, Blank, NoTrack, NulBytes, Picture, Unreadable, Folder, MissingTrackFile };

// Each kind with the name of its row in a test's table.
QList<std::pair<const char*, BrokenSheet>> BrokenSheets();

// Puts a sheet of `kind` at `path` in place of what is there; false when it
// cannot be made here (root reads a file whatever its permissions say).
bool WriteBrokenSheet(const QString& path, BrokenSheet kind);

// Why a reader refuses it, as the user is told (after "cannot be read: "):
// of the sheet itself as "it", of its track file by that file's path.
QString BrokenSheetReason(const QString& path, BrokenSheet kind);

// The table of a reader's test: a column "kind" (BrokenSheet as an int) and
// a row for each kind, named by it.
void BrokenSheetRows();

// A .cue image with its .bin written into `folder`, then its sheet broken as
// `kind` says.
struct BrokenImage {
    QString path;
    Error refusal; // what every reader of the image says of it
    QString logged; // the line the program's log gets
};
// None when it cannot be made here.
std::optional<BrokenImage> WriteBrokenImage(const QString& folder, BrokenSheet kind);

} // namespace alv::test
