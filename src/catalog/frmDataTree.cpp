/*
 * Runs the main window: it builds the menus, opens a collection, shows it as the root of a tree
 * and keeps window settings between sessions. Loading opens the database first and then restores
 * the size and state, while closing stores them again. The menu commands that open or restore a
 * collection end up in the same opening routine, which applies the font, handles a failure and
 * resets the tree. The current collection is held in globals such as gDB and gDBPath, which have
 * to be set before that routine is called.
 */
#include "catalog/frmDataTree.h"

#include "app/Database.h"
#include "app/DatabaseCommands.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/Procedures.h"
#include "app/Settings.h"
#include "app/StartupMessages.h"
#include "app/globals.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTreeWidget>

namespace alv {

namespace {

// The window deletes itself when it closes. The QPointer then turns null by itself, so the next
// Instance() call builds a new window instead of using a dangling one.
QPointer<frmDataTree> sInstance;

// A twip is 1/1440 inch, so this gives 15 at 96 dpi and 10 at 144 dpi. Without a screen, 96 dpi is
// assumed.
double TwipsPerPixel(const QWidget* widget)
{
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return 1440.0 / (screen ? screen->logicalDotsPerInchX() : 96.0);
}

} // namespace

frmDataTree& frmDataTree::Instance()
{
    if (!sInstance) {
        sInstance = new frmDataTree;
        // Loading runs after the pointer is set and not in the constructor, so code that asks for
        // the instance during loading gets this window and does not create a second one.
        sInstance->Form_Load();
    }
    return *sInstance;
}

bool frmDataTree::IsLoaded()
{
    return !sInstance.isNull();
}

// Closing first lets closeEvent store the settings. Delete-on-close only schedules the deletion,
// so the explicit delete removes the window at once; if the pointer is already null, the delete
// does nothing.
void frmDataTree::UnloadInstance()
{
    if (sInstance)
        sInstance->close();
    delete sInstance.data();
}

frmDataTree::frmDataTree(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDataTree"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Albumvault"));

    tvwDB = new QTreeWidget(this);
    tvwDB->setObjectName(QStringLiteral("tvwDB"));
    tvwDB->setHeaderHidden(true);
    setCentralWidget(tvwDB);
    const double twips = TwipsPerPixel(this);
    // The starting size until Form_Load finds a stored one: 619 by 442 pixels at 96 dpi.
    resize(qRound(9285 / twips), qRound(6630 / twips));

    BuildMenus();
}

