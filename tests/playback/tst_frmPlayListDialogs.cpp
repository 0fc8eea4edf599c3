/*
 * Drives the header and detail dialogs of the play lists window as a user would, then checks the
 * database, the messages shown and the window itself. Tests start from a new collection holding
 * the lists Rock and Jazz, open the window through OpenWindow, let it load a dialog in add or edit
 * mode, fill the boxes and click a button. ListNames and Songs read the tables back as text rows
 * to compare. The static frmPlayList::sPlayListName links the tests and the window, so it is set
 * before the window opens and cleared around each test.
 */
#include "catalog/MainWindow.h"
#include "playback/frmPlayListDetail.h"
#include "playback/frmPlayListHeader.h"

#include "collection/Database.h"
#include "playback/PlayListEdits.h"
#include "playback/PlayLists.h"
#include "playback/frmPlayList.h"
#include "shared/DragListBox.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Test data columns keep their values in QVariant, which has to know this type. The macro must
// stand at global scope, hence the full name.
Q_DECLARE_METATYPE(QList<alv::Message>)

// The two dialogs that keep play lists and typed-in songs, driven over the
// real play lists window.
class tst_frmPlayListDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addList_data();
    void addList();
    void editList_data();
    void editList();
    void deleteListAsksThenRemovesBoth();
    void addSong_data();
    void addSong();
    void editSongKeepsWhatCameFromTheCatalog();
    void editSongWithBlankNameIsRefused();
    void browseFillsOnlyTheFileName();
    void missingFileWarnsWhenLeavingTheBoxAndIsStoredAnyway();
    void dialogsShowWhole();

private:
    // Opens the play lists window on a list (none for an empty name).
    frmPlayList& OpenWindow(const QString& list);
    // One text per list in ListID order, name and notes joined by a bar, so a new list comes last.
    static QStringList ListNames();
    // One text per song in ListTrackID order: number, title, artist, file name and notes, such as
    // "3|Intro|Other||" for a song with neither file nor notes.
    static QStringList Songs(qint32 listId);

    // Outlives the seams: cleanup drops it last, after the forms that work with it are gone.
    std::unique_ptr<test::TestCollection> mCollection;
    std::unique_ptr<test::FakeSeams> mSeams;
    qint32 mRock = 0;
    qint32 mJazz = 0;
    QTemporaryDir mDir;
};

namespace {

using test::ProcessDeletes;

Message NotFound(const QString& name)
{
    return SongFileNotFound(name);
}

} // namespace

void tst_frmPlayListDialogs::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
}

void tst_frmPlayListDialogs::init()
{
    mCollection = std::make_unique<test::TestCollection>();
    mSeams = std::make_unique<test::FakeSeams>();
    test::TestCollection& c = *mCollection;
    c.Run("INSERT INTO tblPlayListHeader (ListName, Notes) VALUES ('Rock', 'loud'), ('Jazz', NULL)");
    mRock = c.Value("SELECT ListID FROM tblPlayListHeader WHERE ListName = 'Rock'").toInt();
    mJazz = c.Value("SELECT ListID FROM tblPlayListHeader WHERE ListName = 'Jazz'").toInt();
    // Rock: two songs of one title around a song taken from the catalog.
    c.Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, TrackTitle, ArtistName, FileName, Duration, "
          "Year, "
          "Rating, ArtistID, AlbumID, AlbumTrackID, NodeKey, Notes) VALUES "
          "(?, 1, 'Intro', '', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
          "(?, 2, 'Song', 'Band', '/m/song.mp3', '3:59', '1999', '5', 7, 8, 3, 'TrackID=3  and AlbumID=8', "
          "'n'), "
          "(?, 3, 'Intro', 'Other', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        { mRock, mRock, mRock });
    frmPlayList::sPlayListName.clear();
}

void tst_frmPlayListDialogs::cleanup()
{
    // The dialogs go before the window that loaded them, and all three before the seams and the
    // collection they work with.
    frmPlayListHeader::UnloadInstance();
    frmPlayListDetail::UnloadInstance();
    frmPlayList::UnloadInstance();
    ProcessDeletes();
    frmPlayList::sPlayListName.clear();
    mSeams.reset();
    mCollection.reset();
}

