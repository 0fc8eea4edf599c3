#pragma once

// The catalog tree's nodes as a model of our own behind a QTreeView. Every
// artist and album a build reads is a node from the start, kept as a 32-byte
// slot over the rows read (catalog/CatalogSlots.h); nothing is fetched later.
// An album's tracks, and the albums of an artist that a filter found by its
// own name, are populated by the window on the first click. Each node keeps
// its key, tag, image name and its position in the order nodes were added
// (the root is position 1). Nodes are found by key. Only this class adds or
// removes nodes; a rebuild drops them all at once in one model reset.

#include "catalog/CatalogReads.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <functional>
#include <memory>


namespace alv {

class CatalogModel;
class CatalogSlots;
class CatalogTree;

// A node of the catalog tree as a value; false when it names no node, also
// once its node is removed or the tree cleared (never another node then).
class CatalogNode {
public:
    CatalogNode() = default;

    explicit operator bool() const;
    friend bool operator==(const CatalogNode& a, const CatalogNode& b)
    {
        return a.mTree == b.mTree && a.mSlot == b.mSlot && a.mSerial == b.mSerial;
    }

    CatalogNode Parent() const;
    // All its children: a build's albums are nodes from the start, an
    // album's tracks once the window has populated it.
    int ChildCount() const;
    CatalogNode Child(int row) const;
    bool IsExpanded() const;
    void SetExpanded(bool expanded) const;
    QString Key() const;
    QString Text() const;
    QString Tag() const;
    QString Image() const;
    // Its place in the order nodes were added; 0 when it names no node.
    qint64 Position() const;

private:
    friend class CatalogTree;
    CatalogNode(CatalogTree* tree, qint32 slot, quint32 serial)
        : mTree(tree)
        , mSlot(slot)
        , mSerial(serial)
    {
    }
    CatalogTree* mTree = nullptr;
    qint32 mSlot = -1;
    quint32 mSerial = 0;
};

class CatalogTree {
public:
    explicit CatalogTree(QTreeView* view);
    ~CatalogTree();
    CatalogTree(const CatalogTree&) = delete;
    CatalogTree& operator=(const CatalogTree&) = delete;

    void Clear();
    // Clears the tree and builds it again with `root` at the top, the artists
    // of `rows` below it and their albums below them, as one model reset.
    // Returns the root.
    CatalogNode Rebuild(const NodeText& root, CatalogRows&& rows);
    // Adds a node as the last child of `parent` (or as the top-level root when
    // parent is none). Refuses a key already in the tree (returns none).
    CatalogNode Add(CatalogNode parent, const QString& key, const QString& text, const QString& tag,
                    const QString& image);
    // The same for many children of one parent at once, for building large trees.
    QList<CatalogNode> AddChildren(CatalogNode parent, const QList<NodeText>& nodes);
    // Removes a node with everything below it.
    void Remove(CatalogNode node);
    // Gives a node another key; refuses (false) a key another node has.
    bool SetKey(CatalogNode node, const QString& key);
    void SetText(CatalogNode node, const QString& text);

    CatalogNode Root() const;
    CatalogNode FindByKey(const QString& key) const;
    // Every node in the order it was added.
    QList<CatalogNode> NodesInOrder() const;
    // The first node after `from` in that order, going round to `from`
    // itself (from the first node when `from` names none), whose tag
    // `tagTest` takes and then whose text `textTest` takes; none when there
    // is no such node. The tag is its head, followed by what `tagRest` gives
    // when asked; texts are given as the tree keeps them, valid for the call
    // alone. Nothing is copied per node.
    using TagTest = std::function<bool(QStringView tag, const std::function<QStringView()>& tagRest)>;
    using TextTest = std::function<bool(QStringView text)>;
    CatalogNode NextInOrder(CatalogNode from, const TagTest& tagTest, const TextTest& textTest) const;
    int Count() const;

    // A sorted node keeps its children in text order (the program's order of
    // texts, base/TextOrder.h), also those added later; sorting it again puts
    // relabelled children back in order.
    void SetSorted(CatalogNode node);

    // The view's side: the current node, which nodes show expanded, scrolling.
    CatalogNode Current() const;
    void SetCurrent(CatalogNode node);
    void ScrollTo(CatalogNode node, QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible);
    // The node shown below `node`, as the arrow keys walk the view; none at the end.
    CatalogNode Below(CatalogNode node) const;
    CatalogNode NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(CatalogNode node) const;

    static QIcon IconFor(const QString& image);

private:
    friend class CatalogNode;

    CatalogNode Node(qint32 slot) const;
    // Whether `node` is a node of this tree as it is now.
    bool Owns(CatalogNode node) const;
    void InsertChildren(qint32 parent, const QList<qint32>& fresh);
    bool LessByText(qint32 a, qint32 b) const;

    QPointer<QTreeView> mView;
    std::unique_ptr<CatalogSlots> mSlots;
    QPointer<CatalogModel> mModel;
    QCollator mCollator; // the order of texts the reads give, for sorted parents
};

} // namespace alv
