#pragma once

// Stand-ins for the main window's roles, for window tests where the main
// window itself is not the point.

#include "common/MainWindowRoles.h"
#include "support/FakeCdDevice.h"

#include <QMap>

namespace alv::test {

// A tree of the nodes a test names (key to parent key, the root being the
// empty key, and key to text), one of them selected with the tag a click gave
// it; it counts its rebuilds and changes nothing.
class FakeCatalogTree final : public ICatalogTree {
public:
    bool loaded = true;
    int reloads = 0;
    std::optional<QString> selected;
    QString selectedTag;
    QMap<QString, QString> parents;
    QMap<QString, QString> texts;

    bool IsLoaded() const override { return loaded; }
    void ReloadTree() override { ++reloads; }
    std::optional<QString> SelectedKey() const override { return selected; }
    QString SelectedTag() const override { return selectedTag; }
    void SetSelectedTag(const QString&) override { }
    bool HasNode(const QString& key) override { return parents.contains(key); }
    QString ParentKey(const QString& key) override { return parents.value(key); }
    QString FirstChildKey(const QString& key) override
    {
        for (auto node = parents.cbegin(); node != parents.cend(); ++node)
            if (node.value() == key)
                return node.key();
        return {};
    }
    QString NodeText(const QString& key) override { return texts.value(key); }
    bool AddNode(const QString&, const QString&, const QString&, const QString&) override { return false; }
    void AddAlbumNode(const QString&, qint32, qint32) override { }
    bool RelabelNode(const QString&, const QString&, const QString&) override { return false; }
    void RemoveNode(const QString&) override { }
    void SortChildren(const QString&) override { }
    bool SelectNode(const QString&, Reveal) override { return false; }
    bool ReloadTracks(const QString&) override { return false; }
};

// The thumbnail, which only remembers whether it shows a picture.
class FakeThumbnail final : public IThumbnail {
public:
    bool shown = false;

    bool IsLoaded() const override { return true; }
    void ShowThumbnail(const QImage&) override { shown = true; }
    void HideThumbnail() override { shown = false; }
};

// A drive whose reads and lookups find nothing.
class FakeDiscDrive final : public IDiscDrive {
public:
    FakeCdDevice device;

    bool IsLoaded() const override { return true; }
    ICdDevice& CdDevice() override { return device; }
    QString TOC() const override { return mToc; }
    void SetTOC(const QString& toc, const QString&) override { mToc = toc; }
    int GetTOC() override { return 1; }
    int AddTOC(qint32, QString& loadedAlbum) override
    {
        loadedAlbum.clear();
        return 99;
    }
    int GetDiscInfoCDDB(qint32, const BatchSlot&, LookupFailure* failure, QString* addedAlbum) override
    {
        if (failure)
            *failure = LookupFailure::Other;
        if (addedAlbum)
            addedAlbum->clear();
        return 99;
    }
    bool AddDiscToDB(std::optional<ICddbDisc>&) override { return false; }

private:
    QString mToc;
};

// The three as a window passes them on.
struct FakeMainWindow {
    FakeCatalogTree tree;
    FakeThumbnail thumbnail;
    FakeDiscDrive drive;

    MainWindowRoles Roles() { return { tree, thumbnail, drive }; }
};

} // namespace alv::test
