#include "catalog/CatalogTree.h"

#include "catalog/CatalogNodes.h"

#include <QApplication>
#include <QStyle>
#include <QThreadPool>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace alv {

namespace {

bool TextLess(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
}

constexpr int kCatalogItemType = QTreeWidgetItem::UserType + 1;

const QString& ArtistTag()
{
    static const QString tag = QString::fromLatin1(kArtistTag);
    return tag;
}

} // namespace

// A node keeps its text, key, tag, image and position as plain members and
// draws its picture from the image name, so making one allocates little.
class CatalogItem : public QTreeWidgetItem {
public:
    CatalogItem(const NodeText& node, qint64 place)
        : QTreeWidgetItem(kCatalogItemType)
        , text(node.text)
        , key(node.key)
        , tag(node.tag)
        , image(node.image)
        , position(place)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return text;
        if (column == 0 && role == Qt::DecorationRole)
            return CatalogTree::IconFor(image);
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column != 0 || (role != Qt::DisplayRole && role != Qt::EditRole)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        text = value.toString();
        emitDataChanged();
    }

    // Sorted children compare their texts without regard to case.
    bool operator<(const QTreeWidgetItem& other) const override { return TextLess(this, &other); }

    QString text;
    QString key;
    QString tag;
    QString image;
    qint64 position;
    bool sorted = false;
    qsizetype holder = -1; // its place in the tree's holders while it holds albums as rows
    qint64 artistId = -1;  // an artist a build made keeps its id, its key made when asked
};

namespace {

const CatalogItem* AsCatalogItem(const QTreeWidgetItem* node)
{
    return node && node->type() == kCatalogItemType ? static_cast<const CatalogItem*>(node) : nullptr;
}

CatalogItem* AsCatalogItem(QTreeWidgetItem* node)
{
    return node && node->type() == kCatalogItemType ? static_cast<CatalogItem*>(node) : nullptr;
}

} // namespace

CatalogTree::CatalogTree(QTreeWidget* widget)
    : mWidget(widget)
{
    // Connected before the window's own handlers, which then find the albums made.
    mOnExpand = QObject::connect(widget, &QTreeWidget::itemExpanded, widget,
                                 [this](QTreeWidgetItem* node) { MakeAlbums(node); });
    mOnCurrent = QObject::connect(widget, &QTreeWidget::currentItemChanged, widget,
                                  [this](QTreeWidgetItem* node) { MakeAlbums(node); });
}

CatalogTree::~CatalogTree()
{
    QObject::disconnect(mOnExpand);
    QObject::disconnect(mOnCurrent);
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
    // The nodes are taken out of the view at once and freed on another
    // thread: a filter or rebuild waits for its reads, not for freeing the
    // tree it replaces. Taken out, no node refers to the view any more.
    const QList<QTreeWidgetItem*> taken = mWidget->invisibleRootItem()->takeChildren();
    mWidget->clear();
    QThreadPool::globalInstance()->start(
        [taken, pending = std::exchange(mPending, {}), index = std::exchange(mByKey, {})]() mutable {
            qDeleteAll(taken);
            pending = {};
            index = {};
        });
    mIndexValid = true;
    mTracksByKey.clear();
    mNextPosition = 1;
    mHolders.clear();
    mPendingCount = 0;
}

CatalogItem* CatalogTree::MakeItem(const NodeText& data, qint64 position)
{
    auto* item = new CatalogItem(data, position);
    if (mIndexValid && !data.key.isEmpty())
        mByKey.insert(data.key, item);
    if (KindOfKey(data.key) == NodeKind::Track)
        mTracksByKey.insert(data.key, item);
    return item;
}

QTreeWidgetItem* CatalogTree::Add(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                  const QString& tag, const QString& image)
{
    const QList<QTreeWidgetItem*> added = AddChildren(parent, {NodeText{key, text, tag, image}});
    return added.isEmpty() ? nullptr : added.first();
}

QList<QTreeWidgetItem*> CatalogTree::AddChildren(QTreeWidgetItem* parent, const QList<NodeText>& nodes)
{
    // Children added later come after those the build read.
    MakeAlbums(parent);
    QList<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const NodeText& data : nodes) {
        if (!data.key.isEmpty() && HasKey(data.key))
            continue;
        items.append(MakeItem(data, mNextPosition++));
    }
    if (!parent) {
        mWidget->addTopLevelItems(items);
        return items;
    }
    if (const CatalogItem* sorted = AsCatalogItem(parent); sorted && sorted->sorted) {
        for (QTreeWidgetItem* item : std::as_const(items)) {
            int index = 0;
            while (index < parent->childCount() && !TextLess(item, parent->child(index)))
                ++index;
            parent->insertChild(index, item);
        }
    } else {
        parent->addChildren(items);
    }
    return items;
}