frmPlayList& tst_frmPlayListDialogs::OpenWindow(const QString& list)
{
    // Nothing else tells the window which list to open on, so the name has to be in place before
    // Instance is called.
    frmPlayList::sPlayListName = list;
    frmPlayList& window = frmPlayList::Instance(MainWindow::Instance().Roles());
    window.show();
    return window;
}

QStringList tst_frmPlayListDialogs::ListNames()
{
    // In SQL, joining text with a null gives null, so without ifnull a list without notes would
    // lose its name here as well.
    return test::RowTexts(
        gDB, "SELECT ListName || '|' || ifnull(Notes, '') FROM tblPlayListHeader ORDER BY ListID");
}

QStringList tst_frmPlayListDialogs::Songs(qint32 listId)
{
    return test::RowTexts(gDB,
        QStringLiteral("SELECT ListTrackID, TrackTitle, ArtistName, FileName, Notes FROM "
                       "tblPlayListDetail WHERE ListID = %1 ORDER BY ListTrackID")
            .arg(listId));
}

// ---- play lists ---------------------------------------------------------------

void tst_frmPlayListDialogs::addList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QString>("stored"); // empty: nothing stored, the dialog stays open
    QTest::addColumn<QString>("boxAfter");

    QTest::newRow("blank") << "" << QList<Message> { PlayListNameNotSpecified() } << ""
                           << "";
    QTest::newRow("single blank") << " " << QList<Message> { PlayListNameNotSpecified() } << ""
                                  << " ";
    QTest::newRow("quotes") << "My \"mix\"" << QList<Message> { PlayListAdded("My 'mix'") } << "My 'mix'"
                            << "";
    // Only trailing blanks are cut; the two leading ones stay in the stored name.
    QTest::newRow("blanks around") << "  Trip  " << QList<Message> { PlayListAdded("  Trip") } << "  Trip"
                                   << "";
    // Trailing blanks and letter case don't count in the comparison, so this collides with Rock,
    // while the box keeps what was typed.
    QTest::newRow("taken with trailing blanks and other case")
        << "rOCK  " << QList<Message> { PlayListNameTaken() } << ""
        << "rOCK  ";
    // Quotes are replaced before the name is looked up: Jazz" becomes Jazz', which addList has
    // given to the second list. Unlike the trimming, this replacement shows in the box after a
    // refusal.
    QTest::newRow("taken once quotes are replaced")
        << "Jazz\"" << QList<Message> { PlayListNameTaken() } << ""
        << "Jazz'";
}

void tst_frmPlayListDialogs::addList()
{
    QFETCH(QString, typed);
    QFETCH(QList<Message>, messages);
    QFETCH(QString, stored);
    QFETCH(QString, boxAfter);
    // Two single quotes inside an SQL text stand for one, so the second list is now called Jazz'.
    mCollection->Run("UPDATE tblPlayListHeader SET ListName = 'Jazz''' WHERE ListName = 'Jazz'");

    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    frmPlayListHeader& dialog = window.LoadHeaderDialog(PlayListHeaderMode::Add);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add a new Play List"));
    QCOMPARE(dialog.cmdOK->text(), QStringLiteral("Add New Play List"));
    QVERIFY(dialog.cmdDelete->isHidden());
    QVERIFY(dialog.txtPlayListName->text().isEmpty());
    dialog.show();
    dialog.txtPlayListName->setText(typed);
    dialog.txtNotes->setPlainText(QStringLiteral("some notes"));
    dialog.cmdOK->click();

    QCOMPARE(mSeams->prompter.messages, messages);
    // A refusal leaves the tables and the remembered list untouched and the dialog open, so that
    // the name can be corrected.
    if (stored.isEmpty()) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.txtPlayListName->text(), boxAfter);
        QCOMPARE(ListNames(), (QStringList { "Rock|loud", "Jazz'|" }));
        QCOMPARE(frmPlayList::sPlayListName, QStringLiteral("Rock"));
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ListNames(), (QStringList { "Rock|loud", "Jazz'|", stored + "|some notes" }));
    // The window moves from Rock to the new list, which has the greatest id and no songs yet.
    QCOMPARE(frmPlayList::sPlayListName, stored);
    QCOMPARE(window.cmbHeader->currentText(), stored);
    QCOMPARE(window.ListID(), mCollection->Value("SELECT max(ListID) FROM tblPlayListHeader").toInt());
    QCOMPARE(window.SongCount(), 0);
}

