// The main window's finds and its commands on the selected node: copying an
// album's track list, deleting, duplicating and moving an album, playing a
// track's music file; opening the filter dialog.

#include "catalog/frmDataTree.h"

#include "base/Procedures.h"
#include "catalog/CatalogCommands.h"
#include "catalog/CatalogMessages.h"
#include "catalog/CatalogReads.h"
#include "catalog/frmAlbumMaint.h"
#include "catalog/frmChooseSong.h"
#include "catalog/frmFilter.h"
#include "catalog/frmMoveAlbum.h"
#include "collection/Database.h"
#include "details/frmDetails.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "reports/ReportCarrier.h"
#include "reports/ReportSources.h"
#include "shared/Finds.h"
#include "shared/MusicFiles.h"
#include "shared/NodeKeys.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

namespace alv {

// Connects each catalog command to its handler and enables it. The actions must exist by now,
// since they are used without a null test.
void frmDataTree::WireCatalogCommands()
{
    // The "wired" property records that an action has a handler. OpenMoveAlbum reads it before
    // enabling popup items; an action without the property reads as false and stays disabled.
    const auto wire = [this](QAction* action, void (frmDataTree::*slot)()) {
        ConnectCommand(action, slot);
        action->setProperty("wired", true);
        action->setEnabled(true);
    };
    wire(mnuFindSongGoTo, &frmDataTree::mnuFindSongGoTo_Click);
    wire(mnuFindArtistGoTo, &frmDataTree::mnuFindArtistGoTo_Click);
    wire(mnuFindAlbumGoTo, &frmDataTree::mnuFindAlbumGoTo_Click);
    wire(mnuFindSongReport, &frmDataTree::mnuFindSongReport_Click);
    wire(mnuFindArtistReport, &frmDataTree::mnuFindArtistReport_Click);
    wire(mnuFindComposerReport, &frmDataTree::mnuFindComposerReport_Click);
    wire(mnuEditFindSong, &frmDataTree::mnuFindSongGoTo_Click);
    wire(mnuEditMoveAlbum, &frmDataTree::mnuEditMoveAlbum_Click);
    wire(mnuEditDuplicateAlbum, &frmDataTree::mnuEditDuplicateAlbum_Click);
    wire(mnuEditCopyToClipboard, &frmDataTree::mnuEditCopyToClipboard_Click);
    wire(mnuPopupDelete, &frmDataTree::mnuPopupDelete_Click);
    wire(mnuPopupDuplicateAlbum, &frmDataTree::mnuPopupDuplicateAlbum_Click);
    wire(mnuPopupMoveAlbum, &frmDataTree::mnuPopupMoveAlbum_Click);
    wire(mnuPopupCopyToClipboard, &frmDataTree::mnuPopupCopyToClipboard_Click);
    wire(mnuPopupPlaySong, &frmDataTree::mnuPopupPlaySong_Click);
    wire(mnuEditFilter, &frmDataTree::mnuEditFilter_Click);
    wire(mnuSearchSpecify, &frmDataTree::mnuSearchSpecify_Click);
    ConnectCommand(cmdDelete, &frmDataTree::cmdDelete_Click);
    cmdDelete->setEnabled(true);

    // F3 is seen by the window whatever control has the focus; a shortcut
    // takes only the key press, so the tree still gets the key's release.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setObjectName(QStringLiteral("F3"));
    f3->setContext(Qt::WindowShortcut);
    // 114 is the key number Form_KeyDown tests for; it is not the value of Qt::Key_F3, so this
    // call and that test must keep the same number.
    connect(f3, &QShortcut::activated, this, [this] { Form_KeyDown(114); });
}

// Makes a node visible and current. A null node is accepted and ignored, so callers can pass the
// result of FindByKey without testing it first.
void frmDataTree::SelectAndReveal(CatalogNode node)
{
    if (!node)
        return;
    // Prepending puts the outermost ancestor first: for a track the list reads root, artist,
    // album, and the branches open from the top down.
    QList<CatalogNode> ancestors;
    for (CatalogNode parent = node.Parent(); parent; parent = parent.Parent())
        ancestors.prepend(parent);
    // Revealing the node is no click on anything.
    mSelectingByCode = true;
    for (CatalogNode ancestor : std::as_const(ancestors))
        ancestor.SetExpanded(true);
    // The flag is cleared before SelectNode, so only the expanding counts as done by code. It is
    // set to false rather than to its earlier value, so a caller that had set it must set it again
    // after this call.
    mSelectingByCode = false;
    SelectNode(node);
    mTree->ScrollTo(node);
}

// ---- Finds ---------------------------------------------------------------------------

void frmDataTree::mnuFindAlbumGoTo_Click()
{
    // An artist's name is no useful default for an album find, so it is dropped; after an earlier
    // album find the last text is offered again.
    if (mFind.kind == FindKind::Artist)
        mFind.text.clear();
    // The answer replaces the remembered text even when IsFindText refuses it, and F3 then does
    // nothing until a usable text is stored.
    mFind.text = InputBox(FindPrompt(FindKind::Album), FindPromptTitle(FindKind::Album), mFind.text);
    if (IsFindText(mFind.text))
        FindNext(FindKind::Album);
}

void frmDataTree::mnuFindArtistGoTo_Click()
{
    // The reverse of the album find: a remembered album title is not offered as an artist.
    if (mFind.kind == FindKind::Album)
        mFind.text.clear();
    mFind.text = InputBox(FindPrompt(FindKind::Artist), FindPromptTitle(FindKind::Artist), mFind.text);
    if (IsFindText(mFind.text))
        FindNext(FindKind::Artist);
}

// Looks for the next artist or album from the current node onwards. A match becomes the current
// node, so calling this again with the same text goes on from there; that is how F3 steps through
// the matches.
void frmDataTree::FindNext(FindKind kind)
{
    if (!IsFindText(mFind.text))
        return;
    // Scanned where the tree keeps its texts: a large tree's nodes are not copied.
    const NodeFind find(kind, mFind.text);
    // A node is tested by its tag and by its text. The rest of the tag is handed over as a
    // function, so it is fetched only if AcceptsTag asks for it.
    const CatalogNode match = mTree->NextInOrder(
        mTree->Current(),
        [&find](QStringView tag, const std::function<QStringView()>& tagRest) {
            return find.AcceptsTag(tag, tagRest);
        },
        [&find](QStringView text) { return find.AcceptsText(text); });
    if (match) {
        SelectAndReveal(match);
        HideThumbnail();
        mSelectedTag = kind == FindKind::Album ? QStringLiteral("tblAlbums") : QStringLiteral("tblArtists");
    }
    // Recorded whether or not there was a match, so F3 repeats this kind of find and the next
    // prompt knows what the remembered text was for.
    mFind.kind = kind;
    if (!match)
        ShowMessage(FindNotFound(kind, mFind.text));
}

// Repeats the last artist or album find. A song find resets the kind, so after one F3 has nothing
// to repeat, even though the old artist or album text is still stored.
void frmDataTree::Form_KeyDown(int keyCode)
{
    if (keyCode != 114 || !IsFindText(mFind.text))
        return;
    if (mFind.kind)
        FindNext(*mFind.kind);
}

// Searches the database instead of the tree, because an album's tracks may not have nodes yet. The
// chosen match gives the album's key, the album's tracks are loaded if it has none, and only then
// can the track's node be found and selected.
void frmDataTree::mnuFindSongGoTo_Click()
{
    if (frmChooseSong::RaiseIfShown())
        return;
    // Reset before the prompt, so F3 stops repeating the earlier find even if this one is given
    // up.
    mFind.kind.reset();
    const QString text = SongSearchText(InputBox(kFindSongPrompt, kFindSongTitle, mFind.songText));
    if (!IsFindText(text))
        return;
    // Stored only once it is known to be usable; a refused answer leaves the earlier song text as
    // the next default.
    mFind.songText = text;

    QList<SongMatch> matches;
    // The filter of the tree goes into the search with its values, so that the matches fit the
    // albums on display.
    if (auto error = FindSongs(gDB, text, mFilter.where, mFilter.values, matches)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (matches.isEmpty()) {
        ShowMessage(SongNotFound(text));
        return;
    }
    // A single match is taken at once; the chooser appears only for two or more.
    SongMatch target = matches.first();
    if (matches.size() > 1) {
        QList<QPair<QString, qint64>> songs;
        for (const SongMatch& match : std::as_const(matches))
            songs.append({ SongChooserLine(match), match.artistId });
        // The songs were added in the order of the matches, so the returned index fits both lists.
        // A negative index means that no song was chosen.
        const int index = frmChooseSong::Choose(this, SongChooserHeading(text, matches.size()), songs);
        if (index < 0 || index >= matches.size())
            return;
        target = matches.at(index);
    }

    // The search reads the database and this reads the tree, so a song can be found there and
    // still have no album node here.
    CatalogNode album = mTree->FindByKey(AlbumKey(target.albumId));
    if (!album) {
        ShowMessage(NotFoundInFilteredList());
        return;
    }
    SelectAndReveal(album);
    // LoadTracks is given no album, so the album has to be selected before this call. If loading
    // fails, the find ends with the album selected.
    if (album.ChildCount() == 0 && !LoadTracks())
        return;
    CatalogNode track = mTree->FindByKey(TrackKey(target.trackId, target.albumId));
    if (!track) {
        ShowMessage(NotFoundInFilteredList());
        return;
    }
    SelectAndReveal(track);
    mSelectedTag = QStringLiteral("tblTracks");
}

// ---- Song reports ----------------------------------------------------------------------

namespace {

// One item of the Find menu that shows its songs in a report. The answer is
// remembered in `remembered` when the item has a text of its own to offer.
struct SongReportItem {
    // The text of the input box; the title below is its caption.
    QString prompt;
    QString title;
    // Points to the text offered as the default and overwritten by a usable answer. It is null for
    // an item that remembers nothing, and the box then starts empty.
    QString* remembered;
    QString reportName;
    QString heading;
    // Builds the report's source from the search text; it is called only after the text has been
    // accepted.
    ReportSource (*source)(const QString& text);
};

// The common path of the three song reports: ask, test the text, remember it, run the report. The
// headings end in a space because the quoted text is appended directly: a search for moon gives
// Songs Titles Containing "moon".
void RunSongReport(QWidget* owner, const SongReportItem& item)
{
    const QString text
        = SongSearchText(InputBox(item.prompt, item.title, item.remembered ? *item.remembered : QString()));
    if (!IsFindText(text))
        return;
    if (item.remembered)
        *item.remembered = text;
    RunReport(
        owner, item.reportName, item.source(text), item.heading + QLatin1Char('"') + text + QLatin1Char('"'));
}

} // namespace

// Shares its remembered text with the song find, so a title typed for one is offered by the other.
void frmDataTree::mnuFindSongReport_Click()
{
    RunSongReport(this,
        { kFindSongPrompt, QStringLiteral("Find a song and display in a report"), &mFind.songText,
            QStringLiteral("Tracks by Track Title"), QStringLiteral("Songs Titles Containing "),
            &TrackTitleSource });
}

// Shares mFind.text with the artist find, which offers the name typed here unless the last find
// was for an album; in that case its handler clears the text first.
void frmDataTree::mnuFindArtistReport_Click()
{
    RunSongReport(this,
        { QStringLiteral("Type any part of an artist name, then press the OK button.  Do not include "
                         "the word \"The\" in the artist name; e.g. look for \"Copper Lanterns\" "
                         "rather than \"The Copper Lanterns\"."),
            QStringLiteral("Find all songs by an artist"), &mFind.text,
            QStringLiteral("Find All Songs by Artist"), QStringLiteral("Songs by artist names containing "),
            &ArtistSongsSource });
}

void frmDataTree::mnuFindComposerReport_Click()
{
    RunSongReport(this,
        { QStringLiteral("Type any part of a composer name, then press the OK button."),
            QStringLiteral("Find all songs by a composer"), nullptr, QStringLiteral("Songs by Composer"),
            QStringLiteral("Songs by composer names containing "), &ComposerSongsSource });
}

// ---- Copy, delete, duplicate ------------------------------------------------------------

void frmDataTree::mnuPopupCopyToClipboard_Click()
{
    // The clipboard is emptied before the node is tested, so the command leaves it empty when no
    // album is selected.
    Clipboard().Clear();
    CatalogNode album = mTree->Current();
    if (KindOfKey(album.Key()) != NodeKind::Album)
        return;
    // The titles come from the album's child nodes and not from the database, so the list follows
    // the order of the tree. The artist's line comes from the parent node.
    QStringList tracks;
    for (int i = 0; i < album.ChildCount(); ++i)
        tracks.append(album.Child(i).Text());
    Clipboard().SetText(AlbumTrackListText(album.Parent().Text(), album.Text(), tracks));
    mSelectedTag = QStringLiteral("tblAlbums");
}

void frmDataTree::mnuEditCopyToClipboard_Click()
{
    mnuPopupCopyToClipboard_Click();
}

// Called after the database has dropped the rows, so the tree does not lose a node whose deletion
// failed.
void frmDataTree::RemoveNode(CatalogNode node)
{
    // The tree moves its selection off the removed node; that is no click.
    mSelectingByCode = true;
    mTree->Remove(node);
    mSelectingByCode = false;
}

// Deletes the selected track, album or artist. The order matters: the user confirms, the rows go,
// the node goes, and the picture files go last. Refusing or a database error returns before the
// tree or a file is touched.
void frmDataTree::mnuPopupDelete_Click()
{
    CatalogNode node = mTree->Current();
    const QString key = node.Key();
    const std::optional<qint64> id = IdOfKey(key);
    // A key without an id is treated like the root, which leads to the message that nothing is
    // selected to delete.
    const NodeKind kind = id ? KindOfKey(key) : NodeKind::Root;
    // Filled when an album or artist is deleted. It stays empty for a track and for the root, so
    // the final step then has no file to remove.
    QStringList pictureKeys;
    switch (kind) {
    case NodeKind::Track: {
        if (ShowMessage(ConfirmTrackDeletion(TrimBlanks(node.Text()))) != MsgResult::Yes)
            return;
        // A track's key carries its album's id as well as its own; 0 is passed if the album part
        // cannot be read.
        if (auto error = DeleteTrack(gDB, *id, AlbumIdOfTrackKey(key).value_or(0))) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
        RemoveNode(node);
        mSelectedTag = QStringLiteral("tblAlbums");
        break;
    }
    case NodeKind::Album: {
        if (ShowMessage(ConfirmAlbumDeletion(TrimBlanks(node.Text()))) != MsgResult::Yes)
            return;
        if (auto error = DeleteAlbum(gDB, *id, pictureKeys)) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
        HideThumbnail();
        RemoveNode(node);
        // Read after the removal, so this is the tag of the node the tree has moved to: another
        // album keeps the album state, anything else counts as an artist.
        mSelectedTag = mTree->Current().Tag().startsWith(QLatin1String("tblAlbums"))
            ? QStringLiteral("tblAlbums")
            : QStringLiteral("tblArtists");
        break;
    }
    case NodeKind::Artist: {
        const QString name = TrimBlanks(ArtistNameOfNodeText(node.Text()));
        if (ShowMessage(ConfirmArtistDeletion(name)) != MsgResult::Yes)
            return;
        int albums = 0;
        if (auto error = DeleteArtist(gDB, *id, pictureKeys, albums)) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
        // DeleteArtist reports how many albums went with the artist; with none, the thumbnail is
        // left alone.
        if (albums > 0)
            HideThumbnail();
        RemoveNode(node);
        break;
    }
    case NodeKind::Root:
        ShowMessage(NothingSelectedToDelete());
        break;
    }
    // Only the root is left, so this overrides the tag set in the cases above.
    if (mTree->Count() == 1)
        mSelectedTag = QStringLiteral("Database");
    // The rows are gone and the tree shows it; a picture that cannot be removed is only reported.
    if (auto error = DeletePictureFiles(gPicturesPath, pictureKeys))
        ShowMessage(ErrorMessage(*error));
}

void frmDataTree::cmdDelete_Click()
{
    mnuPopupDelete_Click();
}

// Copies the album in the database first and then adds a node for the copy. Nothing happens when
// the current node is not an album.
void frmDataTree::mnuEditDuplicateAlbum_Click()
{
    const QString key = mTree->Current().Key();
    const std::optional<qint64> albumId = IdOfKey(key);
    if (KindOfKey(key) != NodeKind::Album || !albumId)
        return;
    std::optional<DuplicatedAlbum> copy;
    if (auto error = DuplicateAlbum(gDB, *albumId, Clock().Now(), copy)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // No error and no copy means there is nothing to add to the tree.
    if (!copy)
        return;
    // AddAlbumNode takes 32-bit ids, so both ids must fit that range for the lookup by key on the
    // next line to find the new node.
    AddAlbumNode(copy->title, static_cast<qint32>(copy->albumId), static_cast<qint32>(copy->artistId));
    SelectAndReveal(mTree->FindByKey(AlbumKey(copy->albumId)));
}

void frmDataTree::mnuPopupDuplicateAlbum_Click()
{
    mnuEditDuplicateAlbum_Click();
}

// ---- Move -----------------------------------------------------------------------------

void frmDataTree::OpenMoveAlbum()
{
    // A move window that is already up is brought forward instead of opening a second one.
    if (frmMoveAlbum::RaiseIfShown())
        return;
    const CatalogNode album = mTree->Current();
    if (album.Tag().startsWith(QLatin1String("tblAlbums"))) {
        // The key is kept as text because the reload rebuilds the tree; the node held here is not
        // used after that.
        const QString albumKey = album.Key();
        // The moved album's own tag: mPictureKey may still name an album clicked before a find.
        const QString albumTag = album.Tag();
        frmMoveAlbum& window = frmMoveAlbum::Instance(Roles().tree);
        const int result = window.ShowModal(this);
        // The result is already in a local variable, so the window can go before the tree is
        // reloaded.
        frmMoveAlbum::UnloadInstance();
        if (result == QDialog::Accepted) {
            // The reload comes first and the selection after it, so that the album is found at its
            // place under the new artist. A cancelled move skips all of this.
            cmdReloadTree_Click();
            SelectAndReveal(mTree->FindByKey(albumKey));
            mSelectedTag = RTrimBlanks(albumTag);
        }
    } else {
        ShowMessage(MustSelectAlbumFirst());
    }
    // Reached after a move, a cancel and the message alike. Only the actions marked by
    // WireCatalogCommands are enabled.
    if (mSelectedTag.startsWith(QLatin1String("tblAlbums")))
        for (QAction* action : {mnuPopupMoveAlbum, mnuPopupDuplicateAlbum, mnuPopupCopyToClipboard})
            action->setEnabled(action->property("wired").toBool());
}

void frmDataTree::mnuEditMoveAlbum_Click()
{
    OpenMoveAlbum();
}

void frmDataTree::mnuPopupMoveAlbum_Click()
{
    OpenMoveAlbum();
}

// ---- Adding by hand ---------------------------------------------------------------------

void frmDataTree::cmdAddArtist_Click()
{
    if (frmDetails::RaiseIfShown())
        return;
    DetailsRequest request;
    request.mode = DetailsMode::AddArtist;
    Hourglass::SetBusy();
    frmDetails::Open(this, Roles(), request);
}

void frmDataTree::cmdAddAlbum_Click()
{
    if (frmDetails::RaiseIfShown())
        return;
    // The artist is taken from the selection: an artist node stands for itself, an album's artist
    // is its parent, and a track's artist is two levels up. When it is only implied by an album or
    // track, the user has to confirm it.
    CatalogNode node = mTree->Current();
    const NodeKind kind = KindOfKey(node.Key());
    if (kind == NodeKind::Album || kind == NodeKind::Track) {
        const CatalogNode artist = kind == NodeKind::Album ? node.Parent() : node.Parent().Parent();
        const QString name = TrimBlanks(ArtistNameOfNodeText(artist.Text()));
        if (ShowMessage(AboutToAddAlbumBy(name, kind == NodeKind::Track)) != MsgResult::Yes)
            return;
    } else if (kind != NodeKind::Artist) {
        ShowMessage(NoArtistSelectedForAlbum());
        return;
    }
    DetailsRequest request;
    request.mode = DetailsMode::AddAlbum;
    Hourglass::SetBusy();
    const DetailsOutcome outcome = frmDetails::Open(this, Roles(), request);
    // The question about tracks is put only if the album was really saved; the same request is
    // then changed to show the new album's track table.
    if (outcome.albumSaved && ShowMessage(AddTracksQuestion()) == MsgResult::Yes) {
        // The new album's node is the selected one now.
        request.mode = DetailsMode::View;
        request.detailsTable = QStringLiteral("tblTracks");
        request.pictureKey = outcome.pictureKey;
        Hourglass::SetBusy();
        frmDetails::Open(this, Roles(), request);
    }
}

// ---- Filter ---------------------------------------------------------------------------

void frmDataTree::mnuEditFilter_Click()
{
    mnuSearchSpecify_Click();
}

void frmDataTree::mnuSearchSpecify_Click()
{
    // The dialog's load sets the pointer back.
    Hourglass::SetBusy();
    // The window is passed twice: as the dialog's owner and as the tree that the filter rebuilds.
    frmFilter::Open(*this, *this);
}

// ---- Album table maintenance -----------------------------------------------------------

void frmDataTree::mnuEditAlbum_Click()
{
    // The window's load sets the pointer back.
    Hourglass::SetBusy();
    frmAlbumMaint::Open(this, Roles().tree);
}

void frmDataTree::mnuPopupPlaySong_Click()
{
    std::optional<QString> stored;
    if (auto error = ReadTrackFileName(gDB, mTree->Current().Key(), stored)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // A track without a stored file name has nothing to play, and the command ends without a
    // message.
    if (!stored || IsBlank(*stored))
        return;
    const QString& file = *stored;
    // The file may have gone since the popup offered it.
    if (!QFileInfo::exists(file))
        ShowMessage(MusicFileNotFound(file));
    else if (const std::optional<Message> refusal = PlayMusicFile(file))
        ShowMessage(*refusal);
}

} // namespace alv
