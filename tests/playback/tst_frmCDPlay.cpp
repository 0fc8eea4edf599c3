/*
 * Checks the CD player window with real widgets, a fake drive and a test collection. Creating a
 * player runs the device factory installed by init, which sets mDevice; the test then puts a disc
 * into that drive, and only after that calls Form_Load and, to identify the disc, GetAlbum. The
 * Loaded and Read helpers keep this order. The player and the main window are single instances,
 * and frmCDPlay::sRun outlives the window, so init resets the state and cleanup unloads the
 * windows. A drive dies with its player, which is why its commands are copied to mLeftCommands for
 * checks made after closing.
 */
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "common/Options.h"
#include "common/frmHelp.h"
#include "lookup/frmAutoInput.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "playback/PlayTracks.h"
#include "playback/frmCDPlay.h"
#include "shared/TocText.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace alv;
using alv::test::FakeCdDevice;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {

// 150 -> 17925 is 3:57, 17925 -> 22425 is 1:00.
const QList<qint32> kUnknownDisc { 150, 17925, 22425 };

// A disc of 60 tracks: its TOC text runs past the 253 characters an album keeps.
QList<qint32> LongDisc()
{
    // The loop includes 60: sixty track starts and, as the last number, the end of the disc at
    // 420150. Joined by blanks they make 408 characters.
    QList<qint32> numbers;
    for (int track = 0; track <= 60; ++track)
        numbers.append(150 + track * 7000);
    return numbers;
}

// Every row the grid shows, cells joined by "|".
QStringList GridRows(const frmCDPlay& window)
{
    // Reads the model and not the view, so the hidden AlbumID comes along as the first cell, as in
    // "1|1|Track 1|3:57|No".
    QStringList rows;
    const QAbstractItemModel* model = window.DBGridTracks->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// The size must not be below that of the encoded picture, as padding can only lengthen the file.
QByteArray JpegOfSize(qint64 size)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    bytes.append(QByteArray(size - bytes.size(), '\0')); // after the end marker: still the same picture
    return bytes;
}

// Colours that look alike: the focused cell is drawn in a shade of the highlight.
bool Near(const QColor& a, const QColor& b)
{
    // Adds up the differences of the three channels, a sum from 0 to 765, so a small shift in all
    // of them still counts as near.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 30;
}

// The player's drive, leaving its command log behind when the player deletes it.
class PlayerDrive : public FakeCdDevice {
public:
    explicit PlayerDrive(QStringList* left) : mLeft(left) { }
    // The last moment at which the log can be read: the player owns the drive, and after this
    // mDevice points to nothing.
    ~PlayerDrive() override { *mLeft = commands; }

private:
    // Not owned; it has to outlive the drive, as a member of the test object does.
    QStringList* mLeft;
};

} // namespace

class tst_frmCDPlay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void opensModelessWithoutOwnerAndTheDesignTexts();
    void playCdButtonHandsTheDriveToThePlayer();
    void unknownDiscGetsPlaceholderRows();
    void knownAlbumIsFoundByTheKeptTocLength();
    void pendingRowWithTheSameTocIsNotMatched();
    void severalLinkedAlbumsWarnAndShowTheFirst();
    void coverThumbnailUpToItsSizeLimit_data();
    void coverThumbnailUpToItsSizeLimit();
    void skipMarkReadsTheStoredValue_data();
    void skipMarkReadsTheStoredValue();
    void skipIsKeptForAnAlbumAndLostForPlaceholders();
    void gridClicksWhileStopped();
    void marqueeShowsWithOrWithoutFocus_data();
    void marqueeShowsWithOrWithoutFocus();
    void closingTheCollectionLetsGoOfTheTrackList();
    void busyDriveIsWaitedForByATimer_data();
    void busyDriveIsWaitedForByATimer();
    void refusedDiscImageSaysWhy_data();
    void refusedDiscImageSaysWhy();
    void helpShowsItsFiveParagraphs();
    void closingAfterAnAddRebuildsTheTreeOnce();
    void closingAfterTheMainWindowLeavesItClosed();
    void batchEntryClosesThePlayer();
    void captionsShowWhole();

private:
    frmCDPlay& Loaded();
    frmCDPlay& Read(const QList<qint32>& numbers);
    int AlbumWithToc(const QString& toc, const QString& titleUId, const QString& spine = {});

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    FakeCdDevice* mDevice = nullptr; // owned by the player
    int mArtist = 0;
    // Overwritten whenever a drive is destroyed, so read it before the next player goes.
    QStringList mLeftCommands; // the commands of the last player's drive
};

void tst_frmCDPlay::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mArtist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    // These values stay from one player to the next, and so from one test to the next, unless they
    // are reset.
    frmCDPlay::sRun.discAdded = false;
    frmCDPlay::sRun.chosenTrack = 0;
    frmCDPlay::sRun.scanning = false;
    mDevice = nullptr;
    // Called whenever a player is created, so mDevice follows the newest one. It stays null until
    // then, and no test may touch it before asking for the player.
    frmCDPlay::SetDeviceFactory([this] {
        mDevice = new PlayerDrive(&mLeftCommands);
        return mDevice;
    });
}

