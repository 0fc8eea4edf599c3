#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace alv {

class ICatalogTree;

// Gives the tree's selected album to another artist. The list shows every
// other artist (each entry holds its artist's id); OK asks for
// confirmation, moves the album and closes accepted, and its opener rebuilds
// the tree and selects the album under its new artist.
class frmMoveAlbum : public QDialog, public SingleInstance<frmMoveAlbum> {
    Q_OBJECT

public:

    QLabel* lblSelect = nullptr;
    QLabel* lblAlbumName = nullptr;
    QListWidget* lbArtists = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void OKButton_Click();
    void CancelButton_Click();
    void lbArtists_DblClick();
    void lbArtists_KeyPress(int keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmMoveAlbum>;
    explicit frmMoveAlbum(ICatalogTree& tree, QWidget* parent = nullptr);
    void Form_Load();

    QString mAlbumKey;
    QString mAlbumText;
    QString mArtistText;
    ICatalogTree& mTree;
};

} // namespace alv
