// The answer to "cddb read" and the xmcd record in it. A disc read with its
// TOC is then written back as a submission, which must read again.

#include "platform/cddb/CddbProtocol.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype kMaxLineBytes = 256;

void CheckSubmission(const alv::ICddbDisc& disc)
{
    const auto submission = alv::BuildCddbSubmission(disc, QStringLiteral("fuzz"), QStringLiteral("1"));
    if (submission.Failed())
        return;
    QStringList lines = QString::fromUtf8(submission.value.Body).split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        if (line.toUtf8().size() + 1 > kMaxLineBytes)
            __builtin_trap(); // a record line, with its line end, longer than the service takes
    }
    const auto reread = alv::ParseXmcdRecord(lines, submission.value.Category, submission.value.DiscId);
    if (reread.Failed() || reread.value.Toc != disc.Toc)
        __builtin_trap(); // what we send must read back
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto disc = alv::ParseCddbReadReply(reply);
    if (disc.Failed())
        return 0;
    if (disc.value.Tracks.size() != disc.value.NumTracks)
        __builtin_trap();
    if (!disc.value.Toc.isEmpty())
        CheckSubmission(disc.value);
    return 0;
}
