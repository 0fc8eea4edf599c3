#pragma once

// The fixed texts and message boxes of the batch disc entry window.

#include "platform/ui/Message.h"

#include <QString>

namespace alv {

inline const QString kClickButtonsText = QStringLiteral("Click one of the buttons below...");

// "Total number of CDs waiting to be looked-up on the Internet: " and the
// count; while discs are being inserted "that need to be" in place of
// "waiting to be".
QString PendingCountText(qint32 count, bool whileInserting = false);

// A disc whose table of contents could not be read: the number, ".  " and the
// description that belongs to the number.
Message CouldNotReadCdMessage(int errorNumber);

Message NoPendingDiscsMessage();
// Asks before the `count` pending discs are discarded (singular for one).
Message DiscardPendingMessage(qint32 count);

Message InvalidSlotMessage();
// Whether a first slot can be counted up: blank texts and static slots always
// pass, others must end in at least three characters that read as a number.
bool IsCountableSlot(const QString& slot, bool staticSlot);

QString AutoInputHelpHeading();
QString AutoInputHelpBody();

} // namespace alv
