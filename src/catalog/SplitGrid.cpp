/*
 * Shows one table model in two views side by side, with one selection and one vertical position
 * between them, and lets a typed text into the model only after a check has passed it. CheckEditor
 * is the gate: cursor moves, presses in the views, the drag of the split and events of guarded
 * controls call it first and go on only when it returns true. The delegate of each view holds the
 * open box and runs the check, which may change the text before it is stored. SetModel joins the
 * selections of the views, so it has to run before the grid is used.
 */
#include "catalog/SplitGrid.h"

#include "platform/ui/LeaveChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace alv {

// One per view (a delegate shared by two views would be told to close editors
// of the other). Keeps the one box it has open and what its check accepted.
class CheckedCellDelegate : public QStyledItemDelegate {
public:
    // `check` points at the grid's own mCheck, so a check set later by SetCellCheck is picked up;
    // an empty one passes any text.
    CheckedCellDelegate(
        QObject* parent, const SplitGrid::CellCheck* check, std::function<void(const QModelIndex&)> reverted)
        : QStyledItemDelegate(parent), mCheck(check), mReverted(std::move(reverted))
    {
    }

    QLineEdit* Editor() const { return mEditor; }

    // Runs the check on a text the user typed and not yet accepted.
    bool Check() const
    {
        if (!mEditor || !mEdited)
            return true;
        const QString typed = mEditor->text();
        // The same text is not checked twice. Return runs the check, and the commit that follows
        // comes back here through setModelData, where the accepted text lets it through without
        // asking again.
        if (mAccepted && typed == *mAccepted)
            return true;
        QString text = typed;
        // The check may take the focus, for example by showing a message; the flag makes
        // eventFilter swallow that FocusOut instead of starting a second check.
        mChecking = true;
        const bool passed = !*mCheck || (*mCheck)(mIndex, text);
        mChecking = false;
        if (!mEditor)
            return passed;
        if (passed) {
            if (text != typed)
                mEditor->setText(text);
            mAccepted = text;
        } else {
            KeepFocus();
        }
        return passed;
    }

