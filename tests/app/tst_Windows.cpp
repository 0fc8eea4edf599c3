#include "catalog/frmAlbumMaint.h"
#include "catalog/frmChangeFilePath.h"
#include "catalog/frmChooseSong.h"
#include "catalog/MainWindow.h"
#include "catalog/frmFilter.h"
#include "catalog/frmGenre.h"
#include "catalog/frmLocation.h"
#include "catalog/frmMediaType.h"
#include "catalog/frmMoveAlbum.h"
#include "catalog/frmReplace.h"
#include "common/frmAbout.h"
#include "common/frmHelp.h"
#include "details/frmCoverAdjust.h"
#include "details/frmDetails.h"
#include "details/frmSpineAdjust.h"
#include "details/frmSpineEdit.h"
#include "lookup/ProxyInfo.h"
#include "lookup/frmAboutCDDB.h"
#include "lookup/frmAlbumAdd.h"
#include "lookup/frmAutoInput.h"
#include "lookup/frmCDText.h"
#include "lookup/frmDriveLetter.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/cddb/ISecretStore.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/frmCDPlay.h"
#include "playback/frmDirChoose.h"
#include "playback/frmMP3ChooseAlbum.h"
#include "playback/frmMP3ChooseArtist.h"
#include "playback/frmMP3FileCatalog.h"
#include "playback/frmPlayList.h"
#include "playback/frmPlayListDetail.h"
#include "playback/frmPlayListHeader.h"
#include "reports/ReportCarrier.h"
#include "reports/ReportSources.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"
#include "shared/frmTrackRearrange.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdTextReader.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

using namespace alv;
using namespace alv::test;

using Action = std::function<void()>;
using WindowOf = std::function<QWidget&()>;
using WindowAction = std::function<void(QWidget&)>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(WindowOf)
Q_DECLARE_METATYPE(WindowAction)

namespace {

// The music-file windows' answer, which these tests never read.
bool sCatalogCancelled = false;

// The main window's roles, asked for only when a row makes its window: each
// row's cleanup unloads the main window that played them.
struct MainRoles { };
struct MainTree { };
struct MainDrive { };

template <typename Arg> decltype(auto) Made(const Arg& arg)
{
    if constexpr (std::is_same_v<Arg, MainRoles>)
        return MainWindow::Instance().Roles();
    else if constexpr (std::is_same_v<Arg, MainTree>)
        return MainWindow::Instance().Roles().tree;
    else if constexpr (std::is_same_v<Arg, MainDrive>)
        return MainWindow::Instance().Roles().drive;
    else
        return Arg(arg);
}

template <typename Window, typename... Args> WindowOf Of(Args... args)
{
    return [args...]() -> QWidget& { return Window::Instance(Made(args)...); };
}

// Presses the window's button of that name.
WindowAction Press(const char* name)
{
    return [name](QWidget& window) {
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY2(button, name);
        button->click();
    };
}

// Presses the window's button of that name as a screen reader does: the
// press lands after the button's own short delay, at the next event loop run.
WindowAction PressByAccessibility(const char* name)
{
    return [name](QWidget& window) {
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY2(button, name);
        test::PressByAccessibility(*button);
    };
}

// Runs `work` once a box or dialog other than `window` is the modal one.
void WhenBoxOver(const QWidget* window, std::function<void(QWidget*)> work)
{
    QTimer::singleShot(0, [window, work] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == window)
            WhenBoxOver(window, work);
        else
            work(box);
    });
}

// As the window manager reports a window's new state, one the program did not
// set; then what follows from it, as it would before the user's next step.
void WindowManagerSets(QWidget& window, Qt::WindowStates state)
{
    const Qt::WindowStates old = window.windowState();
    window.setWindowState(state);
    QWindowStateChangeEvent report(old);
    QSpontaneKeyEvent::setSpontaneous(&report);
    // Straight to notify(): sendEvent() would mark it as the program's own.
    QCoreApplication::instance()->notify(&window, &report);
    QCoreApplication::processEvents();
}

} // namespace

