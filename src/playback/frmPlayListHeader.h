#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace alv {

enum class PlayListHeaderMode { Add, Edit };

// Adds a play list, or renames the play list named `listName`, edits its notes
// or deletes it with its songs, as the mode it is opened in says. A stored or
// deleted list is signalled before the dialog closes, so its opener shows it
// first. Loaded afresh at each opening.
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

signals:
    // `added`: a new list, else the edited one under its stored name.
    void ListStored(const QString& name, bool added);
    void ListDeleted();

private:
    friend class SingleInstance<frmPlayListHeader>;
    frmPlayListHeader(PlayListHeaderMode mode, const QString& listName, QWidget* parent = nullptr);
    void Form_Load(const QString& listName);
    void cmdOK_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void AddList();
    void SaveList();

    const PlayListHeaderMode mMode;
    qint32 mListID = 0;
};

} // namespace alv
