#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/QtSoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

using namespace alv;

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
} // namespace

class tst_QtSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void noSoundDeviceIsAPlainError();
    void sinkHoldsSecondsOfSound();
};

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

QTEST_MAIN(tst_QtSoundOutput)
#include "tst_QtSoundOutput.moc"
