#include "catalog/CatalogTree.h"

#include "base/TextOrder.h"
#include "catalog/CatalogNodes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace alv {

namespace {

const QString& ArtistTag()
{
    static const QString tag = QString::fromLatin1(kArtistTag);
    return tag;
}

const QString& ArtistImage()
{
    static const QString image = QStringLiteral("artist");
    return image;
}

const QString& AlbumImage()
{
    static const QString image = QStringLiteral("CD");
    return image;
}

} // namespace

// The view's face of the tree: a model index's internal id is its slot.
class CatalogModel : public QAbstractItemModel {
public:
    explicit CatalogModel(CatalogTree& tree, QObject* parent)
        : QAbstractItemModel(parent)
        , mTree(tree)
    {
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        const qint32 owner = SlotOf(parent);
        if (column != 0 || owner < 0)
            return {};
        const QList<qint32>& children = mTree.mSlots[owner].children;
        if (row < 0 || row >= children.size())
            return {};
        return createIndex(row, 0, quintptr(children.at(row)));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        const qint32 slot = SlotOf(child);
        return slot <= 0 ? QModelIndex() : Index(mTree.mSlots[slot].parent);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        const qint32 owner = SlotOf(parent);
        return owner < 0 ? 0 : static_cast<int>(mTree.mSlots[owner].children.size());
    }

    int columnCount(const QModelIndex& = {}) const override { return 1; }

    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        const qint32 owner = SlotOf(parent);
        if (owner < 0)
            return false;
        const CatalogTree::Slot& slot = mTree.mSlots[owner];
        return !slot.children.isEmpty() || slot.holder >= 0;
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        const qint32 owner = SlotOf(parent);
        return owner >= 0 && mTree.mSlots[owner].holder >= 0;
    }

    void fetchMore(const QModelIndex& parent) override { mTree.MakeAlbums(mTree.NodeOf(parent)); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const qint32 at = SlotOf(index);
        if (at <= 0)
            return {};
        const CatalogTree::Slot& slot = mTree.mSlots[at];
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return mTree.TextOf(slot);
        if (role == Qt::DecorationRole)
            return CatalogTree::IconFor(CatalogTree::ImageOf(slot));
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
        const bool letter = role == Qt::DisplayRole && (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith
            && !(flags & Qt::MatchRecursive) && typed.size() == 1 && typed.at(0).unicode() < 0x80
            && typed.at(0).isLetter();
        if (!letter || !start.isValid())
            return QAbstractItemModel::match(start, role, value, hits, flags);
        const QModelIndex parent = start.parent();
        const int rows = rowCount(parent);
        QModelIndexList found;
        for (int step = 0; step < rows && (hits < 0 || found.size() < hits); ++step) {
            int row = start.row() + step;
            if (row >= rows) {
                if (!(flags & Qt::MatchWrap))
                    break;
                row -= rows;
            }
            const QModelIndex candidate = index(row, start.column(), parent);
            if (SortsUnderLetter(
                    mTree.mCollator, mTree.TextView(mTree.mSlots[SlotOf(candidate)]), typed.at(0).toUpper()))
                found.append(candidate);
        }
        return found;
    }

    // The invisible top is slot 0; an invalid index stands for it. An index
    // of another model, or of a node gone since, is the caller's mistake:
    // it names nothing (-1) rather than being read out of range.
    qint32 SlotOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return 0;
        Q_ASSERT(index.model() == this);
        const auto slot = static_cast<qint64>(index.internalId());
        const bool named = index.model() == this && slot > 0 && slot < static_cast<qint64>(mTree.mSlots.size())
            && mTree.mSlots[slot].alive;
        Q_ASSERT(named);
        return named ? static_cast<qint32>(slot) : -1;
    }

    QModelIndex Index(qint32 slot) const
    {
        if (slot <= 0 || slot >= static_cast<qint32>(mTree.mSlots.size()) || !mTree.mSlots[slot].alive)
            return {};
        return createIndex(mTree.mSlots[slot].row, 0, quintptr(slot));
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
    CatalogTree& mTree;
};

// ---- Node values ----------------------------------------------------------------

