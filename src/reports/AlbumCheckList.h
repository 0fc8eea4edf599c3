#pragma once

#include <QListView>

namespace alv {

class AlbumCheckModel;
class WidestRowDelegate;

// The Reports window's album check list: a list view over an AlbumCheckModel
// of its own. Every row is as wide as the widest entry, so that the list
// scrolls sideways to the end of the longest; the rows are sized once, from
// that entry, and not one by one.
class AlbumCheckList : public QListView {
    Q_OBJECT

public:
    explicit AlbumCheckList(QWidget* parent = nullptr);

    // Filled by AlbumCheckModel::ReadAlbums.
    AlbumCheckModel& Albums() const { return *mAlbums; }

private:
    AlbumCheckModel* mAlbums = nullptr;
    WidestRowDelegate* mDelegate = nullptr;
};

} // namespace alv
