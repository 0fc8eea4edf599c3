#pragma once

#include "base/Error.h"

#include <QSqlDatabase>

#include <optional>

namespace alv {

// Brings an open collection up to the current schema in one transaction: the
// scratch tables whenever they are missing, and once (marked by the presence
// of tblPlayListHeader) the play-list tables and the newer album and track
// fields with their indexes. A failure rolls everything back and leaves no
// mark, so the next start tries again. Running it again changes nothing.
[[nodiscard]] std::optional<Error> UpgradeSchema(QSqlDatabase& db);

// Upgrades the collection being opened, on its open connection, which stays
// open. A failure is shown in a box titled "Error" and changes nothing; the
// caller goes on with the collection as it is. One that says the file is
// damaged or held locked by another program (FileFaultOf) is returned
// instead, not shown: the caller tells it as such and goes no further.
std::optional<Error> ConvertDB(QSqlDatabase& db);

} // namespace alv
