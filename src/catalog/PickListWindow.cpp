/*
 * Runs a modal window in which a small table is edited in a grid, one pending row at a time. A
 * change waits in the model until the user leaves the row or closes the window; WritePendingRow
 * then has it checked and saved. If that fails, the cursor goes back to the row or the window
 * stays open. The mMoving flag marks cursor moves made by code, so they start no write. Texts,
 * names and rules come from the PickList, so one class serves different tables.
 */
#include "catalog/PickListWindow.h"

#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "platform/ui/DataNavigator.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/WindowFrame.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps Qt from reading characters such as < in a caption as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

PickListWindow::PickListWindow(PickListKind kind, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    const PickList& list = PickListOf(kind);
    setObjectName(list.windowName);
    setWindowTitle(list.caption);
    setModal(true);

    lblWarning
        = MakeLabel(this, "lblWarning", list.warning, DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
    lblInstructions = MakeLabel(
        this, "lblInstructions", list.instructions, DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    lblCancelHint = MakeLabel(this, "lblCancelHint", PickListFooter(), font());

    mModel = new PickListModel(list, gDB, this);
    Grid = new QTableView(this);
    Grid->setObjectName(list.gridName);
    Grid->setModel(mModel);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid->horizontalHeader()->setHighlightSections(false);
    // A whole-number column gets a fixed width, and the stretching columns share what is left.
    if (list.wholeNumberColumn0) {
        Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        // One and a half times the caption's width plus a margin on each side: a 40 pixel caption
        // with 4 pixel margins gives 60 + 8 = 68. Multiplying before dividing matters, since 3 / 2
        // alone would be 1 in whole numbers.
        Grid->setColumnWidth(0,
            Grid->fontMetrics().horizontalAdvance(list.captions[0]) * 3 / 2
                + 2 * Grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Grid));
    }
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Twips are 1440 to the inch, so at 96 dots per inch this is 440 by 240 pixels.
    Grid->setMinimumSize(TwipsToPixels(6600, logicalDpiX()), TwipsToPixels(3600, logicalDpiY()));
    Grid->installEventFilter(this);

    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter belongs to the grid: no button takes it as the dialog's default.
    for (QPushButton* button : { cmdDelete, cmdClose }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    Data = new DataNavigator(this);
    Data->setObjectName(list.dataName);
    Data->SetCaption(list.dataName);
    Data->SetView(Grid);
    // The grid ends in an empty line for adding, which is a row of the view but not a record.
    Data->SetTrailingRows(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWarning);
    layout->addWidget(lblInstructions);
    layout->addWidget(Grid, 1);
    layout->addWidget(lblCancelHint);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdDelete);
    bottom->addWidget(cmdClose);
    bottom->addStretch(1);
    bottom->addWidget(Data);
    layout->addLayout(bottom);
    // Wrapped labels take the grid's width; the frame is fixed at the size the layout needs.
    for (QLabel* label : { lblWarning, lblInstructions, lblCancelHint })
        label->setMinimumWidth(Grid->minimumWidth());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdDelete, &QPushButton::clicked, this, &PickListWindow::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &PickListWindow::cmdClose_Click);
    // Has to come after setModel, which gives the grid a new selection model; a connection to the
    // earlier one would miss the moves.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &PickListWindow::Grid_RowColChange);
    // The signal names the closing connection, and the model lets go only when it is the one this
    // window uses. With this window as context, the connection ends when the window is destroyed.
    connect(
        &CollectionSignals::Instance(), &CollectionSignals::AboutToClose, this, [this](const QString& name) {
            if (name == gDB.connectionName())
                mModel->Release();
        });
    Form_Load();
}

void PickListWindow::Form_Load()
{
    // A failed load is reported, but the window still opens.
    if (auto error = mModel->Load())
        ShowMessage(ErrorMessage(*error));
    MoveTo(0, 0);
    Hourglass::SetNormal();
}

void PickListWindow::MoveTo(int row, int column)
{
    // The old value is put back instead of false, so a call made while the flag is already set
    // does not clear it for its caller.
    const bool wasMoving = mMoving;
    mMoving = true;
    const QModelIndex target = mModel->index(row, column);
    Grid->setCurrentIndex(target);
    Grid->scrollTo(target);
    mMoving = wasMoving;
}

