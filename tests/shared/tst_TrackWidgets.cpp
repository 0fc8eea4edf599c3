/*
 * Exercises MusicFileControls and TrackArtistList on a small dialog built afresh for each test.
 * Each helper is handed plain widgets and reacts to their signals and keys, so the tests type,
 * click and press keys, then look at the widgets. File dialogs, message boxes and the desktop are
 * replaced by FakeSeams, which records requests and supplies answers. Artists come from a test
 * collection that ShowArtistList fills before it opens the list.
 */
#include "shared/TrackWidgets.h"

#include "platform/ui/Hourglass.h"
#include "shared/MusicFiles.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace alv;

// The music file box with Play and Browse, and the track artist pick list, on
// a small window of their own as a track page holds them. What the file's
// tag and kind give is tst_MusicFiles'.
class tst_TrackWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void musicFileBoxRefreshesTooltipAndPlay_data();
    void musicFileBoxRefreshesTooltipAndPlay();
    void browseAsksForAnExistingMusicFile();

    void artistListTogglesWithArtistsInSortOrder();
    void artistListKeys_data();
    void artistListKeys();
    void artistListDoubleClick();
    void artistListReadError();

private:
    QString File(const QString& name) const { return QDir(mDir.path()).filePath(name); }
    void ShowArtistList();

    // Lives as long as the test object, so the tagged file written once in initTestCase serves
    // every test.
    QTemporaryDir mDir;
    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    std::unique_ptr<QDialog> mWindow;
    // These widgets belong to mWindow, which deletes them; the pointers are valid only from init
    // to cleanup of the same test.
    QLineEdit* mFileName = nullptr;
    QPushButton* mPlay = nullptr;
    QPushButton* mBrowse = nullptr;
    QLineEdit* mArtist = nullptr;
    QPushButton* mListArtists = nullptr;
    QListWidget* mArtists = nullptr;
};

namespace {

const QString kDefaultTip = QStringLiteral("Name of .mp3, .wav, .wma file, etc., containing this song.");

QByteArray Mp3WithTag(const QByteArray& title, const QByteArray& artist)
{
    // An ID3v1 tag is the last 128 bytes of a file: "TAG", 30 bytes of title, 30 of artist and 65
    // for the rest. leftJustified pads with zero bytes and, given true, cuts longer texts, so the
    // fields keep their places.
    return QByteArray(300, '\xff') + "TAG" + title.leftJustified(30, '\0', true)
        + artist.leftJustified(30, '\0', true) + QByteArray(65, '\0');
}

QStringList Entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

} // namespace

void tst_TrackWidgets::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
    // The bytes e9 and 80 are é and € in Windows-1252, and the title ends in blanks. The tooltip
    // expected later, "Café del Mar by €uro Band", therefore needs both the decoding and the
    // trimming.
    test::WriteBytes(File("tagged.mp3"), Mp3WithTag("Caf\xe9 del Mar  ", "\x80uro Band"));
}

void tst_TrackWidgets::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    mWindow = std::make_unique<QDialog>();
    // The layout is set on the window from the start, so each widget added below becomes the
    // window's child and is deleted with it.
    auto* layout = new QVBoxLayout(mWindow.get());
    layout->addWidget(mPlay = new QPushButton("&Play"));
    layout->addWidget(mBrowse = new QPushButton("&Browse..."));
    layout->addWidget(mFileName = new QLineEdit);
    layout->addWidget(mArtist = new QLineEdit);
    layout->addWidget(mListArtists = new QPushButton("..."));
    layout->addWidget(mArtists = new QListWidget);
    // A default button, so that a key the list lets through would press it.
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, mWindow.get(), &QDialog::accept);
    layout->addWidget(ok);
    // The helpers work on existing widgets, so they are made after all of these.
    new MusicFileControls(mFileName, mPlay, mBrowse);
    new TrackArtistList(mArtists, mListArtists, mArtist);
}

