/*
 * Builds the captions and message boxes of the folder chooser as plain values; it shows nothing
 * and touches no file. Each message function fills a Message from its arguments, and the caller
 * shows it and acts on the answer, as CopyPlayListFiles does with ReplaceFileQuestion.
 */
#include "playback/DirChoose.h"

namespace alv {

QString DirChooseDesignCaption()
{
    return QStringLiteral("Choose a destination for these files");
}

QString DirChooseCatalogCaption()
{
    return QStringLiteral("Select the folder containing music files to catalog");
}

QString DirChooseBackupCaption()
{
    return QStringLiteral("Choose the destination for the backup file");
}

Message DriveErrorMessage(const QString& description)
{
    return Message{QStringLiteral("Error"), description, MsgIcon::Exclamation, MsgButtons::OkOnly, 1};
}

Message DirChooseErrorMessage(const Error& error)
{
    // No icon or buttons are named, so Message's own defaults apply. Error 76 ends in "Error
    // number:76", with no space after the colon.
    return { QStringLiteral("Error"),
        error.description + QStringLiteral("\r\nError number:") + QString::number(error.number) };
}

Message FolderLimitMessage()
{
    // The 30,000 is typed into the text and does not follow kFolderWalkLimit: whoever changes that
    // constant must change this sentence too.
    return { QStringLiteral("Limit reached"),
        QStringLiteral(
            "You have reached the maximum number of files that can be cataloged under one album "
            "(30,000).  Choose individual sub-folders to catalog more files under a different album."),
        MsgIcon::Information };
}

Message CopyFilesQuestion(int songCount, const QString& folder)
{
    return { QStringLiteral("Copy Files?"),
        QStringLiteral("Copy ") + QString::number(songCount) + QStringLiteral(" files to folder ") + folder
            + QStringLiteral(" ?"),
        MsgIcon::Question, MsgButtons::YesNo };
}

Message ReplaceFileQuestion(const QString& target)
{
    // The wording asks for more than the one file named: CopyPlayListFiles asks at the first
    // target that exists, and after a Yes it replaces later ones without asking.
    return { QStringLiteral("File already exists.  Confirm over-write"),
        QStringLiteral("File ") + target
            + QStringLiteral(" exists.  Do you want to replace this file AND any others that may exist?"),
        MsgIcon::Question, MsgButtons::YesNo };
}

Message NoSoundFilesMessage()
{
    return { QStringLiteral("No sound files for these songs"),
        QStringLiteral("None of the songs of this play list has a music file, so nothing was copied."),
        MsgIcon::Exclamation };
}

Message CopyFinishedMessage(const QString& folder, int copied)
{
    return { QStringLiteral("Finished"),
        QStringLiteral("Number of sound files written to folder \"") + folder + QStringLiteral("\" was ")
            + QString::number(copied) + QLatin1Char('.'),
        MsgIcon::Information };
}

} // namespace alv
