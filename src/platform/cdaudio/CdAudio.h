#pragma once

// What the rest of the program uses of the CD audio device besides the device
// itself: the error numbers it reports, the table-of-contents text, and the
// open sequence with the chosen drive.

#include "base/Error.h"
#include "platform/cdaudio/ICdDevice.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace alv {

// Errors of the CD device. The numbers fit in 16 bits and differ from the
// result codes 0, 1, 2 and 99 of the procedures that pass them on.
enum class CdError {
    NoDrive = 30001, // no CD drive, or the named drive or image does not exist
    NoPermission = 30002, // the drive exists but may not be opened by this user
    CannotOpen = 30003, // not a readable drive or disc image
    NotOpen = 30004,
    EjectFailed = 30005,
    UnknownCommand = 30006,
    NotAvailable = 30007, // a command the device does not carry out
    NoSoundDevice = 30008, // nothing to play the sound through
    ReadFailed = 30009, // the disc could not be read for playing
    ImageUnreadable = 30010, // the disc image chosen as the drive is refused
};

Error MakeCdError(CdError error);

// ImageUnreadable for the image at `path`, saying why (`reason`, as logged).
Error ImageUnreadableError(const QString& path, const QString& reason);

// The description of a CD device error number; empty for any other number.
QString CdErrorText(int number);

// The table of contents as text: the start of each track and the lead-out,
// as decimal addresses separated by single blanks ("150 18000 36000"). Data
// tracks count as tracks; a disc without any audio track, or with an address
// outside 0 to 450,000 frames, gives "".
QString TocTextOf(const CdToc& toc);

// The TOC text of the disc in the device, read afresh; "" when none.
QString ReadTocText(ICdDevice& device);

// Whether `path` ends in .cue or .toc (in any case), as disc images do.
bool HasDiscImageSuffix(const QString& path);

// Whether `path` names a disc image: an absolute path ending in .cue or .toc
// (in any case) where something exists, or may (its folder cannot be looked
// into). Whether it reads is the image check's
// to say (DiscImage.h), so that a folder or a FIFO so named is refused as the
// image it was chosen as, not passed over for the first drive.
bool IsDiscImagePath(const QString& path);

// The drive path a "CD Drive" setting names: a drive the system reports or an
// absolute .cue/.toc image; anything else (a one-letter value from an old
// collection, a path that is no CD drive) means the first CD drive ("").
QString CdDrivePath(const QString& setting);
// The same against the drive paths `drivePaths` already found.
QString CdDrivePath(const QString& setting, const QStringList& drivePaths);

// The device's properties of the open sequence, without opening.
void PrepareCdDevice(ICdDevice& device, const QString& driveSetting);

// The open sequence: the device's properties (the file name from the "CD
// Drive" setting `driveSetting`, as CdDrivePath reads it), then "Open".
[[nodiscard]] std::optional<Error> OpenCdDevice(ICdDevice& device, const QString& driveSetting);

} // namespace alv
