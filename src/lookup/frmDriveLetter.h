#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace alv {

// Chooses the CD drive discs are read from: one of the CD drives found, the
// first CD drive (the first entry), or a disc image typed as a path. OK
// stores the choice in gCDDrive and the "CD Drive" option row; Cancel, Esc
// and the close box leave it unchanged.
class frmDriveLetter : public QDialog, public SingleInstance<frmDriveLetter> {
    Q_OBJECT

public:
    // Shows the window modally over `owner`, then unloads it.
    static void Open(QWidget* owner);

    QLabel* lblInstructions = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbDriveLetter = nullptr; // the drive list, editable for an image path
    QLabel* lblChosenDrive = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void OKButton_Click();
    void CancelButton_Click();

private:
    friend class SingleInstance<frmDriveLetter>;
    explicit frmDriveLetter(QWidget* parent = nullptr);
    void Form_Load();
};

} // namespace alv
