// Jet's LIKE as the jetlike() SQL function runs it, held to the rules
// written plainly (tests/support/JetLikeReference.h). The input is the
// pattern, a line end, then the value: read as UTF-8 the way SQLite reads
// it, its value's bytes also as SQLite holds them, and the whole input again
// as UTF-16 code units (where a lone surrogate can stand). The same two texts
// are also put in the program's order of texts, as the tree and the collation
// TEXTORDER (which reads SQLite's UTF-8) put them.

#include "base/TextOrder.h"
#include "collection/Database.h"
#include "collection/JetPattern.h"
#include "support/JetLikeReference.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace {

// UTF-8 as SQLite and the matcher read it: QString::fromUtf8 would drop a
// leading byte-order mark, which they read as U+FEFF.
QString FromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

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
    if (FromUtf8(utf8) == value) {
        const std::optional<bool> fromUtf8 = compiled.MatchesUtf8(utf8);
        if (fromUtf8 ? *fromUtf8 != rules : !value.contains(QChar(0xFFFE)) && !value.contains(QChar(0xFFFF)))
            __builtin_trap();
    }
    // Bytes as they came: where they are read at all, as SQLite reads them.
    const std::optional<bool> fromBytes = compiled.MatchesUtf8(bytes);
    if (fromBytes && *fromBytes != alv::test::ReferenceJetLike(FromUtf8(bytes), pattern))
        __builtin_trap();
    if (!alv::JetLike(value, alv::JetLiteral(value)))
        __builtin_trap(); // a quoted text matches itself
    if (!alv::JetLike(value, QStringLiteral("*")))
        __builtin_trap();
}

int Sign(int order)
{
    return (order > 0) - (order < 0);
}

// The order of two texts: the opposite either way round, and the same told
// from their UTF-8 as from the texts wherever the bytes decode to them.
void CompareOrder(const QString& a, const QString& b, QByteArrayView aBytes, QByteArrayView bBytes)
{
    static const QCollator collator = alv::TextCollator();
    const int order = Sign(alv::CompareTexts(collator, a, b));
    if (Sign(alv::CompareTexts(collator, b, a)) != -order)
        __builtin_trap();
    if (FromUtf8(aBytes) != a || FromUtf8(bBytes) != b)
        return; // a lone surrogate has no UTF-8
    if (Sign(alv::CompareUtf8Texts(collator, aBytes, bBytes)) != order
        || Sign(alv::CompareUtf8Texts(collator, bBytes, aBytes)) != -order)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    const QByteArrayView input(text, qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArrayView value = lineEnd < 0 ? QByteArrayView() : input.sliced(lineEnd + 1);
    const QByteArrayView patternBytes = lineEnd < 0 ? input : input.first(lineEnd);
    const QString pattern = FromUtf8(patternBytes);
    const QString valueText = FromUtf8(value);
    Compare(pattern, valueText, value);
    // Bytes as they came, read as Qt reads them where they are no UTF-8.
    CompareOrder(pattern, valueText, patternBytes, value);

    const QString units(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const qsizetype unitEnd = units.indexOf(QLatin1Char('\n'));
    const QString unitPattern = unitEnd < 0 ? units : units.left(unitEnd);
    const QString unitValue = unitEnd < 0 ? QString() : units.mid(unitEnd + 1);
    Compare(unitPattern, unitValue, {});
    CompareOrder(unitPattern, unitValue, unitPattern.toUtf8(), unitValue.toUtf8());
    return 0;
}
