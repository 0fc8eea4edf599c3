#pragma once

#include "covers/PrintOffsets.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace alv {

class LeaveChecks;

// Moves the printed front and inside cover sheet, or the back tray card, on
// the paper by whole millimetres: the cover's option row and its pair of
// offset globals, which change only when OK has written the row.
class frmCoverAdjust : public QDialog, public SingleInstance<frmCoverAdjust> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner` for the back tray card or the
    // front sheet, and drops it when it has closed.
    static void Open(QWidget* owner, bool backCover);

    QGroupBox *frameLeftSpineAdjust = nullptr, *frameLeftSpineLeftRight = nullptr,
              *frameLeftSpineUpDown = nullptr;
    QRadioButton *optLeftSpineLeft = nullptr, *optLeftSpineRight = nullptr, *optLeftSpineUp = nullptr,
                 *optLeftSpineDown = nullptr;
    QLineEdit *txtLeftSpineLeftRight = nullptr, *txtLeftSpineUpDown = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label6 = nullptr, *Label7 = nullptr;

    // Shows the stored moves of the back tray card or the front sheet.
    void Form_Load(bool backCover);
    CoverBoxes Boxes() const;

public slots:
    void OKButton_Click();
    void CancelButton_Click();

private:
    friend class SingleInstance<frmCoverAdjust>;
    explicit frmCoverAdjust(QWidget* parent = nullptr);

    bool mBackCover = false;
    LeaveChecks* mLeaveChecks = nullptr;
};

} // namespace alv
