#pragma once

// The CD label's brand and print offsets, kept for the whole collection in the
// "CdLabelBrand" and "CdLabelAdjust" rows: what the page's controls write to
// them, what they put back into the controls, and the checks of the two
// offset boxes.

#include "common/Options.h"
#include "covers/PrintOffsets.h"
#include "platform/ui/Message.h"

#include <QStringList>

#include <array>
#include <optional>

namespace alv {

QString CdLabelBrandOption();
QString CdLabelAdjustOption();

// The brand captions, in the order a selected one is looked for.
const QStringList& CdLabelBrands();

// The brand row's four columns: the brand's caption, "0" for none (empty).
QList<QPair<QString, QVariant>> CdLabelBrandColumns(const QString& brand);
// The stored brand when it is exactly one of the captions; empty otherwise.
QString CdLabelBrandFromRow(const std::optional<OptionRow>& row);

// The label's moves: left or right (Plus is right), up or down (Plus is down).
using LabelBoxes = std::array<OffsetBox, 2>;
QList<QPair<QString, QVariant>> CdLabelAdjustColumns(const LabelBoxes& boxes);
// The boxes as the stored row shows them; a move stored as none leaves its box as it is.
LabelBoxes CdLabelBoxesFromRow(const std::optional<OptionRow>& row, const LabelBoxes& current);

// What leaving an offset box does: refuse it (the focus stays), or let it go
// and store the offsets or not; with a message to show first when there is one.
struct LabelOffsetCheck {
    bool accept = true;
    bool store = true;
    std::optional<Message> message;

    bool operator==(const LabelOffsetCheck&) const = default;
};
LabelOffsetCheck CheckCdLabelAcross(const OffsetBox& box);
LabelOffsetCheck CheckCdLabelDown(const OffsetBox& box);

// The answer to a click on the brand sample.
Message CdLabelSampleMessage();

} // namespace alv
