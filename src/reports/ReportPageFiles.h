#pragma once

// A report saved as a file for each page: the set of page files replaced as
// one. A failure never leaves a mix of two saves; a crash while the pages
// are moved into place leaves one until the program starts again (or saves
// the same name again), which completes the save.

#include "base/Error.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

namespace alv {

// "The report cannot be saved as ...": a file of the report that cannot be
// written, and why.
Error ReportWriteError(const QString& path, const QString& reason);

// The save of `path` that the user stopped (ReportError::Stopped).
Error ReportStoppedError(const QString& path);

// Runs `work` (a flush to disk, which can take a while) on a thread of its
// own and `answer` every few milliseconds until it is done, so that the
// windows go on answering; without `answer`, runs it here.
void WaitAnswering(const std::function<void()>& work, const std::function<void()>& answer);

// The file of page `number` (from 1) of a report saved under `path`: `path`
// itself for the first, the same name with "-2", "-3" ... before its
// extension for the others.
QString PageFileName(const QString& path, int number);

// The private folder beside the pages where a save of `path` stages its
// files; it is there only while a save runs or after one was interrupted.
QString PageSaveFolder(const QString& path);

// Writes page `index` (from 0) into `file`; false when a write failed.
using PageFileWriter = std::function<bool(int index, QIODevice& file)>;

// From the start of a file, `start`: the number of pages of the save it is
// page `number` of, or 0 when it is not such a page (a file of the user's).
using PageFileCheck = std::function<int(int number, QByteArrayView start)>;

// How many bytes of a file PageFileCheck is given at most.
constexpr qsizetype kPageCheckBytes = 16384;

// Replaces the pages of an earlier save under `path` by `count` new ones,
// all or nothing, completing or clearing away first what an interrupted save
// of the same name left. Pages past the new ones go too, when `check` tells
// they follow the earlier save's first page; any other file stays.
// `progress` is asked before each page is written and while the earlier
// pages are set aside; false stops the save before it commits, leaving the
// earlier pages as they were and nothing of the new ones (a Stopped error).
// It is asked last with `done` kWriteFinishing (a WriteProgress), right
// before the commit; from then on it is told that until the save returns.
// The save returns once the new pages are in place (or it stopped or
// failed); its private folder, whose removal frees the replaced pages' space
// and can take the file system seconds, is removed after it on a thread of
// its own. A later save waits for that, as the program's end does.
[[nodiscard]] std::optional<Error> SavePageFiles(const QString& path, int count, const PageFileWriter& write,
    const PageFileCheck& check, const std::function<bool(int done, int total)>& progress = {});

// Runs `work`, what a save that has returned left to clear away (its private
// folder, a stopped file's space), on a thread of its own while the windows
// go on; without a QCoreApplication, runs it here. A later save of a file
// for each page and the program's end wait for it (WaitForPageSaveRemovals).
void RunBeside(std::function<void()> work);

// Closes `handle` that way: the last handle of a file whose name is gone,
// whose space the file system can take a while to free.
void CloseBeside(int handle);

// Runs `work` (a flush, which nothing interrupts) on a thread of its own,
// asking `goOn` every few milliseconds; false from it leaves `work` to end
// as RunBeside's does and returns false at once. Without `goOn`, runs it here.
bool WaitOrLeave(std::function<void()> work, const std::function<bool()>& goOn);

// Waits until the private folders of the saves that have returned are
// removed, telling `progress` (done 0 of `total`) every few milliseconds
// meanwhile, so that the windows answer; false from it stops the wait.
// False when the wait was stopped.
bool WaitForPageSaveRemovals(const std::function<bool(int done, int total)>& progress = {}, int total = 0);

// Completes or clears away what saves interrupted by a crash left, in every
// folder the settings name; the program runs it as it starts. Returns the
// errors of those it could not mend, which stay named for the next start. A
// save whose folder another run of the program holds is that run's, and is
// left to it (logged, not an error).
QList<Error> RecoverPageSaves();

// The pages' paths of the saves begun and not yet cleared away.
QStringList UnfinishedPageSaves();

// The stages of such a save, in order: Recover only when an earlier save was
// interrupted; Undo (up to the removal of the record that commits the save)
// only after a failure past the commit; Finish, the removal of the record and
// then (on a thread of its own, once the save has returned) of the private
// folder, after the save or after a failure.
enum class PageSaveStage { Recover, Prepare, Link, Commit, Replace, Undo, Finish };

// Asked before each change a save makes on disk, with its stage and its
// running number from 0; false makes that change fail as if the system had
// refused it. Tests use it to fail or end a save at every step; an empty one
// removes it. Returns the one it replaces. It may be replaced from any thread
// at any time: a change under way (a flush a stopped save left to end on its
// own) still asks the one it began with.
using PageSaveStepHook = std::function<bool(PageSaveStage stage, int step)>;
PageSaveStepHook SetPageSaveStepHook(PageSaveStepHook hook);

} // namespace alv
