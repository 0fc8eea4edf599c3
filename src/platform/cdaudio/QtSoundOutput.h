#pragma once

#include "platform/cdaudio/ISoundOutput.h"

#include <QObject>

class QAudioSink;
class QIODevice;
class QTimer;

namespace alv {

// Plays the CD's sound through the default sound output with QAudioSink,
// feeding it from the source on a short timer so the window stays live. The
// sink holds several seconds of sound, so a window busy for a while (the
// player waits 3 seconds to repeat a track) does not run it dry.
class QtSoundOutput : public QObject, public ISoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;

    std::optional<Error> Start(ISoundSource& source) override;
    void Stop() override;
    qint64 PlayedBytes() override;
    bool Failed() override { return mFailed; }
    // How much sound the sink can hold ahead of what is heard; 0 when not playing.
    qint64 SinkBufferBytes() const;

private:
    void Feed();

    QAudioSink* mSink = nullptr;
    QIODevice* mDevice = nullptr;
    QTimer* mTimer = nullptr;
    ISoundSource* mSource = nullptr;
    QByteArray mPending; // read from the source, not yet taken by the sink
    qint64 mWritten = 0; // taken by the sink since Start
    bool mEnded = false;
    bool mFailed = false;
};

// Makes the device play through QtSoundOutput.
void InstallQtSoundOutput();

} // namespace alv
