#pragma once

// Where the CD device sends the sound it reads off the disc: CD audio as it
// is on the disc, 44,100 Hz, 2 channels, signed 16-bit little-endian. The
// output pulls the sound from a source and says how much it has really
// played, which is where the device stands. The real output is Qt
// Multimedia's (QtSoundOutput, in the window library); tests record it.

#include "base/Error.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace alv {

inline constexpr int kCdSampleRate = 44100;
inline constexpr int kCdChannels = 2;
inline constexpr int kCdBytesPerSample = 4; // one 16-bit value per channel
inline constexpr int kCdBytesPerFrame = 2352; // 588 samples, 1/75 of a second

// The sound the device has read, for an output to pull.
class ISoundSource {
public:
    virtual ~ISoundSource() = default;
    // Copies up to `maxBytes` of sound into `data`: what is ready now, or with
    // `wait`, as much as will come. 0 while nothing is ready, -1 once all has
    // been read.
    virtual qint64 ReadSound(char* data, qint64 maxBytes, bool wait) = 0;
};

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // Starts playing from `source`, which outlives the playing. An error with a
    // plain description when there is no sound device or it will not start.
    [[nodiscard]] virtual std::optional<Error> Start(ISoundSource& source) = 0;
    // Stops at once; what was not played yet is dropped.
    virtual void Stop() = 0;
    // Bytes of sound really played since Start.
    virtual qint64 PlayedBytes() = 0;
    // Whether the source has ended and all of its sound has been played.
    virtual bool Drained() = 0;
    // Whether the sound device gave up while playing; nothing more will be played.
    virtual bool Failed() = 0;
};

// Makes the output for each playing; the device asks for one at "Play".
using SoundOutputFactory = std::function<std::unique_ptr<ISoundOutput>()>;

// The installed factory; without one there is no sound device.
std::unique_ptr<ISoundOutput> MakeSoundOutput();
void SetSoundOutputFactory(SoundOutputFactory factory);

// The error "Play" gives when no sound device can be had.
Error NoSoundDeviceError();

} // namespace alv
