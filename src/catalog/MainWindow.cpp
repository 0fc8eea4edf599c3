/*
 * Runs the main window: a tree of artists, albums and tracks, a letter bar, a cover picture and
 * the commands around them. Opening a collection fills the tree; albums or tracks still missing
 * below a node are read when it is selected. Selecting a node records its tag, and for an album
 * its picture key, and commands such as the details and the popup menu go by that tag. Instance
 * builds the window first and loads the collection afterwards; closing stores the window's size
 * and state and the collection last used.
 */
#include "catalog/MainWindow.h"

#include "base/Procedures.h"
#include "base/TextOrder.h"
#include "catalog/CatalogMessages.h"
#include "catalog/CatalogReads.h"
#include "catalog/CatalogTreeView.h"
#include "collection/CollectionMessages.h"
#include "collection/Database.h"
#include "collection/DatabaseCommands.h"
#include "collection/Paths.h"
#include "common/ButtonPictures.h"
#include "common/CaptionButton.h"
#include "common/DesignUnits.h"
#include "common/Options.h"
#include "common/ProgramInfo.h"
#include "common/Settings.h"
#include "common/frmAbout.h"
#include "common/frmHelp.h"
#include "common/frmSplash.h"
#include "covers/PictureFiles.h"
#include "details/frmDetails.h"
#include "lookup/CddbService.h"
#include "lookup/GetToc.h"
#include "lookup/PendingDisc.h"
#include "lookup/ProxyInfo.h"
#include "lookup/frmAboutCDDB.h"
#include "lookup/frmDriveLetter.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/WindowHold.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/frmDirChoose.h"
#include "reports/ReportPageFiles.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

// A guarded pointer, because the window deletes itself when closed: it then turns null by itself,
// and the next call of Instance builds a new window.
QPointer<MainWindow> sInstance;

// The key codes tvwDB_KeyUp takes: digits and letters as their characters, the
// keypad from 96, function keys from 112; other keys keep codes below 48.
int TreeKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    // The keypad has to be told apart first, as Qt gives its digits the same key as the top row: a
    // 5 on the keypad gives 101, a 5 in the top row 53.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        // Other keypad keys, such as Enter or an arrow, go on to the tests below.
        default: break;
        }
    }
    // Qt's codes for these keys are the characters' own, 48 to 57 and 65 to 90, so they pass
    // unchanged. A letter gives its capital's code with or without Shift.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // F1 gives 112 and F15 gives 126, the last code tvwDB_KeyUp accepts.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F15)
        return 112 + (key - Qt::Key_F1);
    // All codes from here on, 0 included, lie below 48, where tvwDB_KeyUp ignores them. Moving
    // through the tree with the arrows therefore does not scroll each node to the top.
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

} // namespace

MainWindow& MainWindow::Instance()
{
    if (!InstanceLoaded()) {
        sInstance = new MainWindow;
        // Runs after sInstance is set, so code reached from the load that asks for Instance gets
        // this window and does not build a second one.
        sInstance->Form_Load();
    }
    return *sInstance;
}

bool MainWindow::InstanceLoaded()
{
    // A window that IsGoing reports counts as not loaded although the pointer is still set;
    // Instance then puts a new window in its place.
    return sInstance && !IsGoing(sInstance);
}

void MainWindow::UnloadInstance()
{
    // The plain pointer is kept because sInstance is cleared before the last step. close() reaches
    // Form_Unload through closeEvent, so the settings are stored on this way too.
    MainWindow* window = sInstance.data();
    if (window)
        window->close();
    sInstance.clear();
    DeleteWhenIdle(window);
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDataTree"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Albumvault"));
    MMControl1 = new CdioDevice(this);
    BuildControls();
    BuildMenus();
    WireCatalogCommands();
    WireFilterCommands();
    // 9285 x 6630 twips, or more when the captions need more at the desktop's font.
    layout()->activate();
    // 1440 twips make an inch, so at 96 dpi this is 619 x 442 pixels. The layout is activated
    // before it, as the minimum size would not yet reflect the captions otherwise.
    resize(Twips(0, 0, 9285, 6630).size().expandedTo(minimumSize()));
    // This centres the default size. A stored size, applied later by Form_Load, keeps the top left
    // corner set here.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

double MainWindow::TwipsPerPixel() const
{
    // 15 twips to a pixel at 96 dpi, 12 at 120 dpi.
    return 1440.0 / logicalDpiX();
}

QRect MainWindow::Twips(int left, int top, int width, int height) const
{
    const double dpi = logicalDpiX();
    return QRect(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                 TwipsToPixels(height, dpi));
}