    // Stores the accepted text and closes the box.
    void CommitAndClose()
    {
        QLineEdit* editor = mEditor;
        if (!editor)
            return; // closed while its check ran
        // The commit goes first, as setModelData still needs the open box; closing leads to
        // destroyEditor, which clears mEditor.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    // Starts the state of a new box: nothing typed, nothing accepted. The persistent index keeps
    // naming the same cell when rows are inserted or removed above it.
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        mEditor = editor;
        mIndex = index;
        mEdited = false;
        mAccepted.reset();
        // textEdited comes only from typing, not from setText, so filling the box with the cell's
        // value does not count as an edit.
        connect(editor, &QLineEdit::textEdited, editor, [this, editor] {
            if (editor == mEditor)
                mEdited = true;
        });
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Qt deletes a closed box later, not at once, so a newer one may already be open and must
        // stay in mEditor.
        if (editor == mEditor)
            mEditor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // A box closed by a move this delegate did not see is checked here,
        // and its text dropped when refused.
        if (editor != mEditor || !mEdited || !Check())
            return;
        model->setData(index, mEditor->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (!editor || editor != mEditor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Escape: {
                const QPersistentModelIndex index = mIndex;
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                mReverted(index);
                return true;
            }
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // A refused Tab is swallowed; an accepted one goes on to Qt, which stores the text
                // and moves to the neighbouring cell.
                if (!Check())
                    return true;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Stored at once (Qt would wait for the event loop), the cursor staying.
                if (Check())
                    CommitAndClose();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            if (mChecking)
                return true;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Another window taking the focus leaves the box as it is.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return true;
            if (QWidget* to = QApplication::focusWidget(); to && editor->isAncestorOf(to))
                return false;
            // Returning true after a refusal keeps the base class from storing the text and
            // closing the box. A passed text falls through to it and is stored there.
            if (!Check()) {
                if (reason == Qt::MouseFocusReason)
                    DropClickInProgress(this);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    void KeepFocus() const
    {
        QPointer<QLineEdit> editor = mEditor;
        editor->setFocus(Qt::OtherFocusReason);
        // Again after the event that moved the focus away has been handled.
        QTimer::singleShot(0, editor, [editor] {
            if (editor)
                editor->setFocus(Qt::OtherFocusReason);
        });
    }

    const SplitGrid::CellCheck* mCheck;
    std::function<void(const QModelIndex&)> mReverted;
    mutable QPointer<QLineEdit> mEditor;
    mutable QPersistentModelIndex mIndex;
    mutable bool mEdited = false;
    mutable bool mChecking = false;
    mutable std::optional<QString> mAccepted;
};

namespace {

constexpr int kBoxWidth = 8;

// A view whose cursor leaves an edited cell only when the cell's text passes
// its check, whatever key or click would move it.
class CheckedView : public QTableView {
public:
    CheckedView(SplitGrid* grid, QWidget* parent) : QTableView(parent), mGrid(grid) { }

protected:
    // Staying on the current index is how a refused move is reported to Qt; a passed one has
    // already closed the box.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (!mGrid->CheckEditor())
            return currentIndex();
        return QTableView::moveCursor(action, modifiers);
    }

    // A press in the view whose box is open has already checked it, when the
    // box lost the focus; one in the other view of a split grid has not.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!mGrid->CheckEditor())
            return;
        QTableView::mousePressEvent(event);
        // A cursor sent back while the press moved it keeps its cell selected,
        // not the one pressed.
        const QModelIndex current = currentIndex();
        if (current.isValid() && !selectionModel()->isSelected(current))
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (mGrid->CheckEditor())
            QTableView::mouseDoubleClickEvent(event);
    }

private:
    SplitGrid* mGrid;
};

} // namespace

SplitGrid::SplitGrid(QWidget* parent) : QWidget(parent)
{
    const CellCheck* check = &mCheck;
    // The delegate class has no Q_OBJECT and so no signal of its own; it reports Esc through this
    // callback.
    const auto reverted = [this](const QModelIndex& index) { emit CellReverted(index); };
    mLeftCells = new CheckedCellDelegate(this, check, reverted);
    mMainCells = new CheckedCellDelegate(this, check, reverted);

    mSplitter = new QSplitter(Qt::Horizontal, this);
    mSplitter->setObjectName(QStringLiteral("splitter"));
    mSplitter->setChildrenCollapsible(true);
    mLeft = new CheckedView(this, mSplitter);
    mLeft->setObjectName(QStringLiteral("leftSplit"));
    mMain = new CheckedView(this, mSplitter);
    mMain->setObjectName(QStringLiteral("mainSplit"));
    mSplitter->setStretchFactor(0, 0);
    mSplitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mSplitter);

    for (QTableView* view : { mLeft, mMain }) {
        view->setItemDelegate(view == mLeft ? mLeftCells : mMainCells);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        // Always shown, so that the drag box has a bar to sit beside and both views keep the same
        // height for rows.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setWordWrap(false);
        view->horizontalHeader()->setHighlightSections(false);
        // Fixed, equal row heights keep a row at the same level in both views.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->verticalHeader()->setFixedWidth(view->fontMetrics().height() + 4);
        view->installEventFilter(this);
    }
    // Both move up and down by the main view's scroll bar.
    mLeft->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The two connections do not loop, as a scroll bar emits valueChanged only when its value
    // really changes.
    connect(mMain->verticalScrollBar(), &QScrollBar::valueChanged, mLeft->verticalScrollBar(),
        &QScrollBar::setValue);
    connect(mLeft->verticalScrollBar(), &QScrollBar::valueChanged, mMain->verticalScrollBar(),
        &QScrollBar::setValue);

    mBox = new QFrame(this);
    mBox->setObjectName(QStringLiteral("SplitBox"));
    mBox->setFixedWidth(kBoxWidth);
    mBox->setAutoFillBackground(true);
    QPalette black = mBox->palette();
    black.setColor(QPalette::Window, Qt::black);
    mBox->setPalette(black);
    mBox->setCursor(Qt::SplitHCursor);
    mBox->setToolTip(tr("Drag to the right to split the table"));
    mBox->installEventFilter(this);
    mMain->addScrollBarWidget(mBox, Qt::AlignLeft);

    for (QTableView* view : { mLeft, mMain })
        view->setCornerButtonEnabled(false);

    connect(mSplitter, &QSplitter::splitterMoved, this, &SplitGrid::UpdateSplit);
    UpdateSplit();
}

// A view gets a new selection model from setModel, so the shared one is set last, and it must
// belong to the same model. Listening to it once then covers both views.
void SplitGrid::SetModel(QAbstractItemModel* model)
{
    mMain->setModel(model);
    mLeft->setModel(model);
    mLeft->setSelectionModel(mMain->selectionModel());
    connect(mMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            emit CurrentRowChanged(current, previous);
        });
}

