#pragma once

// The main window as the other windows reach it: its catalog tree in node
// keys and texts (never its items), its album thumbnail, its CD drive and the
// table of contents its lookups work on. Keys are those of shared/NodeKeys.h.
// The root, the one node without a key, is read, added under and sorted by
// the empty key; no other window relabels, removes or selects it. Every function but IsLoaded and SelectedKey
// loads the main window when it is not loaded (touching a window loads it):
// a caller that must not bring it back asks IsLoaded first.

#include "platform/cddb/CddbTypes.h"

#include <QString>

#include <optional>

class QImage;
class QWidget;

namespace alv {

class ICdDevice;

class CatalogWindow {
public:
    CatalogWindow() = delete;

    static bool IsLoaded();
    // The main window itself, to show it or to own a window opened over it.
    static QWidget& Window();

    // Rebuilds the whole tree: the active filter is lifted and the thumbnail hidden.
    static void ReloadTree();

    // The key of the selected node; none when nothing is selected or the main
    // window is not loaded.
    static std::optional<QString> SelectedKey();
    // Whether the tree shows the node keyed `key` (a filtered tree may not).
    static bool HasNode(const QString& key);
    // The key of the node above the node keyed `key`, the key of its first
    // child, its text; empty when there is no such node.
    static QString ParentKey(const QString& key);
    static QString FirstChildKey(const QString& key);
    static QString NodeText(const QString& key);

    // Adds a node as the last child of the node keyed `parentKey` (kept in
    // text order when that node's children are sorted). Its tag and picture
    // follow from its kind; an album's tag carries `pictureKey`. False, with
    // nothing added, when there is no such parent or the key is already in the tree.
    static bool AddNode(const QString& parentKey, const QString& key, const QString& text,
        const QString& pictureKey = QString());
    // An album node under its artist's node, with the album's picture key read
    // from the collection; a missing artist or a key already there is told to the user.
    static void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId);
    // Gives the node keyed `key` another text and, when `newKey` is given,
    // that key. False, with nothing changed, when there is no such node or
    // another node has `newKey`.
    static bool RelabelNode(const QString& key, const QString& text, const QString& newKey = QString());
    // Removes the node keyed `key` with everything below it.
    static void RemoveNode(const QString& key);
    // Keeps the children of the node keyed `key` in text order from now on,
    // and puts them back in order now; a selected node among them stays in view.
    static void SortChildren(const QString& key);

    // Selects the node keyed `key` as a find does (no click is simulated);
    // the second also expands its ancestors and scrolls it into view. False
    // when there is no such node.
    static bool SelectNode(const QString& key);
    static bool SelectAndRevealNode(const QString& key);
    // Selects the album node keyed `albumKey` and makes its track nodes again
    // from the collection. False when there is no such node.
    static bool ReloadTracks(const QString& albumKey);

    // The thumbnail beside the tree.
    static void ShowThumbnail(const QImage& picture);
    static void HideThumbnail();

    // The main window's own CD drive.
    static ICdDevice& CdDevice();
    // The table of contents the main window's lookups and saves work on.
    static QString TOC();
    static void SetTOC(const QString& toc);
    // Reads the disc in the drive into TOC(); 0 read, 1 none, else the error number.
    [[nodiscard]] static int GetTOC();
    // Stores the disc of TOC() as pending; the results of AddTOC in lookup/PendingDisc.h.
    [[nodiscard]] static int AddTOC(qint32 insertionOrder);
    // Looks the disc of TOC() up and saves what is found, adding its nodes to the tree.
    [[nodiscard]] static int GetDiscInfoCDDB(qint32 batch, LookupFailure* failure = nullptr);
    // Saves a disc from the service under TOC(), adding its nodes to the tree.
    static bool AddDiscToDB(std::optional<ICddbDisc>& currentDisc);
};

} // namespace alv
