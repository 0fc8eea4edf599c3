/*
 * Exercises the CD-Text window through frmCDText's Load, Instance and UnloadInstance, asserting on
 * its widgets and on the album it passes to the modal entry window. Tests mostly script drives and
 * discs on a fake reader and compare its call log; those that write disc images drop the fake
 * first, so the read goes through libcdio. Load reads the disc and may open the entry window
 * before it returns, so drives, the image path and any modal handler have to be set up ahead of
 * it. The window and gCDDrive outlive a single test, which is why both are reset after each one.
 */
#include "common/Options.h"
#include "common/frmHelp.h"
#include "lookup/CdTextTexts.h"
#include "lookup/frmAlbumAdd.h"
#include "lookup/frmCDText.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "playback/frmCDPlay.h"
#include "support/FakeCdImage.h"
#include "support/FakeCdTextReader.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace alv;
using alv::test::FakeCatalogTree;
using alv::test::FakeCdTextReader;
using alv::test::Lines;
using alv::test::TestCollection;

namespace {

// Only the album title and tracks vary; the artist and the 13-digit code are fixed, and
// firstCapableDriveIsSelectedAndRead compares against them. An empty album still leaves those two
// filled in.
CdTextDisc TextDisc(const QString& album, QList<CdTextTrack> tracks)
{
    return CdTextDisc { DiscCdText { album, QStringLiteral("The Band"), QStringLiteral("0123456789012") },
        std::move(tracks) };
}

// Closes the entry window when it comes up, noting what it was filled with.
struct EntryWatch {
    QString title;
    QString firstTrack;
    bool shown = false;
    bool cdTextHidden = false;
    // Stays null when the entry window is not modal or has no parent.
    QWidget* owner = nullptr;

    // Arm before the call that opens the entry window, because that call does not return until the
    // window is closed. The handler keeps pointers to this watch and to the tree, so both must
    // outlive it.
    void Arm(ICatalogTree& tree)
    {
        test::WhenModal([this, &tree](QWidget* window) {
            auto* entry = qobject_cast<frmAlbumAdd*>(window);
            // A failed check leaves only the handler, not the test; shown then stays false, so the
            // test's own check on it fails as well.
            QVERIFY(entry);
            shown = true;
            title = entry->txtAlbumTitle->text();
            firstTrack = entry->txtTrackTitle->text();
            // Sampled while the entry window is still up, as the state after both windows have
            // closed could not tell when this one was hidden.
            cdTextHidden = !frmCDText::Instance(tree).isVisible();
            // Taking the parent only from a modal window lets one comparison with the expected
            // owner cover modality and parentage together.
            owner = window->isModal() ? window->parentWidget() : nullptr;
        });
    }
};

} // namespace

// Qt Test runs init and cleanup around every test, and around every row of those with a matching
// _data slot, so no row sees another's window or drives.
class tst_frmCDText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void linesCarryEveryField();
    void driveEntryShowsTheDevicePath();
    void firstCapableDriveIsSelectedAndRead();
    void withNoCapableDriveTheFirstIsStillRead();
    void searchSelectsTheCapableDriveAgain();
    void searchWithoutCdTextSaysSo();
    void tracksWithoutCdTextAreNotNumbered();
    void readerThatDoesNotStartLeavesTheButtonsIdle_data();
    void readerThatDoesNotStartLeavesTheButtonsIdle();
    void traysMoveTheSelectedDrive();
    void driveChosenByHandStaysOpenAfterHelp();
    void enteredAlbumIsKnownToThePlayer();
    void refusedImageSaysWhy_data();
    void refusedImageSaysWhy();
    void imageTheReadersRefuseSaysWhy_data();
    void imageTheReadersRefuseSaysWhy();

private:
    // The window loaded on the image chosen as the drive says `why` it is
    // refused, before a search and after one.
    void SaysWhy(const QString& why);

    std::unique_ptr<TestCollection> mCollection;
    // Null for the rest of a test that resets it to get the libcdio reader; init makes a new one
    // for the next.
    std::unique_ptr<FakeCdTextReader> mReader;
    FakeCatalogTree mTree; // handed on to the entry window
};