void tst_frmCDPlay::cleanup()
{
    // The player goes before the main window, whose tree and drive roles it was given.
    frmCDPlay::UnloadInstance();
    frmAutoInput::UnloadInstance();
    frmHelp::UnloadInstance();
    MainWindow::UnloadInstance();
    // Carries out the deletions still posted while the collection and the fakes exist; left to a
    // later event loop, the windows would be destroyed after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Drops the lambda that holds this test object.
    frmCDPlay::SetDeviceFactory({});
    mCollection.reset();
    mSeams.reset();
}

// Loads the player with an empty drive and without reading a disc.
frmCDPlay& tst_frmCDPlay::Loaded()
{
    frmCDPlay& window = frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    window.Form_Load();
    return window;
}

// The player loaded on a disc, and the disc read.
frmCDPlay& tst_frmCDPlay::Read(const QList<qint32>& numbers)
{
    frmCDPlay& window = frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    // Instance has just run the factory, so this is the new player's drive. The disc has to be in
    // before Form_Load, which sets the buttons by it. An earlier player must have been unloaded,
    // or it would be used again with its old drive.
    mDevice->disc = FakeCdDevice::AudioDisc(numbers);
    window.Form_Load();
    // Stands in for the first status report, which reads the disc when the player really runs.
    window.GetAlbum();
    return window;
}

// Adds an album of two tracks linked to a disc. The TOC is stored as TocKey shortens it, and an
// empty titleUId makes the album a pending one. The spine text also ends the album's name, which
// is therefore "Album " with a blank when there is no spine.
int tst_frmCDPlay::AlbumWithToc(const QString& toc, const QString& titleUId, const QString& spine)
{
    const int album = mCollection->AddAlbum(mArtist, QStringLiteral("Album %1").arg(spine),
        { QStringLiteral("Come Together"), QStringLiteral("Something") }, titleUId);
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TOC=?, TitleUId=?, SpineText=? WHERE AlbumID=?"),
        { TocKey(toc), titleUId, spine, album });
    return album;
}

void tst_frmCDPlay::opensModelessWithoutOwnerAndTheDesignTexts()
{
    frmCDPlay& window = Loaded(); // no disc
    QCOMPARE(window.windowTitle(), QStringLiteral("Play a CD"));
    QVERIFY(!window.parentWidget());
    QVERIFY(!window.isModal());
    QCOMPARE(
        window.txtStatus->toPlainText(), QStringLiteral("Disc not inserted or not available for use.\n"));
    // With 23 entries, index 22 checked below is the last one.
    QCOMPARE(window.cmbScanTime->count(), 23);
    QCOMPARE(window.cmbScanTime->currentText(), QStringLiteral("10"));
    QCOMPARE(window.cmbScanTime->itemText(22), QStringLiteral("60"));
    QCOMPARE(window.cmdLookupCD->text(), QStringLiteral("Look up  this CD on the Internet"));
    QCOMPARE(window.cmdPrev->toolTip(),
        QStringLiteral(
            "Moves to start of track.  If pushed twice within 3 seconds, moves to previous track."));
    // Ejecting stays possible without a disc, while the controls that play or scan one are off.
    QVERIFY(window.cmdEject->isEnabled());
    for (QWidget* off : std::initializer_list<QWidget*> { window.cmdPlay, window.cmdPause, window.cmdStop,
             window.cmdScan, window.cmbScanTime, window.lblScanFor })
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    for (QWidget* hidden : std::initializer_list<QWidget*> { window.DBGridTracks, window.cmdLookupCD,
             window.cmdAddCD, window.cbRepeatTrack, window.frameCDImage, window.imgAlbumCover })
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // The whole log: with no disc the load opens the drive and sends it nothing more.
    QCOMPARE(mDevice->commands, QStringList { QStringLiteral("Open") });

    // With a disc in the drive the load offers Play and Scan.
    frmCDPlay::UnloadInstance();
    mSeams->clock.Advance(0);
    // A new player and with it a new drive, so the disc goes in on mDevice as just set.
    frmCDPlay& again = frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    mDevice->disc = FakeCdDevice::AudioDisc(kUnknownDisc);
    again.Form_Load();
    QVERIFY(again.cmdPlay->isEnabled() && again.cmdScan->isEnabled() && again.cmbScanTime->isEnabled());
    QVERIFY(!again.cbRepeatAlbum->isHidden() && !again.frameCDImage->isHidden());
    QVERIFY(frmCDPlay::sRun.discTOC.isEmpty()); // read by the first status report, not here
}

