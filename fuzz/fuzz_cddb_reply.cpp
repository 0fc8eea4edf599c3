// The first answers of the CDDB service: the query answer (200, 202, 210,
// 211, errors) and the answer to a submission.

#include "platform/cddb/CddbProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto answer = alv::ParseCddbQueryReply(reply);
    if (!answer.Failed() && answer.value.Result != alv::kCddbNoMatch && answer.value.Discs.isEmpty())
        __builtin_trap(); // a match must name at least one disc
    alv::ParseCddbSubmitReply(reply);
    return 0;
}
