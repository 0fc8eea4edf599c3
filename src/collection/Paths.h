#pragma once

#include "base/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace alv {

// The program folder: where the default collection and its pictures live
// (the per-user data folder).
QString ProgramFolder();
QString DefaultDBPath(); // ProgramFolder()/Albumvault.mdb
QString PicturesFolderOf(const QString& dbPath); // the "Pictures" folder beside a collection file

// Makes a folder (and its parents) unless it is there already.
std::optional<Error> MakeFolder(const QString& folder);

// First start on this machine: when the program folder does not exist yet,
// creates it with an empty collection and its pictures folder.
std::optional<Error> InstallProgramFolder();

// Whether this user may write a file or folder, as the system answers for
// them (not the owner's permission bits). Tests put a question of their own in
// its place, as they may run as a user whom no permission stops; an empty one
// puts the system's back. Returns the question it replaces.
using WriteAccessQuery = std::function<bool(const QString& path)>;
WriteAccessQuery SetWriteAccessQuery(WriteAccessQuery query);

// What of a collection file this user cannot change: the file itself, or
// else its folder, where SQLite writes its journal beside the file.
enum class ReadOnlyPart { None, File, Folder };
ReadOnlyPart ReadOnlyPartOf(const QString& path);

// An ordinary, visible file.
bool IsOrdinaryFile(const QString& path);

// What is at a path, its links followed, told without opening it: nothing
// (or a link to nothing), a file, a folder, links that go round without
// reaching anything, or another kind of thing (a device, a pipe, a socket).
enum class PathKind { Missing, File, Folder, LinkLoop, Other };
PathKind PathKindOf(const QString& path);

// Whether two paths name the same file (after resolving links and "..").
bool SameFile(const QString& a, const QString& b);

// Copies a file through a temporary file in the target folder that replaces
// the target only when complete, so a failed copy leaves the old one intact.
std::optional<Error> CopyFileSafely(const QString& source, const QString& target);

// Asked by CopyFileSafely after each piece it has written, with its target;
// false stops the copy there as a failed one. Tests use it to look at the
// files part-way and to interrupt a copy; an empty one removes it. Returns the
// one it replaces.
using CopyStepHook = std::function<bool(const QString& target)>;
CopyStepHook SetCopyStepHook(CopyStepHook hook);

} // namespace alv
