#include "collection/DatabaseCommands.h"

#include "collection/CollectionMessages.h"
#include "collection/Database.h"
#include "collection/Paths.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace alv {

namespace {

const QString kBackupName = QStringLiteral("AlbumvaultBackup.BAK");

Error RefusedOntoOpenFile(const QString& target)
{
    return Error { DbError::Failed,
        QStringLiteral("%1 is the open database; a copy cannot be written over it.").arg(target) };
}

// Closes gDB, copies its file to `target`, and reopens it whatever happened.
std::optional<Error> CopyOpenCollection(const QString& target)
{
    if (SameFile(target, gDBPath))
        return RefusedOntoOpenFile(target);
    CloseCollection(gDB);
    std::optional<Error> error = CopyFileSafely(gDBPath, target);
    QSqlDatabase db;
    std::optional<Error> reopenError = OpenCollection(gDBPath, db);
    if (!reopenError)
        UseAsOpenCollection(db);
    return error ? error : reopenError;
}

CollectionFileCheck CheckOf(const Error& error)
{
    switch (error.number) {
    case DbError::NotAFile:
        return CollectionFileCheck::NotAFile;
    case DbError::Damaged:
        return CollectionFileCheck::Damaged;
    case DbError::InUse:
        return CollectionFileCheck::InUse;
    default:
        return CollectionFileCheck::Invalid;
    }
}

} // namespace

CheckedCollectionFile CheckCollectionFile(const QString& path, const QString& appName)
{
    // What is there comes before its mode: links that go round are no read-only file.
    if (const std::optional<Error> refusal = PathRefusal(path))
        return { CheckOf(*refusal), OpenRefusal(path, *refusal) };
    switch (ReadOnlyPartOf(path)) {
    case ReadOnlyPart::File:
        return { CollectionFileCheck::ReadOnly, OpenReadOnly(path, appName) };
    case ReadOnlyPart::Folder:
        return { CollectionFileCheck::ReadOnlyFolder, OpenFolderReadOnly(path, appName) };
    case ReadOnlyPart::None:
        break;
    }
    QSqlDatabase db;
    const std::optional<Error> error = OpenCollection(path, db);
    if (!error) {
        CloseCollection(db);
        return {};
    }
    return { CheckOf(*error), OpenRefusal(path, *error) };
}

bool BackupCollection(const QString& folder)
{
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    const QString target = folder + separator + kBackupName;
    if (ShowMessage(CreateBackupQuestion(folder)) != MsgResult::Ok)
        return false;
    Hourglass::SetBusy();
    std::optional<Error> error;
    if (!QFileInfo(folder).isDir())
        error = Error { DbError::Failed, QStringLiteral("The folder %1 does not exist.").arg(folder) };
    else
        error = CopyOpenCollection(target);
    Hourglass::SetNormal();
    if (error) {
        ShowMessage(BackupFailed(*error));
        return false;
    }
    ShowMessage(BackupCompleted());
    return true;
}

RestoreOutcome RestoreCollection(const QString& backupPath)
{
    if (!backupPath.contains(kBackupName, Qt::CaseInsensitive)) {
        ShowMessage(InvalidBackupName());
        return RestoreOutcome::Cancelled;
    }
    if (ShowMessage(RestoreQuestion(backupPath)) != MsgResult::Ok)
        return RestoreOutcome::Cancelled;

    const QString kept = QDir(ProgramFolder()).filePath(QStringLiteral("AlbumvaultOLD.mdb"));
    auto fail = [](const Error& error, RestoreOutcome outcome = RestoreOutcome::Failed) {
        Hourglass::SetNormal();
        ShowMessage(ErrorBox(error.description));
        return outcome;
    };

    Hourglass::SetBusy();
    // Nothing is touched until the backup is known to be a collection and
    // neither it nor the kept copy is the open file.
    if (SameFile(backupPath, gDBPath))
        return fail(Error { DbError::Failed, QStringLiteral("The backup file is the open database.") },
            RestoreOutcome::Refused);
    if (SameFile(kept, gDBPath))
        return fail(Error { DbError::Failed,
                        QStringLiteral("The open database is %1, where the replaced database would be kept. "
                                       "Open another database before restoring.")
                            .arg(kept) },
            RestoreOutcome::Refused);
    // Opened for the test whatever its mode bits: a backup read from a CD is
    // read-only and still restorable, and a read-only file is no proof of a collection.
    QSqlDatabase tested;
    if (const std::optional<Error> error = OpenCollection(backupPath, tested)) {
        Hourglass::SetNormal();
        ShowMessage(RestoreRefusal(backupPath, *error));
        return RestoreOutcome::Refused;
    }
    CloseCollection(tested);

    CloseCollection(gDB);
    // Whenever the program stops, a whole collection stays at gDBPath and a
    // whole kept copy beside it: each copy replaces its target in one rename,
    // the kept one only once the collection's copy is complete.
    if (auto error = CopyFileSafely(gDBPath, kept))
        return fail(*error);
    if (auto error = CopyFileSafely(backupPath, gDBPath))
        return fail(*error);
    return RestoreOutcome::Restored;
}

bool SaveCollectionCopy(const QString& target)
{
    if (ShowMessage(SaveAsQuestion(target)) != MsgResult::Ok)
        return false;
    Hourglass::SetBusy();
    const std::optional<Error> error = CopyOpenCollection(target);
    Hourglass::SetNormal();
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return false;
    }
    ShowMessage(CopyCompleted());
    return true;
}

std::optional<Error> CountCollection(const QSqlDatabase& db, CollectionCounts& counts)
{
    for (auto [table, count] : { std::pair { "tblArtists", &counts.artists },
             std::pair { "tblAlbums", &counts.albums }, std::pair { "tblTracks", &counts.tracks } }) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (auto error
            = Exec(query, QStringLiteral("select count(*) as count from %1").arg(QLatin1String(table))))
            return error;
        if (!query.next())
            return ErrorOf(query);
        *count = query.value(0).toInt();
    }
    return std::nullopt;
}

void ShowDatabaseStatistics()
{
    CollectionCounts counts;
    if (auto error = CountCollection(gDB, counts)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    ShowMessage(DatabaseStatistics(gDBPath, counts.artists, counts.albums, counts.tracks));
}

} // namespace alv