// What every window of the program shares: a window is opened once, however
// often its command runs, and its title bar carries only the boxes it is given.
class tst_Windows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondOpeningRaisesTheOpenWindow_data();
    void secondOpeningRaisesTheOpenWindow();
    void windowClosedUnderItsOwnBox_data();
    void windowClosedUnderItsOwnBox();
    void windowClosedWhileItsHandlerWaits_data();
    void windowClosedWhileItsHandlerWaits();
    void windowClosedUnderAModalOneGoesAtOnce_data();
    void windowClosedUnderAModalOneGoesAtOnce();
    void playCdAgainBringsBackTheMinimizedPlayer();
    void modalWindowStaysWithItsOwner_data();
    void modalWindowStaysWithItsOwner();
    void titleBarBoxes_data();
    void titleBarBoxes();
    void fixedFrames_data() { titleBarBoxes_data(); }
    void fixedFrames();
    void playerHasAFixedFrame();

private:
    static MainWindow& Tree() { return MainWindow::Instance(); }
    // The main window's menu item and button of that name.
    static QAction* Item(const char* name) { return Child<QAction>(Tree(), QString::fromLatin1(name)); }
    static QPushButton* Button(const char* name)
    {
        return Child<QPushButton>(Tree(), QString::fromLatin1(name));
    }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeReportEngine> mEngine;
    std::unique_ptr<FakeCdTextReader> mReader;
};

void tst_Windows::initTestCase()
{
    test::UseTestEnvironment();
    // As the program does at its start.
    KeepModalWindowsWithOwners();
}

void tst_Windows::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mEngine = std::make_unique<FakeReportEngine>();
    // A CD-Text disc in the drive goes straight on to the album entry.
    mReader = std::make_unique<FakeCdTextReader>();
    mReader->Install();
    mReader->AddDrive(QStringLiteral("A"), true,
        CdTextDisc { DiscCdText { QStringLiteral("Help!"), QStringLiteral("The Beatles"), QString() },
            { FakeCdTextReader::TextTrack(QStringLiteral("Help!"), 2, 18) } });
    const int artist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int album = mCollection->AddAlbum(artist, QStringLiteral("Help!"), { QStringLiteral("Help!") });
    Tree().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Tree()));
    CatalogNode node = Tree().Tree().FindByKey(AlbumKey(album));
    Tree().SelectAndReveal(node);
    Tree().tvwDB_NodeClick(node);
}

void tst_Windows::cleanup()
{
    frmHelp::UnloadInstance();
    frmAbout::UnloadInstance();
    frmAboutCDDB::UnloadInstance();
    frmChooseSong::UnloadInstance();
    frmMoveAlbum::UnloadInstance();
    frmGenre::UnloadInstance();
    frmLocation::UnloadInstance();
    frmMediaType::UnloadInstance();
    frmAlbumMaint::UnloadInstance();
    frmFilter::UnloadInstance();
    frmReplace::UnloadInstance();
    frmChangeFilePath::UnloadInstance();
    frmCDText::UnloadInstance();
    ProxyInfo::UnloadInstance();
    frmDriveLetter::UnloadInstance();
    frmCoverAdjust::UnloadInstance();
    frmSpineAdjust::UnloadInstance();
    frmSpineEdit::UnloadInstance();
    frmTrackRearrange::UnloadInstance();
    frmDetails::UnloadInstance();
    frmAlbumAdd::UnloadInstance();
    frmAutoInput::UnloadInstance();
    frmPlayListHeader::UnloadInstance();
    frmPlayListDetail::UnloadInstance();
    frmPlayList::UnloadInstance();
    frmMP3FileCatalog::UnloadInstance();
    frmDirChoose::UnloadInstance();
    frmMP3ChooseAlbum::UnloadInstance();
    frmMP3ChooseArtist::UnloadInstance();
    frmPreview::UnloadInstance();
    frmReportSelection::UnloadInstance();
    frmCDPlay::UnloadInstance();
    MainWindow::UnloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mEngine.reset();
    mReader.reset();
    mCollection.reset();
    mSeams.reset();
}

