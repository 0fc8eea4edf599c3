#pragma once

// What the batch lookup run reads and writes in the collection, and its texts.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QString>

#include <optional>

namespace alv {

// A pending disc as the run reads it, before any lookup changes the rows.
struct PendingLookup {
    qint32 albumId = 0;
    QString toc; // the whole TOC text (TOC_Memo)
    QString fileName; // the insertion number as text
    QString length; // Total_Playing_Time
};

// One more than the highest LookupSessionID in gDB (1 when none is above 0).
[[nodiscard]] std::optional<Error> NextLookupSession(qint32& session);

// Every pending disc of gDB in the order the rows were made.
[[nodiscard]] std::optional<Error> ReadPendingLookups(QList<PendingLookup>& rows);

// Takes one album off the pending list.
[[nodiscard]] std::optional<Error> ClearPendingMark(qint32 albumId);

// Deletes one pending disc's row.
[[nodiscard]] std::optional<Error> DeletePendingLookup(qint32 albumId);

// The highest insertion number a pending disc holds (0 when none is pending).
[[nodiscard]] std::optional<Error> HighestPendingInsertion(qint32& number);

// The insertion number the lookup's messages name: FileName as a whole number
// when it reads as one, else 0.
qint32 InsertionNumberOf(const QString& fileName);

// "Initiating Internet lookup of " and the count, " CD..." for one, " CDs..." otherwise.
QString InitiatingLookupText(qint32 pendingCount);

Message FirstTimeCddbMessage();
Message BatchNotRegisteredMessage();

} // namespace alv
