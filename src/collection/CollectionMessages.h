#pragma once

// The fixed boxes of start-up, opening a collection and the file commands.

#include "base/Error.h"
#include "platform/ui/Message.h"

namespace alv {

Message PreviousDatabaseNotFound(const QString& remembered, const QString& dbPath);
Message DatabaseIsReadOnly(const QString& dbPath, const QString& appName);
// The file may be written, its folder not (SQLite writes its journal there).
Message DatabaseFolderIsReadOnly(const QString& dbPath, const QString& appName);
Message PicturesFolderMissing(const QString& picturesPath, const QString& dbPath, const QString& appName);

// The box for a file that cannot become the open collection, chosen by what
// OpenCollection found it to be (the error's number), at each place a file is
// opened. Each says what the file is; for a damaged one, how to go on from a
// backup; for one another program holds locked, that it is left for later.
// The start ends after its box. A damaged or locked collection stays the one
// the next start opens; any other the start refuses is forgotten when it was
// the one opened last, and `normalPath` then says where the next start looks.
Message StartRefusal(const QString& dbPath, const Error& error, const QString& normalPath = {});
// File > Open and a restore keep the collection open now.
Message OpenRefusal(const QString& path, const Error& error);
Message RestoreRefusal(const QString& backupPath, const Error& error);
// The main window's load of the collection, after the start's checks: a fault
// of the file found by a later read, or else the error with the step reached
// (ProgressError).
Message LoadRefusal(const QString& dbPath, const Error& error, const QString& progress);

// "(", number, ")  ", description, " " and the step reached: the box of the
// main window's load and of opening a collection.
Message ProgressError(const Error& error, const QString& progress);

// The progress text of the main window's load.
QString CddbProgressText();

// File commands.
Message OpenReadOnly(const QString& path, const QString& appName);
Message OpenFolderReadOnly(const QString& path, const QString& appName);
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