void tst_Windows::secondOpeningRaisesTheOpenWindow_data()
{
    QTest::addColumn<Action>("open");
    // Boxes and common dialogs are the real ones: the first one stays up while the command runs again.
    QTest::addColumn<bool>("realBoxes");
    const auto row = [](const char* name, Action open, bool realBoxes = false) {
        QTest::newRow(name) << open << realBoxes;
    };
    row("details", [] { Tree().cmdViewEdit_Click(); });
    row("help", [] { frmHelp::ShowText(&Tree(), QStringLiteral("Heading"), QStringLiteral("Body")); });
    row("about", [] { Tree().mnuHelpAboutAlbumvault_Click(); });
    row("filter", [] { Tree().mnuSearchSpecify_Click(); });
    row("album table", [] { Tree().mnuEditAlbum_Click(); });
    row("genres", [] { Tree().mnuEditGenre_Click(); });
    row("move album", [] { Tree().mnuEditMoveAlbum_Click(); });
    row("report selection", [] { Tree().mnuReports_Click(); });
    row("report", [] { RunReport(&Tree(), QStringLiteral("Automatically Added Albums"), AutoAddedAlbumsSource()); });
    row("play lists", [] { Tree().mnuPlayLists_Click(); });
    row("music-file artists", [] { Tree().cmdCatalogMP3_Click(); });
    row("CD-Text album entry", [] { Tree().mnuLookupCDText_Click(); });
    // The main window's commands as a screen reader runs them: through their menu items and buttons.
    row("details button", [] { Button("cmdViewEdit")->click(); });
    row("details from the menu", [] { Item("mnuEditArtistAlbum")->trigger(); });
    row("statistics", [] { Item("mnuFileDbStats")->trigger(); }, true);
    row("statistics of the details button", [] {
        Tree().SetSelectedTag(QStringLiteral("Database"));
        Button("cmdViewEdit")->click();
    }, true);
    row("find an artist", [] { Item("mnuFindArtistGoTo")->trigger(); }, true);
    row("open a collection", [] { Item("mnuFileOpen")->trigger(); }, true);
    row("export", [] { Item("mnuFileExport")->trigger(); }, true);
    row("tree font", [] { Item("mnuOptionChangeFont")->trigger(); }, true);
    row("backup folder", [] { Item("mnuFileBackup")->trigger(); });
    row("drive letter", [] { Item("mnuOptionChangeCD")->trigger(); });
    row("proxy", [] { Item("mnuOptionProxy")->trigger(); });
    row("service information", [] { Item("mnuHelpCDDB")->trigger(); });
    row("batch entry", [] { Button("cmdAutoInput")->click(); });
    row("search and replace", [] { Item("mnuEditReplace")->trigger(); });
    row("music file paths", [] { Item("mnuEditChangeMusicPath")->trigger(); });
    row("using help", [] { Item("mnuHelpUsing")->trigger(); });
}

