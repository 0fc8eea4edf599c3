#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/cdaudio/QtSoundOutput.h"
#include "support/FakeAudioSink.h"
#include "support/FakeCdImage.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"
#include "support/TestSoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using alv::test::LbaMs;
using alv::test::MarkedRun;

namespace {
// Never asked for sound: Start gives up before reading.
class NoSound : public ISoundSource {
public:
    qint64 ReadSound(char*, qint64, bool) override { return -1; }
};

// Has nothing ready yet.
class Silence : public ISoundSource {
public:
    qint64 ReadSound(char*, qint64, bool) override { return 0; }
};

// The disc's sound as the output reads it, but ready at once: the reader
// thread does not keep the fake clock waiting.
class ReadyOutput : public ISoundOutput, public ISoundSource {
public:
    explicit ReadyOutput(test::SinkLog& log)
        : output([&log](Error& error) { return test::FakeAudioSink::Make(log, error); })
    {
    }
    std::optional<Error> Start(ISoundSource& source) override
    {
        mSource = &source;
        return output.Start(*this);
    }
    void Stop() override { output.Stop(); }
    qint64 PlayedBytes() override { return output.PlayedBytes(); }
    bool Drained() override { return output.Drained(); }
    bool Failed() override { return output.Failed(); }
    qint64 ReadSound(char* data, qint64 maxBytes, bool) override
    {
        return mSource->ReadSound(data, maxBytes, true);
    }

    QtSoundOutput output;

private:
    ISoundSource* mSource = nullptr;
};

constexpr qint64 kFeedMs = 20; // as often as the output's timer feeds the sink
} // namespace

class tst_QtSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void noSoundDeviceIsAPlainError();
    void sinkHoldsSecondsOfSound();
    void theEndIsHeardBeforeThePlayingStops_data();
    void theEndIsHeardBeforeThePlayingStops();
    void pauseKeepsThePlaceHeard();
    void failedSinkKeepsThePlaceHeard();
    void elapsedTimeMovesOnWhileTheCountStandsStill();

private:
    // Opens an image of two tracks of 2 seconds and a third of `lastFrames`: 150, 300, 450.
    void OpenDisc(qint32 lastFrames = 150);
    // Lets `ms` pass, the output feeding its sink as its timer would.
    void Pass(qint64 ms);
    // Milliseconds of the disc heard so far, counted from `fromLba`.
    qint32 HeardMs(qint32 fromLba) const;

    QTemporaryDir mDir;
    std::unique_ptr<test::FakeSeams> mSeams;
    test::SinkLog mLog;
    QPointer<QtSoundOutput> mOutput; // the one playing now
    std::unique_ptr<CdioDevice> mDevice;
};

void tst_QtSoundOutput::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mLog = {};
    SetSoundOutputFactory([this] {
        auto output = std::make_unique<ReadyOutput>(mLog);
        mOutput = &output->output;
        return output;
    });
    mDevice = std::make_unique<CdioDevice>();
}

void tst_QtSoundOutput::cleanup()
{
    mDevice.reset();
    SetSoundOutputFactory({});
    mSeams.reset();
}

void tst_QtSoundOutput::OpenDisc(qint32 lastFrames)
{
    mDevice->SetFileName(
        test::WriteCueImage(mDir.path(), QStringLiteral("disc"), { { 150 }, { 150 }, { lastFrames } }));
    QVERIFY(!mDevice->Command(QStringLiteral("Open")));
    mDevice->SetTimeFormat(CdTimeFormat::Milliseconds);
}

void tst_QtSoundOutput::Pass(qint64 ms)
{
    for (qint64 passed = 0; passed < ms; passed += kFeedMs) {
        mSeams->clock.Advance(kFeedMs);
        if (mOutput)
            mOutput->Feed();
    }
}

qint32 tst_QtSoundOutput::HeardMs(qint32 fromLba) const
{
    return LbaMs(fromLba)
        + static_cast<qint32>(mLog.heard.size() * 1000 / (kCdSampleRate * kCdBytesPerSample));
}

