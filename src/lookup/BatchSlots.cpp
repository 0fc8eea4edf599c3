/*
 * Works out the list of slots for a batch run before it starts. The first slot is split once into
 * a fixed prefix, a number and a width, and each entry is then written from the start number plus
 * its index.
 */
#include "lookup/BatchSlots.h"

#include "base/Procedures.h"

#include <optional>

namespace alv {

namespace {

struct SlotStart {
    QString prefix;
    qint64 number = 0;
    qsizetype width = 0;
};

// "A5.00" grows through "0" and "00" and stops at ".00", which does not begin with a digit. That
// leaves prefix "A5.", number 0 and width 2, so the next slot is "A5.01".
std::optional<SlotStart> NumberedStart(const QString& text)
{
    QString numberPart;
    if (IsNumericText(text)) {
        numberPart = text;
    } else {
        // Grow the part from the end while it stays a number that starts with a digit.
        qsizetype length = 0;
        while (length < text.size()) {
            const QString grown = text.right(length + 1);
            if (!IsNumericText(grown) || !grown.at(0).isDigit())
                break;
            ++length;
        }
        numberPart = text.right(length);
    }
    const std::optional<qint32> value = TextToWhole(numberPart);
    if (!value)
        return std::nullopt;
    return SlotStart { text.left(text.size() - numberPart.size()), *value, numberPart.size() };
}

// The width is a minimum: rightJustified pads but does not cut, so 1000 at width 3 stays "1000".
// The 64-bit number lets counting run on past the 32-bit limit of the start value.
QString Numbered(const SlotStart& start, qint64 number)
{
    // The width counts digits only, as in a "000" number format.
    const QString digits
        = QString::number(number < 0 ? -number : number).rightJustified(start.width, QLatin1Char('0'));
    return start.prefix + (number < 0 ? QStringLiteral("-") : QString()) + digits;
}

} // namespace

QStringList BatchSlots(const QString& firstSlot, bool staticSlot, int count)
{
    QStringList result;
    if (IsBlank(firstSlot)) {
        for (int i = 0; i < count; ++i)
            result.append(QString());
        return result;
    }
    const std::optional<SlotStart> start = staticSlot ? std::nullopt : NumberedStart(firstSlot);
    for (int i = 0; i < count; ++i)
        result.append(start ? Numbered(*start, start->number + i) : firstSlot);
    return result;
}

} // namespace alv
