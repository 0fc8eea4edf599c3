#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace alv {

// Gives the tree's selected album to another artist. The list shows every
// other artist (gArtistIDs holds their ids in the same order); OK asks for
// confirmation, moves the album, rebuilds the tree and selects the album
// under its new artist.
class frmMoveAlbum : public QDialog {
    Q_OBJECT

public:
    static frmMoveAlbum& Instance();
    static bool IsLoaded();
    static void UnloadInstance();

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
    explicit frmMoveAlbum(QWidget* parent = nullptr);
    void Form_Load();
    void Unload(int result);

    QString mAlbumKey;
    QString mAlbumText;
    QString mArtistText;
};

} // namespace alv