void tst_frmCDPlay::playCdButtonHandsTheDriveToThePlayer()
{
    FakeCdDevice mainDrive;
    MainWindow& main = MainWindow::Instance();
    main.UseCdDevice(mainDrive);
    auto* playCd = test::Child<QPushButton>(main, QStringLiteral("cmdCDPlay"));
    QVERIFY(playCd->isEnabled());
    playCd->click();
    // The main window lets go of its own drive before the player opens one; two holders of the
    // same drive would shut each other out.
    QCOMPARE(mainDrive.commands, QStringList { QStringLiteral("Close") });
    QVERIFY(frmCDPlay::IsLoaded());
    // The player is loaded already, so this returns the one the button opened and creates none.
    frmCDPlay& player = frmCDPlay::Instance(main.Roles().tree, main.Roles().drive);
    QVERIFY(player.isVisible());
    QVERIFY(!player.parentWidget());
    QVERIFY(mDevice->commands.contains(QStringLiteral("Open")));
    // The main window was given the local mainDrive, so both windows are unloaded here, before it
    // goes out of scope.
    frmCDPlay::UnloadInstance();
    MainWindow::UnloadInstance();
}

void tst_frmCDPlay::unknownDiscGetsPlaceholderRows()
{
    // A row left by an earlier disc, with a track number this disc lacks and a skip mark. The
    // exact comparison below fails if it survives.
    mCollection->Run(
        QStringLiteral("INSERT INTO tblPlayTracks (AlbumID, TrackID, Title, Skip) VALUES (1, 9, 'old', -1)"));
    frmCDPlay& window = Read(kUnknownDisc);
    QCOMPARE(frmCDPlay::sRun.discTOC, QStringLiteral("150 17925 22425"));
    // From 150 to 22425 there are 22275 frames; at 75 a second that is 297 seconds, or 4:57.
    QCOMPARE(frmCDPlay::sRun.discLength, QStringLiteral("4:57"));
    QCOMPARE(window.lblTotal_Playing_Time->text(), QStringLiteral("Total playing time: 4:57"));
    QCOMPARE(test::RowTexts(
                 gDB, QStringLiteral("SELECT AlbumID, TrackID, Title, Duration, Skip FROM tblPlayTracks")),
        (QStringList { QStringLiteral("1|1|Track 1|3:57|0"), QStringLiteral("1|2|Track 2|1:00|0") }));
    // The same rows in the grid, where the stored Skip of 0 reads "No".
    QCOMPARE(GridRows(window),
        (QStringList { QStringLiteral("1|1|Track 1|3:57|No"), QStringLiteral("1|2|Track 2|1:00|No") }));
    QVERIFY(
        !window.DBGridTracks->isHidden() && !window.Slider1->isHidden() && !window.lblClickTrack->isHidden());
    // For an unknown disc a lookup is offered, but there is nothing yet that could be added.
    QVERIFY(!window.cmdLookupCD->isHidden());
    QVERIFY(window.cmdAddCD->isHidden());
    QCOMPARE(window.txtAlbumArtist->text(),
        QStringLiteral("This disc is not in your database.  Track titles cannot be displayed until"));
    QCOMPARE(window.txtAlbum->text(),
        QStringLiteral("you look it up on the Internet or link an existing album to it.  See the help."));
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // No TOC (no audio track): only the playing time is cleared, to be read again.
    window.lblTotal_Playing_Time->setText(QStringLiteral("x"));
    mDevice->disc = FakeCdDevice::DataDisc(kUnknownDisc);
    window.GetAlbum();
    QVERIFY(frmCDPlay::sRun.discTOC.isEmpty());
    QVERIFY(frmCDPlay::sRun.discLength.isEmpty() && window.lblTotal_Playing_Time->text().isEmpty());
}

void tst_frmCDPlay::knownAlbumIsFoundByTheKeptTocLength()
{
    const QString toc = TocTextOf(FakeCdDevice::AudioDisc(LongDisc()));
    // A condition of the test: if the text fitted into the stored length, a comparison of
    // unshortened texts would pass as well.
    QVERIFY(toc.size() > kTocKeyLength);
    AlbumWithToc(toc, QStringLiteral("U1"));
    frmCDPlay& window = Read(LongDisc());
    QCOMPARE(window.txtAlbumArtist->text(), QStringLiteral("The Beatles"));
    // The blank at the end belongs to the name, because the album was added without a spine text.
    QCOMPARE(window.txtAlbum->text(), QStringLiteral("Album "));
    QVERIFY(!window.txtAlbum->isHidden());
    // Cuts off the AlbumID. The 3:00 is the stored duration: a track of this disc lasts 7000
    // frames, about 1:33, so the line shows that the collection's values win over the disc's.
    QCOMPARE(GridRows(window).value(1).section(QLatin1Char('|'), 1), QStringLiteral("2|Something|3:00|No"));
    QVERIFY(window.cmdLookupCD->isHidden() && window.cmdAddCD->isHidden());
    QVERIFY(window.imgAlbumCover->isHidden()); // no thumbnail file
    // Placeholder rows are for unknown discs; a known album is shown from its own tracks and
    // leaves this table empty.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblPlayTracks")).toInt(), 0);
}

void tst_frmCDPlay::pendingRowWithTheSameTocIsNotMatched()
{
    const QString toc = TocTextOf(FakeCdDevice::AudioDisc(kUnknownDisc));
    // The TOC matches, but the TitleUId is empty. Such a row must not count as the disc's album,
    // so the player goes on as for an unknown disc.
    AlbumWithToc(toc, QString());
    frmCDPlay& window = Read(kUnknownDisc);
    QVERIFY(!window.cmdLookupCD->isHidden());
    QCOMPARE(GridRows(window).size(), 2);
    // "Track 1" is the placeholder's title; a match would show "Come Together".
    QVERIFY(GridRows(window).first().contains(QStringLiteral("Track 1")));
}