void frmDataTree::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // An item whose window is not built yet stays visible and disabled.
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Creates one menu entry. The slot decides whether it can be used: an entry without one is
    // disabled, and its shortcut does not fire either. To bring an entry to life, pass its slot
    // here; no other enabling is needed.
    auto item = [&](QMenu* m, const char* name, const QString& caption, const QKeySequence& shortcut = {},
                     void (frmDataTree::*slot)() = nullptr) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        // The shortcut works wherever the focus is in this window, but not from other top-level
        // windows.
        a->setShortcutContext(Qt::WindowShortcut);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        else
            a->setEnabled(false);
        return a;
    };
    auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    mnuFile = menu("mnuFile", QStringLiteral("&File"));
    mnuFileOpen = item(mnuFile, "mnuFileOpen", QStringLiteral("&Open..."), {}, &frmDataTree::mnuFileOpen_Click);
    mnuFileExport = item(mnuFile, "mnuFileExport", QStringLiteral("&Export..."));
    mnuPrinterSetup = item(mnuFile, "mnuPrinterSetup", QStringLiteral("&Printer Setup..."), {},
                           &frmDataTree::mnuPrinterSetup_Click);
    mnuFileDbStats = item(mnuFile, "mnuFileDbStats", QStringLiteral("&Database statistics"), {},
                          &frmDataTree::mnuFileDbStats_Click);
    separator(mnuFile, "mnuFileSep1");
    mnuFileBackup = item(mnuFile, "mnuFileBackup", QStringLiteral("&Backup..."));
    mnuFileRestore = item(mnuFile, "mnuFileRestore", QStringLiteral("Restore Backup File..."), {},
                          &frmDataTree::mnuFileRestore_Click);
    mnuFileSaveAs = item(mnuFile, "mnuFileSaveAs", QStringLiteral("Save Database As..."), {},
                         &frmDataTree::mnuFileSaveAs_Click);
    separator(mnuFile, "mnuFileSep2");
    mnuExit = item(mnuFile, "mnuExit", QStringLiteral("E&xit"), {}, &frmDataTree::mnuExit_Click);

    mnuEdit = menu("mnuEdit", QStringLiteral("&Edit"));
    mnuEditArtistAlbum = item(mnuEdit, "mnuEditArtistAlbum", QStringLiteral("&Details..."), Qt::Key_F2);
    mnuEditFilter = item(mnuEdit, "mnuEditFilter", QStringLiteral("&Filter Records or Search..."));
    mnuEditFindSong = item(mnuEdit, "mnuEditFindSong", QStringLiteral("Find a &Song ..."));
    separator(mnuEdit, "mnuEditSepAlbum1");
    mnuEditMoveAlbum = item(mnuEdit, "mnuEditMoveAlbum", QStringLiteral("&Move album to different artist..."));
    mnuEditDuplicateAlbum = item(mnuEdit, "mnuEditDuplicateAlbum", QStringLiteral("Make a dupl&icate of this album"));
    mnuEditCopyToClipboard = item(mnuEdit, "mnuEditCopyToClipboard",
                                  QStringLiteral("&Copy album track list to Clipboard"), QKeySequence(Qt::CTRL | Qt::Key_C));
    separator(mnuEdit, "mnuEditSepMaint1");
    mnuEditAlbum = item(mnuEdit, "mnuEditAlbum", QStringLiteral("&Album Table Maintenance..."));
    mnuEditGenre = item(mnuEdit, "mnuEditGenre", QStringLiteral("&Genre Table Maintenance..."));
    mnuEditLocation = item(mnuEdit, "mnuEditLocation", QStringLiteral("&Location Table Maintenance..."));
    mnuEditMediaType = item(mnuEdit, "mnuEditMediaType", QStringLiteral("Media &Type Table Maintenance..."));
    separator(mnuEdit, "mnuEditSepMaint2");
    mnuEditReplace = item(mnuEdit, "mnuEditReplace", QStringLiteral("Search and Replace text..."));
    mnuEditChangeMusicPath = item(mnuEdit, "mnuEditChangeMusicPath", QStringLiteral("Replace music file locations..."));
    separator(mnuEdit, "mnuEditSepCDDB");
    mnuEditDiscInfo = item(mnuEdit, "mnuEditDiscInfo", QStringLiteral("Get &Disc Info (CDDB default UI)..."));
    mnuEditSubmitDisc = item(mnuEdit, "mnuEditSubmitDisc", QStringLiteral("&Submit Disc (CDDB default UI)..."));

    mnuOptions = menu("mnuOptions", QStringLiteral("&Options"));
    mnuOptionChangeFont = item(mnuOptions, "mnuOptionChangeFont", QStringLiteral("Change &Font..."), {},
                               &frmDataTree::mnuOptionChangeFont_Click);
    mnuOptionChangeCD = item(mnuOptions, "mnuOptionChangeCD", QStringLiteral("&Change CD drive letter..."));
    mnuOptionProxy = item(mnuOptions, "mnuOptionProxy", QStringLiteral("&Set Proxy server..."));
    mnuOptionChangeCDDBRegInfo = item(mnuOptions, "mnuOptionChangeCDDBRegInfo",
                                      QStringLiteral("Change CDDB &registration info..."));

    // A menu title that runs a command: a bar action with no menu.
    mnuReports = bar->addAction(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    mnuReports->setEnabled(false);

    mnuSearch = menu("mnuSearch", QStringLiteral("F&ilter"));
    mnuSearchSpecify = item(mnuSearch, "mnuSearchSpecify", QStringLiteral("&Specify filtering criteria..."));
    mnuSearchShowLastAlbumsAdded = item(mnuSearch, "mnuSearchShowLastAlbumsAdded",
                                        QStringLiteral("Show &last automatically-added albums"));
    mnuSearchShowRecentAlbumsAdded = item(mnuSearch, "mnuSearchShowRecentAlbumsAdded",
                                          QStringLiteral("Show most &recently added albums"));

    mnuFindSong = menu("mnuFindSong", QStringLiteral("Fin&d"));
    mnuFindSongGoTo = item(mnuFindSong, "mnuFindSongGoTo", QStringLiteral("Find a Song"), Qt::Key_F4);
    mnuFindArtistGoTo = item(mnuFindSong, "mnuFindArtistGoTo", QStringLiteral("Find an Artist"), Qt::Key_F5);
    mnuFindAlbumGoTo = item(mnuFindSong, "mnuFindAlbumGoTo", QStringLiteral("Find an Album"), Qt::Key_F6);
    mnuFindSongReport = item(mnuFindSong, "mnuFindSongReport", QStringLiteral("Find Song(s) and Display in Report"));
    mnuFindArtistReport = item(mnuFindSong, "mnuFindArtistReport", QStringLiteral("Find All Songs by an Artist"));
    mnuFindComposerReport = item(mnuFindSong, "mnuFindComposerReport", QStringLiteral("Find All Songs by a Composer"));

    mnuLookup = menu("mnuLookup", QStringLiteral("&Lookup"));
    mnuLookupInsertCD = item(mnuLookup, "mnuLookupInsertCD", QStringLiteral("Lookup from Internet by inserting CDs..."));
    mnuLookupCDText = item(mnuLookup, "mnuLookupCDText", QStringLiteral("Lookup from CD-Text (if present on CD)..."));

    mnuPlayLists = bar->addAction(QStringLiteral("&PlayLists"));
    mnuPlayLists->setObjectName(QStringLiteral("mnuPlayLists"));
    mnuPlayLists->setEnabled(false);

    mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    mnuHelpUsing = item(mnuHelp, "mnuHelpUsing", QStringLiteral("&Using Albumvault..."));
    mnuHelpViewHelp = item(mnuHelp, "mnuHelpViewHelp", QStringLiteral("&View Help File..."), Qt::Key_F1,
                           &frmDataTree::mnuHelpViewHelp_Click);
    // The registered-trademark sign is added by its code point, which keeps the source text plain
    // ASCII.
    mnuHelpCDDB = item(mnuHelp, "mnuHelpCDDB", QStringLiteral("Using &CDDB") + QChar(0x00AE) + QStringLiteral("..."));
    mnuHelpAboutAlbumvault = item(mnuHelp, "mnuHelpAboutAlbumvault", QStringLiteral("&About Albumvault..."));
}