CatalogNode::operator bool() const
{
    return mTree && mTree->Owns(*this);
}

CatalogNode CatalogNode::Parent() const
{
    if (!*this)
        return {};
    const qint32 parent = mTree->mSlots[mSlot].parent;
    return parent > 0 ? mTree->Node(parent) : CatalogNode();
}

int CatalogNode::ChildCount() const
{
    if (!*this)
        return 0;
    return static_cast<int>(mTree->mSlots[mSlot].children.size());
}

CatalogNode CatalogNode::Child(int row) const
{
    if (row < 0 || row >= ChildCount())
        return {};
    return mTree->Node(mTree->mSlots[mSlot].children.at(row));
}

bool CatalogNode::IsExpanded() const
{
    return *this && mTree->mView->isExpanded(mTree->IndexOf(*this));
}

void CatalogNode::SetExpanded(bool expanded) const
{
    if (!*this)
        return;
    if (expanded)
        mTree->MakeAlbums(*this);
    mTree->mView->setExpanded(mTree->IndexOf(*this), expanded);
}

QString CatalogNode::Key() const
{
    return CatalogTree::Key(*this);
}

QString CatalogNode::Text() const
{
    return CatalogTree::Text(*this);
}

// ---- The tree ---------------------------------------------------------------------

CatalogTree::CatalogTree(QTreeView* view)
    : mView(view)
    , mModel(new CatalogModel(*this, view))
    , mCollator(TextCollator())
{
    mSlots.emplace_back(); // the invisible top
    view->setModel(mModel);
    // Connected before the window's own handlers, which then find the albums made.
    QObject::connect(view, &QTreeView::expanded, mModel,
                     [this](const QModelIndex& index) { MakeAlbums(NodeOf(index)); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, mModel,
                     [this](const QModelIndex& index) { MakeAlbums(NodeOf(index)); });
}

CatalogTree::~CatalogTree()
{
    // The view may outlive the tree for a moment; it must not ask a tree that is gone.
    if (mView)
        mView->setModel(nullptr);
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
    DropSlots();
    mModel->endResetModel();
}

CatalogNode CatalogTree::Rebuild(const NodeText& root, const CatalogRows& rows)
{
    // The view and the accessibility bridge are told of one reset, not of
    // the rows added within it.
    mModel->beginResetModel();
    mQuiet = true;
    DropSlots();
    const CatalogNode top = Add({}, root.key, root.text, root.tag, root.image);
    AddArtists(top.mSlot, rows);
    mQuiet = false;
    mModel->endResetModel();
    return top;
}

void CatalogTree::DropSlots()
{
    // A build's artists and albums own no text of their own: the tree goes
    // in a few blocks.
    mSlots = {};
    mHeld = {};
    mRowTexts = {};
    mSlots.emplace_back();
    ++mGeneration;
    mAlive = 0;
    mByKey.clear();
    mArtistIds.clear();
    mAlbumIds.clear();
    mIdsValid = true;
    mNextPosition = 1;
    mHolders.clear();
    mHoldersByRow.clear();
    mHeldCount = 0;
}

const CatalogTree::Slot* CatalogTree::SlotOf(CatalogNode node)
{
    return node ? &node.mTree->mSlots[node.mSlot] : nullptr;
}

bool CatalogTree::Owns(CatalogNode node) const
{
    return node.mTree == this && node.mGeneration == mGeneration && node.mSlot > 0
        && node.mSlot < static_cast<qint32>(mSlots.size()) && mSlots[node.mSlot].alive;
}

qint32 CatalogTree::NewSlot(Slot&& slot)
{
    const auto index = static_cast<qint32>(mSlots.size());
    mSlots.push_back(std::move(slot));
    IndexSlot(index);
    ++mAlive;
    return index;
}

void CatalogTree::IndexSlot(qint32 index)
{
    const Slot& slot = mSlots[index];
    if (slot.kind == SlotKind::Keyed) {
        if (!slot.key.isEmpty())
            mByKey.insert(slot.key, index);
    } else if (mIdsValid) {
        IdIndex(slot.kind).insert(slot.id, index);
    }
}

void CatalogTree::UnindexSlot(qint32 index)
{
    const Slot& slot = mSlots[index];
    if (slot.kind == SlotKind::Keyed) {
        if (!slot.key.isEmpty())
            mByKey.remove(slot.key);
    } else if (mIdsValid) {
        IdIndex(slot.kind).remove(slot.id);
    }
}

QHash<qint64, qint32>& CatalogTree::IdIndex(SlotKind kind) const
{
    if (!mIdsValid) {
        mArtistIds.clear();
        mAlbumIds.clear();
        for (qsizetype index = 1; index < static_cast<qsizetype>(mSlots.size()); ++index) {
            const Slot& slot = mSlots[index];
            if (slot.alive && slot.kind != SlotKind::Keyed)
                (slot.kind == SlotKind::Artist ? mArtistIds : mAlbumIds).insert(slot.id, static_cast<qint32>(index));
        }
        mIdsValid = true;
    }
    return kind == SlotKind::Artist ? mArtistIds : mAlbumIds;
}

void CatalogTree::Renumber(qint32 parent, qsizetype from)
{
    const QList<qint32>& children = mSlots[parent].children;
    for (qsizetype row = from; row < children.size(); ++row)
        mSlots[children.at(row)].row = static_cast<qint32>(row);
}

bool CatalogTree::LessByText(qint32 a, qint32 b) const
{
    // The order the build reads in, so a sorted parent keeps what it was given.
    return CompareTexts(mCollator, TextView(mSlots[a]), TextView(mSlots[b])) < 0;
}

void CatalogTree::InsertChildren(qint32 parent, const QList<qint32>& fresh)
{
    if (fresh.isEmpty())
        return;
    for (qint32 slot : fresh)
        mSlots[slot].parent = parent;
    const QModelIndex parentIndex = mModel->Index(parent);
    if (!mSlots[parent].sorted) {
        QList<qint32>& children = mSlots[parent].children;
        const auto first = static_cast<int>(children.size());
        if (!mQuiet)
            mModel->beginInsertRows(parentIndex, first, first + static_cast<int>(fresh.size()) - 1);
        children.append(fresh);
        Renumber(parent, first);
        if (!mQuiet)
            mModel->endInsertRows();
        return;
    }
    // After the children whose text is equal, as a sorted parent keeps them.
    for (qint32 slot : fresh) {
        QList<qint32>& children = mSlots[parent].children;
        int row = 0;
        while (row < children.size() && !LessByText(slot, children.at(row)))
            ++row;
        if (!mQuiet)
            mModel->beginInsertRows(parentIndex, row, row);
        children.insert(row, slot);
        Renumber(parent, row);
        if (!mQuiet)
            mModel->endInsertRows();
    }
}

CatalogNode CatalogTree::Add(CatalogNode parent, const QString& key, const QString& text, const QString& tag,
                             const QString& image)
{
    const QList<CatalogNode> added = AddChildren(parent, {NodeText{key, text, tag, image}});
    return added.isEmpty() ? CatalogNode() : added.first();
}

QList<CatalogNode> CatalogTree::AddChildren(CatalogNode parent, const QList<NodeText>& nodes)
{
    // A parent that is gone takes nothing; no parent at all is the top.
    if (parent.mTree && !Owns(parent))
        return {};
    // Children added later come after those the build read.
    MakeAlbums(parent);
    QList<qint32> fresh;
    fresh.reserve(nodes.size());
    for (const NodeText& data : nodes) {
        if (!data.key.isEmpty() && HasKey(data.key))
            continue;
        Slot slot;
        slot.text = data.text;
        slot.key = data.key;
        slot.tag = data.tag;
        slot.image = data.image;
        slot.position = mNextPosition++;
        fresh.append(NewSlot(std::move(slot)));
    }
    InsertChildren(parent ? parent.mSlot : 0, fresh);
    QList<CatalogNode> added;
    added.reserve(fresh.size());
    for (qint32 slot : std::as_const(fresh))
        added.append(Node(slot));
    return added;
}

void CatalogTree::AddArtists(qint32 owner, const CatalogRows& rows)
{
    // Into a tree of nothing but its root nothing can clash: the artists are
    // added without looking each key up, and the id index is made when next needed.
    mIdsValid = false;
    mHeld = rows.albums;
    mRowTexts = rows.texts;
    mSlots.reserve(mSlots.size() + rows.artists.size());
    QList<qint32> fresh;
    fresh.reserve(rows.artists.size());
    for (const ArtistRow& row : rows.artists) {
        Slot slot;
        slot.kind = SlotKind::Artist;
        slot.id = row.id;
        slot.rowText = row.text;
        slot.position = mNextPosition++;
        const qsizetype albums = row.albumsEnd - row.firstAlbum;
        if (albums > 0) {
            slot.holder = static_cast<qint32>(mHolders.size());
            mHolders.append({row.firstAlbum, row.albumsEnd, static_cast<qint32>(mSlots.size())});
            mNextPosition += albums;
            mHeldCount += static_cast<int>(albums);
        }
        fresh.append(NewSlot(std::move(slot)));
    }
    InsertChildren(owner, fresh);
}

void CatalogTree::MakeAlbums(CatalogNode node)
{
    if (!Owns(node) || mSlots[node.mSlot].holder < 0)
        return;
    const qint32 artist = node.mSlot;
    const qsizetype holder = mSlots[artist].holder;
    const qsizetype first = mHolders.at(holder).first;
    const qsizetype end = mHolders.at(holder).end;
    ReleaseHolder(mSlots[artist]);
    const qint64 position = mSlots[artist].position;
    QList<qint32> albums;
    albums.reserve(end - first);
    for (qsizetype row = first; row < end; ++row) {
        Slot slot;
        slot.kind = SlotKind::Album;
        slot.id = mHeld.Id(row);
        slot.rowText = mHeld.Title(row);
        slot.tag = mRowTexts.Text(mHeld.TitleUId(row)); // its picture key
        slot.position = position + 1 + (row - first);
        slot.parent = artist;
        albums.append(NewSlot(std::move(slot)));
    }
    // The albums come before any child added since, as the build read them.
    QList<qint32>& children = mSlots[artist].children;
    mModel->beginInsertRows(mModel->Index(artist), 0, static_cast<int>(albums.size()) - 1);
    children = albums + children;
    Renumber(artist, 0);
    mModel->endInsertRows();
}

void CatalogTree::ReleaseHolder(Slot& artist)
{
    Holder& holder = mHolders[artist.holder];
    mHeldCount -= static_cast<int>(holder.end - holder.first);
    holder.slot = -1;
    artist.holder = -1;
}

void CatalogTree::Forget(qint32 index)
{
    Slot& slot = mSlots[index];
    for (qint32 child : std::as_const(slot.children))
        Forget(child);
    if (slot.holder >= 0)
        ReleaseHolder(slot);
    UnindexSlot(index);
    slot = Slot();
    slot.alive = false;
    --mAlive;
}

void CatalogTree::Remove(CatalogNode node)
{
    if (!Owns(node))
        return;
    const qint32 index = node.mSlot;
    const qint32 parent = mSlots[index].parent;
    const qint32 row = mSlots[index].row;
    mModel->beginRemoveRows(mModel->Index(parent), row, row);
    mSlots[parent].children.removeAt(row);
    Renumber(parent, row);
    Forget(index);
    mModel->endRemoveRows();
}

bool CatalogTree::SetKey(CatalogNode node, const QString& key)
{
    if (!Owns(node))
        return false;
    Slot& slot = mSlots[node.mSlot];
    const QString old = KeyOf(slot);
    if (old == key)
        return true;
    if (!key.isEmpty() && HasKey(key))
        return false;
    UnindexSlot(node.mSlot);
    // From now on the node keeps its key, tag and image as given.
    slot.tag = TagOf(slot);
    slot.image = ImageOf(slot);
    slot.key = key;
    slot.kind = SlotKind::Keyed;
    slot.id = -1;
    IndexSlot(node.mSlot);
    return true;
}

void CatalogTree::SetText(CatalogNode node, const QString& text)
{
    if (!Owns(node))
        return;
    mSlots[node.mSlot].text = text;
    mSlots[node.mSlot].rowText = {};
    const QModelIndex index = IndexOf(node);
    emit mModel->dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

qint32 CatalogTree::HeldOwner(qsizetype row) const
{
    if (mHoldersByRow.isEmpty()) {
        mHoldersByRow.resize(mHolders.size());
        std::iota(mHoldersByRow.begin(), mHoldersByRow.end(), 0);
        std::sort(mHoldersByRow.begin(), mHoldersByRow.end(),
                  [this](qint32 a, qint32 b) { return mHolders.at(a).first < mHolders.at(b).first; });
    }
    auto after = std::upper_bound(mHoldersByRow.cbegin(), mHoldersByRow.cend(), row,
                                  [this](qsizetype value, qint32 holder) { return value < mHolders.at(holder).first; });
    if (after == mHoldersByRow.cbegin())
        return -1;
    const Holder& holder = mHolders.at(*std::prev(after));
    return row < holder.end ? holder.slot : -1;
}

qsizetype CatalogTree::HeldAlbum(const QString& key) const
{
    if (mHeldCount == 0 || KindOfKey(key) != NodeKind::Album)
        return -1;
    const std::optional<qint64> id = IdOfKey(key);
    if (!id || AlbumKey(*id) != key)
        return -1;
    const QList<qint64>& ids = mHeld.Ids();
    for (qsizetype row = 0; row < ids.size(); ++row)
        if (ids.at(row) == *id && HeldOwner(row) >= 0)
            return row;
    return -1;
}

qint32 CatalogTree::Lookup(const QString& key) const
{
    if (const auto keyed = mByKey.constFind(key); keyed != mByKey.constEnd())
        return *keyed;
    const NodeKind kind = KindOfKey(key);
    if (kind != NodeKind::Artist && kind != NodeKind::Album)
        return -1;
    // Only the exact form a build's node has: "ArtistID=07" names no node.
    const std::optional<qint64> id = IdOfKey(key);
    if (!id || (kind == NodeKind::Artist ? ArtistKey(*id) : AlbumKey(*id)) != key)
        return -1;
    return IdIndex(kind == NodeKind::Artist ? SlotKind::Artist : SlotKind::Album).value(*id, -1);
}

bool CatalogTree::HasKey(const QString& key) const
{
    return Lookup(key) >= 0 || HeldAlbum(key) >= 0;
}

CatalogNode CatalogTree::Root() const
{
    return mSlots[0].children.isEmpty() ? CatalogNode() : Node(mSlots[0].children.first());
}

CatalogNode CatalogTree::FindByKey(const QString& key)
{
    if (key.isEmpty())
        return {};
    qint32 slot = Lookup(key);
    if (slot < 0) {
        const qsizetype row = HeldAlbum(key);
        if (row < 0)
            return {};
        MakeAlbums(Node(HeldOwner(row)));
        slot = Lookup(key);
        return slot < 0 ? CatalogNode() : Node(slot);
    }
    // Whoever is handed an artist may walk its albums.
    MakeAlbums(Node(slot));
    return Node(slot);
}

int CatalogTree::Count() const
{
    return mAlive + mHeldCount;
}

QList<CatalogNode> CatalogTree::MadeNodesInOrder() const
{
    QList<CatalogNode> nodes;
    nodes.reserve(mAlive);
    for (qsizetype index = 1; index < static_cast<qsizetype>(mSlots.size()); ++index)
        if (mSlots[index].alive)
            nodes.append(Node(static_cast<qint32>(index)));
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](CatalogNode a, CatalogNode b) { return Position(a) < Position(b); });
    return nodes;
}