void tst_frmPlayListDialogs::editList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QString>("stored"); // empty: nothing stored, the dialog stays open

    // A list's own name must not count as taken, not even when the letter case differs as in the
    // next row.
    QTest::newRow("same name, new notes") << "Rock" << QList<Message> {} << "Rock";
    QTest::newRow("letter case only") << "ROCK" << QList<Message> {} << "ROCK";
    QTest::newRow("quotes and trailing blanks") << "\"Rock\"  " << QList<Message> {} << "'Rock'";
    QTest::newRow("another list's name") << "jazz " << QList<Message> { PlayListNameTaken() } << "";
    // Unlike in add mode, a blank name brings no message; the dialog just stays open.
    QTest::newRow("blank does nothing") << " " << QList<Message> {} << "";
}

void tst_frmPlayListDialogs::editList()
{
    QFETCH(QString, typed);
    QFETCH(QList<Message>, messages);
    QFETCH(QString, stored);
    // Puts an old time into both lists, so that the check after saving can tell a fresh stamp from
    // a leftover.
    mCollection->Run("UPDATE tblPlayListHeader SET LastUpdated = '2000-01-01 00:00:00'");

    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    frmPlayListHeader& dialog = window.LoadHeaderDialog(PlayListHeaderMode::Edit);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit an existing Play List"));
    QCOMPARE(dialog.cmdOK->text(), QStringLiteral("Save Changes"));
    QVERIFY(!dialog.cmdDelete->isHidden());
    QCOMPARE(dialog.txtPlayListName->text(), QStringLiteral("Rock"));
    QCOMPARE(dialog.txtNotes->toPlainText(), QStringLiteral("loud"));
    dialog.show();
    dialog.txtPlayListName->setText(typed);
    dialog.txtNotes->setPlainText(QStringLiteral("quiet"));
    dialog.cmdOK->click();

    QCOMPARE(mSeams->prompter.messages, messages);
    if (stored.isEmpty()) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(ListNames(), (QStringList { "Rock|loud", "Jazz|" }));
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ListNames(), (QStringList { stored + "|quiet", "Jazz|" }));
    // The expected time is a fixed one, so the save must take it from the test's clock and not
    // from the computer's.
    QCOMPARE(mCollection->Value("SELECT LastUpdated FROM tblPlayListHeader WHERE ListID = ?", { mRock })
                 .toString(),
        QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(window.cmbHeader->currentText(), stored);
    QCOMPARE(frmPlayList::sPlayListName, stored);
    QCOMPARE(window.SongCount(), 3);
}

