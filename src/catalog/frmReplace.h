#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace alv {

class ICatalogTree;

// Replaces a piece of text by another in one chosen field of every artist,
// album or track that it changes: counts the rows, asks, changes them all in
// one transaction, rebuilds the main window's tree and closes. A refusal, a
// text not found, a No or a failure leave it open with its texts and choice.
class frmReplace : public QDialog, public SingleInstance<frmReplace> {
    Q_OBJECT

public:
    QLabel* Label1 = nullptr;
    QLabel* lblOrig = nullptr;
    QLineEdit* txtOrig = nullptr;
    QLabel* lblNew = nullptr;
    QLineEdit* txtNew = nullptr;
    QGroupBox* FrameSearchField = nullptr;
    QRadioButton* optAlbumTitle = nullptr;
    QRadioButton* optArtistName = nullptr;
    QRadioButton* optSongTitle = nullptr;
    QRadioButton* optNotesArtist = nullptr;
    QRadioButton* optComposerAlbum = nullptr;
    QRadioButton* optTrackArtist = nullptr;
    QRadioButton* optMediaType = nullptr;
    QRadioButton* optNotesAlbum = nullptr;
    QRadioButton* optComposerTrack = nullptr;
    QRadioButton* optSortbyName = nullptr;
    QRadioButton* optLabel = nullptr;
    QRadioButton* optNotesTrack = nullptr;
    QRadioButton* optLocation = nullptr;
    QRadioButton* optSlot = nullptr;
    QRadioButton* optUserField1 = nullptr;
    QRadioButton* optUserField2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The field options in the order of ReplaceChoices().
    std::array<QRadioButton*, 16> Options() const;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    friend class SingleInstance<frmReplace>;
    explicit frmReplace(ICatalogTree& tree, QWidget* parent = nullptr);
    int ChosenOption() const;
    void Replace(int choice, const QString& find, const QString& replacement);

    ICatalogTree& mTree;
};

} // namespace alv
