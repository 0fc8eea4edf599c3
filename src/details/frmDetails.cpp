#include "details/frmDetails.h"

#include "base/Procedures.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "details/CoverWidgets.h"
#include "details/DetailsMessages.h"
#include "details/DetailsWidgets.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/NodeKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

// The pages in tab order (DetailsPage's): caption, help button caption.
struct PageInfo {
    const char* caption;
    const char* help;
};
constexpr PageInfo kPages[] = {
    { "Artist", "Artist &Help" },
    { "Album", "Album &Help" },
    { "Tracks", "Tracks &Help" },
    { "Misc.", "Misc. &Help" },
    { "Front Cover", "Cover &Help" },
    { "Back Cover", "Cover &Help" },
    { "CD Label", "Label &Help" },
    { "Music Browser", "Browser &Help" },
};

} // namespace

DetailsOutcome frmDetails::Open(QWidget* owner, const MainWindowRoles& roles, const DetailsRequest& request)
{
    if (RaiseIfShown())
        return {};
    frmDetails& window = Instance(roles);
    window.mRequest = request;
    window.ShowModal(owner);
    DetailsOutcome outcome;
    if (IsLoaded() && Slot()->mArtistInserted) {
        if (const std::optional<qint64> id = IdOfKey(Slot()->mArtistKey))
            outcome.addedArtistId = static_cast<qint32>(*id);
    }
    outcome.albumSaved = IsLoaded() && Slot()->mAlbumSaved;
    if (outcome.albumSaved)
        outcome.pictureKey = Slot()->mPictureKey;
    UnloadInstance();
    return outcome;
}

frmDetails::frmDetails(const MainWindowRoles& roles, QWidget* parent)
    : QDialog(parent, DialogFlags()), mRoles(roles), mLeaveChecks(new LeaveChecks(this))
{
    setObjectName(QStringLiteral("frmDetails"));
    setWindowTitle(QStringLiteral("Details"));

    TabStrip = new QTabBar(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->setExpanding(false);
    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    auto frame = [this, pages](const char* name) {
        auto* page = new QFrame(this);
        page->setObjectName(QLatin1String(name));
        page->hide();
        pages->addWidget(page);
        return page;
    };
    frameArtist = frame("frameArtist");
    frameAlbum = frame("frameAlbum");
    frameTracks = frame("frameTracks");
    frameMisc = frame("frameMisc");
    frameFrontCover = frame("frameFrontCover");
    frameBackCover = frame("frameBackCover");
    frameCDLabel = frame("frameCDLabel");
    frameMusicBrowser = frame("frameMusicBrowser");
    // Each tab carries its page, which stays when others are removed.
    for (int i = 0; i < int(std::size(kPages)); ++i)
        TabStrip->setTabData(TabStrip->addTab(QLatin1String(kPages[i].caption)), i);

    cmdHelp = new QPushButton(QStringLiteral("Artist &Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Closes this window"));
    // A click leaves the focus where it is, so the box being left is checked
    // once, by the closing (and the help needs no check).
    for (QPushButton* button : { cmdHelp, cmdClose }) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    // Another page only after the box being left passes its check.
    mLeaveChecks->Guard(TabStrip);

    BuildArtistPage();
    BuildAlbumPage();
    BuildMiscPage();
    BuildLaterPages();
    BuildTracksPage();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);

    connect(TabStrip, &QTabBar::currentChanged, this, &frmDetails::TabStrip_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDetails::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDetails::cmdClose_Click);
    // Every key of the window passes here first (see eventFilter).
    qApp->installEventFilter(this);

    // 9600 x 6915 twips, or what the pages need at the desktop's font.
    const double dpi = logicalDpiX();
    const QSize opening(TwipsToPixels(9600, dpi), TwipsToPixels(6915, dpi));
    resize(opening.expandedTo(minimumSizeHint()));
    KeepFixedSize(*this);
}