void tst_frmPlayListDialogs::deleteListAsksThenRemovesBoth()
{
    // Gives Jazz a song too; without it, a deletion that ignored ListID would go unnoticed.
    mCollection->Run(
        "INSERT INTO tblPlayListDetail (ListID, ListTrackID, TrackTitle) VALUES (?, 1, 'Blue')", { mJazz });
    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    frmPlayListHeader& dialog = window.LoadHeaderDialog(PlayListHeaderMode::Edit);
    dialog.show();

    mSeams->prompter.answers = { MsgResult::No };
    dialog.cmdDelete->click();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { ConfirmPlayListDeletion() });
    QVERIFY(dialog.isVisible());
    QCOMPARE(Songs(mRock).size(), 3);

    mSeams->prompter.answers = { MsgResult::Yes };
    dialog.cmdDelete->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ListNames(), QStringList { "Jazz|" });
    QVERIFY(Songs(mRock).isEmpty());
    QCOMPARE(Songs(mJazz).size(), 1);
    // No other list takes the place of the deleted one: the window ends without a selection, so
    // the buttons and commands that need a list or a song must be off.
    QVERIFY(frmPlayList::sPlayListName.isEmpty());
    QCOMPARE(window.cmbHeader->currentIndex(), -1);
    QCOMPARE(window.SongCount(), 0);
    QVERIFY(!window.cmdOK->isEnabled());
    QVERIFY(!window.cmdPlay->isEnabled());
    for (QAction* command : { window.mnuEditAddSong, window.mnuEditDeleteSong, window.mnuEditEditSong,
             window.mnuFileMakePlayListFile, window.mnuFileCopyMusic, window.mnuFileCreateAlbum,
             window.mnuEditDelete, window.mnuEditPlayList })
        QVERIFY2(!command->isEnabled(), qPrintable(command->text()));
}

// ---- songs --------------------------------------------------------------------

void tst_frmPlayListDialogs::addSong_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("row"); // empty: refused
    // Zero-based row expected to be current in the list box afterwards; the -1 of a refused row is
    // not read.
    QTest::addColumn<int>("selected");

    // The song gets number 4 after the three in Rock. Title, artist and file lose their trailing
    // blanks, only the title has its double quotes replaced, and the notes keep the blanks on both
    // sides.
    QTest::newRow("quotes only leave the title") << "A \"b\"  "
                                                 << "The \"C\" "
                                                 << "/x/\"d\".mp3 "
                                                 << "4|A 'b'|The \"C\"|/x/\"d\".mp3| n " << 3;
    QTest::newRow("artist and file may stay empty") << "  Lone"
                                                    << ""
                                                    << ""
                                                    << "4|  Lone||| n " << 3;
    // The song is stored fourth, yet the selection goes by title and ignores case: intro finds
    // Intro in row 0 before its own row 3.
    QTest::newRow("a title already there selects the first") << "intro"
                                                             << ""
                                                             << ""
                                                             << "4|intro||| n " << 0;
    QTest::newRow("blank title") << " "
                                 << "x"
                                 << ""
                                 << "" << -1;
}

void tst_frmPlayListDialogs::addSong()
{
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, file);
    QFETCH(QString, row);
    QFETCH(int, selected);

    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    const QStringList before = Songs(mRock);
    frmPlayListDetail& dialog = window.LoadDetailDialog(PlayListSongMode::Add);
    QCOMPARE(dialog.windowTitle(),
        QStringLiteral("Add a new song title that is not in database to this Play List"));
    QVERIFY(dialog.txtSongName->text().isEmpty());
    dialog.show();
    dialog.txtSongName->setText(title);
    dialog.txtArtistName->setText(artist);
    dialog.txtFileName->setText(file);
    dialog.txtNotes->setPlainText(QStringLiteral(" n "));
    dialog.cmdOK->click();

    if (row.isEmpty()) {
        // The argument tells the add mode message from the edit mode one, for which
        // editSongWithBlankNameIsRefused passes false.
        QCOMPARE(mSeams->prompter.messages, QList<Message> { SongNameNotSpecified(true) });
        QVERIFY(dialog.isVisible());
        QCOMPARE(Songs(mRock), before);
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Songs(mRock), before + QStringList { row });
    // A typed-in song has no catalog data, and ifnull proves that these columns are null and not
    // empty text. Only Rock has a song numbered 4, so the number alone finds the row.
    QCOMPARE(test::RowTexts(gDB,
                 "SELECT ifnull(Duration, 'null'), ifnull(Year, 'null'), ifnull(Rating, 'null'), "
                 "ifnull(NodeKey, 'null'), ExtraLong1 FROM tblPlayListDetail WHERE ListTrackID = 4"),
        QStringList { "null|null|null|null|0" });
    QCOMPARE(window.SongCount(), 4);
    // The box holds one row more than there are songs, an empty one at the end.
    QCOMPARE(window.lbDetail->count(), 5);
    // Fields count from zero, so field 1 is the title: "4|intro||| n " gives intro.
    QCOMPARE(window.lbDetail->item(3)->text(), row.section(QLatin1Char('|'), 1, 1));
    QVERIFY(window.lbDetail->item(4)->text().isEmpty());
    QCOMPARE(window.lbDetail->currentRow(), selected);
}

