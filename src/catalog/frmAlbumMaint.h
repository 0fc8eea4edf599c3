#pragma once

#include "catalog/AlbumGrid.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace alv {

class DataNavigator;
class ICatalogTree;
class DesignLine;
class SplitGrid;

// Every album with its artist as one editable table (the album grid), in one
// of eight orders. A changed cell is checked before it is taken, a changed
// row is written when the cursor leaves it and when the window closes; the
// catalog tree is rebuilt at close when an artist name or an album title was
// changed. The grid adds and deletes no rows.
class frmAlbumMaint : public QDialog, public SingleInstance<frmAlbumMaint> {
    Q_OBJECT

public:
    // Loads the window over `owner`, shows it modally and unloads it when it closes.
    static void Open(QWidget* owner, ICatalogTree& tree);
    // Loads the window (filling the grid) over `owner` without showing it.
    static frmAlbumMaint& Load(QWidget* owner, ICatalogTree& tree);

    // The grid's rows.
    ::alv::AlbumGrid& Rows() { return *mRows; }

    QLabel* lblHeading = nullptr;
    DataNavigator* DataAlbum = nullptr;
    SplitGrid* AlbumGrid = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    DesignLine* Line1 = nullptr;
    DesignLine* Line2 = nullptr;
    DesignLine* Line3 = nullptr;
    DesignLine* Line4 = nullptr;
    QPushButton* cmdHelpAlbumMaint = nullptr;
    QPushButton* cmdClose = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* optSlot = nullptr;
    QRadioButton* optLocation = nullptr;
    QRadioButton* optYear = nullptr;
    QRadioButton* optLabel = nullptr;
    QRadioButton* optMediaType = nullptr;
    QRadioButton* optRating = nullptr;
    QRadioButton* optArtist = nullptr;
    QRadioButton* optCatalogNumber = nullptr;

public slots:
    void cmdClose_Click();
    void cmdHelpAlbumMaint_Click();
    void optSlot_GotFocus();
    void optLocation_GotFocus();
    void optYear_GotFocus();
    void optLabel_GotFocus();
    void optMediaType_GotFocus();
    void optRating_GotFocus();
    void optArtist_GotFocus();
    void optCatalogNumber_GotFocus();

public:
    // Closing: an open cell's text is checked first and the pending row
    // written (a refusal or a failed write keeps the window open), then the
    // tree rebuilt if names changed.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmAlbumMaint>;
    explicit frmAlbumMaint(ICatalogTree& tree, QWidget* parent = nullptr);
    void BuildControls();
    void Form_Load();
    void Form_Resize();
    // False when the pending row could not be written.
    bool Form_Unload();
    void SortBy(AlbumGridOrder order);
    // The grid's check of a cell's new text (refusals tell the user).
    bool AlbumGrid_BeforeColUpdate(const QModelIndex& index, QString& text);
    void AlbumGrid_RowChanged(const QModelIndex& current, const QModelIndex& previous);
    // Writes the pending row; false (the error told) when it could not be written.
    bool WriteRow();
    int Px(double twips) const;
    QSize MinimumSize() const;

    std::unique_ptr<::alv::AlbumGrid> mRows;
    std::array<QRadioButton*, 8> mOptions {};
    bool mUnloaded = false;
    bool mMoving = false;
    ICatalogTree& mTree; // rebuilt when names changed
};

} // namespace alv
