// The play lists window's file commands: playing the list, saving it as a
// play-list file, copying its music files, making an album of it, its reports.

#include "playback/frmPlayList.h"

namespace alv {

void frmPlayList::cmdPlay_Click() { }

void frmPlayList::mnuFileMakePlayListFile_Click() { }

void frmPlayList::mnuFileCopyMusic_Click() { }

void frmPlayList::mnuFileCreateAlbum_Click() { }

void frmPlayList::mnuReportsDetail_Click() { }

void frmPlayList::mnuReportsDetailWithFilenames_Click() { }

} // namespace alv
