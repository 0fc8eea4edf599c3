/*
 * Gives other windows a narrow way to work on the main window by passing calls on to the single
 * frmDataTree instance. Tree nodes travel as string keys, which are turned back into nodes on each
 * call, so callers hold no node that could go stale. The face keeps no state: the tree, the
 * selected tag and the disc's contents live in the window. Since reaching the instance loads the
 * window, the calls about the selection ask IsLoaded first.
 */
#include "catalog/MainWindowFace.h"

#include "catalog/frmDataTree.h"
#include "shared/NodeKeys.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTreeView>

namespace alv {

namespace {

frmDataTree& Main()
{
    return frmDataTree::Instance();
}

// A keyed node, never the root.
CatalogNode KeyedNode(const QString& key)
{
    return Main().Tree().FindByKey(key);
}

// The root is the one node without a key.
CatalogNode NodeOf(const QString& key)
{
    return key.isEmpty() ? Main().Tree().Root() : KeyedNode(key);
}

// One per process: it outlives every load and unload of the window.
MainWindowFace& Face()
{
    static MainWindowFace face;
    return face;
}

} // namespace

MainWindowRoles MainWindowFace::Roles()
{
    // One object fills all three roles, so a change made through one interface shows at once
    // through the others.
    MainWindowFace& face = Face();
    return { face, face, face };
}

bool MainWindowFace::IsLoaded() const
{
    return frmDataTree::IsLoaded();
}

void MainWindowFace::ReloadTree()
{
    Main().cmdReloadTree_Click();
}

std::optional<QString> MainWindowFace::SelectedKey() const
{
    // Tested before Main(), which would load the window only to report that nothing is selected.
    if (!IsLoaded())
        return std::nullopt;
    const CatalogNode node = Main().Tree().Current();
    // No value means no window or no selection. A selected root does give a value, an empty
    // string, because the root has no key.
    return node ? std::optional<QString>(node.Key()) : std::nullopt;
}

QString MainWindowFace::SelectedTag() const
{
    return IsLoaded() ? Main().mSelectedTag : QString();
}

void MainWindowFace::SetSelectedTag(const QString& tag)
{
    // With no window loaded the tag is dropped, not kept for the next load.
    if (IsLoaded())
        Main().mSelectedTag = tag;
}

bool MainWindowFace::HasNode(const QString& key)
{
    return static_cast<bool>(KeyedNode(key));
}

QString MainWindowFace::ParentKey(const QString& key)
{
    const CatalogNode node = NodeOf(key);
    // An empty answer has two meanings: no such node, or a parent that is the root. A caller that
    // must tell them apart asks HasNode as well.
    return node ? node.Parent().Key() : QString();
}

QString MainWindowFace::FirstChildKey(const QString& key)
{
    const CatalogNode node = NodeOf(key);
    return node && node.ChildCount() > 0 ? node.Child(0).Key() : QString();
}

QString MainWindowFace::NodeText(const QString& key)
{
    return NodeOf(key).Text();
}

bool MainWindowFace::AddNode(
    const QString& parentKey, const QString& key, const QString& text, const QString& pictureKey)
{
    QString tag;
    QString image;
    // The key alone decides the kind, and with it the tag and image. pictureKey counts for albums
    // only.
    switch (KindOfKey(key)) {
    case NodeKind::Artist:
        tag = QLatin1String(kArtistTag);
        image = QStringLiteral("artist");
        break;
    case NodeKind::Album:
        tag = AlbumTag(pictureKey);
        image = QStringLiteral("CD");
        break;
    case NodeKind::Track:
        tag = QLatin1String(kTrackTag);
        image = QStringLiteral("song");
        break;
    case NodeKind::Root:
        return false;
    }
    // An empty parentKey puts the node under the root; an unknown one ends in false before
    // anything is added.
    CatalogNode parent = NodeOf(parentKey);
    return parent && Main().Tree().Add(parent, key, text, tag, image);
}

void MainWindowFace::AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId)
{
    Main().AddAlbumNode(albumTitle, albumId, artistId);
}

bool MainWindowFace::RelabelNode(const QString& key, const QString& text, const QString& newKey)
{
    CatalogNode node = KeyedNode(key);
    // The key changes before the text, so a refused key leaves the node's old text in place. An
    // empty newKey keeps the key and changes the text only.
    if (!node || (!newKey.isEmpty() && !Main().Tree().SetKey(node, newKey)))
        return false;
    Main().Tree().SetText(node, text);
    return true;
}

void MainWindowFace::RemoveNode(const QString& key)
{
    Main().Tree().Remove(KeyedNode(key));
}

void MainWindowFace::SortChildren(const QString& key)
{
    CatalogNode node = NodeOf(key);
    if (!node)
        return;
    CatalogTree& tree = Main().Tree();
    tree.SetSorted(node);
    // A selected node among those sorted may have moved out of sight; the
    // view brings a node into view only when it becomes the selected one.
    const CatalogNode current = tree.Current();
    // The walk starts at the parent, so sorting the children of the selected node itself scrolls
    // nothing. With a track selected, sorting its artist matches on the second step: album, then
    // artist.
    for (CatalogNode above = current.Parent(); above; above = above.Parent())
        if (above == node) {
            tree.ScrollTo(current);
            return;
        }
}

bool MainWindowFace::SelectNode(const QString& key, Reveal reveal)
{
    CatalogNode node = KeyedNode(key);
    if (node && reveal == Reveal::Yes)
        Main().SelectAndReveal(node);
    else if (node)
        Main().SelectNode(node);
    return static_cast<bool>(node);
}

bool MainWindowFace::ReloadTracks(const QString& albumKey)
{
    frmDataTree& main = Main();
    CatalogNode album = main.Tree().FindByKey(albumKey);
    if (!album)
        return false;
    // Selected first: the selection may be one of the track nodes about to
    // go, and the tracks load under the selection.
    main.SelectNode(album);
    // Child 0 is taken each time and the count read afresh, since every removal moves the
    // remaining children up.
    while (album.ChildCount() > 0)
        main.Tree().Remove(album.Child(0));
    main.LoadTracks();
    return true;
}

void MainWindowFace::ShowThumbnail(const QImage& picture)
{
    QLabel* thumbnail = Main().imgAlbumCover;
    thumbnail->setPixmap(QPixmap::fromImage(picture));
    // A label hidden earlier stays hidden when it gets a new pixmap, so it has to be shown
    // explicitly.
    thumbnail->show();
}

void MainWindowFace::HideThumbnail()
{
    Main().HideThumbnail();
}

ICdDevice& MainWindowFace::CdDevice()
{
    return *Main().MMControl1;
}

QString MainWindowFace::TOC() const
{
    return Main().mTOC;
}

void MainWindowFace::SetTOC(const QString& toc, const QString& length)
{
    Main().mTOC = toc;
    Main().mDiscLength = length;
}

int MainWindowFace::GetTOC()
{
    return Main().GetTOC();
}

int MainWindowFace::AddTOC(qint32 insertionOrder, QString& loadedAlbum)
{
    return Main().AddTOC(insertionOrder, loadedAlbum);
}

int MainWindowFace::GetDiscInfoCDDB(
    qint32 batch, const BatchSlot& slot, LookupFailure* failure, QString* addedAlbum)
{
    return Main().GetDiscInfoCDDB(batch, slot, failure, addedAlbum);
}

bool MainWindowFace::AddDiscToDB(std::optional<ICddbDisc>& currentDisc)
{
    return Main().AddDiscToDB(currentDisc);
}

} // namespace alv