// ---- Load and unload ---------------------------------------------------------

void frmDataTree::Form_Load()
{
    const QString progress = CddbProgressText();
    // The collection is opened before the window settings are read, so a bad stored size further
    // down still leaves an opened collection behind.
    OpenDB();

    const double twips = TwipsPerPixel(this);
    int width = this->width();
    int height = this->height();
    // Handles width and height alike; each key is paired with the local variable that receives its
    // value. A key with no stored value leaves the present size as it is.
    for (const auto& [key, target] : {std::pair{QStringLiteral("Width"), &width},
                                      std::pair{QStringLiteral("Height"), &height}}) {
        const QString stored = GetSetting(QStringLiteral("ALVDataTree"), key);
        if (!IsSet(stored))
            continue;
        const std::optional<qint32> value = TextToWhole(stored);
        // A stored size that is not a whole number ends the loading with a message, so the window
        // state is not restored in that case either.
        if (!value) {
            Hourglass::SetNormal();
            ShowMessage(ProgressError(Error{13, QStringLiteral("Type mismatch")}, progress));
            return;
        }
        *target = qMax(1, qRound(*value / twips));
        resize(width, height); // a bad height must not undo the width read before it
    }
    // Only the maximized state is brought back. A window that was closed while minimized (state 1)
    // opens in its normal state.
    if (GetSetting(QStringLiteral("ALVDataTree"), QStringLiteral("WindowState")) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The event is accepted whatever happens while saving, so a failed save cannot keep the window
// open.
void frmDataTree::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

// Stores what the next session needs: which collection was open, the user field captions, and the
// window's state and size.
void frmDataTree::Form_Unload()
{
    // Each step goes on whatever the one before did.
    if (SameFile(gDBPath, DefaultDBPath()) || gDBPath == DefaultDBPath()) {
        // The default collection is remembered by having no entry at all, so an entry left from
        // another collection is removed. The section is deleted only when it holds a file name.
        if (IsSet(GetSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"))))
            DeleteSection(QStringLiteral("ALVLastDB"));
    } else {
        // Any other collection is stored with its path.
        SaveSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"), gDBPath);
    }

    // Captions never read from the collection are not written over its own.
    if (mOptionsLoaded && gDB.isOpen())
        SaveUserFieldDesc(gDB);

    // The reverse of the conversion in Form_Load: at 96 dpi, 619 pixels are stored as 9285 twips
    // and read back as 619. Storing twips keeps the size in inches the same when the resolution
    // changes.
    const double twips = TwipsPerPixel(this);
    // The stored numbers are 0 for normal, 1 for minimized and 2 for maximized; Form_Load compares
    // with the text "2", so the two places must agree.
    int state = 0;
    if (isMinimized())
        state = 1;
    else if (isMaximized())
        state = 2;
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("WindowState"), QString::number(state));
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("Width"), QString::number(qRound(width() * twips)));
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("Height"), QString::number(qRound(height() * twips)));
}

// Opens the collection and brings the window in line with the result. Used at loading, after File
// Open and after a restore.
void frmDataTree::OpenDB()
{
    const OpenDBResult result = OpenDBSteps();
    // Starts from the tree's present font and replaces only the attributes that the result
    // carries, so a missing one keeps its value. This happens before the error check, so a font
    // that did arrive is used even when opening failed.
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
        // The busy pointer is taken off before the message box waits for the user.
        Hourglass::SetNormal();
        // Never go on showing another collection's tree.
        tvwDB->clear();
        ShowMessage(*result.error);
        return;
    }
    // From here on Form_Unload may write the captions back, because they now come from a
    // collection.
    mOptionsLoaded = true;
    cmdReloadTree_Click();
}