void tst_frmPlayListDialogs::editSongKeepsWhatCameFromTheCatalog()
{
    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    // The dialog edits the window's current song, so the row is chosen before loading. Row 1 is
    // ListTrackID 2, the song with catalog data.
    window.lbDetail->setCurrentRow(1);
    frmPlayListDetail& dialog = window.LoadDetailDialog(PlayListSongMode::Edit);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit an existing song"));
    QCOMPARE(dialog.txtSongName->text(), QStringLiteral("Song"));
    QCOMPARE(dialog.txtArtistName->text(), QStringLiteral("Band"));
    QCOMPARE(dialog.txtFileName->text(), QStringLiteral("/m/song.mp3"));
    QCOMPARE(dialog.txtNotes->toPlainText(), QStringLiteral("n"));
    dialog.show();
    dialog.txtSongName->setText(QStringLiteral("New \"one\" "));
    dialog.txtArtistName->clear();
    dialog.cmdOK->click();

    QVERIFY(!dialog.isVisible());
    QVERIFY(mSeams->prompter.messages.isEmpty());
    // Title, artist and LastUpdated change, the rest stays as seeded in init. A save that rewrote
    // the whole row from the four boxes would lose the duration, year, rating and ids.
    QCOMPARE(test::RowTexts(gDB,
                 "SELECT ListTrackID, TrackTitle, ArtistName, FileName, Notes, LastUpdated, Duration, "
                 "Year, Rating, ArtistID, AlbumID, AlbumTrackID, NodeKey FROM tblPlayListDetail "
                 "WHERE ListTrackID = 2"),
        QStringList {
            "2|New 'one'||/m/song.mp3|n|2026-01-02 03:04:05|3:59|1999|5|7|8|3|TrackID=3  and AlbumID=8" });
    QCOMPARE(window.lbDetail->currentRow(), 1);
    QCOMPARE(window.lbDetail->currentItem()->text(), QStringLiteral("New 'one'"));
}

void tst_frmPlayListDialogs::editSongWithBlankNameIsRefused()
{
    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    // Rows 0 and 2 share the title Intro; the artist Other proves that the dialog goes by row and
    // not by title.
    window.lbDetail->setCurrentRow(2);
    frmPlayListDetail& dialog = window.LoadDetailDialog(PlayListSongMode::Edit);
    QCOMPARE(dialog.txtArtistName->text(), QStringLiteral("Other"));
    dialog.show();
    dialog.txtSongName->clear();
    dialog.cmdOK->click();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { SongNameNotSpecified(false) });
    QVERIFY(dialog.isVisible());
    QCOMPARE(Songs(mRock).at(2), QStringLiteral("3|Intro|Other||"));
}