QList<CatalogNode> CatalogTree::NodesInOrder()
{
    for (qsizetype holder = 0; holder < mHolders.size(); ++holder)
        if (mHolders.at(holder).slot >= 0)
            MakeAlbums(Node(mHolders.at(holder).slot));
    return MadeNodesInOrder();
}

QList<CatalogTree::Place> CatalogTree::Places() const
{
    QList<Place> places;
    places.reserve(mAlive + mHeldCount);
    for (qsizetype index = 1; index < static_cast<qsizetype>(mSlots.size()); ++index)
        if (mSlots[index].alive)
            places.append({mSlots[index].position, Node(static_cast<qint32>(index)), -1});
    for (qsizetype holder = 0; holder < mHolders.size(); ++holder) {
        const qint32 artist = mHolders.at(holder).slot;
        if (artist < 0)
            continue;
        const qsizetype first = mHolders.at(holder).first;
        const qsizetype end = mHolders.at(holder).end;
        for (qsizetype row = first; row < end; ++row)
            places.append({mSlots[artist].position + 1 + (row - first), CatalogNode(), row});
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.position < b.position; });
    return places;
}

QString CatalogTree::Tag(const Place& place) const
{
    return place.node ? Tag(place.node) : AlbumTagOf(mRowTexts.Text(mHeld.TitleUId(place.row)));
}

