/*
 * Checks how DataNavigator moves the current row of a QTableView through its four buttons and its
 * Move methods. Each navigator is given a view, and SetTrailingRows tells it how many rows at the
 * end are not records. The tests then compare the view's current index with the rows reported by
 * RowMoved, and also cover an open cell editor, an empty model and a navigator without a view.
 */
#include "platform/ui/DataNavigator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace alv;

namespace {

// Five records and, when asked, an empty line after them for adding one.
std::unique_ptr<QStandardItemModel> Records(int trailing)
{
    // Rows past the fifth get no items, so with one trailing row the records are 0 to 4 and row 5
    // is the empty line. The model owns the items set below.
    auto model = std::make_unique<QStandardItemModel>(5 + trailing, 2);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
    return model;
}

} // namespace

class tst_DataNavigator : public QObject {
    Q_OBJECT

private slots:
    void buttonsMoveTheCurrentRow_data();
    void buttonsMoveTheCurrentRow();
    void movingCommitsAnOpenEditor();
    void emptyViewStaysPut();
};

void tst_DataNavigator::buttonsMoveTheCurrentRow_data()
{
    QTest::addColumn<int>("trailing");
    QTest::addColumn<int>("start"); // -1: no current row yet
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("expected");

    QTest::newRow("first") << 0 << 3 << "first" << 0;
    QTest::newRow("previous") << 0 << 3 << "previous" << 2;
    QTest::newRow("previous at the first row stays") << 0 << 0 << "previous" << 0;
    QTest::newRow("next") << 0 << 3 << "next" << 4;
    QTest::newRow("next at the last record stays") << 0 << 4 << "next" << 4;
    // With no current row the start counts as -1, and one step forward gives 0.
    QTest::newRow("next from nowhere goes to the first") << 0 << -1 << "next" << 0;
    QTest::newRow("last") << 0 << 1 << "last" << 4;
    QTest::newRow("last stops before the add line") << 1 << 1 << "last" << 4;
    QTest::newRow("next stops before the add line") << 1 << 4 << "next" << 4;
    QTest::newRow("previous from the add line") << 1 << 5 << "previous" << 4;
}

void tst_DataNavigator::buttonsMoveTheCurrentRow()
{
    QFETCH(int, trailing);
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, expected);

    // The view does not own its model, so the model is declared first and outlives it.
    auto model = Records(trailing);
    QTableView view;
    view.setModel(model.get());
    DataNavigator navigator;
    navigator.SetView(&view);
    navigator.SetTrailingRows(trailing);
    // Done before RowMoved is connected, so the list below can hold only what the button press
    // reports. Column 1 is chosen because a move that fell back to column 0 would then show.
    if (start >= 0)
        view.setCurrentIndex(model->index(start, 1));

    QList<int> moved;
    connect(&navigator, &DataNavigator::RowMoved, [&](int row) { moved.append(row); });
    QToolButton* pressed = button == "first" ? navigator.FirstButton()
        : button == "previous"               ? navigator.PreviousButton()
        : button == "next"                   ? navigator.NextButton()
                                             : navigator.LastButton();
    pressed->click();

    QCOMPARE(view.currentIndex().row(), expected);
    // The signal comes exactly once per press, even when the row stays the same, as with "next" on
    // row 4.
    QCOMPARE(moved, QList<int> { expected });
    if (start >= 0)
        QCOMPARE(view.currentIndex().column(), 1); // the column is kept
}

void tst_DataNavigator::movingCommitsAnOpenEditor()
{
    auto model = Records(0);
    QTableView view;
    view.setModel(model.get());
    DataNavigator navigator;
    navigator.SetView(&view);
    navigator.SetCaption(QStringLiteral("DataGenre"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex cell = model->index(2, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    // The default delegate edits text in a QLineEdit that is a descendant of the view. Its text is
    // not in the model until the editor is committed.
    auto* editor = view.findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("changed"));
    navigator.NextButton()->click();

    // The new text must be in row 2, where the editing began, and not in row 3, where the move
    // ended.
    QCOMPARE(model->data(cell).toString(), QStringLiteral("changed"));
    QCOMPARE(view.currentIndex().row(), 3);
    QCOMPARE(navigator.Caption(), QStringLiteral("DataGenre"));
}

void tst_DataNavigator::emptyViewStaysPut()
{
    QStandardItemModel model(0, 2);
    QTableView view;
    view.setModel(&model);
    DataNavigator navigator;
    navigator.SetView(&view);
    QSignalSpy moved(&navigator, &DataNavigator::RowMoved);
    navigator.MoveFirst();
    navigator.MoveLast();
    navigator.MoveNext();
    QVERIFY(!view.currentIndex().isValid());
    // With no rows there is no target and so no signal, unlike a move that stays on an existing
    // row.
    QCOMPARE(moved.count(), 0);

    DataNavigator unattached; // no view at all
    // Passes if the call simply returns.
    unattached.MoveLast();
}

// The tests create widgets, so they need the QApplication that this macro sets up.
QTEST_MAIN(tst_DataNavigator)
#include "tst_DataNavigator.moc"
