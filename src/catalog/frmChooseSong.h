#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace alv {

// Lets the user choose one of several tracks that a song find matched: each
// line with its track's artist, whose name shows when the line is selected.
// Cancel leaves no line selected.
class frmChooseSong : public QDialog, public SingleInstance<frmChooseSong> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner` with `heading` and the lines of
    // `songs` (each with its artist's id) and drops it when it has closed.
    // Returns the index of the line chosen with OK, or -1.
    static int Choose(QWidget* owner, const QString& heading, const QList<QPair<QString, qint64>>& songs);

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
    void AddSong(const QString& line, qint64 artistId);
    // The selected line, -1 when none is.
    int SelectedIndex() const;

    QLabel* lblHeading = nullptr;
};

} // namespace alv
