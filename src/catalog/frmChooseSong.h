#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace alv {

// Lets the user choose one of several tracks that a song find matched. The
// caller fills lblHeading and lbSongs (each line's data is the track's
// ArtistID), shows the window modally and reads the list's selection after
// it hides itself; Cancel leaves no line selected.
class frmChooseSong : public QDialog, public SingleInstance<frmChooseSong> {
    Q_OBJECT

public:

    // Adds one line with its artist's id.
    void AddSong(const QString& line, qint64 artistId);
    // The selected line, -1 when none is.
    int SelectedIndex() const;

    QLabel* lblHeading = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtArtist = nullptr;
    QListWidget* lbSongs = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void lbSongs_Click();
    void OKButton_Click();
    void CancelButton_Click();

private:
    friend class SingleInstance<frmChooseSong>;
    explicit frmChooseSong(QWidget* parent = nullptr);
};

} // namespace alv