void tst_QtSoundOutput::noSoundDeviceIsAPlainError()
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("this machine has a sound output");
    QtSoundOutput output;
    NoSound source;
    const auto result = output.Start(source);
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::NoSoundDevice));
    QCOMPARE(result->description, QStringLiteral("No sound output was found, so the CD cannot be played."));
    QCOMPARE(output.PlayedBytes(), 0);
}

void tst_QtSoundOutput::sinkHoldsSecondsOfSound()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("this machine has no sound output");
    QtSoundOutput output;
    Silence source;
    QVERIFY(!output.Start(source));
    // More than the window ever keeps the feeding timer waiting (3 seconds).
    QVERIFY(output.SinkBufferBytes() >= 4 * kCdSampleRate * kCdBytesPerSample);
    QVERIFY(!output.Failed());
}

void tst_QtSoundOutput::theEndIsHeardBeforeThePlayingStops_data()
{
    QTest::addColumn<qint64>("latencyMs");
    QTest::addColumn<qint64>("reportEveryMs");
    QTest::addColumn<bool>("stalled");
    QTest::newRow("sink a second behind") << qint64(1000) << qint64(0) << false;
    QTest::newRow("count in two-second steps") << qint64(500) << qint64(2000) << false;
    // Its count never gets there: the playing still ends, once the sink must be empty.
    QTest::newRow("sink that stalls") << qint64(0) << qint64(0) << true;
}

void tst_QtSoundOutput::theEndIsHeardBeforeThePlayingStops()
{
    QFETCH(qint64, latencyMs);
    QFETCH(qint64, reportEveryMs);
    QFETCH(bool, stalled);
    OpenDisc();
    mLog.latencyMs = latencyMs;
    mLog.reportEveryMs = reportEveryMs;
    mLog.stalled = stalled;
    mDevice->SetTo(3);
    QVERIFY(!mDevice->Command(QStringLiteral("Seek")));
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    qint64 passed = 0;
    while (mDevice->Mode() == CdMode::Playing) {
        // The place shown is what has been heard, not what the sink was given.
        QVERIFY2(stalled || mDevice->Position() <= HeardMs(450) + 100, qPrintable(QString::number(passed)));
        QVERIFY2(passed < 10'000, "the playing never ended");
        Pass(100);
        passed += 100;
    }
    if (!stalled)
        QCOMPARE(test::MarkedFrames(mLog.heard.left(150 * kCdBytesPerFrame)), MarkedRun(3, 0, 149));
    QVERIFY(passed >= 2000); // never before the track could have been played
    QCOMPARE(mDevice->Position(), LbaMs(600)); // the lead-out
}

void tst_QtSoundOutput::pauseKeepsThePlaceHeard()
{
    OpenDisc();
    mLog.latencyMs = 1000;
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    Pass(2500);
    QVERIFY(!mDevice->Command(QStringLiteral("Pause")));
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    QCOMPARE(mDevice->Position(), LbaMs(150 + 112)); // 1.5 seconds heard; the sink had been given 5
}

void tst_QtSoundOutput::failedSinkKeepsThePlaceHeard()
{
    OpenDisc();
    mLog.latencyMs = 1000;
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    Pass(2000);
    mLog.failed = true;
    Pass(1500); // the steady pace alone would have gone on for two seconds
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    QCOMPARE(mDevice->Position(), LbaMs(150 + 75)); // the second heard before the sink failed
}

void tst_QtSoundOutput::elapsedTimeMovesOnWhileTheCountStandsStill()
{
    // A sound server playing in blocks of two seconds counts in such steps.
    OpenDisc(900);
    mLog.latencyMs = 500;
    mLog.reportEveryMs = 2000;
    mDevice->SetTo(3);
    QVERIFY(!mDevice->Command(QStringLiteral("Seek")));
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    Pass(2400); // the first count has come
    qint32 last = mDevice->Position();
    for (int notification = 0; notification < 20; ++notification) {
        Pass(400); // the player's status notification
        const qint32 now = mDevice->Position();
        QVERIFY2(now - last >= 200 && now - last <= 600,
            qPrintable(QStringLiteral("%1 ms after %2 ms").arg(now - last).arg(last - LbaMs(450))));
        QVERIFY(now <= HeardMs(450));
        last = now;
    }
}

QTEST_MAIN(tst_QtSoundOutput)
#include "tst_QtSoundOutput.moc"
