/*
 * Builds the menu bar and the tree's popup menu in one pass, in the order the user sees them.
 * Small lambdas create the menus, items and separators, give each an object name, and connect an
 * item to its slot or disable it when it has none. The resulting menus and actions are kept in
 * members, while separators can be reached only by object name. Nothing is cleared first, so a
 * second run would add every menu to the bar again.
 */
#include "catalog/MainWindow.h"

#include <QMenu>
#include <QMenuBar>

namespace alv {

// Display order is call order: a new item goes where its line stands, and a separator falls
// between the calls around it.
void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // An item whose window is not built yet stays visible and disabled.
    auto menu = [&](const char* name, const QString& caption) {
        // The bar creates the menu and owns it, so the returned pointer needs no delete.
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // The shortcut comes before the slot, so an item with a slot but no key passes empty braces in
    // the shortcut's place. With both left out, the item has neither.
    auto item = [&](QMenu* m, const char* name, const QString& caption, const QKeySequence& shortcut = {},
                     void (MainWindow::*slot)() = nullptr) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // An empty sequence sets no shortcut. A key given to a disabled action does nothing until
        // the action is enabled.
        a->setShortcut(shortcut);
        // The key works while this window is the active one, with the menu closed as well as open.
        a->setShortcutContext(Qt::WindowShortcut);
        // The slot alone decides whether the item starts enabled, so passing one is enough to
        // bring a greyed item to life.
        if (slot)
            ConnectCommand(a, slot);
        else
            a->setEnabled(false);
        return a;
    };
    // addSeparator returns an action like any other, which is why a separator can carry a name.
    // The menu is a parameter, so the popup further down uses this lambda too.
    auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    // The ampersand marks the letter that opens a title with Alt. The bar uses F, E, O, R, I, D,
    // L, P and H, each once, which is why Filter and Find are marked inside the word. A new title
    // needs a letter outside this set, or Alt with that letter no longer opens one menu directly.
    mnuFile = menu("mnuFile", QStringLiteral("&File"));
    mnuFileOpen = item(mnuFile, "mnuFileOpen", QStringLiteral("&Open..."), {}, &MainWindow::mnuFileOpen_Click);
    mnuFileExport = item(mnuFile, "mnuFileExport", QStringLiteral("&Export..."), {},
                         &MainWindow::mnuFileExport_Click);
    mnuPrinterSetup = item(mnuFile, "mnuPrinterSetup", QStringLiteral("&Printer Setup..."), {},
                           &MainWindow::mnuPrinterSetup_Click);
    mnuFileDbStats = item(mnuFile, "mnuFileDbStats", QStringLiteral("&Database statistics"), {},
                          &MainWindow::mnuFileDbStats_Click);
    separator(mnuFile, "mnuFileSep1");
    mnuFileBackup = item(mnuFile, "mnuFileBackup", QStringLiteral("&Backup..."), {}, &MainWindow::mnuFileBackup_Click);
    mnuFileRestore = item(mnuFile, "mnuFileRestore", QStringLiteral("Restore Backup File..."), {},
                          &MainWindow::mnuFileRestore_Click);
    mnuFileSaveAs = item(mnuFile, "mnuFileSaveAs", QStringLiteral("Save Database As..."), {},
                         &MainWindow::mnuFileSaveAs_Click);
    separator(mnuFile, "mnuFileSep2");
    mnuExit = item(mnuFile, "mnuExit", QStringLiteral("E&xit"), {}, &MainWindow::mnuExit_Click);

