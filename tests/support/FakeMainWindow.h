#pragma once

// Stand-ins for the main window's roles, for window tests where the main
// window itself is not the point.

#include "app/MainWindow.h"

namespace alv::test {

// A tree for windows that only rebuild it: it counts the rebuilds and has no
// node but the root, so every node edit fails and every read is empty.
class FakeCatalogTree final : public ICatalogTree {
public:
    bool loaded = true;
    int reloads = 0;

    bool IsLoaded() const override { return loaded; }
    void ReloadTree() override { ++reloads; }
    std::optional<QString> SelectedKey() const override { return std::nullopt; }
    QString SelectedTag() const override { return {}; }
    void SetSelectedTag(const QString&) override { }
    bool HasNode(const QString&) override { return false; }
    QString ParentKey(const QString&) override { return {}; }
    QString FirstChildKey(const QString&) override { return {}; }
    QString NodeText(const QString&) override { return {}; }
    bool AddNode(const QString&, const QString&, const QString&, const QString&) override { return false; }
    void AddAlbumNode(const QString&, qint32, qint32) override { }
    bool RelabelNode(const QString&, const QString&, const QString&) override { return false; }
    void RemoveNode(const QString&) override { }
    void SortChildren(const QString&) override { }
    bool SelectNode(const QString&, Reveal) override { return false; }
    bool ReloadTracks(const QString&) override { return false; }
};

} // namespace alv::test
