#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace alv {

// Adds a play list, or renames the play lists window's current list, edits its
// notes or deletes it with its songs. The mode is decided when the dialog is
// loaded (gEditPlayList set by the opener: edit, else add) and shows in its
// caption, which OK goes by. After a change it reloads the play lists window
// and selects the list concerned. Loaded afresh at each opening.
class frmPlayListHeader : public QDialog, public SingleInstance<frmPlayListHeader> {
    Q_OBJECT

public:
    QLabel* lblListName = nullptr;
    QLineEdit* txtPlayListName = nullptr;
    QLabel* lblNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDelete = nullptr;

private:
    friend class SingleInstance<frmPlayListHeader>;
    explicit frmPlayListHeader(QWidget* parent = nullptr);
    void Form_Load();
    void cmdOK_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void AddList();
    void SaveList();

    qint32 mListID = 0;
};

} // namespace alv