void tst_frmCDPlay::severalLinkedAlbumsWarnAndShowTheFirst()
{
    const QString toc = TocTextOf(FakeCdDevice::AudioDisc(kUnknownDisc));
    // The blanks around the spine tell two uses apart: the warning lists it trimmed, while the
    // album's name keeps them.
    AlbumWithToc(toc, QStringLiteral("U1"), QStringLiteral("  First spine "));
    AlbumWithToc(toc, QStringLiteral("U2"), QStringLiteral("Second spine"));
    frmCDPlay& window = Read(kUnknownDisc);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message& warning = mSeams->prompter.messages.first();
    QCOMPARE(warning.title, QStringLiteral("More than one album linked to the current disc."));
    QCOMPARE(warning.icon, MsgIcon::Exclamation);
    QVERIFY(warning.text.startsWith(QStringLiteral("You currently have 2 albums linked to this disc.  ")));
    // One spine to a line, each ended by a line break, in the order in which the albums were
    // added.
    QVERIFY(warning.text.endsWith(QStringLiteral("linked to this disc:\r\nFirst spine\r\nSecond spine\r\n")));
    // Three blanks: one from "Album " and two from the spine text. The first album is shown
    // despite the warning.
    QCOMPARE(window.txtAlbum->text(), QStringLiteral("Album   First spine "));
}

void tst_frmCDPlay::coverThumbnailUpToItsSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("shown");
    // The limit itself is already too much: 199,999 bytes are shown and 200,000 are not.
    QTest::newRow("199,999 bytes") << qint64(199999) << true;
    QTest::newRow("200,000 bytes") << qint64(200000) << false;
}

void tst_frmCDPlay::coverThumbnailUpToItsSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, shown);
    const QString toc = TocTextOf(FakeCdDevice::AudioDisc(kUnknownDisc));
    AlbumWithToc(toc, QStringLiteral("PIC7"));
    // The thumbnail's name is the album's TitleUId with a T behind it, so "PIC7" leads to
    // PIC7T.jpg.
    QFile file(gPicturesPath + QStringLiteral("/PIC7T.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(JpegOfSize(size));
    // Closed before the player looks at it, so that all bytes are written and the size on disk is
    // the one being tested.
    file.close();
    frmCDPlay& window = Read(kUnknownDisc);
    QCOMPARE(!window.imgAlbumCover->isHidden(), shown);
    // Beyond the limit the picture is not loaded at all, rather than loaded and hidden.
    QCOMPARE(!window.imgAlbumCover->pixmap().isNull(), shown);
}

void tst_frmCDPlay::skipMarkReadsTheStoredValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("-1, the stored true") << QVariant(-1) << true;
    QTest::newRow("0") << QVariant(0) << false;
}

// Works on PlayTracksSource without a window: reads the mark of the first row, then turns it over
// twice. Starting from both values covers both directions of the toggle.
void tst_frmCDPlay::skipMarkReadsTheStoredValue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, skipped);
    QVERIFY(!FillPlayTracks(gDB, TocTextOf(FakeCdDevice::AudioDisc(kUnknownDisc))));
    mCollection->Run(QStringLiteral("UPDATE tblPlayTracks SET Skip=? WHERE TrackID=1"), { stored });
    PlayTracksSource source;
    source.BindPlayTracks(gDB);
    QVERIFY(!source.Refresh());
    // Rows count from 0 and tracks from 1, so row 0 is the track 1 changed above, and row 1 is
    // untouched.
    QCOMPARE(source.IsSkipped(0), skipped);
    QVERIFY(!source.IsSkipped(1));
    // Turned over, and back.
    bool now = skipped;
    // Sets now to the new state. It goes in holding the old one, so a call that failed to set it
    // would be caught by the next line.
    QVERIFY(!source.ToggleSkip(0, now));
    QCOMPARE(now, !skipped);
    QCOMPARE(source.IsSkipped(0), !skipped);
    QVERIFY(!source.ToggleSkip(0, now));
    QCOMPARE(now, skipped);
    QCOMPARE(source.IsSkipped(0), skipped);
}

