/*
 * Lists one artist's albums and sends the selected one, with the artist's id, to a file-by-file or
 * whole-folder catalog step. Buttons, double-click and Enter all end in the two choose handlers,
 * which read the selection through ChosenTarget. The flag behind mCancelled belongs to the caller
 * and is shared with the windows opened from here: each step clears it, runs modally, then EndStep
 * reads it to stay open or close. Form_Load fills the list at construction and again after the
 * add-album window returns.
 */
#include "playback/frmMP3ChooseAlbum.h"

#include "collection/Database.h"
#include "details/frmDetails.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/MusicCatalog.h"
#include "playback/MusicChoosers.h"
#include "playback/frmDirChoose.h"
#include "playback/frmMP3FileCatalog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

// Holds `cancelled` by reference, so the caller's flag must outlive this window. Form_Load comes
// last because it fills the list and sets the label text, which need the controls to exist.
frmMP3ChooseAlbum::frmMP3ChooseAlbum(const MainWindowRoles& roles, qint32 artistId, const QString& artistText,
    bool& cancelled, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mRoles(roles), mArtistId(artistId),
      mArtistText(artistText), mCancelled(cancelled)
{
    setObjectName(QStringLiteral("frmMP3ChooseAlbum"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Select Album for these files"));

    QFont bold = font();
    bold.setBold(true);
    lblArtist = new QLabel(this);
    lblArtist->setObjectName(QStringLiteral("lblArtist"));
    lblArtist->setTextFormat(Qt::PlainText);
    lblArtist->setWordWrap(true);
    lblArtist->setFont(bold);
    lblArtist->setStyleSheet(QStringLiteral("color: #000080;"));

    lbAlbums = new QListWidget(this);
    lbAlbums->setObjectName(QStringLiteral("lbAlbums"));
    // Rows keep the order in which AlbumsForChooser delivers them.
    lbAlbums->setSortingEnabled(false);
    lbAlbums->installEventFilter(this);

    cmdChooseFiles = new QPushButton(QStringLiteral("Choose Files to Catalog"), this);
    cmdChooseFiles->setObjectName(QStringLiteral("cmdChooseFiles"));
    cmdChooseFiles->setToolTip(QStringLiteral("Select files to catalog"));
    cmdChooseFolder = new QPushButton(QStringLiteral("Choose Entire Folder to Catalog"), this);
    cmdChooseFolder->setObjectName(QStringLiteral("cmdChooseFolder"));
    cmdChooseFolder->setToolTip(QStringLiteral(
        "Select an entire folder and catalog all music files within that folder or on that entire disk."));
    cmdAddAlbum = new QPushButton(QStringLiteral("C&reate New Album"), this);
    cmdAddAlbum->setObjectName(QStringLiteral("cmdAddAlbum"));
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Enter belongs to the list (it chooses files only with an album selected).
    for (QPushButton* button : { cmdChooseFiles, cmdChooseFolder, cmdAddAlbum, CancelButton }) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so one of them would
        // answer Enter without this.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdChooseFiles);
    buttons->addWidget(cmdChooseFolder);
    buttons->addWidget(cmdAddAlbum);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    auto* body = new QHBoxLayout;
    body->addWidget(lbAlbums, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblArtist);
    layout->addLayout(body, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A word-wrapped label has no firm width of its own. The fixed-size layout takes this minimum
    // into account, so the text wraps at no less than 480 pixels.
    lblArtist->setMinimumWidth(480);
    lbAlbums->setMinimumSize(320, 240);

    connect(cmdChooseFiles, &QPushButton::clicked, this, &frmMP3ChooseAlbum::cmdChooseFiles_Click);
    connect(cmdChooseFolder, &QPushButton::clicked, this, &frmMP3ChooseAlbum::cmdChooseFolder_Click);
    connect(cmdAddAlbum, &QPushButton::clicked, this, &frmMP3ChooseAlbum::cmdAddAlbum_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmMP3ChooseAlbum::CancelButton_Click);
    connect(lbAlbums, &QListWidget::itemDoubleClicked, this, &frmMP3ChooseAlbum::lbAlbums_DblClick);
    Form_Load();
}

// Can run repeatedly: it empties the list first and sets both the label and the file button's
// visibility in either branch.
void frmMP3ChooseAlbum::Form_Load()
{
    lbAlbums->clear();
    QList<ChooserAlbum> albums;
    if (auto error = AlbumsForChooser(gDB, mArtistId, albums))
        ShowMessage(ErrorMessage(*error));
    if (albums.isEmpty()) {
        lblArtist->setText(
            QStringLiteral("Create a new album for this artist (%1) , since none currently exist.  "
                           "Files will be cataloged as new tracks to the album you choose.")
                .arg(mArtistText));
        cmdChooseFiles->hide();
    } else {
        lblArtist->setText(
            QStringLiteral("Choose the album or add a new one.  Files will be cataloged as new "
                           "tracks to the album name you choose."));
        // Needed on a reload: an artist who had no albums at first had this button hidden, and it
        // must return once one exists.
        cmdChooseFiles->show();
        for (const ChooserAlbum& album : std::as_const(albums)) {
            auto* item = new QListWidgetItem(album.title, lbAlbums);
            item->setData(Qt::UserRole, album.albumId);
        }
    }
    // A sole album is selected at once, so Enter or a button works without a click. With two or
    // more, nothing is selected until the user picks.
    if (lbAlbums->count() == 1)
        lbAlbums->setCurrentRow(0);
    Hourglass::SetNormal();
}

// Checks isSelected as well as the current item, because Qt can make a row current without
// selecting it, for example when the list gains focus. On false, `target` is left untouched.
bool frmMP3ChooseAlbum::ChosenTarget(MusicCatalogTarget& target) const
{
    const QListWidgetItem* item = lbAlbums->currentItem();
    if (!item || !item->isSelected())
        return false;
    target.albumId = item->data(Qt::UserRole).toInt();
    target.albumTitle = item->text();
    target.artistId = mArtistId;
    return true;
}

void frmMP3ChooseAlbum::cmdChooseFiles_Click()
{
    if (frmMP3FileCatalog::RaiseIfShown())
        return;
    // Clears the answer of an earlier step. A leftover true would skip ShowModal below and keep
    // EndStep from closing the window.
    mCancelled = false;
    MusicCatalogTarget target;
    if (!ChosenTarget(target)) {
        ShowMessage(NoAlbumSelected());
        return;
    }
    // Set only after the early returns above, which do not restore the cursor.
    Hourglass::SetBusy();
    frmMP3FileCatalog& catalog = frmMP3FileCatalog::Instance(mRoles.tree, mCancelled);
    catalog.SetTarget(target);
    catalog.LoadFileList();
    if (!mCancelled)
        catalog.ShowModal(this);
    // Gone already when it closed itself; a cancelled dialog leaves it unseen.
    frmMP3FileCatalog::UnloadInstance();
    Hourglass::SetNormal();
    EndStep();
}

void frmMP3ChooseAlbum::cmdChooseFolder_Click()
{
    if (frmDirChoose::RaiseIfShown())
        return;
    MusicCatalogTarget target;
    if (!ChosenTarget(target)) {
        ShowMessage(NoAlbumSelected());
        return;
    }
    // Example: the user cancels a file step (flag true, window stays), then picks a folder. The
    // flag returns to false here, and if nothing sets it again EndStep closes the window.
    mCancelled = false;
    frmDirChoose::OpenForCatalog(this, mRoles.tree, target, mCancelled);
    EndStep();
}

void frmMP3ChooseAlbum::EndStep()
{
    if (mCancelled)
        return;
    // The flag is still false here, which the artist window beneath reads as its signal to close
    // too.
    done(QDialog::Accepted);
}

void frmMP3ChooseAlbum::cmdAddAlbum_Click()
{
    Hourglass::SetBusy();
    DetailsRequest request;
    request.mode = DetailsMode::AddAlbum;
    request.chooserArtistId = mArtistId;
    request.reloadTreeAfterSave = true;
    frmDetails::Open(this, mRoles, request);
    // Runs whether or not an album was saved, so the previous selection is dropped. It also ends
    // the busy cursor set above.
    Form_Load();
}

void frmMP3ChooseAlbum::CancelButton_Click()
{
    mCancelled = true;
    done(QDialog::Rejected);
}

// Goes through the Cancel handler because the base reject would close the window without setting
// the shared flag.
void frmMP3ChooseAlbum::reject()
{
    CancelButton_Click();
}

void frmMP3ChooseAlbum::lbAlbums_DblClick()
{
    cmdChooseFiles_Click();
}

void frmMP3ChooseAlbum::lbAlbums_KeyPress(int keyAscii)
{
    const QListWidgetItem* item = lbAlbums->currentItem();
    if (keyAscii == 13 && item && item->isSelected())
        cmdChooseFiles_Click();
}

bool frmMP3ChooseAlbum::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbAlbums && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbAlbums_KeyPress(13);
            // The key stops here, so neither the list nor the dialog handles it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace alv
