#pragma once

#include "catalog/FilterBuilder.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace alv {

class IFilteredTree;

// Limits the main window's tree to the albums that meet the user's criteria:
// values chosen from lists, or a text searched for in one field. OK rebuilds
// the tree through the main window and closes; a refusal or a filter that
// finds nothing leaves the dialog open and the tree as it was. Every opening
// starts afresh.
class frmFilter : public QDialog, public SingleInstance<frmFilter> {
    Q_OBJECT

public:
    // Shows a fresh dialog modally over `owner`, filtering `tree`, and
    // unloads it when it closes.
    static void Open(QWidget& owner, IFilteredTree& tree);
    // A fresh dialog owned by `owner`, loaded but not shown.
    static frmFilter& Load(QWidget& owner, IFilteredTree& tree);

    QLabel* lblLimit = nullptr;
    QGroupBox* frameLists = nullptr;
    QComboBox* cmbGenre = nullptr;
    QComboBox* cmbSubGenre = nullptr;
    QComboBox* cmbMediaType = nullptr;
    QComboBox* cmbLocation = nullptr;
    QComboBox* cmbAlbumRating = nullptr;
    QGroupBox* frameSearch = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* txtTextSearch = nullptr;
    QGroupBox* frameField = nullptr;
    QRadioButton* optAlbumTitle = nullptr;
    QRadioButton* optArtistName = nullptr;
    QRadioButton* optSongTitle = nullptr;
    QRadioButton* optNotes = nullptr;
    QRadioButton* optComposer = nullptr;
    QRadioButton* optUserField1 = nullptr;
    QRadioButton* optUserField2 = nullptr;
    QRadioButton* optDateAdded = nullptr;
    QRadioButton* optSlot = nullptr;
    QRadioButton* optLabel = nullptr;
    QRadioButton* optCatNum = nullptr;
    QRadioButton* optLookupSession = nullptr;
    QPushButton* cmdHelpFilter = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblReload = nullptr;

    // The field options in the order OK tests them.
    std::array<QRadioButton*, 12> FieldOptions() const;

public slots:
    void cmbGenre_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelpFilter_Click();

private:
    friend class SingleInstance<frmFilter>;
    explicit frmFilter(QWidget* parent = nullptr);
    void Form_Load();
    FilterChoices Choices() const;

    IFilteredTree* mTree = nullptr; // the tree OK rebuilds
};

} // namespace alv