void tst_frmCDPlay::skipIsKeptForAnAlbumAndLostForPlaceholders()
{
    const QString toc = TocTextOf(FakeCdDevice::AudioDisc(kUnknownDisc));
    const int album = AlbumWithToc(toc, QStringLiteral("U1"));
    frmCDPlay& window = Read(kUnknownDisc);
    // The button acts on the current row, so the row is chosen first. Column 4 is Skip.
    window.MoveToTrack(2);
    // Pretends that a track had been picked for playing, so that the clearing checked below has
    // something to clear.
    frmCDPlay::sRun.chosenTrack = 2;
    window.DBGridTracks_ButtonClick(4);
    QCOMPARE(
        mCollection
            ->Value(QStringLiteral("SELECT Skip FROM tblTracks WHERE AlbumID=? AND TrackID=2"), { album })
            .toInt(),
        -1);
    // The stored true is -1, so a sum of -1 over all tracks means that exactly one is marked.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT sum(Skip) FROM tblTracks")).toInt(), -1);
    QCOMPARE(window.CurrentTrackId(), 2);
    QCOMPARE(window.CurrentSkipText(), QStringLiteral("Yes"));
    QCOMPARE(frmCDPlay::sRun.chosenTrack, qint16(0)); // marking a track clears the pick
    // Style 2 highlights just the current cell, and the hint to click a track is hidden with it.
    QCOMPARE(window.MarqueeStyle(), 2);
    QVERIFY(window.lblClickTrack->isHidden());
    QVERIFY(mDevice->commands.endsWith(QStringLiteral("Stop")));
    // Played again, the album shows the mark.
    frmCDPlay::UnloadInstance();
    // A new player reads the mark from the collection, which shows that it was stored and not
    // merely displayed.
    frmCDPlay& again = Read(kUnknownDisc);
    QCOMPARE(GridRows(again).value(1).section(QLatin1Char('|'), -1), QStringLiteral("Yes"));

    // On a disc the collection lacks the mark goes with the placeholder rows.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TOC='' WHERE AlbumID=?"), { album });
    // The emptied TOC has unlinked the album, so the next player meets the same disc as an unknown
    // one.
    frmCDPlay::UnloadInstance();
    frmCDPlay& unknown = Read(kUnknownDisc);
    unknown.MoveToTrack(1);
    unknown.DBGridTracks_ButtonClick(4);
    QCOMPARE(test::RowTexts(gDB, QStringLiteral("SELECT TrackID, Skip FROM tblPlayTracks ORDER BY TrackID")),
        (QStringList { QStringLiteral("1|-1"), QStringLiteral("2|0") }));
    // The mark goes from -1 to 0 here and to -1 again in the next click, leaving one set for the
    // re-read below to lose.
    unknown.DBGridTracks_ButtonClick(4); // turned back
    unknown.DBGridTracks_ButtonClick(4);
    QCOMPARE(unknown.CurrentSkipText(), QStringLiteral("Yes"));
    // Without the kept TOC the disc counts as new: GetAlbum writes the placeholder rows afresh
    // with Skip 0, and the sum falls from -1 to 0.
    frmCDPlay::sRun.discTOC.clear();
    unknown.GetAlbum();
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT sum(Skip) FROM tblPlayTracks")).toInt(), 0);
}

void tst_frmCDPlay::gridClicksWhileStopped()
{
    frmCDPlay& window = Read(kUnknownDisc);
    window.MoveToTrack(1);
    // Forgets the commands of loading and positioning, so the log holds just what the next step
    // sends.
    mDevice->commands.clear();
    // The Skip cell of another row: positioned there, not played.
    window.DBGridTracks->setCurrentIndex(window.DataTracks->index(1, 4));
    QCOMPARE(mDevice->commands, (QStringList { QStringLiteral("Stop"), QStringLiteral("Seek") }));
    // Row 1 of the grid is track 2.
    QCOMPARE(mDevice->To(), 2);
    QCOMPARE(window.MarqueeStyle(), 2);
    QVERIFY(!mDevice->playing);
    // The highlight is the selection: here the cell alone.
    QCOMPARE(window.DBGridTracks->selectionModel()->selectedIndexes(),
        QModelIndexList { window.DataTracks->index(1, 4) });
    // A click there does nothing while only the cell is highlighted.
    window.DBGridTracks_Click();
    QVERIFY(!mDevice->playing);
    // Another cell of the same row: the whole row is highlighted and a click plays it.
    window.DBGridTracks->setCurrentIndex(window.DataTracks->index(1, 2));
    QCOMPARE(window.MarqueeStyle(), 3);
    QVERIFY(!window.lblClickTrack->isHidden());
    mDevice->commands.clear();
    window.DBGridTracks_Click();
    // The click positions again before it plays, so it does not rely on the Seek made when the row
    // was entered.
    QCOMPARE(mDevice->commands,
        (QStringList { QStringLiteral("Stop"), QStringLiteral("Seek"), QStringLiteral("Play") }));
    QCOMPARE(frmCDPlay::sRun.chosenTrack, qint16(2));
    QVERIFY(window.DBGridTracks->selectionModel()->isRowSelected(1, QModelIndex()));
    // The selection model also counts the hidden AlbumID column, so a full row has as many indexes
    // as the model has columns.
    QCOMPARE(window.DBGridTracks->selectionModel()->selectedIndexes().size(), window.DataTracks->columnCount());
}

void tst_frmCDPlay::marqueeShowsWithOrWithoutFocus_data()
{
    // Style 3 highlights the whole current row and style 2 just the current cell.
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("gridFocused");
    QTest::addColumn<QList<int>>("highlighted"); // the columns of the current row
    const QList<int> wholeRow { 1, 2, 3, 4 }; // AlbumID is hidden
    QTest::newRow("whole row, grid focused") << 3 << true << wholeRow;
    QTest::newRow("whole row, focus elsewhere") << 3 << false << wholeRow;
    // Column 2 is Title, where the current cell stands after MoveToTrack.
    QTest::newRow("current cell, grid focused") << 2 << true << QList<int> { 2 };
    QTest::newRow("current cell, focus elsewhere") << 2 << false << QList<int> { 2 };
}

