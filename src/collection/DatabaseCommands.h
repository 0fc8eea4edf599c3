#pragma once

// The collection file commands that need no window: checking a file chosen to
// open, the backup copy, restoring a backup, saving a copy and the statistics.
// Each shows its own questions and messages through the prompter.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

enum class CollectionFileCheck { Valid, ReadOnly, ReadOnlyFolder, NotAFile, Invalid, Damaged, InUse };

struct CheckedCollectionFile {
    CollectionFileCheck check = CollectionFileCheck::Valid;
    std::optional<Message> refusal; // the box File > Open shows when the file is not Valid
};

// Whether a chosen file can become the open collection, and the box to show when not.
CheckedCollectionFile CheckCollectionFile(const QString& path, const QString& appName);

// The backup chooser's OK: asks, closes gDB, copies gDBPath to
// folder/AlbumvaultBackup.BAK (replacing one there), reopens gDB and reports.
// Returns true when the backup was made and the chooser should close.
bool BackupCollection(const QString& folder);

enum class RestoreOutcome { Cancelled, Refused, Restored, Failed };

// Checks and confirms the chosen backup, closes gDB, keeps a copy of the open
// collection as AlbumvaultOLD.mdb in the program folder (replacing an older
// one) and copies the backup over gDBPath; each copy replaces its target only
// when complete. Refused: reported before anything was closed, gDB still open.
// The caller then opens gDBPath as the collection (on Failed too: the original
// file is still in place) and, when Restored, reports completion.
RestoreOutcome RestoreCollection(const QString& backupPath);

// Asks, closes gDB, copies gDBPath to `target`, reopens gDB and reports.
bool SaveCollectionCopy(const QString& target);

struct CollectionCounts {
    qint32 artists = 0;
    qint32 albums = 0;
    qint32 tracks = 0;
};
// Counts the rows of the three tables; a failed count comes back as the error.
std::optional<Error> CountCollection(const QSqlDatabase& db, CollectionCounts& counts);

// Counts artists, albums and tracks of gDB and shows them.
void ShowDatabaseStatistics();

} // namespace alv