    mnuEdit = menu("mnuEdit", QStringLiteral("&Edit"));
    // Runs each time the menu is about to appear, so changes the slot makes to the items are
    // visible in that same opening. A shortcut such as F2 does not open the menu and so does not
    // run this slot first.
    connect(mnuEdit, &QMenu::aboutToShow, this, &MainWindow::mnuEdit_Click);
    // A single key converts to a key sequence by itself; the copy command below builds its
    // sequence explicitly from Ctrl and C.
    mnuEditArtistAlbum = item(mnuEdit, "mnuEditArtistAlbum", QStringLiteral("&Details..."), Qt::Key_F2,
                              &MainWindow::mnuEditArtistAlbum_Click);
    mnuEditFilter = item(mnuEdit, "mnuEditFilter", QStringLiteral("&Filter Records or Search..."));
    mnuEditFindSong = item(mnuEdit, "mnuEditFindSong", QStringLiteral("Find a &Song ..."));
    separator(mnuEdit, "mnuEditSepAlbum1");
    mnuEditMoveAlbum = item(mnuEdit, "mnuEditMoveAlbum", QStringLiteral("&Move album to different artist..."));
    mnuEditDuplicateAlbum = item(mnuEdit, "mnuEditDuplicateAlbum", QStringLiteral("Make a dupl&icate of this album"));
    // Ctrl+C is registered for the whole window, not for the tree alone, so enabling this item
    // makes the key act wherever the focus does not use it first.
    mnuEditCopyToClipboard = item(mnuEdit, "mnuEditCopyToClipboard",
                                  QStringLiteral("&Copy album track list to Clipboard"), QKeySequence(Qt::CTRL | Qt::Key_C));
    separator(mnuEdit, "mnuEditSepMaint1");
    mnuEditAlbum = item(mnuEdit, "mnuEditAlbum", QStringLiteral("&Album Table Maintenance..."), {},
                        &MainWindow::mnuEditAlbum_Click);
    mnuEditGenre = item(mnuEdit, "mnuEditGenre", QStringLiteral("&Genre Table Maintenance..."), {},
        &MainWindow::mnuEditGenre_Click);
    mnuEditLocation = item(mnuEdit, "mnuEditLocation", QStringLiteral("&Location Table Maintenance..."), {},
        &MainWindow::mnuEditLocation_Click);
    mnuEditMediaType = item(mnuEdit, "mnuEditMediaType", QStringLiteral("Media &Type Table Maintenance..."), {},
        &MainWindow::mnuEditMediaType_Click);
    separator(mnuEdit, "mnuEditSepMaint2");
    mnuEditReplace = item(mnuEdit, "mnuEditReplace", QStringLiteral("Search and Replace text..."), {},
        &MainWindow::mnuEditReplace_Click);
    mnuEditChangeMusicPath = item(mnuEdit, "mnuEditChangeMusicPath",
        QStringLiteral("Replace music file locations..."), {}, &MainWindow::mnuEditChangeMusicPath_Click);
    separator(mnuEdit, "mnuEditSepCDDB");
    mnuEditDiscInfo = item(mnuEdit, "mnuEditDiscInfo", QStringLiteral("Get &Disc Info (CDDB default UI)..."), {},
                           &MainWindow::mnuEditDiscInfo_Click);
    mnuEditSubmitDisc = item(mnuEdit, "mnuEditSubmitDisc", QStringLiteral("&Submit Disc (CDDB default UI)..."), {},
                             &MainWindow::mnuEditSubmitDisc_Click);

    mnuOptions = menu("mnuOptions", QStringLiteral("&Options"));
    mnuOptionChangeFont = item(mnuOptions, "mnuOptionChangeFont", QStringLiteral("Change &Font..."), {},
                               &MainWindow::mnuOptionChangeFont_Click);
    mnuOptionChangeCD = item(mnuOptions, "mnuOptionChangeCD", QStringLiteral("&Change CD drive letter..."), {},
                             &MainWindow::mnuOptionChangeCD_Click);
    mnuOptionProxy = item(mnuOptions, "mnuOptionProxy", QStringLiteral("&Set Proxy server..."), {},
                          &MainWindow::mnuOptionProxy_Click);
    mnuOptionChangeCDDBRegInfo = item(mnuOptions, "mnuOptionChangeCDDBRegInfo",
                                      QStringLiteral("Change CDDB &registration info..."), {},
                                      &MainWindow::mnuOptionChangeCDDBRegInfo_Click);