QLineEdit* frmDetails::MakeHeaderLine(QWidget* parent, const QString& name)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(name);
    SetHeaderLook(line);
    line->setReadOnly(true);
    line->setFocusPolicy(Qt::NoFocus);
    return line;
}

void frmDetails::BuildLaterPages()
{
    // The header pair of the Tracks page.
    const auto pair = [](QFrame* frame, QLineEdit*& artist, const char* artistName, QLineEdit*& title,
                          const char* titleName) {
        auto* layout = new QVBoxLayout(frame);
        artist = MakeHeaderLine(frame, QLatin1String(artistName));
        title = MakeHeaderLine(frame, QLatin1String(titleName));
        layout->addWidget(artist);
        layout->addWidget(title);
        layout->addStretch();
    };
    pair(frameTracks, txtTrackAlbumArtist, "txtTrackAlbumArtist", txtTrackAlbumTitle, "txtTrackAlbumTitle");
    BuildCoverPages();
    BuildMusicBrowserPage();
}

// ---- Loading -------------------------------------------------------------------------

void frmDetails::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mLoaded)
        return;
    mLoaded = true;
    Form_Load();
    // The queued moves take effect once the window is up, each as a tab click.
    for (int i = 0; i < mQueuedTabMoves; ++i) {
        QTimer::singleShot(0, this, [this] {
            const int next = TabStrip->currentIndex() + 1;
            if (next < TabStrip->count())
                TabStrip->setCurrentIndex(next);
        });
    }
    mQueuedTabMoves = 0;
}

void frmDetails::Form_Load()
{
    const std::optional<Error> error = LoadSteps();
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
}

std::optional<Error> frmDetails::LoadSteps()
{
    if (lblDateAlbumAdded)
        lblDateAlbumAdded->clear();
    if (lblDateAlbumUpdated)
        lblDateAlbumUpdated->clear();
    mAlbumToc.clear();
    mPictureKey = mRequest.pictureKey;
    if (auto error = FillPickLists())
        return error;

    if (mRequest.mode == DetailsMode::AddArtist) {
        setWindowTitle(QStringLiteral("Add a new Artist"));
        cmdHelp->setText(QStringLiteral("Artist &Help"));
        RemoveTabsBut({ DetailsPage::Artist });
        txtFullName->clear();
        mArtistShown = true;
        ShowFrame(DetailsPage::Artist);
        mArtistChanged = false;
        return std::nullopt;
    }

    TakeKeys();

    if (mRequest.mode == DetailsMode::AddAlbum) {
        RemoveTabsBut({ DetailsPage::Artist, DetailsPage::Album, DetailsPage::Misc });
        if (auto error = GetArtist())
            return error;
        setWindowTitle(QStringLiteral("Add a new album by ") + ArtistLine(*this));
        mQueuedTabMoves = 1;
        SetNewAlbumDefaults();
        return std::nullopt;
    }

    const QString table = mRequest.detailsTable.left(9);
    if (table == QLatin1String("tblArtist")) {
        const std::optional<QString> selected = mRoles.tree.SelectedKey();
        if (!selected || mRoles.tree.FirstChildKey(*selected).isEmpty())
            RemoveTabsBut({ DetailsPage::Artist });
    } else if (table == QLatin1String("tblAlbums")) {
        mQueuedTabMoves = 1;
    } else if (table == QLatin1String("tblTracks")) {
        mQueuedTabMoves = 2;
    }
    // The first tab is still the selected one: this shows and loads the artist.
    return ShowSelectedPage();
}

