/*
 * Drives the main window's disc lookup, option windows, CD-Text entry and batch entry, mostly
 * through menu actions and buttons, with fakes in place of the CDDB control, the drive and the
 * message boxes. A test fills the fakes with results and answers, triggers an action, then
 * compares what reached the tree, the database and the fakes' records. Windows that open modally
 * are inspected by a callback handed to WhenModal before the trigger; it copies what it sees into
 * locals that are compared afterwards. MainWindow and frmWait are single instances, so cleanup
 * unloads them between tests.
 */
#include "catalog/CatalogTree.h"
#include "catalog/MainWindow.h"
#include "common/Options.h"
#include "common/frmWait.h"
#include "lookup/frmAlbumAdd.h"
#include "lookup/frmAutoInput.h"
#include "lookup/frmCDText.h"
#include "platform/ui/Hourglass.h"
#include "shared/NodeKeys.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeCdTextReader.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace {

const QString kToc = kSampleToc;

ICddbDisc LanternDisc()
{
    return SampleDisc();
}

// The labels and buttons of a window whose text does not show whole at the window's present size.
QStringList CutTexts(QWidget* window)
{
    // Collects object names, so an empty list means that the texts looked at fit, and a failure
    // can name the widgets.
    QStringList cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QStringList lines = label->text().split(u'\n');
        // A label without word wrap needs the width of its longest line and one font height per
        // line: two lines of 120 and 90 px at a font height of 15 ask for 120 x 30 px. With word
        // wrap, the height needed at the present width decides instead.
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, label->fontMetrics().horizontalAdvance(line));
        const QRect room = label->contentsRect();
        const bool whole = label->wordWrap()
            ? label->height() >= label->heightForWidth(label->width())
            : room.width() >= width && room.height() >= label->fontMetrics().height() * lines.size();
        if (!whole)
            cut.append(label->objectName());
    }
    // Buttons are judged by width alone, against the size hint, which includes the style's margins
    // around the text.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->width() < button->sizeHint().width())
            cut.append(button->objectName());
    return cut;
}

} // namespace

class tst_MainWindowLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lookupAddsNodesToTheTree();
    void editMenuCommandsRunOnTheWindowsDrive();
    void optionWindowsOwnedByTheMainWindow_data();
    void optionWindowsOwnedByTheMainWindow();
    void cdTextImageIsEnteredFromTheLookupMenu();
    void batchEntryOpensFromTheButtonAndTheMenu();

private:
    MainWindow& Window() { return MainWindow::Instance(); }
    // Looks the action up by object name in the window of the running test, so no pointer is kept
    // past cleanup.
    QAction* Item(const char* name) { return Child<QAction>(Window(), QString::fromLatin1(name)); }

    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    std::unique_ptr<test::FakeCddbControl> mCddb;
    std::unique_ptr<test::FakeCdDevice> mDevice;
};

void tst_MainWindowLookup::initTestCase()
{
    test::UseTestEnvironment();
    // The measure returns 90.0 whatever the text, so it cannot vary with the fonts of the machine.
    // The lookup test compares a whole artist text, including the spaces after its letter.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_MainWindowLookup::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    mCddb = std::make_unique<test::FakeCddbControl>();
    mDevice = std::make_unique<test::FakeCdDevice>();
    // The edit menu test expects the TOC obtained from this disc to equal kToc, so these offsets
    // and the sample TOC have to change together.
    mDevice->disc = test::FakeCdDevice::AudioDisc({ 150, 13650, 27263, 45263 });
    // Abba takes the first artist ID, which is why the looked-up artist is expected under
    // ArtistID=2.
    mCollection->AddArtist(QStringLiteral("Abba"));
    // The window is handed a reference while mDevice keeps ownership, so cleanup has to unload the
    // window before it resets the device.
    Window().UseCdDevice(*mDevice);
}

void tst_MainWindowLookup::cleanup()
{
    MainWindow::UnloadInstance();
    frmWait::UnloadInstance();
    mDevice.reset();
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
}

