/*
 * Plays sound against Clock() instead of a device: written bytes wait in mTaken until CatchUp()
 * moves the ones now due into the shared log. Nothing runs in the background, so BytesFree(),
 * ProcessedUSecs() and the destructor catch up first.
 */
#include "support/FakeAudioSink.h"

#include "platform/cdaudio/ISoundOutput.h"
#include "platform/ui/Seams.h"

namespace alv::test {

namespace {
constexpr qint64 kBytesPerSecond = qint64(kCdSampleRate) * kCdBytesPerSample;

qint64 BytesIn(qint64 ms)
{
    // Dividing before multiplying back cuts the result to whole samples.
    return ms * kBytesPerSecond / 1000 / kCdBytesPerSample * kCdBytesPerSample;
}
} // namespace

FakeAudioSink::FakeAudioSink(SinkLog& log) : mLog(log), mMadeMs(Clock().ElapsedMs()), mReportedMs(mMadeMs) { }

FakeAudioSink::~FakeAudioSink()
{
    CatchUp();
}

std::unique_ptr<IAudioSink> FakeAudioSink::Make(SinkLog& log, Error&)
{
    return std::make_unique<FakeAudioSink>(log);
}

qint64 FakeAudioSink::BufferBytes()
{
    return 5 * kBytesPerSecond;
}

void FakeAudioSink::CatchUp()
{
    if (mLog.stalled || mLog.failed)
        return;
    const qint64 due = qMax<qint64>(0, BytesIn(Clock().ElapsedMs() - mMadeMs - mLog.latencyMs));
    // The due count runs from the sink's making, so sound written after a gap, or held while
    // stalled, is heard at once up to that count.
    const qint64 n = qMin<qint64>(due - mHeard, mTaken.size());
    if (n <= 0)
        return;
    mLog.heard.append(mTaken.constData(), n);
    mTaken.remove(0, n);
    mHeard += n;
}

qint64 FakeAudioSink::BytesFree()
{
    CatchUp();
    return qMax<qint64>(0, BufferBytes() - mTaken.size());
}

qint64 FakeAudioSink::Write(const char* data, qint64 size)
{
    const qint64 n = qMin(size, BytesFree());
    mTaken.append(data, n);
    return n;
}

qint64 FakeAudioSink::ProcessedUSecs()
{
    CatchUp();
    const qint64 now = Clock().ElapsedMs();
    if (now - mReportedMs >= mLog.reportEveryMs) {
        mReported = mHeard;
        mReportedMs = now;
    }
    return mReported / kCdBytesPerSample * 1'000'000 / kCdSampleRate;
}

} // namespace alv::test
