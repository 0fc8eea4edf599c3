// The details window's disc link (the Album page's link button and its Ctrl
// keys) and the Music Browser page.

#include "details/frmDetails.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "details/DetailsWidgets.h"
#include "details/DiscLink.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "shared/DiscImageMessages.h"
#include "shared/NodeKeys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

namespace {

const QString kLinkCaption = QStringLiteral("Link album to disc");
const QString kUnlinkCaption = QStringLiteral("Unlink album from disc");

// The window's own album; none while a new album has no row yet.
std::optional<qint64> WindowAlbumId(const frmDetails& w)
{
    // The kind is tested first because a key's number alone does not tell which table it belongs
    // to: an artist's or track's id would otherwise be taken for an album's.
    if (KindOfKey(w.mAlbumKey) != NodeKind::Album)
        return std::nullopt;
    return IdOfKey(w.mAlbumKey);
}

// The album's TOC row when it has a TOC; otherwise says why not (a read
// error, or `noToc`) and gives none.
std::optional<AlbumToc> ReadToc(qint64 albumId, const Message& noToc)
{
    // Three outcomes give none: a failed read and an empty TOC each show their message here, while
    // a missing row passes through silently as the empty `row`. Callers therefore just stop on
    // none and add no message of their own.
    std::optional<AlbumToc> row;
    if (auto error = ReadAlbumToc(gDB, albumId, row)) {
        ShowMessage(ErrorMessage(*error));
        return std::nullopt;
    }
    if (row && row->toc.isEmpty()) {
        ShowMessage(noToc);
        return std::nullopt;
    }
    return row;
}

} // namespace

// ---- Link button ---------------------------------------------------------------------

void frmDetails::cmdLinkDisc_Click()
{
    // One button serves both commands. The choice rests on mDiscLinked, which ShowLinkButton sets
    // together with the caption, so what the button says and what it does stay in step.
    if (mDiscLinked)
        UnlinkDisc();
    else
        LinkDisc();
}

// Sets the flag, caption and tooltip as one. LinkDisc, UnlinkDisc and RemoveAnyLink call it only
// after the database call has succeeded and found the album, so a failed or declined command
// leaves the button as it was.
void frmDetails::ShowLinkButton(bool linked)
{
    mDiscLinked = linked;
    cmdLinkDisc->setText(linked ? kUnlinkCaption : kLinkCaption);
    cmdLinkDisc->setToolTip(linked
            ? QStringLiteral(
                "Pressing this button means the CD Player will no longer display track titles for "
                "this album.")
            : QStringLiteral("Insert the CD containing this album, then press this button.  This lets the CD "
                             "player display song titles for this disc."));
}

