#include "support/FakeCdImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace alv::test {

namespace {

constexpr qint64 kBytesPerFrame = 2352;

QString Msf(qint32 frames)
{
    return QStringLiteral("%1:%2:%3")
        .arg(frames / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg((frames / 75) % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

QString WriteBin(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks)
{
    qint64 frames = 0;
    for (const FakeCdTrack& track : tracks)
        frames += track.frames;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".bin"));
    QFile bin(path);
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate) || !bin.resize(frames * kBytesPerFrame))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream(&file) << text;
}

} // namespace

QString WriteCueImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks)
{
    WriteBin(folder, name, tracks);
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    qint32 at = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(tracks.at(i).audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"), Msf(at));
        at += tracks.at(i).frames;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".cue"));
    WriteText(path, cue);
    return path;
}

QString WriteTocImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks)
{
    // libcdio resolves a relative FILE against the working folder, so the path is absolute.
    const QString bin = QFileInfo(WriteBin(folder, name, tracks)).absoluteFilePath();
    QString toc = QStringLiteral("CD_DA\n");
    qint32 at = 0;
    for (const FakeCdTrack& track : tracks) {
        toc += QStringLiteral("TRACK AUDIO\nFILE \"%1\" %2 %3\n").arg(bin, Msf(at), Msf(track.frames));
        at += track.frames;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".toc"));
    WriteText(path, toc);
    return path;
}

} // namespace alv::test
