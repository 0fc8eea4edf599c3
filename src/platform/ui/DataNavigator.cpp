/*
 * Turns four buttons into moves of a view's current row. Each Move method works out a target row
 * from the current row and the record count, and MoveTo alone checks it, sets the view's index and
 * reports the outcome. Nothing is cached between clicks, so rows added or removed in the model
 * count at the next move. Without a view or model the moves do nothing.
 */
#include "platform/ui/DataNavigator.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace alv {

namespace {

QToolButton* MakeButton(QWidget* parent, const QString& glyph, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus and its editor
    return button;
}

} // namespace

DataNavigator::DataNavigator(QWidget* parent) : QWidget(parent)
{
    mFirst = MakeButton(this, QStringLiteral("|<"), tr("First"));
    mPrevious = MakeButton(this, QStringLiteral("<"), tr("Previous"));
    mNext = MakeButton(this, QStringLiteral(">"), tr("Next"));
    mLast = MakeButton(this, QStringLiteral(">|"), tr("Last"));
    mCaption = new QLabel(this);
    mCaption->setFrameShape(QFrame::StyledPanel);
    mCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mCaption->setMinimumWidth(mCaption->fontMetrics().averageCharWidth() * 8);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mFirst);
    layout->addWidget(mPrevious);
    layout->addWidget(mCaption, 1);
    layout->addWidget(mNext);
    layout->addWidget(mLast);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(mFirst, &QToolButton::clicked, this, &DataNavigator::MoveFirst);
    connect(mPrevious, &QToolButton::clicked, this, &DataNavigator::MovePrevious);
    connect(mNext, &QToolButton::clicked, this, &DataNavigator::MoveNext);
    connect(mLast, &QToolButton::clicked, this, &DataNavigator::MoveLast);
}

void DataNavigator::SetView(QAbstractItemView* view)
{
    mView = view;
}

void DataNavigator::SetCaption(const QString& caption)
{
    mCaption->setText(caption);
}

QString DataNavigator::Caption() const
{
    return mCaption->text();
}

void DataNavigator::SetTrailingRows(int rows)
{
    // A negative number would make RecordCount() exceed the model's rows.
    mTrailingRows = std::max(0, rows);
}

int DataNavigator::RecordCount() const
{
    // The view is held by a QPointer, so one that has been deleted reads as null here and counts
    // as having no records.
    QAbstractItemModel* model = mView ? mView->model() : nullptr;
    if (!model)
        return 0;
    return std::max(0, model->rowCount() - mTrailingRows);
}

int DataNavigator::CurrentRow() const
{
    return mView ? mView->currentIndex().row() : -1;
}

void DataNavigator::MoveFirst()
{
    MoveTo(0);
}

void DataNavigator::MovePrevious()
{
    // With no current row (-1) this asks for row 0, as it does from row 0 itself.
    MoveTo(std::max(0, CurrentRow() - 1));
}

void DataNavigator::MoveNext()
{
    const int row = CurrentRow();
    // With 5 records, row 4 stays at 4, and a trailing row 5 goes back to 4. With no records the
    // target is outside the range and MoveTo ignores it.
    MoveTo(row < 0 ? 0 : std::min(row + 1, RecordCount() - 1));
}

void DataNavigator::MoveLast()
{
    QAbstractItemModel* model = mView ? mView->model() : nullptr;
    // A model that fetches in batches shows its true last row only when fetched.
    while (model && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    MoveTo(RecordCount() - 1);
}

void DataNavigator::MoveTo(int row)
{
    if (!mView || !mView->model() || row < 0 || row >= RecordCount())
        return;
    const QModelIndex current = mView->currentIndex();
    // Keeps the user's column; with no current cell the move starts in column 0.
    const int column = current.isValid() ? current.column() : 0;
    const QModelIndex target = mView->model()->index(row, column);
    if (!target.isValid())
        return;
    mView->setCurrentIndex(target);
    mView->scrollTo(target);
    // Read back from the view rather than taken from `row`, since the view may not have ended up
    // on the row asked for.
    emit RowMoved(mView->currentIndex().row());
}

} // namespace alv
