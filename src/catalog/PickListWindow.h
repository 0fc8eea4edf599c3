#pragma once

#include "catalog/PickLists.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace alv {

class DataNavigator;

// The window the three pick lists share: a warning, the instructions,
// a grid over the list's table ending with an empty line for a new row, and
// Delete and Close beside the navigator. A changed row is checked and written
// when the cursor leaves it (and when the window closes); a refused row keeps
// the cursor. Esc drops the pending change of the row; it never closes the
// window.
class PickListWindow : public QDialog {
    Q_OBJECT

public:
    QLabel* lblWarning = nullptr;
    QLabel* lblInstructions = nullptr;
    QTableView* Grid = nullptr;
    QLabel* lblCancelHint = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    DataNavigator* Data = nullptr;

    PickListModel& Model() { return *mModel; }

public slots:
    void cmdDelete_Click();
    void cmdClose_Click();

protected:
    PickListWindow(PickListKind kind, QWidget* parent);

    // The checks of a changed or new row about to be written.
    void Grid_BeforeUpdate(bool& cancel);

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Grid_RowColChange(const QModelIndex& current, const QModelIndex& previous);
    // Checks and writes the pending row; false when it stays in editing.
    bool WritePendingRow();
    void MoveTo(int row, int column);

    PickListModel* mModel = nullptr;
    bool mMoving = false;
};

// Shows a fresh pick-list window modally over `owner` and unloads it when it closes.
template <typename Window> void OpenPickList(QWidget* owner)
{
    if (Window::RaiseIfShown())
        return;
    Window::UnloadInstance();
    Window::Instance().ShowModal(owner);
    Window::UnloadInstance();
}

} // namespace alv
