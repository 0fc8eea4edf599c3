// The main window's commands: the finds; those on the selected node (copying
// an album's track list, deleting, duplicating and moving an album, playing a
// track's music file); the filters; the pick lists; search and replace and the
// music path change; the export.

#include "catalog/MainWindow.h"

#include "base/Procedures.h"
#include "catalog/CatalogCommands.h"
#include "catalog/CatalogMessages.h"
#include "catalog/CatalogReads.h"
#include "catalog/Export.h"
#include "catalog/QuickFilters.h"
#include "catalog/frmAlbumMaint.h"
#include "catalog/frmChangeFilePath.h"
#include "catalog/frmChooseSong.h"
#include "catalog/frmFilter.h"
#include "catalog/frmGenre.h"
#include "catalog/frmLocation.h"
#include "catalog/frmMediaType.h"
#include "catalog/frmMoveAlbum.h"
#include "catalog/frmReplace.h"
#include "collection/Database.h"
#include "collection/Paths.h"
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

// Each command listed here is connected to its slot and enabled. Actions whose commands are not
// connected here keep the enabled state they had before.
void MainWindow::WireCatalogCommands()
{
    // The "wired" property is read back by OpenMoveAlbum before it enables popup commands. An
    // action that never got it yields an invalid QVariant, which toBool turns into false, so such
    // an action stays disabled there.
    const auto wire = [this](QAction* action, void (MainWindow::*slot)()) {
        ConnectCommand(action, slot);
        action->setProperty("wired", true);
        action->setEnabled(true);
    };
    wire(mnuFindSongGoTo, &MainWindow::mnuFindSongGoTo_Click);
    wire(mnuFindArtistGoTo, &MainWindow::mnuFindArtistGoTo_Click);
    wire(mnuFindAlbumGoTo, &MainWindow::mnuFindAlbumGoTo_Click);
    wire(mnuFindSongReport, &MainWindow::mnuFindSongReport_Click);
    wire(mnuFindArtistReport, &MainWindow::mnuFindArtistReport_Click);
    wire(mnuFindComposerReport, &MainWindow::mnuFindComposerReport_Click);
    // The Edit menu's song find runs the same slot as the Find menu's, so both share the
    // remembered text.
    wire(mnuEditFindSong, &MainWindow::mnuFindSongGoTo_Click);
    wire(mnuEditMoveAlbum, &MainWindow::mnuEditMoveAlbum_Click);
    wire(mnuEditDuplicateAlbum, &MainWindow::mnuEditDuplicateAlbum_Click);
    wire(mnuEditCopyToClipboard, &MainWindow::mnuEditCopyToClipboard_Click);
    wire(mnuPopupDelete, &MainWindow::mnuPopupDelete_Click);
    wire(mnuPopupDuplicateAlbum, &MainWindow::mnuPopupDuplicateAlbum_Click);
    wire(mnuPopupMoveAlbum, &MainWindow::mnuPopupMoveAlbum_Click);
    wire(mnuPopupCopyToClipboard, &MainWindow::mnuPopupCopyToClipboard_Click);
    wire(mnuPopupPlaySong, &MainWindow::mnuPopupPlaySong_Click);
    wire(mnuEditFilter, &MainWindow::mnuEditFilter_Click);
    wire(mnuSearchSpecify, &MainWindow::mnuSearchSpecify_Click);
    ConnectCommand(cmdDelete, &MainWindow::cmdDelete_Click);
    cmdDelete->setEnabled(true);

    // F3 is seen by the window whatever control has the focus; a shortcut
    // takes only the key press, so the tree still gets the key's release.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setObjectName(QStringLiteral("F3"));
    f3->setContext(Qt::WindowShortcut);
    // 114 is the key code that Form_KeyDown tests for; the two have to stay equal or F3 does
    // nothing.
    connect(f3, &QShortcut::activated, this, [this] { Form_KeyDown(114); });
}

