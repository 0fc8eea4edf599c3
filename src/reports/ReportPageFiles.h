#pragma once

// A report saved as a file for each page: the set of page files replaced as
// one, so that a crash or a failure never leaves a mix of two saves.

#include "base/Error.h"

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace alv {

// "The report cannot be saved as ...": a file of the report that cannot be
// written, and why.
Error ReportWriteError(const QString& path, const QString& reason);

// The file of page `number` (from 1) of a report saved under `path`: `path`
// itself for the first, the same name with "-2", "-3" ... before its
// extension for the others.
QString PageFileName(const QString& path, int number);

// The private folder beside the pages where a save of `path` stages its
// files; it is there only while a save runs or after one was interrupted.
QString PageSaveFolder(const QString& path);

// Writes page `index` (from 0) into `file`; false when a write failed.
using PageFileWriter = std::function<bool(int index, QIODevice& file)>;

// Replaces the pages of an earlier save under `path` by `count` new ones,
// all or nothing, completing or clearing away first what an interrupted save
// of the same name left. Pages of the earlier save past the new ones go too.
[[nodiscard]] std::optional<Error> SavePageFiles(const QString& path, int count, const PageFileWriter& write);

// The stages of such a save, in order: Recover only when an earlier save was
// interrupted; Undo (up to the removal of the record that commits the save)
// only after a failure past the commit; Finish, the removal of the private
// folder, after the save or after a failure.
enum class PageSaveStage { Recover, Prepare, Link, Commit, Replace, Undo, Finish };

// Asked before each change a save makes on disk, with its stage and its
// running number from 0; false makes that change fail as if the system had
// refused it. Tests use it to fail or end a save at every step; an empty one
// removes it. Returns the one it replaces.
using PageSaveStepHook = std::function<bool(PageSaveStage stage, int step)>;
PageSaveStepHook SetPageSaveStepHook(PageSaveStepHook hook);

} // namespace alv
