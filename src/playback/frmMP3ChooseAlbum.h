#pragma once

#include "common/MainWindowRoles.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace alv {

struct MusicCatalogTarget;

// The second window of the music-file catalog: the albums of the artist chosen
// in the artist window beneath (the AlbumID as each item's data), to pick one
// or create one, then the files to catalog into it, chosen one by one or as a
// whole folder. Stays open when that step was cancelled; a finished catalog
// closes it. `cancelled` is the chain's answer, which it and the windows it
// opens set. A new window for every use.
class frmMP3ChooseAlbum : public QDialog, public SingleInstance<frmMP3ChooseAlbum> {
    Q_OBJECT

public:
    QLabel* lblArtist = nullptr;
    QListWidget* lbAlbums = nullptr;
    QPushButton* cmdChooseFiles = nullptr;
    QPushButton* cmdChooseFolder = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* cmdAddAlbum = nullptr;

public slots:
    void cmdChooseFiles_Click();
    void cmdChooseFolder_Click();
    void cmdAddAlbum_Click();
    void CancelButton_Click();
    void lbAlbums_DblClick();
    void lbAlbums_KeyPress(int keyAscii);

public:
    // Escape and the close box cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmMP3ChooseAlbum>;
    frmMP3ChooseAlbum(const MainWindowRoles& roles, qint32 artistId, const QString& artistText,
        bool& cancelled, QWidget* parent = nullptr);
    void Form_Load();
    // The selected album with the artist; false when no album is selected.
    bool ChosenTarget(MusicCatalogTarget& target) const;
    // After a file or folder step: stays for another choice when it was
    // cancelled, else closes.
    void EndStep();

    MainWindowRoles mRoles;
    qint32 mArtistId = 0;
    QString mArtistText;
    bool& mCancelled;
};

} // namespace alv