// Every question and disc check comes before the one database write, so leaving early at any of
// them changes neither the row nor the page. mAlbumToc, the playing time and the button follow
// only once the write has found the album.
void frmDetails::LinkDisc()
{
    const std::optional<qint64> albumId = WindowAlbumId(*this);
    if (!albumId)
        return;
    // The question appears only when a TOC is already held, since linking again replaces it; any
    // answer but Yes keeps the old link.
    if (!IsBlank(mAlbumToc) && ShowMessage(AlreadyLinkedQuestion()) != MsgResult::Yes)
        return;

    // GetTOC has to run before TOC(), and its result 0 is the success case; any other result skips
    // the parsing and leaves the durations unset.
    const std::optional<QStringList> durations
        = mRoles.drive.GetTOC() == 0 ? DiscDurations(mRoles.drive.TOC()) : std::optional<QStringList>();
    if (!durations) {
        // A problem with a disc image is reported with its own cause; without one the general
        // unreadable-disc message is used.
        const std::optional<Error> image = mRoles.drive.CdDevice().ImageProblem();
        ShowMessage(image ? ImageUnreadableMessage(*image) : DiscNotReadable());
        return;
    }
    const QString toc = mRoles.drive.TOC();
    // The list's size stands for the disc's track count. With 12 durations and "10" in the box,
    // for example, the counts disagree and the user must confirm before the album is linked.
    if (TrackCountDiffers(txtNumTracks->text(), durations->size())
        && ShowMessage(TrackCountQuestion(durations->size(), txtNumTracks->text())) != MsgResult::Yes)
        return;

    DiscLinkResult linked;
    if (auto error = LinkAlbumToDisc(gDB, *albumId, toc, *durations, linked)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (!linked.albumFound)
        return;
    mAlbumToc = toc;
    // Written with the link, not an edit of the page.
    const bool albumChanged = mAlbumChanged;
    // Setting the text can set off the page's change handling, so the flag is saved before and put
    // back after. Edits the user had already made still count as changes, and the link itself adds
    // none.
    txtPlayingTime->setText(linked.total);
    mAlbumChanged = albumChanged;
    ShowMessage(LinkChanged());
    ShowLinkButton(true);
}

// The lighter of the two unlink commands: it works from the button, passes false to UnlinkAlbum
// and leaves mMediaId alone, so the music browser can still look the disc up. RemoveAnyLink passes
// true and clears that id too.
void frmDetails::UnlinkDisc()
{
    const std::optional<qint64> albumId = WindowAlbumId(*this);
    if (!albumId || ShowMessage(UnlinkQuestion()) != MsgResult::Yes)
        return;
    bool found = false;
    if (auto error = UnlinkAlbum(gDB, *albumId, false, found)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (!found)
        return;
    mAlbumToc.clear();
    ShowLinkButton(false);
    ShowMessage(LinkRemoved());
}

// ---- Ctrl keys -----------------------------------------------------------------------

bool frmDetails::Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+T is not taken. A true result means the
    // key was handled here; false leaves it to the caller.
    if (shift != Qt::ControlModifier || mShownPage != DetailsPage::Album)
        return false;
    switch (keyCode) {
    case Qt::Key_T:
        ShowAlbumToc();
        return true;
    case Qt::Key_U:
        RemoveAnyLink();
        return true;
    case Qt::Key_D: {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        // The date shown is the executable file's last modification, formatted for the user's
        // default locale.
        ShowMessage(ProgramDate(program.lastModified().date(), QLocale()));
        return true;
    }
    default:
        return false;
    }
}

void frmDetails::ShowAlbumToc()
{
    const std::optional<qint64> albumId = WindowAlbumId(*this);
    if (!albumId)
        return;
    // ReadToc tests `toc` for emptiness, but the text copied and shown below is `tocMemo`, another
    // field of the same row.
    const std::optional<AlbumToc> row = ReadToc(*albumId, NoTocExists());
    if (!row)
        return;
    Clipboard().Clear();
    Clipboard().SetText(row->tocMemo);
    ShowMessage(TocCopied(row->tocMemo));
}

// Goes by the TOC stored in the database, not by mDiscLinked or the button's caption, so it also
// works where the button does not offer to unlink. The confirmation comes first, then the check
// that there is a link to remove.
void frmDetails::RemoveAnyLink()
{
    const std::optional<qint64> albumId = WindowAlbumId(*this);
    if (!albumId || ShowMessage(UnlinkWarningQuestion()) != MsgResult::Yes)
        return;
    // A Null TOC (an album typed in by hand) is no link either.
    if (!ReadToc(*albumId, NoLinkExists()))
        return;
    bool found = false;
    if (auto error = UnlinkAlbum(gDB, *albumId, true, found)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (!found)
        return;
    mAlbumToc.clear();
    // The music browser must not look the removed id up any more.
    mMediaId.clear();
    ShowLinkButton(false);
    // The button may have been hidden until now; with the link gone it is needed again to make a
    // new one.
    cmdLinkDisc->show();
    ShowMessage(LinkRemoved());
}

// ---- Music Browser page --------------------------------------------------------------

void frmDetails::BuildMusicBrowserPage()
{
    QWidget* page = frameMusicBrowser;
    txtMiscArtist = MakeHeaderLine(page, QStringLiteral("txtMiscArtist"));
    txtMiscAlbum = MakeHeaderLine(page, QStringLiteral("txtMiscAlbum"));
    cmdMusicBrowser = Named(new QPushButton(QStringLiteral("Start Music Browser"), page), "cmdMusicBrowser");
    // Qt makes push buttons in a dialog auto-default, which would let Enter in a text field start
    // the browser.
    cmdMusicBrowser->setAutoDefault(false);
    auto* note = MakeLabel(page, "lblRequiresInternet", QStringLiteral("(Requires an Internet connection)"));
    lblMusicBrowser = MakeLabel(page, "lblMusicBrowser",
        QStringLiteral("\u2022  The music browser shows web pages about this album or its artist.\n\n"
                       "\u2022  When you find a picture of the album's cover there, click it with the right "
                       "mouse button, copy it, and paste it into the Front Cover page.\n\n"
                       "\u2022  Take the biggest picture you can find: it gives the best quality.\n\n"
                       "\u2022  Any other web browser serves just as well."));
    lblMusicBrowser->setWordWrap(true);
    lblMusicBrowser->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Equal stretches on both sides keep the button centred at its natural width.
    auto* button = new QHBoxLayout;
    button->addStretch();
    button->addWidget(cmdMusicBrowser);
    button->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(txtMiscArtist);
    layout->addWidget(txtMiscAlbum);
    layout->addSpacing(24);
    layout->addLayout(button);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    auto* text = new QHBoxLayout;
    text->addSpacing(40);
    // The stretch factor gives the label all the width between the two 40-pixel margins, and word
    // wrap fits the text to it.
    text->addWidget(lblMusicBrowser, 1);
    text->addSpacing(40);
    layout->addLayout(text);
    layout->addStretch();

    connect(cmdMusicBrowser, &QPushButton::clicked, this, &frmDetails::cmdMusicBrowser_Click);
}

void frmDetails::cmdMusicBrowser_Click()
{
    ICddbControl& control = Control();
    // CheckRegistration(0) only asks, with 0 meaning not registered. After the dialog it is asked
    // again, because closing the dialog does not prove that the user registered.
    if (control.CheckRegistration(0) == 0) {
        control.CheckRegistration(1); // the registration dialog
        if (control.CheckRegistration(0) == 0) {
            ShowMessage(NotRegisteredWithCddb());
            return;
        }
    }
    // The desktop's launcher may fail after the browser was asked for.
    const auto failedLater = [](const Error& error) { ShowMessage(ErrorMessage(error)); };
    std::optional<Error> error;
    // Without a media id there is no disc to look up, so the browser opens with no disc, and only
    // if the user agrees.
    if (IsBlank(mMediaId)) {
        if (ShowMessage(NoDiscInformationQuestion()) != MsgResult::Yes)
            return;
        error = control.ShowMusicBrowser(std::nullopt, std::nullopt, 2, failedLater);
    } else {
        Hourglass::SetBusy();
        CddbOutcome<ICddbDisc> found = control.GetDiscByIds(mMediaId, mMuiId, QString(), QString(), 0);
        if (found.Failed()) {
            error = found.error;
        } else {
            // The disc is kept in a member so that it outlives this handler while the browser may
            // still be using it.
            mBrowserDisc = std::move(found.value);
            error = control.ShowMusicBrowser(mBrowserDisc, std::nullopt, 2, failedLater);
        }
    }
    // The pointer goes back to normal before any error box opens, on the failed lookup's path as
    // well.
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
}

} // namespace alv
