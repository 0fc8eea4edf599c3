#pragma once

// The catalog's tree view. Assistive technology is given an interface of our
// own for it: Qt's interface for a tree reports a selected row (selectedRows,
// selectedCells) as its row under its parent, not as the row on screen, so a
// screen reader could announce the wrong row. Ours numbers every row as it
// stands on screen, and its children as the view numbers them in the
// accessibility events it sends.
//
// Rows on screen are worked out from the model and the nodes the view has
// expanded (followed through its expanded and collapsed signals), so a call
// costs in the number of expanded nodes, not of rows. Rows are never hidden in
// this view.

#include <QPersistentModelIndex>
#include <QSet>
#include <QTreeView>

namespace alv {

class CatalogTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit CatalogTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void reset() override;

    // The row on screen of `index` (0 for the top row, however far the view is
    // scrolled); -1 when it is not shown, as below a collapsed node. Children
    // the model has not made yet are not shown.
    int RowOnScreen(const QModelIndex& index) const;
    // The index in `column` of the row on screen `row`; invalid when there is none.
    QModelIndex IndexAtRow(int row, int column = 0) const;
    int RowsOnScreen() const;

private:
    struct Expansion;
    // The nodes shown expanded now, grouped by parent in row order.
    Expansion ExpandedNow() const;
    int RowsBelow(const Expansion& expansion, const QModelIndex& node) const;

    // Every node the view has expanded and not collapsed since; some may since
    // have gone from the model.
    mutable QSet<QPersistentModelIndex> mExpanded;
};

} // namespace alv