void MainWindow::BuildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    // Layouts in place of fixed places: the tree fills the window, the letter
    // bar and the button column keep the room their captions need at the
    // desktop's font, and the window cannot be made small enough to cut them.
    auto frame = [&](const char* name) {
        auto* f = new QFrame(central);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    };
    imgFrame1 = frame("imgFrame1");
    Image1 = frame("Image1");
    imgFrameButtons = frame("imgFrameButtons");

    tvwDB = new CatalogTreeView(imgFrame1);
    tvwDB->setObjectName(QStringLiteral("tvwDB"));
    tvwDB->setHeaderHidden(true);
    tvwDB->setUniformRowHeights(true); // large trees lay out without measuring every row
    // A text wider than the tree shows whole behind a horizontal scroll bar;
    // only the rows in view are measured.
    tvwDB->header()->setStretchLastSection(false);
    tvwDB->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvwDB->header()->setResizeContentsPrecision(0);
    // The popup menu is opened by eventFilter when the right button is released, so the view must
    // not start a context menu of its own.
    tvwDB->setContextMenuPolicy(Qt::NoContextMenu);
    // Both are watched because Qt sends key events to the tree itself, but mouse and resize events
    // to its viewport.
    tvwDB->installEventFilter(this);
    tvwDB->viewport()->installEventFilter(this);
    auto* treeBox = new QVBoxLayout(imgFrame1);
    treeBox->setContentsMargins(6, 6, 6, 6);
    treeBox->addWidget(tvwDB);
    // Has to exist before the connections below, whose handlers ask it for the node of an index.
    // The first of them is tied to the view's present selection model; giving the view another
    // model later would cut it.
    mTree = std::make_unique<CatalogTree>(tvwDB);
    connect(tvwDB->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const CatalogNode current = mTree->NodeOf(index);
        // SelectNode sets this flag while it moves the current item, so a move made by code does
        // not run the click handler. Code that wants the handler calls it itself, as
        // SelectShownNode does.
        if (mSelectingByCode || !current)
            return;
        tvwDB_NodeClick(current);
        // The click that made this item current must not run the handler again.
        mJustSelected = current;
        QTimer::singleShot(0, this, [this] { mJustSelected = {}; });
    });
    // A click on the node that is already current changes no selection, so this signal is what
    // runs the handler then, for instance to show a cover again that BringSelectedToTop has
    // hidden.
    connect(tvwDB, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const CatalogNode item = mTree->NodeOf(index);
        if (item != mJustSelected)
            tvwDB_NodeClick(item);
        mJustSelected = {};
    });
    connect(tvwDB, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { tvwDB_Expand(mTree->NodeOf(index)); });
    connect(tvwDB, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { tvwDB_Collapse(mTree->NodeOf(index)); });

    const QString letterTip = QStringLiteral("Click a letter to move to a line starting with that letter.");
    FrameAlpha = frame("FrameAlpha");
    FrameAlpha->setToolTip(letterTip);
    for (int i = 0; i < 26; ++i) {
        auto* letter = new QLabel(QString(QChar(65 + i)), FrameAlpha);
        letter->setObjectName(QStringLiteral("Alphabet(%1)").arg(i));
        letter->setAlignment(Qt::AlignCenter);
        letter->setFrameShape(QFrame::Box);
        QFont bold = letter->font();
        bold.setBold(true);
        letter->setFont(bold);
        letter->setToolTip(letterTip);
        // A label has no click signal; eventFilter catches the mouse release and finds the
        // letter's index by its place in Alphabet.
        letter->installEventFilter(this);
        Alphabet[static_cast<size_t>(i)] = letter;
    }
    PlaceLetters();

    // 97 x 97 pixels at 96 dpi. Logo and cover get the same fixed size and share one grid cell, so
    // a shown cover hides the logo completely, and a picture of any size is scaled into it.
    const QSize thumbnail = Twips(0, 0, 1455, 1455).size();
    imgLogo = new QLabel(gAppName.isEmpty() ? QStringLiteral("Albumvault") : gAppName, Image1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setFixedSize(thumbnail);
    imgLogo->installEventFilter(this);
    imgAlbumCover = new QLabel(Image1);
    imgAlbumCover->setObjectName(QStringLiteral("imgAlbumCover"));
    imgAlbumCover->setFrameShape(QFrame::Box);
    imgAlbumCover->setScaledContents(true);
    imgAlbumCover->setFixedSize(thumbnail);
    imgAlbumCover->hide();
    auto* pictureBox = new QGridLayout(Image1);
    pictureBox->setContentsMargins(4, 4, 4, 4);
    pictureBox->addWidget(imgLogo, 0, 0, Qt::AlignCenter);
    pictureBox->addWidget(imgAlbumCover, 0, 0, Qt::AlignCenter); // over the logo

    auto* buttonGrid = new QGridLayout(imgFrameButtons);
    buttonGrid->setContentsMargins(4, 4, 4, 4);
    buttonGrid->setSpacing(2);
    QList<CaptionButton*> halfWidth;
    // `cell` holds the column and the row, and a column of -1 makes the button span both:
    // QPoint(1, 3) is the right half of the fourth row. A button made without a slot starts
    // disabled, so code that connects it later has to enable it as well.
    auto button = [&](const char* name, const QString& caption, const QString& tip, const char* picture,
                      QPoint cell, void (MainWindow::*slot)() = nullptr) {
        auto* b = new CaptionButton(caption, imgFrameButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->SetPicture(ButtonPicture(QString::fromLatin1(picture)));
        const bool wide = cell.x() < 0; // the two top buttons span the column
        buttonGrid->addWidget(b, cell.y(), wide ? 0 : cell.x(), 1, wide ? 2 : 1);
        if (!wide)
            halfWidth.append(b);
        if (slot)
            ConnectCommand(b, slot);
        else
            b->setEnabled(false); // its window is not there yet
        return b;
    };
    cmdViewEdit = button("cmdViewEdit", QStringLiteral("&Details"),
        QStringLiteral("Shows details about the artist and album, and lets you change this information."),
        "details", QPoint(-1, 0), &MainWindow::cmdViewEdit_Click);
    cmdAutoInput = button("cmdAutoInput", QStringLiteral("&Add CDs automatically..."),
        QStringLiteral("Add CDs by automatically looking them up on the Internet."), "autoinput",
        QPoint(-1, 1), &MainWindow::cmdAutoInput_Click);
    cmdCDPlay = button("cmdCDPlay", QStringLiteral("&Play CD"),
        QStringLiteral("Play the CD that is currently in the CD drive."), "play", QPoint(0, 2),
        &MainWindow::cmdCDPlay_Click);
    cmdReloadTree = button("cmdReloadTree", QStringLiteral("&Re-sort"),
        QStringLiteral("Reloads ALL albums into the list if previously filtered, and re-sorts the "
                       "list by the artist sort name."),
        "resort", QPoint(1, 2), &MainWindow::cmdReloadTree_Click);
    cmdAddAlbum = button("cmdAddAlbum", QStringLiteral("Add A&lbum"),
        QStringLiteral("Add a new album manually."), "addalbum", QPoint(0, 3), &MainWindow::cmdAddAlbum_Click);
    cmdAddArtist = button("cmdAddArtist", QStringLiteral("Add Ar&tist"),
        QStringLiteral("Add a new artist manually."), "addartist", QPoint(1, 3), &MainWindow::cmdAddArtist_Click);
    cmdCatalogMP3 = button("cmdCatalogMP3", QStringLiteral("Catalog &MP3's"),
        QStringLiteral("Catalog MP3 or other music files."), "catalog", QPoint(0, 4),
        &MainWindow::cmdCatalogMP3_Click);
    cmdDelete = button("cmdDelete", QStringLiteral("D&elete"),
        QStringLiteral("Deletes the selected album or artist, after asking for confirmation."), "delete",
        QPoint(1, 4));
    cmdCollapse = button("cmdCollapse", QStringLiteral("C&ollapse"),
        QStringLiteral("Collapses the display to show only artists."), "collapse", QPoint(0, 5),
        &MainWindow::cmdCollapse_Click);
    cmdClose = button("cmdClose", QStringLiteral("&Close"), QStringLiteral("Ends the program."), "close",
        QPoint(1, 5), &MainWindow::cmdClose_Click);
    // Both halves as wide as the widest caption needs, so the pairs line up.
    int half = (qMax(cmdViewEdit->sizeHint().width(), cmdAutoInput->sizeHint().width())
                   - buttonGrid->spacing() + 1)
        / 2;
    // The sum above rounds up: a top button 171 wide with a spacing of 2 gives halves of 85, and
    // 85 + 2 + 85 = 172 holds it. Any wider caption among the half buttons then raises both
    // columns together.
    for (CaptionButton* b : halfWidth)
        half = qMax(half, b->sizeHint().width());
    buttonGrid->setColumnMinimumWidth(0, half);
    buttonGrid->setColumnMinimumWidth(1, half);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(Image1);
    column->addWidget(imgFrameButtons);
    column->addStretch(1);

    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(central);
        line->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        line->setFrameShape(QFrame::HLine);
        // The width of 648 is a starting value. The lines belong to no layout, and Form_Resize
        // stretches them to the window's edge.
        line->setGeometry(i == 0 ? QRect(1, 0, 648, 2) : QRect(0, 1, 648, 1));
        line->setStyleSheet(i == 0 ? QStringLiteral("color: white;") : QStringLiteral("color: grey;"));
        Line1[static_cast<size_t>(i)] = line;
    }

    lblBottomOfScreenInstructions = new QLabel(
        QStringLiteral("Double-click an artist or album (or click the +) to expand, then click the details button "
                       "or right-click for a menu."),
        central);
    lblBottomOfScreenInstructions->setObjectName(QStringLiteral("lblBottomOfScreenInstructions"));
    QFont small = lblBottomOfScreenInstructions->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblBottomOfScreenInstructions->setFont(small);

    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(4, 4, 4, 2);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    grid->addWidget(imgFrame1, 0, 0);
    grid->addWidget(FrameAlpha, 0, 1);
    grid->addLayout(column, 0, 2);
    grid->addWidget(lblBottomOfScreenInstructions, 1, 0, 1, 3);
    // All extra width and height goes to the tree's cell; the letter bar and the button column
    // keep the width they need.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
}

