// Jet's LIKE as the jetlike() SQL function runs it, held to the rules
// written plainly (tests/support/JetLikeReference.h). The input is the
// pattern, a line end, then the value: read as UTF-8 the way Qt reads it,
// its value's bytes also as SQLite holds them, and the whole input again as
// UTF-16 code units (where a lone surrogate can stand).

#include "collection/Database.h"
#include "collection/JetPattern.h"
#include "support/JetLikeReference.h"

#include <cstddef>
#include <cstdint>

namespace {

// The compiled pattern against the rules, for both of its ways of reading.
void Compare(const QString& pattern, const QString& value, QByteArrayView bytes)
{
    const bool rules = alv::test::ReferenceJetLike(value, pattern);
    const alv::JetPattern compiled(pattern);
    if (compiled.Matches(value) != rules || alv::JetLike(value, pattern) != rules)
        __builtin_trap();
    // UTF-8 as SQLite holds it: only U+FFFE and U+FFFF are left to SQLite's
    // UTF-16 (a lone surrogate has no UTF-8).
    const QByteArray utf8 = value.toUtf8();
    if (QString::fromUtf8(utf8) == value) {
        const std::optional<bool> fromUtf8 = compiled.MatchesUtf8(utf8);
        if (fromUtf8 ? *fromUtf8 != rules : !value.contains(QChar(0xFFFE)) && !value.contains(QChar(0xFFFF)))
            __builtin_trap();
    }
    // Bytes as they came: where they are read at all, as Qt reads them.
    const std::optional<bool> fromBytes = compiled.MatchesUtf8(bytes);
    if (fromBytes && *fromBytes != alv::test::ReferenceJetLike(QString::fromUtf8(bytes), pattern))
        __builtin_trap();
    if (!alv::JetLike(value, alv::JetLiteral(value)))
        __builtin_trap(); // a quoted text matches itself
    if (!alv::JetLike(value, QStringLiteral("*")))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    const QByteArrayView input(text, qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArrayView value = lineEnd < 0 ? QByteArrayView() : input.sliced(lineEnd + 1);
    const QString pattern = QString::fromUtf8(lineEnd < 0 ? input : input.first(lineEnd));
    Compare(pattern, QString::fromUtf8(value), value);

    const QString units(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const qsizetype unitEnd = units.indexOf(QLatin1Char('\n'));
    Compare(unitEnd < 0 ? units : units.left(unitEnd), unitEnd < 0 ? QString() : units.mid(unitEnd + 1), {});
    return 0;
}
