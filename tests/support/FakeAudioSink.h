#pragma once

#include "base/Error.h"
#include "platform/cdaudio/IAudioSink.h"
#include "platform/cdaudio/ISoundOutput.h"

#include <QByteArray>

#include <memory>

namespace alv::test {

// What the fake sinks heard and how they behave, kept after a sink is dropped.
struct SinkLog {
    qint64 latencyMs = 0; // how far behind what it takes the sink plays
    qint64 reportEveryMs = 0; // the played count moves only this often (0: always)
    bool stalled = false; // plays nothing more, without an error
    bool failed = false; // the sound server went away: plays nothing more, and says so
    QByteArray heard; // everything played, in order, until each sink was dropped
};

// A sound sink as a sound server is one: it takes up to 5 seconds of sound
// ahead of what is heard and plays it at the pace of Clock() (the FakeClock in
// tests), starting `latencyMs` after it was made; and it may count what it
// played in steps, standing still in between.
class FakeAudioSink : public IAudioSink {
public:
    explicit FakeAudioSink(SinkLog& log);
    ~FakeAudioSink() override;

    qint64 BytesFree() override;
    qint64 Write(const char* data, qint64 size) override;
    qint64 ProcessedUSecs() override;
    qint64 BufferBytes() override;
    bool Failed() override { return mLog.failed; }

    // Makes a sink recording into `log`, as QtSoundOutput's sink maker does.
    static std::unique_ptr<IAudioSink> Make(SinkLog& log, Error& error);

private:
    // Plays what the time since the sink was made calls for.
    void CatchUp();

    SinkLog& mLog;
    qint64 mMadeMs = 0;
    QByteArray mTaken; // taken, not yet heard
    qint64 mHeard = 0;
    qint64 mReported = 0;
    qint64 mReportedMs = 0;
};

} // namespace alv::test
