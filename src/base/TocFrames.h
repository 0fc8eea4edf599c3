#pragma once

#include <QtGlobal>

namespace alv {

// A TOC's offsets lie within 0 to 450,000 frames (100 minutes, longer than any
// disc). Every reader of a TOC refuses other values, which also keeps the
// differences of offsets far from overflowing.
inline constexpr qint64 kMaxTocFrame = 450000;

constexpr bool IsTocFrame(qint64 frame)
{
    return frame >= 0 && frame <= kMaxTocFrame;
}

} // namespace alv