// Makes a node current and visible. A null node is accepted and ignored, which lets callers pass
// the result of FindByKey without testing it first.
void MainWindow::SelectAndReveal(CatalogNode node)
{
    if (!node)
        return;
    // The walk goes from the node upwards, and prepending turns it round, so the topmost ancestor
    // is expanded first and each level is open before the one below it.
    QList<CatalogNode> ancestors;
    for (CatalogNode parent = node.Parent(); parent; parent = parent.Parent())
        ancestors.prepend(parent);
    // Revealing the node is no click on anything.
    mSelectingByCode = true;
    for (CatalogNode ancestor : std::as_const(ancestors))
        ancestor.SetExpanded(true);
    // The flag is dropped before SelectNode, so only the expanding counts as done by code.
    // Scrolling comes last, when the row's ancestors are open.
    mSelectingByCode = false;
    SelectNode(node);
    mTree->ScrollTo(node);
}

// ---- Finds ---------------------------------------------------------------------------

void MainWindow::mnuFindAlbumGoTo_Click()
{
    // The album and artist finds share mFind.text. After an artist find the album prompt therefore
    // starts empty, while after an album find, or with no kind set, it offers the text still held.
    if (mFind.kind == FindKind::Artist)
        mFind.text.clear();
    // The answer is stored before it is tested, so one that IsFindText refuses also leaves F3 with
    // nothing to repeat.
    mFind.text = InputBox(FindPrompt(FindKind::Album), FindPromptTitle(FindKind::Album), mFind.text);
    if (IsFindText(mFind.text))
        FindNext(FindKind::Album);
}

// The mirror of the album find: text left by an album find is dropped, and any other text is
// offered again.
void MainWindow::mnuFindArtistGoTo_Click()
{
    if (mFind.kind == FindKind::Album)
        mFind.text.clear();
    mFind.text = InputBox(FindPrompt(FindKind::Artist), FindPromptTitle(FindKind::Artist), mFind.text);
    if (IsFindText(mFind.text))
        FindNext(FindKind::Artist);
}

// Runs one step of an album or artist find. The search is given the current node as its start and
// a match becomes the current node, so calling it again with the same text carries on from the
// last hit. Both menu finds and F3 come through here.
void MainWindow::FindNext(FindKind kind)
{
    if (!IsFindText(mFind.text))
        return;
    // Scanned where the tree keeps its texts: a large tree's nodes are not copied.
    const NodeFind find(kind, mFind.text);
    // The first predicate judges a node by its tag and can ask for the remainder through tagRest
    // only when it needs it; the second judges the node's text. Both work on string views, so they
    // must not keep them after returning.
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
    // The kind is recorded even when nothing matched, so F3 repeats this find and not an earlier
    // one of the other kind.
    mFind.kind = kind;
    if (!match)
        ShowMessage(FindNotFound(kind, mFind.text));
}

// Repeats the last album or artist find. Keys other than F3, an unusable text and an unset kind
// all end without a message.
void MainWindow::Form_KeyDown(int keyCode)
{
    if (keyCode != 114 || !IsFindText(mFind.text))
        return;
    if (mFind.kind)
        FindNext(*mFind.kind);
}

