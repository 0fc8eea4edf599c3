/*
 * Asks for filter criteria and applies them to the tree given by the caller. Opening builds the
 * widgets, fills the lists from the database and runs the dialog modally; choosing a genre reads
 * its sub-genres. OK gathers the widgets' contents, has a query built from them and passes it to
 * the tree, and the dialog closes only if albums matched. The single instance lives in Slot() and
 * is removed after the dialog ends.
 */
#include "catalog/frmFilter.h"

#include "base/Procedures.h"
#include "catalog/Filter.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/AlbumRecord.h"
#include "shared/FormWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace alv {

namespace {

// Makes an empty list box; the object name lets code and tests find the widget by name.
QComboBox* MakeList(QWidget* parent, const char* name, bool editable = false)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // The width does not follow the entries, so the window keeps its size.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the policy above, the width comes from this length: 18 characters, however long the
    // entries are.
    box->setMinimumContentsLength(18);
    return box;
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    option->setToolTip(tip);
    return option;
}

// Fills a list with no entry chosen; filling is no choice of the user's.
void Fill(QComboBox* box, const QStringList& entries)
{
    // Adding entries to an empty box makes Qt select the first one. Blocking signals across both
    // steps keeps cmbGenre_Click from running for that entry and for the reset to -1.
    const QSignalBlocker quiet(box);
    box->addItems(entries);
    box->setCurrentIndex(-1);
}

} // namespace

// The whole life of the dialog: load, run, unload. If it is already up, it is raised and the call
// returns at once.
void frmFilter::Open(QWidget& owner, IFilteredTree& tree)
{
    if (RaiseIfShown())
        return;
    RunModal(Load(owner, tree));
    UnloadInstance();
}

// Builds and fills the dialog without running it. Any earlier instance is unloaded first, so
// Slot() holds at most one.
frmFilter& frmFilter::Load(QWidget& owner, IFilteredTree& tree)
{
    UnloadInstance();
    Slot() = new frmFilter(&owner);
    // Stored as a plain pointer, so the tree must outlive the dialog; cmdOK_Click uses it without
    // a null test.
    Slot()->mTree = &tree;
    Slot()->Form_Load();
    return *Slot();
}

