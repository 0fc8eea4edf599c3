#include "platform/cdaudio/CdPlayback.h"

#include "base/Log.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"

#include <QByteArray>

// cdio.h first: the paranoia headers rely on its types.
#include <cdio/cdio.h>

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace alv {

namespace {

// About two seconds of sound: enough to ride out a slow read, small enough
// that stopping drops little.
constexpr qint64 kBufferBytes = 150 * kCdBytesPerFrame;

// Each sector is tried this many times before it is given up.
constexpr int kReadRetries = 1;

// Paranoia counts sectors from the first one after the 2-second lead-in.
constexpr qint32 kLeadIn = 150;

} // namespace

QList<CdSpan> AudioSpansFrom(const CdToc& toc, qint32 lba)
{
    QList<CdSpan> spans;
    for (qsizetype i = 0; i < toc.starts.size(); ++i) {
        const qint32 end = i + 1 < toc.starts.size() ? toc.starts.at(i + 1) : toc.leadOut;
        if (!toc.audio.value(i, true) || end <= lba)
            continue;
        spans.append({ qMax(toc.starts.at(i), lba), end });
    }
    return spans;
}

qint32 LbaAfter(const QList<CdSpan>& spans, qint64 bytes, qint32 leadOut)
{
    qint64 sectors = bytes / kCdBytesPerFrame;
    for (const CdSpan& span : spans) {
        if (sectors < span.end - span.first)
            return span.first + static_cast<qint32>(sectors);
        sectors -= span.end - span.first;
    }
    return leadOut;
}

// Reads the spans on its own thread, with its own libcdio handle (a handle
// is not shared between threads), into a bounded buffer.
class CdSoundReader : public ISoundSource {
public:
    CdSoundReader(const QString& path, bool image, const QList<CdSpan>& spans)
        : mPath(path), mImage(image), mSpans(spans)
    {
        mThread = std::thread([this] { Run(); });
    }

    // Waits until the disc has been opened for reading; false when it could not be.
    bool WaitOpened()
    {
        std::unique_lock lock(mMutex);
        mCanRead.wait(lock, [this] { return mOpened || mDone; });
        return mOpened;
    }

    ~CdSoundReader() override
    {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mCanWrite.notify_all();
        mThread.join();
    }

    qint64 ReadSound(char* data, qint64 maxBytes, bool wait) override
    {
        std::unique_lock lock(mMutex);
        if (wait)
            mCanRead.wait(lock, [this] { return !mBuffer.isEmpty() || mDone; });
        if (mBuffer.isEmpty())
            return mDone ? -1 : 0;
        const qint64 n = qMin<qint64>(maxBytes, mBuffer.size());
        std::memcpy(data, mBuffer.constData(), static_cast<size_t>(n));
        mBuffer.remove(0, n);
        lock.unlock();
        mCanWrite.notify_all();
        return n;
    }

private:
    void Run()
    {
        ReadAll();
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mCanRead.notify_all();
    }

    void ReadAll()
    {
        CdIo_t* handle = OpenCdioHandle(mPath, mImage);
        if (!handle)
            return;
        // The drive object owns the handle from here on.
        cdrom_drive_t* drive = cdio_cddap_identify_cdio(handle, CDDA_MESSAGE_FORGETIT, nullptr);
        if (!drive) {
            cdio_destroy(handle);
            return;
        }
        if (cdio_cddap_open(drive) != 0) {
            cdio_cddap_close(drive);
            return;
        }
        // CD audio is little-endian as read; an image file of silence would otherwise be guessed.
        drive->bigendianp = 0;
        cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
        // Listening, not ripping: a scratch is heard rather than worked on for
        // minutes, and a stop is never kept waiting by the verifying rereads.
        cdio_paranoia_modeset(paranoia, PARANOIA_MODE_DISABLE);
        {
            std::lock_guard lock(mMutex);
            mOpened = true;
        }
        mCanRead.notify_all();
        ReadSpans(paranoia);
        cdio_paranoia_free(paranoia);
        cdio_cddap_close(drive);
    }

    void ReadSpans(cdrom_paranoia_t* paranoia)
    {
        for (const CdSpan& span : mSpans) {
            cdio_paranoia_seek(paranoia, span.first - kLeadIn, SEEK_SET);
            for (qint32 lba = span.first; lba < span.end; ++lba) {
                // Before every drive read, not only when the buffer is full.
                if (mStopping)
                    return;
                const int16_t* sector = cdio_paranoia_read_limited(paranoia, nullptr, kReadRetries);
                if (!sector) {
                    qCWarning(lcAlv) << "CD sector" << lba << "could not be read";
                    return;
                }
                if (!Put(reinterpret_cast<const char*>(sector)))
                    return;
            }
        }
    }

    // Adds one sector once there is room; false when the reader is to stop.
    bool Put(const char* sector)
    {
        std::unique_lock lock(mMutex);
        mCanWrite.wait(
            lock, [this] { return mStopping || mBuffer.size() + kCdBytesPerFrame <= kBufferBytes; });
        if (mStopping)
            return false;
        mBuffer.append(sector, kCdBytesPerFrame);
        lock.unlock();
        mCanRead.notify_all();
        return true;
    }

    const QString mPath;
    const bool mImage;
    const QList<CdSpan> mSpans;

    std::mutex mMutex;
    std::condition_variable mCanRead;
    std::condition_variable mCanWrite;
    QByteArray mBuffer;
    bool mOpened = false;
    bool mDone = false;
    std::atomic<bool> mStopping = false;
    std::thread mThread;
};

std::unique_ptr<CdPlayback> CdPlayback::Start(const QString& path, bool image, const CdToc& toc,
    const QList<CdSpan>& spans, std::unique_ptr<ISoundOutput> output, Error& error)
{
    std::unique_ptr<CdPlayback> playback(new CdPlayback);
    playback->mSpans = spans;
    playback->mLeadOut = toc.leadOut;
    playback->mReader = std::make_unique<CdSoundReader>(path, image, spans);
    if (!playback->mReader->WaitOpened()) {
        qCWarning(lcAlv) << "The disc" << path << "could not be opened for reading its sound";
        error = MakeCdError(CdError::ReadFailed);
        return nullptr;
    }
    playback->mOutput = std::move(output);
    if (auto failed = playback->mOutput->Start(*playback->mReader)) {
        error = *failed;
        return nullptr;
    }
    return playback;
}

CdPlayback::~CdPlayback()
{
    // The output stops pulling before the reader goes away.
    if (mOutput)
        mOutput->Stop();
    mOutput.reset();
    mReader.reset();
}

qint32 CdPlayback::PlayedLba()
{
    return LbaAfter(mSpans, mOutput->PlayedBytes(), mLeadOut);
}

bool CdPlayback::Finished()
{
    return mOutput->Failed() || mOutput->Drained();
}

} // namespace alv
