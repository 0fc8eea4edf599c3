#include "platform/cdaudio/QtSoundOutput.h"

#include "base/Log.h"
#include "platform/cdaudio/CdAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

namespace alv {

namespace {
constexpr int kFeedIntervalMs = 20;
// Longer than any wait of the window's.
constexpr qint64 kSinkBufferBytes = qint64(5) * kCdSampleRate * kCdBytesPerSample;
} // namespace

QtSoundOutput::QtSoundOutput() = default;

QtSoundOutput::~QtSoundOutput()
{
    Stop();
}

std::optional<Error> QtSoundOutput::Start(ISoundSource& source)
{
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return NoSoundDeviceError();
    QAudioFormat format;
    format.setSampleRate(kCdSampleRate);
    format.setChannelCount(kCdChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return Error { static_cast<int>(CdError::NoSoundDevice),
            QStringLiteral("The sound output cannot play CD sound (44,100 Hz, 2 channels, 16-bit).") };
    mSink = new QAudioSink(device, format, this);
    mSink->setBufferSize(kSinkBufferBytes);
    mDevice = mSink->start();
    if (!mDevice || mSink->error() != QAudio::NoError) {
        delete mSink;
        mSink = nullptr;
        mDevice = nullptr;
        return NoSoundDeviceError();
    }
    mSource = &source;
    mEnded = false;
    mFailed = false;
    mWritten = 0;
    connect(mSink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // A device unplugged or taken away: the playing is over, not paused.
        if (state == QAudio::StoppedState && mSink && mSink->error() != QAudio::NoError && !mFailed) {
            qCWarning(lcAlv) << "The sound output stopped with error" << mSink->error();
            mFailed = true;
            if (mTimer)
                mTimer->stop();
        }
    });
    mTimer = new QTimer(this);
    connect(mTimer, &QTimer::timeout, this, &QtSoundOutput::Feed);
    mTimer->start(kFeedIntervalMs);
    Feed();
    return std::nullopt;
}

void QtSoundOutput::Feed()
{
    if (!mSink || !mDevice || !mSource)
        return;
    qint64 room = mSink->bytesFree();
    while (room > 0) {
        if (mPending.isEmpty()) {
            if (mEnded)
                return;
            QByteArray chunk(qMin<qint64>(room, 16 * kCdBytesPerFrame), Qt::Uninitialized);
            const qint64 n = mSource->ReadSound(chunk.data(), chunk.size(), false);
            if (n < 0)
                mEnded = true;
            if (n <= 0)
                return;
            chunk.truncate(n);
            mPending = chunk;
        }
        const qint64 written = mDevice->write(mPending.constData(), qMin<qint64>(room, mPending.size()));
        if (written <= 0)
            return;
        mPending.remove(0, written);
        mWritten += written;
        room -= written;
    }
}

void QtSoundOutput::Stop()
{
    if (mTimer) {
        mTimer->stop();
        delete mTimer;
        mTimer = nullptr;
    }
    if (mSink) {
        mSink->stop();
        delete mSink;
        mSink = nullptr;
    }
    mDevice = nullptr;
    mSource = nullptr;
    mPending.clear();
}

qint64 QtSoundOutput::PlayedBytes()
{
    if (!mSink)
        return 0;
    // Run dry after the last of the sound: all of it has been heard.
    if (mEnded && mPending.isEmpty() && mSink->state() == QAudio::IdleState)
        return mWritten;
    const qint64 samples = (mSink->processedUSecs() * kCdSampleRate + 500'000) / 1'000'000;
    return qMin(samples * kCdBytesPerSample, mWritten);
}

qint64 QtSoundOutput::SinkBufferBytes() const
{
    return mSink ? mSink->bufferSize() : 0;
}

void InstallQtSoundOutput()
{
    SetSoundOutputFactory([] { return std::make_unique<QtSoundOutput>(); });
}

} // namespace alv