// A screen reader can run a command of a window that a modal one blocks: the
// second run only brings the open window to the front, restored when it was
// minimized, and opens nothing more.
void tst_Windows::secondOpeningRaisesTheOpenWindow()
{
    QFETCH(Action, open);
    QFETCH(bool, realBoxes);
    static QtPrompter realPrompter;
    static QtCommonDialog realDialogs;
    if (realBoxes) {
        SetPrompter(&realPrompter);
        SetCommonDialogBackend(&realDialogs);
    }
    const auto fakes = qScopeGuard([&] {
        SetPrompter(&mSeams->prompter);
        SetCommonDialogBackend(&mSeams->dialogs);
    });
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive call")));
    bool returned = false;
    bool stillOpen = false;
    bool restored = false;
    bool doubled = false;
    WhenModal([&](QWidget* modal) {
        const QPointer<QWidget> window(modal);
        modal->showMinimized();
        // A second window put up by the opening would wait for a user: close it after a while.
        QTimer hang;
        hang.setSingleShot(true);
        connect(&hang, &QTimer::timeout, [window, &doubled] {
            if (QWidget* other = QApplication::activeModalWidget(); other && other != window) {
                doubled = true;
                other->close();
            }
        });
        hang.start(2000);
        open();
        returned = true;
        stillOpen = window && window->isVisible() && QApplication::activeModalWidget() == window;
        restored = window && !window->isMinimized();
    });
    open();
    QVERIFY(returned);
    QVERIFY(!doubled);
    QVERIFY(stillOpen);
    QVERIFY(restored);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_Windows::windowClosedUnderItsOwnBox_data()
{
    QTest::addColumn<Action>("open");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<WindowAction>("showBox");
    QTest::addColumn<WindowAction>("close");
    const WindowAction message
        = [](QWidget&) { MsgBox(QStringLiteral("A box of the window's own."), MsgButtons::OkOnly); };
    const auto row = [&](const char* name, Action open, WindowAction close, bool modal = true,
                         WindowAction showBox = {}) {
        QTest::newRow(name) << open << modal << (showBox ? showBox : message) << close;
    };
    row("drive letter, OK", [] { Item("mnuOptionChangeCD")->trigger(); }, Press("OKButton"));
    row("drive letter, Cancel", [] { Item("mnuOptionChangeCD")->trigger(); }, Press("CancelButton"));
    row("drive letter, Cancel under its own refusal", [] { Item("mnuOptionChangeCD")->trigger(); },
        Press("CancelButton"), true, [](QWidget& window) {
            window.findChild<QComboBox*>(QStringLiteral("cmbDriveLetter"))
                ->setEditText(QStringLiteral("/no/such/folder/disc.cue"));
            Press("OKButton")(window);
        });
    row("proxy", [] { Item("mnuOptionProxy")->trigger(); }, Press("Command2"));
    row("about", [] { Tree().mnuHelpAboutAlbumvault_Click(); }, Press("cmdOK"));
    row("service information", [] { Item("mnuHelpCDDB")->trigger(); }, Press("OKButton"));
    row("help", [] { Item("mnuHelpUsing")->trigger(); }, Press("OKButton"));
    row("batch entry", [] { Button("cmdAutoInput")->click(); }, Press("cmdClose"));
    row("music-file artists", [] { Tree().cmdCatalogMP3_Click(); }, Press("CancelButton"));
    row("play lists", [] { Tree().mnuPlayLists_Click(); }, Press("cmdClose"));
    row("folder chooser", [] { Item("mnuFileBackup")->trigger(); }, Press("CancelButton"));
    row("details", [] { Button("cmdViewEdit")->click(); }, Press("cmdClose"));
    row("filter", [] { Tree().mnuSearchSpecify_Click(); }, Press("cmdCancel"));
    row("album table", [] { Tree().mnuEditAlbum_Click(); }, Press("cmdClose"));
    row("report", [] { RunReport(&Tree(), QStringLiteral("Automatically Added Albums"), AutoAddedAlbumsSource()); },
        Press("cmdClose"));
    row("player", [] { Button("cmdCDPlay")->click(); }, Press("cmdClose"), false);
    row("main window", [] {}, [](QWidget&) { Item("mnuExit")->trigger(); }, false);
}

// A screen reader can press a button of a window that its own box blocks for
// the mouse: the window closes, and goes only once the box and the handler
// that put it up are done.
void tst_Windows::windowClosedUnderItsOwnBox()
{
    QFETCH(Action, open);
    QFETCH(bool, modal);
    QFETCH(WindowAction, showBox);
    QFETCH(WindowAction, close);
    frmCDPlay::SetDeviceFactory([] { return new FakeCdDevice; });
    const auto realDrive = qScopeGuard([] { frmCDPlay::SetDeviceFactory({}); });
    static QtPrompter realPrompter;
    SetPrompter(&realPrompter);
    const auto fakes = qScopeGuard([&] { SetPrompter(&mSeams->prompter); });

    QPointer<QWidget> window;
    bool ownedByTheWindow = false;
    bool keptUnderTheBox = false;
    const auto underBox = [&](QWidget* shown) {
        window = shown;
        QApplication::setActiveWindow(shown);
        QCOMPARE(QApplication::activeWindow(), shown);
        WhenBoxOver(shown, [&](QWidget* up) {
            const QPointer<QWidget> box(up);
            ownedByTheWindow = box->parentWidget() == window;
            close(*window);
            // Where the window went before, within the box's own event loop.
            ProcessDeletes();
            keptUnderTheBox = window && box;
            if (box)
                box->close();
        });
        showBox(*shown);
    };
    if (modal) {
        WhenModal(underBox);
        open();
    } else {
        open();
        underBox(QApplication::activeWindow());
    }
    ProcessDeletes();
    QVERIFY(ownedByTheWindow);
    QVERIFY(keptUnderTheBox);
    QTRY_VERIFY(!window || !window->isVisible());
}

void tst_Windows::windowClosedWhileItsHandlerWaits_data()
{
    // Opens the window and returns it; `during` runs once the wait has begun.
    QTest::addColumn<WindowOf>("open");
    QTest::addColumn<WindowAction>("during");
    QTest::addColumn<WindowAction>("run");
    const WindowOf player = [] () -> QWidget& {
        Button("cmdCDPlay")->click();
        frmCDPlay& shown = frmCDPlay::Instance(Tree().Roles().tree, Tree().Roles().drive);
        shown.GetAlbum();
        return shown;
    };
    const WindowAction lookUp = Press("cmdLookupCD");
    QTest::newRow("player's lookup, its Close") << player << PressByAccessibility("cmdClose") << lookUp;
    QTest::newRow("player's lookup, unloaded by the batch entry the main window opens")
        << player << WindowAction([](QWidget&) {
               WhenModal([](QWidget* modal) { Press("cmdClose")(*modal); });
               PressByAccessibility("cmdAutoInput")(Tree());
           })
        << lookUp;
    QTest::newRow("main window's Get Disc Info, its Close, the player open")
        << WindowOf([player]() -> QWidget& {
               player();
               return Tree();
           })
        << PressByAccessibility("cmdClose") << WindowAction([](QWidget&) { Item("mnuEditDiscInfo")->trigger(); });
    QTest::newRow("batch entry's wait for a disc, its Close")
        << WindowOf([]() -> QWidget& { return frmAutoInput::Instance(Tree().Roles().tree, Tree().Roles().drive); })
        << WindowAction([](QWidget&) {}) << WindowAction([](QWidget& window) {
               auto& batch = static_cast<frmAutoInput&>(window);
               batch.show();
               QTimer::singleShot(300, &batch, [&batch] { PressByAccessibility("cmdClose")(batch); });
               batch.cmdBatch->click();
           });
}

// A screen reader can close a window, or press another window's command that
// unloads it, while a handler of the window waits for the CDDB service or for
// a disc. The window closes at once, and goes only once the handler is done.
void tst_Windows::windowClosedWhileItsHandlerWaits()
{
    QFETCH(WindowOf, open);
    QFETCH(WindowAction, during);
    QFETCH(WindowAction, run);
    FakeCdDevice mainDrive;
    mainDrive.disc = FakeCdDevice::AudioDisc({ 150, 15000, 30000, 45000 });
    Tree().UseCdDevice(mainDrive);
    frmCDPlay::SetDeviceFactory([] {
        auto* device = new FakeCdDevice;
        device->disc = FakeCdDevice::AudioDisc({ 150, 15000, 30000, 45000 });
        return device;
    });
    const auto realDrive = qScopeGuard([] { frmCDPlay::SetDeviceFactory({}); });
    test::LoopbackCddbServer server;
    MemorySecretStore secrets;
    HttpCddbControl control(secrets);
    SetControl(&control);
    const auto fakeControl = qScopeGuard([] { SetControl(nullptr); });
    QSettings settings;
    settings.setValue(QStringLiteral("CDDB/Server"), server.QueryUrl());
    settings.setValue(QStringLiteral("CDDB/Email"), QStringLiteral("me@example.org"));
    settings.setValue(QStringLiteral("CDDB/Timeout"), 10);
    mSeams->prompter.answers = { MsgResult::Yes };

    const QPointer<QWidget> window(&open());
    // The service answers late; a screen reader acts while it is asked.
    server.handler = [&](const test::LoopbackCddbServer::Request&) {
        if (window)
            during(*window);
        return test::LoopbackCddbServer::Response { 200, "202 No match for disc ID 0a000b03.\r\n", 800, {} };
    };
    QStringList toldAfterItWent;
    mSeams->prompter.onMessage = [&](const Message& message) {
        if (IsGoing(window.data()))
            toldAfterItWent.append(message.text);
    };
    run(*window);

    // The handler returned with its window closed, not yet deleted.
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    ProcessDeletes();
    QVERIFY(!window);
    // Nothing was asked or told after the window went.
    QCOMPARE(toldAfterItWent, QStringList());
}

void tst_Windows::windowClosedUnderAModalOneGoesAtOnce_data()
{
    QTest::addColumn<Action>("open"); // the modal window
    QTest::addColumn<WindowAction>("openInner"); // the window opened from it, modal over it
    QTest::addColumn<WindowAction>("closeInner");
    QTest::addColumn<QString>("innerClass");
    QTest::newRow("print preview under Reports")
        << Action([] { Tree().mnuReports_Click(); }) << WindowAction([](QWidget& reports) {
               QVERIFY(static_cast<frmReportSelection&>(reports).SelectReport(QStringLiteral("Artist/Album List")));
               Press("cmdRunReport")(reports);
           })
        << WindowAction([](QWidget& inner) {
               auto* preview = qobject_cast<frmPreview*>(&inner);
               QVERIFY(preview);
               QTRY_VERIFY(!preview->IsBusy());
               preview->cmdClose->click();
           })
        << "alv::frmPreview";
    QTest::newRow("cover positions under the details window")
        << Action([] { Button("cmdViewEdit")->click(); }) << Press("cmdAdjustFrontCover")
        << Press("CancelButton") << "alv::frmCoverAdjust";
}

// A window opened from a modal one, closed again, has no handler left waiting:
// it goes at once, not when the modal window that opened it closes.
void tst_Windows::windowClosedUnderAModalOneGoesAtOnce()
{
    QFETCH(Action, open);
    QFETCH(WindowAction, openInner);
    QFETCH(WindowAction, closeInner);
    QFETCH(QString, innerClass);
    const auto left = [&innerClass] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.cbegin(), windows.cend(),
            [&innerClass](const QWidget* window) { return window->metaObject()->className() == innerClass; });
    };
    QList<qsizetype> leftAfterEachRound;
    WhenModal([&](QWidget* outer) {
        for (int round = 0; round < 3; ++round) {
            WhenBoxOver(outer, [closeInner](QWidget* inner) { closeInner(*inner); });
            openInner(*outer);
            leftAfterEachRound.append(left());
        }
    });
    open();
    QCOMPARE(leftAfterEachRound, (QList<qsizetype> { 0, 0, 0 }));
}

