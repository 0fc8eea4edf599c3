#pragma once

#include "base/Error.h"

#include <QString>

#include <optional>

namespace alv {

// The program folder: where the default collection and its pictures live
// (the per-user data folder).
QString ProgramFolder();
QString DefaultDBPath();              // ProgramFolder()/Albumvault.mdb
QString PicturesFolderOf(const QString& dbPath); // the "Pictures" folder beside a collection file

// Makes a folder (and its parents) unless it is there already.
std::optional<Error> MakeFolder(const QString& folder);

// First start on this machine: when the program folder does not exist yet,
// creates it with an empty collection and its pictures folder.
std::optional<Error> InstallProgramFolder();

// Read-only in the sense of the old file attribute: the owner may not write.
bool IsReadOnlyFile(const QString& path);

// An ordinary, visible file.
bool IsOrdinaryFile(const QString& path);

// Whether two paths name the same file (after resolving links and "..").
bool SameFile(const QString& a, const QString& b);

// Copies a file through a temporary file in the target folder that replaces
// the target only when complete, so a failed copy leaves the old one intact.
std::optional<Error> CopyFileSafely(const QString& source, const QString& target);

} // namespace alv
