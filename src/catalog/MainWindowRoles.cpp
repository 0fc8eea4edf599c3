/*
 * Lets other windows read and change the main window's tree by string key, working directly on its
 * members. Each keyed call finds its node in mTree afresh, then acts on it; the calls that test
 * the node answer a missing one with false or an empty string where they return something. The
 * disc's contents and length are stored here too, for the lookup and the save to use later.
 */
#include "catalog/MainWindow.h"

#include "platform/ui/NestedWait.h"
#include "shared/NodeKeys.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace alv {

CatalogNode MainWindow::KeyedNode(const QString& key) const
{
    return mTree->FindByKey(key);
}

// Serves the calls where the root is a valid subject: reading, adding below it and sorting.
// Renaming, removing and selecting use KeyedNode, so there an empty key is not turned into the
// root.
CatalogNode MainWindow::NodeOf(const QString& key) const
{
    return key.isEmpty() ? mTree->Root() : KeyedNode(key);
}

bool MainWindow::IsLoaded() const
{
    // The caller already holds the window, so being loaded comes down to IsGoing not reporting it.
    return !IsGoing(this);
}

void MainWindow::ReloadTree()
{
    cmdReloadTree_Click();
}

std::optional<QString> MainWindow::SelectedKey() const
{
    const CatalogNode node = mTree->Current();
    return node ? std::optional<QString>(node.Key()) : std::nullopt;
}

bool MainWindow::HasNode(const QString& key)
{
    return static_cast<bool>(KeyedNode(key));
}

QString MainWindow::ParentKey(const QString& key)
{
    const CatalogNode node = NodeOf(key);
    // For an artist directly under the root the result is empty, just as for an unknown key.
    return node ? node.Parent().Key() : QString();
}

QString MainWindow::FirstChildKey(const QString& key)
{
    const CatalogNode node = NodeOf(key);
    // The count is tested first, so Child(0) is asked for only when there is one.
    return node && node.ChildCount() > 0 ? node.Child(0).Key() : QString();
}

QString MainWindow::NodeText(const QString& key)
{
    return NodeOf(key).Text();
}

bool MainWindow::AddNode(
    const QString& parentKey, const QString& key, const QString& text, const QString& pictureKey)
{
    QString tag;
    QString image;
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
        // A root key is refused because the tree already has its one root.
        return false;
    }
    CatalogNode parent = NodeOf(parentKey);
    return parent && mTree->Add(parent, key, text, tag, image);
}

bool MainWindow::RelabelNode(const QString& key, const QString& text, const QString& newKey)
{
    CatalogNode node = KeyedNode(key);
    // If SetKey refuses, the method returns before the text is touched, so a failed call leaves no
    // half-renamed node.
    if (!node || (!newKey.isEmpty() && !mTree->SetKey(node, newKey)))
        return false;
    mTree->SetText(node, text);
    return true;
}

void MainWindow::RemoveNode(const QString& key)
{
    mTree->Remove(KeyedNode(key));
}

void MainWindow::SortChildren(const QString& key)
{
    CatalogNode node = NodeOf(key);
    if (!node)
        return;
    mTree->SetSorted(node);
    // A selected node among those sorted may have moved out of sight; the
    // view brings a node into view only when it becomes the selected one.
    const CatalogNode current = mTree->Current();
    // Climbs from the selection towards the root and scrolls only if the sorted node is above it.
    // A selection in another branch leaves the view where it was.
    for (CatalogNode above = current.Parent(); above; above = above.Parent())
        if (above == node) {
            mTree->ScrollTo(current);
            return;
        }
}

bool MainWindow::SelectNode(const QString& key, Reveal reveal)
{
    CatalogNode node = KeyedNode(key);
    // Both branches call overloads that take a node, not this method again.
    if (node && reveal == Reveal::Yes)
        SelectAndReveal(node);
    else if (node)
        SelectNode(node);
    return static_cast<bool>(node);
}

bool MainWindow::ReloadTracks(const QString& albumKey)
{
    CatalogNode album = mTree->FindByKey(albumKey);
    if (!album)
        return false;
    // Selected first: the selection may be one of the track nodes about to
    // go, and the tracks load under the selection.
    SelectNode(album);
    while (album.ChildCount() > 0)
        mTree->Remove(album.Child(0));
    // Must follow the removal, or the freshly loaded tracks would be removed along with the old
    // ones.
    LoadTracks();
    return true;
}

void MainWindow::ShowThumbnail(const QImage& picture)
{
    imgAlbumCover->setPixmap(QPixmap::fromImage(picture));
    imgAlbumCover->show();
}

void MainWindow::SetTOC(const QString& toc, const QString& length)
{
    // Both values describe one disc and are passed on together by the lookup and the save, so they
    // are set together.
    mTOC = toc;
    mDiscLength = length;
}

} // namespace alv
