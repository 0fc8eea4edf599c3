#include "support/TestSoundOutput.h"

#include "platform/ui/Seams.h"

#include <QtEndian>

namespace alv::test {

std::optional<Error> TestSoundOutput::Start(ISoundSource& source)
{
    if (!mLog.available)
        return NoSoundDeviceError();
    ++mLog.starts;
    mSource = &source;
    mStartMs = Clock().ElapsedMs();
    return std::nullopt;
}

void TestSoundOutput::Stop()
{
    CatchUp();
    mSource = nullptr;
}

qint64 TestSoundOutput::PlayedBytes()
{
    CatchUp();
    return mPlayed;
}

bool TestSoundOutput::Drained()
{
    CatchUp();
    return mEnded;
}

void TestSoundOutput::CatchUp()
{
    if (!mSource || mEnded || mLog.failing)
        return;
    const qint64 due = (Clock().ElapsedMs() - mStartMs) * kCdSampleRate / 1000 * kCdBytesPerSample;
    QByteArray chunk;
    while (mPlayed < due) {
        chunk.resize(due - mPlayed);
        const qint64 n = mSource->ReadSound(chunk.data(), chunk.size(), true);
        if (n < 0) {
            mEnded = true;
            return;
        }
        mLog.played.append(chunk.constData(), n);
        mPlayed += n;
    }
}

TestSoundOutputs::TestSoundOutputs()
{
    SetSoundOutputFactory([this] { return std::make_unique<TestSoundOutput>(log); });
}

TestSoundOutputs::~TestSoundOutputs()
{
    SetSoundOutputFactory({});
}

QList<std::pair<int, int>> MarkedFrames(const QByteArray& pcm)
{
    QList<std::pair<int, int>> frames;
    for (qsizetype at = 0; at + kCdBytesPerFrame <= pcm.size(); at += kCdBytesPerFrame) {
        const char* sample = pcm.constData() + at;
        frames.append({ qFromLittleEndian<qint16>(sample), qFromLittleEndian<qint16>(sample + 2) });
    }
    return frames;
}

QList<std::pair<int, int>> MarkedRun(int track, int first, int last)
{
    QList<std::pair<int, int>> frames;
    for (int f = first; f <= last; ++f)
        frames.append({ track, f });
    return frames;
}

} // namespace alv::test