    // A menu title that runs a command: a bar action with no menu.
    mnuReports = bar->addAction(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    // Connected by hand because the item lambda adds to a QMenu, and this action sits directly on
    // the bar. A click on the title runs the command at once.
    ConnectCommand(mnuReports, &MainWindow::mnuReports_Click);

    mnuSearch = menu("mnuSearch", QStringLiteral("F&ilter"));
    mnuSearchSpecify = item(mnuSearch, "mnuSearchSpecify", QStringLiteral("&Specify filtering criteria..."));
    mnuSearchShowLastAlbumsAdded = item(mnuSearch, "mnuSearchShowLastAlbumsAdded",
                                        QStringLiteral("Show &last automatically-added albums"));
    mnuSearchShowRecentAlbumsAdded = item(mnuSearch, "mnuSearchShowRecentAlbumsAdded",
                                          QStringLiteral("Show most &recently added albums"));

    mnuFindSong = menu("mnuFindSong", QStringLiteral("Fin&d"));
    // F4, F5 and F6 follow the order of the three entries: song, artist, album. The report entries
    // below have no key.
    mnuFindSongGoTo = item(mnuFindSong, "mnuFindSongGoTo", QStringLiteral("Find a Song"), Qt::Key_F4);
    mnuFindArtistGoTo = item(mnuFindSong, "mnuFindArtistGoTo", QStringLiteral("Find an Artist"), Qt::Key_F5);
    mnuFindAlbumGoTo = item(mnuFindSong, "mnuFindAlbumGoTo", QStringLiteral("Find an Album"), Qt::Key_F6);
    mnuFindSongReport = item(mnuFindSong, "mnuFindSongReport", QStringLiteral("Find Song(s) and Display in Report"));
    mnuFindArtistReport = item(mnuFindSong, "mnuFindArtistReport", QStringLiteral("Find All Songs by an Artist"));
    mnuFindComposerReport = item(mnuFindSong, "mnuFindComposerReport", QStringLiteral("Find All Songs by a Composer"));

    mnuLookup = menu("mnuLookup", QStringLiteral("&Lookup"));
    // The slot goes on to cmdAutoInput_Click, which unloads the CD player before the batch entry
    // opens the drive. Work added there therefore applies to this entry too.
    mnuLookupInsertCD = item(mnuLookup, "mnuLookupInsertCD", QStringLiteral("Lookup from Internet by inserting CDs..."),
                             {}, &MainWindow::mnuLookupInsertCD_Click);
    mnuLookupCDText = item(mnuLookup, "mnuLookupCDText", QStringLiteral("Lookup from CD-Text (if present on CD)..."),
                           {}, &MainWindow::mnuLookupCDText_Click);

    mnuPlayLists = bar->addAction(QStringLiteral("&PlayLists"));
    mnuPlayLists->setObjectName(QStringLiteral("mnuPlayLists"));
    // Like Reports, a title that acts when clicked. Its slot raises a play list window that is
    // already shown before it would open one.
    ConnectCommand(mnuPlayLists, &MainWindow::mnuPlayLists_Click);

    mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    mnuHelpUsing = item(mnuHelp, "mnuHelpUsing", QStringLiteral("&Using Albumvault..."), {},
                        &MainWindow::mnuHelpUsing_Click);
    mnuHelpViewHelp = item(mnuHelp, "mnuHelpViewHelp", QStringLiteral("&View Help File..."), Qt::Key_F1,
                           &MainWindow::mnuHelpViewHelp_Click);
    // The registered sign is added by its code point, U+00AE, so the caption does not depend on
    // the encoding of the source file.
    mnuHelpCDDB = item(mnuHelp, "mnuHelpCDDB", QStringLiteral("Using &CDDB") + QChar(0x00AE) + QStringLiteral("..."),
                       {}, &MainWindow::mnuHelpCDDB_Click);
    mnuHelpAboutAlbumvault = item(mnuHelp, "mnuHelpAboutAlbumvault", QStringLiteral("&About Albumvault..."), {},
                                  &MainWindow::mnuHelpAboutAlbumvault_Click);


    // The tree's popup: not in the menu bar.
    mnuDataTreePopup = new QMenu(QStringLiteral("Data Tree Popup"), this);
    // The window is the popup's parent and deletes it; being outside the bar, it stays unseen
    // until code shows it.
    mnuDataTreePopup->setObjectName(QStringLiteral("mnuDataTreePopup"));
    // Works like the item lambda, but with the menu fixed and no shortcut parameter. Again, an
    // entry without a slot is disabled.
    auto popup = [&](const char* name, const QString& caption, void (MainWindow::*slot)() = nullptr) {
        QAction* a = mnuDataTreePopup->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            ConnectCommand(a, slot);
        else
            a->setEnabled(false);
        return a;
    };
    // This entry runs cmdViewEdit_Click, while Details in the Edit menu is connected to
    // mnuEditArtistAlbum_Click, so connecting one of them elsewhere leaves the other as it is.
    mnuPopupEdit = popup("mnuPopupEdit", QStringLiteral("&Edit or View details..."), &MainWindow::cmdViewEdit_Click);
    mnuPopupDelete = popup("mnuPopupDelete", QStringLiteral("&Delete"));
    // The named separators divide the popup into general, album and song entries, so code can find
    // a divider by name along with the group it heads.
    separator(mnuDataTreePopup, "mnuPopupSepAlbum");
    mnuPopupDuplicateAlbum = popup("mnuPopupDuplicateAlbum", QStringLiteral("Make a d&uplicate of this album"));
    mnuPopupMoveAlbum = popup("mnuPopupMoveAlbum", QStringLiteral("&Move album to different artist..."));
    mnuPopupCopyToClipboard = popup("mnuPopupCopyToClipboard", QStringLiteral("&Copy album track list to Clipboard"));
    separator(mnuDataTreePopup, "mnuPopupSepSong");
    // The slot only calls the one behind PlayLists on the bar, so both open the same window in the
    // same way.
    mnuPopupAddToPlaylist = popup("mnuPopupAddToPlaylist", QStringLiteral("&Add Song to Play List..."),
                                  &MainWindow::mnuPopupAddToPlaylist_Click);
    mnuPopupPlaySong = popup("mnuPopupPlaySong", QStringLiteral("&Play song"));
}

} // namespace alv