void tst_frmCDText::init()
{
    mCollection = std::make_unique<TestCollection>(); // the entry window stages its tracks there
    mReader = std::make_unique<FakeCdTextReader>();
    mReader->Install();
}

void tst_frmCDText::cleanup()
{
    // Some tests have already unloaded the window themselves, so this has to work with no window
    // left.
    frmCDText::UnloadInstance(); // before the reader it holds a handle on
    mReader.reset();
    mCollection.reset();
    // A path left here would point the next test at an image whose temporary folder is gone.
    gCDDrive.clear();
}

// A line reads number, kind, title, artist, writer, length, arranger, message, each followed by a
// bar. Double quotes are dropped from title, artist and writer but kept in arranger and message:
// W"r"iter is listed as Writer, while Arr "x" keeps its quotes.
void tst_frmCDText::linesCarryEveryField()
{
    CdTextTrack full;
    full.CDText = TrackCdText { QStringLiteral("Say \"Yes\""), QStringLiteral("\"Al\" Green"),
        QStringLiteral("W\"r\"iter"), QStringLiteral("Arr \"x\""), QStringLiteral("A \"message\"") };
    full.Minutes = 12;
    full.Seconds = 40;
    // 65 minutes must come out as 65:00, not rolled over into hours.
    CdTextTrack blankArranger = FakeCdTextReader::TextTrack(QStringLiteral("Long"), 65, 0);
    // A single space counts as no arranger, so the third line has neither the text nor the
    // "Arranger:" prefix.
    blankArranger.CDText->Arranger = QStringLiteral(" ");
    blankArranger.IsData = true;
    mReader->AddDrive(QStringLiteral("A"), false,
        TextDisc(QStringLiteral("Album"),
            { full, FakeCdTextReader::TextTrack(QStringLiteral("First|Song"), 3, 5), blankArranger }));
    EntryWatch entry;
    entry.Arm(mTree);

    const frmCDText& window = frmCDText::Load(nullptr, mTree);

    QVERIFY(entry.shown);
    QCOMPARE(Lines(window.List1),
        (QStringList { "1|Audio|Say Yes|Al Green|Writer|12:40|Arranger:Arr \"x\" |A \"message\"|",
            "2|Audio|First|Song|||3:05|||", "3|Data|Long|||65:00|||" }));
    // The bar stays in its title when handed on.
    const CdTextAlbumTrack& barred = window.Album().tracks.at(1);
    // The second list line shows this title's bar unescaped and so seems to have one field more;
    // the album handed on is therefore checked field by field rather than by splitting the line.
    QCOMPARE(barred.title, QStringLiteral("First|Song"));
    QCOMPARE(barred.length, QStringLiteral("3:05"));
    QVERIFY(barred.artist.isEmpty() && barred.messages.isEmpty());
}