// Finds a song in the database first and only then in the tree: the text gives matches, the user
// picks one if there are several, the album's node is revealed, its tracks are loaded if needed,
// and the track's node is revealed. If a later step fails, the selection stays where the last
// successful step put it.
void MainWindow::mnuFindSongGoTo_Click()
{
    if (frmChooseSong::RaiseIfShown())
        return;
    // With no kind set, F3 does nothing after a song find, even though mFind.text may still hold
    // an album or artist text. The song text is kept apart in mFind.songText.
    mFind.kind.reset();
    const QString text = SongSearchText(InputBox(kFindSongPrompt, kFindSongTitle, mFind.songText));
    if (!IsFindText(text))
        return;
    mFind.songText = text;

    QList<SongMatch> matches;
    // The current filter's condition and its values go into the query together, so the song search
    // works under the same filter as the tree.
    if (auto error = FindSongs(gDB, text, mFilter.where, mFilter.values, matches)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (matches.isEmpty()) {
        ShowMessage(SongNotFound(text));
        return;
    }
    SongMatch target = matches.first();
    if (matches.size() > 1) {
        // The chooser's lines are built in the order of matches, so the index it returns can be
        // used on matches directly. Sorting or skipping entries in this loop would pick the wrong
        // song.
        QList<QPair<QString, qint64>> songs;
        for (const SongMatch& match : std::as_const(matches))
            songs.append({ SongChooserLine(match), match.artistId });
        const int index = frmChooseSong::Choose(this, SongChooserHeading(text, matches.size()), songs);
        // An index outside the list means no song was chosen, and the command ends with the
        // selection unchanged.
        if (index < 0 || index >= matches.size())
            return;
        target = matches.at(index);
    }

    CatalogNode album = mTree->FindByKey(AlbumKey(target.albumId));
    if (!album) {
        ShowMessage(NotFoundInFilteredList());
        return;
    }
    // The album is selected before LoadTracks, which is given no node to work on. An album that
    // already has child nodes is not loaded again.
    SelectAndReveal(album);
    if (album.ChildCount() == 0 && !LoadTracks())
        return;
    // The track can only be looked up now, because its node may not have existed before the load.
    // Its key is made from both the track's and the album's id.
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
    QString prompt;
    QString title;
    // Null when the item keeps no text; the prompt then starts empty every time.
    QString* remembered;
    QString reportName;
    // Put before the search text, which follows in double quotes, so it needs its own trailing
    // space.
    QString heading;
    // Builds the report's rows from the search text; called only after the text has passed
    // IsFindText.
    ReportSource (*source)(const QString& text);
};

// Asks for a text and shows the report for it. With the heading "Songs Titles Containing " and the
// search text moon, the report is headed: Songs Titles Containing "moon".
void RunSongReport(QWidget* owner, const SongReportItem& item)
{
    const QString text
        = SongSearchText(InputBox(item.prompt, item.title, item.remembered ? *item.remembered : QString()));
    if (!IsFindText(text))
        return;
    // Stored only once the text is accepted, so a refused answer leaves the earlier one to be
    // offered next time.
    if (item.remembered)
        *item.remembered = text;
    RunReport(
        owner, item.reportName, item.source(text), item.heading + QLatin1Char('"') + text + QLatin1Char('"'));
}

} // namespace

void MainWindow::mnuFindSongReport_Click()
{
    // Shares mFind.songText with the song find, so each of the two prompts offers the text last
    // used in the other.
    RunSongReport(this,
        { kFindSongPrompt, QStringLiteral("Find a song and display in a report"), &mFind.songText,
            QStringLiteral("Tracks by Track Title"), QStringLiteral("Songs Titles Containing "),
            &TrackTitleSource });
}

void MainWindow::mnuFindArtistReport_Click()
{
    // The text is kept in mFind.text, which the album and artist finds also use; mFind.kind is
    // left as it was.
    RunSongReport(this,
        { QStringLiteral("Type any part of an artist name, then press the OK button.  Do not include "
                         "the word \"The\" in the artist name; e.g. look for \"Copper Lanterns\" "
                         "rather than \"The Copper Lanterns\"."),
            QStringLiteral("Find all songs by an artist"), &mFind.text,
            QStringLiteral("Find All Songs by Artist"), QStringLiteral("Songs by artist names containing "),
            &ArtistSongsSource });
}

void MainWindow::mnuFindComposerReport_Click()
{
    // No remembered text is given, so this prompt neither offers an earlier answer nor changes the
    // texts of the other finds.
    RunSongReport(this,
        { QStringLiteral("Type any part of a composer name, then press the OK button."),
            QStringLiteral("Find all songs by a composer"), nullptr, QStringLiteral("Songs by Composer"),
            QStringLiteral("Songs by composer names containing "), &ComposerSongsSource });
}

// ---- Copy, delete, duplicate ------------------------------------------------------------

void MainWindow::mnuPopupCopyToClipboard_Click()
{
    // Clearing comes before the kind is tested, so the clipboard ends up empty when the current
    // node is not an album.
    Clipboard().Clear();
    CatalogNode album = mTree->Current();
    if (KindOfKey(album.Key()) != NodeKind::Album)
        return;
    // The lines are taken from the album's child nodes in tree order, not from the database.
    QStringList tracks;
    for (int i = 0; i < album.ChildCount(); ++i)
        tracks.append(album.Child(i).Text());
    Clipboard().SetText(AlbumTrackListText(album.Parent().Text(), album.Text(), tracks));
    mSelectedTag = QStringLiteral("tblAlbums");
}

