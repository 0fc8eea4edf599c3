#pragma once

#include <QList>
#include <QString>

namespace alv::test {

// One track of a disc image written for a test: its length in frames.
struct FakeCdTrack {
    qint32 frames = 0;
    bool audio = true;
};

// Writes `name`.bin (silence, 2352 bytes a frame) and a .cue sheet beside it
// into `folder`; returns the path of the .cue. The first track starts at 150.
QString WriteCueImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks);

// The same as a cdrdao .toc (audio tracks only); returns the path of the .toc.
QString WriteTocImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks);

} // namespace alv::test
