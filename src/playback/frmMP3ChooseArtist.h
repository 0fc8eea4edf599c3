#pragma once

#include "common/MainWindowRoles.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace alv {

// The play list an album is made of, and its name, the album's title.
struct PlayListAlbumSource {
    qint32 listId = 0;
    QString listName;
};

// The first window of the music-file catalog: every artist of the collection
// (each entry holds its artist's id), to pick one or create one.
// Continue opens the album chooser over it; the window stays open when a later
// step was cancelled and closes when the catalog was finished. Opened on a
// play list, it chooses the artist of an album made from that list instead. A
// new window for every use.
class frmMP3ChooseArtist : public QDialog, public SingleInstance<frmMP3ChooseArtist> {
    Q_OBJECT

public:
    QLabel* lblInstructions = nullptr;
    QLabel* lblSelect = nullptr;
    QListWidget* lbArtists = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* cmdCreateArtist = nullptr;

    // The chosen artist's id and list text; none while no entry is selected.
    std::optional<qint32> ChosenArtistId() const;
    QString ChosenArtistText() const;

    // The chain's answer, handed to the windows Continue opens: a cancelled
    // step sets it, a finished catalog clears it.
    bool mCatalogCancelled = false;

public slots:
    void OKButton_Click();
    void CancelButton_Click();
    void cmdCreateArtist_Click();
    void lbArtists_DblClick();
    void lbArtists_KeyPress(int keyAscii);

public:
    // Escape and the close box cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmMP3ChooseArtist>;
    explicit frmMP3ChooseArtist(const MainWindowRoles& roles,
        std::optional<PlayListAlbumSource> fromList = std::nullopt, QWidget* parent = nullptr);
    void Form_Load();
    void AlbumFromPlayList();

    MainWindowRoles mRoles;
    std::optional<PlayListAlbumSource> mFromList;
};

} // namespace alv