void PickListWindow::Grid_RowColChange(const QModelIndex& current, const QModelIndex& previous)
{
    // Moving from row 2, column 0 to row 2, column 1 stays in the row and writes nothing; going on
    // to row 3 leaves row 2 and may write it.
    if (mMoving || !previous.isValid() || current.row() == previous.row())
        return;
    if (mModel->PendingRow() != previous.row())
        return;
    if (WritePendingRow())
        return;
    // The cursor returns to the cell it came from, so the user is back at the row that was not
    // saved.
    MoveTo(previous.row(), previous.column());
}

// Needs a pending row, which WritePendingRow makes sure of. The answer comes back through cancel.
void PickListWindow::Grid_BeforeUpdate(bool& cancel)
{
    const int row = mModel->PendingRow();
    const PickRowCheck check
        = CheckPickRow(mModel->List(), mModel->CellText(row, 0), mModel->CellText(row, 1));
    // Messages are shown whether or not the row is refused, so a check can comment on a row and
    // still let it pass.
    for (const Message& message : check.messages)
        ShowMessage(message);
    // A replacement text goes into the model before the write, so it is what gets saved.
    if (check.column1)
        mModel->setData(mModel->index(row, 1), *check.column1);
    cancel = check.refused;
}

// True means the row may be left, also when nothing was pending. False means it was refused or the
// write failed, and the user has already been told.
bool PickListWindow::WritePendingRow()
{
    if (!mModel->HasPending())
        return true;
    bool cancel = false;
    Grid_BeforeUpdate(cancel);
    if (cancel)
        return false;
    if (auto error = mModel->WritePending()) {
        ShowMessage(ErrorMessage(*error));
        return false;
    }
    return true;
}

void PickListWindow::cmdDelete_Click()
{
    const QModelIndex current = Grid->currentIndex();
    if (!current.isValid() || mModel->IsAddLine(current.row()))
        return;
    // Kept as a plain number because the position is needed again after the row is gone.
    const int row = current.row();
    const Message question
        = ConfirmPickRowDeletion(mModel->List(), mModel->CellText(row, 0), mModel->CellText(row, 1));
    if (ShowMessage(question) != MsgResult::Yes)
        return;
    const bool wasMoving = mMoving;
    mMoving = true; // the row goes with its pending change; nothing is written on the way
    const std::optional<Error> error = mModel->DeleteRow(row);
    mMoving = wasMoving;
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // The next row, or the new last one when the last went; the empty line when none is left.
    const int records = mModel->RecordCount();
    // Of five records, deleting row 1 keeps the cursor on 1, now the following record; deleting
    // row 4 gives min(4, 3) = 3. With none left, row 0 is the empty line.
    MoveTo(records == 0 ? 0 : std::min(row, records - 1), current.column());
}

void PickListWindow::cmdClose_Click()
{
    // For a visible dialog, close() leads to reject(), so the button and the close box share its
    // checks.
    close();
}

void PickListWindow::reject()
{
    // Closing leaves the row too: a refused row keeps the window open. The
    // close box takes no focus, so an open cell box is stored here first.
    const QModelIndex current = Grid->currentIndex();
    if (QWidget* editor = current.isValid() ? Grid->indexWidget(current) : nullptr) {
        QAbstractItemDelegate* cells = Grid->itemDelegateForIndex(current);
        // The text is committed before the editor closes, since closing first would lose it. The
        // write below then includes it.
        emit cells->commitData(editor);
        emit cells->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (!WritePendingRow())
        return;
    QDialog::reject();
}

void PickListWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Esc. Here the key only drops the pending change, also when a button
    // has the focus.
    if (event->key() == Qt::Key_Escape) {
        mModel->RevertPending();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PickListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // An open editor takes Esc itself (the cell's typing is dropped); with
    // none open, Esc drops the row's pending change.
    if (watched == Grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        mModel->RevertPending();
        // True ends the event here, so neither the grid nor keyPressEvent handles the same Esc
        // again.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace alv
