#pragma once

// The fixed texts of the album table maintenance window and its cell checks.

#include "platform/ui/Message.h"

namespace alv {

// Refusals of a cell's new text.
Message SlotTooLong();
Message InvalidLocation();
Message InvalidMediaType();
Message InvalidRating();
// A text longer than its column's field ("Slot" gives SlotTooLong()).
Message ColumnTooLong(const QString& column, int width);
// A number or date column given a text that reads as neither (nor is empty).
Message InvalidNumberInColumn(const QString& column);
Message InvalidDateInColumn(const QString& column);

// The window's caption, heading and labels.
QString AlbumMaintCaption();
QString AlbumMaintHeading();
QString AlbumMaintEscLabel();
QString AlbumMaintSplitLabel();

// The help window's heading and body.
QString AlbumMaintHelpHeading();
QString AlbumMaintHelpBody();

} // namespace alv
