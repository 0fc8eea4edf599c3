/*
 * Shows the stored play lists and the songs of the chosen one, and lets the user add, remove,
 * reorder and edit songs as well as the lists themselves. Changes go to the database first, and
 * the rows are then reloaded or renumbered to match what was stored. Choosing a list runs through
 * cmbHeader_Click, which loads the songs, remembers the name in sPlayListName and sets the
 * commands. A loaded song list ends with a blank row, so row counts are one above song counts, and
 * each song's stored position travels in its item's user data. The add button depends on a second
 * source, the track selected in the main window's tree.
 */
#include "playback/frmPlayList.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "common/frmHelp.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/PlayLists.h"
#include "playback/frmPlayListDetail.h"
#include "playback/frmPlayListHeader.h"
#include "shared/DragListBox.h"
#include "shared/NodeKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

namespace {

const QString kNoLists
    = QStringLiteral("There are no play lists.  You must create a new one before you can add songs to it.");
const QString kSelectList = QStringLiteral("Select a play list.");
const QString kPressAddSong
    = QStringLiteral("Press the Add Song button to add this song, or choose another play list.");
const QString kAddFromTree
    = QStringLiteral("Add Songs by selecting them from previous screen using the Right mouse button.");
const QString kSongAdded = QStringLiteral("Song was added to Play List.");

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing whichever button has the focus or comes first; the constructor
    // names the one default button itself.
    button->setAutoDefault(false);
    return button;
}

void Colour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The song title of the tree's selected node, when a track node is selected.
std::optional<QString> SelectedSongTitle(ICatalogTree& tree)
{
    const std::optional<QString> key = tree.SelectedKey();
    // Empty both when no node is selected and when the node's text yields no song title, so
    // callers need a single test.
    return key ? SongTitleOfNodeText(tree.NodeText(*key)) : std::nullopt;
}

} // namespace

