#pragma once

// Pieces of a track editor that the details window's Tracks page and the
// album entry window share: the duration key filter, the music file box with
// its Play and Browse buttons, and the track artist pick list.

#include <QObject>
#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace alv {

// Lets only the characters of a duration through to the watched widget, while
// `active` (when given) says so; keys that type none (the arrows, Delete,
// Enter, Tab, Escape) work as usual. Ctrl+V types a control character, so
// pasting is kept out as well.
class DurationKeys : public QObject {
public:
    explicit DurationKeys(QObject* parent, std::function<bool()> active = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> mActive;
};

// A track grid's cells, whose duration column takes only a duration's
// characters while a cell is edited. Typing into a duration cell that is not
// yet being edited starts the edit, so the grid itself needs a DurationKeys
// too, active while the duration column is the current one.
class DurationCellDelegate : public QStyledItemDelegate {
public:
    DurationCellDelegate(QObject* parent, int durationColumn);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int mDuration;
};

// The music file box of a track: its tooltip names the file's tag ("title by
// artist") or else the default tip; Play is enabled only for an existing
// file; Browse picks a file with the shared open-file dialog (Cancel changes
// nothing); Play opens the file with the desktop or says why not.
class MusicFileControls : public QObject {
    Q_OBJECT

public:
    // Connects the box's changes and both buttons, and shows the state of the
    // box's text; the box owns it.
    MusicFileControls(QLineEdit* fileName, QPushButton* play, QPushButton* browse);

    // The tooltip and Play state for the box's text (also run on every change of it).
    void Refresh();
    void Browse();
    void Play();

private:
    QLineEdit* mFileName;
    QPushButton* mPlay;
};

// The track artist pick list: its button toggles it, filled with the
// collection's artists in sort order ("The " and the name when the artist has
// "The"); a double-click or Enter on a non-blank entry puts it into the artist
// box and hides the list; Escape hides it. Hidden lists are empty.
class TrackArtistList : public QObject {
    Q_OBJECT

public:
    // Hides the list and connects the button, the list's double-click and its keys.
    TrackArtistList(QListWidget* list, QPushButton* button, QLineEdit* artistBox);

    void Toggle();
    void Hide();
    bool IsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose();

    QListWidget* mList;
    QLineEdit* mArtistBox;
    bool mShown = false; // the list is open, whether or not its page is on screen
};

} // namespace alv
