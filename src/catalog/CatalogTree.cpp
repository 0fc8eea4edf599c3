#include "catalog/CatalogTree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace alv {

namespace {

bool TextLess(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
}

constexpr int kCatalogItemType = QTreeWidgetItem::UserType + 1;

// A node keeps its key, tag, image and position as plain members and draws its
// picture from the image name, so building a large tree sets one value a node.
class CatalogItem : public QTreeWidgetItem {
public:
    CatalogItem(const NodeText& node, qint64 place)
        : QTreeWidgetItem(kCatalogItemType)
        , key(node.key)
        , tag(node.tag)
        , image(node.image)
        , position(place)
    {
        setText(0, node.text);
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DecorationRole)
            return CatalogTree::IconFor(image);
        return QTreeWidgetItem::data(column, role);
    }

    // Sorted children compare their texts without regard to case.
    bool operator<(const QTreeWidgetItem& other) const override { return TextLess(this, &other); }

    QString key;
    QString tag;
    QString image;
    qint64 position;
    bool sorted = false;
};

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
    mWidget->clear();
    mByKey.clear();
    mIndexValid = true;
    mNextPosition = 1;
}

QTreeWidgetItem* CatalogTree::MakeItem(const NodeText& data)
{
    auto* item = new CatalogItem(data, mNextPosition++);
    if (mIndexValid && !data.key.isEmpty())
        mByKey.insert(data.key, item);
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
    QList<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const NodeText& data : nodes) {
        if (!data.key.isEmpty() && Index().contains(data.key))
            continue;
        items.append(MakeItem(data));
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

void CatalogTree::AddSubtrees(QTreeWidgetItem* parent, const QList<NodeWithChildren>& subtrees)
{
    // Into an empty tree (a full build) nothing can clash: the nodes are added
    // without looking each key up, and the index is made when next needed.
    const bool fresh = Index().isEmpty();
    if (fresh)
        mIndexValid = false;
    QList<QTreeWidgetItem*> items;
    items.reserve(subtrees.size());
    for (const NodeWithChildren& subtree : subtrees) {
        if (!fresh && !subtree.node.key.isEmpty() && Index().contains(subtree.node.key))
            continue;
        QTreeWidgetItem* item = MakeItem(subtree.node);
        QList<QTreeWidgetItem*> children;
        children.reserve(subtree.children.size());
        for (const NodeText& child : subtree.children)
            if (fresh || child.key.isEmpty() || !Index().contains(child.key))
                children.append(MakeItem(child));
        item->addChildren(children);
        items.append(item);
    }
    if (parent)
        parent->addChildren(items);
    else
        mWidget->addTopLevelItems(items);
}

void CatalogTree::Forget(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        Forget(node->child(i));
    if (mIndexValid)
        mByKey.remove(Key(node));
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
    if (item->key == key)
        return true;
    if (!key.isEmpty() && Index().contains(key))
        return false;
    if (mIndexValid) {
        mByKey.remove(item->key);
        if (!key.isEmpty())
            mByKey.insert(key, node);
    }
    item->key = key;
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

QTreeWidgetItem* CatalogTree::Root() const
{
    return mWidget->topLevelItemCount() > 0 ? mWidget->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CatalogTree::FindByKey(const QString& key) const
{
    return Index().value(key, nullptr);
}

QList<QTreeWidgetItem*> CatalogTree::NodesInOrder() const
{
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(Count());
    if (QTreeWidgetItem* root = Root())
        nodes.append(root);
    for (QTreeWidgetItem* node : Index())
        nodes.append(node);
    std::sort(nodes.begin(), nodes.end(),
              [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return Position(a) < Position(b); });
    return nodes;
}

QString CatalogTree::Key(const QTreeWidgetItem* node)
{
    const CatalogItem* item = AsCatalogItem(node);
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
    // Sorted again when asked again: texts may have changed since.
    item->sorted = true;
    // In place, so the current node and expanded children stay as they are.
    node->sortChildren(0, Qt::AscendingOrder);
}

} // namespace alv