// The padding around each of the three identity strings is trimmed before they are joined, and two
// spaces set off the path.
void tst_frmCDText::driveEntryShowsTheDevicePath()
{
    QCOMPARE(CdTextDriveText(QStringLiteral(" HL-DT-ST "), QStringLiteral("DVDRAM GH24NSD1 "),
                 QStringLiteral(" 1.00"), QStringLiteral("/dev/sr0")),
        QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 v.1.00  (/dev/sr0)"));
}

void tst_frmCDText::firstCapableDriveIsSelectedAndRead()
{
    mReader->AddDrive(QStringLiteral("Old"), false);
    mReader->AddDrive(QStringLiteral("New"), true,
        TextDisc(QStringLiteral("Album"), { FakeCdTextReader::TextTrack(QStringLiteral("One"), 3, 5) }));
    // Must be set before Load, since the reader is created with this value while the window loads.
    gCDDrive = QStringLiteral("/tmp/disc.cue");
    EntryWatch entry;
    entry.Arm(mTree);

    frmCDText& window = frmCDText::Load(nullptr, mTree);

    QCOMPARE(mReader->createdWith, QStringLiteral("/tmp/disc.cue"));
    QCOMPARE(window.cbCDRoms->count(), 2);
    QCOMPARE(window.cbCDRoms->itemText(1), QStringLiteral("VENDOR New v.1.00  (/dev/sr1)"));
    QCOMPARE(window.cbCDRoms->currentIndex(), 1);
    QCOMPARE(window.lblSupport->text(), kCanReadCdText);
    QCOMPARE(window.lblSupport->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // The window is never shown here, so isVisible would be false for every label; isHidden
    // reports the label's own flag.
    QVERIFY(!window.lblInsertaCD->isHidden());
    // A search within the log rather than an exact match, because start-up calls are logged too.
    QVERIFY(mReader->calls.contains(QStringLiteral("GetDisc 1")));
    QCOMPARE(window.lblAlbumName->text(), QStringLiteral("Album"));
    QCOMPARE(window.lblArtistName->text(), QStringLiteral("The Band"));
    QCOMPARE(window.lblAlbumCode->text(), QStringLiteral("0123456789012"));
    QCOMPARE(Lines(window.List1), QStringList { "1|Audio|One|||3:05|||" });
    QVERIFY(entry.shown && window.EntryWindowShown());
    QCOMPARE(entry.title, QStringLiteral("Album"));
    QCOMPARE(entry.firstTrack, QStringLiteral("One"));

    // Unloaded here instead of being left to cleanup, because the call log is part of the fake
    // reader and has to be read while that still exists.
    frmCDText::UnloadInstance();
    QCOMPARE(mReader->calls.last(), QStringLiteral("Uninitialize"));
}

void tst_frmCDText::withNoCapableDriveTheFirstIsStillRead()
{
    mReader->AddDrive(QStringLiteral("A"), false);
    mReader->AddDrive(QStringLiteral("B"), false);

    frmCDText& window = frmCDText::Load(nullptr, mTree);

    QCOMPARE(window.cbCDRoms->currentIndex(), 0);
    QCOMPARE(window.lblSupport->text(), kCannotReadCdText);
    QCOMPARE(window.lblSupport->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(window.lblInsertaCD->isHidden());
    // Lack of CD-Text support only changes the label; drive 0 is still asked for its disc.
    QVERIFY(mReader->calls.contains(QStringLiteral("GetDisc 0")));
    QVERIFY(window.List1->count() == 0 && !window.EntryWindowShown());
}

void tst_frmCDText::searchSelectsTheCapableDriveAgain()
{
    mReader->AddDrive(QStringLiteral("A"), false);
    // The handle is kept so that a disc can be put in later. With both drives empty, Load opens no
    // entry window and needs no watch.
    auto capable = mReader->AddDrive(QStringLiteral("B"), true);
    QWidget owner;
    frmCDText& window = frmCDText::Load(&owner, mTree);
    window.cbCDRoms->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which QComboBox keeps for a user's
    // choice, so the signal is sent by hand.
    emit window.cbCDRoms->activated(0);
    QCOMPARE(window.lblSupport->text(), kCannotReadCdText);

    capable->disc
        = TextDisc(QStringLiteral("Later"), { FakeCdTextReader::TextTrack(QStringLiteral("One"), 1, 0) });
    // Drops the calls made by Load, so the comparison below covers the search alone: one rescan,
    // then a read of drive 1 and none of drive 0.
    mReader->calls.clear();
    // Without this the window would count as invisible all along, and the checks that it hides and
    // closes would pass for nothing.
    window.show();
    EntryWatch entry;
    entry.Arm(mTree);
    window.cmdReTest->click();

    QCOMPARE(window.cbCDRoms->currentIndex(), 1);
    QCOMPARE(mReader->calls, (QStringList { "Rescan", "GetDisc 1" }));
    QCOMPARE(window.lblAlbumName->text(), QStringLiteral("Later"));
    QVERIFY(window.lblNoCdTextFound->isHidden());
    QVERIFY(entry.shown && entry.cdTextHidden);
    QCOMPARE(entry.owner, &owner); // modal over this window's owner
    QCOMPARE(entry.title, QStringLiteral("Later"));
    QVERIFY(!window.isVisible()); // closed itself once the album was entered
}

void tst_frmCDText::searchWithoutCdTextSaysSo()
{
    CdTextDisc plain; // a disc without CD-Text
    // One track with no text at all: the disc is there, but has nothing to list.
    plain.tracks = { CdTextTrack {} };
    mReader->AddDrive(QStringLiteral("A"), true, plain);
    frmCDText& window = frmCDText::Load(nullptr, mTree);
    // Loading stays quiet about missing CD-Text; only a search asked for by the user reports it.
    QVERIFY(window.lblNoCdTextFound->isHidden());

    window.cmdReTest->click();

    QVERIFY(!window.lblNoCdTextFound->isHidden());
    QCOMPARE(window.lblNoCdTextFound->text(), QStringLiteral("No CD-Text found "));
    QVERIFY(!window.EntryWindowShown());
    // Choosing a drive hides it again.
    emit window.cbCDRoms->activated(0);
    QVERIFY(window.lblNoCdTextFound->isHidden());
}

// Numbers follow the listed tracks, not their place on the disc: the third track has no CD-Text
// and is left out, so D, fourth on the disc, becomes number 3.
void tst_frmCDText::tracksWithoutCdTextAreNotNumbered()
{
    CdTextDisc disc = TextDisc(QString(),
        { FakeCdTextReader::TextTrack(QStringLiteral("A"), 1, 0),
            FakeCdTextReader::TextTrack(QStringLiteral("B"), 2, 0), CdTextTrack {},
            FakeCdTextReader::TextTrack(QStringLiteral("D"), 4, 0) });
    disc.CDText = DiscCdText {}; // empty disc texts still give the tracks
    mReader->AddDrive(QStringLiteral("A"), true, disc);
    EntryWatch entry;
    entry.Arm(mTree);

    frmCDText& window = frmCDText::Load(nullptr, mTree);

    QCOMPARE(Lines(window.List1),
        (QStringList { "1|Audio|A|||1:00|||", "2|Audio|B|||2:00|||", "3|Audio|D|||4:00|||" }));
    QCOMPARE(window.Album().tracks.size(), 3);
    QVERIFY(window.lblAlbumName->text().isEmpty() && window.lblAlbumCode->text().isEmpty());
}

void tst_frmCDText::readerThatDoesNotStartLeavesTheButtonsIdle_data()
{
    QTest::addColumn<bool>("creatable");
    QTest::newRow("cannot be created") << false;
    QTest::newRow("does not initialise") << true;
}

void tst_frmCDText::readerThatDoesNotStartLeavesTheButtonsIdle()
{
    QFETCH(bool, creatable);
    mReader->creatable = creatable;
    // Matters only in the row where the reader can be created; in the other there is nothing to
    // initialise.
    mReader->initializes = false;
    // A capable drive is present, so an empty drive list below shows that the failed reader was
    // not asked for its drives.
    auto drive = mReader->AddDrive(QStringLiteral("A"), true);

    frmCDText& window = frmCDText::Load(nullptr, mTree);
    window.cmdReTest->click();
    window.cmdOpenTray->click();
    window.cmdCloseTray->click();

    QCOMPARE(window.cbCDRoms->count(), 0);
    QVERIFY(window.lblSupport->text().isEmpty());
    QVERIFY(window.lblNoCdTextFound->isHidden());
    QCOMPARE(drive->trayOpened + drive->trayClosed, 0);
    frmCDText::UnloadInstance();
    // A reader that was created gets its Uninitialize even though Initialize failed; one that was
    // never created logs nothing.
    const QStringList expected = creatable ? QStringList { "Initialize", "Uninitialize" } : QStringList {};
    QCOMPARE(mReader->calls, expected);
}

void tst_frmCDText::traysMoveTheSelectedDrive()
{
    auto first = mReader->AddDrive(QStringLiteral("A"), false);
    auto second = mReader->AddDrive(QStringLiteral("B"), true);
    frmCDText& window = frmCDText::Load(nullptr, mTree);

    // Load has selected B, the capable drive, so both buttons must act on index 1 and leave A
    // alone.
    window.cmdOpenTray->click();
    window.cmdCloseTray->click();

    QCOMPARE(second->trayOpened, 1);
    QCOMPARE(second->trayClosed, 1);
    QCOMPARE(first->trayOpened + first->trayClosed, 0);
}

void tst_frmCDText::driveChosenByHandStaysOpenAfterHelp()
{
    mReader->AddDrive(QStringLiteral("A"), true);
    mReader->AddDrive(QStringLiteral("B"), false,
        TextDisc(QStringLiteral("Album"), { FakeCdTextReader::TextTrack(QStringLiteral("One"), 3, 5) }));
    // Selects A, which is capable but empty, so nothing is entered during loading and B is left to
    // be picked by hand.
    frmCDText& window = frmCDText::Load(nullptr, mTree);
    window.show();
    window.cbCDRoms->setCurrentIndex(1);
    emit window.cbCDRoms->activated(1);
    QCOMPARE(window.List1->count(), 1); // read, but not entered by itself

    QString heading;
    test::WhenModal([&](QWidget* help) {
        QVERIFY(qobject_cast<frmHelp*>(help));
        heading = test::ShownHelp(help).heading;
    });
    window.cmdHelpCDText->click();
    // Lets queued events run, so that a late close or a late entry window would show in the checks
    // below.
    QApplication::processEvents();

    QCOMPARE(heading, QStringLiteral("About CD-Text"));
    QVERIFY(window.isVisible());
    QVERIFY(!window.EntryWindowShown());
}

// The album keeps the TOC of the disc image its CD-Text was read from, so the
// player finds it when it plays that image.
void tst_frmCDText::enteredAlbumIsKnownToThePlayer()
{
    mReader.reset(); // the libcdio reader
    test::FakeCdDriveList noDrives;
    test::FakeSeams seams;
    QTemporaryDir folder;
    gCDDrive = test::WriteCueImage(folder.path(), QStringLiteral("lanterns"),
        { { 4500, true, { QStringLiteral("TITLE \"Opening\"") } },
            { 3000, true, { QStringLiteral("TITLE \"Closing\"") } } },
        { { QStringLiteral("TITLE \"Night Songs\""), QStringLiteral("PERFORMER \"Lantern Choir\"") }, {} });
    test::WhenModal([](QWidget* window) {
        auto* entry = qobject_cast<frmAlbumAdd*>(window);
        QVERIFY(entry);
        // Saves the album through the real entry window while Load is still running; the row lands
        // in the collection that init set up.
        entry->cmdSave_Click();
    });

    frmCDText::Load(nullptr, mTree);

    // The TOC lists each track's start and then the end of the disc, counted from the usual
    // 150-frame offset: 150, 150 + 4500 = 4650, 4650 + 3000 = 7650.
    QCOMPARE(test::RowTexts(gDB, QStringLiteral("SELECT Title, TOC, TOC_Memo FROM tblAlbums")),
        QStringList { QStringLiteral("Night Songs|150 4650 7650|150 4650 7650") });
    frmCDPlay::SetDeviceFactory([] { return new CdioDevice; });
    // A failed QCOMPARE returns from the test at once; the guard still unloads the player and
    // clears the factory, so later code does not inherit them.
    const auto unload = qScopeGuard([] {
        frmCDPlay::UnloadInstance();
        frmCDPlay::SetDeviceFactory({});
    });
    test::FakeDiscDrive mainDrive;
    frmCDPlay& player = frmCDPlay::Instance(mTree, mainDrive);
    player.Form_Load();
    player.GetAlbum();
    QCOMPARE(player.txtAlbumArtist->text(), QStringLiteral("Lantern Choir"));
    QCOMPARE(player.txtAlbum->text(), QStringLiteral("Night Songs"));
    // With the album found by its TOC there is nothing to look up, so the button is hidden.
    QVERIFY(player.cmdLookupCD->isHidden());
}

// In place of the drive's ability, and of "No CD-Text found" after a search.
void tst_frmCDText::refusedImageSaysWhy_data()
{
    QTest::addColumn<QString>("spoilt"); // how the sheet is spoilt
    QTest::addColumn<bool>("binBeside");
    QTest::newRow("a word libcdio does not know") << "word" << true;
    // libcdio takes an empty .cue for a disc without tracks, read from the
    // .bin named like it; the readers' table has the .bin beside.
    QTest::newRow("empty sheet alone") << "empty" << false;
}

void tst_frmCDText::refusedImageSaysWhy()
{
    QFETCH(QString, spoilt);
    QFETCH(bool, binBeside);

    mReader.reset(); // the libcdio reader
    test::FakeCdDriveList noDrives;
    QTemporaryDir folder;
    gCDDrive = test::WriteCueImage(
        folder.path(), QStringLiteral("refused"), { { 4500, true, { QStringLiteral("TITLE \"One\"") } } });
    QString why;
    if (spoilt == QLatin1String("word")) {
        QFile sheet(gCDDrive);
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const qsizetype line = sheet.readAll().count('\n') + 1;
        sheet.close();
        QVERIFY(sheet.open(QIODevice::WriteOnly | QIODevice::Append) && sheet.write("BOGUS\n") == 6);
        // Closing flushes the word to disk before the window's reader opens the sheet.
        sheet.close();
        why = ImageUnreadableError(gCDDrive, QStringLiteral("libcdio cannot read its line %1").arg(line))
                  .description;
    } else {
        QVERIFY(test::WriteBrokenSheet(gCDDrive, test::BrokenSheet::Empty));
        why = ImageUnreadableError(gCDDrive, test::BrokenSheetReason(gCDDrive, test::BrokenSheet::Empty))
                  .description;
    }
    if (!binBeside)
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("refused.bin"))));
    // Has to be registered before the image is opened. Qt Test also fails the test if the warning
    // never comes, so this checks the logging as well.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^The disc image .* is not opened")));
    SaysWhy(why);
}

