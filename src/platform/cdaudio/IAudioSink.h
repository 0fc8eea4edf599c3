#pragma once

// The sound device QtSoundOutput feeds: Qt Multimedia's QAudioSink in the
// program, a double in tests. A sink plays from when it is made until it is
// destroyed, which drops what it still holds.

#include <QtGlobal>

namespace alv {

class IAudioSink {
public:
    virtual ~IAudioSink() = default;
    // Bytes the sink takes now without waiting.
    virtual qint64 BytesFree() = 0;
    // Hands sound to the sink; the bytes it took.
    virtual qint64 Write(const char* data, qint64 size) = 0;
    // Microseconds of sound the sink says it has played since it was made.
    virtual qint64 ProcessedUSecs() = 0;
    // Bytes of sound the sink holds ahead of what is heard, at most.
    virtual qint64 BufferBytes() = 0;
    // Whether the sound device gave up; nothing more will be played.
    virtual bool Failed() = 0;
};

} // namespace alv
