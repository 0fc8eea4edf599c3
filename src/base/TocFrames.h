#pragma once

#include <QtGlobal>

namespace alv {

// A CD has 1 to 99 tracks; libcdio's tables hold no more either.
inline constexpr int kMaxTracks = 99;

// A TOC's offsets lie within 0 to 450,000 frames (100 minutes, longer than any
// disc). Every reader of a TOC refuses other values, which also keeps the
// differences of offsets far from overflowing.
inline constexpr qint64 kMaxTocFrame = 450000;

constexpr bool IsTocFrame(qint64 frame)
{
    return frame >= 0 && frame <= kMaxTocFrame;
}

// A length of `frames` in whole seconds, to the nearest. Every road that
// shows a track's length rounds here, so they agree. 75 is odd: no ties.
constexpr qint64 FramesToSeconds(qint64 frames)
{
    return frames >= 0 ? (frames * 2 + 75) / 150 : -((-frames * 2 + 75) / 150);
}

} // namespace alv
