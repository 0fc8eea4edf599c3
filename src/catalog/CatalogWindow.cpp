/*
 * Gives the other windows a set of static calls that all end at the one frmDataTree instance, and
 * holds no state of its own. Calls about the tree first turn a key into a CatalogNode, then read
 * or change the tree through that node, so no node outlives the call that looked it up. Calls
 * about the disc pass straight on to the main window and share the table of contents it keeps in
 * mTOC.
 */
#include "catalog/CatalogWindow.h"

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

} // namespace

bool CatalogWindow::IsLoaded()
{
    return frmDataTree::IsLoaded();
}

QWidget& CatalogWindow::Window()
{
    return Main();
}

void CatalogWindow::ReloadTree()
{
    Main().cmdReloadTree_Click();
}

std::optional<QString> CatalogWindow::SelectedKey()
{
    // Asked before Main() is touched, since Main() would load the window merely to find out what
    // is selected.
    if (!IsLoaded())
        return std::nullopt;
    const CatalogNode node = Main().Tree().Current();
    return node ? std::optional<QString>(CatalogTree::Key(node)) : std::nullopt;
}

bool CatalogWindow::HasNode(const QString& key)
{
    return static_cast<bool>(KeyedNode(key));
}

QString CatalogWindow::ParentKey(const QString& key)
{
    const CatalogNode node = NodeOf(key);
    // A node directly under the root also gives an empty string, because the root has no key, so
    // an empty result alone does not prove that `key` is missing; HasNode tells the two apart.
    return node ? CatalogTree::Key(node.Parent()) : QString();
}

QString CatalogWindow::FirstChildKey(const QString& key)
{
    const CatalogNode node = NodeOf(key);
    return node && node.ChildCount() > 0 ? CatalogTree::Key(node.Child(0)) : QString();
}

QString CatalogWindow::NodeText(const QString& key)
{
    return CatalogTree::Text(NodeOf(key));
}

bool CatalogWindow::AddNode(
    const QString& parentKey, const QString& key, const QString& text, const QString& pictureKey)
{
    QString tag;
    QString image;
    // The kind comes from the key alone, and `pictureKey` counts only for an album. A key of the
    // root's kind is refused before the parent is looked up.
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
    CatalogNode parent = NodeOf(parentKey);
    return parent && Main().Tree().Add(parent, key, text, tag, image);
}

void CatalogWindow::AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId)
{
    Main().AddAlbumNode(albumTitle, albumId, artistId);
}

bool CatalogWindow::RelabelNode(const QString& key, const QString& text, const QString& newKey)
{
    CatalogNode node = KeyedNode(key);
    // The key is changed before the text, so a refused `newKey` leaves the old text in place. An
    // empty `newKey` skips SetKey and the node keeps its key.
    if (!node || (!newKey.isEmpty() && !Main().Tree().SetKey(node, newKey)))
        return false;
    Main().Tree().SetText(node, text);
    return true;
}

void CatalogWindow::RemoveNode(const QString& key)
{
    Main().Tree().Remove(KeyedNode(key));
}

void CatalogWindow::SortChildren(const QString& key)
{
    CatalogNode node = NodeOf(key);
    if (!node)
        return;
    CatalogTree& tree = Main().Tree();
    tree.SetSorted(node);
    // A selected node among those sorted may have moved out of sight; the
    // view brings a node into view only when it becomes the selected one.
    const CatalogNode current = tree.Current();
    // The climb starts at the parent, so a selected node that is itself the one sorted does not
    // count, while one at any depth below it does: with a track selected, sorting its artist
    // matches on the second step, after the album.
    for (CatalogNode above = current.Parent(); above; above = above.Parent())
        if (above == node) {
            tree.ScrollTo(current);
            return;
        }
}

bool CatalogWindow::SelectNode(const QString& key)
{
    CatalogNode node = KeyedNode(key);
    // An unknown key leaves the selection as it was.
    if (node)
        Main().SelectNode(node);
    return static_cast<bool>(node);
}

bool CatalogWindow::SelectAndRevealNode(const QString& key)
{
    CatalogNode node = KeyedNode(key);
    if (node)
        Main().SelectAndReveal(node);
    return static_cast<bool>(node);
}

bool CatalogWindow::ReloadTracks(const QString& albumKey)
{
    frmDataTree& main = Main();
    CatalogNode album = main.Tree().FindByKey(albumKey);
    if (!album)
        return false;
    // Selected first: the selection may be one of the track nodes about to
    // go, and the tracks load under the selection.
    main.SelectNode(album);
    // The first child is removed each time because the rest move up. An index counting upwards
    // would miss some: of three tracks, removing 0 and then 1 leaves the middle one.
    while (album.ChildCount() > 0)
        main.Tree().Remove(album.Child(0));
    main.LoadTracks();
    return true;
}

void CatalogWindow::ShowThumbnail(const QImage& picture)
{
    QLabel* thumbnail = Main().imgAlbumCover;
    thumbnail->setPixmap(QPixmap::fromImage(picture));
    thumbnail->show();
}

void CatalogWindow::HideThumbnail()
{
    Main().HideThumbnail();
}

ICdDevice& CatalogWindow::CdDevice()
{
    return *Main().MMControl1;
}

QString CatalogWindow::TOC()
{
    return Main().mTOC;
}

void CatalogWindow::SetTOC(const QString& toc)
{
    // Replaces the same string GetTOC fills, so whichever ran last decides the disc that AddTOC,
    // GetDiscInfoCDDB and AddDiscToDB work on.
    Main().mTOC = toc;
}

int CatalogWindow::GetTOC()
{
    return Main().GetTOC();
}

int CatalogWindow::AddTOC(qint32 insertionOrder)
{
    return Main().AddTOC(insertionOrder);
}

int CatalogWindow::GetDiscInfoCDDB(qint32 batch, LookupFailure* failure)
{
    return Main().GetDiscInfoCDDB(batch, failure);
}

bool CatalogWindow::AddDiscToDB(std::optional<ICddbDisc>& currentDisc)
{
    // The disc goes on by non-const reference, so the caller's own object may be changed by the
    // save.
    return Main().AddDiscToDB(currentDisc);
}

} // namespace alv
