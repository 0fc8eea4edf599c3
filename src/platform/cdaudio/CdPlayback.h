#pragma once

// Digital playing of an audio CD: a reader thread takes the sound off the
// disc (or disc image) with libcdio-paranoia into a bounded buffer, from
// which a sound output pulls it. Where the playing stands is worked out from
// what the output has really played.

#include "platform/cdaudio/ICdDevice.h"
#include "platform/cdaudio/ISoundOutput.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace alv {

// A run of audio sectors [first, end), as logical block addresses.
struct CdSpan {
    qint32 first = 0;
    qint32 end = 0;
    bool operator==(const CdSpan&) const = default;
};

// The audio tracks of `toc` from `lba` to the lead-out, one span a track;
// data tracks are left out, so they are passed over without sound.
QList<CdSpan> AudioSpansFrom(const CdToc& toc, qint32 lba);

// Where a stream of `spans` stands after `bytes` of its sound: the address of
// the sector being played, or `leadOut` once all of it has been played.
qint32 LbaAfter(const QList<CdSpan>& spans, qint64 bytes, qint32 leadOut);

class CdSoundReader;

// One playing, from its start until it is stopped or runs out.
class CdPlayback {
public:
    // Starts reading `spans` of the disc at `path` and playing them through
    // `output`, once the disc has been opened for reading; null, with `error`
    // set, when it cannot be read or the output will not start.
    static std::unique_ptr<CdPlayback> Start(const QString& path, bool image, const CdToc& toc,
        const QList<CdSpan>& spans, std::unique_ptr<ISoundOutput> output, Error& error);
    ~CdPlayback();
    CdPlayback(const CdPlayback&) = delete;
    CdPlayback& operator=(const CdPlayback&) = delete;

    // The sector now heard; the lead-out once all has been played.
    qint32 PlayedLba();
    // Whether everything there was to play has been played (or reading failed
    // and what was read has been played, or the sound device gave up).
    bool Finished();

private:
    CdPlayback() = default;

    QList<CdSpan> mSpans;
    qint32 mLeadOut = 0;
    std::unique_ptr<CdSoundReader> mReader;
    std::unique_ptr<ISoundOutput> mOutput;
};

} // namespace alv