void tst_MainWindowLookup::lookupAddsNodesToTheTree()
{
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { LanternDisc() };
    // The TOC is set directly here; the edit menu test obtains the same one through the fake
    // drive.
    Window().SetTOC(kToc, QString());
    QCOMPARE(Window().GetDiscInfoCDDB(0), 0);

    CatalogTree& tree = Window().Tree();
    CatalogNode artist = tree.FindByKey(QStringLiteral("ArtistID=2"));
    QVERIFY(artist);
    QCOMPARE(artist.Parent(), tree.Root());
    QCOMPARE(tree.Root().Child(tree.Root().ChildCount() - 1), artist); // last under the root
    QCOMPARE(artist.Text(), QStringLiteral("L:    The Lantern Choir"));
    QCOMPARE(artist.Tag(), QStringLiteral("tblArtists"));
    QCOMPARE(artist.Image(), QStringLiteral("artist"));
    CatalogNode album = tree.FindByKey(QStringLiteral("AlbumID=1"));
    QVERIFY(album);
    QCOMPARE(album.Parent(), artist);
    // The picture key is final when the node is added.
    QCOMPARE(album.Tag(), QStringLiteral("tblAlbums M1"));
    // The children are compared as one list, so their order and number are checked along with
    // their texts.
    QCOMPARE(Children(album),
        (QStringList { QStringLiteral("  1: Opening"), QStringLiteral("  2: Lanterns"),
            QStringLiteral("  3: Closing") }));
    // The two spaces before "and" belong to the key being looked for.
    QVERIFY(tree.FindByKey(QStringLiteral("TrackID=3  and AlbumID=1")));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_MainWindowLookup::editMenuCommandsRunOnTheWindowsDrive()
{
    QVERIFY(Item("mnuEditDiscInfo")->isEnabled());
    QVERIFY(Item("mnuEditSubmitDisc")->isEnabled());

    // Get Disc Info: the exact match is shown in the control's dialog, the wait window is gone after the
    // lookup.
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { LanternDisc() };
    mSeams->prompter.answers = { MsgResult::Yes };
    Item("mnuEditDiscInfo")->trigger();
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Instructions for Looking-up a disc:"));
    QCOMPARE(Window().TOC(), kToc);
    QCOMPARE(mDevice->openedFiles.size(), 1);
    QCOMPARE(mCddb->shownModes, QList<int> { kCddbDialogView });
    QVERIFY(!frmWait::IsLoaded());

    // Submit Disc: the wait window stays up while the user edits the disc.
    bool waitShown = false;
    // The flag is taken inside the editing callback because the wait window is already gone when
    // trigger() returns. IsLoaded() is asked first, so Instance() is reached only when a window is
    // loaded.
    mCddb->editDisc
        = [&waitShown](ICddbDisc&) { waitShown = frmWait::IsLoaded() && frmWait::Instance().isVisible(); };
    mCddb->discInfoResult = kCddbSubmitRequested;
    mSeams->prompter.answers = { MsgResult::Yes };
    Item("mnuEditSubmitDisc")->trigger();
    QVERIFY(waitShown);
    QVERIFY(!frmWait::IsLoaded());
    QCOMPARE(mCddb->submitted.size(), 1);
    QCOMPARE(mSeams->prompter.messages.last().text, QStringLiteral("Disc was submitted."));
    // Neither showing the disc's data nor submitting it may store an album.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 0);
}

void tst_MainWindowLookup::optionWindowsOwnedByTheMainWindow_data()
{
    // Both columns hold object names: the action to trigger and the window expected to open from
    // it.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("drive") << "mnuOptionChangeCD"
                           << "frmDriveLetter";
    QTest::newRow("proxy") << "mnuOptionProxy"
                           << "ProxyInfo";
    QTest::newRow("CDDB") << "mnuHelpCDDB"
                          << "frmAboutCDDB";
    QTest::newRow("CD-Text") << "mnuLookupCDText"
                             << "frmCDText";
}

void tst_MainWindowLookup::optionWindowsOwnedByTheMainWindow()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    test::FakeCdDriveList drives(
        { { QStringLiteral("/dev/sr0"), QStringLiteral("HL-DT-ST"), QStringLiteral("DVDRAM GH24NSD1") } });
    test::FakeCdTextReader reader; // a drive without a disc keeps the CD-Text window up
    reader.AddDrive(QStringLiteral("DVDRAM GH24NSD1"), true);
    reader.Install();
    mCddb->options.ProxyServer = QStringLiteral("proxy.lan");
    qputenv("http_proxy", "http://cache.example:8080/"); // the proxy window's hint shown as well
    Window().show();
    Window().move(40, 30);

    QString shown;
    QWidget* parent = nullptr;
    bool modal = false;
    QPoint centre;
    QStringList cutAtFirst;
    QStringList cutWhenSmallest;
    // Registered before trigger(), since that call opens the window. The values go into locals
    // because the comparisons come after the window has been dealt with.
    WhenModal([&](QWidget* opened) {
        shown = opened->objectName();
        parent = opened->parentWidget();
        modal = opened->isWindow() && opened->windowModality() != Qt::NonModal;
        centre = opened->frameGeometry().center();
        cutAtFirst = CutTexts(opened);
        opened->resize(opened->minimumSize());
        // QTRY_COMPARE keeps events running until the new size has taken effect, so the second
        // CutTexts measures the smallest layout and not the first one.
        QTRY_COMPARE(opened->size(), opened->minimumSize());
        cutWhenSmallest = CutTexts(opened);
    });
    Window().findChild<QAction*>(item)->trigger();
    // The variable belongs to the whole process. It is removed before the comparisons because a
    // failing QCOMPARE returns at once and would leave it set for later tests.
    qunsetenv("http_proxy");

    QCOMPARE(shown, window);
    QCOMPARE(parent, &Window());
    QVERIFY(modal);
    // Halving odd widths and heights may shift the centre by a pixel on each axis, so a distance
    // of 1 + 1 = 2 is accepted.
    QVERIFY2((centre - Window().frameGeometry().center()).manhattanLength() <= 2,
        qPrintable(QStringLiteral("centred at %1,%2").arg(centre.x()).arg(centre.y())));
    // Joining the names makes a failure print the widgets that were cut.
    QCOMPARE(cutAtFirst.join(u','), QString());
    QCOMPARE(cutWhenSmallest.join(u','), QString());
}

