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
//      failure also removes once the earlier save is whole again). The save
//      is whole by then, and removing the earlier pages' last links frees
//      their space, which can take the file system seconds (a disk told of
//      each block freed): a save that answers the windows leaves that to a
//      thread of its own and returns.
//
// Before the private folder is made, the save's path is added to a list in
// the settings (flushed at once), and it leaves the list once the folder is
// gone. At every start the program goes through that list and does for each
// path what the next save of the same name would do before anything else:
//   - a crash in 1 or 2 left the earlier save whole, and a private folder
//     without "commit": the folder is removed.
//   - in 3: some pages new, some earlier, and "commit": the moves are done
//     again from the record, skipping those done (a new page no longer in
//     "new"), so the new save is completed; then the folder is removed.
//   - in 4: the new save whole (the earlier one after a failure), and what is
//     left of the folder: removed.
// So a crash in 3 leaves a mix of two saves until the program starts again;
// where the pages' folder cannot be reached then (a disk not plugged in),
// until a start that reaches it, or the next save of the same name.
// A record no save wrote (not two sound counts, or more pages than there are
// files to move) is taken for none: the pages in place are left as they are.
// A failure rather than a crash: in 1 or 2 the private folder is removed and
// the earlier save stays as it was; in 3 the earlier pages are put back from
// "old", each new page first moved back into "new", so that a crash during
// that undo still leaves what the next start completes; in 4 the save has
// succeeded and the next start removes what is left. Saves into one folder
// hold a lock on it, so two programs never work in one private folder.
//
// The earlier save's pages past the new ones are removed only when they
// follow from its first page: page 1 is there and tells how many pages it
// had, and each of those further pages says it is one of them. Any other
// file named like a page is the user's and stays.

#include "reports/ReportPageFiles.h"

#include "base/Log.h"
#include "reports/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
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

Error ReportStoppedError(const QString& path)
{
    return Error { ReportError::Stopped,
        QStringLiteral("The save of \"%1\" was stopped.").arg(QDir::toNativeSeparators(path)) };
}

void WaitAnswering(const std::function<void()>& work, const std::function<void()>& answer)
{
    if (!answer) {
        work();
        return;
    }
    std::atomic<bool> done = false;
    std::thread worker([&work, &done] {
        work();
        done = true;
    });
    while (!done) {
        answer();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
}

namespace {

// The names of the pages of `path`, from its parts taken apart once: a save
// of tens of thousands of pages names each several times.
class PageNames {
public:
    explicit PageNames(const QString& path) : mPath(path)
    {
        const QFileInfo info(path);
        mFirst = info.fileName();
        mFolder = info.dir();
        mBefore = info.completeBaseName() + QStringLiteral("-");
        if (!info.suffix().isEmpty())
            mAfter = QStringLiteral(".") + info.suffix();
    }
    // The page's file name, without its folder.
    QString FileName(int number) const
    {
        return number == 1 ? mFirst : mBefore + QString::number(number) + mAfter;
    }
    QString Path(int number) const { return number == 1 ? mPath : mFolder.filePath(FileName(number)); }

private:
    QString mPath;
    QString mFirst;
    QDir mFolder;
    QString mBefore;
    QString mAfter;
};

} // namespace

QString PageFileName(const QString& path, int number)
{
    return PageNames(path).Path(number);
}

QString PageSaveFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".saving"));
}

namespace {

using SharedStepHook = std::shared_ptr<const PageSaveStepHook>;

// The test hook, which the caller's thread may replace while a flush that a
// stopped save left under way still asks the one before on its own thread:
// each step asks a copy of its own, which stays whole until it is done.
class StepHooks {
public:
    SharedStepHook Current()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mHook;
    }
    SharedStepHook Replace(SharedStepHook hook)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mHook, std::move(hook));
    }

private:
    std::mutex mMutex;
    SharedStepHook mHook;
};

StepHooks& Hooks()
{
    static StepHooks hooks;
    return hooks;
}

// False: `hook` refused step `step`, as the system would with EIO.
bool StepAllowed(const SharedStepHook& hook, PageSaveStage stage, int step)
{
    if (hook && !(*hook)(stage, step)) {
        errno = EIO;
        return false;
    }
    return true;
}

// The saves begun and not yet cleared away, by the path of their first page.
const QString kUnfinishedKey = QStringLiteral("ALVPageSaves/Unfinished");

