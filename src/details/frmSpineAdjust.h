#pragma once

#include "covers/PrintOffsets.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace alv {

class LeaveChecks;

// Sets, once for the collection, how far the printed spine texts of the back
// tray card move on the paper: the "Spine" option row, in millimetres. Each
// move may have no direction selected; OK refuses a move without one.
class frmSpineAdjust : public QDialog, public SingleInstance<frmSpineAdjust> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner` and drops it when it has closed.
    static void Open(QWidget* owner);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label6 = nullptr;
    QGroupBox *frameLeftSpineAdjust = nullptr, *frameRightSpineAdjust = nullptr;
    QGroupBox *frameLeftSpineLeftRight = nullptr, *frameLeftSpineUpDown = nullptr,
              *frameRightSpineLeftRight = nullptr, *frameRightSpineUpDown = nullptr;
    QRadioButton *optLeftSpineLeft = nullptr, *optLeftSpineRight = nullptr, *optLeftSpineUp = nullptr,
                 *optLeftSpineDown = nullptr, *optRightSpineLeft = nullptr, *optRightSpineRight = nullptr,
                 *optRightSpineUp = nullptr, *optRightSpineDown = nullptr;
    QLineEdit *txtLeftSpineLeftRight = nullptr, *txtLeftSpineUpDown = nullptr,
              *txtRightSpineLeftRight = nullptr, *txtRightSpineUpDown = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    void Form_Load();
    // What the boxes and buttons hold now, in the row's column order.
    SpineBoxes Boxes() const;

public slots:
    void OKButton_Click();
    void CancelButton_Click();

private:
    friend class SingleInstance<frmSpineAdjust>;
    explicit frmSpineAdjust(QWidget* parent = nullptr);

    // One move's controls, in the row's column order.
    struct Move {
        QLineEdit* box;
        QRadioButton* plus;
        QRadioButton* minus;
        QButtonGroup* group;
    };
    std::array<Move, 4> mMoves {};
    LeaveChecks* mLeaveChecks = nullptr;
};

} // namespace alv