// The player is modeless and can be minimized: Play CD again brings it back.
void tst_Windows::playCdAgainBringsBackTheMinimizedPlayer()
{
    frmCDPlay::SetDeviceFactory([] { return new FakeCdDevice; });
    const auto realDrive = qScopeGuard([] { frmCDPlay::SetDeviceFactory({}); });
    Button("cmdCDPlay")->click();
    QPointer<frmCDPlay> player(
        &frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive));
    QVERIFY(player->isVisible());
    player->showMinimized();
    QVERIFY(player->isMinimized());
    Button("cmdCDPlay")->click();
    QVERIFY(player);
    QCOMPARE(
        &frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive), player.data());
    QVERIFY(player->isVisible());
    QVERIFY(!player->isMinimized());
}

void tst_Windows::modalWindowStaysWithItsOwner_data()
{
    QTest::addColumn<Action>("open");
    QTest::newRow("details") << Action([] { Button("cmdViewEdit")->click(); });
    QTest::newRow("report, with a minimize box") << Action(
        [] { RunReport(&Tree(), QStringLiteral("Automatically Added Albums"), AutoAddedAlbumsSource()); });
    QTest::newRow("album table, shown by itself") << Action([] { Tree().mnuEditAlbum_Click(); });
}

// Some window managers let a modal window be minimized alone, and the window
// it blocks then answers no click that could bring it back: it stays with its owner.
void tst_Windows::modalWindowStaysWithItsOwner()
{
    QFETCH(Action, open);
    // The player is open beside it, and the modal window blocks it too.
    frmCDPlay::SetDeviceFactory([] { return new FakeCdDevice; });
    const auto realDrive = qScopeGuard([] { frmCDPlay::SetDeviceFactory({}); });
    Button("cmdCDPlay")->click();
    QPointer<frmCDPlay> player(
        &frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive));
    QVERIFY(QTest::qWaitForWindowExposed(player));
    bool checked = false;
    WhenModal([&](QWidget* modal) {
        QCOMPARE(modal->windowHandle()->transientParent(), Tree().windowHandle());
        WindowManagerSets(*modal, Qt::WindowMinimized);
        QVERIFY(Tree().isMinimized());
        QVERIFY(!player->isMinimized());
        WindowManagerSets(Tree(), Qt::WindowNoState);
        QTRY_VERIFY(!modal->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), modal);

        WindowManagerSets(*modal, Qt::WindowMinimized);
        WindowManagerSets(*modal, Qt::WindowNoState);
        QVERIFY(!Tree().isMinimized());

        // Another window it blocks restored brings it back as well, with its owner.
        WindowManagerSets(*modal, Qt::WindowMinimized);
        WindowManagerSets(*player, Qt::WindowMinimized);
        WindowManagerSets(*player, Qt::WindowNoState);
        QTRY_VERIFY(!modal->isMinimized());
        QVERIFY(!Tree().isMinimized());

        // The program's own changes are not followed: the window manager's
        // answers to them come late, and following both could go on for ever.
        modal->showMinimized();
        QVERIFY(!Tree().isMinimized());
        modal->showNormal();
        checked = true;
    });
    open();
    QVERIFY(checked);
}

