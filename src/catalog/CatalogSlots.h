#pragma once

// The catalog tree's storage, private to CatalogTree.cpp. Every node is one
// 32-byte slot in an array, each artist and album of a build included: no
// node is fetched later. A build's artists and albums read their texts from
// the rows read, which are never written once built; the root, tracks, nodes
// added later and nodes edited keep theirs in an own record. A parent's
// children are a run of consecutive slots, as a build lays them out, until a
// change a run cannot hold turns them into a list of their own.
//
// This knows nothing of Qt's models: the tree announces every change it
// makes here.

#include "catalog/CatalogReads.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace alv {

enum class SlotKind : quint8 { Own, Artist, Album };

struct Slot {
    qint32 position = 0;    // the order nodes were added in; the root is 1
    qint32 parent = -1;
    qint32 row = 0;         // among its parent's children
    qint32 source = -1;     // an artist's row in the artists read, an album's in the albums read
    qint32 firstChild = -1; // the children are slots firstChild on, unless listed
    qint32 childCount = 0;
    quint32 serial = 0;     // a node value names this slot only while their serials match
    SlotKind kind = SlotKind::Own;
    quint8 flags = 0;
};

class CatalogSlots {
public:
    CatalogSlots();

    // Slot 0 is the invisible top, which is no node; the root hangs below it.
    bool IsNode(qint32 slot) const
    {
        return slot > 0 && slot < static_cast<qint32>(mSlots.size()) && (mSlots[slot].flags & kAlive);
    }
    bool Names(qint32 slot, quint32 serial) const { return IsNode(slot) && mSlots[slot].serial == serial; }
    quint32 Serial(qint32 slot) const { return mSlots[slot].serial; }
    qint32 Parent(qint32 slot) const { return mSlots[slot].parent; }
    int Row(qint32 slot) const { return mSlots[slot].row; }
    int ChildCount(qint32 slot) const { return mSlots[slot].childCount; }
    qint32 ChildAt(qint32 slot, int row) const;
    QList<qint32> Children(qint32 slot) const;
    bool IsSorted(qint32 slot) const { return mSlots[slot].flags & kSorted; }
    qint64 Position(qint32 slot) const { return mSlots[slot].position; }
    QStringView TextView(qint32 slot) const;
    QString Text(qint32 slot) const;
    QString Key(qint32 slot) const;
    QString Tag(qint32 slot) const;
    // The same without a text of its own, as its head followed by the rest:
    // an album read's tag is the tag of albums and its picture key, which a
    // scan of many nodes reads only where the head does not decide.
    // Asks for the memory TextView reads: the row first, some nodes ahead,
    // then the text, fewer nodes ahead, once the row is at hand.
    void PrefetchRow(qint32 slot) const;
    void PrefetchText(qint32 slot) const;
    QStringView TagHead(qint32 slot) const;
    QStringView TagRest(qint32 slot) const;
    QString Image(qint32 slot) const;
    // The node a key names, in its exact form only; -1 when none.
    qint32 Find(const QString& key) const;
    int Count() const { return mAlive; }
    // Every node in the order it was added.
    QList<qint32> InOrder() const;

    // Drops every node: slots named before name nothing from now on.
    void Reset();
    // After a reset: `root` below the top, the artists of `rows` below it and
    // each artist's albums below it. Returns the root.
    qint32 Build(const NodeText& root, CatalogRows&& rows);
    // A node of its own, not yet anyone's child. The caller has checked its key.
    qint32 AddOwn(const NodeText& node);
    void InsertChildren(qint32 parent, int row, const QList<qint32>& children);
    void SetChildren(qint32 parent, const QList<qint32>& order);
    // Takes a node from its parent and drops it with everything below it.
    void Remove(qint32 slot);
    void SetKey(qint32 slot, const QString& key);
    void SetText(qint32 slot, const QString& text);
    void SetSorted(qint32 slot) { mSlots[slot].flags |= kSorted; }

private:
    static constexpr quint8 kAlive = 1;
    static constexpr quint8 kSorted = 2;
    static constexpr quint8 kListed = 4; // its children are in mLists, not a run

    struct OwnNode {
        QString key;
        QString text;
        QString tag;
        QString image;
    };

    QList<qint32>& ListOf(qint32 parent);
    void Renumber(qint32 parent, int from);
    void MakeOwn(qint32 slot);
    void Forget(qint32 slot);
    void Unindex(qint32 slot);
    QHash<qint64, qint32>& IdIndex(SlotKind kind) const;

    LargeArray<Slot> mSlots;
    std::vector<qint32> mFree; // slots of removed nodes, reused first
    quint32 mSerial = 0;       // goes up at each reset and each reuse
    int mAlive = 0;
    qint32 mNextPosition = 1;
    // The rows of the last build, read-only: its nodes' texts.
    LargeArray<ArtistRow> mArtists;
    AlbumRows mAlbums;
    TextPool mTexts;
    QHash<qint32, OwnNode> mOwn;
    QHash<qint32, QList<qint32>> mLists;
    // Own nodes by key; a build's nodes by id, made when first needed after a
    // build so a build makes no key text.
    QHash<QString, qint32> mByKey;
    mutable QHash<qint64, qint32> mArtistIds;
    mutable QHash<qint64, qint32> mAlbumIds;
    mutable bool mIdsValid = true;
};

} // namespace alv