void tst_frmCDPlay::marqueeShowsWithOrWithoutFocus()
{
    QFETCH(int, style);
    QFETCH(bool, gridFocused);
    QFETCH(QList<int>, highlighted);
    // A desktop whose selection turns grey without the focus: the marquee keeps the active colours.
    const QPalette desktop = QApplication::palette();
    QPalette greyWhenInactive = desktop;
    greyWhenInactive.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xc0, 0xc0, 0xc0));
    greyWhenInactive.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(greyWhenInactive);
    // The palette belongs to the whole application; the guard puts it back even when a check
    // leaves the test early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
    frmCDPlay& window = Read(kUnknownDisc);
    window.show();
    // A widget gets the keyboard focus only in an active window, so without this wait both focus
    // settings would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.MoveToTrack(2);
    window.SetMarqueeStyle(style);
    (gridFocused ? static_cast<QWidget*>(window.DBGridTracks) : window.cmdClose)->setFocus();
    // The focus may change a little later through the event loop, hence a check that is retried.
    QTRY_COMPARE(window.DBGridTracks->hasFocus(), gridFocused);

    // Judges by the pixels drawn: selection and palette may both be right while the cell is still
    // painted grey.
    const QImage grid = window.DBGridTracks->viewport()->grab().toImage();
    const QColor highlight = window.DBGridTracks->palette().color(QPalette::Highlight);
    for (int row = 0; row < 2; ++row) {
        for (int column = 1; column <= 4; ++column) {
            // Most of the cell's left half (the Skip cell's button is at its right).
            QRect cell = window.DBGridTracks->visualRect(window.DataTracks->index(row, column));
            cell.setWidth(cell.width() / 2);
            int filled = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    filled += Near(grid.pixelColor(x, y), highlight) ? 1 : 0;
            // Track 2 is row 1; row 0 must stay without highlight in all columns.
            const bool expected = row == 1 && highlighted.contains(column);
            // More than half of the area must have the colour. The letters keep it from ever being
            // all of it, and a stray line or frame stays well below.
            QVERIFY2((filled * 2 > cell.width() * cell.height()) == expected,
                qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
        }
    }
    // Inactive, the window keeps the same colours.
    QCOMPARE(window.DBGridTracks->palette().color(QPalette::Inactive, QPalette::Highlight), highlight);
}

void tst_frmCDPlay::closingTheCollectionLetsGoOfTheTrackList()
{
    frmCDPlay& window = Read(kUnknownDisc);
    QCOMPARE(window.DataTracks->rowCount(), 2);
    // Qt warns with these words when a database connection is removed while a query still uses it.
    // Turned into a failure, the warning shows a track list that held on.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    // Closes the collection under the open player. The reset in cleanup then finds an empty
    // pointer and does nothing.
    mCollection.reset();
    QVERIFY(!window.TrackListBound());
    // The player stays open, with an empty list instead of rows whose database is gone.
    QCOMPARE(window.DataTracks->rowCount(), 0);
}

// A drive in use elsewhere is waited for; so is a disc image that cannot be
// read, which no other program holds: the player says why instead.
void tst_frmCDPlay::busyDriveIsWaitedForByATimer_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("artistLine");
    QTest::addColumn<QString>("albumLine");

    QTest::newRow("busy drive")
        << false
        << "Your CD drive is not available for use.  It is probably in use by another "
           "CD Player program.  Waiting for drive to become available..."
        << "CD device is not available for use."
        << "Waiting for CD device to become available...";
    QTest::newRow("disc image that cannot be read") << true
                                                    << "The disc image \"/home/me/Music/rip.toc\" cannot be "
                                                       "read: track 6 lies past the end of its data file."
                                                    << "The disc image cannot be read."
                                                    << "Waiting for the disc image to become readable...";
}

