#pragma once

// Choosing the CD drive; common/Options saves the choice. Empty means the first
// CD drive.

#include "platform/cdaudio/ICdDevice.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QString>

#include <optional>

namespace alv {

// What a choice in the drive window names: "" (the first drive) for a blank
// text; the path of a listed drive, given by its path or its display text;
// an existing disc image (.cue, .toc) given by its path. None for anything else.
std::optional<QString> ChosenCdDrive(const QString& text, const QList<CdDriveInfo>& drives);

// "Currently using CD drive: " and `path`, the drive in use as CdDrivePath
// gives it, or "(default)" when that is empty.
QString ChosenDriveCaption(const QString& path);

Message InvalidDriveMessage();

// The refusal of a drive chosen in the drive window (as ChosenCdDrive gives
// it) that is a disc image the readers of the image refuse, as they would say
// it: the image is opened and its table of contents read as they do, so its
// sheet, the track files it names and libcdio's own reading all count. None
// for a drive or an image that reads.
std::optional<Message> ChosenImageRefusal(const QString& drive);

} // namespace alv