void CatalogTree::AddArtists(QTreeWidgetItem* parent, const CatalogRows& rows)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.artists.size());
    const QString artistImage = QStringLiteral("artist");
    if (Index().isEmpty() && mPendingCount == 0) {
        // Into an empty tree (a full build) nothing can clash: the artists are
        // added without looking each key up, and the index is made when next needed.
        mIndexValid = false;
        mByKey.clear();
        mPending = rows.albums;
        mHolders.clear();
        for (qsizetype i = 0; i < rows.artists.size(); ++i) {
            const ArtistRow& row = rows.artists.at(i);
            CatalogItem* item = MakeItem({QString(), row.text, ArtistTag(), artistImage}, mNextPosition++);
            item->artistId = row.id;
            const qsizetype albums = rows.AlbumsEnd(i) - row.firstAlbum;
            if (albums > 0) {
                item->holder = mHolders.size();
                mHolders.append({row.firstAlbum, item});
                item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                mNextPosition += albums;
                mPendingCount += static_cast<int>(albums);
            }
            items.append(item);
        }
    } else {
        for (qsizetype i = 0; i < rows.artists.size(); ++i) {
            const ArtistRow& row = rows.artists.at(i);
            const QString key = ArtistKey(row.id);
            if (HasKey(key))
                continue;
            CatalogItem* item = MakeItem({key, row.text, ArtistTag(), artistImage}, mNextPosition++);
            QList<QTreeWidgetItem*> children;
            for (qsizetype album = row.firstAlbum; album < rows.AlbumsEnd(i); ++album) {
                const QString albumKey = AlbumKey(rows.albums.Id(album));
                if (!HasKey(albumKey))
                    children.append(MakeItem({albumKey, rows.albums.Title(album),
                                              AlbumTagOf(rows.albums.TitleUId(album)),
                                              QStringLiteral("CD")},
                                             mNextPosition++));
            }
            item->addChildren(children);
            items.append(item);
        }
    }
    if (parent)
        parent->addChildren(items);
    else
        mWidget->addTopLevelItems(items);
}

void CatalogTree::MakeAlbums(QTreeWidgetItem* node)
{
    CatalogItem* artist = AsCatalogItem(node);
    if (!artist || artist->holder < 0)
        return;
    const qsizetype holder = artist->holder;
    const qsizetype first = mHolders.at(holder).firstAlbum;
    const qsizetype end = HolderEnd(holder);
    mHolders[holder].artist = nullptr;
    artist->holder = -1;
    mPendingCount -= static_cast<int>(end - first);
    QList<QTreeWidgetItem*> albums;
    albums.reserve(end - first);
    const QString image = QStringLiteral("CD");
    for (qsizetype row = first; row < end; ++row)
        albums.append(MakeItem({AlbumKey(mPending.Id(row)), mPending.Title(row),
                                AlbumTagOf(mPending.TitleUId(row)), image},
                               artist->position + 1 + (row - first)));
    artist->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    artist->insertChildren(0, albums);
}

void CatalogTree::Forget(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        Forget(node->child(i));
    if (CatalogItem* item = AsCatalogItem(node); item && item->holder >= 0) {
        const qsizetype holder = item->holder;
        const qsizetype end = HolderEnd(holder);
        mPendingCount -= static_cast<int>(HolderEnd(holder) - mHolders.at(holder).firstAlbum);
        mHolders[holder].artist = nullptr;
        item->holder = -1;
    }
    if (mIndexValid)
        mByKey.remove(Key(node));
    mTracksByKey.remove(Key(node));
}

void CatalogTree::Remove(QTreeWidgetItem* node)
{
    if (!node)
        return;
    Forget(node);
    delete node;
}

bool CatalogTree::SetKey(QTreeWidgetItem* node, const QString& key)
{
    CatalogItem* item = AsCatalogItem(node);
    if (!item)
        return false;
    const QString old = Key(node);
    if (old == key)
        return true;
    if (!key.isEmpty() && HasKey(key))
        return false;
    if (mIndexValid) {
        mByKey.remove(old);
        if (!key.isEmpty())
            mByKey.insert(key, node);
    }
    mTracksByKey.remove(old);
    if (KindOfKey(key) == NodeKind::Track)
        mTracksByKey.insert(key, node);
    item->key = key;
    item->artistId = -1;
    return true;
}

const QHash<QString, QTreeWidgetItem*>& CatalogTree::Index() const
{
    if (!mIndexValid) {
        mByKey.clear();
        QList<QTreeWidgetItem*> pending;
        for (int i = 0; i < mWidget->topLevelItemCount(); ++i)
            pending.append(mWidget->topLevelItem(i));
        while (!pending.isEmpty()) {
            QTreeWidgetItem* node = pending.takeLast();
            if (const QString key = Key(node); !key.isEmpty())
                mByKey.insert(key, node);
            for (int i = 0; i < node->childCount(); ++i)
                pending.append(node->child(i));
        }
        mIndexValid = true;
    }
    return mByKey;
}

CatalogItem* CatalogTree::PendingOwner(qsizetype row) const
{
    auto after = std::upper_bound(mHolders.cbegin(), mHolders.cend(), row,
                                  [](qsizetype value, const Holder& holder) { return value < holder.firstAlbum; });
    return after == mHolders.cbegin() ? nullptr : std::prev(after)->artist;
}

