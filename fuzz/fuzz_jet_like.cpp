// Jet's LIKE as the jetlike() SQL function runs it. The input is the pattern,
// a line end, then the value.

#include "app/Database.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString pattern = lineEnd < 0 ? input : input.left(lineEnd);
    const QString value = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    alv::JetLike(value, pattern);
    if (!alv::JetLike(value, alv::JetLiteral(value)))
        __builtin_trap(); // a quoted text matches itself
    if (!alv::JetLike(value, QStringLiteral("*")))
        __builtin_trap();
    return 0;
}