void MainWindow::PlaceLetters()
{
    // Bordered letters touching one another, each as tall as the font needs.
    const QFontMetrics metrics = Alphabet[0]->fontMetrics();
    const int width = metrics.horizontalAdvance(QStringLiteral("W")) + 6;
    const int height = metrics.height() + 2;
    const int margin = 4;
    // Each letter starts one pixel less than its height below the one before, so neighbouring
    // borders overlap. With a height of 18 they start at 4, 21, 38 and so on. All 26 labels must
    // exist before this runs.
    for (int i = 0; i < 26; ++i)
        Alphabet[static_cast<size_t>(i)]->setGeometry(margin, margin + i * (height - 1), width, height);
    FrameAlpha->setFixedWidth(width + 2 * margin);
    // Room for 25 letters at their step, the last one in full and both margins: with a height of
    // 18 that is 8 + 25 * 17 + 18 = 451 pixels.
    FrameAlpha->setMinimumHeight(2 * margin + 25 * (height - 1) + height);
}

// ---- Load and unload ---------------------------------------------------------

void MainWindow::Form_Load()
{
    // Report pages a crash left half moved are made one save again as soon
    // as the program runs; what cannot be mended is in the log.
    (void)RecoverPageSaves();
    const QString progress = CddbProgressText();
    // The lookup service's set-up reports nothing; the collection opens whatever it does.
    ICddbControl& control = Control();
    control.SetClientInfo(CddbClientId(), CddbClientTag(), QStringLiteral("1"), QStringLiteral("regString"));
    control.SetParentWindow(this, 0);
    // The options are read, changed in one field and written back, so that the other fields keep
    // what the service holds.
    ICddbOptions options = control.GetOptions();
    options.StartupFlag = 0;
    control.SetOptions(options);

    // Opened ahead of the stored sizes: a bad size ends the load early, and the collection has
    // been dealt with by then.
    OpenDB();

    const double twips = TwipsPerPixel();
    // Each size is applied as soon as it is read, as a later bad value stops the load.
    for (const QString& key : {QStringLiteral("Width"), QStringLiteral("Height")}) {
        const QString stored = GetSetting(QStringLiteral("ALVDataTree"), key);
        // A size that was never stored keeps the one the constructor set. This is no error, unlike
        // a stored text that is no whole number.
        if (!IsSet(stored))
            continue;
        const std::optional<qint32> value = TextToWhole(stored);
        if (!value) {
            // The splash window has to go on this way out too, and before the message box comes
            // up.
            frmSplash::UnloadInstance();
            Hourglass::SetNormal();
            ShowMessage(ProgressError(Error{13, QStringLiteral("Type mismatch")}, progress));
            return;
        }
        // Stored sizes are in twips: 9285 gives 619 pixels at 96 dpi. Zero or a negative value
        // becomes one pixel, and the window's minimum size then takes over.
        const int pixels = qMax(1, qRound(*value / twips));
        if (key == QLatin1String("Width"))
            resize(pixels, height());
        else
            resize(width(), pixels);
    }
    // 2 is what Form_Unload writes for a maximized window. A window closed while minimized is
    // stored as 1 and opens in its normal state.
    if (GetSetting(QStringLiteral("ALVDataTree"), QStringLiteral("WindowState")) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    frmSplash::UnloadInstance();
}

// cmdClose_Click, mnuExit_Click and UnloadInstance all come here through close(). The event is
// accepted whatever happened in Form_Unload, so a setting that could not be stored does not keep
// the window open.
void MainWindow::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void MainWindow::Form_Unload()
{
    // Each step goes on whatever the one before did.
    Control().Shutdown();
    // Only a collection other than the default one is remembered. For the default one the stored
    // name is removed, or it would go on naming a collection used earlier.
    if (SameFile(gDBPath, DefaultDBPath())) {
        if (IsSet(GetSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"))))
            DeleteSection(QStringLiteral("ALVLastDB"));
    } else {
        SaveSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"), gDBPath);
    }

    // Captions never read from the collection are not written over its own.
    if (mOptionsLoaded && gDB.isOpen())
        SaveUserFieldDesc(gDB);

    const double twips = TwipsPerPixel();
    int state = 0;
    if (isMinimized())
        state = 1;
    else if (isMaximized())
        state = 2;
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("WindowState"), QString::number(state));
    // Twips keep the size the same on another screen density: 619 pixels at 96 dpi are stored as
    // 9285 and come back as 774 pixels at 120 dpi.
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("Width"), QString::number(qRound(width() * twips)));
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("Height"), QString::number(qRound(height() * twips)));
}