void tst_frmPlayListDialogs::browseFillsOnlyTheFileName()
{
    frmPlayListDetail& dialog = OpenWindow(QStringLiteral("Rock")).LoadDetailDialog(PlayListSongMode::Add);
    dialog.txtSongName->setText(QStringLiteral("Kept"));
    dialog.txtFileName->setText(QStringLiteral("/before.mp3"));
    // Leaves a file name behind as if another form had used the common dialog; the request checked
    // below must still carry an empty one.
    mSeams->dialogs.UsedBefore({ .fileName = QStringLiteral("/left/by/another.txt") });

    // The cancelled round comes first, while the box still holds a name that must survive it.
    mSeams->dialogs.Cancel();
    dialog.cmdBrowse->click();
    QCOMPARE(dialog.txtFileName->text(), QStringLiteral("/before.mp3"));
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    const CommonDialogRequest& request = mSeams->dialogs.requests.first();
    QCOMPARE(request.mode, CommonDialogMode::Open);
    QCOMPARE(request.flags, 528388);
    QCOMPARE(request.filter,
        QStringLiteral("Music files (*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma|All Files (*.*)|*.*"));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.title, QStringLiteral("Select music file name containing the song."));
    QVERIFY(request.fileName.isEmpty());

    const QString chosen = QDir(mDir.path()).filePath(QStringLiteral("chosen.mp3"));
    // No file of this name is created here, so the empty message list at the end also shows that
    // browsing does not raise the missing file warning.
    mSeams->dialogs.Choose({ chosen });
    dialog.cmdBrowse->click();
    QCOMPARE(dialog.txtFileName->text(), chosen);
    QCOMPARE(dialog.txtSongName->text(), QStringLiteral("Kept"));
    QVERIFY(dialog.txtArtistName->text().isEmpty());
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_frmPlayListDialogs::missingFileWarnsWhenLeavingTheBoxAndIsStoredAnyway()
{
    frmPlayListDetail& dialog = OpenWindow(QStringLiteral("Rock")).LoadDetailDialog(PlayListSongMode::Add);
    dialog.show();
    // Focus changes reach only an active window, and the warning under test depends on the file
    // box losing focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QString present = QDir(mDir.path()).filePath(QStringLiteral("here.mp3"));
    QFile file(present);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    dialog.txtSongName->setText(QStringLiteral("S"));
    // None of these may warn: no name at all, a file that exists, and a pattern that matches
    // here.mp3.
    for (const QString& name : { QString(), present, QDir(mDir.path()).filePath(QStringLiteral("h*.mp3")) }) {
        dialog.txtFileName->setFocus();
        dialog.txtFileName->setText(name);
        dialog.txtNotes->setFocus();
    }
    QVERIFY(mSeams->prompter.messages.isEmpty());

    const QString missing = QDir(mDir.path()).filePath(QStringLiteral("gone.mp3"));
    dialog.txtFileName->setFocus();
    dialog.txtFileName->setText(missing);
    dialog.txtNotes->setFocus();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { NotFound(missing) });
    // The warning must not pull the user back into the file box. The check is repeated for a
    // while, since focus may settle only after pending events have run.
    QTRY_VERIFY(dialog.txtNotes->hasFocus());

    // Saving does not warn a second time: the count stays at the one message from leaving the box.
    dialog.cmdOK->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(Songs(mRock).last(), QStringLiteral("4|S||") + missing + "|");
}

void tst_frmPlayListDialogs::dialogsShowWhole()
{
    frmPlayList& window = OpenWindow(QStringLiteral("Rock"));
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    // Checks one dialog in two sizes and closes it. A failed check returns from the lambda alone,
    // so the other dialog is still looked at.
    auto look = [&](QWidget& dialog, const QString& name) {
        dialog.show();
        QVERIFY(dialog.minimumWidth() > dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 60);
        // Both sizes are read before the loop starts, so the first resize can't change the second
        // value.
        for (const QSize& size : { dialog.size(), dialog.minimumSizeHint() }) {
            dialog.resize(size);
            // The size hint is the width a button needs for its whole text; anything narrower
            // would cut it off.
            for (auto* button : dialog.findChildren<QPushButton*>())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            for (auto* label : dialog.findChildren<QLabel*>())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
        // Pictures are saved only when the environment variable names a folder.
        if (!grabs.isEmpty())
            dialog.grab().save(QDir(grabs).filePath(name + QStringLiteral(".png")));
        dialog.close();
        ProcessDeletes();
    };
    // Edit mode is the one to look at here, because add mode hides the delete button.
    look(window.LoadHeaderDialog(PlayListHeaderMode::Edit), QStringLiteral("frmPlayListHeader"));
    look(window.LoadDetailDialog(PlayListSongMode::Add), QStringLiteral("frmPlayListDetail"));
}

// Supplies main with an application object. The class is declared in a source file, so its moc
// output has to be included after it.
QTEST_MAIN(tst_frmPlayListDialogs)
#include "tst_frmPlayListDialogs.moc"
