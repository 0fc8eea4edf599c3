// The pages of a report saved "a file for each page" are named after the
// chosen file (pages.htm, pages-2.htm ...) among whatever else its folder
// holds, so the set cannot be switched at once by renaming a folder or a
// link, and rename() replaces one name at a time. A save therefore goes
// through a record in a private folder beside the pages (".pages.htm.saving"):
//
//   1. Prepare: the new pages are written into its "new" folder under their
//      own names and flushed with the folders (syncfs: one call for any
//      number of pages, where a flush of each would take seconds); the
//      earlier pages that will be replaced or dropped are linked (copied
//      where the file system takes no links) into its "old" folder;
//      "commit.new" is written and flushed: how many pages the save has and
//      how far the earlier save goes, so that its further pages go too.
//   2. Commit: "commit.new" is renamed "commit". This one rename decides.
//   3. Replace: each new page is renamed onto its place, the earlier pages
//      past the new ones are removed, the folder is flushed.
//   4. Finish: "commit" goes, then the rest of the private folder (which a
//      failure also removes once the earlier save is whole again).
//
// What a crash leaves, and what the next save of the same name does before
// anything else:
//   - in 1 or 2: the earlier save whole, and a private folder without
//     "commit": the folder is removed.
//   - in 3: some pages new, some earlier, and "commit": the moves are done
//     again from the record, skipping those done (a new page no longer in
//     "new"), so the new save is completed; then the folder is removed.
//   - in 4: the new save whole (the earlier one after a failure), and what is
//     left of the folder: removed.
// A failure rather than a crash: in 1 or 2 the private folder is removed and
// the earlier save stays as it was; in 3 the earlier pages are put back from
// "old", each new page first moved back into "new", so that a crash during
// that undo still leaves what the next save completes; in 4 the save has
// succeeded and the next one removes what is left. Saves into one folder
// hold a lock on it, so two programs never work in one private folder.

#include "reports/ReportPageFiles.h"

#include "reports/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace alv {

Error ReportWriteError(const QString& path, const QString& reason)
{
    return Error { ReportError::Write,
        QStringLiteral("The report cannot be saved as \"%1\": %2.")
            .arg(QDir::toNativeSeparators(path), reason) };
}

QString PageFileName(const QString& path, int number)
{
    if (number == 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString name = info.completeBaseName() + QStringLiteral("-") + QString::number(number)
        + (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
    return info.dir().filePath(name);
}

QString PageSaveFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".saving"));
}