void MainWindow::OpenDB()
{
    // Until this collection's option rows are read, its captions are not ours to write.
    mOptionsLoaded = false;
    const OpenDBResult result = OpenDBSteps();
    // Starts from the tree's present font, so each part the collection does not supply keeps its
    // value. The font is applied even when the opening failed.
    QFont font = tvwDB->font();
    if (result.font.family)
        font.setFamily(*result.font.family);
    if (result.font.pointSize)
        font.setPointSizeF(*result.font.pointSize);
    if (result.font.bold)
        font.setBold(*result.font.bold);
    if (result.font.italic)
        font.setItalic(*result.font.italic);
    tvwDB->setFont(font);

    if (result.error) {
        Hourglass::SetNormal();
        // Never go on showing another collection's tree.
        mTree->Clear();
        ShowMessage(*result.error);
        return;
    }
    // From here on Form_Unload may write the captions back to the collection. After a failed
    // opening the flag stays false and nothing is written.
    mOptionsLoaded = true;
    // Taken instead of LoadTree alone because it also drops the filter, which belonged to the
    // collection shown before.
    cmdReloadTree_Click();
}

// ---- The tree ---------------------------------------------------------------------

void MainWindow::cmdReloadTree_Click()
{
    Hourglass::SetBusy();
    // The whole collection is shown next, so the kept filter has to go, or it would describe a
    // tree that is no longer there.
    mFilter.where.clear();
    mFilter.values.clear();
    LoadTree();
    HideThumbnail();
    Hourglass::SetNormal();
}

// Unlike LoadTree, this keeps the old tree while it reads, which takes memory for both but lets a
// failed or empty search leave the tree untouched.
std::optional<Error> MainWindow::FilteredTreeRebuild(const FilterQuery& filter, bool& matched)
{
    matched = false;
    CatalogRows rows;
    if (auto error = ReadFilteredArtists(gDB, filter, CurrentLetterPrefixMeasure(), rows))
        return error;
    // No artist is not an error: the caller learns it from `matched`, which is still false here.
    if (rows.artists.empty())
        return std::nullopt;
    matched = true;
    ShowTree(std::move(rows));
    HideThumbnail();
    // Set by hand because ShowTree selects the root through SelectNode, which does not run the
    // click handler that records the tag.
    mSelectedTag = QStringLiteral("Database");
    // A Notes search records the clause its albums were read with.
    const bool albumClause = !filter.albumWhere.isEmpty();
    mFilter.where = albumClause ? filter.albumWhere : filter.where;
    mFilter.values = albumClause ? filter.albumValues : filter.values;
    return std::nullopt;
}

void MainWindow::ShowTree(CatalogRows&& rows)
{
    // The view is told of one reset, so it is drawn once.
    const alv::NodeText root{QString(), QStringLiteral(" Database=") + gDBPath, QFileInfo(gDBPath).absoluteFilePath(),
                        QStringLiteral("harddisk")};
    CatalogNode top = mTree->Rebuild(root, std::move(rows));
    top.SetExpanded(true);
    // Has to follow the expansion of the root, since tvwDB_Expand enables the button for every
    // expanded node. In a new tree no artist is open yet, so there is nothing to collapse.
    cmdCollapse->setEnabled(false);
    // Does not run the click handler, so the callers set mSelectedTag and hide the cover
    // themselves.
    SelectNode(top);
}

void MainWindow::LoadTree()
{
    // The old tree goes before the read, so that it and the rows read never
    // fill memory together.
    mTree->Clear();
    CatalogRows rows;
    const std::optional<Error> error = ReadArtistsWithAlbums(gDB, CurrentLetterPrefixMeasure(), rows);
    // A read that failed part-way shows no artist rather than some of them.
    if (error)
        rows = {};
    ShowTree(std::move(rows));
    mSelectedTag = QStringLiteral("Database");
    // Reported after the tree is rebuilt, so the box stands in front of a window that already
    // shows the root without artists.
    if (error)
        ReportReadError(*error, QStringLiteral("LoadTree"));
}

void MainWindow::ReportReadError(const Error& error, const QString& routine)
{
    // The callers may have set the busy pointer, which must not stay while the box waits for an
    // answer.
    Hourglass::SetNormal();
    ShowMessage(CollectionReadError(error, routine));
}

