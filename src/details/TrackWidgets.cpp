/*
 * Helper objects for a track's music file controls and its artist list. Each is a child of the
 * widget it serves, so Qt deletes it together with that widget.
 */
#include "details/TrackWidgets.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace alv {

MusicFileControls::MusicFileControls(QLineEdit* fileName, QPushButton* play, QPushButton*, QWidget* owner)
    : QObject(fileName)
    , mFileName(fileName)
    , mPlay(play)
    , mOwner(owner)
{
}

void MusicFileControls::Refresh() { }
void MusicFileControls::Browse() { }
void MusicFileControls::Play() { }

TrackArtistList::TrackArtistList(QListWidget* list, QPushButton*, QLineEdit* artistBox)
    : QObject(list)
    , mList(list)
    , mArtistBox(artistBox)
{
}

void TrackArtistList::Toggle() { }
void TrackArtistList::Hide()
{
    mList->hide();
    // Emptied as well as hidden, so no old names remain in the list.
    mList->clear();
}
bool TrackArtistList::IsShown() const
{
    // Also false while the window around the list is hidden.
    return mList->isVisible();
}
bool TrackArtistList::eventFilter(QObject* watched, QEvent* event)
{
    return QObject::eventFilter(watched, event);
}
void TrackArtistList::Choose() { }

} // namespace alv
