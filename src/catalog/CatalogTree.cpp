/*
 * Puts the slots behind a QTreeView and lets callers handle nodes as small values. A CatalogNode
 * carries a slot and its serial, and its methods ask Owns first, so a value kept past its node's
 * removal gives empty answers. Structural changes go through CatalogTree in a fixed order: check
 * the node, announce the change on the model, change the slots, close the announcement. The view
 * reads the slots through the model between those steps, so the order matters. Searching and
 * sorting work on plain slot numbers, which become node values only on the way out.
 */
#include "catalog/CatalogTree.h"

#include "base/TextOrder.h"
#include "catalog/CatalogSlots.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace alv {

// The view's face of the tree: a model index's internal id is its slot and
// the slot's serial. It only reads the slots; the tree makes every change
// and announces it here.
class CatalogModel final : public QAbstractItemModel {
public:
    CatalogModel(const CatalogSlots& nodes, const QCollator& collator, QObject* parent)
        : QAbstractItemModel(parent)
        , mSlots(nodes)
        , mCollator(collator)
    {
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        // An invalid parent gives owner 0, the top, and a stale one gives -1 and so no index. The
        // range test is needed as well, because ChildAt checks nothing.
        const qint32 owner = SlotOf(parent);
        if (column != 0 || owner < 0 || row < 0 || row >= mSlots.ChildCount(owner))
            return {};
        return createIndex(row, 0, IdOf(mSlots.ChildAt(owner, row)));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        const qint32 slot = SlotOf(child);
        // For a node right below the top this asks for Index(0), which is invalid as slot 0 is no
        // node. That is how Qt expects a top-level item to answer.
        return slot <= 0 ? QModelIndex() : Index(mSlots.Parent(slot));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        const qint32 owner = SlotOf(parent);
        return owner < 0 ? 0 : mSlots.ChildCount(owner);
    }

    int columnCount(const QModelIndex& = {}) const override { return 1; }

    bool hasChildren(const QModelIndex& parent = {}) const override { return rowCount(parent) > 0; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const qint32 slot = SlotOf(index);
        if (slot <= 0)
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return mSlots.Text(slot);
        if (role == Qt::DecorationRole)
            return CatalogTree::IconFor(mSlots.Image(slot));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The view's type-ahead: a typed letter finds the texts that sort under
    // it, as the letter bar does ("É:    Édith Piaf" under E).
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
        Qt::MatchFlags flags) const override
    {
        const QString typed = value.toString();
        // Only a single ASCII letter in a plain starts-with search is handled here. Longer input,
        // other roles and recursive searches go to Qt's own match.
        const bool letter = role == Qt::DisplayRole && (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith
            && !(flags & Qt::MatchRecursive) && typed.size() == 1 && typed.at(0).unicode() < 0x80
            && typed.at(0).isLetter();
        if (!letter || SlotOf(start) <= 0)
            return QAbstractItemModel::match(start, role, value, hits, flags);
        const QModelIndex parent = start.parent();
        const int rows = rowCount(parent);
        QModelIndexList found;
        // Tests each sibling at most once, beginning with the start row. Of 5 rows from row 3, it
        // visits 3, 4, 0, 1, 2 when wrapping and just 3 and 4 when not. Negative hits mean no
        // limit.
        for (int step = 0; step < rows && (hits < 0 || found.size() < hits); ++step) {
            int row = start.row() + step;
            if (row >= rows) {
                if (!(flags & Qt::MatchWrap))
                    break;
                row -= rows;
            }
            const QModelIndex candidate = index(row, start.column(), parent);
            if (SortsUnderLetter(mCollator, mSlots.TextView(SlotOf(candidate)), typed.at(0).toUpper()))
                found.append(candidate);
        }
        return found;
    }

    // The invisible top is slot 0; an invalid index stands for it. An index
    // of another model, or of a node gone since (its slot perhaps another
    // node's by now), names nothing (-1) rather than being read out of range
    // or as that other node: a plain index kept by a caller outlives a reset.
    qint32 SlotOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return 0;
        const quint64 id = index.internalId();
        const quint32 slot = quint32(id);
        // The model is compared first, as the id of another model's index means nothing here. The
        // bound keeps the cast to qint32 from giving a negative slot.
        const bool named = index.model() == this && slot <= quint32(INT32_MAX)
            && mSlots.Names(static_cast<qint32>(slot), quint32(id >> 32));
        return named ? static_cast<qint32>(slot) : -1;
    }