void tst_TrackWidgets::cleanup()
{
    // The window goes before the collection and the seams that its helpers use.
    mWindow.reset();
    mCollection.reset();
    mSeams.reset();
}

void tst_TrackWidgets::musicFileBoxRefreshesTooltipAndPlay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("playEnabled");
    QTest::addColumn<QString>("tip");
    QTest::newRow("tagged file") << File("tagged.mp3") << true
                                 << QStringLiteral(u"Café del Mar by €uro Band");
    QTest::newRow("missing file") << File("gone.mp3") << false << kDefaultTip;
}

void tst_TrackWidgets::musicFileBoxRefreshesTooltipAndPlay()
{
    QFETCH(QString, text);
    QFETCH(bool, playEnabled);
    QFETCH(QString, tip);
    // With the box still empty, Play is disabled and the tooltip is the general one.
    QVERIFY(!mPlay->isEnabled());
    QCOMPARE(mFileName->toolTip(), kDefaultTip);

    // Each row starts from the other one's file, so both tooltip and Play change.
    mFileName->setText(File(playEnabled ? "gone.mp3" : "tagged.mp3"));
    QCOMPARE(mPlay->isEnabled(), !playEnabled);
    mFileName->setText(text);
    QCOMPARE(mPlay->isEnabled(), playEnabled);
    QCOMPARE(mFileName->toolTip(), tip);
    if (!playEnabled)
        return;
    // Play hands the file to the desktop and says so when it is refused.
    mSeams->desktop.result = false;
    mPlay->click();
    QCOMPARE(mSeams->desktop.opened, QList<QUrl> { QUrl::fromLocalFile(text) });
    QCOMPARE(test::Described(mSeams->prompter.messages), test::Described({ MusicFileCannotBePlayed(text) }));
}

