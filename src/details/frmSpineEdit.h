#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace alv {

class frmDetails;

// Edits the text printed on both spines of the details window's album. Save
// keeps the text in the album row, marked as edited by hand so that saving
// the album no longer rebuilds it, and redraws the back cover preview.
class frmSpineEdit : public QDialog, public SingleInstance<frmSpineEdit> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner`, on its album, and drops it when it has closed.
    static void Open(frmDetails& owner);

    QLabel* lblSpineEditInstructions = nullptr;
    QLabel* lblSpineText = nullptr;
    QLineEdit* txtSpineText = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();

public slots:
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    friend class SingleInstance<frmSpineEdit>;
    explicit frmSpineEdit(QWidget* parent = nullptr);

    frmDetails* mOwner = nullptr;
};

} // namespace alv
