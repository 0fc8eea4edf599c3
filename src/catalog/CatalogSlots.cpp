/*
 * Keeps the catalog tree in one array in which nodes refer to each other by slot number. Build
 * lays out a whole tree from the rows read, with children in runs and no text made for artists or
 * albums. Later edits pay only for what they touch: ListOf gives a changed parent a list of
 * children, and MakeOwn gives an edited node its own texts. A change to a list is followed by
 * Renumber, which brings rows and child counts back in step with it. Find looks in two indexes, by
 * key text for own nodes and by id for nodes read, and edits have to keep both in step.
 */
#include "catalog/CatalogSlots.h"

#include "shared/NodeKeys.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace alv {

namespace {

// Static, so that TagHead can hand out a view of it that stays good after the call.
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

// Seven 4-byte fields take 28 bytes, kind and flags two more, and alignment rounds the 30 up to
// 32.
static_assert(sizeof(Slot) == 32, "a build makes one slot per artist and album");

CatalogSlots::CatalogSlots()
{
    Reset();
}

void CatalogSlots::Reset()
{
    // A build's nodes own no text: the tree goes in a few blocks.
    mSlots = {};
    mSlots.emplace_back(); // the invisible top
    mFree = {};
    // Raised, not set back to zero: slot numbers start over after a reset, and only the serial
    // tells the new slot 5 from the old one.
    ++mSerial;
    mAlive = 0;
    mNextPosition = 1;
    mArtists = {};
    mAlbums = {};
    mTexts = {};
    mOwn.clear();
    mLists.clear();
    mByKey.clear();
    mArtistIds.clear();
    mAlbumIds.clear();
    // No nodes and two empty maps agree, so the id index counts as made.
    mIdsValid = true;
}

qint32 CatalogSlots::Build(const NodeText& root, CatalogRows&& rows)
{
    // The free list is empty after a reset, so the root gets slot 1 and position 1, and all slots
    // made below go at the end of the array.
    const qint32 top = AddOwn(root);
    mSlots[0].firstChild = top;
    mSlots[0].childCount = 1;
    mSlots[top].parent = 0;
    // Into a tree of nothing but its root nothing can clash: no key is
    // looked up, and the id index is made when next needed.
    mIdsValid = false;
    mArtists = std::move(rows.artists);
    mAlbums = std::move(rows.albums);
    mTexts = std::move(rows.texts);
    const auto artists = static_cast<qint32>(mArtists.size());
    qsizetype albums = 0;
    for (const ArtistRow& artist : std::as_const(mArtists))
        albums += artist.albumsEnd - artist.firstAlbum;
    mSlots.reserve(mSlots.size() + artists + albums);

    // The artists first, so the root's children are one run; each artist is
    // numbered before its albums, which come after all artists, in runs.
    const auto firstArtist = static_cast<qint32>(mSlots.size());
    mSlots[top].firstChild = firstArtist;
    mSlots[top].childCount = artists;
    // With two artists of 2 and 3 albums, the root is slot 1, the artists are slots 2 and 3, and
    // their albums are slots 4 to 5 and 6 to 8. An artist without albums gets the start of the
    // next run, which is harmless as its child count is 0.
    qint32 nextAlbum = firstArtist + artists;
    for (qint32 row = 0; row < artists; ++row) {
        const ArtistRow& artist = mArtists[std::size_t(row)];
        Slot& slot = mSlots.emplace_back();
        slot.kind = SlotKind::Artist;
        slot.source = row;
        slot.parent = top;
        slot.row = row;
        slot.position = mNextPosition++;
        slot.firstChild = nextAlbum;
        slot.childCount = static_cast<qint32>(artist.albumsEnd - artist.firstAlbum);
        slot.serial = mSerial;
        slot.flags = kAlive;
        nextAlbum += slot.childCount;
        // Leaves room for the albums, which get their slots in the next loop. In the example above
        // the artists have positions 2 and 5, and the albums 3, 4 and 6 to 8.
        mNextPosition += slot.childCount;
    }
    // Must go through artists and albums in the same order as the loop above, because firstChild
    // already says where each album's slot will be.
    for (qint32 row = 0; row < artists; ++row) {
        const ArtistRow& artist = mArtists[std::size_t(row)];
        const qint32 position = mSlots[firstArtist + row].position;
        for (qsizetype album = artist.firstAlbum; album < artist.albumsEnd; ++album) {
            Slot& slot = mSlots.emplace_back();
            slot.kind = SlotKind::Album;
            slot.source = static_cast<qint32>(album);
            slot.parent = firstArtist + row;
            slot.row = static_cast<qint32>(album - artist.firstAlbum);
            slot.position = position + 1 + slot.row;
            slot.serial = mSerial;
            slot.flags = kAlive;
        }
    }
    mAlive += artists + static_cast<int>(albums);
    return top;
}

qint32 CatalogSlots::AddOwn(const NodeText& node)
{
    qint32 slot;
    if (!mFree.empty()) {
        slot = mFree.back();
        mFree.pop_back();
        mSlots[slot] = Slot();
        mSlots[slot].serial = ++mSerial; // a value of the node removed names nothing
    } else {
        slot = static_cast<qint32>(mSlots.size());
        mSlots.emplace_back().serial = mSerial;
    }
    // A reused slot gets a new position too, so its node comes last in InOrder however low the
    // slot number is.
    mSlots[slot].position = mNextPosition++;
    mSlots[slot].flags = kAlive;
    mOwn.insert(slot, OwnNode{node.key, node.text, node.tag, node.image});
    // Nodes with an empty key stay out of the index, so there may be many of them and Find meets
    // none.
    if (!node.key.isEmpty())
        mByKey.insert(node.key, slot);
    ++mAlive;
    return slot;
}

// The row is not checked here: callers keep it from 0 to below the child count.
qint32 CatalogSlots::ChildAt(qint32 slot, int row) const
{
    const Slot& parent = mSlots[slot];
    return (parent.flags & kListed) ? mLists.constFind(slot)->at(row) : parent.firstChild + row;
}

QList<qint32> CatalogSlots::Children(qint32 slot) const
{
    const Slot& parent = mSlots[slot];
    if (parent.flags & kListed)
        return mLists.value(slot);
    QList<qint32> children(parent.childCount);
    std::iota(children.begin(), children.end(), parent.firstChild);
    return children;
}

QList<qint32>& CatalogSlots::ListOf(qint32 parent)
{
    // A run is copied into a list once, at the first change it cannot hold.
    if (!(mSlots[parent].flags & kListed)) {
        // Children reads the run only while the flag is unset, so the copy has to come before the
        // flag. The reference returned below points into a hash and may not be kept while another
        // parent gets its list.
        mLists.insert(parent, Children(parent));
        mSlots[parent].flags |= kListed;
        mSlots[parent].firstChild = -1;
    }
    return mLists[parent];
}

void CatalogSlots::Renumber(qint32 parent, int from)
{
    const QList<qint32>& children = ListOf(parent);
    mSlots[parent].childCount = static_cast<qint32>(children.size());
    // Rows before `from` are still right. After row 1 of 4 is taken out, only the new rows 1 and 2
    // are written.
    for (int row = from; row < children.size(); ++row)
        mSlots[children.at(row)].row = row;
}

void CatalogSlots::InsertChildren(qint32 parent, int row, const QList<qint32>& children)
{
    for (qint32 child : children)
        mSlots[child].parent = parent;
    QList<qint32>& list = ListOf(parent);
    // Opens the whole gap at once and then fills it, so the children after it shift a single time.
    list.insert(row, children.size(), -1);
    std::copy(children.cbegin(), children.cend(), list.begin() + row);
    Renumber(parent, row);
}

// The order must hold the very children the parent has now: no parent field is set here and no
// node is dropped.
void CatalogSlots::SetChildren(qint32 parent, const QList<qint32>& order)
{
    ListOf(parent) = order;
    Renumber(parent, 0);
}

void CatalogSlots::Remove(qint32 slot)
{
    const qint32 parent = mSlots[slot].parent;
    const int row = mSlots[slot].row;
    // The parent's list is mended before Forget gives the slot up for reuse. Forget touches no
    // parent's list, so a large subtree goes without a list being made for each run in it.
    ListOf(parent).removeAt(row);
    Renumber(parent, row);
    Forget(slot);
}

void CatalogSlots::Forget(qint32 slot)
{
    // Children go first, while the list and the child count that lead to them still stand. Unindex
    // likewise needs the own record for its key, so it comes before that record is removed.
    for (int row = 0; row < mSlots[slot].childCount; ++row)
        Forget(ChildAt(slot, row));
    Unindex(slot);
    mOwn.remove(slot);
    mLists.remove(slot);
    mSlots[slot].flags = 0;
    mSlots[slot].childCount = 0;
    mFree.push_back(slot);
    --mAlive;
}

void CatalogSlots::Unindex(qint32 slot)
{
    const Slot& node = mSlots[slot];
    // Must run while kind and source still tell where the node is indexed. With the id index not
    // made there is nothing to take out, as IdIndex later passes over dead and own nodes.
    if (node.kind == SlotKind::Own) {
        const auto own = mOwn.constFind(slot);
        if (own != mOwn.constEnd() && !own->key.isEmpty())
            mByKey.remove(own->key);
    } else if (mIdsValid) {
        IdIndex(node.kind).remove(
            node.kind == SlotKind::Artist ? mArtists[std::size_t(node.source)].id : mAlbums.Id(node.source));
    }
}

void CatalogSlots::MakeOwn(qint32 slot)
{
    // An edited node keeps its own texts: the rows read are never written.
    if (mSlots[slot].kind == SlotKind::Own)
        return;
    // All four texts are read while the kind still points at the rows. The slot, serial, position
    // and children stay the same, so node values and model indexes go on naming this node.
    OwnNode own{Key(slot), Text(slot), Tag(slot), Image(slot)};
    Unindex(slot);
    mSlots[slot].kind = SlotKind::Own;
    mSlots[slot].source = -1;
    mByKey.insert(own.key, slot);
    mOwn.insert(slot, std::move(own));
}

void CatalogSlots::SetKey(qint32 slot, const QString& key)
{
    MakeOwn(slot);
    OwnNode& own = mOwn[slot];
    if (!own.key.isEmpty())
        mByKey.remove(own.key);
    own.key = key;
    // The key must be free by now, since an insert would take over another node's entry;
    // CatalogTree::SetKey checks that.
    if (!key.isEmpty())
        mByKey.insert(key, slot);
}

void CatalogSlots::SetText(qint32 slot, const QString& text)
{
    MakeOwn(slot);
    mOwn[slot].text = text;
}

// The view borrows from the pool or the own record, so use it before the node is edited or
// dropped.
QStringView CatalogSlots::TextView(qint32 slot) const
{
    const Slot& node = mSlots[slot];
    switch (node.kind) {
    case SlotKind::Artist: return mTexts.View(mArtists[std::size_t(node.source)].text);
    case SlotKind::Album: return mTexts.View(mAlbums.Title(node.source));
    case SlotKind::Own: break;
    }
    const auto own = mOwn.constFind(slot);
    return own == mOwn.constEnd() ? QStringView() : QStringView(own->text);
}

QString CatalogSlots::Text(qint32 slot) const
{
    // An own text is returned as the QString it is, which Qt shares; a text read has to be copied
    // out of the pool.
    if (mSlots[slot].kind == SlotKind::Own)
        return mOwn.value(slot).text;
    return TextView(slot).toString();
}

QString CatalogSlots::Key(qint32 slot) const
{
    const Slot& node = mSlots[slot];
    switch (node.kind) {
    case SlotKind::Artist: return ArtistKey(mArtists[std::size_t(node.source)].id);
    case SlotKind::Album: return AlbumKey(mAlbums.Id(node.source));
    case SlotKind::Own: break;
    }
    return mOwn.value(slot).key;
}

QString CatalogSlots::Tag(qint32 slot) const
{
    const Slot& node = mSlots[slot];
    switch (node.kind) {
    case SlotKind::Artist: return ArtistTag();
    case SlotKind::Album: return AlbumTagOf(mTexts.Text(mAlbums.TitleUId(node.source))); // its picture key
    case SlotKind::Own: break;
    }
    return mOwn.value(slot).tag;
}

void CatalogSlots::PrefetchRow(qint32 slot) const
{
    const Slot& node = mSlots[slot];
    if (node.kind == SlotKind::Album)
        mAlbums.Prefetch(node.source);
}

void CatalogSlots::PrefetchText(qint32 slot) const
{
    const Slot& node = mSlots[slot];
    if (node.kind == SlotKind::Album)
        mTexts.Prefetch(mAlbums.Title(node.source));
}

QStringView CatalogSlots::TagHead(qint32 slot) const
{
    switch (mSlots[slot].kind) {
    case SlotKind::Artist: return ArtistTag();
    case SlotKind::Album: {
        // Made once and kept, as the view returned needs a string that outlives the call.
        static const QString albums = AlbumTagOf(QString());
        return albums;
    }
    case SlotKind::Own: break;
    }
    const auto own = mOwn.constFind(slot);
    return own == mOwn.constEnd() ? QStringView() : QStringView(own->tag);
}

QStringView CatalogSlots::TagRest(qint32 slot) const
{
    const Slot& node = mSlots[slot];
    // Empty for artists and own nodes, whose head is already the whole tag.
    return node.kind == SlotKind::Album ? mTexts.View(mAlbums.TitleUId(node.source)) : QStringView();
}

QString CatalogSlots::Image(qint32 slot) const
{
    switch (mSlots[slot].kind) {
    case SlotKind::Artist: return ArtistImage();
    case SlotKind::Album: return AlbumImage();
    case SlotKind::Own: break;
    }
    return mOwn.value(slot).image;
}

QHash<qint64, qint32>& CatalogSlots::IdIndex(SlotKind kind) const
{
    // One flag covers both maps, so both are filled in one pass. Edited nodes are skipped here
    // because mByKey has them.
    if (!mIdsValid) {
        mArtistIds.clear();
        mAlbumIds.clear();
        mArtistIds.reserve(mArtists.size());
        mAlbumIds.reserve(mAlbums.Size());
        for (qint32 slot = 1; slot < static_cast<qint32>(mSlots.size()); ++slot) {
            const Slot& node = mSlots[slot];
            if (!(node.flags & kAlive))
                continue;
            if (node.kind == SlotKind::Artist)
                mArtistIds.insert(mArtists[std::size_t(node.source)].id, slot);
            else if (node.kind == SlotKind::Album)
                mAlbumIds.insert(mAlbums.Id(node.source), slot);
        }
        mIdsValid = true;
    }
    return kind == SlotKind::Artist ? mArtistIds : mAlbumIds;
}

qint32 CatalogSlots::Find(const QString& key) const
{
    // Own nodes come first: an artist or album that was edited has left the id index and is found
    // by its key text only.
    if (const auto own = mByKey.constFind(key); own != mByKey.constEnd())
        return *own;
    const NodeKind kind = KindOfKey(key);
    if (kind != NodeKind::Artist && kind != NodeKind::Album)
        return -1;
    // Only the exact form a build's node has: "ArtistID=07" names no node.
    const std::optional<qint64> id = IdOfKey(key);
    // The id is written out as a key again and compared, so a key that merely parses to the same
    // number is turned down.
    if (!id || (kind == NodeKind::Artist ? ArtistKey(*id) : AlbumKey(*id)) != key)
        return -1;
    return IdIndex(kind == NodeKind::Artist ? SlotKind::Artist : SlotKind::Album).value(*id, -1);
}

QList<qint32> CatalogSlots::InOrder() const
{
    // Positions are unique and below mNextPosition: placed, not sorted.
    std::vector<qint32> byPosition(mNextPosition, -1);
    for (qint32 slot = 1; slot < static_cast<qint32>(mSlots.size()); ++slot)
        if (mSlots[slot].flags & kAlive)
            byPosition[mSlots[slot].position] = slot;
    QList<qint32> order;
    order.reserve(mAlive);
    for (qint32 slot : byPosition)
        if (slot >= 0)
            order.append(slot);
    return order;
}

} // namespace alv
