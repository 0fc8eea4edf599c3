#pragma once

#include "platform/cdaudio/ISoundOutput.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace alv::test {

// What the test outputs played, kept after the device drops an output.
struct SoundLog {
    bool available = true; // false: there is no sound device
    bool failing = false; // true: the playing output's device has given up
    int starts = 0;
    QByteArray played; // everything played, in order
};

// A sound output that plays at the pace of Clock() (the FakeClock in tests):
// whenever asked how much it has played, it first takes what the time since
// its start calls for, waiting for the reader when it is behind, and records
// it in `log`.
class TestSoundOutput : public ISoundOutput {
public:
    explicit TestSoundOutput(SoundLog& log) : mLog(log) { }
    std::optional<Error> Start(ISoundSource& source) override;
    void Stop() override;
    qint64 PlayedBytes() override;
    bool Drained() override;
    bool Failed() override { return mSource && mLog.failing; }

private:
    void CatchUp();

    SoundLog& mLog;
    ISoundSource* mSource = nullptr;
    qint64 mStartMs = 0;
    qint64 mPlayed = 0;
    bool mEnded = false;
};

// Installs TestSoundOutput, recording into `log`, for every playing until
// the object goes; then no sound device is installed.
class TestSoundOutputs {
public:
    TestSoundOutputs();
    ~TestSoundOutputs();
    TestSoundOutputs(const TestSoundOutputs&) = delete;
    TestSoundOutputs& operator=(const TestSoundOutputs&) = delete;

    SoundLog log;
};

// Track and frame number (within the track) of each whole frame of sound in
// `pcm`, as WriteCueImage marks them in its samples.
QList<std::pair<int, int>> MarkedFrames(const QByteArray& pcm);
// What MarkedFrames gives for frames `first` to `last` of `track`.
QList<std::pair<int, int>> MarkedRun(int track, int first, int last);

// Milliseconds from the start of the disc to the address `lba`.
constexpr qint32 LbaMs(qint32 lba)
{
    return lba * 1000 / 75;
}

} // namespace alv::test