void MainWindow::mnuEditCopyToClipboard_Click()
{
    mnuPopupCopyToClipboard_Click();
}

void MainWindow::RemoveNode(CatalogNode node)
{
    // The tree moves its selection off the removed node; that is no click.
    mSelectingByCode = true;
    mTree->Remove(node);
    mSelectingByCode = false;
}

// Deletes the current track, album or artist after a confirmation. The order is database, then
// tree, then picture files: a database error returns while the tree and the pictures are still
// untouched.
void MainWindow::mnuPopupDelete_Click()
{
    CatalogNode node = mTree->Current();
    const QString key = node.Key();
    const std::optional<qint64> id = IdOfKey(key);
    // A key without an id is treated as Root and only gets the message that nothing is selected.
    // That is also why the other three cases may dereference id without a test.
    const NodeKind kind = id ? KindOfKey(key) : NodeKind::Root;
    // Filled by the album and artist deletions. It stays empty for a track or the root, so the
    // picture step at the end then has no keys to work on.
    QStringList pictureKeys;
    switch (kind) {
    case NodeKind::Track: {
        if (ShowMessage(ConfirmTrackDeletion(TrimBlanks(node.Text()))) != MsgResult::Yes)
            return;
        // A track's key also carries its album's id, and the deletion takes both; 0 stands in when
        // the key yields no album id.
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
        // Read after the removal, so Current is the node the tree moved to. If that is another
        // album the selection counts as an album, otherwise as an artist.
        mSelectedTag = mTree->Current().Tag().startsWith(QLatin1String("tblAlbums"))
            ? QStringLiteral("tblAlbums")
            : QStringLiteral("tblArtists");
        break;
    }
    case NodeKind::Artist: {
        // An artist node's text is not used as it stands; the name is taken out of it first, so
        // the question shows the name alone.
        const QString name = TrimBlanks(ArtistNameOfNodeText(node.Text()));
        if (ShowMessage(ConfirmArtistDeletion(name)) != MsgResult::Yes)
            return;
        int albums = 0;
        if (auto error = DeleteArtist(gDB, *id, pictureKeys, albums)) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
        // An artist without albums leaves the thumbnail as it is.
        if (albums > 0)
            HideThumbnail();
        RemoveNode(node);
        break;
    }
    case NodeKind::Root:
        ShowMessage(NothingSelectedToDelete());
        break;
    }
    // When a single node is left, this overrides whatever tag the cases above have set.
    if (mTree->Count() == 1)
        mSelectedTag = QStringLiteral("Database");
    // The rows are gone and the tree shows it; a picture that cannot be removed is only reported.
    if (auto error = DeletePictureFiles(gPicturesPath, pictureKeys))
        ShowMessage(ErrorMessage(*error));
}

void MainWindow::cmdDelete_Click()
{
    mnuPopupDelete_Click();
}