void frmDetails::TakeKeys()
{
    mReloadTreeAfterSave = false;
    if (mRequest.chooserArtistId) {
        // The artist chosen in the music-file list wins over the tree.
        mArtistKey = ArtistKey(*mRequest.chooserArtistId);
        mAlbumKey.clear();
        mReloadTreeAfterSave = mRequest.reloadTreeAfterSave;
        return;
    }
    const QString key = mRoles.tree.SelectedKey().value_or(QString());
    switch (KindOfKey(key)) {
    case NodeKind::Album:
        mArtistKey = mRoles.tree.ParentKey(key);
        mAlbumKey = key;
        break;
    case NodeKind::Artist:
        mArtistKey = key;
        mAlbumKey = mRoles.tree.FirstChildKey(key);
        break;
    case NodeKind::Track:
        mAlbumKey = mRoles.tree.ParentKey(key);
        mArtistKey = mAlbumKey.isEmpty() ? QString() : mRoles.tree.ParentKey(mAlbumKey);
        break;
    case NodeKind::Root:
        break;
    }
    // A new album has no row yet: no command may act on the selected one.
    if (mRequest.mode == DetailsMode::AddAlbum)
        mAlbumKey.clear();
    const std::optional<qint64> albumId = IdOfKey(mAlbumKey);
    if (txtAlbumID)
        txtAlbumID->setText(albumId ? QString::number(*albumId) : QString());
}

QString frmDetails::SelectedNodeText() const
{
    const std::optional<QString> key = mRoles.tree.SelectedKey();
    return key ? mRoles.tree.NodeText(*key) : QString();
}

void frmDetails::RemoveTabsBut(std::initializer_list<DetailsPage> kept)
{
    const QSignalBlocker blocker(TabStrip);
    for (int i = TabStrip->count() - 1; i >= 0; --i) {
        if (std::find(kept.begin(), kept.end(), DetailsPage(TabStrip->tabData(i).toInt())) == kept.end())
            TabStrip->removeTab(i);
    }
    TabStrip->setCurrentIndex(0);
}

void frmDetails::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(event);
}

bool frmDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (Form_KeyDown(key->key(), key->modifiers() & ~Qt::KeypadModifier))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDetails::Form_Activate()
{
    if (mRequest.mode == DetailsMode::AddArtist && mLoaded)
        txtFullName->setFocus();
}

// ---- Pages ---------------------------------------------------------------------------

QFrame* frmDetails::FrameOf(DetailsPage page) const
{
    QFrame* const frames[] = { frameArtist, frameAlbum, frameTracks, frameMisc, frameFrontCover,
        frameBackCover, frameCDLabel, frameMusicBrowser };
    return frames[int(page)];
}

void frmDetails::TabStrip_Click()
{
    if (auto error = ShowSelectedPage()) {
        // A page that cannot be read says so; the window stays as it is.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
    }
}

std::optional<Error> frmDetails::ShowSelectedPage()
{
    HideTrackArtists();
    if (TabStrip->currentIndex() < 0)
        return std::nullopt;
    const auto page = DetailsPage(TabStrip->tabData(TabStrip->currentIndex()).toInt());
    const bool albumPending = !mAlbumShown;
    if (page == DetailsPage::Artist) {
        if (!mArtistShown) {
            if (auto error = GetArtist())
                return error;
        }
    } else {
        // The album pages show what the track rows add up to: a pending track edit is written first.
        if (page == DetailsPage::Album || page == DetailsPage::Misc)
            RefreshDataTracks();
        if (page == DetailsPage::Tracks) {
            if (auto error = GetTracks())
                return error;
        }
        if (albumPending) {
            if (auto error = GetAlbum())
                return error;
        }
        if (page == DetailsPage::Tracks) {
            FillHeaderPair(txtTrackAlbumArtist, txtTrackAlbumTitle);
        } else if (page == DetailsPage::Misc) {
            FillHeaderPair(txtMiscTabArtist, txtMiscTabAlbum);
        } else if (page == DetailsPage::FrontCover) {
            FillHeaderPair(txtFrontCoverArtist, txtFrontCoverAlbum);
            // Only an empty, unchanged panel loads: unsaved pictures stay.
            if (!imgFrontCover->HasPicture() && !mFrontCoverChanged)
                GetFrontCover();
            if (!imgInsideCover->HasPicture() && !mFrontCoverChanged)
                GetInsideCover();
        } else if (page == DetailsPage::BackCover) {
            FillHeaderPair(txtBackCoverArtist, txtBackCoverAlbum);
            if (!imgBackCover->HasPicture() && !mBackCoverChanged)
                GetBackCover();
        } else if (page == DetailsPage::CdLabel) {
            GetCdLabel();
            ReadCdLabelSettings();
        } else if (page == DetailsPage::MusicBrowser) {
            FillHeaderPair(txtMiscArtist, txtMiscAlbum);
        }
    }
    ShowFrame(page);
    return std::nullopt;
}