// Adds or removes `path` in the list, on disk before it returns: the list is
// what finds an interrupted save after a crash.
void NoteUnfinished(const QString& path, bool unfinished)
{
    // The threads that remove saves' private folders note them too.
    static std::mutex noting;
    const std::lock_guard<std::mutex> hold(noting);
    QSettings settings;
    QStringList paths = settings.value(kUnfinishedKey).toStringList();
    if (paths.contains(path) == unfinished)
        return;
    if (unfinished)
        paths.append(path);
    else
        paths.removeAll(path);
    if (paths.isEmpty())
        settings.remove(kUnfinishedKey);
    else
        settings.setValue(kUnfinishedKey, paths);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcAlv).noquote()
            << "The settings cannot keep the list of unfinished page saves; a save"
            << "of" << QDir::toNativeSeparators(path)
            << "interrupted now would be completed only by the next save of that name.";
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// An open file or folder, closed when it goes.
class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }
    void Reset(int handle = -1)
    {
        if (mHandle >= 0)
            ::close(mHandle);
        mHandle = handle;
    }
    int Get() const { return mHandle; }
    bool IsOpen() const { return mHandle >= 0; }

private:
    int mHandle = -1;
};

// Anything under that name in `folder`, a link included.
bool Exists(const Handle& folder, const QByteArray& name)
{
    struct stat status { };
    return folder.IsOpen() && ::fstatat(folder.Get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// A folder itself, not a link to one.
bool IsFolder(const Handle& folder, const QByteArray& name)
{
    struct stat status { };
    return ::fstatat(folder.Get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(status.st_mode);
}

// The names in an open folder; false when it cannot be read.
bool Names(const Handle& folder, QList<QByteArray>& names)
{
    const int copy = ::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0);
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!listing) {
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    ::rewinddir(listing);
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    const int error = errno;
    ::closedir(listing);
    errno = error;
    return error == 0;
}

// Work a save leaves to end on a thread of its own once it has returned or
// was stopped: the private folder of a file for each page, a stopped file's
// space, a flush under way. Waited for by whoever needs its end.
class Removal {
public:
    explicit Removal(std::function<void()> work)
        : mThread([this, work = std::move(work)] {
              work();
              {
                  const std::lock_guard<std::mutex> lock(mMutex);
                  mDone = true;
              }
              mEnded.notify_all();
          })
    {
    }
    ~Removal() { mThread.join(); }
    Removal(const Removal&) = delete;
    Removal& operator=(const Removal&) = delete;
    bool Done() const { return mDone; }
    // From any thread but its own.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mEnded.wait(lock, [this] { return mDone.load(); });
    }

private:
    std::atomic<bool> mDone = false;
    std::mutex mMutex;
    std::condition_variable mEnded;
    std::thread mThread;
};

// Runs `work` beside the event loop, asking `goOn` every few milliseconds;
// false from it leaves `work` to end there, among the removals the program's
// end waits for, and returns it. Null once `work` has ended.
std::shared_ptr<Removal> RunOrLeave(std::function<void()> work, const std::function<bool()>& goOn);

using PageSaveProgress = std::function<bool(int done, int total)>;

// One save of the pages of `path`. Each change on disk goes through a call
// below that asks the test hook first; the first failure is kept as the
// save's error. The private folder and the folders in it are worked on
// through handles opened without following links, and only when they are
// folders of this user: a link, or a folder planted there by someone else,
// never has files removed or moved through it.
class PageSave {
public:
    PageSave(const QString& path, const PageFileCheck& check = {}, const PageSaveProgress& progress = {})
        : mPath(path), mNames(path), mFolder(QFileInfo(path).path()), mWork(PageSaveFolder(path)),
          mWorkName(Native(QFileInfo(mWork).fileName())), mCheck(check), mProgress(progress)
    {
    }
    PageSave(const PageSave&) = delete;
    PageSave& operator=(const PageSave&) = delete;
    ~PageSave() { JoinLeft(); }

    std::optional<Error> Run(int count, const PageFileWriter& write)
    {
        if (!Lock())
            return mError;
        const bool saved = Save(count, write);
        if (!LeftToRemove())
            ForgetWhenDone();
        return saved ? std::nullopt : mError;
    }

    // Whether the private folder is left for RemoveAfter to remove.
    bool LeftToRemove() const { return mRemoveAfter && mWorkHandle.IsOpen(); }

    // Once the save has returned, on a thread of its own: the private folder
    // removed, and the save off the list of unfinished ones. Nothing of the
    // save's caller is asked any more. The folder stays locked until then.
    void RemoveAfter()
    {
        JoinLeft();
        mError.reset();
        if (!Discard(PageSaveStage::Finish) && mError)
            qCWarning(lcAlv).noquote() << "The private folder of a save cannot be removed; the next start"
                                       << "removes it:" << mError->description;
        ForgetWhenDone();
        mFolderHandle.Reset();
    }
    // Before RemoveAfter runs beside the caller, who is not told any more.
    void LeaveCaller() { mProgress = {}; }

    // What the next save would do first, and no more.
    std::optional<Error> RecoverOnly()
    {
        if (Lock() && Recover())
            ForgetWhenDone();
        return mError;
    }

    // False: the pages' folder is not there (a disk taken away, a folder
    // removed), so there is nothing to mend in it now.
    bool FolderThere() const { return QFileInfo(mFolder).isDir(); }
    // Whether another save held the pages' folder, so that this one did nothing.
    bool HeldElsewhere() const { return mHeldElsewhere; }

private:
    // Leaves the private folder to remove (LeftToRemove) once it holds no
    // record: the pages in place are then one save, whole, whatever
    // becomes of the folder.
    bool Save(int count, const PageFileWriter& write)
    {
        if (!Recover())
            return false;
        int last = count;
        mRemoveAfter = true;
        if (!Prepare(count, write, last) || !Finishing()
            || !Rename(PageSaveStage::Commit, mWorkHandle, kRecordNew, mWorkHandle, kRecord, mWork))
            return false;
        int done = 0;
        if (!Replace(PageSaveStage::Replace, count, last, done)) {
            mRemoveAfter = Undo(count, done);
            return false;
        }
        // The new pages are in place and on disk. The rest need not be: a
        // record that comes back is done again with nothing left to do, and
        // what is left here the next start removes.
        mRemoveAfter = Remove(PageSaveStage::Finish, mWorkHandle, kRecord, mWork);
        return true;
    }

    // The last moment the save can be stopped, right before the record's
    // name decides; from then on the progress is told that it is finishing.
    bool Finishing()
    {
        if (!GoOn(kWriteFinishing, mCount))
            return false;
        mFinishing = true;
        return true;
    }

    // Takes the save off the list of unfinished ones once nothing of it is
    // left to mend.
    void ForgetWhenDone()
    {
        mWorkHandle.Reset();
        if (!Exists(mFolderHandle, mWorkName))
            NoteUnfinished(mPath, false);
    }

    static constexpr const char* kRecord = "commit";
    static constexpr const char* kRecordNew = "commit.new";
    static constexpr const char* kNew = "new";
    static constexpr const char* kOld = "old";

    QString Record() const { return mWork + QStringLiteral("/commit"); }
    QString InWork(const char* name) const { return mWork + QLatin1Char('/') + QLatin1String(name); }
    QString Page(int number) const { return mNames.Path(number); }
    QByteArray PageName(int number) const { return Native(mNames.FileName(number)); }

    // False: the hook refused the step, as the system would with EIO.
    bool Allowed(PageSaveStage stage) { return StepAllowed(Hooks().Current(), stage, mStep++); }
    // False once the user stops the save: it fails then as a stopped one.
    bool GoOn(int done, int total)
    {
        if (!mProgress || mProgress(done, total))
            return true;
        if (!mError)
            mError = ReportStoppedError(mPath);
        return false;
    }
    // Keeps errno's reason as the save's error, unless one came first.
    bool Fail(const QString& path) { return Fail(path, QString::fromLocal8Bit(std::strerror(errno))); }
    bool Fail(const QString& path, const QString& reason)
    {
        if (!mError)
            mError = ReportWriteError(path, reason);
        return false;
    }
    bool InTheWay(const QString& path)
    {
        return Fail(mPath, QStringLiteral("\"%1\" is in the way").arg(QDir::toNativeSeparators(path)));
    }

    bool Rename(PageSaveStage stage, const Handle& fromFolder, const QByteArray& from, const Handle& toFolder,
        const QByteArray& to, const QString& shown)
    {
        return (Allowed(stage)
                   && ::renameat(fromFolder.Get(), from.constData(), toFolder.Get(), to.constData()) == 0)
            || Fail(shown);
    }
    bool Remove(PageSaveStage stage, const Handle& folder, const QByteArray& name, const QString& shown)
    {
        return (Allowed(stage) && ::unlinkat(folder.Get(), name.constData(), 0) == 0) || Fail(shown);
    }
    // A folder that held tens of thousands of pages takes the system a while
    // to let go of: the windows go on answering meanwhile.
    bool RemoveFolder(PageSaveStage stage, const Handle& folder, const QByteArray& name, const QString& shown)
    {
        return (Allowed(stage)
                   && Blocking([&] { return ::unlinkat(folder.Get(), name.constData(), AT_REMOVEDIR); }) == 0)
            || Fail(shown);
    }
    // Opens folder `name` in `folder` as one of this save's own: a folder
    // itself, not a link, and this user's (or the pages' folder's owner's,
    // who can change its names at will anyway: on a FAT disk every file is
    // the mount's); anything else is in the way. Nothing there leaves
    // `handle` closed.
    bool OpenOwn(const Handle& folder, const QByteArray& name, const QString& shown, Handle& handle)
    {
        handle.Reset(
            ::openat(folder.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!handle.IsOpen())
            return errno == ENOENT || ((errno == ELOOP || errno == ENOTDIR) ? InTheWay(shown) : Fail(shown));
        struct stat status { };
        if (::fstat(handle.Get(), &status) != 0)
            return Fail(shown);
        if (status.st_uid != ::geteuid() && status.st_uid != mFolderOwner) {
            handle.Reset();
            return InTheWay(shown);
        }
        return true;
    }
    bool MakeFolder(PageSaveStage stage, const Handle& folder, const QByteArray& name, const QString& shown,
        Handle& handle)
    {
        if (!Allowed(stage) || ::mkdirat(folder.Get(), name.constData(), 0777) != 0)
            return Fail(shown);
        return OpenOwn(folder, name, shown, handle) && (handle.IsOpen() || Fail(shown));
    }
    // Makes the folder's names as they are now survive a power loss.
    bool SyncFolder(PageSaveStage stage, const Handle& folder, const QString& shown)
    {
        if (!Allowed(stage))
            return Fail(shown);
        // Some file systems cannot flush a folder and say so with EINVAL.
        return Blocking([&folder] { return ::fsync(folder.Get()); }) == 0 || errno == EINVAL || Fail(shown);
    }
    // Writes a new file; `flush`: and flushes it to disk.
    bool WriteFile(PageSaveStage stage, const Handle& folder, const QByteArray& name, const QString& shown,
        bool flush, const std::function<bool(QIODevice&)>& write)
    {
        if (!Allowed(stage))
            return Fail(shown);
        const int handle = ::openat(
            folder.Get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle < 0)
            return Fail(shown);
        // Unbuffered: a page comes in one write, or blocks of 64 KiB, that
        // a buffer would only copy.
        QFile file;
        if (!file.open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(handle);
            return Fail(shown, file.errorString());
        }
        if (!write(file) || !file.flush())
            return Fail(shown, file.errorString());
        if (!flush)
            return true;
        return Leavable(stage, file.handle(), ::fsync) == 0 || Fail(shown);
    }
    // Flushes every file and folder of the pages' file system to disk: one
    // call for the lot, where flushing a thousand pages one by one would
    // take seconds.
    bool SyncFileSystem(PageSaveStage stage)
    {
        return Leavable(stage, mFolderHandle.Get(), ::syncfs) == 0 || Fail(mFolder);
    }
    // Calls that can take a while (a flush to disk, a large folder removed,
    // tens of thousands of pages linked, moved or removed), made while the
    // user's windows go on answering; their result, with errno as they left
    // it. With `stop`, that is set once the user stops the save meanwhile;
    // without, the save cannot be stopped there.
    int Blocking(const std::function<int()>& call, std::atomic<bool>* stop = nullptr)
    {
        int result = 0;
        int error = 0;
        WaitAnswering(
            [&] {
                result = call();
                error = errno;
            },
            mProgress ? std::function<void()>([this, stop] {
                if (!mProgress(mFinishing ? kWriteFinishing : mCount, mCount) && stop)
                    *stop = true;
            })
                      : std::function<void()>());
        errno = error;
        return result;
    }

    // A flush to disk before the commit (`flush` of `handle`), which nothing
    // can interrupt and which takes seconds on a busy disk: made beside the
    // event loop like Blocking's, but a save stopped meanwhile returns at
    // once and leaves the flush to end on its thread; the private folder's
    // removal waits for it. The save's caller goes on meanwhile, so the flush
    // reads nothing of the save: it works on a handle of its own, which it
    // closes, and asks the test hook as it is now, with this step's number.
    // A stopped save gives -1 with errno ECANCELED.
    int Leavable(PageSaveStage stage, int handle, int (*flush)(int))
    {
        const int own = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
        if (own < 0)
            return -1;
        const auto call = [hook = Hooks().Current(), stage, step = mStep++, own, flush] {
            const int result = StepAllowed(hook, stage, step) ? flush(own) : -1;
            const int error = errno;
            ::close(own);
            errno = error;
            return result;
        };
        if (!mProgress)
            return call();
        struct Outcome {
            int result = 0;
            int error = 0;
        };
        const auto outcome = std::make_shared<Outcome>();
        std::shared_ptr<Removal> left = RunOrLeave(
            [outcome, call] {
                outcome->result = call();
                outcome->error = errno;
            },
            [this] { return mProgress(mCount, mCount); });
        if (left) {
            mLeft.push_back(std::move(left));
            if (!mError)
                mError = ReportStoppedError(mPath);
            errno = ECANCELED;
            return -1;
        }
        errno = outcome->error;
        return outcome->result;
    }
    void JoinLeft()
    {
        for (const std::shared_ptr<Removal>& call : mLeft)
            call->Wait();
        mLeft.clear();
    }

    // Saves into one folder wait for no one: a second one is refused while
    // the first runs. A file system without such locks goes without.
    bool Lock()
    {
        mFolderHandle.Reset(::open(Native(mFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat status { };
        if (!mFolderHandle.IsOpen() || ::fstat(mFolderHandle.Get(), &status) != 0)
            return Fail(mPath);
        mFolderOwner = status.st_uid;
        if (::flock(mFolderHandle.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            mHeldElsewhere = true;
            return Fail(mPath, QStringLiteral("another save into its folder is under way"));
        }
        return true;
    }

    bool Recover()
    {
        // All of it checked before anything is changed.
        if (!OpenOwn(mFolderHandle, mWorkName, mWork, mWorkHandle))
            return false;
        if (!mWorkHandle.IsOpen())
            return true;
        if (!OpenOwn(mWorkHandle, kNew, InWork(kNew), mNewHandle)
            || !OpenOwn(mWorkHandle, kOld, InWork(kOld), mOldHandle))
            return false;
        if (Exists(mWorkHandle, kRecord)) {
            int count = 0;
            int last = 0;
            switch (ReadRecord(count, last)) {
            case RecordRead::Unreadable:
                return Fail(mPath,
                    QStringLiteral("the record of an interrupted save, \"%1\", cannot be read")
                        .arg(QDir::toNativeSeparators(Record())));
            case RecordRead::Bad:
                // No save wrote it (each flushes its record before naming
                // it): nothing is done from it, and the pages in place stay
                // as they are, as after a save that never committed.
                qCWarning(lcAlv).noquote()
                    << "The record of an interrupted save," << QDir::toNativeSeparators(Record())
                    << "is not one a save writes; it is removed unused.";
                if (!Remove(PageSaveStage::Recover, mWorkHandle, kRecord, mWork))
                    return false;
                break;
            case RecordRead::Sound: {
                int done = 0;
                if (!Replace(PageSaveStage::Recover, count, last, done)
                    || !Remove(PageSaveStage::Recover, mWorkHandle, kRecord, mWork))
                    return false;
                break;
            }
            }
        }
        return Discard(PageSaveStage::Recover);
    }

    enum class RecordRead { Sound, Bad, Unreadable };

    // A record as a save writes it, of no more pages than there are files
    // to move or remove: each page it names is in "new", in "old" or in place.
    RecordRead ReadRecord(int& count, int& last)
    {
        QFile file;
        const int handle = ::openat(mWorkHandle.Get(), kRecord, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (handle < 0 || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (handle >= 0)
                ::close(handle);
            return RecordRead::Unreadable;
        }
        const QByteArray text = file.read(64);
        if (file.error() != QFileDevice::NoError)
            return RecordRead::Unreadable;
        const QList<QByteArray> numbers = text.simplified().split(' ');
        bool countRead = false;
        bool lastRead = false;
        if (numbers.size() == 2) {
            count = numbers.at(0).toInt(&countRead);
            last = numbers.at(1).toInt(&lastRead);
        }
        if (!countRead || !lastRead || count < 1 || last < count)
            return RecordRead::Bad;
        qsizetype files = 0;
        for (const Handle* folder : { &mNewHandle, &mOldHandle, &mFolderHandle }) {
            QList<QByteArray> names;
            if (folder->IsOpen() && !Names(*folder, names))
                return RecordRead::Unreadable;
            files += names.size();
        }
        return last <= files ? RecordRead::Sound : RecordRead::Bad;
    }

    bool Prepare(int count, const PageFileWriter& write, int& last)
    {
        mCount = count;
        // The settings flushed to disk, which can take a while on a busy
        // one (a thread removing an earlier save's folder notes it too):
        // the windows go on answering meanwhile.
        WaitAnswering([this] { NoteUnfinished(mPath, true); },
            mProgress ? std::function<void()>([this] { (void)mProgress(0, mCount); })
                      : std::function<void()>());
        if (!MakeFolder(PageSaveStage::Prepare, mFolderHandle, mWorkName, mWork, mWorkHandle)
            || !MakeFolder(PageSaveStage::Prepare, mWorkHandle, kNew, InWork(kNew), mNewHandle))
            return false;
        for (int i = 0; i < count; ++i)
            if (!GoOn(i, count)
                || !WriteFile(PageSaveStage::Prepare, mNewHandle, PageName(i + 1), Page(i + 1), false,
                    [&](QIODevice& file) { return write(i, file); }))
                return false;
        // The new pages and the private folder's names on disk.
        if (!SyncFileSystem(PageSaveStage::Prepare))
            return false;
        // The earlier save's further pages would link to nothing: they go too.
        last = EarlierLast(count);
        if (!MakeFolder(PageSaveStage::Prepare, mWorkHandle, kOld, InWork(kOld), mOldHandle))
            return false;
        // Tens of thousands of links, any of which the file system may take
        // a while over: made beside the event loop, and stopped with the save.
        std::atomic<bool> stop = false;
        const int kept = Blocking(
            [&] {
                for (int number = 1; number <= last; ++number) {
                    if (stop)
                        return 1;
                    if (!KeepEarlier(number))
                        return -1;
                }
                return 0;
            },
            &stop);
        if (kept > 0 && !mError)
            mError = ReportStoppedError(mPath);
        if (kept != 0)
            return false;
        if (!GoOn(count, count))
            return false;
        // The record on disk before it is given its name.
        const QByteArray record = QByteArray::number(count) + ' ' + QByteArray::number(last) + '\n';
        return WriteFile(PageSaveStage::Prepare, mWorkHandle, kRecordNew, mWork, true,
            [&record](QIODevice& file) { return file.write(record) == record.size(); });
    }

    // The last page of the earlier save to replace or remove: past `count`,
    // only pages that follow from its first page.
    int EarlierLast(int count)
    {
        const int earlier = EarlierPages(1);
        int last = count;
        while (last < earlier && EarlierPages(last + 1) == earlier)
            ++last;
        return last;
    }

    // How many pages the save had of which the file in place of page
    // `number` is that page; 0 when it is not one (or cannot be read).
    int EarlierPages(int number)
    {
        if (!mCheck)
            return 0;
        Handle file;
        // Not blocking on a FIFO planted under a page's name.
        file.Reset(::openat(mFolderHandle.Get(), PageName(number).constData(),
            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status { };
        if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
            return 0;
        QByteArray start(kPageCheckBytes, Qt::Uninitialized);
        qsizetype size = 0;
        while (size < start.size()) {
            const ssize_t read = ::read(file.Get(), start.data() + size, size_t(start.size() - size));
            if (read < 0 && errno == EINTR)
                continue;
            if (read < 0)
                return 0;
            if (read == 0)
                break;
            size += read;
        }
        return std::max(0, mCheck(number, QByteArrayView(start.constData(), size)));
    }

    // The earlier page `number`, if any, kept in "old" for an undo.
    bool KeepEarlier(int number)
    {
        const QString page = Page(number);
        const QByteArray name = PageName(number);
        struct stat status { };
        if (::fstatat(mFolderHandle.Get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || Fail(page);
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return Fail(page);
        }
        if (Allowed(PageSaveStage::Link)
            && ::linkat(mFolderHandle.Get(), name.constData(), mOldHandle.Get(), name.constData(), 0) == 0)
            return true;
        if (!S_ISREG(status.st_mode))
            return Fail(page);
        // A file system without links (FAT) gets a copy.
        QFile earlier;
        const int handle = ::openat(mFolderHandle.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (handle < 0)
            return Fail(page);
        if (!earlier.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(handle);
            return Fail(page, earlier.errorString());
        }
        return WriteFile(PageSaveStage::Prepare, mOldHandle, name, page, false, [&](QIODevice& file) {
            // Put back by an undo, it has the page's permissions.
            (void)::fchmod(static_cast<QFile&>(file).handle(), status.st_mode & 07777);
            char block[1 << 16];
            for (;;) {
                const qint64 read = earlier.read(block, sizeof block);
                if (read <= 0)
                    return read == 0;
                if (file.write(block, read) != read)
                    return false;
            }
        });
    }

    // Moves the new pages onto their places and removes the earlier ones
    // past them; `done` counts the pages dealt with. Run again from a record,
    // it skips the pages already moved.
    bool Replace(PageSaveStage stage, int count, int last, int& done)
    {
        // The record's name is on disk before the first page moves.
        if (!SyncFolder(stage, mWorkHandle, mWork))
            return false;
        // Tens of thousands of renames, any of which the file system may
        // take a while over: made beside the event loop.
        const int moved = Blocking([&] {
            for (int number = 1; number <= last; ++number) {
                const QString page = Page(number);
                const QByteArray name = PageName(number);
                if (number <= count) {
                    if (Exists(mNewHandle, name)
                        && !Rename(stage, mNewHandle, name, mFolderHandle, name, page))
                        return -1;
                } else if (Exists(mFolderHandle, name) && !IsFolder(mFolderHandle, name)
                    && !Remove(stage, mFolderHandle, name, page)) {
                    return -1;
                }
                done = number;
            }
            return 0;
        });
        return moved == 0 && SyncFolder(stage, mFolderHandle, mFolder);
    }

    // Puts the earlier pages back after a failed replace; each new page goes
    // back into "new" first, so that the record stays true until it goes.
    bool Undo(int count, int done)
    {
        for (int number = done; number >= 1; --number) {
            const QString page = Page(number);
            const QByteArray name = PageName(number);
            if (number <= count && Exists(mFolderHandle, name)
                && !Rename(PageSaveStage::Undo, mFolderHandle, name, mNewHandle, name, page))
                return false;
            if (Exists(mOldHandle, name)
                && !Rename(PageSaveStage::Undo, mOldHandle, name, mFolderHandle, name, page))
                return false;
        }
        return SyncFolder(PageSaveStage::Undo, mFolderHandle, mFolder)
            && Remove(PageSaveStage::Undo, mWorkHandle, kRecord, mWork);
    }

    // Removes the private folder of a save without a record (or one whose
    // record is done with).
    bool Discard(PageSaveStage stage)
    {
        if (!mWorkHandle.IsOpen())
            return true;
        for (const auto& [name, handle] :
            { std::pair { kNew, &mNewHandle }, std::pair { kOld, &mOldHandle } }) {
            if (!handle->IsOpen() && !OpenOwn(mWorkHandle, name, InWork(name), *handle))
                return false;
            if (!handle->IsOpen())
                continue;
            // Tens of thousands of names, and the earlier pages' space freed
            // as they go, which the file system may take a while over for
            // any one of them (a disk told of each freed block): the windows
            // go on answering meanwhile.
            constexpr int kUnlisted = -2;
            Handle& folder = *handle; // a structured binding, which clang 14's lambdas cannot take
            const int removed = Blocking([&] {
                QList<QByteArray> names;
                if (!Names(folder, names))
                    return kUnlisted;
                for (const QByteArray& file : std::as_const(names))
                    if (!Remove(stage, folder, file, mWork))
                        return -1;
                return 0;
            });
            if (removed == kUnlisted)
                return Fail(InWork(name));
            if (removed != 0)
                return false;
            handle->Reset();
            if (!RemoveFolder(stage, mWorkHandle, name, mWork))
                return false;
        }
        if (Exists(mWorkHandle, kRecordNew) && !Remove(stage, mWorkHandle, kRecordNew, mWork))
            return false;
        mWorkHandle.Reset();
        return RemoveFolder(stage, mFolderHandle, mWorkName, mWork);
    }

    const QString mPath;
    const PageNames mNames;
    const QString mFolder;
    const QString mWork;
    const QByteArray mWorkName; // in the pages' folder
    Handle mFolderHandle; // the pages' folder
    uid_t mFolderOwner = 0;
    Handle mWorkHandle; // the private folder, and its folders, while they are ours
    Handle mNewHandle;
    Handle mOldHandle;
    const PageFileCheck mCheck;
    PageSaveProgress mProgress;
    int mCount = 0; // the new pages
    int mStep = 0;
    bool mFinishing = false; // past the last moment it could be stopped
    bool mRemoveAfter = false; // the private folder, once it holds no record
    bool mHeldElsewhere = false;
    std::optional<Error> mError;
    std::vector<std::shared_ptr<Removal>> mLeft; // flushes a stopped save left under way (Leavable)
};

// The removals under way, the main thread's alone.
std::list<std::shared_ptr<Removal>>& Removals()
{
    static std::list<std::shared_ptr<Removal>> removals;
    return removals;
}

bool sWaitedForAtTheEnd = false;

// The program's end waits for them: its next start would otherwise do the
// rest before it shows.
void WaitForRemovalsAtTheEnd()
{
    Removals().clear();
    sWaitedForAtTheEnd = false;
}

void RemoveBeside(std::unique_ptr<PageSave> save)
{
    save->LeaveCaller();
    std::shared_ptr<PageSave> removed(std::move(save));
    RunBeside([removed] { removed->RemoveAfter(); });
}

} // namespace

namespace {

void KeepUntilTheEnd(std::shared_ptr<Removal> removal)
{
    if (!sWaitedForAtTheEnd) {
        qAddPostRoutine(WaitForRemovalsAtTheEnd);
        sWaitedForAtTheEnd = true;
    }
    // Those done go as others come, so that the list stays short.
    Removals().remove_if([](const std::shared_ptr<Removal>& under) { return under->Done(); });
    Removals().push_back(std::move(removal));
}

std::shared_ptr<Removal> RunOrLeave(std::function<void()> work, const std::function<bool()>& goOn)
{
    if (!goOn || !QCoreApplication::instance()) {
        work();
        return nullptr;
    }
    auto call = std::make_shared<Removal>(std::move(work));
    while (!call->Done()) {
        if (!goOn()) {
            KeepUntilTheEnd(call);
            return call;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

} // namespace

void RunBeside(std::function<void()> work)
{
    if (!QCoreApplication::instance()) {
        work(); // no end of the program to wait at
        return;
    }
    KeepUntilTheEnd(std::make_shared<Removal>(std::move(work)));
}

void CloseBeside(int handle)
{
    if (handle >= 0)
        RunBeside([handle] { ::close(handle); });
}

bool WaitOrLeave(std::function<void()> work, const std::function<bool()>& goOn)
{
    return !RunOrLeave(std::move(work), goOn);
}

PageSaveStepHook SetPageSaveStepHook(PageSaveStepHook hook)
{
    const SharedStepHook previous
        = Hooks().Replace(hook ? std::make_shared<const PageSaveStepHook>(std::move(hook)) : nullptr);
    return previous ? *previous : PageSaveStepHook();
}

bool WaitForPageSaveRemovals(const std::function<bool(int done, int total)>& progress, int total)
{
    std::list<std::shared_ptr<Removal>>& removals = Removals();
    while (!removals.empty()) {
        while (progress && !removals.front()->Done()) {
            if (!progress(0, total))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        removals.pop_front();
    }
    return true;
}

std::optional<Error> SavePageFiles(const QString& path, int count, const PageFileWriter& write,
    const PageFileCheck& check, const std::function<bool(int done, int total)>& progress)
{
    if (count < 1)
        return std::nullopt;
    // An earlier save's private folder still being removed holds its
    // folder's lock.
    if (!WaitForPageSaveRemovals(progress, count))
        return ReportStoppedError(path);
    auto save = std::make_unique<PageSave>(path, check, progress);
    const std::optional<Error> error = save->Run(count, write);
    if (save->LeftToRemove()) {
        // A save that answers the windows leaves it beside them.
        if (progress)
            RemoveBeside(std::move(save));
        else
            save->RemoveAfter();
    }
    return error;
}

QStringList UnfinishedPageSaves()
{
    return QSettings().value(kUnfinishedKey).toStringList();
}

QList<Error> RecoverPageSaves()
{
    WaitForPageSaveRemovals();
    QList<Error> errors;
    for (const QString& path : UnfinishedPageSaves()) {
        PageSave save(path);
        if (!save.FolderThere())
            continue;
        const std::optional<Error> error = save.RecoverOnly();
        // A lock on the folder is another run's, alive (this one waited for
        // its own removals): nothing of that save is for this start to mend.
        if (error && save.HeldElsewhere()) {
            qCInfo(lcAlv).noquote()
                << "The save of" << QDir::toNativeSeparators(path)
                << "is left for now: another run of the program holds its folder, saving there or still "
                   "removing what a save of its own left. A later start completes whatever that run leaves "
                   "of it.";
            continue;
        }
        if (error) {
            qCWarning(lcAlv).noquote() << "An interrupted save cannot be completed:" << error->description;
            errors.append(*error);
        }
    }
    return errors;
}

} // namespace alv