namespace {

PageSaveStepHook& CurrentHook()
{
    static PageSaveStepHook hook;
    return hook;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Anything under that name, a link included.
bool Exists(const QString& path)
{
    struct stat status { };
    return ::lstat(Native(path).constData(), &status) == 0;
}

// A folder itself, not a link to one.
bool IsFolder(const QString& path)
{
    struct stat status { };
    return ::lstat(Native(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// One save of the pages of `path`. Each change on disk goes through a call
// below that asks the test hook first; the first failure is kept as the
// save's error.
class PageSave {
public:
    explicit PageSave(const QString& path)
        : mPath(path), mFolder(QFileInfo(path).path()), mWork(PageSaveFolder(path))
    {
    }
    PageSave(const PageSave&) = delete;
    PageSave& operator=(const PageSave&) = delete;
    ~PageSave()
    {
        if (mFolderHandle >= 0)
            ::close(mFolderHandle);
    }

    std::optional<Error> Run(int count, const PageFileWriter& write)
    {
        if (!Lock() || !Recover())
            return mError;
        int last = count;
        if (!Prepare(count, write, last) || !Rename(PageSaveStage::Commit, RecordNew(), Record(), mWork)) {
            Discard(PageSaveStage::Finish);
            return mError;
        }
        int done = 0;
        if (!Replace(PageSaveStage::Replace, count, last, done)) {
            if (Undo(count, done))
                Discard(PageSaveStage::Finish);
            return mError;
        }
        // The new pages are in place and on disk. The rest need not be: a
        // record that comes back is done again with nothing left to do, and
        // what is left here the next save removes.
        if (Remove(PageSaveStage::Finish, Record(), mWork))
            Discard(PageSaveStage::Finish);
        return std::nullopt;
    }

private:
    QString Record() const { return mWork + QStringLiteral("/commit"); }
    QString RecordNew() const { return mWork + QStringLiteral("/commit.new"); }
    QString NewFolder() const { return mWork + QStringLiteral("/new"); }
    QString OldFolder() const { return mWork + QStringLiteral("/old"); }
    QString Page(int number) const { return PageFileName(mPath, number); }
    QString InFolder(const QString& folder, int number) const
    {
        return folder + QLatin1Char('/') + QFileInfo(Page(number)).fileName();
    }

    // False: the hook refused the step, as the system would with EIO.
    bool Allowed(PageSaveStage stage)
    {
        const PageSaveStepHook& hook = CurrentHook();
        if (hook && !hook(stage, mStep++)) {
            errno = EIO;
            return false;
        }
        return true;
    }
    // Keeps errno's reason as the save's error, unless one came first.
    bool Fail(const QString& path) { return Fail(path, QString::fromLocal8Bit(std::strerror(errno))); }
    bool Fail(const QString& path, const QString& reason)
    {
        if (!mError)
            mError = ReportWriteError(path, reason);
        return false;
    }

    bool Rename(PageSaveStage stage, const QString& from, const QString& to, const QString& shown)
    {
        return (Allowed(stage) && ::rename(Native(from).constData(), Native(to).constData()) == 0)
            || Fail(shown);
    }
    bool Remove(PageSaveStage stage, const QString& path, const QString& shown)
    {
        return (Allowed(stage) && ::unlink(Native(path).constData()) == 0) || Fail(shown);
    }
    bool MakeFolder(PageSaveStage stage, const QString& path)
    {
        return (Allowed(stage) && ::mkdir(Native(path).constData(), 0777) == 0) || Fail(path);
    }
    bool RemoveFolder(PageSaveStage stage, const QString& path)
    {
        return (Allowed(stage) && ::rmdir(Native(path).constData()) == 0) || Fail(path);
    }
    // Makes the folder's names as they are now survive a power loss.
    bool SyncFolder(PageSaveStage stage, const QString& path)
    {
        if (!Allowed(stage))
            return Fail(path);
        const int handle = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0)
            return Fail(path);
        // Some file systems cannot flush a folder and say so with EINVAL.
        const bool synced = ::fsync(handle) == 0 || errno == EINVAL;
        const int error = errno;
        ::close(handle);
        errno = error;
        return synced || Fail(path);
    }
    // Writes a new file; `flush`: and flushes it to disk.
    bool WriteFile(PageSaveStage stage, const QString& path, const QString& shown, bool flush,
        const std::function<bool(QIODevice&)>& write)
    {
        if (!Allowed(stage))
            return Fail(shown);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Fail(shown, file.errorString());
        if (!write(file) || !file.flush())
            return Fail(shown, file.errorString());
        return !flush || ((Allowed(stage) && ::fsync(file.handle()) == 0) || Fail(shown));
    }
    // Flushes every file and folder of the pages' file system to disk: one
    // call for the lot, where flushing a thousand pages one by one would
    // take seconds.
    bool SyncFileSystem(PageSaveStage stage)
    {
        return (Allowed(stage) && ::syncfs(mFolderHandle) == 0) || Fail(mFolder);
    }

    // Saves into one folder wait for no one: a second one is refused while
    // the first runs. A file system without such locks goes without.
    bool Lock()
    {
        mFolderHandle = ::open(Native(mFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (mFolderHandle < 0)
            return Fail(mPath);
        if (::flock(mFolderHandle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            return Fail(mPath, QStringLiteral("another save into its folder is under way"));
        return true;
    }

    bool Recover()
    {
        struct stat status { };
        if (::lstat(Native(mWork).constData(), &status) != 0)
            return errno == ENOENT || Fail(mWork);
        if (!S_ISDIR(status.st_mode))
            return Fail(mPath, QStringLiteral("\"%1\" is in the way").arg(QDir::toNativeSeparators(mWork)));
        if (Exists(Record())) {
            int count = 0;
            int last = 0;
            if (!ReadRecord(count, last))
                return Fail(mPath,
                    QStringLiteral("the record of an interrupted save, \"%1\", cannot be read")
                        .arg(QDir::toNativeSeparators(Record())));
            int done = 0;
            if (!Replace(PageSaveStage::Recover, count, last, done)
                || !Remove(PageSaveStage::Recover, Record(), mWork))
                return false;
        }
        return Discard(PageSaveStage::Recover);
    }

    bool ReadRecord(int& count, int& last) const
    {
        QFile file(Record());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> numbers = file.read(64).simplified().split(' ');
        bool countRead = false;
        bool lastRead = false;
        if (numbers.size() == 2) {
            count = numbers.at(0).toInt(&countRead);
            last = numbers.at(1).toInt(&lastRead);
        }
        return countRead && lastRead && count >= 1 && last >= count;
    }

    bool Prepare(int count, const PageFileWriter& write, int& last)
    {
        if (!MakeFolder(PageSaveStage::Prepare, mWork) || !MakeFolder(PageSaveStage::Prepare, NewFolder()))
            return false;
        for (int i = 0; i < count; ++i)
            if (!WriteFile(PageSaveStage::Prepare, InFolder(NewFolder(), i + 1), Page(i + 1), false,
                    [&](QIODevice& file) { return write(i, file); }))
                return false;
        // The new pages and the private folder's names on disk.
        if (!SyncFileSystem(PageSaveStage::Prepare))
            return false;
        // The earlier save's further pages would link to nothing: they go too.
        while (last < INT_MAX && QFileInfo(Page(last + 1)).isFile())
            ++last;
        if (!MakeFolder(PageSaveStage::Prepare, OldFolder()))
            return false;
        for (int number = 1; number <= last; ++number)
            if (!KeepEarlier(number))
                return false;
        // The record on disk before it is given its name.
        const QByteArray record = QByteArray::number(count) + ' ' + QByteArray::number(last) + '\n';
        return WriteFile(PageSaveStage::Prepare, RecordNew(), mWork, true,
            [&record](QIODevice& file) { return file.write(record) == record.size(); });
    }

    // The earlier page `number`, if any, kept in "old" for an undo.
    bool KeepEarlier(int number)
    {
        const QString page = Page(number);
        struct stat status { };
        if (::lstat(Native(page).constData(), &status) != 0)
            return errno == ENOENT || Fail(page);
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return Fail(page);
        }
        const QString kept = InFolder(OldFolder(), number);
        if (Allowed(PageSaveStage::Link)
            && ::linkat(AT_FDCWD, Native(page).constData(), AT_FDCWD, Native(kept).constData(), 0) == 0)
            return true;
        if (!S_ISREG(status.st_mode))
            return Fail(page);
        // A file system without links (FAT) gets a copy.
        if (!Allowed(PageSaveStage::Prepare))
            return Fail(page);
        QFile earlier(page);
        return earlier.copy(kept) || Fail(page, earlier.errorString());
    }

    // Moves the new pages onto their places and removes the earlier ones
    // past them; `done` counts the pages dealt with. Run again from a record,
    // it skips the pages already moved.
    bool Replace(PageSaveStage stage, int count, int last, int& done)
    {
        // The record's name is on disk before the first page moves.
        if (!SyncFolder(stage, mWork))
            return false;
        for (int number = 1; number <= last; ++number) {
            const QString page = Page(number);
            if (number <= count) {
                const QString staged = InFolder(NewFolder(), number);
                if (Exists(staged) && !Rename(stage, staged, page, page))
                    return false;
            } else if (Exists(page) && !IsFolder(page) && !Remove(stage, page, page)) {
                return false;
            }
            done = number;
        }
        return SyncFolder(stage, mFolder);
    }

    // Puts the earlier pages back after a failed replace; each new page goes
    // back into "new" first, so that the record stays true until it goes.
    bool Undo(int count, int done)
    {
        for (int number = done; number >= 1; --number) {
            const QString page = Page(number);
            const QString kept = InFolder(OldFolder(), number);
            if (number <= count && Exists(page)
                && !Rename(PageSaveStage::Undo, page, InFolder(NewFolder(), number), page))
                return false;
            if (Exists(kept) && !Rename(PageSaveStage::Undo, kept, page, page))
                return false;
        }
        return SyncFolder(PageSaveStage::Undo, mFolder) && Remove(PageSaveStage::Undo, Record(), mWork);
    }

    // Removes the private folder of a save without a record (or one whose
    // record is done with).
    bool Discard(PageSaveStage stage)
    {
        for (const QString& folder : { NewFolder(), OldFolder() }) {
            if (!Exists(folder))
                continue;
            const QStringList names = QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& name : names)
                if (!Remove(stage, folder + QLatin1Char('/') + name, mWork))
                    return false;
            if (!RemoveFolder(stage, folder))
                return false;
        }
        if (Exists(RecordNew()) && !Remove(stage, RecordNew(), mWork))
            return false;
        return RemoveFolder(stage, mWork);
    }

    const QString mPath;
    const QString mFolder;
    const QString mWork;
    int mFolderHandle = -1;
    int mStep = 0;
    std::optional<Error> mError;
};

} // namespace

PageSaveStepHook SetPageSaveStepHook(PageSaveStepHook hook)
{
    PageSaveStepHook previous = CurrentHook();
    CurrentHook() = std::move(hook);
    return previous;
}

std::optional<Error> SavePageFiles(const QString& path, int count, const PageFileWriter& write)
{
    if (count < 1)
        return std::nullopt;
    return PageSave(path).Run(count, write);
}

} // namespace alv
