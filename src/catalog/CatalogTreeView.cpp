/*
 * Works out which row on screen each tree node takes, and the reverse, from the expanded nodes and
 * the model's row counts, and builds on that to describe the tree to assistive technology. The
 * view's signals maintain a set of expanded nodes; each query sorts it into a snapshot whose row
 * counts serve that query alone. The accessible tree numbers its children with the header cells
 * first, then the nodes' cells row by row, and makes a cell when its number is first asked for.
 * Cells hold no row of their own but ask the view each time, so both directions of the mapping
 * must count rows alike.
 */
#include "catalog/CatalogTreeView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>

namespace alv {

namespace {
// Declared ahead because the constructor installs it, while its body needs TreeInterface, which is
// complete only at the end.
QAccessibleInterface* CatalogTreeFactory(const QString& className, QObject* object);
} // namespace

// ---- Rows on screen -----------------------------------------------------------------

struct CatalogTreeView::Expansion {
    // Expanded nodes under their parent, in row order. A node left expanded inside a closed one is
    // listed too, but no walk from the top reaches it, since the closed one is missing from its
    // own parent's list.
    QHash<QModelIndex, QList<QModelIndex>> byParent;
    mutable QHash<QModelIndex, int> below; // rows shown below each, as worked out
};

// Qt calls directly connected slots in the order they were connected, so connecting in the
// constructor puts these two ahead of any handler an owner of the view adds. A handler that asks
// for rows on screen then already sees the node opened or closed.
CatalogTreeView::CatalogTreeView(QWidget* parent) : QTreeView(parent)
{
    // Asked before Qt's own factories, and only for this class.
    static const bool factoryInstalled = [] {
        // Run through a static so that it happens once per process, however many views are made.
        QAccessible::installFactory(&CatalogTreeFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Before anyone else hears of it: their handlers may ask for rows on screen.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { mExpanded.insert(index); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { mExpanded.remove(index); });
}

void CatalogTreeView::setModel(QAbstractItemModel* model)
{
    // ExpandedNow would drop indexes of another model anyway; clearing here keeps them from
    // staying in the set until the next query.
    mExpanded.clear();
    QTreeView::setModel(model);
}

void CatalogTreeView::reset()
{
    // The view forgets what was expanded when its model is reset.
    mExpanded.clear();
    QTreeView::reset();
}

// Takes a fresh snapshot for each query and tidies mExpanded on the way, which is why a const
// method may shrink it. The result holds plain indexes and remembered counts, so use it up before
// the model or the expansion can change.
CatalogTreeView::Expansion CatalogTreeView::ExpandedNow() const
{
    Expansion expansion;
    for (auto at = mExpanded.begin(); at != mExpanded.end();) {
        // The view has the last word: an entry stays only while its index is valid, belongs to the
        // present model and is still reported as expanded.
        if (!at->isValid() || at->model() != model() || !isExpanded(*at)) {
            at = mExpanded.erase(at);
            continue;
        }
        expansion.byParent[at->parent()].append(*at);
        ++at;
    }
    // The set has no order. RowOnScreen and IndexAtRow both stop at the first expanded sibling
    // past their target, which is right only when siblings come by ascending row.
    for (QList<QModelIndex>& children : expansion.byParent)
        std::sort(children.begin(), children.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return expansion;
}

// Counts the rows shown below `node` when it is open: its children, plus whatever shows below
// those that are expanded. It doesn't check that `node` itself is expanded, so pass only an
// expanded node or the view's root. An open artist with 3 albums, one of them open with 10 tracks,
// gives 3 + 10 = 13.
int CatalogTreeView::RowsBelow(const Expansion& expansion, const QModelIndex& node) const
{
    if (const auto known = expansion.below.constFind(node); known != expansion.below.constEnd())
        return *known;
    int rows = model()->rowCount(node);
    for (const QModelIndex& child : expansion.byParent.value(node))
        rows += RowsBelow(expansion, child);
    // Remembered in the snapshot, so a subtree met again in the same query isn't walked twice.
    expansion.below.insert(node, rows);
    return rows;
}

// Gives the row counted from 0 at the top of the whole tree, scrolled into sight or not, and -1
// for a node that is under a closed one, outside the root or of another model. Say the root has
// nodes A, B and C, and only A is open, with 2 children. C has row 2 under the root, A adds 2
// rows, and the result is 4.
int CatalogTreeView::RowOnScreen(const QModelIndex& index) const
{
    if (!model() || !index.isValid() || index.model() != model())
        return -1;
    const QModelIndex root = rootIndex();
    QList<QModelIndex> path; // from the top down to the index's row
    // Climbs by column 0, because child nodes hang from the first column's index; all cells of a
    // row thus give the same answer. Reaching an invalid index before the root means the node lies
    // outside the part the view shows.
    for (QModelIndex at = index.siblingAtColumn(0); at != root; at = at.parent()) {
        if (!at.isValid())
            return -1;
        path.prepend(at);
    }
    const Expansion expansion = ExpandedNow();
    int first = 0; // the row on screen of the first child of `parent`
    QModelIndex parent = root;
    for (const QModelIndex& at : std::as_const(path)) {
        // Each ancestor below the root must itself be expanded, or the node isn't shown. The root
        // needs no such entry, as its children are at the top level.
        if (parent != root && !expansion.byParent.value(parent.parent()).contains(parent))
            return -1;
        int row = first + at.row();
        // Only expanded siblings above the node push it down. One at the same row is the node
        // itself, whose children come after it.
        for (const QModelIndex& open : expansion.byParent.value(parent)) {
            if (open.row() >= at.row())
                break;
            row += RowsBelow(expansion, open);
        }
        // The first child of an open node stands right under it, so the next level starts one row
        // further on.
        first = row + 1;
        parent = at;
    }
    // Undoes the last step's + 1. With an empty path, when the index is the root itself, this
    // gives -1, as the root has no row.
    return first - 1;
}

// The reverse of RowOnScreen, going down one level per turn of the loop. With A open over 2
// children and B and C closed, row 2 falls within A's rows 1 to 2, so the walk enters A with
// `first` at 1 and finds child 2 - 1 = 1. Row 4 lies past them: 4 - 0 - 2 gives child 2, which is
// C. A row past the end gives an invalid index.
QModelIndex CatalogTreeView::IndexAtRow(int row, int column) const
{
    if (!model() || row < 0)
        return {};
    const Expansion expansion = ExpandedNow();
    QModelIndex parent = rootIndex();
    int first = 0; // the row on screen of the first child of `parent`
    for (;;) {
        int skipped = 0; // rows shown below the expanded children before `row`
        bool inside = false;
        for (const QModelIndex& open : expansion.byParent.value(parent)) {
            const int at = first + open.row() + skipped;
            // The wanted row is a closed sibling above this expanded one; `skipped` already covers
            // all the open ones before it.
            if (row < at)
                break;
            if (row == at)
                return open.siblingAtColumn(column);
            const int below = RowsBelow(expansion, open);
            // An open node at row `at` covers the rows from at + 1 to at + below, so the last of
            // them is included here.
            if (row <= at + below) {
                parent = open;
                first = at + 1;
                inside = true;
                break;
            }
            skipped += below;
        }
        if (!inside) {
            // Taking off the rows of open subtrees passed on the way leaves the plain child number
            // under `parent`.
            const int childRow = row - first - skipped;
            return childRow < model()->rowCount(parent) ? model()->index(childRow, column, parent)
                                                        : QModelIndex();
        }
    }
}

// The root's own row isn't counted, since the view doesn't show it; without a model the answer is
// 0.
int CatalogTreeView::RowsOnScreen() const
{
    return model() ? RowsBelow(ExpandedNow(), rootIndex()) : 0;
}

// ---- What assistive technology is told ------------------------------------------------

namespace {

// Shared by actionNames, which offers the name, and doAction, which compares against it, so the
// two can't drift apart.
const QString& ExpandAction()
{
    static const QString name = QStringLiteral("expand");
    return name;
}

const QString& CollapseAction()
{
    static const QString name = QStringLiteral("collapse");
    return name;
}

// While the base destructors run, a QPointer may still hold the view, but its meta object is
// already that of a base class and the cast gives null. Callers must therefore check the result
// even when their pointer is set.
CatalogTreeView* ViewOf(QObject* object)
{
    // Fails once the view is being destroyed: nothing is asked of it then.
    return qobject_cast<CatalogTreeView*>(object);
}

// Moves a rectangle from the widget's own coordinates to the screen's, which accessible interfaces
// report. For cells pass the viewport, not the view, as visualRect counts from the viewport's
// corner.
QRect GlobalRect(const QWidget* widget, QRect rect)
{
    return rect.translated(widget->mapToGlobal(QPoint(0, 0)));
}

// The column header: the view counts it as the first row of its children, shown or not.
class HeaderCell : public QAccessibleInterface {
public:
    HeaderCell(CatalogTreeView* view, int column) : mView(view), mColumn(column) { }

    int Column() const { return mColumn; }
    CatalogTreeView* View() const { return ViewOf(mView); }

    // Turns false when the model goes or loses this column; the other answers check it before they
    // ask the model.
    bool isValid() const override
    {
        CatalogTreeView* view = ViewOf(mView);
        return view && view->model() && mColumn < view->model()->columnCount(view->rootIndex());
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(mView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override { }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QAbstractItemModel* model = mView->model();
        if (t == QAccessible::Description)
            return model->headerData(mColumn, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        const QString name = model->headerData(mColumn, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        // A model that gives no accessible text for the column falls back to the header text it
        // displays.
        return name.isEmpty() ? model->headerData(mColumn, Qt::Horizontal).toString() : name;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView* header = ViewOf(mView)->header();
        return GlobalRect(header,
            QRect(header->sectionPosition(mColumn), 0, header->sectionSize(mColumn), header->height()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (CatalogTreeView* view = ViewOf(mView)) {
            state.invisible = !view->header()->testAttribute(Qt::WA_WState_Visible);
            state.disabled = !view->header()->isEnabled();
        }
        return state;
    }

private:
    QPointer<CatalogTreeView> mView;
    int mColumn;
};

// A node's cell; its row is the row on screen.
class TreeCell : public QAccessibleInterface,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface {
public:
    // Keeps a persistent index, so the cell follows its node when rows are inserted or removed
    // around it, and becomes invalid once the node is gone.
    TreeCell(CatalogTreeView* view, const QModelIndex& index) : mView(view), mIndex(index) { }

    QModelIndex Index() const { return mIndex; }
    CatalogTreeView* View() const { return ViewOf(mView); }

    bool isValid() const override
    {
        CatalogTreeView* view = View();
        return view && view->model() && mIndex.isValid() && mIndex.model() == view->model();
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(mView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Description)
            return mIndex.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        const QString name = mIndex.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? mIndex.data(Qt::DisplayRole).toString() : name;
    }

    void setText(QAccessible::Text, const QString& text) override
    {
        if (isValid() && (mIndex.flags() & Qt::ItemIsEditable))
            View()->model()->setData(mIndex, text);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const CatalogTreeView* view = View();
        const QRect rect = view->visualRect(mIndex);
        // An item that isn't laid out, such as one under a closed node, has a null rectangle. It
        // is passed on as it is, since moving it would suggest a place on screen.
        return rect.isNull() ? rect : GlobalRect(view->viewport(), rect);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const CatalogTreeView* view = View();
        // A null rectangle intersects nothing, so a node under a closed one counts as invisible
        // just like one scrolled out of sight.
        if (!GlobalRect(view, view->rect()).intersects(rect()))
            state.invisible = true;
        const QItemSelectionModel* selection = view->selectionModel();
        state.selected = selection->isSelected(mIndex);
        state.focused = selection->currentIndex() == mIndex;
        const QVariant check = mIndex.data(Qt::CheckStateRole);
        // A partly checked node is reported as not checked.
        state.checked = check.toInt() == Qt::Checked;
        const Qt::ItemFlags flags = mIndex.flags();
        state.checkable = (flags & Qt::ItemIsUserCheckable) && check.isValid();
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
            state.multiSelectable = view->selectionMode() == QAbstractItemView::MultiSelection;
            state.extSelectable = view->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        // Only the first column's cell can open and close, because children belong to the column 0
        // index. With several columns, the others in the row don't offer it.
        if (mIndex.column() == 0 && view->model()->hasChildren(mIndex)) {
            state.expandable = true;
            state.expanded = view->isExpanded(mIndex);
            state.collapsed = !state.expanded;
        }
        return state;
    }

    // The cell's table
    bool isSelected() const override { return isValid() && View()->selectionModel()->isSelected(mIndex); }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QAccessibleInterface* table = this->table();
        // The table's first child numbers are the header cells, so the column number serves
        // directly as the child number.
        QAccessibleInterface* header = table && isValid() ? table->child(mIndex.column()) : nullptr;
        return header ? QList<QAccessibleInterface*> { header } : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? mIndex.column() : -1; }
    int rowIndex() const override { return isValid() ? View()->RowOnScreen(mIndex) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return QAccessible::queryAccessibleInterface(mView); }

    // Toggling selects or unselects the row, as Qt's cells do; a node with
    // children also opens or closes.
    QStringList actionNames() const override
    {
        QStringList names { toggleAction() };
        const QAccessible::State state = this->state();
        if (state.expandable)
            names.append(state.expanded ? CollapseAction() : ExpandAction());
        return names;
    }

    // Toggling goes through the table interface, so selectRow and unselectRow apply the rules of
    // the selection mode. The row travels as a number on screen and is looked up again there; a
    // hidden node gives -1, for which both refuse.
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        CatalogTreeView* view = View();
        QAccessibleTableInterface* table = this->table() ? this->table()->tableInterface() : nullptr;
        if (name == toggleAction() && table && view->selectionMode() != QAbstractItemView::NoSelection) {
            if (isSelected())
                table->unselectRow(rowIndex());
            else
                table->selectRow(rowIndex());
        } else if (name == ExpandAction()) {
            view->expand(mIndex);
        } else if (name == CollapseAction()) {
            view->collapse(mIndex);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CatalogTreeView> mView;
    QPersistentModelIndex mIndex;
};

// The tree: its children are the header's cells, then each row's cells, row
// by row as they stand on screen.
class TreeInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TreeInterface(CatalogTreeView* view) : QAccessibleWidget(view, QAccessible::Tree) { }

    ~TreeInterface() override
    {
        // Registered interfaces are kept in Qt's accessibility cache under their ids, and this
        // tree has to delete those it registered.
        for (QAccessible::Id id : std::as_const(mChildToId))
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- Children
    int childCount() const override
    {
        CatalogTreeView* view = View();
        // The extra row is the header's: 5 rows on screen in 2 columns make (5 + 1) * 2 = 12
        // children.
        return view && view->model() ? (view->RowsOnScreen() + 1) * columnCount() : 0;
    }

    // Makes cells on demand and returns the same one for as long as it stands at that number.
    // Numbers below the column count are header cells. With 2 columns, child 9 is row 9 / 2 - 1 =
    // 3, column 9 % 2 = 1. A negative number gives null, so callers can pass on the -1 from Number
    // unchecked.
    QAccessibleInterface* child(int number) const override
    {
        CatalogTreeView* view = View();
        const int columns = columnCount();
        if (!view || number < 0 || columns == 0)
            return nullptr;
        if (QAccessibleInterface* cached = Cached(number))
            return cached;
        QAccessibleInterface* iface = nullptr;
        if (number < columns) {
            iface = new HeaderCell(view, number);
        } else {
            const QModelIndex index = view->IndexAtRow(number / columns - 1, number % columns);
            if (!index.isValid())
                return nullptr;
            iface = new TreeCell(view, index);
        }
        // Registering hands the new interface to Qt's cache; only its id is kept here.
        mChildToId.insert(number, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // Works out where a cell stands now, not the number it was made under; Cached and Renumber
    // rely on that difference to notice moved rows. A cell that is hidden or whose node is gone
    // gives -1.
    int indexOfChild(const QAccessibleInterface* iface) const override
    {
        if (const auto* cell = dynamic_cast<const TreeCell*>(iface))
            return cell->View() == View() ? Number(cell->Index()) : -1;
        if (const auto* header = dynamic_cast<const HeaderCell*>(iface))
            return header->View() == View() && header->isValid() ? header->Column() : -1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        CatalogTreeView* view = View();
        if (!view)
            return nullptr;
        const QPoint inViewport = view->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view->indexAt(inViewport);
        return index.isValid() ? child(Number(index)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        CatalogTreeView* view = View();
        return view ? child(Number(view->currentIndex())) : nullptr;
    }

    // ---- The table
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString rowDescription(int) const override { return {}; }
    QString columnDescription(int column) const override
    {
        CatalogTreeView* view = View();
        return view && view->model() ? view->model()->headerData(column, Qt::Horizontal).toString()
                                     : QString();
    }

    int columnCount() const override
    {
        CatalogTreeView* view = View();
        return view && view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
    }

    int rowCount() const override
    {
        CatalogTreeView* view = View();
        return view ? view->RowsOnScreen() : 0;
    }

    // Goes through the child number, so a cell asked for by row and column is the same object as
    // one asked for by number.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        CatalogTreeView* view = View();
        const QModelIndex index = view ? view->IndexAtRow(row, column) : QModelIndex();
        return index.isValid() ? child(Number(index)) : nullptr;
    }

    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (int number : SelectedNumbers())
            if (QAccessibleInterface* cell = child(number))
                cells.append(cell);
        return cells;
    }

    int selectedCellCount() const override { return static_cast<int>(SelectedNumbers().size()); }

    QList<int> selectedRows() const override
    {
        CatalogTreeView* view = View();
        QList<int> rows;
        if (!view || !view->selectionModel())
            return rows;
        // Selected rows under a closed node stay selected in the model but have no row on screen,
        // so they are left out here and from the count. Sorting puts the rest in screen order.
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            if (const int row = view->RowOnScreen(index); row >= 0)
                rows.append(row);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }

    bool isRowSelected(int row) const override
    {
        CatalogTreeView* view = View();
        const QModelIndex index = view ? view->IndexAtRow(row) : QModelIndex();
        // The selection model counts rows within a parent, so the screen row is first turned into
        // an index.
        return index.isValid() && view->selectionModel()
            && view->selectionModel()->isRowSelected(index.row(), index.parent());
    }

    bool selectRow(int row) override
    {
        CatalogTreeView* view = View();
        const QModelIndex index = view ? view->IndexAtRow(row) : QModelIndex();
        if (!index.isValid() || !view->selectionModel()
            || view->selectionBehavior() == QAbstractItemView::SelectColumns)
            return false;
        switch (view->selectionMode()) {
        case QAbstractItemView::NoSelection:
            return false;
        case QAbstractItemView::SingleSelection:
            // Selecting a whole row of several columns would select several items, which a single
            // selection of items doesn't allow.
            if (view->selectionBehavior() != QAbstractItemView::SelectRows && columnCount() > 1)
                return false;
            view->clearSelection();
            break;
        case QAbstractItemView::ContiguousSelection:
            // The row may join the selection only next to a selected one; otherwise the old
            // selection goes first, so that the selected rows stay one unbroken run. At the first
            // row, row - 1 finds no index and counts as not selected.
            if (!isRowSelected(row - 1) && !isRowSelected(row + 1))
                view->clearSelection();
            break;
        default:
            break;
        }
        // Adds to what is selected, which is why the modes above that allow less clear the old
        // selection beforehand.
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }

    bool unselectRow(int row) override
    {
        CatalogTreeView* view = View();
        const QModelIndex index = view ? view->IndexAtRow(row) : QModelIndex();
        if (!index.isValid() || !view->selectionModel())
            return false;
        // A single or contiguous selection cannot be emptied by the user.
        const QAbstractItemView::SelectionMode mode = view->selectionMode();
        if ((mode == QAbstractItemView::SingleSelection || mode == QAbstractItemView::ContiguousSelection)
            && selectedRowCount() == 1)
            return false;
        view->selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }

    // A tree selects rows; its columns are the top level's, as Qt's tree tells them.
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    QList<int> selectedColumns() const override
    {
        CatalogTreeView* view = View();
        QList<int> columns;
        if (view && view->selectionModel())
            for (const QModelIndex& index : view->selectionModel()->selectedColumns())
                columns.append(index.column());
        return columns;
    }
    bool isColumnSelected(int column) const override
    {
        CatalogTreeView* view = View();
        return view && view->selectionModel()
            && view->selectionModel()->isColumnSelected(column, view->rootIndex());
    }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (mChildToId.isEmpty())
            return;
        switch (event->modelChangeType()) {
        // Cells read their text and state from the model at each call, so changed data leaves
        // nothing to update.
        case QAccessibleTableModelChangeEvent::DataChanged:
            break;
        case QAccessibleTableModelChangeEvent::RowsInserted:
        case QAccessibleTableModelChangeEvent::RowsRemoved:
            // Cells that moved get their new numbers; one whose node was removed has an invalid
            // index and is deleted.
            Renumber();
            break;
        default: // a reset, or columns come or gone
            // The column count is part of every child number and a reset ends every index, so no
            // kept cell is worth renumbering.
            for (QAccessible::Id id : std::as_const(mChildToId))
                QAccessible::deleteAccessibleInterface(id);
            mChildToId.clear();
            break;
        }
    }

private:
    CatalogTreeView* View() const { return ViewOf(object()); }

    // The child number the view gives `index` in its events: the header counts
    // as the first row, shown or not.
    int Number(const QModelIndex& index) const
    {
        CatalogTreeView* view = View();
        const int row = view ? view->RowOnScreen(index) : -1;
        // Row 3, column 1 of 2 columns gives (3 + 1) * 2 + 1 = 9, the number child() takes apart
        // again.
        return row < 0 ? -1 : (row + 1) * columnCount() + index.column();
    }

    QList<int> SelectedNumbers() const
    {
        CatalogTreeView* view = View();
        QList<int> numbers;
        if (!view || !view->selectionModel())
            return numbers;
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            if (const int number = Number(index); number >= 0)
                numbers.append(number);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The cell kept for `number` while it still stands there; else all kept
    // cells are numbered again first.
    QAccessibleInterface* Cached(int number) const
    {
        auto found = mChildToId.constFind(number);
        if (found == mChildToId.constEnd())
            return nullptr;
        QAccessibleInterface* iface = QAccessible::accessibleInterface(*found);
        // Opening a node moves the rows below it without a modelChange, so a kept cell is checked
        // against its present place before use.
        if (iface && indexOfChild(iface) == number)
            return iface;
        // Afterwards another kept cell may stand at this number, or none, in which case child()
        // makes one.
        Renumber();
        found = mChildToId.constFind(number);
        return found == mChildToId.constEnd() ? nullptr : QAccessible::accessibleInterface(*found);
    }

    // Each kept cell under the number of where it stands now; those no longer
    // shown go.
    void Renumber() const
    {
        QHash<int, QAccessible::Id> renumbered;
        for (QAccessible::Id id : std::as_const(mChildToId)) {
            QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
            const int number = iface ? indexOfChild(iface) : -1;
            // Two cells can stand for one node: if X was kept as 3 and moved to 5 when a node
            // above it opened, a request for 5 finds nothing there and makes a second cell. Both
            // now give 5, so one stays and the other is deleted.
            if (number >= 0 && !renumbered.contains(number))
                renumbered.insert(number, id);
            else if (iface)
                QAccessible::deleteAccessibleInterface(id);
        }
        mChildToId = renumbered;
    }

    // The cells made so far by child number, as Qt's own item views keep
    // them; a cell found under a number where it no longer stands (rows moved
    // with no word to us, as when a node opens) has all of them renumbered.
    mutable QHash<int, QAccessible::Id> mChildToId;
};

// Qt asks with the object's class name and then those of its base classes, so null for any other
// name leaves that widget to the other factories. Null also comes back for a view already being
// destroyed.
QAccessibleInterface* CatalogTreeFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(CatalogTreeView::staticMetaObject.className()))
        return nullptr;
    CatalogTreeView* view = ViewOf(object);
    return view ? new TreeInterface(view) : nullptr;
}

} // namespace

} // namespace alv