void tst_frmCDPlay::busyDriveIsWaitedForByATimer()
{
    QFETCH(bool, image);
    QFETCH(QString, status);
    QFETCH(QString, artistLine);
    QFETCH(QString, albumLine);

    // Created by hand, not through Loaded: the failure has to be set after the drive exists and
    // before Form_Load tries to open it.
    frmCDPlay& window = frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    const Error refused = image ? ImageUnreadableError(QStringLiteral("/home/me/Music/rip.toc"),
                              QStringLiteral("track 6 lies past the end of its data file"))
                                : MakeCdError(CdError::CannotOpen);
    // Refuses each attempt to open until the entry is removed.
    mDevice->failing.insert(QStringLiteral("open"), refused);
    // The reason as the drive keeps it between attempts, apart from the refused open. Later status
    // reports take their text from here.
    if (image)
        mDevice->imageProblem = refused;
    window.Form_Load();
    window.Form_Activate();
    QVERIFY(window.WaitingForDrive());
    QCOMPARE(window.txtStatus->toPlainText(), status);
    QCOMPARE(window.txtAlbumArtist->text(), artistLine);
    QCOMPARE(window.txtAlbum->text(), albumLine);
    QVERIFY(!window.txtAlbum->isHidden());
    // The status notification goes on saying it.
    window.StatusUpdate();
    // Without an image problem to report, the status falls back to the plain text about a disc not
    // inserted.
    QCOMPARE(window.txtStatus->toPlainText(),
        image ? status : QStringLiteral("Disc not inserted or not available for use."));
    // Takes away the reason but not the failure: the drive still does not open, so the waiting
    // must go on.
    mDevice->imageProblem.reset();
    // Called directly in place of the timer, so the test need not wait for it.
    window.RetryOpen();
    QVERIFY(window.WaitingForDrive());
    const qsizetype opens = mDevice->commands.count(QStringLiteral("Open"));
    QVERIFY(opens >= 3);
    mDevice->failing.clear();
    window.RetryOpen();
    QVERIFY(!window.WaitingForDrive());
    // The drive opens but holds no disc. That is enough to end the wait, because the wait is for
    // the drive.
    QCOMPARE(mDevice->Mode(), CdMode::NoDisc);
    QVERIFY(window.txtAlbum->isHidden() && window.txtAlbumArtist->isHidden());
    // An open drive is not waited for.
    window.Form_Activate();
    QVERIFY(!window.WaitingForDrive());
}

// The same through libcdio, for each image the readers refuse.
void tst_frmCDPlay::refusedDiscImageSaysWhy_data()
{
    // The rows come from the test support, one "kind" for each broken sheet.
    test::BrokenSheetRows();
}

void tst_frmCDPlay::refusedDiscImageSaysWhy()
{
    QFETCH(int, kind);

    QTemporaryDir folder;
    const std::optional<test::BrokenImage> image
        = test::WriteBrokenImage(folder.path(), test::BrokenSheet(kind));
    // For some sheets the refusal depends on a file that may not be read. Root may read it all the
    // same, so there is nothing to test then.
    if (!image)
        QSKIP("root reads every file");
    // Replaces the factory from init with one for the libcdio drive; mDevice stays null throughout
    // this test. The next init installs the fake again.
    frmCDPlay::SetDeviceFactory([] { return new CdioDevice; });
    MainWindow& main = MainWindow::Instance();
    gCDDrive = image->path; // after the main window has read its options
    // The drive's path is a global, and the tests that follow would otherwise open this image.
    const auto noDrive = qScopeGuard([] { gCDDrive.clear(); });
    // Has to come before the load. It also demands the message: the test fails if the warning is
    // not logged.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(image->logged));
    frmCDPlay& window = frmCDPlay::Instance(main.Roles().tree, main.Roles().drive);
    window.Form_Load();
    window.Form_Activate();

    QVERIFY(window.WaitingForDrive());
    QCOMPARE(window.txtStatus->toPlainText(), image->refusal.description);
    QCOMPARE(window.txtAlbumArtist->text(), QStringLiteral("The disc image cannot be read."));
    window.StatusUpdate(); // goes on saying it
    QCOMPARE(window.txtStatus->toPlainText(), image->refusal.description);
}

void tst_frmCDPlay::helpShowsItsFiveParagraphs()
{
    frmCDPlay& window = Loaded();
    QString heading, body;
    double size = 0;
    bool overPlayer = false;
    // The click below returns only once the help is closed, so the checks are set up beforehand
    // and run while it is open. They copy the texts out, as the window may be gone afterwards. A
    // QVERIFY in here leaves just the lambda, and the values then stay at their defaults and fail
    // the comparisons below.
    test::WhenModal([&](QWidget* shown) {
        auto* help = qobject_cast<frmHelp*>(shown);
        QVERIFY(help);
        heading = test::ShownHelp(help).heading;
        body = test::ShownHelp(help).body;
        size = test::ShownHelp(help).bodySize;
        overPlayer = help->parentWidget() == &window;
    });
    window.cmdHelp->click();
    QCOMPARE(heading, QStringLiteral("Playing and Identifying a CD"));
    QCOMPARE(size, 8.0);
    QVERIFY(overPlayer);
    // An empty line separates paragraphs; single line breaks occur within the last one and are
    // split further down.
    const QStringList paragraphs = body.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs.size(), 5);
    QVERIFY(paragraphs[0].contains(QStringLiteral("remembered the next time you play this CD.")));
    QVERIFY(paragraphs[1].contains(QStringLiteral("After doing so, you will then see another button")));
    QVERIFY(paragraphs[3].endsWith(QStringLiteral("identify the song titles. ")));
    const QStringList lines = paragraphs[4].split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[2], QStringLiteral("     1. Double-click the My Computer icon."));
    QCOMPARE(lines[7], QStringLiteral(" To reenable AutoPlay, repeat steps 1-4."));
}