void MainWindow::mnuEditDuplicateAlbum_Click()
{
    const QString key = mTree->Current().Key();
    const std::optional<qint64> albumId = IdOfKey(key);
    if (KindOfKey(key) != NodeKind::Album || !albumId)
        return;
    std::optional<DuplicatedAlbum> copy;
    // Success without a copy is possible: copy then stays empty and the command ends without a
    // message.
    if (auto error = DuplicateAlbum(gDB, *albumId, Clock().Now(), copy)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (!copy)
        return;
    // The node has to be added before it can be found by key. It is added with 32-bit ids while
    // the key is made from the full id, so the two agree only as long as the ids fit in 32 bits.
    AddAlbumNode(copy->title, static_cast<qint32>(copy->albumId), static_cast<qint32>(copy->artistId));
    SelectAndReveal(mTree->FindByKey(AlbumKey(copy->albumId)));
}

void MainWindow::mnuPopupDuplicateAlbum_Click()
{
    mnuEditDuplicateAlbum_Click();
}

// ---- Move -----------------------------------------------------------------------------

void MainWindow::OpenMoveAlbum()
{
    // The move window exists at most once; if it is already up it is brought forward and nothing
    // else happens.
    if (frmMoveAlbum::RaiseIfShown())
        return;
    const CatalogNode album = mTree->Current();
    if (album.Tag().startsWith(QLatin1String("tblAlbums"))) {
        // Key and tag are taken as strings before the window opens, because the reload after a
        // move renews the tree and the album has to be found again by its key.
        const QString albumKey = album.Key();
        // The moved album's own tag: mPictureKey may still name an album clicked before a find.
        const QString albumTag = album.Tag();
        frmMoveAlbum& window = frmMoveAlbum::Instance(Roles().tree);
        const int result = window.ShowModal(this);
        // The result is held in a local, so the window can be unloaded before the tree is
        // reloaded.
        frmMoveAlbum::UnloadInstance();
        if (result == QDialog::Accepted) {
            cmdReloadTree_Click();
            // If the reloaded tree has no node for the album, the null node is ignored and the
            // selection stays as the reload left it.
            SelectAndReveal(mTree->FindByKey(albumKey));
            mSelectedTag = RTrimBlanks(albumTag);
        }
    } else {
        ShowMessage(MustSelectAlbumFirst());
    }
    // Runs after a cancelled move and after the message too, not only after a successful move.
    // Only actions marked by WireCatalogCommands are enabled.
    if (mSelectedTag.startsWith(QLatin1String("tblAlbums")))
        for (QAction* action : {mnuPopupMoveAlbum, mnuPopupDuplicateAlbum, mnuPopupCopyToClipboard})
            action->setEnabled(action->property("wired").toBool());
}

void MainWindow::mnuEditMoveAlbum_Click()
{
    OpenMoveAlbum();
}

void MainWindow::mnuPopupMoveAlbum_Click()
{
    OpenMoveAlbum();
}

// ---- Adding by hand ---------------------------------------------------------------------

void MainWindow::cmdAddArtist_Click()
{
    if (frmDetails::RaiseIfShown())
        return;
    DetailsRequest request;
    request.mode = DetailsMode::AddArtist;
    Hourglass::SetBusy();
    frmDetails::Open(this, Roles(), request);
}

void MainWindow::cmdAddAlbum_Click()
{
    if (frmDetails::RaiseIfShown())
        return;
    CatalogNode node = mTree->Current();
    const NodeKind kind = KindOfKey(node.Key());
    // From an album or a track the artist is found by climbing, one level for an album and two for
    // a track, and the user has to confirm that artist. With an artist selected there is no
    // question; any other node is refused.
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
    // The same request is reused for the second window, so its mode must be changed from AddAlbum
    // first.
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

void MainWindow::mnuEditFilter_Click()
{
    mnuSearchSpecify_Click();
}

void MainWindow::mnuSearchSpecify_Click()
{
    // The dialog's load sets the pointer back.
    Hourglass::SetBusy();
    frmFilter::Open(*this, *this);
}

// ---- Album table maintenance -----------------------------------------------------------

void MainWindow::mnuEditAlbum_Click()
{
    // The window's load sets the pointer back.
    Hourglass::SetBusy();
    frmAlbumMaint::Open(this, Roles().tree);
}

void MainWindow::mnuPopupPlaySong_Click()
{
    std::optional<QString> stored;
    if (auto error = ReadTrackFileName(gDB, mTree->Current().Key(), stored)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // A track with no file name, or a blank one, is passed over in silence.
    if (!stored || IsBlank(*stored))
        return;
    const QString& file = *stored;
    // The file may have gone since the popup offered it.
    if (!QFileInfo::exists(file))
        ShowMessage(MusicFileNotFound(file));
    else if (const std::optional<Message> refusal = PlayMusicFile(file))
        ShowMessage(*refusal);
}

namespace {

using QuickFilterRead = std::optional<Error> (*)(const QSqlDatabase&, std::optional<FilterQuery>&);

// Shared by the two quick filters, which differ only in the function that reads the filter. That
// function can fail, find nothing to filter by, or deliver a filter for the tree to be rebuilt
// with.
void RunQuickFilter(MainWindow& window, QuickFilterRead read)
{
    std::optional<FilterQuery> filter;
    if (auto error = read(gDB, filter)) {
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Without a filter the tree is not rebuilt and keeps what it shows.
    if (!filter) {
        Hourglass::SetNormal();
        ShowMessage(NoAlbumsMeetCriteria());
        return;
    }
    Hourglass::SetBusy();
    bool matched = false;
    const std::optional<Error> error = window.FilteredTreeRebuild(*filter, matched);
    // The pointer is set back before either message, so the user does not answer a box under the
    // hourglass.
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
    else if (!matched)
        ShowMessage(NoAlbumsMeetCriteria());
}

} // namespace

// Unlike WireCatalogCommands this sets no "wired" property: OpenMoveAlbum reads it only from three
// popup actions, and these two are not among them.
void MainWindow::WireFilterCommands()
{
    const auto wire = [this](QAction* action, void (MainWindow::*slot)()) {
        ConnectCommand(action, slot);
        action->setEnabled(true);
    };
    wire(mnuSearchShowLastAlbumsAdded, &MainWindow::mnuSearchShowLastAlbumsAdded_Click);
    wire(mnuSearchShowRecentAlbumsAdded, &MainWindow::mnuSearchShowRecentAlbumsAdded_Click);
}

void MainWindow::mnuSearchShowLastAlbumsAdded_Click()
{
    RunQuickFilter(*this, &LastSessionFilter);
}

void MainWindow::mnuSearchShowRecentAlbumsAdded_Click()
{
    RunQuickFilter(*this, &RecentAlbumsFilter);
}

// Each list window sets the pointer back once it has read its table.

void MainWindow::mnuEditGenre_Click()
{
    Hourglass::SetBusy();
    frmGenre::Open(this);
}

void MainWindow::mnuEditLocation_Click()
{
    Hourglass::SetBusy();
    frmLocation::Open(this);
}

void MainWindow::mnuEditMediaType_Click()
{
    Hourglass::SetBusy();
    frmMediaType::Open(this);
}

void MainWindow::mnuEditReplace_Click()
{
    if (frmReplace::RaiseIfShown())
        return;
    // ShowModal returns when the window is closed, and only then is the instance unloaded.
    frmReplace::Instance(Roles().tree).ShowModal(this);
    frmReplace::UnloadInstance();
}

void MainWindow::mnuEditChangeMusicPath_Click()
{
    if (frmChangeFilePath::RaiseIfShown())
        return;
    frmChangeFilePath::Instance().ShowModal(this);
    frmChangeFilePath::UnloadInstance();
}

// Asks for a file and a layout, settles the final name, and exports the collection under the
// current filter where the layout allows it. Cancelling the dialog or declining to replace a file
// ends it before anything is written.
void MainWindow::mnuFileExport_Click()
{
    // It opens on the file type the dialog returned last.
    CommonDialog& dialog = CmDialog1();
    const std::optional<CommonDialogAnswer> answer = dialog.Show({ .mode = CommonDialogMode::Save,
        .title = ExportDialogTitle(),
        .filter = ExportDialogFilter(),
        .filterIndex = dialog.LastFilterIndex(),
        .initDir = ProgramFolder(),
        .fileName = kExportDefaultName,
        .flags = kExportDialogFlags });
    if (!answer)
        return;
    // The layout follows from the file type picked in the dialog, not from the extension typed.
    const ExportLayout layout = ExportLayoutOf(answer->filterIndex);
    const QString chosen = answer->files.first();
    // The name written can differ from the one chosen, as it is adapted to the layout. When both
    // are the same, no second question about replacing is asked.
    const QString path = ExportFileName(chosen, layout);
    // The dialog asked about the name it confirmed; a file of the name written asks here.
    if (path != chosen && QFileInfo::exists(path)
        && ShowMessage(ExportReplaceQuestion(path)) != MsgResult::Yes)
        return;
    // This only informs: the export goes on after the message, with all albums in it.
    if (ExportDropsFilter(layout, mFilter.where))
        ShowMessage(AllAlbumsExported());

    Hourglass::SetBusy();
    ExportResult result;
    const std::optional<Error> error
        = ExportCollection(gDB, layout, mFilter.where, mFilter.values, path, result);
    Hourglass::SetNormal();
    // When there is neither an error nor a written file, the command ends without a message.
    if (error)
        ShowMessage(ErrorMessage(*error));
    else if (result.written)
        ShowMessage(ExportFinished(result.lines, path));
}

} // namespace alv