QString CatalogTree::Text(const Place& place) const
{
    return place.node ? Text(place.node) : mRowTexts.Text(mHeld.Title(place.row));
}

CatalogNode CatalogTree::NodeAt(const Place& place)
{
    if (place.node)
        return place.node;
    MakeAlbums(Node(HeldOwner(place.row)));
    const qint32 slot = Lookup(AlbumKey(mHeld.Id(place.row)));
    return slot < 0 ? CatalogNode() : Node(slot);
}

QString CatalogTree::TextOf(const Slot& slot) const
{
    return slot.rowText.at >= 0 ? mRowTexts.Text(slot.rowText) : slot.text;
}

QStringView CatalogTree::TextView(const Slot& slot) const
{
    return slot.rowText.at >= 0 ? mRowTexts.View(slot.rowText) : QStringView(slot.text);
}

QString CatalogTree::KeyOf(const Slot& slot)
{
    switch (slot.kind) {
    case SlotKind::Artist: return ArtistKey(slot.id);
    case SlotKind::Album: return AlbumKey(slot.id);
    case SlotKind::Keyed: break;
    }
    return slot.key;
}

QString CatalogTree::TagOf(const Slot& slot)
{
    switch (slot.kind) {
    case SlotKind::Artist: return ArtistTag();
    case SlotKind::Album: return AlbumTagOf(slot.tag);
    case SlotKind::Keyed: break;
    }
    return slot.tag;
}

