// The play lists window's file commands: playing the list, saving it as a
// play-list file, copying its music files, making an album of it, its reports.

#include "playback/frmPlayList.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "playback/PlayListFiles.h"
#include "playback/frmDirChoose.h"
#include "playback/frmMP3ChooseArtist.h"
#include "reports/ReportCarrier.h"
#include "reports/ReportSources.h"

#include <QComboBox>
#include <QLabel>

namespace alv {

void frmPlayList::cmdPlay_Click()
{
    const qint32 listId = ListID();
    if (listId == 0)
        return;
    Hourglass::SetBusy();
    const std::optional<Message> refused = PlayPlayList(gDB, listId);
    Hourglass::SetNormal();
    if (refused)
        ShowMessage(*refused);
}

void frmPlayList::mnuFileMakePlayListFile_Click()
{
    if (IsBlank(cmbHeader->currentText()))
        return;
    // It opens in the folder the last file dialog opened in.
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Save,
        .title = QStringLiteral("Save Play List as"),
        .filter = QStringLiteral("Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"),
        .initDir = CmDialog1().LastFolder(),
        .fileName = cmbHeader->currentText(),
        .flags = CdlFlags::OverwritePrompt | CdlFlags::HideReadOnly | CdlFlags::NoReadOnlyReturn
            | CdlFlags::Explorer });
    if (!answer)
        return;
    Hourglass::SetBusy();
    const Message outcome = SavePlayListFile(gDB, ListID(), answer->files.first());
    Hourglass::SetNormal();
    ShowMessage(outcome);
}

void frmPlayList::mnuFileCopyMusic_Click()
{
    if (frmDirChoose::RaiseIfShown())
        return;
    const int songs = SongCount();
    if (songs <= 0) {
        ShowMessage(NoFilesToCopy());
        return;
    }
    frmDirChoose::OpenForCopy(this, ListID(), songs);
}

void frmPlayList::mnuFileCreateAlbum_Click()
{
    if (frmMP3ChooseArtist::RaiseIfShown())
        return;
    if (ListID() == 0)
        return;
    Hourglass::SetBusy();
    frmMP3ChooseArtist::Instance(mRoles, PlayListAlbumSource { ListID(), sPlayListName }).ShowModal(this);
    frmMP3ChooseArtist::UnloadInstance();
    // The new album's node may now be the tree's selection in place of the track.
    ShowTreeSelection();
}

void frmPlayList::mnuReportsDetail_Click()
{
    RunReport(this, QStringLiteral("Play List Details"), PlayListDetailSource(sPlayListName));
}

void frmPlayList::mnuReportsDetailWithFilenames_Click()
{
    RunReport(this, QStringLiteral("Play List Detail w/filenames"), PlayListDetailSource(sPlayListName));
}

} // namespace alv