qsizetype CatalogTree::HolderEnd(qsizetype holder) const
{
    return holder + 1 < mHolders.size() ? mHolders.at(holder + 1).firstAlbum : mPending.Size();
}

qsizetype CatalogTree::PendingAlbum(const QString& key) const
{
    if (mPendingCount == 0 || KindOfKey(key) != NodeKind::Album)
        return -1;
    const std::optional<qint64> id = IdOfKey(key);
    if (!id)
        return -1;
    const QList<qint64>& ids = mPending.Ids();
    for (qsizetype row = 0; row < ids.size(); ++row)
        if (ids.at(row) == *id && PendingOwner(row))
            return row;
    return -1;
}

QTreeWidgetItem* CatalogTree::Lookup(const QString& key) const
{
    if (KindOfKey(key) == NodeKind::Track)
        return mTracksByKey.value(key, nullptr);
    return Index().value(key, nullptr);
}

bool CatalogTree::HasKey(const QString& key) const
{
    return Lookup(key) || PendingAlbum(key) >= 0;
}

QTreeWidgetItem* CatalogTree::Root() const
{
    return mWidget->topLevelItemCount() > 0 ? mWidget->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CatalogTree::FindByKey(const QString& key)
{
    QTreeWidgetItem* node = Lookup(key);
    if (!node) {
        const qsizetype row = PendingAlbum(key);
        if (row < 0)
            return nullptr;
        MakeAlbums(PendingOwner(row));
        return Index().value(key, nullptr);
    }
    // Whoever is handed an artist may walk its albums.
    MakeAlbums(node);
    return node;
}

int CatalogTree::Count() const
{
    return static_cast<int>(Index().size()) + (Root() ? 1 : 0) + mPendingCount;
}

QList<QTreeWidgetItem*> CatalogTree::MadeNodesInOrder() const
{
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(Index().size() + 1);
    if (QTreeWidgetItem* root = Root())
        nodes.append(root);
    for (QTreeWidgetItem* node : Index())
        nodes.append(node);
    std::sort(nodes.begin(), nodes.end(),
              [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return Position(a) < Position(b); });
    return nodes;
}

QList<QTreeWidgetItem*> CatalogTree::NodesInOrder()
{
    for (qsizetype holder = 0; holder < mHolders.size(); ++holder)
        MakeAlbums(mHolders.at(holder).artist);
    return MadeNodesInOrder();
}

QList<CatalogTree::Place> CatalogTree::Places() const
{
    QList<Place> places;
    places.reserve(Index().size() + 1 + mPendingCount);
    if (QTreeWidgetItem* root = Root())
        places.append({Position(root), root, -1});
    for (QTreeWidgetItem* node : Index())
        places.append({Position(node), node, -1});
    for (qsizetype holder = 0; holder < mHolders.size(); ++holder) {
        const CatalogItem* artist = mHolders.at(holder).artist;
        if (!artist)
            continue;
        const qsizetype first = mHolders.at(holder).firstAlbum;
        const qsizetype end = HolderEnd(holder);
        for (qsizetype row = first; row < end; ++row)
            places.append({artist->position + 1 + (row - first), nullptr, row});
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.position < b.position; });
    return places;
}

QString CatalogTree::Tag(const Place& place) const
{
    return place.node ? Tag(place.node) : AlbumTagOf(mPending.TitleUId(place.row));
}

QString CatalogTree::Text(const Place& place) const
{
    return place.node ? Text(place.node) : mPending.Title(place.row);
}

QTreeWidgetItem* CatalogTree::NodeAt(const Place& place)
{
    if (place.node)
        return place.node;
    MakeAlbums(PendingOwner(place.row));
    return Index().value(AlbumKey(mPending.Id(place.row)), nullptr);
}

QString CatalogTree::Key(const QTreeWidgetItem* node)
{
    const CatalogItem* item = AsCatalogItem(node);
    if (item && item->artistId >= 0)
        return ArtistKey(item->artistId);
    return item ? item->key : QString();
}

QString CatalogTree::Tag(const QTreeWidgetItem* node)
{
    const CatalogItem* item = AsCatalogItem(node);
    return item ? item->tag : QString();
}

QString CatalogTree::Image(const QTreeWidgetItem* node)
{
    const CatalogItem* item = AsCatalogItem(node);
    return item ? item->image : QString();
}

QString CatalogTree::Text(const QTreeWidgetItem* node)
{
    return node ? node->text(0) : QString();
}

qint64 CatalogTree::Position(const QTreeWidgetItem* node)
{
    const CatalogItem* item = AsCatalogItem(node);
    return item ? item->position : 0;
}

void CatalogTree::SetSorted(QTreeWidgetItem* node)
{
    CatalogItem* item = AsCatalogItem(node);
    if (!item)
        return;
    MakeAlbums(node);
    // Sorted again when asked again: texts may have changed since.
    item->sorted = true;
    // In place, so the current node and expanded children stay as they are.
    node->sortChildren(0, Qt::AscendingOrder);
}

} // namespace alv