void tst_Windows::titleBarBoxes_data()
{
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<Qt::WindowFlags>("boxes");
    QTest::addColumn<bool>("sizable");
    const auto row = [](const char* name, WindowOf window, Qt::WindowFlags boxes = {}, bool sizable = false) {
        QTest::newRow(name) << window << boxes << sizable;
    };
    row("help", Of<frmHelp>());
    row("about", Of<frmAbout>());
    row("song chooser", Of<frmChooseSong>());
    row("move album", Of<frmMoveAlbum>(MainTree {}));
    row("genres", Of<frmGenre>());
    row("locations", Of<frmLocation>());
    row("media types", Of<frmMediaType>());
    row("album table", Of<frmAlbumMaint>(MainTree {}),
        Qt::WindowMaximizeButtonHint, true);
    row("filter", Of<frmFilter>());
    row("search and replace", Of<frmReplace>(MainTree {}));
    row("music file path", Of<frmChangeFilePath>());
    row("batch entry",
        Of<frmAutoInput>(MainTree {}, MainDrive {}));
    row("album entry", Of<frmAlbumAdd>(MainTree {}));
    row("service information", Of<frmAboutCDDB>());
    row("CD-Text", Of<frmCDText>(MainTree {}));
    row("proxy", Of<ProxyInfo>());
    row("drive letter", Of<frmDriveLetter>());
    row("details", Of<frmDetails>(MainRoles {}));
    row("track order", Of<frmTrackRearrange>());
    row("spine positions", Of<frmSpineAdjust>());
    row("spine text", Of<frmSpineEdit>());
    row("cover positions", Of<frmCoverAdjust>());
    row("report selection", Of<frmReportSelection>());
    row("preview", Of<frmPreview>(), Qt::WindowMinMaxButtonsHint, true);
    row("music-file catalog",
        Of<frmMP3FileCatalog>(MainTree {}, std::ref(sCatalogCancelled)));
    row("music-file artists", Of<frmMP3ChooseArtist>(MainRoles {}));
    row("music-file albums",
        Of<frmMP3ChooseAlbum>(MainRoles {}, 0, QString(), std::ref(sCatalogCancelled)));
    row("folder chooser", Of<frmDirChoose>());
    row("play lists", Of<frmPlayList>(MainRoles {}));
    row("play list header", Of<frmPlayListHeader>(PlayListHeaderMode::Add, QString()));
    row("play list song", Of<frmPlayListDetail>(PlayListSongRequest {}));
}