    QModelIndex Index(qint32 slot) const
    {
        return mSlots.IsNode(slot) ? createIndex(mSlots.Row(slot), 0, IdOf(slot)) : QModelIndex();
    }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::changePersistentIndexList;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;
    using QAbstractItemModel::persistentIndexList;

private:
    static_assert(sizeof(quintptr) >= sizeof(quint64), "an index's id holds a slot and its serial");
    // Slot 5 with serial 2 becomes 2 * 2^32 + 5 = 8589934597, which SlotOf takes apart again. The
    // serial is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    quintptr IdOf(qint32 slot) const { return quintptr(mSlots.Serial(slot)) << 32 | quint32(slot); }

    // The slots and the collator are only referred to, so both must outlive the model.
    const CatalogSlots& mSlots;
    const QCollator& mCollator;
};

// ---- Node values ----------------------------------------------------------------

CatalogNode::operator bool() const
{
    // False for a default value, which has no tree, and for a value whose slot was freed or now
    // holds another node.
    return mTree && mTree->Owns(*this);
}

CatalogNode CatalogNode::Parent() const
{
    if (!*this)
        return {};
    const qint32 parent = mTree->mSlots->Parent(mSlot);
    // Slot 0 is the top and no node, so the root has no parent to its callers.
    return parent > 0 ? mTree->Node(parent) : CatalogNode();
}

int CatalogNode::ChildCount() const
{
    return *this ? mTree->mSlots->ChildCount(mSlot) : 0;
}

CatalogNode CatalogNode::Child(int row) const
{
    // A node that is gone has a child count of 0, so this test turns it away too.
    if (row < 0 || row >= ChildCount())
        return {};
    return mTree->Node(mTree->mSlots->ChildAt(mSlot, row));
}

bool CatalogNode::IsExpanded() const
{
    // Whether a node is expanded is known to the view alone; the slots keep no such state.
    return *this && mTree->mView->isExpanded(mTree->IndexOf(*this));
}

void CatalogNode::SetExpanded(bool expanded) const
{
    if (*this)
        mTree->mView->setExpanded(mTree->IndexOf(*this), expanded);
}

QString CatalogNode::Key() const
{
    return *this ? mTree->mSlots->Key(mSlot) : QString();
}

QString CatalogNode::Text() const
{
    return *this ? mTree->mSlots->Text(mSlot) : QString();
}

QString CatalogNode::Tag() const
{
    return *this ? mTree->mSlots->Tag(mSlot) : QString();
}

QString CatalogNode::Image() const
{
    return *this ? mTree->mSlots->Image(mSlot) : QString();
}

qint64 CatalogNode::Position() const
{
    // Real positions start at 1, so 0 can stand for no node.
    return *this ? mTree->mSlots->Position(mSlot) : 0;
}

// ---- The tree ---------------------------------------------------------------------

CatalogTree::CatalogTree(QTreeView* view)
    : mView(view)
    , mSlots(std::make_unique<CatalogSlots>())
    , mCollator(TextCollator())
{
    mModel = new CatalogModel(*mSlots, mCollator, view);
    view->setModel(mModel);
}

CatalogTree::~CatalogTree()
{
    // The view may outlive the tree for a moment; it must not ask a tree that is gone.
    if (mView)
        mView->setModel(nullptr);
    // Not left to the view, which is the model's QObject parent: the model reads the slots by
    // reference, and those go with the tree.
    delete mModel.data();
}

