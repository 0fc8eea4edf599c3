#pragma once

// What the first MPEG audio frame of an MP3 file tells about its playing
// time, found with bounded reads: an ID3v2 tag is skipped by the size its
// header gives, never read, and the frame is looked for only within a short
// stretch after it.

#include <QtGlobal>

#include <optional>

class QIODevice;

namespace alv {

struct MpegTiming {
    // The first frame's bit rate in kbit/s; 0 when no frame was found.
    int kbps = 0;
    // The length a Xing, Info or VBRI header in that frame gives.
    std::optional<qint64> vbrLengthMs;
    // No frame was found in the stretch searched, though the file goes on.
    bool searchCut = false;
};

// The first frame is the first header of a valid version, layer, bit rate
// and sampling rate that is followed, one frame length on, by a header of the
// same version, layer and sampling rate. A first ID3v2 tag (with any tags
// right after it) found before such a frame is skipped.
MpegTiming ReadMpegTiming(QIODevice& device);

} // namespace alv
