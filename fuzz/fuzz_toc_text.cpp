// The readers of TOC texts: the stored form (offsets, track durations) and
// the checked form the CDDB lookup uses (disc id, query command).

#include "platform/cddb/CddbProtocol.h"
#include "shared/TocText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString toc = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    alv::TocKey(toc);
    if (const auto offsets = alv::TocOffsets(toc)) {
        for (int track = 0; track <= offsets->size(); ++track)
            alv::TrackDurationText(toc, track);
    }
    if (const auto checked = alv::ParseCddbToc(toc)) {
        if (!alv::IsCddbDiscId(alv::CddbDiscId(*checked)))
            __builtin_trap();
        alv::CddbQueryCommand(*checked);
    }
    alv::EmptyDiscForToc(toc);
    return 0;
}
