#pragma once

// Writes a cDIBSection as a JPEG file without ever losing the file it replaces.

#include "platform/ui/Message.h"

#include <QString>

#include <functional>

class QImage;
class QIODevice;

namespace alv {

class cDIBSection;

// Encodes the picture as JPEG at the quality into the device; returns "" on
// success, else the encoder's error text. The file name is the final name,
// for doubles that fail only some files.
using JpegEncoder
    = std::function<QString(const QImage& picture, QIODevice& device, const QString& fileName, int quality)>;

// Installs the encoder SaveJPG uses and returns the one it replaces (the real
// one, QImageWriter, when none was installed), so a double can hand writes on.
// An empty one restores the real encoder.
JpegEncoder SetJpegEncoder(JpegEncoder encoder);

// The failure message: "Failed to save to JPG " and the writer's error text.
Message SaveJpgFailedMessage(const QString& errorText);

// Writes the section's picture to the file at the quality (the covers use 75)
// through a temporary file in the same folder that replaces the old file only
// once it is complete. A replaced file's permissions and access and
// modification times are given to the new one. Returns false on failure and
// leaves an old file untouched; the failure message is shown through the
// prompter, or, when `failure` is given, put there and not shown.
bool SaveJPG(const cDIBSection& dib, const QString& fileName, int quality = 75, Message* failure = nullptr);

} // namespace alv