void tst_frmCDText::imageTheReadersRefuseSaysWhy_data()
{
    test::BrokenSheetRows();
}

void tst_frmCDText::imageTheReadersRefuseSaysWhy()
{
    QFETCH(int, kind);

    mReader.reset(); // the libcdio reader
    test::FakeCdDriveList noDrives;
    QTemporaryDir folder;
    const std::optional<test::BrokenImage> image
        = test::WriteBrokenImage(folder.path(), test::BrokenSheet(kind));
    // No image comes back when the case relies on a file that may not be read, as root is not held
    // back by file permissions; that row is skipped.
    if (!image)
        QSKIP("root reads every file");
    gCDDrive = image->path;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(image->logged));
    SaysWhy(image->refusal.description);
}

// A failed check here returns only from this helper, not from the test, so both callers make it
// their last step.
void tst_frmCDText::SaysWhy(const QString& why)
{
    frmCDText& window = frmCDText::Load(nullptr, mTree);

    QCOMPARE(window.lblSupport->text(), why);
    QCOMPARE(window.lblSupport->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(window.lblInsertaCD->isHidden());
    // A search must leave the refusal in place and not replace it with the message for a disc that
    // was read but has no CD-Text.
    window.cmdReTest->click();
    QCOMPARE(window.lblSupport->text(), why);
    QVERIFY(window.lblNoCdTextFound->isHidden());
    QVERIFY(!window.EntryWindowShown());
}

// The class is declared in a .cpp file, so its generated moc code has to be included here for
// Q_OBJECT to link.
QTEST_MAIN(tst_frmCDText)
#include "tst_frmCDText.moc"