void frmDetails::ShowFrame(DetailsPage page)
{
    mShownPage = page;
    cmdHelp->setText(QLatin1String(kPages[int(page)].help));
    // The others are hidden first, so the window never holds two pages at once.
    for (int i = 0; i < int(std::size(kPages)); ++i) {
        if (i != int(page))
            FrameOf(DetailsPage(i))->hide();
    }
    FrameOf(page)->show();
    // A page that needs more room grows the window about its centre, so that
    // it stays over the window that opened it.
    const QSize grown = FitFixedSize(*this);
    if (isVisible() && (grown.width() > 0 || grown.height() > 0))
        move(pos() - QPoint(grown.width() / 2, grown.height() / 2));
}

void frmDetails::FillHeaderPair(QLineEdit* artist, QLineEdit* title)
{
    artist->setText(txtAlbumArtist->text());
    title->setText(txtTitle->text());
}

// ---- Closing -------------------------------------------------------------------------

void frmDetails::cmdClose_Click()
{
    close();
}

void frmDetails::done(int result)
{
    // Close, the close box and Esc leave the focused box: it is checked first.
    if (!mLeaveChecks->CheckFocused() || !Form_Unload())
        return;
    QDialog::done(result);
}

bool frmDetails::Form_Unload()
{
    // The track being edited is written before anything is asked.
    if (!DataTracks_Validate())
        return false;
    if (mAlbumChanged || mArtistChanged || mFrontCoverChanged || mBackCoverChanged || mCdLabelChanged) {
        const MsgResult answer = ShowMessage(SaveChangesQuestion());
        if (answer == MsgResult::Cancel)
            return false;
        if (answer == MsgResult::Yes && !SaveChanges())
            return false;
    }
    mAlbumChanged = mArtistChanged = mFrontCoverChanged = mBackCoverChanged = mCdLabelChanged = false;
    return true;
}

bool frmDetails::SaveChanges()
{
    bool albumSaved = false;
    if (mAlbumChanged) {
        if (IsBlank(txtTitle->text())) {
            ShowMessage(AlbumTitleRequired());
            return false;
        }
        // A save that failed keeps the window open with the edits.
        if (!SaveAlbum())
            return false;
        mAlbumSaved = albumSaved = true;
    }
    if (mArtistChanged) {
        if (IsBlank(txtFullName->text())) {
            if (IsBlank(txtFirstName->text()) && IsBlank(txtLastName->text())) {
                ShowMessage(ArtistNameRequired());
                return false;
            }
            txtFullName->setText(TrimBlanks(txtFirstName->text() + QLatin1Char(' ') + txtLastName->text()));
            mArtistShown = true;
        }
        if (!SaveArtist())
            return false;
        // The artist's save selected its own node: the album saved in this
        // close is the selection the caller reopens on ("Add tracks?").
        if (albumSaved && mRoles.tree.IsLoaded()
            && mRoles.tree.SelectNode(mAlbumKey, ICatalogTree::Reveal::No))
            mRoles.tree.SetSelectedTag(QStringLiteral("tblAlbums"));
    }
    // A picture that could not be written keeps the window open, so it is not lost.
    if (mFrontCoverChanged && !cmdSaveFrontCover_Click())
        return false;
    if (mBackCoverChanged && !cmdSaveBackCover_Click())
        return false;
    if (mCdLabelChanged && !cmdSaveCDLabel_Click())
        return false;
    if (mArtistJustAdded) {
        mArtistJustAdded = false;
        if (mRoles.tree.IsLoaded())
            mRoles.tree.SortChildren(QString());
    }
    return true;
}

} // namespace alv
