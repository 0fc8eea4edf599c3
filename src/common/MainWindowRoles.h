#pragma once

// The main window as the other windows reach it, one interface for each role
// it plays for them: its catalog tree in node keys and texts (never its
// items), its album thumbnail, and its CD drive with the table of contents its
// lookups work on. A window is handed the roles it uses. Keys are those of
// shared/NodeKeys.h. The root, the one node without a key, is read, added
// under and sorted by the empty key; no other window relabels, removes or
// selects it. The main window hands its roles to the windows it opens; IsLoaded
// turns false once it starts going, and a window that can outlive it (the
// player) stops asking them when it has gone.

#include "platform/cddb/CddbTypes.h"

#include <QString>

#include <optional>

class QImage;

namespace alv {

class ICdDevice;

class ICatalogTree {
public:
    virtual ~ICatalogTree() = default;

    virtual bool IsLoaded() const = 0;
    // Rebuilds the whole tree: the active filter is lifted and the thumbnail hidden.
    virtual void ReloadTree() = 0;

    // The key of the selected node; none when nothing is selected.
    virtual std::optional<QString> SelectedKey() const = 0;
    // The tag of the node selected last by a click, a find or a save
    // ("Database" for the root); selecting by code leaves it.
    virtual QString SelectedTag() const = 0;
    virtual void SetSelectedTag(const QString& tag) = 0;
    // Whether the tree shows the node keyed `key` (a filtered tree may not).
    virtual bool HasNode(const QString& key) = 0;
    // The key of the node above the node keyed `key`, the key of its first
    // child, its text; empty when there is no such node.
    virtual QString ParentKey(const QString& key) = 0;
    virtual QString FirstChildKey(const QString& key) = 0;
    virtual QString NodeText(const QString& key) = 0;

    // Adds a node as the last child of the node keyed `parentKey` (kept in
    // text order when that node's children are sorted). Its tag and picture
    // follow from its kind; an album's tag carries `pictureKey`. False, with
    // nothing added, when there is no such parent or the key is already in the tree.
    virtual bool AddNode(
        const QString& parentKey, const QString& key, const QString& text, const QString& pictureKey)
        = 0;
    // An album node under its artist's node, with the album's picture key read
    // from the collection; a missing artist or a key already there is told to the user.
    virtual void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId) = 0;
    // Gives the node keyed `key` another text and, when `newKey` is not empty,
    // that key. False, with nothing changed, when there is no such node or
    // another node has `newKey`.
    virtual bool RelabelNode(const QString& key, const QString& text, const QString& newKey) = 0;
    // Removes the node keyed `key` with everything below it.
    virtual void RemoveNode(const QString& key) = 0;
    // Keeps the children of the node keyed `key` in text order from now on,
    // and puts them back in order now; a selected node among them stays in view.
    virtual void SortChildren(const QString& key) = 0;

    // Yes: the node's ancestors are expanded and it is scrolled into view.
    enum class Reveal { No, Yes };
    // Selects the node keyed `key` as a find does (no click is simulated).
    // False when there is no such node.
    virtual bool SelectNode(const QString& key, Reveal reveal) = 0;
    // Selects the album node keyed `albumKey` and makes its track nodes again
    // from the collection. False when there is no such node.
    virtual bool ReloadTracks(const QString& albumKey) = 0;
};

// The thumbnail beside the tree.
class IThumbnail {
public:
    virtual ~IThumbnail() = default;

    virtual bool IsLoaded() const = 0;
    virtual void ShowThumbnail(const QImage& picture) = 0;
    virtual void HideThumbnail() = 0;
};

// The main window's own CD drive and the disc its lookups work on.
class IDiscDrive {
public:
    virtual ~IDiscDrive() = default;

    virtual bool IsLoaded() const = 0;
    virtual ICdDevice& CdDevice() = 0;
    // The table of contents the main window's lookups and saves work on; it is
    // set with that disc's length "m:ss", which a new album is saved with.
    virtual QString TOC() const = 0;
    virtual void SetTOC(const QString& toc, const QString& length) = 0;
    // Reads the disc in the drive into both; 0 read, 1 none, else the error number.
    [[nodiscard]] virtual int GetTOC() = 0;
    // Stores the disc of TOC() as pending; the results and `loadedAlbum` as
    // AddTOC of lookup/PendingDisc.h gives them.
    [[nodiscard]] virtual int AddTOC(qint32 insertionOrder, QString& loadedAlbum) = 0;
    // Looks the disc of TOC() up and saves what is found in `slot`, adding
    // its nodes to the tree; `failure`, when given, as GetDiscInfoCDDB of
    // lookup/DiscLookup.h sets it, and `addedAlbum`, when given, the saved
    // album's "Added album: " line (empty when none was saved).
    [[nodiscard]] virtual int GetDiscInfoCDDB(
        qint32 batch, const BatchSlot& slot, LookupFailure* failure, QString* addedAlbum)
        = 0;
    // Saves a disc from the service under TOC(), adding its nodes to the tree.
    virtual bool AddDiscToDB(std::optional<ICddbDisc>& currentDisc) = 0;
};

// The roles a window passes on to the windows it opens when they need all three.
struct MainWindowRoles {
    ICatalogTree& tree;
    IThumbnail& thumbnail;
    IDiscDrive& drive;
};

} // namespace alv
