#pragma once

#include "base/Error.h"

#include <QSqlDatabase>

#include <optional>

namespace alv {

enum class UpgradeOutcome { AlreadyUpgraded, Upgraded };

// Brings an open collection up to the current schema in one transaction: the
// scratch tables whenever they are missing, and once (marked by the presence
// of tblPlayListHeader) the play-list tables and the newer album and track
// fields with their indexes. A failure rolls everything back and leaves no
// mark, so the next start tries again. Running it again changes nothing.
[[nodiscard]] std::optional<Error> UpgradeSchema(QSqlDatabase& db, UpgradeOutcome* outcome = nullptr);

// Upgrades the collection file gDBPath, opened into gDB. When the file was
// upgraded already gDB stays open; after an upgrade it is closed, and the
// caller opens it again. Failures are shown in a box titled "Error".
void ConvertDB();

} // namespace alv