frmPlayList::frmPlayList(const MainWindowRoles& roles, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mRoles(roles)
{
    setObjectName(QStringLiteral("frmPlayList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Play List"));

    lblMsg = NamedLabel("lblMsg", QString(), this);
    lblMsg->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    lblMsg->setWordWrap(true);
    Colour(lblMsg, QColor(0, 0, 128));
    lblSongTitle = NamedLabel("lblSongTitle", QString(), this);
    // A title containing something like "<b>" must appear as typed; the label would otherwise
    // guess that it is rich text.
    lblSongTitle->setTextFormat(Qt::PlainText);
    Colour(lblSongTitle, Qt::red);
    Label2 = NamedLabel("Label2", QStringLiteral("Play Lists:"), this);
    lblInstructions = NamedLabel("lblInstructions",
        QStringLiteral("Select a Play List from this drop-down list, by clicking in the box below."), this);
    lblInstructions->setWordWrap(true);
    Colour(lblInstructions, QColor(0, 0, 128));
    cmbHeader = new QComboBox(this);
    cmbHeader->setObjectName(QStringLiteral("cmbHeader"));
    Label1 = NamedLabel("Label1", QStringLiteral("Songs:"), this);
    lbDetail = new DragListBox(this);
    lbDetail->setObjectName(QStringLiteral("lbDetail"));
    lbDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    Label3 = NamedLabel("Label3",
        QStringLiteral("To change song order, drag and drop song names in this list to a new position."),
        this);
    Label3->setWordWrap(true);
    Label2->setBuddy(cmbHeader);
    Label1->setBuddy(lbDetail);

    cmdOK = NamedButton("cmdOK", QStringLiteral("&Add Song"), this);
    // Enter adds the song, as long as the button is enabled.
    cmdOK->setDefault(true);
    cmdClose = NamedButton("cmdClose", QStringLiteral("&Close"), this);
    cmdAddHeader = NamedButton("cmdAddHeader", QStringLiteral("Create &New Play List"), this);
    cmdAddHeader->setProperty("Tag", QStringLiteral("Add"));
    cmdPlay = NamedButton("cmdPlay", QStringLiteral("&Play Songs in List"), this);
    cmdHelpPlayList = NamedButton("cmdHelpPlayList", QStringLiteral("Play List &Help"), this);
    cmdHelpPlayList->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

    // Has to come before the layout and the connections below, which use the menu bar and the
    // actions it creates.
    BuildMenus();

    const double dpi = logicalDpiX();
    // A twip is 1/1440 inch, so 795 twips come to 53 pixels at 96 dpi, and the sizes follow the
    // screen's resolution.
    const int buttonHeight = TwipsToPixels(795, dpi);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdOK, cmdClose })
        buttons->addWidget(button);
    buttons->addStretch(1);
    for (QPushButton* button : { cmdAddHeader, cmdPlay })
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(cmdHelpPlayList);
    for (QPushButton* button : { cmdOK, cmdClose, cmdAddHeader, cmdPlay, cmdHelpPlayList }) {
        button->setMinimumHeight(buttonHeight);
        // The design width, 111 pixels at 96 dpi, is a minimum: a caption that needs more room in
        // the current font widens its button instead of being cut.
        button->setMinimumWidth(std::max(TwipsToPixels(1665, dpi), button->sizeHint().width()));
    }

    auto* listsRow = new QHBoxLayout;
    listsRow->addWidget(Label2);
    listsRow->addWidget(lblInstructions, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(listsRow);
    left->addWidget(cmbHeader);
    left->addSpacing(TwipsToPixels(200, dpi));
    left->addWidget(Label1);
    left->addWidget(lbDetail, 1);
    left->addWidget(Label3);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addSpacing(TwipsToPixels(600, dpi));
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(lblMsg);
    layout->addWidget(lblSongTitle);
    layout->addLayout(body, 1);
    // The size is fixed, so the width takes the layout's need when that exceeds the design width.
    // The menu bar takes its height from the window's own area, and that height is added to keep
    // the body at its designed size.
    setFixedSize(std::max(TwipsToPixels(9285, dpi), layout->sizeHint().width()),
        TwipsToPixels(6945, dpi) + menuBar->sizeHint().height());

    // activated fires for a choice by the user, even of the same entry, but not when code sets the
    // index. That is why SelectList calls the slot itself.
    connect(cmbHeader, &QComboBox::activated, this, &frmPlayList::cmbHeader_Click);
    connect(lbDetail, &QListWidget::itemSelectionChanged, this, &frmPlayList::lbDetail_Click);
    connect(lbDetail, &DragListBox::ItemMoved, this, &frmPlayList::lbDetail_ItemMoved);
    // For a scroll area the requested position is relative to the viewport, not to the list
    // widget, so the viewport has to do the mapping.
    connect(lbDetail, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { lbDetail_MouseUp(lbDetail->viewport()->mapToGlobal(at)); });
    connect(cmdOK, &QPushButton::clicked, this, &frmPlayList::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPlayList::cmdClose_Click);
    connect(cmdAddHeader, &QPushButton::clicked, this, &frmPlayList::cmdAddHeader_Click);
    connect(cmdPlay, &QPushButton::clicked, this, &frmPlayList::cmdPlay_Click);
    connect(cmdHelpPlayList, &QPushButton::clicked, this, &frmPlayList::cmdHelpPlayList_Click);
    connect(mnuFileCopyMusic, &QAction::triggered, this, &frmPlayList::mnuFileCopyMusic_Click);
    connect(mnuFileCreateAlbum, &QAction::triggered, this, &frmPlayList::mnuFileCreateAlbum_Click);
    connect(mnuFileMakePlayListFile, &QAction::triggered, this, &frmPlayList::mnuFileMakePlayListFile_Click);
    connect(mnuFileClose, &QAction::triggered, this, &frmPlayList::cmdClose_Click);
    connect(mnuEditAddSong, &QAction::triggered, this, &frmPlayList::mnuEditAddSong_Click);
    connect(mnuEditDeleteSong, &QAction::triggered, this, &frmPlayList::mnuEditDeleteSong_Click);
    connect(mnuEditEditSong, &QAction::triggered, this, &frmPlayList::mnuEditEditSong_Click);
    connect(mnuEditDelete, &QAction::triggered, this, &frmPlayList::mnuEditDelete_Click);
    connect(mnuEditPlayList, &QAction::triggered, this, &frmPlayList::mnuEditPlayList_Click);
    connect(mnuReportsDetail, &QAction::triggered, this, &frmPlayList::mnuReportsDetail_Click);
    connect(mnuReportsDetailWithFilenames, &QAction::triggered, this,
        &frmPlayList::mnuReportsDetailWithFilenames_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmPlayList::cmdHelpPlayList_Click);

    // Last, because it fills the widgets and enables the actions made above.
    Form_Load();
}

