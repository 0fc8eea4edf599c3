#include "catalog/CatalogTree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace alv {

namespace {

enum Role { KeyRole = Qt::UserRole, TagRole, ImageRole, PositionRole, SortedRole };

bool TextLess(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
}

// Sorted children compare their texts without regard to case.
class CatalogItem : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override { return TextLess(this, &other); }
};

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
    mNextPosition = 1;
}

QTreeWidgetItem* CatalogTree::MakeItem(const NodeText& data)
{
    auto* item = new CatalogItem;
    item->setText(0, data.text);
    item->setData(0, KeyRole, data.key);
    item->setData(0, TagRole, data.tag);
    item->setData(0, ImageRole, data.image);
    item->setData(0, PositionRole, mNextPosition++);
    item->setIcon(0, IconFor(data.image));
    if (!data.key.isEmpty())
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
        if (!data.key.isEmpty() && mByKey.contains(data.key))
            continue;
        items.append(MakeItem(data));
    }
    if (!parent) {
        mWidget->addTopLevelItems(items);
        return items;
    }
    if (IsSorted(parent)) {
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
    QList<QTreeWidgetItem*> items;
    items.reserve(subtrees.size());
    for (const NodeWithChildren& subtree : subtrees) {
        if (!subtree.node.key.isEmpty() && mByKey.contains(subtree.node.key))
            continue;
        QTreeWidgetItem* item = MakeItem(subtree.node);
        QList<QTreeWidgetItem*> children;
        children.reserve(subtree.children.size());
        for (const NodeText& child : subtree.children)
            if (child.key.isEmpty() || !mByKey.contains(child.key))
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
    mByKey.remove(Key(node));
}

void CatalogTree::Remove(QTreeWidgetItem* node)
{
    if (!node)
        return;
    Forget(node);
    delete node;
}

void CatalogTree::RemoveChildren(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QList<QTreeWidgetItem*> children = node->takeChildren();
    for (QTreeWidgetItem* child : children) {
        Forget(child);
        delete child;
    }
}

QTreeWidgetItem* CatalogTree::Root() const
{
    return mWidget->topLevelItemCount() > 0 ? mWidget->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CatalogTree::FindByKey(const QString& key) const
{
    return mByKey.value(key, nullptr);
}

QList<QTreeWidgetItem*> CatalogTree::NodesInOrder() const
{
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(Count());
    if (QTreeWidgetItem* root = Root())
        nodes.append(root);
    for (QTreeWidgetItem* node : mByKey)
        nodes.append(node);
    std::sort(nodes.begin(), nodes.end(),
              [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return Position(a) < Position(b); });
    return nodes;
}

QString CatalogTree::Key(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

QString CatalogTree::Tag(const QTreeWidgetItem* node)
{
    return node ? node->data(0, TagRole).toString() : QString();
}

QString CatalogTree::Image(const QTreeWidgetItem* node)
{
    return node ? node->data(0, ImageRole).toString() : QString();
}

QString CatalogTree::Text(const QTreeWidgetItem* node)
{
    return node ? node->text(0) : QString();
}

qint64 CatalogTree::Position(const QTreeWidgetItem* node)
{
    return node ? node->data(0, PositionRole).toLongLong() : 0;
}

void CatalogTree::SetSorted(QTreeWidgetItem* node)
{
    if (!node || IsSorted(node))
        return;
    node->setData(0, SortedRole, true);
    // In place, so the current node and expanded children stay as they are.
    node->sortChildren(0, Qt::AscendingOrder);
}

bool CatalogTree::IsSorted(const QTreeWidgetItem* node)
{
    return node && node->data(0, SortedRole).toBool();
}

} // namespace alv
