#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

class DragListBox;
class ITrackSource;

// Puts an album's tracks in a new order: the titles in track order, dragged
// by the user, and OK numbers the tracks 1 to n in the list's order. The
// source is the details window's album or the album entry window's staged
// tracks. Cancel and the close box change nothing.
class frmTrackRearrange : public QDialog, public SingleInstance<frmTrackRearrange> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner` on `source`'s tracks and drops
    // it when it has closed.
    static void Open(QWidget* owner, ITrackSource& source);

    QLabel* lblInstructions = nullptr;
    DragListBox* lbDetail = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Lists `source`'s tracks (each entry's data identifies its row), then the blank end entry.
    void Form_Load(ITrackSource& source);

public slots:
    void OKButton_Click();
    void CancelButton_Click();

private:
    friend class SingleInstance<frmTrackRearrange>;
    explicit frmTrackRearrange(QWidget* parent = nullptr);

    ITrackSource* mSource = nullptr;
};

} // namespace alv