void frmPlayList::BuildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    auto action = [](QMenu* menu, const char* name, const QString& text) {
        QAction* added = menu->addAction(text);
        added->setObjectName(QLatin1String(name));
        return added;
    };
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileCopyMusic
        = action(mnuFile, "mnuFileCopyMusic", QStringLiteral("C&opy music files to another folder ..."));
    mnuFileCreateAlbum
        = action(mnuFile, "mnuFileCreateAlbum", QStringLiteral("Create new album from Play List ..."));
    mnuFileMakePlayListFile
        = action(mnuFile, "mnuFileMakePlayListFile", QStringLiteral("&Save Play List File as ..."));
    mnuFileClose = action(mnuFile, "mnuFileClose", QStringLiteral("&Close"));
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditAddSong = action(mnuEdit, "mnuEditAddSong", QStringLiteral("&Add song not in database ..."));
    mnuEditDeleteSong = action(mnuEdit, "mnuEditDeleteSong", QStringLiteral("Delete song from Play List"));
    mnuEditEditSong = action(mnuEdit, "mnuEditEditSong", QStringLiteral("Edit song in list ..."));
    mnuEditSeparator1 = mnuEdit->addSeparator();
    mnuEditSeparator1->setObjectName(QStringLiteral("mnuEditSeparator1"));
    mnuEditDelete = action(mnuEdit, "mnuEditDelete", QStringLiteral("&Delete Play List"));
    mnuEditPlayList = action(mnuEdit, "mnuEditPlayList", QStringLiteral("Edit Play List ..."));
    mnuReports = menuBar->addMenu(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    mnuReportsDetail = action(mnuReports, "mnuReportsDetail", QStringLiteral("Play List Detail"));
    mnuReportsDetailWithFilenames = action(
        mnuReports, "mnuReportsDetailWithFilenames", QStringLiteral("Play List Detail with file names"));
    mnuHelp = menuBar->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

bool frmPlayList::TrackIsSelectedInTree() const
{
    // Compares just the first nine characters, so whatever a tag carries after them does not
    // matter.
    return mRoles.tree.SelectedTag().left(9) == QLatin1String(kTrackTag);
}

void frmPlayList::EnableSongCommands(bool enabled)
{
    // These commands, like playing, work on the songs of the list and make no sense without at
    // least one.
    for (QAction* action : { mnuFileMakePlayListFile, mnuFileCopyMusic, mnuFileCreateAlbum })
        action->setEnabled(enabled);
    cmdPlay->setEnabled(enabled);
}

// An empty list has count() - 1 equal to -1, which would make "no row" look like the blank one;
// callers therefore test for a negative row first.
bool frmPlayList::IsBlankItem(int row) const
{
    // Known by its place: a song's title may be empty too.
    return row == lbDetail->count() - 1;
}

bool frmPlayList::HasSongs() const
{
    // One row is just the blank, and no rows means that no list has been loaded.
    return lbDetail->count() > 1;
}

void frmPlayList::Form_Load()
{
    LoadHeaderCombo();
    // SelectList clears the name when it finds no such list. The test below is thus a fresh one
    // and also catches a name that was remembered but is gone.
    if (!IsBlank(sPlayListName))
        SelectList(sPlayListName);
    // A remembered name that no list has (another collection was opened) leaves none chosen.
    if (IsBlank(sPlayListName)) {
        lblSongTitle->hide();
        for (QAction* action : { mnuEditDelete, mnuEditPlayList, mnuEditAddSong })
            action->setEnabled(false);
        cmdOK->setEnabled(false);
        // Tells a collection without lists, where a new one must be created, from one where the
        // user has yet to choose; the hint about the drop-down helps only in the second case.
        const bool noLists = cmbHeader->count() == 0 || IsBlank(cmbHeader->itemText(0));
        lblMsg->setText(noLists ? kNoLists : kSelectList);
        lblInstructions->setVisible(!noLists);
    } else {
        lblMsg->setText(kPressAddSong);
        lblSongTitle->show();
        lblInstructions->hide();
        mnuEditDelete->setEnabled(true);
        mnuEditPlayList->setEnabled(true);
    }

    const std::optional<QString> title
        = TrackIsSelectedInTree() ? SelectedSongTitle(mRoles.tree) : std::nullopt;
    if (title) {
        setWindowTitle(QStringLiteral("Add song title: \"") + *title + QStringLiteral("\" to play list."));
        lblSongTitle->setText(*title);
    } else if (!TrackIsSelectedInTree()) {
        setWindowTitle(QStringLiteral("Play Lists"));
        // Without a track in the tree there is no song to add, so the request to press the add
        // button is taken back.
        if (!IsBlank(sPlayListName))
            lblMsg->clear();
        cmdOK->setEnabled(false);
    }

    // Covers an empty list as well as no list chosen: neither has a song row to act on.
    if (!HasSongs()) {
        mnuEditDeleteSong->setEnabled(false);
        mnuEditEditSong->setEnabled(false);
        EnableSongCommands(false);
    }
}

void frmPlayList::ShowTreeSelection()
{
    const std::optional<QString> title
        = TrackIsSelectedInTree() ? SelectedSongTitle(mRoles.tree) : std::nullopt;
    if (title) {
        setWindowTitle(QStringLiteral("Add song title: \"") + *title + QStringLiteral("\" to play list."));
        lblSongTitle->setText(*title);
        lblSongTitle->show();
        lblMsg->setText(kPressAddSong);
    } else {
        setWindowTitle(QStringLiteral("Play Lists"));
        lblSongTitle->clear();
        lblSongTitle->hide();
        lblMsg->setText(kAddFromTree);
    }
    // Depends on the tree alone, not on whether a list is chosen; cmdOK_Click checks the list for
    // itself.
    cmdOK->setEnabled(title.has_value());
}

void frmPlayList::LoadHeaderCombo()
{
    cmbHeader->clear();
    lbDetail->clear();
    QList<PlayListEntry> lists;
    if (auto error = ReadPlayLists(gDB, lists))
        ShowMessage(ErrorMessage(*error));
    // Forgets the remembered name too, so that no later step acts on a list that is not there.
    if (lists.isEmpty()) {
        sPlayListName.clear();
        for (QAction* action : { mnuEditDelete, mnuEditPlayList })
            action->setEnabled(false);
        cmdOK->setEnabled(false);
        EnableSongCommands(false);
        lblMsg->setText(kNoLists);
        lblSongTitle->hide();
        return;
    }
    for (const PlayListEntry& list : lists)
        cmbHeader->addItem(list.name, list.listId);
    // Adding to an empty combo box makes its first entry current. Resetting the index leaves the
    // choice to SelectList or the user, and ListID answers 0 until then.
    cmbHeader->setCurrentIndex(-1);
    // Provisional: ShowTreeSelection sets it again from the tree, and ShowListDeleted switches it
    // off.
    cmdOK->setEnabled(true);
}

void frmPlayList::LoadDetailListbox()
{
    lbDetail->clear();
    QList<PlayListSong> songs;
    // With no list chosen the query is skipped, and the box ends up holding just the blank row.
    if (ListID() != 0) {
        if (auto error = ReadPlayListSongs(gDB, ListID(), songs))
            ShowMessage(ErrorMessage(*error));
    }
    QList<DragListItem> items;
    for (const PlayListSong& song : songs)
        items.append({ song.title, song.listTrackId });
    // Decided before the blank is appended, since afterwards the collection is never empty.
    EnableSongCommands(!items.isEmpty());
    items.append({ QString(), 0 });
    lbDetail->SetItems(items);
}

void frmPlayList::cmbHeader_Click()
{
    lblInstructions->hide();
    // The songs have to be loaded first, because HasSongs below counts the rows of the new list.
    LoadDetailListbox();
    sPlayListName = cmbHeader->currentText();
    mnuEditDelete->setEnabled(true);
    mnuEditPlayList->setEnabled(true);
    ShowTreeSelection();
    mnuEditAddSong->setEnabled(true);
    const bool songs = HasSongs();
    mnuEditDeleteSong->setEnabled(songs);
    mnuEditEditSong->setEnabled(songs);
    EnableSongCommands(songs);
}

void frmPlayList::SelectList(const QString& name)
{
    // MatchFixedString alone ignores case; with the second flag "Rock" does not select a list
    // called "rock".
    const int index = cmbHeader->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        // Deselects as well as forgets, so that the combo box and the remembered name agree that
        // no list is chosen.
        cmbHeader->setCurrentIndex(-1);
        sPlayListName.clear();
        return;
    }
    cmbHeader->setCurrentIndex(index);
    // Setting the index does not emit activated, so the songs and commands are brought up to date
    // by calling the slot.
    cmbHeader_Click();
}