QIcon CatalogTree::IconFor(const QString& image)
{
    static const QHash<QString, QStyle::StandardPixmap> pixmaps = {
        {QStringLiteral("harddisk"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("artist"), QStyle::SP_DirIcon},
        {QStringLiteral("CD"), QStyle::SP_DriveCDIcon},
        {QStringLiteral("song"), QStyle::SP_MediaVolume},
        {QStringLiteral("lt"), QStyle::SP_FileIcon},
    };
    static QHash<QString, QIcon> icons;
    // Each name asks the style once and is kept for the rest of the run, unknown names included,
    // which get the plain file icon. A later change of style does not reach icons already kept.
    auto found = icons.constFind(image);
    if (found != icons.constEnd())
        return *found;
    const QIcon icon = QApplication::style()->standardIcon(pixmaps.value(image, QStyle::SP_FileIcon));
    icons.insert(image, icon);
    return icon;
}

void CatalogTree::Clear()
{
    // One reset: no node is taken out one by one.
    mModel->beginResetModel();
    mSlots->Reset();
    mModel->endResetModel();
}

CatalogNode CatalogTree::Rebuild(const NodeText& root, CatalogRows&& rows)
{
    // The view and the accessibility bridge are told of one reset, not of
    // the rows added within it.
    mModel->beginResetModel();
    // Build expects a tree just emptied. The reset also makes the view drop its current and
    // expanded nodes, so a caller who wants them back has to note them before and set them again
    // after.
    mSlots->Reset();
    const qint32 top = mSlots->Build(root, std::move(rows));
    mModel->endResetModel();
    return Node(top);
}

CatalogNode CatalogTree::Node(qint32 slot) const
{
    // Stamps the slot's present serial, so the slot must be known to be alive. A number kept from
    // earlier would be taken for whatever node sits there now.
    return CatalogNode(const_cast<CatalogTree*>(this), slot, mSlots->Serial(slot));
}

bool CatalogTree::Owns(CatalogNode node) const
{
    return node.mTree == this && mSlots->Names(node.mSlot, node.mSerial);
}

bool CatalogTree::LessByText(qint32 a, qint32 b) const
{
    // The order the build reads in, so a sorted parent keeps what it was given.
    return CompareTexts(mCollator, mSlots->TextView(a), mSlots->TextView(b)) < 0;
}

void CatalogTree::InsertChildren(qint32 parent, const QList<qint32>& fresh)
{
    if (fresh.isEmpty())
        return;
    const QModelIndex parentIndex = mModel->Index(parent);
    if (!mSlots->IsSorted(parent)) {
        // All go in as one block at the end, and Qt wants the last row inclusive: 3 new nodes
        // after 4 children are rows 4 to 6.
        const int first = mSlots->ChildCount(parent);
        mModel->beginInsertRows(parentIndex, first, first + static_cast<int>(fresh.size()) - 1);
        mSlots->InsertChildren(parent, first, fresh);
        mModel->endInsertRows();
        return;
    }
    // After the children whose text is equal, as a sorted parent keeps them.
    for (qint32 slot : fresh) {
        int row = 0;
        while (row < mSlots->ChildCount(parent) && !LessByText(slot, mSlots->ChildAt(parent, row)))
            ++row;
        mModel->beginInsertRows(parentIndex, row, row);
        mSlots->InsertChildren(parent, row, {slot});
        mModel->endInsertRows();
    }
}

CatalogNode CatalogTree::Add(CatalogNode parent, const QString& key, const QString& text, const QString& tag,
                             const QString& image)
{
    const QList<CatalogNode> added = AddChildren(parent, {NodeText{key, text, tag, image}});
    // Empty when the key is taken or the parent is gone.
    return added.isEmpty() ? CatalogNode() : added.first();
}

QList<CatalogNode> CatalogTree::AddChildren(CatalogNode parent, const QList<NodeText>& nodes)
{
    // A parent that is gone takes nothing; no parent at all is the top.
    if (parent.mTree && !Owns(parent))
        return {};
    QList<qint32> fresh;
    fresh.reserve(nodes.size());
    // Each node is made before the next key is looked up, so repeats within the batch are caught:
    // keys a, b, a give two nodes. The result can thus be shorter than the input and must not be
    // matched to it by place. Nodes with empty keys are let in without a lookup.
    for (const NodeText& data : nodes)
        if (data.key.isEmpty() || mSlots->Find(data.key) < 0)
            fresh.append(mSlots->AddOwn(data));
    InsertChildren(parent ? parent.mSlot : 0, fresh);
    QList<CatalogNode> added;
    added.reserve(fresh.size());
    // Returned in the order given, even where a sorted parent has placed them otherwise.
    for (qint32 slot : std::as_const(fresh))
        added.append(Node(slot));
    return added;
}

void CatalogTree::Remove(CatalogNode node)
{
    if (!Owns(node))
        return;
    const qint32 row = mSlots->Row(node.mSlot);
    // Announced while the node is still in place, since the view needs the old rows to move its
    // current node away. Only the node's own row is named; what lies below goes with it.
    mModel->beginRemoveRows(mModel->Index(mSlots->Parent(node.mSlot)), row, row);
    mSlots->Remove(node.mSlot);
    mModel->endRemoveRows();
}

bool CatalogTree::SetKey(CatalogNode node, const QString& key)
{
    if (!Owns(node))
        return false;
    // Without this, Find would meet the node itself and its own key would be refused. It also
    // spares an unchanged node a record of its own.
    if (mSlots->Key(node.mSlot) == key)
        return true;
    if (!key.isEmpty() && mSlots->Find(key) >= 0)
        return false;
    // No signal is sent, because the model shows no key in any role.
    mSlots->SetKey(node.mSlot, key);
    return true;
}

void CatalogTree::SetText(CatalogNode node, const QString& text)
{
    if (!Owns(node))
        return;
    // The node keeps its row even under a sorted parent, until SetSorted is called on that parent
    // again.
    mSlots->SetText(node.mSlot, text);
    const QModelIndex index = IndexOf(node);
    emit mModel->dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

CatalogNode CatalogTree::Root() const
{
    // Whatever is first below the top counts as the root; an empty tree has none.
    return mSlots->ChildCount(0) > 0 ? Node(mSlots->ChildAt(0, 0)) : CatalogNode();
}

CatalogNode CatalogTree::FindByKey(const QString& key) const
{
    const qint32 slot = key.isEmpty() ? -1 : mSlots->Find(key);
    return slot < 0 ? CatalogNode() : Node(slot);
}

int CatalogTree::Count() const
{
    return mSlots->Count();
}

QList<CatalogNode> CatalogTree::NodesInOrder() const
{
    const QList<qint32> order = mSlots->InOrder();
    QList<CatalogNode> nodes;
    nodes.reserve(order.size());
    for (qint32 slot : order)
        nodes.append(Node(slot));
    return nodes;
}

CatalogNode CatalogTree::NextInOrder(CatalogNode from, const TagTest& tagTest, const TextTest& textTest) const
{
    const QList<qint32> order = mSlots->InOrder();
    const qsizetype count = order.size();
    qsizetype start = 0;
    // Starts after `from` and tests `from` itself last: with 5 nodes and `from` at place 3, the
    // places visited are 4, 0, 1, 2, 3. Without a valid `from` the search starts at the first
    // node.
    if (Owns(from))
        start = (order.indexOf(from.mSlot) + 1) % std::max<qsizetype>(count, 1);
    qint32 slot = -1;
    // Captures `slot` by reference, so one function serves the whole loop and reads the rest of
    // the tag of the node being tested. It is good only during the call to tagTest.
    const std::function<QStringView()> tagRest = [&] { return mSlots->TagRest(slot); };
    // Each artist's albums lie elsewhere in the rows read than the artists
    // next to it: their memory is asked for ahead.
    constexpr qsizetype kRowsAhead = 16, kTextsAhead = 8;
    for (qsizetype step = 0, at = start; step < count; ++step, at = at + 1 < count ? at + 1 : 0) {
        // A row is asked for 8 steps before its title is looked up in it, which gives the row time
        // to arrive before PrefetchText reads it.
        if (at + kRowsAhead < count)
            mSlots->PrefetchRow(order.at(at + kRowsAhead));
        if (at + kTextsAhead < count)
            mSlots->PrefetchText(order.at(at + kTextsAhead));
        slot = order.at(at);
        // The tag is tested first, so the text of a node with the wrong tag is not read.
        if (tagTest(mSlots->TagHead(slot), tagRest) && textTest(mSlots->TextView(slot)))
            return Node(slot);
    }
    return {};
}

void CatalogTree::SetSorted(CatalogNode node)
{
    if (!Owns(node))
        return;
    const qint32 owner = node.mSlot;
    // Sorted again when asked again: texts may have changed since.
    mSlots->SetSorted(owner);
    // Children already in order, as a build reads them, stay as they are.
    const int count = mSlots->ChildCount(owner);
    int row = 1;
    // Equal neighbours count as in order. When the loop reaches the end, no signal is sent and the
    // children remain a run.
    while (row < count && !LessByText(mSlots->ChildAt(owner, row), mSlots->ChildAt(owner, row - 1)))
        ++row;
    if (row >= count)
        return;
    QList<qint32> sorted = mSlots->Children(owner);
    // Stable, so children with equal text keep their present order, in line with InsertChildren
    // placing a new one after its equals.
    std::stable_sort(sorted.begin(), sorted.end(), [this](qint32 a, qint32 b) { return LessByText(a, b); });
    // Moved in place, so the current node and expanded children stay as they are.
    const QModelIndex parent = IndexOf(node);
    emit mModel->layoutAboutToBeChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal above, because views and selection models make persistent indexes of
    // their own in answer to it, and those need moving too.
    const QModelIndexList before = mModel->persistentIndexList();
    mSlots->SetChildren(owner, sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(mModel->Index(mModel->SlotOf(index)));
    mModel->changePersistentIndexList(before, after);
    emit mModel->layoutChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
}

// ---- The view's side --------------------------------------------------------------

CatalogNode CatalogTree::NodeOf(const QModelIndex& index) const
{
    const qint32 slot = mModel->SlotOf(index);
    // Both the top (0) and a stale or foreign index (-1) give an empty node.
    return slot > 0 ? Node(slot) : CatalogNode();
}

QModelIndex CatalogTree::IndexOf(CatalogNode node) const
{
    return Owns(node) ? mModel->Index(node.mSlot) : QModelIndex();
}

CatalogNode CatalogTree::Current() const
{
    return NodeOf(mView->currentIndex());
}

void CatalogTree::SetCurrent(CatalogNode node)
{
    const QModelIndex index = IndexOf(node);
    if (!index.isValid()) {
        // Clears the current index along with the selection, so Current then gives an empty node.
        mView->selectionModel()->clear();
        return;
    }
    mView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CatalogTree::ScrollTo(CatalogNode node, QAbstractItemView::ScrollHint hint)
{
    const QModelIndex index = IndexOf(node);
    if (index.isValid())
        mView->scrollTo(index, hint);
}

CatalogNode CatalogTree::Below(CatalogNode node) const
{
    // The next row as shown, not the next in the tree: children of a collapsed node are passed
    // over, and the last row gives an empty node.
    return NodeOf(mView->indexBelow(IndexOf(node)));
}

} // namespace alv
