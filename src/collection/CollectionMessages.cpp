/*
 * Composes the message boxes about opening, loading, backing up, restoring and copying a
 * collection. The functions return a Message and show nothing; displaying it, reading the answer
 * and ending the program are left to the caller. StartRefusal, OpenRefusal, RestoreRefusal and
 * LoadRefusal pick a box by error number and share titles and sentences, but differ in what the
 * user still has: no collection, the one already open, or an empty tree. The other functions fill
 * fixed texts with paths, counts or error details.
 */
#include "collection/CollectionMessages.h"

#include "collection/Database.h"

#include <QFileInfo>

namespace alv {

namespace {
// One of these ends a line; two in a row leave a blank line between paragraphs.
const QString kCrLf = QStringLiteral("\r\n");
// Only announces the end; whoever shows the box has to carry it out.
const QString kProgramEnds = QStringLiteral("Program will now end.");

// Works on the path alone: /music/db/a.mdb gives /music/db, and a relative path is completed from
// the current directory.
QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Why the folder must allow changes, and how to allow them; `file` is what the
// box calls the file ("database file", "file").
QString FolderReadOnlyText(const QString& path, const QString& file, const QString& appName)
{
    const QString folder = FolderOf(path);
    return QStringLiteral("The folder ") + folder + QStringLiteral(" of the ") + file + QStringLiteral(" ")
        + path + QStringLiteral(" is Read-only, so ") + appName
        + QStringLiteral(" cannot open the file: it writes a journal file into that folder while it changes "
                         "the database.  You must allow changes to that folder in order to use the ")
        + file + QStringLiteral(".  You can do this in your file manager: right-click the folder ") + folder
        + QStringLiteral(", then choose Properties, then allow yourself to create and delete files on its "
                         "Permissions page.");
}

// How to go on from a backup of a damaged collection file, which the program
// leaves as it is: no window of it opens to restore a backup from.
QString RestoreByHandText(const QString& path)
{
    // The text ends in a full stop with no blank after it, so a caller that adds a sentence must
    // bring its own spacing, as OpenRefusal does with two leading blanks.
    return QStringLiteral(
               "To go on with a sound copy, restore your latest backup by hand: rename the damaged "
               "file, then copy your backup file (AlbumvaultBackup.BAK) to ")
        + path + QStringLiteral(".");
}

// A file another program holds locked is fine: it is only left for later.
const QString kWaitForOtherProgram
    = QStringLiteral("Close the other program, or wait until it is done with the file, then ");
// The two leading blanks separate it from the error description, which it follows on the same
// line.
const QString kNothingRestored
    = QStringLiteral("  Nothing is restored from it: the open collection stays as it was.");
// The titles are shared so that one condition carries the same heading in each refusal that
// reports it.
const QString kDamagedTitle = QStringLiteral("Database is damaged");
const QString kInUseTitle = QStringLiteral("Database is in use");
const QString kNotAFileTitle = QStringLiteral("Database is not a file");

Message Titled(const QString& title, const QString& text)
{
    return { title, text, MsgIcon::Critical };
}

Message DatabaseFileMissing(const QString& dbPath)
{
    return { QStringLiteral("Database file missing"),
        QStringLiteral("The database file ") + dbPath + QStringLiteral(" does not exist.  This file ")
            + QStringLiteral("is necessary to run the program.  This file was created during the install, ")
            + QStringLiteral("but it is now missing.  You will need to re-install the application. ")
            + QStringLiteral("Program will now end."),
        MsgIcon::Critical };
}

// An empty normalPath drops the paragraph about the next start, leaving the error description, a
// blank line and the closing sentence.
Message CollectionNotValid(const Error& error, const QString& normalPath)
{
    QString text = error.description + kCrLf + kCrLf;
    if (!normalPath.isEmpty())
        text += QStringLiteral(
                    "When you start Albumvault again, it will look for the database file in the normal "
                    "location, which is ")
            + normalPath + kCrLf + kCrLf;
    return { QStringLiteral("Invalid Database"), text + kProgramEnds, MsgIcon::Critical };
}

// Has Cancel beside OK, which the other boxes of OpenRefusal do not ask for, so its caller can
// receive two answers.
Message InvalidDatabase()
{
    return { QStringLiteral("Invalid Database"),
        QStringLiteral("The file you selected is not a valid database for use with this application."),
        MsgIcon::Critical, MsgButtons::OkCancel };
}
} // namespace

// Names two files: the remembered one that was not found, and dbPath, which is tried next. It is
// information and not a refusal, since the start goes on.
Message PreviousDatabaseNotFound(const QString& remembered, const QString& dbPath)
{
    return { QStringLiteral("Previous database file not found"),
        QStringLiteral("The previously opened Albumvault database file, named:") + kCrLf + remembered + kCrLf
            + QStringLiteral("was not found.  Perhaps you deleted it, or removed the disk it was on.") + kCrLf
            + kCrLf
            + QStringLiteral(
                "Albumvault will now look for the database file in the normal location, which is:")
            + kCrLf + dbPath,
        MsgIcon::Information };
}

// Concerns the file's own attribute; a folder that allows no changes has its own box in
// DatabaseFolderIsReadOnly, since the cure is different.
Message DatabaseIsReadOnly(const QString& dbPath, const QString& appName)
{
    return { QStringLiteral("Database is Read-only"),
        QStringLiteral("The database file ") + dbPath + QStringLiteral(" is Read-only, so ") + appName
            + QStringLiteral(" cannot open it.  ")
            + QStringLiteral("This can happen when you copy that file from a recordable CD to a hard disk.  "
                             "You must remove the Read-only ")
            + QStringLiteral("file attribute in order to use it.  You can do this by right-clicking your "
                             "Windows Start button, ")
            + QStringLiteral("then choose Explore, then find the ") + dbPath
            + QStringLiteral(" file and right-click on it.  Then choose ")
            + QStringLiteral("Properties, then clear the Read-only check box.") + kCrLf + kCrLf
            + QStringLiteral("If your database is on a CD, ")
            + QStringLiteral("then the Read-only attribute cannot be removed."),
        MsgIcon::Critical };
}

// Uses the same explanation as OpenFolderReadOnly, but calls the file a database file and adds the
// line about the program ending.
Message DatabaseFolderIsReadOnly(const QString& dbPath, const QString& appName)
{
    return { QStringLiteral("Database folder is Read-only"),
        FolderReadOnlyText(dbPath, QStringLiteral("database file"), appName) + kCrLf + kCrLf + kProgramEnds,
        MsgIcon::Critical };
}

Message PicturesFolderMissing(const QString& picturesPath, const QString& dbPath, const QString& appName)
{
    return { QStringLiteral("Pictures sub-folder is missing"),
        QStringLiteral("The sub-folder ") + picturesPath
            + QStringLiteral(" does not exist.  A PICTURES sub-folder ")
            + QStringLiteral("is necessary to save and retrieve album cover images.  This sub-folder ")
            + QStringLiteral("needs to exist within the folder where the database file \"") + dbPath
            + QStringLiteral("\" exists.  ")
            + QStringLiteral("You can create this sub-folder yourself, using Windows Explorer.  ")
            + QStringLiteral("This folder is created automatically when you install ") + appName
            + QStringLiteral(".  ") + kCrLf + kCrLf + QStringLiteral("Program will now end."),
        MsgIcon::Critical };
}

// Each branch says that the program will end, because at start there is no open collection to fall
// back on. An error number without its own case goes to CollectionNotValid, the only branch that
// uses normalPath.
Message StartRefusal(const QString& dbPath, const Error& error, const QString& normalPath)
{
    switch (error.number) {
    case DbError::FileNotFound:
        return DatabaseFileMissing(dbPath);
    case DbError::NotAFile:
        return Titled(kNotAFileTitle,
            error.description + kCrLf + kCrLf
                + QStringLiteral("Move what is there out of the way, then put your collection file at ")
                + dbPath
                + QStringLiteral(", or a copy of your latest backup file (AlbumvaultBackup.BAK) under that "
                                 "name.")
                + kCrLf + kCrLf + kProgramEnds);
    case DbError::Damaged:
        return Titled(kDamagedTitle,
            error.description + kCrLf + kCrLf + QStringLiteral("The file is left as it is.  ")
                + RestoreByHandText(dbPath) + kCrLf + kCrLf + kProgramEnds);
    // A locked file may be perfectly sound, so this text asks the user to wait and, unlike the
    // damaged case, suggests no backup.
    case DbError::InUse:
        return Titled(kInUseTitle,
            error.description + kCrLf + kCrLf
                + QStringLiteral("The file is left as it is, and it stays the one Albumvault opens when it "
                                 "starts.  ")
                + kWaitForOtherProgram + QStringLiteral("start Albumvault again.") + kCrLf + kCrLf
                + kProgramEnds);
    default:
        return CollectionNotValid(error, normalPath);
    }
}

// The three cases with their own text tell the user that the current collection stays open. Any
// other number, FileNotFound included, gets InvalidDatabase, which shows neither the path nor the
// error's description.
Message OpenRefusal(const QString& path, const Error& error)
{
    switch (error.number) {
    case DbError::NotAFile:
        return Titled(kNotAFileTitle,
            error.description + kCrLf + kCrLf + QStringLiteral("The collection open now stays open."));
    case DbError::Damaged:
        return Titled(kDamagedTitle,
            error.description + kCrLf + kCrLf
                + QStringLiteral("The file is left as it is, and the collection open now stays open.  ")
                + RestoreByHandText(path) + QStringLiteral("  Then open it again."));
    case DbError::InUse:
        return Titled(kInUseTitle,
            error.description + kCrLf + kCrLf
                + QStringLiteral("The file is left as it is, and the collection open now stays open.  ")
                + kWaitForOtherProgram + QStringLiteral("open it again."));
    default:
        return InvalidDatabase();
    }
}

// The three cases with their own text give the error's description followed by kNothingRestored;
// the default names backupPath and leaves the description out.
Message RestoreRefusal(const QString& backupPath, const Error& error)
{
    switch (error.number) {
    case DbError::NotAFile:
        return Titled(kNotAFileTitle, error.description + kNothingRestored);
    case DbError::Damaged:
        return Titled(kDamagedTitle,
            error.description + kNothingRestored
                + QStringLiteral("  Restore an earlier backup, if you kept one."));
    case DbError::InUse:
        return Titled(kInUseTitle,
            error.description + kNothingRestored + QStringLiteral("  ") + kWaitForOtherProgram
                + QStringLiteral("restore it again."));
    default:
        return ErrorBox(QStringLiteral("The file %1 is not a valid Albumvault backup.").arg(backupPath));
    }
}

Message LoadRefusal(const QString& dbPath, const Error& error, const QString& progress)
{
    // The box is chosen by what CollectionErrorOf makes of the error, not by the number passed in.
    // If the result is neither damage nor a lock, the default reports the original error together
    // with the progress text.
    const Error told = CollectionErrorOf(dbPath, error);
    switch (told.number) {
    case DbError::Damaged:
        // The File menu can be used here, so the advice points to it; StartRefusal has to describe
        // a restore by hand, as no window opens then.
        return Titled(kDamagedTitle,
            told.description + kCrLf + kCrLf
                + QStringLiteral("The file is left as it is, and the tree shows none of it.  Restore your "
                                 "latest backup (File menu, \"Restore Backup File...\") to go on with a "
                                 "sound copy."));
    case DbError::InUse:
        return Titled(kInUseTitle,
            told.description + kCrLf + kCrLf
                + QStringLiteral("The file is left as it is, and the tree shows none of it.  ")
                + kWaitForOtherProgram + QStringLiteral("open it again (File menu, \"Open...\")."));
    default:
        return ProgressError(error, progress);
    }
}

// Number 53, description "File not found" and progress "X" give "(53)  File not found X". The
// second arg call puts in description and progress in one pass, so a %3 inside the description
// stays as text; two separate calls would replace it.
Message ProgressError(const Error& error, const QString& progress)
{
    return { QString(), QStringLiteral("(%1)  %2 %3").arg(error.number).arg(error.description, progress) };
}

// The leading blank and dash let it follow other text, as the progress part does in ProgressError.
QString CddbProgressText()
{
    return QStringLiteral(" - Error 001 - Attempting to initialize CDDB.") + kCrLf
        + QStringLiteral("Only ONE CDDB2-Enabled program can run at a time on your computer.  "
                         "Make sure you end any other programs that can use CDDB2.");
}

// Shorter than DatabaseIsReadOnly: it has no closing paragraph about a database kept on a CD.
Message OpenReadOnly(const QString& path, const QString& appName)
{
    return { QStringLiteral("Database is Read-only"),
        QStringLiteral("The file ") + path + QStringLiteral(" is Read-only, so ") + appName
            + QStringLiteral(" cannot open it.  ")
            + QStringLiteral("This can happen when you copy that file from a recordable CD to a hard disk.  "
                             "You must remove the Read-only ")
            + QStringLiteral("file attribute in order to use it.  Do this by right-clicking your Windows "
                             "Start button, ")
            + QStringLiteral("then choose Explore, then find the Albumvault.mdb file and right-click on it.  "
                             "Then choose ")
            + QStringLiteral("Properties, then clear the Read-only check box.  "),
        MsgIcon::Critical };
}

Message OpenFolderReadOnly(const QString& path, const QString& appName)
{
    return { QStringLiteral("Database folder is Read-only"),
        FolderReadOnlyText(path, QStringLiteral("file"), appName), MsgIcon::Critical };
}

// The caller should go ahead only on OK. The file name is fixed and also stands in
// InvalidBackupName, RestoreByHandText and the NotAFile text of StartRefusal, so a new name has to
// be changed in all of them.
Message CreateBackupQuestion(const QString& folder)
{
    return { QStringLiteral("Create backup file?"),
        QStringLiteral("About to create backup file AlbumvaultBackup.BAK in folder ") + folder,
        MsgIcon::Question, MsgButtons::OkCancel };
}

Message BackupCompleted()
{
    return { QStringLiteral("Finished"), QStringLiteral("Backup completed") };
}

// Here arg applies to the last literal only, so percent signs in the error's description stay
// untouched.
Message BackupFailed(const Error& error)
{
    return { QStringLiteral("Error"),
        error.description + kCrLf + QStringLiteral("Error number:%1").arg(error.number) };
}

Message InvalidBackupName()
{
    return { QStringLiteral("Invalid backup file name selected"),
        QStringLiteral("The backup file has to be \"AlbumvaultBackup.BAK\".  You selected a file with a "
                       "different name."),
        MsgIcon::Exclamation };
}

Message RestoreQuestion(const QString& path)
{
    return { QStringLiteral("Restore backup file?"), QStringLiteral("About to restore backup file ") + path,
        MsgIcon::Question, MsgButtons::OkCancel };
}

Message RestoreCompleted()
{
    return { QStringLiteral("Finished"), QStringLiteral("Restore completed") };
}

// The copy does not become the open collection; CopyCompleted tells the user so afterwards.
Message SaveAsQuestion(const QString& path)
{
    return { QStringLiteral("Create new database?"),
        QStringLiteral("About to create a copy of the current database and save as ") + path,
        MsgIcon::Question, MsgButtons::OkCancel };
}

// The note has to keep matching what the copy does: the original stays open and the picture files
// are left behind.
Message CopyCompleted()
{
    return { QStringLiteral("Finished"),
        QStringLiteral("Copy completed.  NOTE: The original database is still open, NOT the copy you just "
                       "made.  Any album cover images were NOT copied, since they are separate files located "
                       "in the Pictures sub-folder.") };
}

// The path serves as the title, which ties the figures to their file. Each line fills its own %1
// before the lines are joined.
Message DatabaseStatistics(const QString& dbPath, qint32 artists, qint32 albums, qint32 tracks)
{
    return { dbPath,
        QStringLiteral("Total number of Artists:   %1").arg(artists) + kCrLf
            + QStringLiteral("Total number of Albums: %1").arg(albums) + kCrLf
            + QStringLiteral("Total number of Tracks: %1").arg(tracks) + kCrLf + kCrLf
            + QStringLiteral(
                "You can also view or print the Database Statistics report for more detailed "
                "statistics.  Access this report by clicking on the Reports menu and then choose "
                "it from the list of reports."),
        MsgIcon::Information };
}

Message ErrorBox(const QString& description)
{
    return { QStringLiteral("Error"), description };
}

} // namespace alv
