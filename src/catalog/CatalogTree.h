#pragma once

// The catalog tree's nodes over a QTreeWidget: each node keeps its key, tag,
// image name and its position in the order nodes were added (the root is
// position 1), and nodes are found by key. Only this class adds or removes
// items, so the key index stays true.
//
// A build makes items for the artists alone: their albums stay in the rows
// read until the artist is first expanded, made current, sorted, found by key
// or given children, so a build and its drop cost little more than the read.
// Every album keeps the position the build gave it, made or not.

#include "catalog/CatalogReads.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace alv {

class CatalogItem;

class CatalogTree {
public:
    explicit CatalogTree(QTreeWidget* widget);
    ~CatalogTree();

    void Clear();
    // Adds a node as the last child of `parent` (or as the top-level root when
    // parent is null). Refuses a key already in the tree (returns null).
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& tag,
                         const QString& image);
    // The same for many children of one parent at once, for building large trees.
    QList<QTreeWidgetItem*> AddChildren(QTreeWidgetItem* parent, const QList<NodeText>& nodes);
    // Artists with their albums as a build reads them, each artist numbered
    // before its albums. Under a parent without children (a fresh build) the
    // albums are made when first needed; otherwise at once, skipping any node
    // whose key the tree already has.
    void AddArtists(QTreeWidgetItem* parent, const CatalogRows& rows);
    // Removes a node with everything below it.
    void Remove(QTreeWidgetItem* node);
    // Gives a node another key; refuses (false) a key another node has.
    bool SetKey(QTreeWidgetItem* node, const QString& key);

    QTreeWidgetItem* Root() const;
    // An album its artist still holds as a row is made first, with its brothers.
    QTreeWidgetItem* FindByKey(const QString& key);
    // Every node in the order it was added; albums not yet made are made.
    QList<QTreeWidgetItem*> NodesInOrder();
    // The nodes made so far, in the order they were added.
    QList<QTreeWidgetItem*> MadeNodesInOrder() const;
    // Every node in the order it was added, made or not, as the finds walk it.
    struct Place {
        qint64 position;
        QTreeWidgetItem* node; // null for an album its artist still holds as a row
        qsizetype row;
    };
    QList<Place> Places() const;
    QString Tag(const Place& place) const;
    QString Text(const Place& place) const;
    // The node of a place, made when it was not.
    QTreeWidgetItem* NodeAt(const Place& place);
    int Count() const;

    static QString Key(const QTreeWidgetItem* node);
    static QString Tag(const QTreeWidgetItem* node);
    static QString Image(const QTreeWidgetItem* node);
    static QString Text(const QTreeWidgetItem* node);
    static qint64 Position(const QTreeWidgetItem* node);

    // A sorted node keeps its children in text order, also those added later;
    // sorting it again puts relabelled children back in order.
    void SetSorted(QTreeWidgetItem* node);

    // Makes the album items an artist still holds as rows.
    void MakeAlbums(QTreeWidgetItem* node);

    static QIcon IconFor(const QString& image);

private:
    CatalogItem* MakeItem(const NodeText& data, qint64 position);
    void Forget(QTreeWidgetItem* node);
    bool HasKey(const QString& key) const;
    // The album row (in mPending) of an album key whose node is not made yet; -1 when none.
    qsizetype PendingAlbum(const QString& key) const;
    // The artist still holding the album row `row`, or null.
    CatalogItem* PendingOwner(qsizetype row) const;
    // Where the rows of a holder end: where the next one's start.
    qsizetype HolderEnd(qsizetype holder) const;

    QTreeWidget* mWidget;
    // Every keyed node made by its key; a full build leaves it to be made on first use.
    const QHash<QString, QTreeWidgetItem*>& Index() const;
    mutable QHash<QString, QTreeWidgetItem*> mByKey;
    mutable bool mIndexValid = true;
    // Track nodes by key: a build makes none, so a track is found (and the
    // tracks a click loads are checked) without making the whole index.
    QHash<QString, QTreeWidgetItem*> mTracksByKey;
    QTreeWidgetItem* Lookup(const QString& key) const;
    qint64 mNextPosition = 1;

    // The albums of the last fresh build, and for each artist holding some of
    // them as rows its item and where its rows start (in build order).
    AlbumRows mPending;
    struct Holder {
        qsizetype firstAlbum;
        CatalogItem* artist; // null once made or removed
    };
    QList<Holder> mHolders;
    int mPendingCount = 0;
    QMetaObject::Connection mOnExpand;
    QMetaObject::Connection mOnCurrent;
};

} // namespace alv