void tst_frmCDPlay::closingAfterAnAddRebuildsTheTreeOnce()
{
    MainWindow& main = MainWindow::Instance();
    CatalogNode root = main.Tree().Root();
    QVERIFY(root);
    const int artistsBefore = root.ChildCount();
    frmCDPlay& window = Read(kUnknownDisc);
    window.show();
    // Goes straight into the database, so the tree cannot know of the artist until it is rebuilt.
    mCollection->AddArtist(QStringLiteral("Kinks"), QStringLiteral("The"));
    // The mark that a disc was added. Closing the player reads it to decide on a rebuild, and
    // clears it.
    frmCDPlay::sRun.discAdded = true;
    window.cmdClose->click();
    // The closed window is deleted by a posted event, which is carried out here by hand because no
    // event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmCDPlay::IsLoaded());
    QVERIFY(!frmCDPlay::sRun.discAdded);
    QCOMPARE(main.Tree().Root().ChildCount(), artistsBefore + 1);

    // Without an add the tree is left alone.
    mCollection->AddArtist(QStringLiteral("Who"), QStringLiteral("The"));
    // Escape closes it as the close box does.
    frmCDPlay& second = Read(kUnknownDisc);
    second.show();
    QTest::keyClick(&second, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmCDPlay::IsLoaded());
    // The last two commands: playing is stopped before the drive is let go. The drive itself is
    // deleted by now, hence the copied log.
    QCOMPARE(mLeftCommands.mid(mLeftCommands.size() - 2),
        (QStringList { QStringLiteral("Stop"), QStringLiteral("Close") }));
    // "Who" is in the database but not in the tree. A needless rebuild would make this two more
    // than before.
    QCOMPARE(main.Tree().Root().ChildCount(), artistsBefore + 1);
}

void tst_frmCDPlay::closingAfterTheMainWindowLeavesItClosed()
{
    MainWindow::Instance();
    frmCDPlay& window = Read(kUnknownDisc);
    window.show();
    // Unloads the main window under the open player, so the close below has no tree to turn to.
    MainWindow::UnloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asks for a rebuild of a tree that is gone. The close must drop the request and not create
    // the main window again to fulfil it.
    frmCDPlay::sRun.discAdded = true;
    bool pendingRan = false;
    // Waits in the event queue for the window. It would run if the unloading let posted calls
    // through.
    QMetaObject::invokeMethod(
        &window, [&pendingRan] { pendingRan = true; }, Qt::QueuedConnection);
    window.close();
    QVERIFY(!pendingRan); // nothing waiting runs against the window while it unloads
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmCDPlay::IsLoaded());
    QVERIFY(!MainWindow::InstanceLoaded());
    // Cleared although no tree was rebuilt, so the next player does not inherit the request.
    QVERIFY(!frmCDPlay::sRun.discAdded);
    QCOMPARE(mLeftCommands.mid(mLeftCommands.size() - 2),
        (QStringList { QStringLiteral("Stop"), QStringLiteral("Close") }));
}

void tst_frmCDPlay::batchEntryClosesThePlayer()
{
    FakeCdDevice mainDrive;
    MainWindow::Instance().UseCdDevice(mainDrive);
    test::FakeCddbControl cddb;
    frmCDPlay& player = Read(kUnknownDisc);
    player.show();
    // These start with the values that fail: if no batch window ever opens, the checks at the end
    // do not pass by accident.
    bool playerLoaded = true;
    QStringList playerLastCommands;
    bool driveOpened = false;
    // Takes its readings while the batch window is up, since cmdAutoInput_Click does not return
    // until that is closed.
    test::WhenModal([&](QWidget*) {
        playerLoaded = frmCDPlay::IsLoaded();
        playerLastCommands = mLeftCommands.mid(mLeftCommands.size() - 2);
        // The main window's drive must be open again by then, after the player has given up its
        // own.
        driveOpened = mainDrive.commands.contains(QStringLiteral("Open"));
    });
    MainWindow::Instance().cmdAutoInput_Click();
    QVERIFY(!playerLoaded);
    QCOMPARE(playerLastCommands, (QStringList { QStringLiteral("Stop"), QStringLiteral("Close") }));
    QVERIFY(driveOpened);
}

void tst_frmCDPlay::captionsShowWhole()
{
    // An unknown disc puts the two long notices into the album lines, so the width check below has
    // long texts to measure.
    frmCDPlay& window = Read(kUnknownDisc);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // The & marks a shortcut letter and takes no room. text() returns a copy, so removing it
        // leaves the button's caption alone.
        const int needed = button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&')));
        QVERIFY2(button->width() >= needed, qPrintable(button->objectName()));
    }
    for (QLineEdit* line : { window.txtAlbumArtist, window.txtAlbum })
        QVERIFY2(line->width() >= line->fontMetrics().horizontalAdvance(line->text()),
            qPrintable(line->objectName()));
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Labels without text, such as one that holds a picture, have no caption to measure.
        if (!label->text().isEmpty())
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                qPrintable(label->objectName()));
    }
    // Set to a file name, the variable saves a picture of the window for looking at; it has no
    // effect on the checks.
    if (!qEnvironmentVariableIsEmpty("ALV_GRAB"))
        window.grab().save(qEnvironmentVariable("ALV_GRAB"));
}

// Widgets need a full QApplication, which this macro creates, unlike the variant without a GUI.
QTEST_MAIN(tst_frmCDPlay)
#include "tst_frmCDPlay.moc"
