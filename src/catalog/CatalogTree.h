#pragma once

// The catalog tree's nodes over a QTreeWidget: each node keeps its key, tag,
// image name and its position in the order nodes were added (the root is
// position 1), and nodes are found by key. Only this class adds or removes
// items, so the key index stays true.

#include "catalog/CatalogReads.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace alv {

class CatalogTree {
public:
    explicit CatalogTree(QTreeWidget* widget);

    void Clear();
    // Adds a node as the last child of `parent` (or as the top-level root when
    // parent is null). Refuses a key already in the tree (returns null).
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& tag,
                         const QString& image);
    // The same for many children of one parent at once, for building large trees.
    QList<QTreeWidgetItem*> AddChildren(QTreeWidgetItem* parent, const QList<NodeText>& nodes);
    // Nodes with their own children, numbered each before its children (as a
    // build adds an artist and then its albums).
    void AddSubtrees(QTreeWidgetItem* parent, const QList<NodeWithChildren>& subtrees);
    // Removes a node with everything below it.
    void Remove(QTreeWidgetItem* node);
    // Gives a node another key; refuses (false) a key another node has.
    bool SetKey(QTreeWidgetItem* node, const QString& key);

    QTreeWidgetItem* Root() const;
    QTreeWidgetItem* FindByKey(const QString& key) const;
    // Every node in the order it was added.
    QList<QTreeWidgetItem*> NodesInOrder() const;
    int Count() const { return static_cast<int>(Index().size()) + (Root() ? 1 : 0); }

    static QString Key(const QTreeWidgetItem* node);
    static QString Tag(const QTreeWidgetItem* node);
    static QString Image(const QTreeWidgetItem* node);
    static QString Text(const QTreeWidgetItem* node);
    static qint64 Position(const QTreeWidgetItem* node);

    // A sorted node keeps its children in text order, also those added later;
    // sorting it again puts relabelled children back in order.
    void SetSorted(QTreeWidgetItem* node);

    static QIcon IconFor(const QString& image);

private:
    QTreeWidgetItem* MakeItem(const NodeText& data);
    void Forget(QTreeWidgetItem* node);

    QTreeWidget* mWidget;
    // Every keyed node by its key; a full build leaves it to be made on first use.
    const QHash<QString, QTreeWidgetItem*>& Index() const;
    mutable QHash<QString, QTreeWidgetItem*> mByKey;
    mutable bool mIndexValid = true;
    qint64 mNextPosition = 1;
};

} // namespace alv
