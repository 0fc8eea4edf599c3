#pragma once

#include "common/MainWindow.h"

namespace alv {

// The main window in the roles common/MainWindow.h shows to the other windows.
// Each call reaches frmDataTree's one instance, so touching the face loads the
// window; the face itself outlives every load and unload of it.
class MainWindowFace final : public ICatalogTree, public IThumbnail, public IDiscDrive {
public:
    // The one face's roles, which the main window hands to the windows it opens.
    static MainWindowRoles Roles();

    bool IsLoaded() const override;
    void ReloadTree() override;
    std::optional<QString> SelectedKey() const override;
    QString SelectedTag() const override;
    void SetSelectedTag(const QString& tag) override;
    bool HasNode(const QString& key) override;
    QString ParentKey(const QString& key) override;
    QString FirstChildKey(const QString& key) override;
    QString NodeText(const QString& key) override;
    bool AddNode(const QString& parentKey, const QString& key, const QString& text,
        const QString& pictureKey) override;
    void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId) override;
    bool RelabelNode(const QString& key, const QString& text, const QString& newKey) override;
    void RemoveNode(const QString& key) override;
    void SortChildren(const QString& key) override;
    bool SelectNode(const QString& key, Reveal reveal) override;
    bool ReloadTracks(const QString& albumKey) override;
    void ShowThumbnail(const QImage& picture) override;
    void HideThumbnail() override;
    ICdDevice& CdDevice() override;
    QString TOC() const override;
    void SetTOC(const QString& toc, const QString& length) override;
    [[nodiscard]] int GetTOC() override;
    [[nodiscard]] int AddTOC(qint32 insertionOrder, QString& loadedAlbum) override;
    [[nodiscard]] int GetDiscInfoCDDB(
        qint32 batch, const BatchSlot& slot, LookupFailure* failure, QString* addedAlbum) override;
    bool AddDiscToDB(std::optional<ICddbDisc>& currentDisc) override;
};

} // namespace alv
