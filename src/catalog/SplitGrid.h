#pragma once

// A table that splits: a small black box at the lower left of its horizontal
// scroll bar, dragged to the right, opens a second view of the same rows at
// the left. That view scrolls sideways on its own, so the leftmost columns
// stay in view, and up and down together with the other; both share the
// current cell and the selection.
//
// Cells are edited in a line box whose new text is checked before it is
// stored: a refused text stays in the box, which keeps the focus (a click
// elsewhere and a key that would move the cursor are dropped); Escape in the
// box puts the stored value back.

#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QFrame;
class QLineEdit;
class QModelIndex;
class QSplitter;
class QTableView;

namespace alv {

class CheckedCellDelegate;

class SplitGrid : public QWidget {
    Q_OBJECT

public:
    // Accepts (true) or refuses a cell's new text, telling the user why; may
    // change the text that is stored. Runs only for a text the user typed.
    using CellCheck = std::function<bool(const QModelIndex& index, QString& text)>;

    explicit SplitGrid(QWidget* parent = nullptr);

    void SetModel(QAbstractItemModel* model);
    void SetCellCheck(CellCheck check);
    // Sets a column's width in both views.
    void SetColumnWidth(int column, int width);

    QTableView* Main() const { return mMain; }
    QTableView* Left() const { return mLeft; }
    QFrame* SplitBox() const { return mBox; }

    // The width of the left view; 0 while the grid is not split.
    int SplitPosition() const;
    // Splits at `pixels` from the left edge (a few pixels or less: not split).
    void SetSplitPosition(int pixels);

    // The line box of the cell being edited, if any.
    QLineEdit* Editor() const;
    // Checks and stores the text of the cell being edited, if any, and closes
    // its box. False when the check refused: the box stays, with the focus.
    bool CheckEditor();
    // A press, a double-click or a key on `control` (and on its children)
    // checks an open cell box first and is dropped when the check refuses.
    void Guard(QWidget* control);

signals:
    // Escape in a cell's box: the box is closed without storing.
    void CellReverted(const QModelIndex& index);
    // Escape on the grid while no cell is edited.
    void EscapePressed();
    // The current cell moved to another row.
    void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateSplit();
    CheckedCellDelegate* EditingDelegate() const;

    CellCheck mCheck;
    QSplitter* mSplitter = nullptr;
    QTableView* mLeft = nullptr;
    QTableView* mMain = nullptr;
    QFrame* mBox = nullptr;
    CheckedCellDelegate* mLeftCells = nullptr;
    CheckedCellDelegate* mMainCells = nullptr;
    QList<QObject*> mGuarded;
    bool mSplit = false; // the left part shows
    int mDragStart = 0;
    int mDragFrom = 0;
    bool mDragging = false;
};

} // namespace alv
