#pragma once

// The fixed boxes of start-up, opening a collection and the file commands.

#include "base/Error.h"
#include "platform/ui/Message.h"

namespace alv {

Message PreviousDatabaseNotFound(const QString& remembered, const QString& dbPath);
Message DatabaseFileMissing(const QString& dbPath);
Message DatabaseIsReadOnly(const QString& dbPath, const QString& appName);
// The file may be written, its folder not (SQLite writes its journal there).
Message DatabaseFolderIsReadOnly(const QString& dbPath, const QString& appName);
Message PicturesFolderMissing(const QString& picturesPath, const QString& dbPath, const QString& appName);
// The collection file does not open as a collection: why, then, when it was the
// one opened last (and is now forgotten), where the next start will look.
Message CollectionNotValid(const Error& error, const QString& normalPath = {});
// A damaged collection file (DbError::Damaged): why, and how to go on from a
// backup. The file stays the one the next start opens.
Message CollectionDamaged(const QString& dbPath, const Error& error);

// "(", number, ")  ", description, " " and the step reached: the box of the
// main window's load and of opening a collection.
Message ProgressError(const Error& error, const QString& progress);

// The progress text of the main window's load.
QString CddbProgressText();

// File commands.
Message OpenReadOnly(const QString& path, const QString& appName);
Message OpenFolderReadOnly(const QString& path, const QString& appName);
Message InvalidDatabase();
Message OpenDamaged(const QString& path, const Error& error);
Message CreateBackupQuestion(const QString& folder);
Message BackupCompleted();
Message BackupFailed(const Error& error);
Message InvalidBackupName();
Message RestoreQuestion(const QString& path);
Message RestoreCompleted();
Message SaveAsQuestion(const QString& path);
Message CopyCompleted();
Message DatabaseStatistics(const QString& dbPath, qint32 artists, qint32 albums, qint32 tracks);
// A description alone, titled "Error".
Message ErrorBox(const QString& description);

} // namespace alv