// Resets the tree to a single root line naming the current collection and drops the current
// filter.
void frmDataTree::cmdReloadTree_Click()
{
    tvwDB->clear();
    // Constructing the item with the tree as parent adds it to the tree, which then owns it.
    auto* root = new QTreeWidgetItem(tvwDB, {QStringLiteral(" Database=") + gDBPath});
    // The line shows the full path, while the item's data holds only the file name: for
    // "D:/Music/My.mdb" that is "My.mdb".
    root->setData(0, Qt::UserRole, QFileInfo(gDBPath).fileName());
    gFilterWhere.clear();
}

// ---- File menu -----------------------------------------------------------------

void frmDataTree::mnuFileOpen_Click()
{
    // The dialog object is shared by the commands of this window, so a field that one command does
    // not set may still hold what an earlier one left there.
    CommonDialog& dialog = CmDialog1();
    dialog.Filter = QStringLiteral("Database Files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    dialog.Flags = CdlFlags::FileMustExist;
    dialog.DialogTitle = QStringLiteral("Open Database File");
    dialog.InitDir = ProgramFolder();
    dialog.FileName = QStringLiteral("Albumvault.mdb");
    if (!dialog.ShowOpen())
        return;
    const QString path = dialog.FileName;

    // The chosen file is checked before any global changes. Each early return below therefore
    // leaves the present collection in use.
    switch (CheckCollectionFile(path)) {
    case CollectionFileCheck::ReadOnly:
        ShowMessage(OpenReadOnly(path, gAppName));
        return;
    case CollectionFileCheck::Invalid:
        ShowMessage(InvalidDatabase());
        return;
    case CollectionFileCheck::Valid:
        break;
    }
    const QString pictures = PicturesFolderOf(path);
    // The pictures folder is created, with its parent folders, when it does not exist. If that
    // fails, the new collection is not opened.
    if (!QFileInfo(pictures).isDir() && !QDir().mkpath(pictures)) {
        ShowMessage(ErrorBox(QStringLiteral("Cannot create the folder %1.").arg(pictures)));
        return;
    }
    // Both paths change together and before OpenDB, since the reload it runs shows gDBPath in the
    // tree.
    gDBPath = path;
    gPicturesPath = pictures;
    OpenDB();
}

void frmDataTree::mnuFileBackup_Click()
{
    // Wired to the folder chooser when it is there.
}

void frmDataTree::mnuFileRestore_Click()
{
    CommonDialog& dialog = CmDialog1();
    dialog.Filter = QStringLiteral("Backup File (AlbumvaultBackup.BAK)|AlbumvaultBackup.BAK");
    dialog.Flags = CdlFlags::FileMustExist;
    dialog.DialogTitle = QStringLiteral("Restore Albumvault File");
    dialog.InitDir = ProgramFolder();
    dialog.FileName = QStringLiteral("AlbumvaultBackup.BAK");
    if (!dialog.ShowOpen())
        return;
    const RestoreOutcome outcome = RestoreCollection(dialog.FileName);
    // A refused restore touched nothing: the window keeps its tree and options.
    if (outcome == RestoreOutcome::Cancelled || outcome == RestoreOutcome::Refused)
        return;
    // The old tree no longer fits the restored file. It is emptied while hidden, so the user does
    // not see it being taken apart.
    if (outcome == RestoreOutcome::Restored) {
        tvwDB->hide();
        tvwDB->clear();
        tvwDB->show();
    }
    // Outcomes other than the two handled above come here, so the collection is opened again even
    // when the restore did not succeed; the success message is kept for Restored.
    OpenDB();
    if (outcome == RestoreOutcome::Restored)
        ShowMessage(RestoreCompleted());
    Hourglass::SetNormal();
}

void frmDataTree::mnuFileSaveAs_Click()
{
    CommonDialog& dialog = CmDialog1();
    dialog.Filter = QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    dialog.FilterIndex = 1;
    // The dialog itself asks before an existing file is chosen and insists on an existing folder.
    dialog.Flags = CdlFlags::OverwritePrompt | CdlFlags::PathMustExist;
    dialog.DialogTitle = QStringLiteral("Save Database as");
    dialog.FileName = QStringLiteral("MyCopyAlbumvault.mdb");
    if (!dialog.ShowSave())
        return;
    SaveCollectionCopy(dialog.FileName);
}

void frmDataTree::mnuFileDbStats_Click()
{
    ShowDatabaseStatistics();
}

void frmDataTree::mnuPrinterSetup_Click()
{
    CmDialog1().Flags = CdlFlags::PrintSetup;
    (void)CmDialog1().ShowPrinter(); // nothing to do after it, cancelled or not
}

void frmDataTree::mnuExit_Click()
{
    // Goes through closeEvent, so leaving by the menu stores the same settings as closing the
    // window by its frame.
    close();
}

// ---- Options and help ----------------------------------------------------------

void frmDataTree::mnuOptionChangeFont_Click()
{
    CommonDialog& dialog = CmDialog1();
    dialog.Flags = 1025;
    // The dialog starts from this fixed font, not from the one the tree is using.
    dialog.Font = QFont(QStringLiteral("MS Sans Serif"));
    dialog.Font.setPointSizeF(9.75);
    if (!dialog.ShowFont())
        return;
    // Only family, size, bold and italic are taken over; other attributes, such as underline, stay
    // as the tree has them.
    QFont font = tvwDB->font();
    font.setFamily(dialog.Font.family());
    font.setPointSizeF(dialog.Font.pointSizeF());
    font.setBold(dialog.Font.bold());
    font.setItalic(dialog.Font.italic());
    tvwDB->setFont(font);
    // Read back from the tree, so the family, size and italic written below are those the widget
    // really holds. Bold is stored as -1 or 0, italic as the text "True" or "False", and the size
    // is rounded to four decimals: 10.123456 becomes 10.1235, while 9.75 stays 9.75.
    const QFont applied = tvwDB->font();
    // A failure to store the choice ends the command silently.
    (void)WriteOption(gDB, QStringLiteral("Font1"),
                      {{QStringLiteral("sValue"), applied.family()},
                       {QStringLiteral("lValue"), dialog.Font.bold() ? -1 : 0},
                       {QStringLiteral("dvalue"), qRound(applied.pointSizeF() * 10000) / 10000.0},
                       {QStringLiteral("svalue2"), applied.italic() ? QStringLiteral("True") : QStringLiteral("False")}});
}

void frmDataTree::mnuHelpViewHelp_Click()
{
    // The help file is looked for in the folder of the executable, whatever the current directory
    // is.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("HelpALV.htm"));
    // A folder of that name counts as not found too. This check separates a missing file from one
    // that the desktop cannot open, which gets its own message below.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(Message{QStringLiteral("Help file not found"),
                            QStringLiteral("File ") + path + QStringLiteral(" cannot be found."), MsgIcon::Critical});
        return;
    }
    if (!OpenFileWithDesktop(path))
        ShowMessage(Message{QStringLiteral("Help file cannot be opened"),
                            QStringLiteral("File ") + path
                                + QStringLiteral(" cannot be opened.  Do you have an Internet browser installed, and "
                                                 "are .htm files associated with that browser program?"),
                            MsgIcon::Critical});
}

} // namespace alv