void MainWindow::LoadArtistAlbums()
{
    CatalogNode node = mTree->Current();
    const QString key = node.Key();
    const std::optional<qint64> artistId = IdOfKey(key);
    // Child nodes mean the albums are there already, and reading them again would add them twice.
    // A current node that is no artist is left alone.
    if (KindOfKey(key) != NodeKind::Artist || !artistId || node.ChildCount() > 0)
        return;
    QList<alv::NodeText> albums;
    // The active filter is not passed on: an artist found by name but shown without albums gets
    // all its albums here, as the filter's help text says. After an error the node still has no
    // children, so the next click tries again.
    if (auto error = ReadArtistAlbums(gDB, *artistId, albums))
        ReportReadError(*error, QStringLiteral("LoadArtistAlbums"));
    else
        mTree->AddChildren(node, albums);
}

// Reads the tracks of the current album node, or of the first album when an artist is current.
// False means that a read failed and was reported; having nothing to read counts as success.
bool MainWindow::LoadTracks()
{
    CatalogNode node = mTree->Current();
    if (!node)
        return true;
    if (KindOfKey(node.Key()) == NodeKind::Artist) {
        // An artist whose albums are not in the tree is left as it is: the albums are read by
        // LoadArtistAlbums, not here.
        if (node.ChildCount() == 0)
            return true;
        node = node.Child(0);
    }
    const QString key = node.Key();
    const std::optional<qint64> albumId = IdOfKey(key);
    if (KindOfKey(key) != NodeKind::Album || !albumId || node.ChildCount() > 0)
        return true;
    QList<alv::NodeText> tracks;
    if (auto error = ReadAlbumTracks(gDB, *albumId, tracks)) {
        ReportReadError(*error, QStringLiteral("LoadTracks"));
        return false;
    }
    mTree->AddChildren(node, tracks);
    return true;
}

// Adds a node for an album that is already stored. Its artist must be in the tree and its own key
// must not be. Every check comes before the one change at the end, so after a message the tree is
// as it was.
void MainWindow::AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId)
{
    const QString routine = QStringLiteral("AddAlbumNode");
    CatalogNode artist = mTree->FindByKey(ArtistKey(artistId));
    if (!artist) {
        ShowMessage(NodeRoutineError(kElementNotFound, routine));
        return;
    }
    if (mTree->FindByKey(AlbumKey(albumId))) {
        ShowMessage(NodeRoutineError(kKeyNotUnique, routine));
        return;
    }
    QSqlQuery query(gDB);
    if (auto error = Exec(query, QStringLiteral("SELECT TitleUId FROM tblAlbums WHERE AlbumID=?"), {albumId})) {
        ShowMessage(NodeRoutineError(error->description, routine));
        return;
    }
    // An album row that is not found gives a Null here and is not an error: the node is still
    // added, with a tag made from the Null.
    const QVariant titleUId = query.next() ? query.value(0) : QVariant();
    mTree->Add(artist, AlbumKey(albumId), albumTitle, AlbumTag(titleUId), QStringLiteral("CD"));
}

// Follows the checks of AddAlbumNode with the album as parent. The key is made of both the track's
// and the album's number, so both are needed to find a track again.
void MainWindow::AddTrackNode(const QString& trackTitle, qint32 albumId, qint32 trackId)
{
    const QString routine = QStringLiteral("AddTrackNode");
    CatalogNode album = mTree->FindByKey(AlbumKey(albumId));
    if (!album) {
        ShowMessage(NodeRoutineError(kElementNotFound, routine));
        return;
    }
    if (mTree->FindByKey(TrackKey(trackId, albumId))) {
        ShowMessage(NodeRoutineError(kKeyNotUnique, routine));
        return;
    }
    // Tracks share one tag, so nothing has to be read for it. What tells them apart is the key,
    // which tvwDB_MouseUp uses to look up the track's file.
    mTree->Add(album, TrackKey(trackId, albumId), TrackNodeText(trackId, trackTitle),
               QString::fromLatin1(kTrackTag), QStringLiteral("song"));
}

void MainWindow::SelectNode(CatalogNode node)
{
    // The view reports the new current item while SetCurrent is still running, so the flag covers
    // exactly that one report.
    mSelectingByCode = true;
    mTree->SetCurrent(node);
    mSelectingByCode = false;
}

void MainWindow::HideThumbnail()
{
    // With the cover gone, the logo in the same grid cell shows again.
    imgAlbumCover->clear();
    imgAlbumCover->hide();
}

void MainWindow::ShowThumbnailOf(const QString& pictureKey)
{
    const QString path = PictureFilePath(gPicturesPath, pictureKey, QLatin1Char('T'));
    const QFileInfo info(path);
    // A missing file, a folder or a file of 200000 bytes or more shows no cover. The old one is
    // hidden rather than kept, as it would belong to another album.
    if (path.isEmpty() || !info.isFile() || info.size() >= 200000) {
        HideThumbnail();
        return;
    }
    Hourglass::SetBusy();
    const QPixmap picture(path);
    Hourglass::SetNormal();
    // The file exists but holds no picture Qt can read.
    if (picture.isNull()) {
        HideThumbnail();
        return;
    }
    imgAlbumCover->setPixmap(picture);
    imgAlbumCover->show();
}

// `node` must be the tree's current node: LoadTracks and LoadArtistAlbums work on the current node
// and not on this argument. A caller that moves the selection by code has to do so first.
void MainWindow::tvwDB_NodeClick(CatalogNode node)
{
    if (!node)
        return;
    // The root's own tag is replaced by a fixed word, which cmdViewEdit_Click and
    // mnuEditArtistAlbum_Click test to tell that no artist or album is selected.
    mSelectedTag = node == mTree->Root() ? QStringLiteral("Database") : node.Tag();
    const QString key = node.Key();
    CatalogNode album;
    switch (KindOfKey(key)) {
    case NodeKind::Album:
        album = node;
        if (node.ChildCount() == 0)
            LoadTracks();
        break;
    case NodeKind::Artist:
        // An artist with exactly one album shows that album's cover; with several, no single cover
        // stands for the artist. Albums read just now are not looked at in this click.
        if (node.ChildCount() == 1)
            album = node.Child(0);
        else if (node.ChildCount() == 0)
            LoadArtistAlbums();
        break;
    case NodeKind::Root:
    case NodeKind::Track:
        break;
    }
    if (!album) {
        HideThumbnail();
        return;
    }
    mPictureKey = PictureKeyOfTag(album.Tag());
    ShowThumbnailOf(mPictureKey);
}

