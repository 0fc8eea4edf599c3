#pragma once

// The catalog tree's nodes as a model of our own behind a QTreeView: each node
// is one slot in an array (no object per node), keeping its key, tag, image
// name and its position in the order nodes were added (the root is position
// 1). Nodes are found by key. Only this class adds or removes nodes.
//
// A build makes slots for the artists alone: their albums stay in the rows
// read until the artist is first expanded, given children, sorted, found by
// key or made current. Every album keeps the position the build gave
// it, made or not. A rebuild drops all slots at once in one model reset.

#include "catalog/CatalogReads.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <vector>


namespace alv {

class CatalogModel;
class CatalogTree;

// A node of the catalog tree as a value; false when it names no node, also
// once its node is removed or the tree cleared (never another node then).
class CatalogNode {
public:
    CatalogNode() = default;

    explicit operator bool() const;
    friend bool operator==(const CatalogNode& a, const CatalogNode& b)
    {
        return a.mTree == b.mTree && a.mSlot == b.mSlot && a.mGeneration == b.mGeneration;
    }

    CatalogNode Parent() const;
    // The children made so far: an artist a build made holds its albums as
    // rows until they are first needed (the artist expanded, made current,
    // found, sorted or given children; see MakeAlbums).
    int ChildCount() const;
    CatalogNode Child(int row) const;
    bool IsExpanded() const;
    // Expanding makes the children first.
    void SetExpanded(bool expanded) const;
    QString Key() const;
    QString Text() const;

private:
    friend class CatalogTree;
    CatalogNode(CatalogTree* tree, qint32 slot, quint32 generation)
        : mTree(tree)
        , mSlot(slot)
        , mGeneration(generation)
    {
    }
    CatalogTree* mTree = nullptr;
    qint32 mSlot = -1;
    quint32 mGeneration = 0;
};

class CatalogTree {
public:
    explicit CatalogTree(QTreeView* view);
    ~CatalogTree();
    CatalogTree(const CatalogTree&) = delete;
    CatalogTree& operator=(const CatalogTree&) = delete;

    void Clear();
    // Clears the tree and builds it again with `root` at the top and the
    // artists of `rows` below it (albums made when first needed), as one
    // model reset. Returns the root.
    CatalogNode Rebuild(const NodeText& root, const CatalogRows& rows);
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
    // An album its artist still holds as a row is made first, with its brothers.
    CatalogNode FindByKey(const QString& key);
    // Every node in the order it was added; albums not yet made are made.
    QList<CatalogNode> NodesInOrder();
    // The nodes made so far, in the order they were added.
    QList<CatalogNode> MadeNodesInOrder() const;
    // Every node in the order it was added, made or not, as the finds walk it.
    struct Place {
        qint64 position;
        CatalogNode node; // none for an album its artist still holds as a row
        qsizetype row;
    };
    QList<Place> Places() const;
    QString Tag(const Place& place) const;
    QString Text(const Place& place) const;
    // The node of a place, made when it was not.
    CatalogNode NodeAt(const Place& place);
    int Count() const;

    static QString Key(CatalogNode node);
    static QString Tag(CatalogNode node);
    static QString Image(CatalogNode node);
    static QString Text(CatalogNode node);
    static qint64 Position(CatalogNode node);

    // A sorted node keeps its children in text order (the program's order of
    // texts, base/TextOrder.h), also those added later; sorting it again puts
    // relabelled children back in order.
    void SetSorted(CatalogNode node);

    // Makes the album nodes an artist still holds as rows.
    void MakeAlbums(CatalogNode node);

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
    friend class CatalogModel;

    enum class SlotKind : quint8 { Keyed, Artist, Album };
    struct Slot {
        QString text;          // unless it is kept in the rows read:
        PooledText rowText;    // its text in mRowTexts
        QString key;   // empty for an artist or album a build made: made from its id
        QString tag;   // for an album a build made, its picture key
        QString image; // empty for an artist or album a build made
        QList<qint32> children;
        qint64 id = -1;
        qint64 position = 0;
        qint32 parent = -1;
        qint32 row = 0;          // its place among its parent's children
        qint32 holder = -1;      // its place in mHolders while it holds albums as rows
        SlotKind kind = SlotKind::Keyed;
        bool sorted = false;
        bool alive = true;
    };

    CatalogNode Node(qint32 slot) const { return CatalogNode(const_cast<CatalogTree*>(this), slot, mGeneration); }
    static const Slot* SlotOf(CatalogNode node);
    // Whether `node` is a node of this tree as it is now.
    bool Owns(CatalogNode node) const;
    void DropSlots();
    // The artists of a build under `owner` in a tree just dropped, each
    // numbered before its albums, which stay rows until first needed.
    void AddArtists(qint32 owner, const CatalogRows& rows);
    // An artist's albums held as rows are made or gone: it holds none now.
    void ReleaseHolder(Slot& artist);
    qint32 NewSlot(Slot&& slot);
    void InsertChildren(qint32 parent, const QList<qint32>& fresh);
    void Forget(qint32 slot);
    void Renumber(qint32 parent, qsizetype from);
    bool HasKey(const QString& key) const;
    qint32 Lookup(const QString& key) const;
    // The slot of an album key's row in mHeld whose node is not made yet; -1 when none.
    qsizetype HeldAlbum(const QString& key) const;
    // The artist slot still holding row `row` of mHeld; -1 when none.
    qint32 HeldOwner(qsizetype row) const;
    // The artists and albums a build made, by id; made again when next needed.
    QHash<qint64, qint32>& IdIndex(SlotKind kind) const;
    void IndexSlot(qint32 index);
    void UnindexSlot(qint32 index);
    QString TextOf(const Slot& slot) const;
    QStringView TextView(const Slot& slot) const;
    static QString KeyOf(const Slot& slot);
    static QString TagOf(const Slot& slot);
    static QString ImageOf(const Slot& slot);
    bool LessByText(qint32 a, qint32 b) const;

    QPointer<QTreeView> mView;
    QPointer<CatalogModel> mModel;
    QCollator mCollator; // the order of texts the reads give, for sorted parents
    // Slot 0 is the model's invisible top; the root and everything else hang below it.
    std::vector<Slot> mSlots;
    quint32 mGeneration = 0; // counts the clears: a node of an earlier tree names nothing
    bool mQuiet = false;     // within a rebuild's reset: rows added are not announced
    int mAlive = 0;
    // Nodes that keep their key as given (the root, tracks, nodes added
    // later), by key; the artists and albums a build made, by id, so a build
    // makes no key text (the id index is made again when next needed).
    QHash<QString, qint32> mByKey;
    mutable QHash<qint64, qint32> mArtistIds;
    mutable QHash<qint64, qint32> mAlbumIds;
    mutable bool mIdsValid = true;
    qint64 mNextPosition = 1;

    // The albums of the last fresh build, and the artists that hold some as
    // rows; the texts of both, freed as one when the tree is.
    AlbumRows mHeld;
    TextPool mRowTexts;
    struct Holder {
        qsizetype first; // its rows in mHeld: first up to end
        qsizetype end;
        qint32 slot;     // -1 once made or removed
    };
    QList<Holder> mHolders;
    // The holders in the order of their rows in mHeld, made when first needed.
    mutable QList<qint32> mHoldersByRow;
    int mHeldCount = 0;
};

} // namespace alv