frmFilter::frmFilter(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Filter the records displayed, based on your criteria."));
    setModal(true);

    lblLimit = MakePlainLabel(
        this, "lblLimit", QStringLiteral("Limit the display to albums matching the following criteria:"));
    lblLimit->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    frameLists = new QGroupBox(this);
    frameLists->setObjectName(QStringLiteral("frameLists"));
    cmbGenre = MakeList(frameLists, "cmbGenre");
    cmbSubGenre = MakeList(frameLists, "cmbSubGenre");
    cmbMediaType = MakeList(frameLists, "cmbMediaType");
    cmbLocation = MakeList(frameLists, "cmbLocation");
    cmbAlbumRating = MakeList(frameLists, "cmbAlbumRating", true);
    // A rating typed by hand is used as it stands and is not added to the entries when Enter is
    // pressed.
    cmbAlbumRating->setInsertPolicy(QComboBox::NoInsert);
    cmbAlbumRating->setFont(DesignFont(QStringLiteral("Times New Roman"), 9.75, true));
    cmbAlbumRating->setMinimumContentsLength(8);
    cmbAlbumRating->addItems({ QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("***"),
        QStringLiteral("****"), QStringLiteral("*****"), QStringLiteral(" ") });
    // Adding the entries may have chosen the first one. Both the index and the edit text are
    // cleared so that the dialog starts without a rating.
    cmbAlbumRating->setCurrentIndex(-1);
    cmbAlbumRating->setEditText(QString());

    auto* lists = new QGridLayout(frameLists);
    // Each label and box pair starts at a multiple of three: column 0 uses grid columns 0 and 1,
    // column 1 uses 3 and 4. Grid column 2 stays free as the gap.
    const auto addList = [&](int row, int column, const char* name, const QString& caption, QComboBox* box) {
        QLabel* label = MakePlainLabel(frameLists, name, caption);
        label->setBuddy(box);
        lists->addWidget(label, row, column * 3, Qt::AlignRight);
        lists->addWidget(box, row, column * 3 + 1);
    };
    addList(0, 0, "lblGenre", QStringLiteral("Genre"), cmbGenre);
    addList(0, 1, "lblSubGenre", QStringLiteral("Sub-Genre"), cmbSubGenre);
    addList(1, 0, "lblMediaType", QStringLiteral("Media Type"), cmbMediaType);
    addList(1, 1, "lblLocation", QStringLiteral("Location"), cmbLocation);
    addList(2, 0, "lblRating", QStringLiteral("Rating"), cmbAlbumRating);
    // Takes the place of a second pair in the rating's row, spanning grid columns 3 and 4.
    lists->addWidget(MakePlainLabel(frameLists, "lblStars", QStringLiteral("(1 to 5 stars)")), 2, 3, 1, 2);
    lists->setColumnMinimumWidth(2, 12);

    frameSearch = new QGroupBox(this);
    frameSearch->setObjectName(QStringLiteral("frameSearch"));
    lblSearch = MakePlainLabel(frameSearch, "lblSearch",
        QStringLiteral("OR search for Artists, Albums or Songs containing the following text in "
                       "the indicated field:"));
    txtTextSearch = new QLineEdit(frameSearch);
    txtTextSearch->setObjectName(QStringLiteral("txtTextSearch"));
    txtTextSearch->setMaxLength(80);
    txtTextSearch->setToolTip(QStringLiteral(
        "Type all or part of an artist name, album title, song title or other field value here."));
    lblSearch->setBuddy(txtTextSearch);

    frameField = new QGroupBox(QStringLiteral("AND indicate the field to search:"), frameSearch);
    frameField->setObjectName(QStringLiteral("frameField"));
    const QString userField = QStringLiteral(
        "This \"User Field\" can be updated on the \"Misc.\" tab in the album details.  It can be used for "
        "anything you want.");
    optAlbumTitle = MakeOption(
        frameField, "optAlbumTitle", QStringLiteral("Album Title"), QStringLiteral("The name of the album"));
    optArtistName = MakeOption(frameField, "optArtistName", QStringLiteral("Artist Name"),
        QStringLiteral("Will search the main artist name AND the track artist names, and "
                       "return any albums containing a song by that artist."));
    optSongTitle = MakeOption(
        frameField, "optSongTitle", QStringLiteral("Song Title"), QStringLiteral("The title of a track"));
    optNotes = MakeOption(frameField, "optNotes", QStringLiteral("Notes"),
        QStringLiteral("This search includes the Artist Notes, Album Notes, and Track Notes."));
    optComposer = MakeOption(frameField, "optComposer", QStringLiteral("Composer"),
        QStringLiteral("The Composer can be updated on the \"Misc.\" tab or \"Tracks\" tab in "
                       "the album details"));
    optUserField1 = MakeOption(frameField, "optUserField1", QStringLiteral("User Field 1"), userField);
    optUserField2 = MakeOption(frameField, "optUserField2", QStringLiteral("User Field 2"), userField);
    optDateAdded = MakeOption(frameField, "optDateAdded", QStringLiteral("Date Added"),
        QStringLiteral("The date the album was added to the database, for example: 12/10/02"));
    optSlot = MakeOption(frameField, "optSlot", QStringLiteral("Slot"),
        QStringLiteral("The slot in a player, changer, jukebox or shelf."));
    optLabel
        = MakeOption(frameField, "optLabel", QStringLiteral("Label"), QStringLiteral("The record label"));
    optCatNum = MakeOption(frameField, "optCatNum", QStringLiteral("Catalog #"),
        QStringLiteral("Search for any part of a Catalog Number.  This field is on the \"Misc\" "
                       "tab of the album details."));
    optLookupSession = MakeOption(frameField, "optLookupSession", QStringLiteral("Lookup Session"),
        QStringLiteral("Specify a Lookup Session Number, obtained by running the report "
                       "\"Automatically Added Albums\"."));
    auto* fields = new QGridLayout(frameField);
    const std::array<QRadioButton*, 12> options = FieldOptions();
    // Fills the grid downwards, four to a column: index 6, the second user field, lands in row 2
    // of column 1, and index 9, the label field, in row 1 of column 2.
    for (int i = 0; i < 12; ++i)
        fields->addWidget(options[static_cast<std::size_t>(i)], i % 4, i / 4);
    // The radio buttons share one parent, so Qt keeps them exclusive. Checking one here means that
    // a field is always indicated.
    optSongTitle->setChecked(true);

    auto* search = new QVBoxLayout(frameSearch);
    search->addWidget(lblSearch);
    search->addWidget(txtTextSearch);
    search->addWidget(frameField);

    cmdHelpFilter = new QPushButton(QStringLiteral("Help"), this);
    cmdHelpFilter->setObjectName(QStringLiteral("cmdHelpFilter"));
    cmdHelpFilter->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    // Push buttons in a dialog are automatic defaults; with this off for Help and Cancel, the
    // Enter key stays with OK.
    cmdHelpFilter->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    lblReload = MakePlainLabel(this, "lblReload",
        QStringLiteral("To reload ALL albums if previously filtered, press the Re-sort button on "
                       "the main screen."));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelpFilter);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLimit);
    layout->addWidget(frameLists);
    layout->addWidget(frameSearch);
    layout->addLayout(buttons);
    layout->addWidget(lblReload, 0, Qt::AlignRight);
    // The window keeps the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbGenre, &QComboBox::currentIndexChanged, this, &frmFilter::cmbGenre_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFilter::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFilter::cmdCancel_Click);
    connect(cmdHelpFilter, &QPushButton::clicked, this, &frmFilter::cmdHelpFilter_Click);
}