void SplitGrid::SetCellCheck(CellCheck check)
{
    mCheck = std::move(check);
}

void SplitGrid::SetColumnWidth(int column, int width)
{
    mMain->setColumnWidth(column, width);
    mLeft->setColumnWidth(column, width);
}

int SplitGrid::SplitPosition() const
{
    return mSplit ? mSplitter->sizes().value(0) : 0;
}

// Limits the width so that the main view keeps 4 * 8 = 32 pixels: with a total of 395, a request
// for 500 becomes 363. Requests of up to 4 pixels close the split, and 5 opens it.
void SplitGrid::SetSplitPosition(int pixels)
{
    const int total = mSplitter->width() - mSplitter->handleWidth();
    pixels = qBound(0, pixels, qMax(0, total - 4 * kBoxWidth));
    mSplit = pixels > kBoxWidth / 2;
    mLeft->setVisible(mSplit);
    if (mSplit)
        mSplitter->setSizes({ pixels, total - pixels });
    UpdateSplit();
}

// Brings the views in line with mSplit after a drag of the handle or a new position. A left width
// of 0 counts as closed, so a drag to the edge ends the split until SetSplitPosition opens it
// again.
void SplitGrid::UpdateSplit()
{
    // Dragged shut, the split ends.
    if (mSplit && mSplitter->sizes().value(0) == 0)
        mSplit = false;
    mLeft->setVisible(mSplit);
    // The row selectors stand at the grid's left edge.
    mLeft->verticalHeader()->setVisible(mSplit);
    mMain->verticalHeader()->setVisible(!mSplit);
    mLeft->verticalScrollBar()->setValue(mMain->verticalScrollBar()->value());
}

CheckedCellDelegate* SplitGrid::EditingDelegate() const
{
    if (mMainCells->Editor())
        return mMainCells;
    if (mLeftCells->Editor())
        return mLeftCells;
    return nullptr;
}

QLineEdit* SplitGrid::Editor() const
{
    CheckedCellDelegate* cells = EditingDelegate();
    return cells ? cells->Editor() : nullptr;
}

// True means the caller may go on and no box is left open; false means the text was refused and
// the box keeps the focus.
bool SplitGrid::CheckEditor()
{
    CheckedCellDelegate* cells = EditingDelegate();
    if (!cells)
        return true;
    if (!cells->Check())
        return false;
    cells->CommitAndClose();
    return true;
}

// Covers the control and the children it has at this moment; ones added later are not watched. The
// destroyed handler removes pointers that would otherwise dangle in mGuarded.
void SplitGrid::Guard(QWidget* control)
{
    QList<QWidget*> widgets = control->findChildren<QWidget*>();
    widgets.prepend(control);
    for (QWidget* widget : std::as_const(widgets)) {
        mGuarded.append(widget);
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this, widget] { mGuarded.removeAll(widget); });
    }
}

bool SplitGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mBox) {
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        switch (mouse ? event->type() : QEvent::None) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton && CheckEditor()) {
                mDragging = true;
                // Global positions are used because the box moves along with the split it drags.
                // Pressed at 300 with no split and moved to 420, it asks for 0 + 420 - 300 = 120
                // pixels.
                mDragStart = qRound(mouse->globalPosition().x());
                mDragFrom = SplitPosition();
            }
            return true;
        case QEvent::MouseMove:
            if (mDragging)
                SetSplitPosition(mDragFrom + qRound(mouse->globalPosition().x()) - mDragStart);
            return true;
        case QEvent::MouseButtonRelease:
            mDragging = false;
            return true;
        default:
            return false;
        }
    }
    // Esc typed into an open box is handled by its delegate; this is Esc on the view itself.
    // Swallowing it keeps it from reaching the parent window.
    if ((watched == mMain || watched == mLeft) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit EscapePressed();
        return true;
    }
    if (mGuarded.contains(watched)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            // Swallowing the event stops the control from acting while a refused text is still
            // open.
            if (!CheckEditor())
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace alv