qint32 frmPlayList::ListID() const
{
    // 0 stands for "no list chosen", and LoadDetailListbox tests for it.
    return cmbHeader->currentIndex() < 0 ? 0 : cmbHeader->currentData().toInt();
}

int frmPlayList::SongCount() const
{
    // Five rows are four songs and the blank. The test keeps a box without rows from giving -1.
    return HasSongs() ? lbDetail->count() - 1 : 0;
}

void frmPlayList::cmdOK_Click()
{
    if (IsBlank(sPlayListName) || cmbHeader->currentIndex() < 0)
        return;
    const std::optional<QString> selected = mRoles.tree.SelectedKey();
    if (!selected)
        return;
    const std::optional<QString> title = SongTitleOfNodeText(mRoles.tree.NodeText(*selected));
    // The track is read by the ids of its key, never by the key's text.
    const QString& key = *selected;
    const std::optional<qint64> trackId = IdOfKey(key);
    const std::optional<qint64> albumId = AlbumIdOfTrackKey(key);
    // A node that is not a track, or whose key lacks either id, is passed over silently; the
    // database is touched only when all the parts are there.
    if (!title || KindOfKey(key) != NodeKind::Track || !trackId || !albumId)
        return;
    qint32 position = 0;
    if (auto error = AddTrackToPlayList(gDB, ListID(), *title, *trackId, *albumId, Clock().Now(), position)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    LoadDetailListbox();
    mnuEditDeleteSong->setEnabled(true);
    EnableSongCommands(true);
    // Rows are numbered from 0 and the blank is last, so the final song sits at count() - 2: three
    // songs make four rows, and the new one is row 2. The selection change runs lbDetail_Click,
    // which enables editing it.
    lbDetail->setCurrentRow(lbDetail->count() - 2);
    lblSongTitle->clear();
    lblMsg->setText(kSongAdded);
}

void frmPlayList::cmdClose_Click()
{
    close();
}

void frmPlayList::mnuEditDelete_Click()
{
    if (cmbHeader->currentIndex() < 0)
        return;
    if (ShowMessage(ConfirmPlayListDeletion()) != MsgResult::Yes)
        return;
    if (auto error = DeletePlayList(gDB, ListID())) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    ShowListDeleted();
}

void frmPlayList::ShowListDeleted()
{
    // Cleared here because LoadHeaderCombo forgets the name only when no list is left.
    sPlayListName.clear();
    LoadHeaderCombo();
    // Must follow LoadHeaderCombo, which enables the button again while other lists remain,
    // although none of them is chosen yet.
    cmdOK->setEnabled(false);
    for (QAction* action :
        { mnuEditAddSong, mnuEditDeleteSong, mnuEditEditSong, mnuEditDelete, mnuEditPlayList })
        action->setEnabled(false);
    EnableSongCommands(false);
}

void frmPlayList::mnuEditDeleteSong_Click()
{
    const int row = lbDetail->currentRow();
    // A row can be current without being selected, so both are tested; the blank row is no song
    // and is refused as well.
    if (row < 0 || !lbDetail->item(row)->isSelected() || IsBlankItem(row)) {
        ShowMessage(NoSongToRemove());
        return;
    }
    // The stored position comes from the item's data, since that is what identifies the song
    // within its list.
    const qint32 position = lbDetail->item(row)->data(Qt::UserRole).toInt();
    if (auto error = DeletePlayListSong(gDB, ListID(), position, Clock().Now())) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // The gap was closed with the deletion; the list shows the stored order.
    LoadDetailListbox();
    // When the last song is gone the blank row still stands there, so the song commands have to be
    // switched off explicitly.
    if (!HasSongs()) {
        mnuEditDeleteSong->setEnabled(false);
        mnuEditEditSong->setEnabled(false);
        EnableSongCommands(false);
    }
}

bool frmPlayList::ReOrderTracksAfterDrag()
{
    QList<qint32> oldPositions;
    // Each row still carries the position it had before the drag. With A, B, C stored as 1, 2, 3
    // and C dragged to the top, the rows give 3, 1, 2, which tells WritePlayListOrder where every
    // song came from. The final blank row is left out.
    for (int row = 0; row < lbDetail->count() - 1; ++row)
        oldPositions.append(lbDetail->item(row)->data(Qt::UserRole).toInt());
    std::optional<int> missing;
    if (auto error = WritePlayListOrder(gDB, ListID(), oldPositions, Clock().Now(), missing)) {
        // The missing index is taken as a row, to name the song in the message. Reloading then
        // replaces the dragged order with the stored songs.
        if (missing) {
            const QString text = *missing < lbDetail->count() ? lbDetail->item(*missing)->text() : QString();
            ShowMessage(PlayListSongNotFound(text));
            LoadDetailListbox();
            return false;
        }
        // Any other failure closes the window, so that it does not go on showing an order that was
        // not stored.
        ShowMessage(PlayListOrderError(*error));
        close();
        return false;
    }
    // The rows now stand in stored order and are numbered 1, 2, 3 and so on. Without this the next
    // drag or deletion would work with the positions from before.
    for (int row = 0; row < oldPositions.size(); ++row)
        lbDetail->item(row)->setData(Qt::UserRole, row + 1);
    return true;
}

void frmPlayList::lbDetail_Click()
{
    const int row = lbDetail->currentRow();
    if (row < 0)
        return;
    if (!IsBlankItem(row)) {
        mnuEditEditSong->setEnabled(true);
    } else if (HasSongs()) {
        // A click on the blank picks the last song instead. The change of selection enters this
        // slot again, and that pass takes the first branch and enables editing.
        lbDetail->setCurrentRow(lbDetail->count() - 2);
    }
}

void frmPlayList::lbDetail_ItemMoved()
{
    // The new order is stored at the drop, so no way of leaving the window loses it.
    if (cmbHeader->currentIndex() >= 0)
        ReOrderTracksAfterDrag();
}

void frmPlayList::lbDetail_MouseUp(const QPoint& globalPos)
{
    // The context menu is the Edit menu itself with the entries for whole lists hidden, leaving
    // those that concern songs.
    const QList<QAction*> listItems = { mnuEditDelete, mnuEditPlayList, mnuEditSeparator1 };
    for (QAction* action : listItems)
        action->setVisible(false);
    {
        // The braces end the guard as soon as the menu is dismissed; exec runs its own event loop
        // until then.
        const NestedWait wait;
        mnuEdit->exec(globalPos);
    }
    // The same actions serve the menu bar, so they would be missing there if they stayed hidden.
    for (QAction* action : listItems)
        action->setVisible(true);
}

void frmPlayList::cmdAddHeader_Click()
{
    OpenHeaderDialog(PlayListHeaderMode::Add);
}

void frmPlayList::mnuEditPlayList_Click()
{
    if (cmbHeader->currentIndex() < 0) {
        ShowMessage(NoPlayListSelected());
        return;
    }
    OpenHeaderDialog(PlayListHeaderMode::Edit);
}

void frmPlayList::mnuEditAddSong_Click()
{
    OpenDetailDialog(PlayListSongMode::Add);
}

void frmPlayList::mnuEditEditSong_Click()
{
    const int row = lbDetail->currentRow();
    if (row < 0 || !lbDetail->item(row)->isSelected() || IsBlankItem(row)) {
        ShowMessage(NoSongToEdit());
        return;
    }
    OpenDetailDialog(PlayListSongMode::Edit);
}

frmPlayListHeader& frmPlayList::LoadHeaderDialog(PlayListHeaderMode mode)
{
    frmPlayListHeader& dialog = frmPlayListHeader::Instance(mode, cmbHeader->currentText());
    connect(&dialog, &frmPlayListHeader::ListStored, this, [this](const QString& name, bool added) {
        // Closed under the dialog, the window leaves the list to remember to
        // the play list window open now, if any.
        if (IsGoing(this))
            return;
        // The combo box has to be reloaded first, because SelectList looks the stored name up
        // among its entries.
        LoadHeaderCombo();
        SelectList(name);
        // SelectList forgets a name it cannot find; a newly added list is remembered in either
        // case.
        if (added)
            sPlayListName = name;
    });
    connect(&dialog, &frmPlayListHeader::ListDeleted, this, &frmPlayList::ShowListDeleted);
    return dialog;
}

frmPlayListDetail& frmPlayList::LoadDetailDialog(PlayListSongMode mode)
{
    const QListWidgetItem* song = lbDetail->currentItem();
    // With no current row the position is 0. The last value is the row count with the blank
    // included, so a list of four songs passes 5.
    frmPlayListDetail& dialog = frmPlayListDetail::Instance(PlayListSongRequest {
        mode, ListID(), song ? song->data(Qt::UserRole).toInt() : 0, lbDetail->count() });
    // The first song with the title is selected.
    connect(&dialog, &frmPlayListDetail::SongStored, this, [this](const QString& title) {
        // Reloading replaces the items, so the song is looked up by its title afterwards rather
        // than by an item kept from before.
        LoadDetailListbox();
        const QList<QListWidgetItem*> matches = lbDetail->findItems(title, Qt::MatchFixedString);
        if (!matches.isEmpty())
            lbDetail->setCurrentItem(matches.first());
    });
    return dialog;
}

void frmPlayList::OpenHeaderDialog(PlayListHeaderMode mode)
{
    // A dialog already on screen is just brought forward. Going on would connect its signals a
    // second time and run the handlers twice for one stored list.
    if (frmPlayListHeader::RaiseIfShown())
        return;
    // ShowModal comes back once the dialog is done, and the instance is unloaded after that, so
    // the next use starts with its own mode and list name.
    LoadHeaderDialog(mode).ShowModal(this);
    frmPlayListHeader::UnloadInstance();
}

void frmPlayList::OpenDetailDialog(PlayListSongMode mode)
{
    // Same order as in OpenHeaderDialog: raise an open one, otherwise load, show and unload, so
    // that each request carries the row current at that moment.
    if (frmPlayListDetail::RaiseIfShown())
        return;
    LoadDetailDialog(mode).ShowModal(this);
    frmPlayListDetail::UnloadInstance();
}

void frmPlayList::cmdHelpPlayList_Click()
{
    frmHelp::ShowText(this, PlayListHelpHeading(), PlayListHelpBody(), HelpBody::Small);
}

} // namespace alv
