#pragma once

// The files of a folder for the catalog, and the copy of a play list's music
// files into a folder.

#include "base/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSqlDatabase;

namespace alv {

// The file-type entry that lists every file.
QString AllFileTypes();

// The most files one folder walk offers to one album.
constexpr int kFolderWalkLimit = 30000;

struct FolderListing {
    QStringList files; // full paths
    bool limitReached = false; // a walk stopped at kFolderWalkLimit files
    std::optional<Error> error; // the folder could not be read; `files` holds what was found
};

// The visible plain files of one folder whose name holds a dot followed by the
// trimmed type anywhere, in any letter case (every file for AllFileTypes()
// exactly), by name. No limit.
FolderListing ListFolderFiles(const QString& folder, const QString& fileType);

// Called with each folder of a walk that has matching files, before they are listed.
using FolderReached = std::function<void(const QString& folder)>;

// A walk through `start` and its sub-folders, level by level, each level's
// folders by name. A file matches when its name ends with a dot and the
// trimmed type, in any letter case, the type taken literally (every file for
// AllFileTypes() exactly). Links to folders, hidden folders and folders that
// cannot be read are not entered. Stops once kFolderWalkLimit files are listed.
FolderListing ListFolderTree(
    const QString& start, const QString& fileType, const FolderReached& reached = {});

struct PlayListCopy {
    bool noFiles = false; // no song of the list names a file; nothing was asked or copied
    int copied = 0;
    std::optional<Error> error; // the copying stopped here; the files copied before stay
};

// Called with each target before its file is copied.
using CopyStarting = std::function<void(const QString& target)>;

// Copies the music files of a play list's songs, in list order, into
// `folder` under their own names. A name with no file part is passed over.
// An existing file is replaced only after the replace question (through the
// prompter): Yes covers the rest of the run, No stops it. A missing source or
// a target that cannot be written stops the run with the error.
PlayListCopy CopyPlayListFiles(
    const QSqlDatabase& db, qint32 listId, const QString& folder, const CopyStarting& starting = {});

// The target of a stored file name inside `folder`: its own name (after the
// last "/" or "\"); empty when it has none.
QString CopyTarget(const QString& folder, const QString& storedName);

} // namespace alv
