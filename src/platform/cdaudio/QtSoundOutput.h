#pragma once

#include "platform/cdaudio/IAudioSink.h"
#include "platform/cdaudio/ISoundOutput.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace alv {

// Plays the CD's sound through a sink, feeding it from the source on a short
// timer so the window stays live. The sink holds several seconds of sound, so
// a window busy for a while (the player waits 3 seconds to repeat a track)
// does not run it dry. After the last of the sound the sink is fed silence
// until it has played the end, which stopping it would otherwise cut off.
class QtSoundOutput : public QObject, public ISoundOutput {
public:
    // Makes a playing sink, or sets `error` and gives null.
    using SinkMaker = std::function<std::unique_ptr<IAudioSink>(Error& error)>;

    // Without a maker the sink is QAudioSink on the default sound output.
    explicit QtSoundOutput(SinkMaker maker = {});
    ~QtSoundOutput() override;

    std::optional<Error> Start(ISoundSource& source) override;
    void Stop() override;
    qint64 PlayedBytes() override;
    bool Drained() override;
    bool Failed() override;
    // How much sound the sink can hold ahead of what is heard; 0 when not playing.
    qint64 SinkBufferBytes() const;
    // Hands the sink what it takes now; the timer calls it.
    void Feed();

private:
    // Moves the played place on towards what the sink says it has played.
    void FollowSink();

    SinkMaker mMaker;
    std::unique_ptr<IAudioSink> mSink;
    QTimer* mTimer = nullptr;
    ISoundSource* mSource = nullptr;
    QByteArray mPending; // read from the source, not yet taken by the sink
    qint64 mWritten = 0; // sound taken by the sink since Start, not the silence after it
    std::optional<qint64> mEndedMs; // Clock().ElapsedMs() when the sink took the last of the sound
    qint64 mPlayed = 0; // the played place
    qint64 mFollowedMs = 0; // when the played place was last moved on
    bool mDrained = false;
};

// Makes the device play through QtSoundOutput.
void InstallQtSoundOutput();

} // namespace alv
