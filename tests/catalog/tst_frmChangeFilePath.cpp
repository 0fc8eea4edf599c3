/*
 * Tests the dialog that swaps one piece of text for another in the file names of tblTracks and
 * tblPlayListDetail. Each test gets a new collection with one album of three tracks; SetNames
 * plants file names in it, Run fills in the dialog and presses OK, and Tracks and Songs read the
 * tables back through gDB. Prompts go to the fake prompter in mSeams, which records them and
 * supplies the answers. SetNames has to come before Run, since the replacement works on what the
 * tables hold at the click.
 */
#include "catalog/TextReplace.h"
#include "catalog/frmChangeFilePath.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace alv;
using namespace alv::test;

class tst_frmChangeFilePath : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();
    void opensFreshFromTheMenu();
    void refusalsChangeNothing();
    void replacesInBothTables();
    void oneTableAlone_data();
    void oneTableAlone();
    void bracketIsACharacter();
    void failureRollsBackBothTables();
    void captionsShowWhole();

private:
    // Shows the dialog without running it modally, so the test keeps control. setParent hides a
    // widget, hence show comes afterwards, and passing windowFlags back in keeps the dialog a
    // window of its own instead of a child drawn inside the main window.
    frmChangeFilePath& Dialog()
    {
        frmChangeFilePath& dialog = frmChangeFilePath::Instance();
        dialog.setParent(&MainWindow::Instance(), dialog.windowFlags());
        dialog.show();
        return dialog;
    }
    void Run(const QString& find, const QString& replacement, bool yes = true)
    {
        frmChangeFilePath& dialog = Dialog();
        dialog.txtOrigPath->setText(find);
        dialog.txtNewPath->setText(replacement);
        // The assignment replaces whatever answers were queued, leaving one Yes for the
        // confirmation. With yes false the list is not touched.
        if (yes)
            mSeams->prompter.answers = { MsgResult::Yes };
        dialog.OKButton->click();
    }
    // Renames tracks that init added and inserts the songs as new rows of list 1. Position i goes
    // to rowid i + 1, so tracks.at(0) lands in row 1; a list shorter than three leaves the
    // remaining tracks as they were, and a fourth name would match no row.
    void SetNames(const QStringList& tracks, const QStringList& songs)
    {
        for (qsizetype i = 0; i < tracks.size(); ++i)
            mCollection->Run(QStringLiteral("UPDATE tblTracks SET FileName = ? WHERE rowid = ?"),
                { tracks.at(i), static_cast<int>(i + 1) });
        for (qsizetype i = 0; i < songs.size(); ++i)
            mCollection->Run(
                QStringLiteral(
                    "INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (1, ?, ?)"),
                { static_cast<int>(i + 1), songs.at(i) });
    }
    QStringList Tracks()
    {
        return RowTexts(gDB, QStringLiteral("SELECT FileName FROM tblTracks ORDER BY rowid"));
    }
    QStringList Songs()
    {
        return RowTexts(gDB, QStringLiteral("SELECT FileName FROM tblPlayListDetail ORDER BY rowid"));
    }
    QList<Message> Messages() { return mSeams->prompter.messages; }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_frmChangeFilePath::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    const int artist = mCollection->AddArtist(QStringLiteral("Band"));
    mCollection->AddAlbum(artist, QStringLiteral("A"),
        { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three") });
    MainWindow::Instance();
}

// Takes things down in the reverse order of init. The dialog goes before the main window because
// Qt deletes children together with their parent, and both windows go before the collection they
// work on.
void tst_frmChangeFilePath::cleanup()
{
    frmChangeFilePath::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    // The busy state belongs to none of the objects released above, so a test that stopped halfway
    // could otherwise hand it on to the next.
    Hourglass::SetNormal();
}

void tst_frmChangeFilePath::opensFreshFromTheMenu()
{
    MainWindow& tree = MainWindow::Instance();
    QAction* paths = Child<QAction>(tree, QStringLiteral("mnuEditChangeMusicPath"));
    QVERIFY(paths->isEnabled());
    QStringList seen;
    // Records the open dialog as one line, for example 1|Change Music File Path|||255|closed. The
    // 1 means modal and owned by the main window, the two empty fields are the text boxes, 255 is
    // the length limit, and the last word is added after the dialog was told to close.
    const auto look = [&](QWidget* modal) {
        auto* dialog = qobject_cast<frmChangeFilePath*>(modal);
        QVERIFY(dialog);
        seen.append(QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(dialog->parentWidget() == &tree && dialog->isModal())
                        .arg(dialog->windowTitle(), dialog->txtOrigPath->text(), dialog->txtNewPath->text())
                        .arg(dialog->txtOrigPath->maxLength()));
        // Text entered here must not reappear at the second opening, which is why both records are
        // expected to show empty boxes.
        dialog->txtOrigPath->setText(QStringLiteral("D:\\"));
        dialog->txtNewPath->setText(QStringLiteral("/music/"));
        if (seen.size() == 1)
            dialog->CancelButton->click();
        else
            QTest::keyClick(dialog->txtOrigPath, Qt::Key_Escape);
        seen.last() += dialog->isVisible() ? QStringLiteral("|open") : QStringLiteral("|closed");
    };
    // Has to be set up before trigger, because the dialog opens and closes within that call.
    WhenModal(look);
    paths->trigger();
    QVERIFY(!frmChangeFilePath::IsLoaded());
    WhenModal(look);
    paths->trigger();
    const QString fresh = QStringLiteral("1|Change Music File Path|||255|closed");
    QCOMPARE(seen, (QStringList { fresh, fresh }));
    QVERIFY(Messages().isEmpty());
}

void tst_frmChangeFilePath::refusalsChangeNothing()
{
    SetNames({ QStringLiteral("D:\\Music\\a.mp3") }, { QStringLiteral("D:\\Music\\b.mp3") });
    // Blanks alone count as nothing specified, in either box.
    Run(QStringLiteral("  "), QStringLiteral("/music"));
    Run(QStringLiteral("D:\\Music"), QStringLiteral(" "));
    Run(QStringLiteral("E:\\"), QStringLiteral("/music"));
    // Lower case still finds D:\Music, so this run gets as far as the confirmation, the fourth
    // message.
    Run(QStringLiteral("d:\\music"), QStringLiteral("/music"), false); // No is the default

    QCOMPARE(Messages().size(), 4);
    const Message notSpecified { QStringLiteral("String not specified"),
        QStringLiteral("Both the original and the new file path or string must be specified."),
        MsgIcon::Exclamation };
    QCOMPARE(Messages().mid(0, 3),
        (QList<Message> { notSpecified, notSpecified,
            { QStringLiteral("Not found"),
                QStringLiteral("The characters you specified were not found in any file names.") } }));
    QCOMPARE(Messages().at(3).title, QStringLiteral("Confirmation"));
    QVERIFY(Dialog().isVisible());
    QCOMPARE(Tracks().at(0), QStringLiteral("D:\\Music\\a.mp3"));
    QCOMPARE(Songs(), QStringList { "D:\\Music\\b.mp3" });
}

// Follows one replacement through both tables. Blanks around the typed texts are ignored for
// searching and replacing, yet the confirmation quotes them as typed. The second track holds the
// text twice in different case: it counts as one file name, so the total is 2, and both places
// change, giving /home/u/Music\x\/home/u/Music\b.mp3.
void tst_frmChangeFilePath::replacesInBothTables()
{
    SetNames({ QStringLiteral("D:\\Music\\a.mp3"), QStringLiteral("d:\\MUSIC\\x\\D:\\music\\b.mp3"),
                 QStringLiteral("E:\\Other\\c.mp3") },
        { QStringLiteral("D:\\Music\\a.mp3"), QStringLiteral("C:\\d.mp3") });
    Run(QStringLiteral("  d:\\music "), QStringLiteral(" /home/u/Music  "));

    const Message confirmation { QStringLiteral("Confirmation"),
        QStringLiteral(
            "Number of music file names that contain \"  d:\\music \" in your album tracks is: 2.\r\n\r\n"
            "Number of music file names that contain \"  d:\\music \" in your Playlists is: 1.\r\n\r\n"
            "Are you sure you want to replace this part of the file name with \" /home/u/Music  \" for "
            "every one of these file names?\r\n"),
        MsgIcon::None, MsgButtons::YesNo, 2 };
    QCOMPARE(Messages(), (QList<Message> { confirmation, UpdateCompleted() }));
    // Spells out the shared message once, so the other tests can compare with UpdateCompleted()
    // alone.
    QCOMPARE(
        UpdateCompleted(), (Message { QStringLiteral("Finished"), QStringLiteral("Update completed.") }));
    QCOMPARE(Tracks(),
        (QStringList {
            "/home/u/Music\\a.mp3", "/home/u/Music\\x\\/home/u/Music\\b.mp3", "E:\\Other\\c.mp3" }));
    QCOMPARE(Songs(), (QStringList { "/home/u/Music\\a.mp3", "C:\\d.mp3" }));
    frmChangeFilePath& dialog = Dialog();
    QVERIFY(dialog.isVisible()); // open with its texts for the next change
    QCOMPARE(dialog.txtOrigPath->text(), QStringLiteral("  d:\\music "));
    QCOMPARE(dialog.txtNewPath->text(), QStringLiteral(" /home/u/Music  "));
    QVERIFY(!Hourglass::IsBusy());
}

// The counts column holds pieces of the confirmation text separated by a bar, and touched lists
// table|rowid for the rows expected to be written. In the second case only song 2 contains the
// text, hence tblPlayListDetail|2.
void tst_frmChangeFilePath::oneTableAlone_data()
{
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("touched");
    QTest::newRow("tracks only") << QStringList { "D:\\Music\\a.mp3" } << QStringList { "C:\\b.mp3" }
                                 << "tracks is: 1.|Playlists is: 0." << QStringList { "tblTracks|1" };
    QTest::newRow("play lists only") << QStringList { "C:\\a.mp3" }
                                     << QStringList { "C:\\b.mp3", "D:\\MUSIC\\c.mp3" }
                                     << "tracks is: 0.|Playlists is: 1."
                                     << QStringList { "tblPlayListDetail|2" };
}

void tst_frmChangeFilePath::oneTableAlone()
{
    QFETCH(QStringList, tracks);
    QFETCH(QStringList, songs);
    QFETCH(QString, counts);
    QFETCH(QStringList, touched);
    SetNames(tracks, songs);
    mCollection->Run(QStringLiteral("CREATE TEMP TABLE touched (tbl TEXT, id INTEGER)"));
    // The triggers log each row an UPDATE reaches, even if its value stays the same, so rewriting
    // names without the text would show up in touched. They are created after SetNames, whose own
    // updates would be logged otherwise.
    for (const QString& table : { QStringLiteral("tblTracks"), QStringLiteral("tblPlayListDetail") })
        mCollection->Run(QStringLiteral("CREATE TEMP TRIGGER log%1 AFTER UPDATE ON %1 BEGIN "
                                        "INSERT INTO touched VALUES ('%1', old.rowid); END")
                             .arg(table));
    Run(QStringLiteral("d:\\music"), QStringLiteral("/music"));

    QCOMPARE(Messages().size(), 2);
    for (const QString& count : counts.split(QLatin1Char('|')))
        QVERIFY2(Messages().at(0).text.contains(count), qPrintable(Messages().at(0).text));
    QCOMPARE(Messages().at(1), UpdateCompleted());
    QCOMPARE(RowTexts(gDB, QStringLiteral("SELECT tbl, id FROM touched")), touched);
}

void tst_frmChangeFilePath::bracketIsACharacter()
{
    // As a pattern "[live]" would stand for one of l, i, v, e and find every name here.
    SetNames({ QStringLiteral("C:\\Rock [Live]\\a.mp3"), QStringLiteral("C:\\Level\\b.mp3"),
                 QStringLiteral("C:\\Rock [Live\\c.mp3") },
        {});
    // Matching ignores case but takes the brackets literally. The first name contains [Live] and
    // the third lacks the closing bracket, so the count is 1 and only the first changes, to
    // C:\Rock (Live)\a.mp3.
    Run(QStringLiteral("[live]"), QStringLiteral("(Live)"));
    QCOMPARE(Messages().size(), 2);
    QVERIFY2(Messages().at(0).text.contains(QStringLiteral("album tracks is: 1.")),
        qPrintable(Messages().at(0).text));
    QCOMPARE(
        Tracks(), (QStringList { "C:\\Rock (Live)\\a.mp3", "C:\\Level\\b.mp3", "C:\\Rock [Live\\c.mp3" }));
}

void tst_frmChangeFilePath::failureRollsBackBothTables()
{
    SetNames({ QStringLiteral("D:\\Music\\a.mp3"), QStringLiteral("D:\\Music\\b.mp3") },
        { QStringLiteral("D:\\Music\\a.mp3"), QStringLiteral("D:\\Music\\b.mp3") });
    // Makes the update of the second song fail. ABORT undoes just the statement that hit it, so
    // changes made by earlier statements go away only if the surrounding transaction is rolled
    // back.
    mCollection->Run(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblPlayListDetail "
                                    "WHEN old.ListTrackID = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QStringList tracks = Tracks();
    Run(QStringLiteral("D:\\Music"), QStringLiteral("/music"));

    QCOMPARE(Messages().size(), 2);
    QCOMPARE(Messages().at(1), WithTitle(Message { QString(), QStringLiteral("disk full") }));
    QCOMPARE(Tracks(), tracks);
    QCOMPARE(Songs(), (QStringList { "D:\\Music\\a.mp3", "D:\\Music\\b.mp3" }));
    QVERIFY(Dialog().isVisible());
    QVERIFY(!Hourglass::IsBusy());
}

void tst_frmChangeFilePath::captionsShowWhole()
{
    frmChangeFilePath& dialog = Dialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Equal limits mean a fixed size, so a user could not enlarge the window to read a clipped
    // caption.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.OKButton->isDefault());
    const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("frmChangeFilePath.png"))));
    CheckCaptionsShowWhole(dialog, 3 + 2);
    QVERIFY(dialog.Label1->height() >= dialog.Label1->heightForWidth(dialog.Label1->width()));
}

QTEST_MAIN(tst_frmChangeFilePath)
#include "tst_frmChangeFilePath.moc"
