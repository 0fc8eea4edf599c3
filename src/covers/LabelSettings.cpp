/*
 * Converts the CD label's brand and offsets to option-row columns and back, and judges an offset
 * box when it is left. It does no storing itself: the caller passes rows in and gets column values
 * or a verdict back. The two checks share one order: refuse text that is no number, then warn
 * about a large move, then accept.
 */
#include "covers/LabelSettings.h"

#include "base/Procedures.h"

namespace alv {

namespace {

// An empty or all-blank box counts as 0.
double BoxNumber(const OffsetBox& box)
{
    // Other text that is not numeric gives 0 too, so the checks call RefusedText before they use
    // this number.
    return IsNumericText(box.text) ? TrimBlanks(box.text).toDouble() : 0.0;
}

bool RefusedText(const OffsetBox& box)
{
    return !TrimBlanks(box.text).isEmpty() && !IsNumericText(box.text);
}

// Lets the focus go but keeps the offsets from being stored.
LabelOffsetCheck Warn(const QString& text)
{
    return { true, false, Message { QStringLiteral("Invalid adjustment"), text, MsgIcon::Exclamation } };
}

} // namespace

QString CdLabelBrandOption()
{
    return QStringLiteral("CdLabelBrand");
}

QString CdLabelAdjustOption()
{
    return QStringLiteral("CdLabelAdjust");
}

const QStringList& CdLabelBrands()
{
    static const QStringList brands { QStringLiteral("Ace"), QStringLiteral("Avery"),
        QStringLiteral("CD Stomper"), QStringLiteral("Neato"), QStringLiteral("Memorex") };
    return brands;
}

QList<QPair<QString, QVariant>> CdLabelBrandColumns(const QString& brand)
{
    // "0" is not a caption, so CdLabelBrandFromRow reads it back as no brand.
    return { { QStringLiteral("sValue"), brand.isEmpty() ? QStringLiteral("0") : brand },
        { QStringLiteral("lValue"), 0 }, { QStringLiteral("dvalue"), 0.0 },
        { QStringLiteral("svalue2"), QStringLiteral("0") } };
}

QString CdLabelBrandFromRow(const std::optional<OptionRow>& row)
{
    if (!row)
        return {};
    const QString stored = NullToBlankText(row->sValue);
    // The match is case-sensitive: "avery" reads as no brand.
    return CdLabelBrands().contains(stored) ? stored : QString();
}

QList<QPair<QString, QVariant>> CdLabelAdjustColumns(const LabelBoxes& boxes)
{
    return MoveRowColumns(boxes[0], boxes[1]);
}

LabelBoxes CdLabelBoxesFromRow(const std::optional<OptionRow>& row, const LabelBoxes& current)
{
    if (!row)
        return current;
    return { OffsetBoxFromStored(row->sValue, current[0]), OffsetBoxFromStored(row->lValue, current[1]) };
}

LabelOffsetCheck CheckCdLabelAcross(const OffsetBox& box)
{
    if (RefusedText(box))
        return { false, false, OffsetNotNumericMessage() };
    // Exactly 50 passes and 50.5 warns, in either direction.
    if (BoxNumber(box) > 50)
        return Warn(QStringLiteral(
            "Moving the text left or right more than 50 millimeters will move some of it off the page."));
    return {};
}

LabelOffsetCheck CheckCdLabelDown(const OffsetBox& box)
{
    if (RefusedText(box))
        return { false, false, OffsetNotNumericMessage() };
    const double number = BoxNumber(box);
    // The limit depends on the direction: 38 warns when moving up, but is accepted when moving
    // down, where the warning starts above 240.
    if (box.direction == MoveDirection::Minus && number > 37)
        return Warn(
            QStringLiteral("Moving the text up more than 37 millimeters will move some of it off the page."));
    if (box.direction == MoveDirection::Plus && number > 240)
        return Warn(QStringLiteral(
            "Moving the text down more than 240 millimeters will move some of it off the page."));
    return {};
}

Message CdLabelSampleMessage()
{
    return Message { QStringLiteral("Information"),
        QStringLiteral("Only the top label gets printed.  Turn over and feed through printer again to print "
                       "the 2nd label."),
        MsgIcon::Information };
}

} // namespace alv
