/*
 * Lets the user pick or create an artist, then either opens the album window for that artist or,
 * when a play list was passed in, turns that list into an album directly. The presence of
 * mFromList decides the texts and the branch taken in OKButton_Click, where double-click, Enter
 * and a newly created artist also arrive. The album window writes its answer into
 * mCatalogCancelled by reference. After the modal call returns, true keeps this window open for
 * another choice and false closes it.
 */
#include "playback/frmMP3ChooseArtist.h"

#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "details/frmDetails.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/MusicChoosers.h"
#include "playback/PlayListFiles.h"
#include "playback/frmMP3ChooseAlbum.h"
#include "shared/NodeKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

namespace {

QString CatalogInstructions()
{
    return QStringLiteral(
        "This feature lets you catalog files contained on your hard disk or on a data CD.  "
        "This information will be stored in an \"album\".  Albums must be associated with an "
        "Artist.  It doesn't have to be a real artist.  It can be something like \"My Rock "
        "MP3s\".");
}

QString CatalogSelect()
{
    return QStringLiteral(
        "Select the artist you want these files to be associated with, or create a new artist "
        "specifically for these files.");
}

} // namespace

// `fromList` is moved into mFromList and stays fixed for the window's life; an empty optional
// means cataloging files. Form_Load runs last because it writes to the labels and list made here.
frmMP3ChooseArtist::frmMP3ChooseArtist(
    const MainWindowRoles& roles, std::optional<PlayListAlbumSource> fromList, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mRoles(roles),
      mFromList(std::move(fromList))
{
    setObjectName(QStringLiteral("frmMP3ChooseArtist"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Select or Create Artist"));

    QFont bold = font();
    bold.setBold(true);
    lblInstructions = new QLabel(CatalogInstructions(), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblSelect = new QLabel(CatalogSelect(), this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    for (QLabel* label : { lblInstructions, lblSelect }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(bold);
        label->setStyleSheet(QStringLiteral("color: #000080;"));
    }

    lbArtists = new QListWidget(this);
    lbArtists->setObjectName(QStringLiteral("lbArtists"));
    // Rows keep the order in which ArtistsForChooser delivers them.
    lbArtists->setSortingEnabled(false);
    lbArtists->installEventFilter(this);

    OKButton = new QPushButton(QStringLiteral("Co&ntinue"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Keeps the default role with the Continue button: an auto-default button would take it over
    // when it gets the focus.
    CancelButton->setAutoDefault(false);
    cmdCreateArtist = new QPushButton(QStringLiteral("C&reate new artist"), this);
    cmdCreateArtist->setObjectName(QStringLiteral("cmdCreateArtist"));
    cmdCreateArtist->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(cmdCreateArtist);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    auto* body = new QHBoxLayout;
    body->addWidget(lbArtists, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(lblSelect);
    layout->addLayout(body, 1);
    // Ties the window to the size its layout asks for, so the minimum sizes set below decide how
    // large it appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblInstructions->setMinimumWidth(480);
    lbArtists->setMinimumSize(320, 240);

    connect(OKButton, &QPushButton::clicked, this, &frmMP3ChooseArtist::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmMP3ChooseArtist::CancelButton_Click);
    connect(cmdCreateArtist, &QPushButton::clicked, this, &frmMP3ChooseArtist::cmdCreateArtist_Click);
    connect(lbArtists, &QListWidget::itemDoubleClicked, this, &frmMP3ChooseArtist::lbArtists_DblClick);
    Form_Load();
}

// Runs at construction and again after an artist is created. The texts are set before the artists
// are read, so they are right even when the read fails or finds none.
void frmMP3ChooseArtist::Form_Load()
{
    if (mFromList) {
        lblInstructions->setText(QStringLiteral(
            "This feature lets you create an album from the songs in the current Play List.  The "
            "Album title will be \"%1\".  You can change this album title later.  Albums must be "
            "associated with an Artist.")
                                     .arg(mFromList->listName));
        lblSelect->setText(QStringLiteral(" Select the artist you want this album to be associated with, or "
                                          "create a new artist specifically for this album."));
    } else {
        // Only the catalog mode replaces the caption; with a play list, the one set in the
        // constructor stays.
        setWindowTitle(QStringLiteral("Catalog MP3 or other sound files - Choose an Artist"));
        lblInstructions->setText(CatalogInstructions());
        lblSelect->setText(CatalogSelect());
    }

    lbArtists->clear();
    QList<ChooserArtist> artists;
    if (auto error = ArtistsForChooser(gDB, artists)) {
        // The normal cursor comes back before the message box, since each early return skips the
        // call at the end.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (artists.isEmpty()) {
        Hourglass::SetNormal();
        ShowMessage(ZeroArtistsWarning());
        return;
    }
    // The list owns each item from construction, and clear() deletes them on the next load. The
    // artist's id travels in the item's user data, which ChosenArtistId reads back.
    for (const ChooserArtist& artist : std::as_const(artists))
        (new QListWidgetItem(artist.text, lbArtists))->setData(Qt::UserRole, artist.artistId);
    Hourglass::SetNormal();
}

// Returns nothing unless the current row is also selected, because keyboard focus alone can make a
// row current in Qt. The optional keeps "no choice" apart from any id value.
std::optional<qint32> frmMP3ChooseArtist::ChosenArtistId() const
{
    const QListWidgetItem* item = lbArtists->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->data(Qt::UserRole).toInt();
}

// Uses the same test as ChosenArtistId, so the text is filled from the same row whenever an id is
// returned.
QString frmMP3ChooseArtist::ChosenArtistText() const
{
    const QListWidgetItem* item = lbArtists->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void frmMP3ChooseArtist::OKButton_Click()
{
    if (frmMP3ChooseAlbum::RaiseIfShown())
        return;
    // Must be cleared on each attempt: a true left from a cancelled album window would keep this
    // window open after a later success.
    mCatalogCancelled = false;
    const std::optional<qint32> artistId = ChosenArtistId();
    if (!artistId) {
        ShowMessage(NoArtistSelected());
        return;
    }
    Hourglass::SetBusy();
    // Both branches finish before the flag is read. The album window is modal and may set it; the
    // play list branch does not touch it.
    if (mFromList)
        AlbumFromPlayList();
    else
        frmMP3ChooseAlbum::Instance(mRoles, *artistId, ChosenArtistText(), mCatalogCancelled).ShowModal(this);
    Hourglass::SetNormal();
    if (!mCatalogCancelled)
        done(QDialog::Accepted);
}

// Creates the album in the database first and touches the tree only afterwards, so a failed or
// empty build leaves the tree as it was.
void frmMP3ChooseArtist::AlbumFromPlayList()
{
    const std::optional<qint32> artistId = ChosenArtistId();
    // Reads the selection again instead of taking it as an argument. A list id of 0 is treated as
    // no list, and nothing is created.
    if (!artistId || mFromList->listId == 0)
        return;
    PlayListAlbum album;
    if (auto error = CreateAlbumFromPlayList(
            gDB, mFromList->listId, mFromList->listName, *artistId, ChosenArtistText(), album)) {
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Nothing was made, so there is no node to add and no success message.
    if (!album.built)
        return;
    // A filtered tree may not show the artist: the album is made all the same,
    // and the tree shows it once the filter is lifted.
    if (mRoles.tree.IsLoaded() && mRoles.tree.HasNode(ArtistKey(*artistId))) {
        // The node must be added before SelectNode can find it by its album key.
        mRoles.tree.AddAlbumNode(album.title, album.albumId, *artistId);
        mRoles.tree.SelectNode(AlbumKey(album.albumId), ICatalogTree::Reveal::Yes);
    }
    ShowMessage(AlbumFromPlayListCreated());
}

void frmMP3ChooseArtist::cmdCreateArtist_Click()
{
    Hourglass::SetBusy();
    DetailsRequest request;
    request.mode = DetailsMode::AddArtist;
    const DetailsOutcome outcome = frmDetails::Open(this, mRoles, request);
    Hourglass::SetNormal();
    // Closed without saving: the list and its selection stay as they were.
    if (!outcome.addedArtistId)
        return;

    // Rebuilds the list to include the new artist, which drops the old selection; the loop then
    // finds the row by id.
    Form_Load();
    for (int row = 0; row < lbArtists->count(); ++row) {
        if (lbArtists->item(row)->data(Qt::UserRole).toInt() == *outcome.addedArtistId)
            lbArtists->setCurrentRow(row);
    }
    // Creating an artist also continues with it. If its id was not found in the reloaded list,
    // nothing is selected and this shows the no-artist message instead.
    OKButton_Click();
}

void frmMP3ChooseArtist::CancelButton_Click()
{
    done(QDialog::Rejected);
}

void frmMP3ChooseArtist::reject()
{
    CancelButton_Click();
}

void frmMP3ChooseArtist::lbArtists_DblClick()
{
    OKButton_Click();
}

void frmMP3ChooseArtist::lbArtists_KeyPress(int keyAscii)
{
    // 13 is the carriage return code, which eventFilter passes for both the main and the keypad
    // Enter key. Without a selected artist the key does nothing, whereas the Continue button shows
    // a message.
    if (keyAscii == 13 && ChosenArtistId())
        OKButton_Click();
}

bool frmMP3ChooseArtist::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbArtists && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbArtists_KeyPress(13);
            // Consumes the key. Passed on, it could reach the dialog and press the default
            // Continue button as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace alv
