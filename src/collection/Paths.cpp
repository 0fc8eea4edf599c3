/*
 * Works out where the collection and its pictures live, answers what a path is and whether it can
 * be written, and copies files. The default paths build on one another: the program folder gives
 * the collection file, whose folder gives the pictures folder. The write-access question and the
 * copy hook each sit in a function-local static, so replacing one affects every later call in the
 * process until it is set again.
 */
#include "collection/Paths.h"

#include "collection/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>

namespace alv {

QString ProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DefaultDBPath()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Albumvault.mdb"));
}

QString PicturesFolderOf(const QString& dbPath)
{
    return QFileInfo(dbPath).dir().filePath(QStringLiteral("Pictures"));
}

std::optional<Error> MakeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return std::nullopt;
    return Error { DbError::Failed, QStringLiteral("Cannot create the folder %1.").arg(folder) };
}

std::optional<Error> InstallProgramFolder()
{
    const QString folder = ProgramFolder();
    if (QFileInfo::exists(folder))
        return std::nullopt;
    // Goes first because making the pictures folder also makes its parent, the program folder,
    // which the collection file needs.
    if (auto error = MakeFolder(PicturesFolderOf(DefaultDBPath())))
        return error;
    return CreateCollection(DefaultDBPath());
}

namespace {
bool SystemWriteAccess(const QString& path)
{
    return QFileInfo(path).isWritable();
}

WriteAccessQuery& CurrentWriteAccess()
{
    static WriteAccessQuery query = SystemWriteAccess;
    return query;
}
} // namespace

WriteAccessQuery SetWriteAccessQuery(WriteAccessQuery query)
{
    WriteAccessQuery previous = CurrentWriteAccess();
    // Calling an empty std::function throws, so an empty query becomes the system's own here and
    // callers need no check.
    CurrentWriteAccess() = query ? std::move(query) : WriteAccessQuery(SystemWriteAccess);
    return previous;
}

ReadOnlyPart ReadOnlyPartOf(const QString& path)
{
    const WriteAccessQuery& mayWrite = CurrentWriteAccess();
    // The file is asked about first, so when neither can be written the answer is File. With the
    // system's query a missing file also gives File.
    if (!mayWrite(path))
        return ReadOnlyPart::File;
    return mayWrite(QFileInfo(path).absolutePath()) ? ReadOnlyPart::None : ReadOnlyPart::Folder;
}

bool IsOrdinaryFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

PathKind PathKindOf(const QString& path)
{
    struct stat status { };
    // Any failure but a link loop counts as Missing, including a folder on the way that may not be
    // searched.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ELOOP ? PathKind::LinkLoop : PathKind::Missing;
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool SameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    // A canonical path is empty when nothing exists there, so a target not yet made is compared by
    // absolute path, links unresolved.
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

namespace {
CopyStepHook& CurrentCopyStepHook()
{
    static CopyStepHook hook;
    return hook;
}
} // namespace

CopyStepHook SetCopyStepHook(CopyStepHook hook)
{
    CopyStepHook previous = CurrentCopyStepHook();
    CurrentCopyStepHook() = std::move(hook);
    return previous;
}

std::optional<Error> CopyFileSafely(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Error { DbError::Failed, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()) };
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Error { DbError::Failed,
            QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()) };
    while (!in.atEnd()) {
        // Pieces of at most 1 MiB bound the memory used: a 2.5 MiB file takes three, with the hook
        // asked after each.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        // QSaveFile remembers a failed write, so the commit below fails and reports it.
        if (out.write(chunk) != chunk.size())
            break;
        if (const CopyStepHook& hook = CurrentCopyStepHook(); hook && !hook(target)) {
            out.cancelWriting();
            return Error { DbError::Failed, QStringLiteral("The copy to %1 was interrupted.").arg(target) };
        }
    }
    // Must come before the commit, or a source read only in part would replace the target.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return Error { DbError::Failed, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()) };
    }
    if (!out.commit())
        return Error { DbError::Failed,
            QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()) };
    return std::nullopt;
}

} // namespace alv