void tst_TrackWidgets::browseAsksForAnExistingMusicFile()
{
    // What another caller left in the shared dialog does not carry over.
    mSeams->dialogs.UsedBefore({ .filterIndex = 3, .flags = CdlFlags::OverwritePrompt });
    mSeams->dialogs.Choose({ File("tagged.mp3") });
    mBrowse->click();

    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    const CommonDialogRequest request = mSeams->dialogs.requests.first();
    QCOMPARE(request.mode, CommonDialogMode::Open);
    QCOMPARE(request.title, QStringLiteral("Select the file (or playlist) containing this song"));
    QCOMPARE(request.filter,
        QStringLiteral("Music files (*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma|"
                       "Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.flags, CdlFlags::FileMustExist | CdlFlags::HideReadOnly);
    QCOMPARE(mFileName->text(), File("tagged.mp3"));
    QVERIFY(mPlay->isEnabled());

    // A cancelled dialog must leave the name chosen before in the box.
    mSeams->dialogs.Cancel();
    mBrowse->click();
    QCOMPARE(mSeams->dialogs.requests.size(), 2);
    QCOMPARE(mFileName->text(), File("tagged.mp3"));
    QCOMPARE(test::Described(mSeams->prompter.messages), QStringList());
}

void tst_TrackWidgets::ShowArtistList()
{
    // The arguments are name, The and sort name. The sort names differ from the names so that the
    // order shows which is used: "a zappa" puts Zappa first, and "zzz" puts the nameless artist
    // last, at row 4. The single blank as The for Who must not count as one.
    mCollection->AddArtist("Beatles", "The", "beatles");
    mCollection->AddArtist("Zappa", "", "a zappa");
    mCollection->AddArtist("Bowie", "", "Bowie");
    mCollection->AddArtist("", "", "zzz");
    mCollection->AddArtist("Who", " ", "who");
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    mListArtists->click();
}

void tst_TrackWidgets::artistListTogglesWithArtistsInSortOrder()
{
    QVERIFY(mArtists->isHidden());
    QCOMPARE(mArtists->toolTip(),
        QStringLiteral("Double-click an artist name to make it the artist for this track."));

    ShowArtistList();
    QVERIFY(!mArtists->isHidden());
    // Sort names order it, without regard to case; "The " only for a non-blank The.
    QCOMPARE(Entries(mArtists), QStringList({ "Zappa", "The Beatles", "Bowie", "Who", "" }));
    QVERIFY(!Hourglass::IsBusy());

    mListArtists->click();
    QVERIFY(mArtists->isHidden());
    QCOMPARE(mArtists->count(), 0);

    // Shown again while its page is off screen, the list still toggles.
    mWindow->hide();
    mListArtists->click();
    QCOMPARE(mArtists->count(), 5);
    mListArtists->click();
    QVERIFY(mArtists->isHidden());
    QCOMPARE(test::Described(mSeams->prompter.messages), QStringList());
}

void tst_TrackWidgets::artistListKeys_data()
{
    QTest::addColumn<int>("row"); // -1: nothing selected
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Enter on an artist") << 2 << int(Qt::Key_Return) << "Bowie" << false;
    QTest::newRow("keypad Enter") << 1 << int(Qt::Key_Enter) << "The Beatles" << false;
    // Row 4 is the artist without a name: Enter must neither empty the artist box nor close the
    // list.
    QTest::newRow("Enter on a blank entry") << 4 << int(Qt::Key_Return) << "Old" << true;
    QTest::newRow("Enter with nothing selected") << -1 << int(Qt::Key_Return) << "Old" << true;
    QTest::newRow("Escape") << 2 << int(Qt::Key_Escape) << "Old" << false;
}

void tst_TrackWidgets::artistListKeys()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QString, artist);
    QFETCH(bool, shown);
    mArtist->setText("Old");
    ShowArtistList();
    if (row >= 0)
        mArtists->setCurrentRow(row);
    QTest::keyClick(mArtists, Qt::Key(key));

    QCOMPARE(mArtist->text(), artist);
    QCOMPARE(!mArtists->isHidden(), shown);
    // Hiding the list also empties it, so an open list has its 5 entries and a closed one none.
    QCOMPARE(mArtists->count(), shown ? 5 : 0);
    // The key went to the list alone: the window neither took its default button nor closed.
    QVERIFY(mWindow->isVisible());
    // Accepting would give 1, but rejecting gives 0 like an untouched dialog, so an Escape that
    // reached the window shows only in the visibility check above.
    QCOMPARE(mWindow->result(), 0);
}

void tst_TrackWidgets::artistListDoubleClick()
{
    mArtist->setText("Old");
    ShowArtistList();
    const auto doubleClick = [this](int row) {
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the list widget.
        const QPoint at = mArtists->visualItemRect(mArtists->item(row)).center();
        // A double-click begins with a click.
        QTest::mouseClick(mArtists->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(mArtists->viewport(), Qt::LeftButton, {}, at);
    };
    // The blank entry is ignored, so the list stays open for the second double-click.
    doubleClick(4);
    QCOMPARE(mArtist->text(), QStringLiteral("Old"));
    QVERIFY(!mArtists->isHidden());

    doubleClick(1);
    QCOMPARE(mArtist->text(), QStringLiteral("The Beatles"));
    QVERIFY(mArtists->isHidden());
    QCOMPARE(mArtists->count(), 0);
}

void tst_TrackWidgets::artistListReadError()
{
    // With the table renamed the query fails. The list must stay hidden, the busy cursor must be
    // gone, and the database's own message must reach the user.
    mCollection->Run("ALTER TABLE tblArtists RENAME TO tblArtistsGone");
    mListArtists->click();

    QVERIFY(mArtists->isHidden());
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const QString text = mSeams->prompter.messages.first().text;
    QVERIFY2(text.contains("no such table"), qPrintable(text));
}

QTEST_MAIN(tst_TrackWidgets)
#include "tst_TrackWidgets.moc"