void MainWindow::tvwDB_Expand(CatalogNode node)
{
    cmdCollapse->setEnabled(true);
    if (node.Tag() == QLatin1String(kArtistTag))
        mTree->SetSorted(node);
}

void MainWindow::tvwDB_Collapse(CatalogNode)
{
    // While cmdCollapse_Click closes many nodes the selection stays put; it is corrected once at
    // the end instead of after every node.
    if (!mCollapsingAll)
        SelectShownNode();
}

void MainWindow::SelectShownNode()
{
    // A node hidden by a collapse cannot stay selected: the commands would act
    // on a node the user cannot see. The selection moves to the collapsed
    // node that now shows in its place, as a click on that node would.
    CatalogNode current = mTree->Current();
    if (!current)
        return;
    QList<CatalogNode> ancestors;
    for (CatalogNode parent = current.Parent(); parent; parent = parent.Parent())
        ancestors.prepend(parent);
    // Goes from the root downwards, since the outermost collapsed ancestor is the one that still
    // shows. For a track whose album and artist are both collapsed this selects the artist; the
    // album is hidden itself. If all ancestors are open, nothing changes.
    for (CatalogNode ancestor : std::as_const(ancestors))
        if (!ancestor.IsExpanded()) {
            SelectNode(ancestor);
            tvwDB_NodeClick(ancestor);
            return;
        }
}

void MainWindow::BringSelectedToTop()
{
    CatalogNode node = mTree->Current();
    // The root has an empty key, so it is not scrolled and the cover area stays as it is.
    if (!node || node.Key().isEmpty())
        return;
    mTree->ScrollTo(node, QAbstractItemView::PositionAtTop);
    HideThumbnail();
}

// Runs on the release of a key, when the tree's own type-ahead has already moved the selection on
// the press, so the node brought to the top is the one just found.
void MainWindow::tvwDB_KeyUp(int keyCode)
{
    if (mFind.kind == FindKind::Album)
        return;
    // Lets digits, letters, keypad characters and function keys through; the keys for moving and
    // editing have codes below 48.
    if (keyCode < 48 || keyCode > 126)
        return;
    BringSelectedToTop();
}

void MainWindow::Alphabet_Click(int index)
{
    // Ends an album search, during which tvwDB_KeyUp ignores the keys.
    mFind.kind.reset();
    tvwDB->setFocus();
    // The tree's own type-ahead: the next visible node after the selected one
    // whose text begins with the letter, from the top again when needed. A
    // text sorts under its letter as the tree orders it ("É:" under E).
    const QChar letter(65 + index);
    const QCollator collator = TextCollator();
    QList<CatalogNode> visible;
    for (CatalogNode item = mTree->Root(); item; item = mTree->Below(item))
        visible.append(item);
    // -1 when nothing is current; the first step below then starts at the top of the list.
    const qsizetype start = visible.indexOf(mTree->Current());
    // Tries every visible node once, the current one last. With five nodes and the current at 3
    // the order is 4, 0, 1, 2, 3, so a sole match stays selected. An empty list ends the loop
    // before the remainder by zero is taken.
    for (qsizetype step = 1; step <= visible.size(); ++step) {
        CatalogNode candidate = visible.at((start + step) % visible.size());
        if (SortsUnderLetter(collator, candidate.Text(), letter)) {
            // Set directly and not through SelectNode, so the click handler runs, records the tag
            // and reads missing albums. The cover it may show is hidden again by the call after
            // the loop.
            mTree->SetCurrent(candidate);
            break;
        }
    }
    BringSelectedToTop();
}

void MainWindow::tvwDB_MouseUp(int button)
{
    // 2 stands for the right button, the value eventFilter passes.
    if (button != 2)
        return;
    const bool album = mSelectedTag.left(9) == QLatin1String("tblAlbums");
    // An item needs both an album as the selected node and its "wired" mark; an item without the
    // mark stays disabled for albums too.
    for (QAction* action : {mnuPopupDuplicateAlbum, mnuPopupMoveAlbum, mnuPopupCopyToClipboard})
        action->setEnabled(album && action->property("wired").toBool());
    // Both are switched off first, so what an earlier popup enabled for a track does not carry
    // over to another node.
    mnuPopupPlaySong->setEnabled(false);
    mnuPopupAddToPlaylist->setEnabled(false);
    if (mSelectedTag.left(9) == QLatin1String("tblTracks")) {
        std::optional<QString> file;
        if (auto error = ReadTrackFileName(gDB, mTree->Current().Key(), file)) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
        // A name that names no file only leaves the song unplayable.
        const bool playable = file && *file > QStringLiteral(" ") && QFileInfo(*file).isFile();
        mnuPopupPlaySong->setEnabled(playable && mnuPopupPlaySong->property("wired").toBool());
        // Enabled for every track, even when its file was not found; only playing needs the file.
        mnuPopupAddToPlaylist->setEnabled(true);
    }
    mnuDataTreePopup->popup(QCursor::pos());
}

void MainWindow::cmdCollapse_Click()
{
    // Only the nodes that show expanded: a collapse walks the view's rows.
    const QList<CatalogNode> nodes = mTree->NodesInOrder();
    // Keeps tvwDB_Collapse from moving the selection after each node.
    mCollapsingAll = true;
    // Starts at 1 to leave out the root, the first in order, which stays open so that the artists
    // remain in view.
    for (qsizetype i = 1; i < nodes.size(); ++i)
        if (nodes.at(i).IsExpanded())
            nodes.at(i).SetExpanded(false);
    mCollapsingAll = false;
    SelectShownNode();
    cmdCollapse->setEnabled(false);
}

void MainWindow::cmdClose_Click()
{
    close();
}

void MainWindow::imgLogo_Click()
{
    mnuHelpViewHelp_Click();
}

