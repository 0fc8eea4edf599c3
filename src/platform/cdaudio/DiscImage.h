#pragma once

// A .cue or cdrdao .toc disc image as libcdio is to be given it.
//
// libcdio opens the files a sheet names with a blocking open(), so a FIFO or
// a device named there would stop the caller for good. It also takes a .cue's
// sound from the .bin named like the .cue, whatever its FILE line says, and a
// .toc's files from the working folder. So the sheet and every file it names
// are looked at first (without opening them), and where libcdio would look
// elsewhere than the sheet says, or where the sheet or a file it names is
// reached through a link, it gets a copy of the sheet in a private folder that
// names each file by its full path with every link resolved (or, where that
// path does not fit on a line libcdio reads, by a link in the private folder
// to it): libcdio opens the files the check looked at, even if a link in the
// image's folder is changed in between.
// What is left: libcdio opens by name, so a file (or a folder on its path)
// that is replaced in place between the check and libcdio's open is read as
// it is then; and a sheet handed on as it is is read again by libcdio.

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QTemporaryDir;

namespace alv {

struct CdioImageSheet {
    QString path; // the sheet to hand libcdio
    bool toc = false; // a cdrdao .toc, else a .cue
    // Holds the copy while it is in use; libcdio reads the sheet and opens the
    // files it names while it opens the image, so the copy may go after that.
    std::shared_ptr<QTemporaryDir> copy = {};
    // The names libcdio reads in the copy, each with the file of the image it
    // stands for, so that what libcdio says names the user's files.
    QList<std::pair<QString, QString>> copyNames = {};
    // How far past the end of the last track's data libcdio puts the lead-out:
    // its .toc reader moves the last track's start past the pregap its START
    // line gives, then counts the track's whole length, pregap and all, from
    // there.
    qint32 leadOutPast = 0;
    // The sheet's line of each line libcdio reads of it (from 1): it reads a
    // line longer than its buffer as several, and counts each.
    QList<int> sheetLines = {};

    // The line of the sheet that libcdio calls line `counted`.
    int SheetLine(int counted) const;
};

// The sheet for the image at `path`; none when the image is refused, and then
// `reason` says why: of the sheet itself as "it" (the refusal names the
// sheet), of a file it names by that file's path. Refused: anything but a
// readable regular .cue or .toc file; an empty sheet, or one without a TRACK
// line (libcdio takes either for a disc without tracks, and a .cue's sound
// from the .bin named like it); a sheet of more than 99 tracks, which
// libcdio's tables cannot hold, and the other sheets libcdio's readers go
// wrong on (a .cue whose tracks are not numbered from 1, a .toc whose
// track-level lines come before any track or whose track has a mode libcdio
// gives no block size); a sheet naming a file that is missing or is not a
// readable regular file inside the image's folder (names are taken relative
// to that folder, and a link counts as the file it leads to); and a .cue's
// CD-Text pack file that libcdio would refuse.
// A .cue whose FILE names nothing there still has the .bin named like it
// read, as before.
[[nodiscard]] std::optional<CdioImageSheet> PrepareDiscImage(const QString& path, QString& reason);

} // namespace alv