// Without CustomizeWindowHint a window manager adds minimize and maximize boxes.
void tst_Windows::titleBarBoxes()
{
    QFETCH(WindowOf, window);
    QFETCH(Qt::WindowFlags, boxes);
    const Qt::WindowFlags flags = window().windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(flags & Qt::WindowMinMaxButtonsHint, boxes);
}

// Only a window that lays itself out anew when resized offers resizing; the
// others have a fixed frame, so no window manager draws a resize handle below them.
void tst_Windows::fixedFrames()
{
    QFETCH(WindowOf, window);
    QFETCH(bool, sizable);
    QWidget& shown = window();
    if (shown.layout())
        shown.layout()->activate();
    QCOMPARE(shown.minimumSize() != shown.maximumSize(), sizable);
}

// The player stays open beside the other windows: it can be minimized, not resized.
void tst_Windows::playerHasAFixedFrame()
{
    frmCDPlay& player = frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    QVERIFY(player.windowFlags().testFlag(Qt::CustomizeWindowHint));
    QCOMPARE(player.windowFlags() & Qt::WindowMinMaxButtonsHint, Qt::WindowMinimizeButtonHint);
    QCOMPARE(player.minimumSize(), player.maximumSize());
    QVERIFY(player.width() >= player.layout()->totalMinimumSize().width());
    QVERIFY(player.height() >= player.layout()->totalMinimumSize().height());
}

QTEST_MAIN(tst_Windows)
#include "tst_Windows.moc"
