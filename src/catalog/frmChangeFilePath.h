#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace alv {

// Replaces a piece of the music file names of tracks and play-list songs
// (typically a folder that moved) in both tables in one transaction. It stays
// open with its texts after a change until the user closes it.
class frmChangeFilePath : public QDialog, public SingleInstance<frmChangeFilePath> {
    Q_OBJECT

public:
    QLabel* Label1 = nullptr;
    QLabel* lblOrigPath = nullptr;
    QLineEdit* txtOrigPath = nullptr;
    QLabel* lblNewPath = nullptr;
    QLineEdit* txtNewPath = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void OKButton_Click();
    void CancelButton_Click();

private:
    friend class SingleInstance<frmChangeFilePath>;
    explicit frmChangeFilePath(QWidget* parent = nullptr);
};

} // namespace alv
