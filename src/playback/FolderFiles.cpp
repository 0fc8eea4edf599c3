/*
 * Lists the files of a folder or a folder tree by type, and copies a play list's files into a
 * folder. Both listings refuse an unreadable start folder first, then filter the names. The copy
 * gets stored names from the database, turns each into a target with CopyTarget, asks once before
 * replacing and stops at the first error. Errors travel in the result, beside whatever was found
 * or copied before them.
 */
#include "playback/FolderFiles.h"

#include "collection/Paths.h"
#include "platform/ui/Seams.h"
#include "playback/DirChoose.h"
#include "playback/PlayListFiles.h"

#include <QDir>
#include <QFileInfo>

namespace alv {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kPathNotFound = 76;
constexpr int kFileAccessError = 75;

// Joins without doubling the separator at the file system's root.
QString InFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::optional<Error> UnreadableFolder(const QString& folder)
{
    // Checked up front because QDir gives an empty list for a missing or unreadable folder, which
    // would look just like a folder without files. Entering a folder takes the execute permission
    // besides the read one.
    const QFileInfo info(folder);
    if (info.isDir() && info.isReadable() && info.isExecutable())
        return std::nullopt;
    return Error { kPathNotFound, QStringLiteral("Path not found: %1").arg(folder) };
}

// Visible plain files (links to files included), by name.
QStringList FileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QStringList SubFolders(const QString& folder)
{
    QStringList paths;
    // Leaving out links also keeps the walk finite: a link to a parent folder would make
    // ListFolderTree's queue grow without end.
    const QFileInfoList found = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : found) {
        // A locked sub-folder is passed over without an error, so it does not end the walk; only
        // the start folder is reported as unreadable.
        if (info.isReadable() && info.isExecutable())
            paths.append(info.absoluteFilePath());
    }
    return paths;
}

} // namespace

QString AllFileTypes()
{
    return QStringLiteral("All File Types");
}

FolderListing ListFolderFiles(const QString& folder, const QString& fileType)
{
    FolderListing listing;
    // The single "=" is meant: it stores the error in the listing and tests in one step whether
    // there is one.
    if ((listing.error = UnreadableFolder(folder)))
        return listing;
    const bool all = fileType == AllFileTypes();
    const QString wanted = QLatin1Char('.') + fileType.trimmed();
    for (const QString& name : FileNames(folder)) {
        // Type "mp3" takes "a.mp3" and also "a.mp3.bak" here, while ListFolderTree takes only the
        // first.
        if (all || name.contains(wanted, Qt::CaseInsensitive))
            listing.files.append(InFolder(folder, name));
    }
    return listing;
}

FolderListing ListFolderTree(const QString& start, const QString& fileType, const FolderReached& reached)
{
    FolderListing listing;
    if ((listing.error = UnreadableFolder(start)))
        return listing;
    const bool all = fileType == AllFileTypes();
    const QString suffix = QLatin1Char('.') + fileType.trimmed();

    // Level by level: the queue grows while it is read.
    QStringList queue { QDir::cleanPath(start) };
    // The size is read anew on each pass, and an index is used because appending can move the
    // list's storage. With A and B in the start folder and A1 in A, the queue becomes start, A, B,
    // A1. The whole tree is queued before a file is listed, so the file limit does not shorten
    // this step.
    for (qsizetype j = 0; j < queue.size(); ++j)
        queue.append(SubFolders(queue.at(j)));

    for (const QString& folder : std::as_const(queue)) {
        QStringList matches;
        for (const QString& name : FileNames(folder)) {
            if (all || name.endsWith(suffix, Qt::CaseInsensitive))
                matches.append(name);
        }
        if (matches.isEmpty())
            continue;
        if (reached)
            reached(folder);
        for (const QString& name : std::as_const(matches)) {
            listing.files.append(InFolder(folder, name));
            // Tested after the append, so a tree with exactly kFolderWalkLimit matching files also
            // reports the limit as reached.
            if (listing.files.size() >= kFolderWalkLimit) {
                listing.limitReached = true;
                return listing;
            }
        }
    }
    return listing;
}

QString CopyTarget(const QString& folder, const QString& storedName)
{
    const QString name = storedName.trimmed();
    // Either separator counts, whatever the platform. In "C:\Music\a.mp3" the last one is at 8 and
    // the name starts at 9, "a.mp3"; without a separator the index is -1, and the whole name is
    // kept.
    const qsizetype lastSeparator
        = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString own = name.mid(lastSeparator + 1);
    // "." and ".." name folders, never a file to write.
    if (own.isEmpty() || own == QLatin1String(".") || own == QLatin1String(".."))
        return {};
    return InFolder(folder, own);
}

PlayListCopy CopyPlayListFiles(
    const QSqlDatabase& db, qint32 listId, const QString& folder, const CopyStarting& starting)
{
    PlayListCopy result;
    QStringList names;
    if ((result.error = PlayListFileNames(db, listId, names)))
        return result;
    if (names.isEmpty()) {
        result.noFiles = true;
        return result;
    }

    bool replaceAll = false;
    for (const QString& stored : std::as_const(names)) {
        const QString target = CopyTarget(folder, stored);
        if (target.isEmpty())
            continue;
        if (!replaceAll && QFileInfo(target).isFile()) {
            // An answer other than Yes ends the run without an error; `copied` still tells how
            // many files were written before.
            if (ShowMessage(ReplaceFileQuestion(target)) != MsgResult::Yes)
                break;
            replaceAll = true;
        }
        // Called before the source is looked at, so the caller also hears of a target whose source
        // turns out to be missing.
        if (starting)
            starting(target);
        // A FIFO or a folder would hang or fail half-way: only regular files are read.
        if (!QFileInfo(stored).isFile()) {
            result.error = Error { kFileNotFound, QStringLiteral("File not found: %1").arg(stored) };
            break;
        }
        // Only the description of the copy's own error is kept; the number reported is
        // kFileAccessError whatever went wrong.
        if (std::optional<Error> error = CopyFileSafely(stored, target)) {
            result.error = Error { kFileAccessError, error->description };
            break;
        }
        ++result.copied;
    }
    return result;
}

} // namespace alv