// The order carries meaning: Choices turns a button's position into a FilterField, and the
// constructor uses it to lay out the grid. A new field needs the same position here and in the
// enumeration, and the array size of 12 has to follow.
std::array<QRadioButton*, 12> frmFilter::FieldOptions() const
{
    return { optAlbumTitle, optArtistName, optSongTitle, optNotes, optComposer, optUserField1, optUserField2,
        optDateAdded, optSlot, optLabel, optCatNum, optLookupSession };
}

// Fills the lists and ends the hourglass the opener started. The sub-genres are left empty, since
// they depend on the genre.
void frmFilter::Form_Load()
{
    FilterLists lists;
    const std::optional<Error> error = ReadFilterLists(gDB, lists);
    Fill(cmbGenre, lists.genres);
    Fill(cmbMediaType, lists.mediaTypes);
    Fill(cmbLocation, lists.locations);
    Hourglass::SetNormal();
    // Reported last, after the pointer is back; the dialog stays usable with whatever lists were
    // read.
    if (error)
        ShowMessage(ErrorMessage(*error));
}

void frmFilter::cmbGenre_Click()
{
    // Cleared before anything else, so a sub-genre of the previous genre cannot remain when the
    // new genre is blank or the read fails.
    cmbSubGenre->clear();
    const QString genre = cmbGenre->currentText();
    if (IsBlank(genre))
        return;
    QStringList subGenres;
    const std::optional<Error> error = ReadSubGenres(gDB, genre, subGenres);
    Fill(cmbSubGenre, subGenres);
    if (error)
        ShowMessage(ErrorMessage(*error));
}

// Takes the contents of the widgets as they are, without checking them; BuildFilter decides what
// is acceptable.
FilterChoices frmFilter::Choices() const
{
    FilterChoices choices;
    choices.genre = cmbGenre->currentText();
    choices.subGenre = cmbSubGenre->currentText();
    choices.mediaType = cmbMediaType->currentText();
    choices.location = cmbLocation->currentText();
    choices.rating = cmbAlbumRating->currentText();
    choices.searchText = txtTextSearch->text();
    const std::array<QRadioButton*, 12> options = FieldOptions();
    // The position of the checked button becomes the field: optNotes is at index 3, so it gives
    // the FilterField with the value 3.
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            choices.field = static_cast<FilterField>(i);
    return choices;
}

// Applies the criteria. A refusal, an error or an empty result each show a message and leave the
// dialog open, so the user can change the criteria and try again.
void frmFilter::cmdOK_Click()
{
    const FilterBuild built = BuildFilter(Choices());
    // BuildFilter may return the search text in a changed form; it is shown before any refusal, so
    // the user sees the text the message is about.
    if (txtTextSearch->text() != built.searchText)
        txtTextSearch->setText(built.searchText);
    if (built.refusal) {
        Hourglass::SetNormal();
        ShowMessage(*built.refusal);
        return;
    }

    Hourglass::SetBusy();
    bool matched = false;
    const std::optional<Error> error = mTree->FilteredTreeRebuild(built.query, matched);
    Hourglass::SetNormal();
    if (error) {
        ShowMessage(FilterErrorMessage(*error));
        return;
    }
    // The query ran but no album fits, which the rebuild reports through this flag and not as an
    // error.
    if (!matched) {
        ShowMessage(FilterNoMatch());
        return;
    }
    accept();
}

// Closes without calling the tree, so this button applies no criteria.
void frmFilter::cmdCancel_Click()
{
    reject();
}

void frmFilter::cmdHelpFilter_Click()
{
    frmHelp::ShowText(this, FilterHelpHeading(), FilterHelpBody());
}

} // namespace alv
