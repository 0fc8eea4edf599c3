#include "platform/cdaudio/QtSoundOutput.h"

#include "base/Log.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Seams.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace alv {

namespace {
constexpr int kFeedIntervalMs = 20;
constexpr qint64 kBytesPerSecond = qint64(kCdSampleRate) * kCdBytesPerSample;
// Longer than any wait of the window's.
constexpr qint64 kSinkBufferBytes = 5 * kBytesPerSecond;
// How far the played place may run ahead of the sink's count.
constexpr qint64 kLeadMs = 2000;
// The silence after the end the sink must count as played: its count is only
// roughly where the sound is.
constexpr qint64 kDrainMarginMs = 1000;
// Past the time all the sink holds takes to play, the end has been heard
// whatever the sink counts.
constexpr qint64 kDrainLimitMarginMs = 2000;

qint64 BytesIn(qint64 ms)
{
    return ms * kCdSampleRate / 1000 * kCdBytesPerSample;
}

qint64 BytesOfUSecs(qint64 usecs)
{
    return usecs * kCdSampleRate / 1'000'000 * kCdBytesPerSample;
}

// QAudioSink on the default sound output, written to as a device.
class QtAudioSink : public QObject, public IAudioSink {
public:
    static std::unique_ptr<IAudioSink> Make(Error& error)
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            error = NoSoundDeviceError();
            return nullptr;
        }
        QAudioFormat format;
        format.setSampleRate(kCdSampleRate);
        format.setChannelCount(kCdChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            error = Error { static_cast<int>(CdError::NoSoundDevice),
                QStringLiteral("The sound output cannot play CD sound (44,100 Hz, 2 channels, 16-bit).") };
            return nullptr;
        }
        std::unique_ptr<QtAudioSink> sink(new QtAudioSink(device, format));
        if (!sink->mDevice || sink->mSink->error() != QAudio::NoError) {
            error = NoSoundDeviceError();
            return nullptr;
        }
        return sink;
    }

    ~QtAudioSink() override { mSink->stop(); }

    qint64 BytesFree() override { return mSink->bytesFree(); }
    qint64 Write(const char* data, qint64 size) override { return mDevice->write(data, size); }
    qint64 ProcessedUSecs() override { return mSink->processedUSecs(); }
    qint64 BufferBytes() override { return mSink->bufferSize(); }
    bool Failed() override { return mFailed; }

private:
    QtAudioSink(const QAudioDevice& device, const QAudioFormat& format)
        : mSink(new QAudioSink(device, format, this))
    {
        mSink->setBufferSize(kSinkBufferBytes);
        mDevice = mSink->start();
        connect(mSink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // A device unplugged or taken away: the playing is over, not paused.
            if (state == QAudio::StoppedState && mSink->error() != QAudio::NoError && !mFailed) {
                qCWarning(lcAlv) << "The sound output stopped with error" << mSink->error();
                mFailed = true;
            }
        });
    }

    QAudioSink* mSink;
    QIODevice* mDevice = nullptr;
    bool mFailed = false;
};

} // namespace

QtSoundOutput::QtSoundOutput(SinkMaker maker)
    : mMaker(maker ? std::move(maker) : SinkMaker(&QtAudioSink::Make))
{
}

QtSoundOutput::~QtSoundOutput()
{
    Stop();
}

std::optional<Error> QtSoundOutput::Start(ISoundSource& source)
{
    Stop();
    Error error;
    mSink = mMaker(error);
    if (!mSink)
        return error;
    mSource = &source;
    mWritten = 0;
    mEndedMs.reset();
    mPlayed = 0;
    mFollowedMs = Clock().ElapsedMs();
    mDrained = false;
    mTimer = new QTimer(this);
    connect(mTimer, &QTimer::timeout, this, &QtSoundOutput::Feed);
    mTimer->start(kFeedIntervalMs);
    Feed();
    return std::nullopt;
}

void QtSoundOutput::Feed()
{
    if (!mSink || !mSource)
        return;
    if (mSink->Failed()) {
        mTimer->stop();
        return;
    }
    FollowSink();
    static const QByteArray silence(16 * kCdBytesPerFrame, '\0');
    qint64 room = mSink->BytesFree();
    while (room > 0) {
        if (mPending.isEmpty() && mEndedMs) {
            // Keeps the sink playing, and counting, until the end has been heard.
            const qint64 written = mSink->Write(silence.constData(), qMin<qint64>(room, silence.size()));
            if (written <= 0)
                return;
            room -= written;
            continue;
        }
        if (mPending.isEmpty()) {
            QByteArray chunk(qMin<qint64>(room, 16 * kCdBytesPerFrame), Qt::Uninitialized);
            const qint64 n = mSource->ReadSound(chunk.data(), chunk.size(), false);
            if (n < 0) {
                mEndedMs = Clock().ElapsedMs();
                continue;
            }
            if (n == 0)
                return;
            chunk.truncate(n);
            mPending = chunk;
        }
        const qint64 written = mSink->Write(mPending.constData(), qMin<qint64>(room, mPending.size()));
        if (written <= 0)
            return;
        mPending.remove(0, written);
        mWritten += written;
        room -= written;
    }
}

// A sound server counts what it has played in uneven steps: its count may
// stand still for a second or two and then leap ahead. Once the count has
// started, the played place follows it at between three quarters and four
// thirds of real time, so the elapsed time moves on steadily; it runs no more
// than kLeadMs ahead of the count, as when the sound really stops.
void QtSoundOutput::FollowSink()
{
    const qint64 now = Clock().ElapsedMs();
    const qint64 step = BytesIn(now - mFollowedMs);
    mFollowedMs = now;
    const qint64 counted = qMin(BytesOfUSecs(mSink->ProcessedUSecs()), mWritten);
    qint64 place = counted;
    if (counted > 0)
        place = qBound(mPlayed + step * 3 / 4, counted, mPlayed + step * 4 / 3);
    place = std::min({ place, counted + BytesIn(kLeadMs), mWritten });
    mPlayed = qMax(mPlayed, place);
}

void QtSoundOutput::Stop()
{
    if (mTimer) {
        mTimer->stop();
        delete mTimer;
        mTimer = nullptr;
    }
    mSink.reset();
    mSource = nullptr;
    mPending.clear();
}

qint64 QtSoundOutput::PlayedBytes()
{
    // A failed sink plays nothing more: the place is what it counted, not
    // where the steady pace would have taken it.
    if (mSink && mSink->Failed())
        mPlayed = qMin(BytesOfUSecs(mSink->ProcessedUSecs()), mWritten);
    else if (mSink && !Drained())
        FollowSink();
    return mPlayed;
}

bool QtSoundOutput::Drained()
{
    if (mDrained || !mSink || !mEndedMs)
        return mDrained;
    const qint64 counted = BytesOfUSecs(mSink->ProcessedUSecs());
    mDrained = counted >= mWritten + BytesIn(kDrainMarginMs)
        || Clock().ElapsedMs() - *mEndedMs
            >= mSink->BufferBytes() * 1000 / kBytesPerSecond + kDrainLimitMarginMs;
    if (mDrained)
        mPlayed = mWritten;
    return mDrained;
}

bool QtSoundOutput::Failed()
{
    return mSink && mSink->Failed();
}

qint64 QtSoundOutput::SinkBufferBytes() const
{
    return mSink ? mSink->BufferBytes() : 0;
}

void InstallQtSoundOutput()
{
    SetSoundOutputFactory([] { return std::make_unique<QtSoundOutput>(); });
}

} // namespace alv
