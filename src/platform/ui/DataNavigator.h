#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QLabel;
class QToolButton;

namespace alv {

// A small record navigator: first, previous, next and last buttons around a
// caption, moving the current row of the item view it is attached to. Moving
// goes through the view's current index, so an open editor is committed and a
// model that writes on leaving a row writes as it would for a click.
class DataNavigator : public QWidget {
    Q_OBJECT

public:
    explicit DataNavigator(QWidget* parent = nullptr);

    void SetView(QAbstractItemView* view);

    void SetCaption(const QString& caption);
    QString Caption() const;

    // Rows at the end of the model that are not records (a grid's empty line
    // for adding one); Last stops before them.
    void SetTrailingRows(int rows);

    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();

    QToolButton* FirstButton() const { return mFirst; }
    QToolButton* PreviousButton() const { return mPrevious; }
    QToolButton* NextButton() const { return mNext; }
    QToolButton* LastButton() const { return mLast; }

signals:
    // The view's current row after a move by one of the buttons.
    void RowMoved(int row);

private:
    int RecordCount() const;
    int CurrentRow() const;
    void MoveTo(int row);

    QPointer<QAbstractItemView> mView;
    QToolButton* mFirst = nullptr;
    QToolButton* mPrevious = nullptr;
    QToolButton* mNext = nullptr;
    QToolButton* mLast = nullptr;
    QLabel* mCaption = nullptr;
    int mTrailingRows = 0;
};

} // namespace alv