QString CatalogTree::ImageOf(const Slot& slot)
{
    switch (slot.kind) {
    case SlotKind::Artist: return ArtistImage();
    case SlotKind::Album: return AlbumImage();
    case SlotKind::Keyed: break;
    }
    return slot.image;
}

QString CatalogTree::Key(CatalogNode node)
{
    const Slot* slot = SlotOf(node);
    return slot ? KeyOf(*slot) : QString();
}

QString CatalogTree::Tag(CatalogNode node)
{
    const Slot* slot = SlotOf(node);
    return slot ? TagOf(*slot) : QString();
}

QString CatalogTree::Image(CatalogNode node)
{
    const Slot* slot = SlotOf(node);
    return slot ? ImageOf(*slot) : QString();
}

QString CatalogTree::Text(CatalogNode node)
{
    const Slot* slot = SlotOf(node);
    return slot ? node.mTree->TextOf(*slot) : QString();
}

qint64 CatalogTree::Position(CatalogNode node)
{
    const Slot* slot = SlotOf(node);
    return slot ? slot->position : 0;
}

void CatalogTree::SetSorted(CatalogNode node)
{
    if (!Owns(node))
        return;
    MakeAlbums(node);
    const qint32 owner = node.mSlot;
    // Sorted again when asked again: texts may have changed since.
    mSlots[owner].sorted = true;
    QList<qint32>& children = mSlots[owner].children;
    if (children.size() < 2)
        return;
    QList<qint32> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), [this](qint32 a, qint32 b) { return LessByText(a, b); });
    if (sorted == children)
        return;
    // Moved in place, so the current node and expanded children stay as they are.
    const QModelIndex parent = IndexOf(node);
    emit mModel->layoutAboutToBeChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = mModel->persistentIndexList();
    children = sorted;
    Renumber(owner, 0);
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
    return NodeOf(mView->indexBelow(IndexOf(node)));
}

} // namespace alv