// The whole road with the real reader: a CD-Text image chosen as the CD drive
// is read, corrected in the entry window and saved into the tree.
void tst_MainWindowLookup::cdTextImageIsEnteredFromTheLookupMenu()
{
    QTemporaryDir dir;
    // The image has two tracks, one with a title alone and one with a performer of its own. The
    // '|' in the first title checks that the text reaches the entry window unsplit.
    gCDDrive = test::WriteCueImage(dir.path(), QStringLiteral("burned"),
        { { 13500, true, { QStringLiteral("TITLE \"Morning|Light\"") } },
            { 9000, true, { QStringLiteral("TITLE \"Evening\""), QStringLiteral("PERFORMER \"Guest\"") } } },
        { { QStringLiteral("TITLE \"Burned Album\""), QStringLiteral("PERFORMER \"Home Band\"") }, {} });
    Window().show();

    QString titleShown;
    QString firstTrack;
    bool waitGone = false;
    WhenModal([&](QWidget* opened) {
        auto* entry = qobject_cast<frmAlbumAdd*>(opened);
        // QVERIFY returns from the lambda alone, not from the test. If another window opened,
        // nothing is saved and the comparisons after trigger() fail.
        QVERIFY(entry);
        waitGone = !frmWait::IsLoaded();
        titleShown = entry->txtAlbumTitle->text();
        firstTrack = entry->txtTrackTitle->text();
        entry->txtAlbumTitle->setText(QStringLiteral("Burned Album (corrected)"));
        entry->cmdSave->click();
    });
    Item("mnuLookupCDText")->trigger();
    // gCDDrive is global, so it is emptied ahead of the comparisons, any of which may end the
    // test.
    gCDDrive.clear();

    QCOMPARE(titleShown, QStringLiteral("Burned Album"));
    QCOMPARE(firstTrack, QStringLiteral("Morning|Light"));
    QVERIFY(waitGone);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Album added"));
    QVERIFY(!frmCDText::IsLoaded());
    // The corrected title in the database shows that saving takes the text of the window, not the
    // one read from the image.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT Title FROM tblAlbums")).toString(),
        QStringLiteral("Burned Album (corrected)"));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks")).toInt(), 2);
    QVERIFY(Window().Tree().FindByKey(QStringLiteral("AlbumID=1")));
}

void tst_MainWindowLookup::batchEntryOpensFromTheButtonAndTheMenu()
{
    MainWindow& main = Window();
    main.show();
    auto* button = Child<QPushButton>(main, QStringLiteral("cmdAutoInput"));
    QAction* item = Item("mnuLookupInsertCD");
    QVERIFY(button->isEnabled() && item->isEnabled());
    // Round 0 opens the window with the button, round 1 from the menu. The second round also shows
    // that closing the first window leaves the way clear for another.
    for (int round = 0; round < 2; ++round) {
        QPointer<QWidget> opened;
        // Starts as true so that the check below fails if the callback never runs.
        bool busyAfterLoad = true;
        WhenModal([&](QWidget* modal) {
            opened = modal;
            busyAfterLoad = Hourglass::IsBusy();
            auto* batch = qobject_cast<frmAutoInput*>(modal);
            QVERIFY(batch);
            QCOMPARE(modal->parentWidget(), &main);
            batch->cmdClose_Click();
        });
        if (round == 0)
            button->click();
        else
            item->trigger();
        // An object released with deleteLater() is destroyed once control returns to the event
        // loop, which does not happen in the middle of a test function. Sending the DeferredDelete
        // events by hand does it here, and the QPointer then turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!busyAfterLoad);
        QVERIFY(opened.isNull()); // released: the next opening is a fresh window
    }
}

QTEST_MAIN(tst_MainWindowLookup)
#include "tst_MainWindowLookup.moc"