void MainWindow::cmdViewEdit_Click()
{
    // A details window that is already open is brought forward and keeps what it shows; no second
    // one is opened.
    if (frmDetails::RaiseIfShown())
        return;
    if (!mSelectedTag.isEmpty() && mSelectedTag != QLatin1String("Database")) {
        DetailsRequest request;
        request.detailsTable = mSelectedTag;
        request.pictureKey = mPictureKey;
        Hourglass::SetBusy();
        // Makes sure the tracks are in the tree before the details open; for an artist, those of
        // the first album. If the read fails its message has been shown, and the details open all
        // the same.
        if (mSelectedTag.left(10) == QLatin1String("tblArtists") || mSelectedTag.left(9) == QLatin1String("tblAlbums"))
            LoadTracks();
        frmDetails::Open(this, Roles(), request);
        Hourglass::SetNormal();
        return;
    }
    // Reached with the root selected or no tag recorded: the command then shows the collection's
    // counts instead of details.
    CollectionCounts counts;
    if (auto error = CountCollection(gDB, counts)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    ShowMessage(DetailsStatistics(gDBPath, counts.artists, counts.albums, counts.tracks));
}

void MainWindow::mnuEdit_Click()
{
    // The same rule as in the popup menu: an album must be selected and the item must carry its
    // "wired" mark.
    const bool album = mSelectedTag.startsWith(QLatin1String("tblAlbums"));
    for (QAction* action : {mnuEditMoveAlbum, mnuEditDuplicateAlbum, mnuEditCopyToClipboard})
        action->setEnabled(album && action->property("wired").toBool());
}

void MainWindow::mnuEditArtistAlbum_Click()
{
    // Caught here because cmdViewEdit_Click would answer the root with the collection's counts,
    // which is not what this menu item asks for.
    if (mSelectedTag == QLatin1String("Database")) {
        ShowMessage(NoArtistOrAlbumSelected());
        return;
    }
    cmdViewEdit_Click();
}

// ---- Running commands ------------------------------------------------------------

void MainWindow::ConnectCommand(QAction* action, Command command)
{
    // Menu items and buttons both go through RunCommand, so a method started from one cannot be
    // started again from the other while it runs.
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
}

void MainWindow::ConnectCommand(QAbstractButton* button, Command command)
{
    connect(button, &QAbstractButton::clicked, this, [this, command] { RunCommand(command); });
}

void MainWindow::RunCommand(Command command)
{
    // A command that shows a modal window keeps handling events until that window closes, so the
    // same command can be triggered again in the meantime. It is not started twice; the open modal
    // window comes to the front instead.
    if (std::find(mRunningCommands.cbegin(), mRunningCommands.cend(), command) != mRunningCommands.cend()) {
        if (QWidget* modal = QApplication::activeModalWidget())
            BringToFront(*modal);
        return;
    }
    // The command may close and delete this window before it returns. The guarded pointer then
    // turns null, and the list of running commands, gone with the window, is not touched.
    const QPointer<MainWindow> self(this);
    mRunningCommands.push_back(command);
    (this->*command)();
    if (self)
        mRunningCommands.erase(std::find(mRunningCommands.begin(), mRunningCommands.end(), command));
}

// ---- Window events ---------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvwDB && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key held down sends a release with every repeat; only the real one counts.
        if (!key->isAutoRepeat())
            tvwDB_KeyUp(TreeKeyCode(*key));
    } else if (watched == tvwDB->viewport() && event->type() == QEvent::Resize) {
        // The column fills the tree at least, so a click beside a short text
        // still selects its node.
        tvwDB->header()->setMinimumSectionSize(static_cast<QResizeEvent*>(event)->size().width());
    } else if (watched == tvwDB->viewport()
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                   || event->type() == QEvent::MouseButtonDblClick)) {
        // A right click shows the popup for the node selected last; it does not select.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Press, release and double click of the right button all end here, so the view never sees
        // them and cannot change the selection. The menu opens once, on the release.
        if (mouse->button() == Qt::RightButton) {
            if (event->type() == QEvent::MouseButtonRelease)
                tvwDB_MouseUp(2);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imgLogo) {
            imgLogo_Click();
            return true;
        }
        // The labels are compared by address, and the place of the match is the letter's number: 0
        // for A, 25 for Z.
        for (int i = 0; i < 26; ++i)
            if (watched == Alphabet[static_cast<size_t>(i)]) {
                Alphabet_Click(i);
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::Form_Resize()
{
    // The layouts place the controls; only the lines along the top edge are drawn by hand.
    if (!centralWidget())
        return;
    for (QFrame* line : Line1)
        if (line) {
            // Each line runs from its own left edge to the window's right one: at a width of 600
            // the line that starts at 1 becomes 599 long. They are raised to stay above the
            // controls the layouts place.
            line->resize(centralWidget()->width() - line->x(), line->height());
            line->raise();
        }
}

// ---- File menu -----------------------------------------------------------------

void MainWindow::mnuFileOpen_Click()
{
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Open,
        .title = QStringLiteral("Open Database File"),
        .filter = QStringLiteral("Database Files (*.mdb)|*.mdb|All Files (*.*)|*.*"),
        .initDir = ProgramFolder(),
        .fileName = QStringLiteral("Albumvault.mdb"),
        .flags = CdlFlags::FileMustExist });
    if (!answer)
        return;
    const QString path = answer->files.first();

    // Checked before anything is changed, so after a refusal the present collection stays open.
    if (const CheckedCollectionFile checked = CheckCollectionFile(path, gAppName); checked.refusal) {
        ShowMessage(*checked.refusal);
        return;
    }
    // Made before the paths change, for the same reason: if the folder cannot be made, the window
    // goes on with the present collection.
    const QString pictures = PicturesFolderOf(path);
    if (auto error = MakeFolder(pictures)) {
        ShowMessage(ErrorBox(error->description));
        return;
    }
    // Must come before OpenDB, which is given no path and works with the one set here.
    SetCollectionPaths(path);
    OpenDB();
}

void MainWindow::mnuFileBackup_Click()
{
    frmDirChoose::OpenForBackup(this);
}

void MainWindow::mnuFileRestore_Click()
{
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Open,
        .title = QStringLiteral("Restore Albumvault File"),
        .filter = QStringLiteral("Backup File (AlbumvaultBackup.BAK)|AlbumvaultBackup.BAK"),
        .initDir = ProgramFolder(),
        .fileName = QStringLiteral("AlbumvaultBackup.BAK"),
        .flags = CdlFlags::FileMustExist });
    if (!answer)
        return;
    const RestoreOutcome outcome = RestoreCollection(answer->files.first());
    // A refused restore touched nothing: the window keeps its tree and options.
    if (outcome == RestoreOutcome::Cancelled || outcome == RestoreOutcome::Refused)
        return;
    if (outcome == RestoreOutcome::Restored)
        mTree->Clear();
    // Also reached by outcomes other than a completed restore; the collection is then opened
    // again, but without the box that reports success.
    OpenDB();
    if (outcome == RestoreOutcome::Restored)
        ShowMessage(RestoreCompleted());
    Hourglass::SetNormal();
}

void MainWindow::mnuFileSaveAs_Click()
{
    // It opens in the folder the last file dialog opened in.
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Save,
        .title = QStringLiteral("Save Database as"),
        .filter = QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"),
        .initDir = CmDialog1().LastFolder(),
        .fileName = QStringLiteral("MyCopyAlbumvault.mdb"),
        .flags = CdlFlags::OverwritePrompt | CdlFlags::PathMustExist });
    // Replacing an existing file has been agreed to in the dialog already, through
    // OverwritePrompt.
    if (answer)
        SaveCollectionCopy(answer->files.first());
}

void MainWindow::mnuFileDbStats_Click()
{
    ShowDatabaseStatistics();
}

void MainWindow::mnuPrinterSetup_Click()
{
    // It offers the copies the last printer dialog was left with; nothing to
    // do after it, cancelled or not.
    CommonDialog& dialog = CmDialog1();
    (void)dialog.Show({ .mode = CommonDialogMode::PrinterSetup,
        .flags = CdlFlags::PrintSetup,
        .copies = dialog.LastCopies() });
}

void MainWindow::mnuExit_Click()
{
    close();
}

// ---- Options and help ----------------------------------------------------------

void MainWindow::mnuOptionChangeFont_Click()
{
    // The dialog starts from this fixed font and not from the one the tree uses at the moment.
    QFont offered(QStringLiteral("MS Sans Serif"));
    offered.setPointSizeF(9.75);
    const std::optional<CommonDialogAnswer> answer
        = CmDialog1().Show({ .mode = CommonDialogMode::Font, .flags = 1025, .font = offered });
    if (!answer)
        return;
    const QFont& chosen = answer->font;
    // Only family, size, bold and italic are taken over; everything else, such as an underline set
    // in the dialog, is left out.
    QFont font = tvwDB->font();
    font.setFamily(chosen.family());
    font.setPointSizeF(chosen.pointSizeF());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    tvwDB->setFont(font);
    // Family, size and italics are stored as the tree reports them after the change, bold as
    // chosen. Bold is kept as -1 or 0, italics as the word True or False, and the size is rounded
    // to four decimals: 8.33333 becomes 8.3333.
    const QFont applied = tvwDB->font();
    // A failure to store the choice ends the command silently.
    (void)WriteOption(gDB, QStringLiteral("Font1"),
                      {{QStringLiteral("sValue"), applied.family()},
                       {QStringLiteral("lValue"), chosen.bold() ? -1 : 0},
                       {QStringLiteral("dvalue"), qRound(applied.pointSizeF() * 10000) / 10000.0},
                       {QStringLiteral("svalue2"), applied.italic() ? QStringLiteral("True") : QStringLiteral("False")}});
}

void MainWindow::mnuOptionChangeCD_Click()
{
    Hourglass::SetBusy();
    frmDriveLetter::Open(this);
}

void MainWindow::mnuOptionProxy_Click()
{
    ProxyInfo::Instance().ShowModal(this);
}

void MainWindow::mnuOptionChangeCDDBRegInfo_Click()
{
    ChangeCDDBRegInfo();
}

void MainWindow::mnuReports_Click()
{
    Hourglass::SetBusy();
    frmReportSelection::ShowSelection(this);
}

void MainWindow::mnuHelpUsing_Click()
{
    frmHelp::ShowText(this, UsingHelpHeading(gAppName), UsingHelpBody(gAppName), HelpBody::Small);
}

void MainWindow::mnuHelpCDDB_Click()
{
    frmAboutCDDB::Instance().ShowModal(this);
}

void MainWindow::mnuHelpAboutAlbumvault_Click()
{
    frmAbout::Instance().ShowModal(this);
}

// Stores the disc's contents and length in the window. AddTOC hands on what was stored here, so
// this has to run first for the disc in question.
int MainWindow::GetTOC()
{
    return alv::GetTOC(*MMControl1, mTOC, mDiscLength);
}

int MainWindow::AddTOC(qint32 insertionOrder, QString& loadedAlbum)
{
    // The namespace is needed: without it the name would mean this method and not the function.
    return alv::AddTOC(mTOC, mDiscLength, insertionOrder, loadedAlbum);
}

void MainWindow::mnuHelpViewHelp_Click()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("HelpALV.htm"));
    if (!QFileInfo(path).isFile()) {
        ShowMessage(HelpFileNotFound(path));
        return;
    }
    // The start can fail at once, which the test below reports, or later, which the callback
    // reports. The callback may run after this method has returned, so it holds its own copy of
    // the path and does not refer to the window.
    const DesktopOpen open = OpenFileWithDesktop(path, [path](const QString& failure) {
        ShowMessage(WithLauncherWords(HelpFileCannotBeOpened(path), failure));
    });
    if (!open)
        ShowMessage(WithLauncherWords(HelpFileCannotBeOpened(path), open.failure));
}

} // namespace alv
