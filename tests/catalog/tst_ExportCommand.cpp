/*
 * Drives the export commands of the main window as a user would and checks the dialog request, the
 * messages and the files that result. A test first queues the answer of the save dialog in the
 * fakes and then triggers the menu action; the messages shown are recorded there and compared with
 * the expected ones. Fakes, collection and window are built in that order for each test and taken
 * down in reverse.
 */
#include "catalog/Export.h"
#include "catalog/FilterBuilder.h"
#include "catalog/MainWindow.h"
#include "collection/Paths.h"
#include "platform/ui/Hourglass.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace alv;
using namespace alv::test;

class tst_ExportCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();

    void exportsToTheChosenFile();
    void trackFilterWithEachLayout_data();
    void trackFilterWithEachLayout();
    void nothingToExportShowsNothing();
    void replacingTheNameWrittenIsAsked_data();
    void replacingTheNameWrittenIsAsked();
    void failureShowsItsDescription();

private:
    QString File(const QString& name) const { return QDir(mDir.path()).filePath(name); }
    // Finds the action by its object name under the window and triggers it, which runs the command
    // before returning, so a test can check the outcome on the next line.
    static void Run(const QString& command) { Child<QAction>(MainWindow::Instance(), command)->trigger(); }
    // The answer has to be queued before the command runs, because the command asks for it at
    // once. The filter index doubles as the number of the layout.
    void Export(const QString& typed, int filterIndex)
    {
        mSeams->dialogs.Choose({ File(typed) }, filterIndex);
        Run(QStringLiteral("mnuFileExport"));
    }
    // Shows the albums the filter dialog's `choices` find, as its OK does.
    static void Filter(const FilterChoices& choices)
    {
        bool matched = false;
        // The rebuild has to report no error and find at least one album. A failed check returns
        // from this helper and not from the test, which runs on but is marked as failed.
        QVERIFY(!MainWindow::Instance().FilteredTreeRebuild(BuildFilter(choices).query, matched) && matched);
    }
    QStringList Messages() const { return Described(mSeams->prompter.messages); }
    // The boxes as shown: an empty title shows the product name.
    static QStringList Shown(QList<Message> messages)
    {
        for (Message& message : messages)
            message = WithTitle(message);
        return Described(messages);
    }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    QTemporaryDir mDir;
};

void tst_ExportCommand::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    const int beatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int abba = mCollection->AddArtist(QStringLiteral("ABBA"));
    // Three albums with three tracks between them, and Gold with none. The album layouts therefore
    // report 3 records, and a search for "th" finds two tracks, "Come Together" and "Something".
    mCollection->AddAlbum(beatles, QStringLiteral("Abbey Road"),
        { QStringLiteral("Come Together"), QStringLiteral("Something") });
    mCollection->AddAlbum(beatles, QStringLiteral("Help!"), { QStringLiteral("Yesterday") });
    mCollection->AddAlbum(abba, QStringLiteral("Gold"));
    // Called for its effect: the window is up, with the collection open, before the test body
    // starts.
    MainWindow::Instance();
}

void tst_ExportCommand::cleanup()
{
    // The window goes first, while the collection and the fakes it works with still exist.
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    // The folder is shared by the tests, and some of them check that it is empty or that a name is
    // free.
    for (const QString& name : QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(File(name));
}

void tst_ExportCommand::exportsToTheChosenFile()
{
    // An earlier answer with type 4: the request below must open on that type, yet propose the
    // standard name and folder instead of a.txt.
    mSeams->dialogs.UsedBefore({}, CommonDialogAnswer { .files = { File("a.txt") }, .filterIndex = 4 });
    Export(QStringLiteral("list"), 2);

    const CommonDialogRequest& request = mSeams->dialogs.requests.at(0);
    QCOMPARE(request.mode, CommonDialogMode::Save);
    QCOMPARE(request.filter, ExportDialogFilter());
    QCOMPARE(request.flags, 34822);
    QCOMPARE(request.title, QStringLiteral("Export File - Save As   (also choose type of export below)"));
    QCOMPARE(request.fileName, QStringLiteral("Albumvault"));
    QCOMPARE(request.initDir, ProgramFolder());
    QCOMPARE(request.filterIndex, 4);
    QCOMPARE(
        Messages(), Shown({ Message { QString(), "3 records exported to file " + File("list.csv") + "." } }));
    QVERIFY(Bytes(File("list.csv")).startsWith("\"Artist Name\",\"Album Title\","));
    // The extension is part of the name written, so nothing may appear under the name as typed.
    QVERIFY(!QFile::exists(File("list")));
    QVERIFY(!Hourglass::IsBusy());

    // The next export opens on the type chosen this time, whatever a dialog
    // cancelled between offered; Cancel ends it quietly.
    mSeams->dialogs.Cancel();
    Run(QStringLiteral("mnuFileSaveAs"));
    mSeams->dialogs.Cancel();
    Run(QStringLiteral("mnuFileExport"));
    // Request 0 was the first export, 1 the cancelled Save As and 2 this one. It offers type 2,
    // chosen in the first, and no longer the 4 from before.
    QCOMPARE(mSeams->dialogs.requests.at(2).filterIndex, 2);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
}

void tst_ExportCommand::trackFilterWithEachLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("told");
    QTest::addColumn<int>("lines");
    // An album layout cannot apply a filter on tracks: it writes all 3 albums and says so, while
    // the track and song layouts write the 2 tracks found.
    QTest::newRow("albums as text") << 1 << true << 3;
    QTest::newRow("albums as csv") << 2 << true << 3;
    QTest::newRow("tracks") << 3 << false << 2;
    QTest::newRow("songs") << 5 << false << 2;
}

void tst_ExportCommand::trackFilterWithEachLayout()
{
    QFETCH(int, layout);
    QFETCH(bool, told);
    QFETCH(int, lines);
    FilterChoices songs;
    songs.searchText = QStringLiteral("th");
    Filter(songs);

    Export(QStringLiteral("out"), layout);

    const QString path = ExportFileName(File(QStringLiteral("out")), static_cast<ExportLayout>(layout));
    QList<Message> expected { ExportFinished(lines, path) };
    // The notice comes before the closing message, so it has to stand first in the list.
    if (told)
        expected.prepend(AllAlbumsExported());
    QCOMPARE(Messages(), Shown(expected));
    QCOMPARE(AllAlbumsExported(),
        (Message { QStringLiteral("All albums will be exported"),
            QStringLiteral("ALL album records will be exported, not just the ones you have filtered to "
                           "display.  Your filter criteria is based at least partially on track "
                           "information, and no track records are exported in this file type."),
            MsgIcon::Information }));
}

void tst_ExportCommand::nothingToExportShowsNothing()
{
    // The one album the filter found is no longer jazz.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre='Jazz' WHERE Title='Gold'"));
    FilterChoices jazz;
    jazz.genre = QStringLiteral("Jazz");
    Filter(jazz);
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre='Pop'"));

    Export(QStringLiteral("none.txt"), 1);

    QCOMPARE(Messages(), QStringList());
    QVERIFY(QDir(mDir.path()).isEmpty(QDir::Files | QDir::Hidden));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_ExportCommand::replacingTheNameWrittenIsAsked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("extension added, yes") << "list" << QList<MsgResult> { MsgResult::Yes } << true << true;
    QTest::newRow("extension added, no") << "list" << QList<MsgResult> { MsgResult::No } << true << false;
    // "list.b.txt" is written as "list.csv", a name the dialog did not ask about, so the command
    // has to ask.
    QTest::newRow("extension changed, no")
        << "list.b.txt" << QList<MsgResult> { MsgResult::No } << true << false;
    // The dialog itself asked about the name it returned.
    QTest::newRow("name kept") << "list.csv" << QList<MsgResult> {} << false << true;
}

void tst_ExportCommand::replacingTheNameWrittenIsAsked()
{
    QFETCH(QString, typed);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    const QString path = File(QStringLiteral("list.csv"));
    // The file has to exist before the export, both to bring up the question and to show by its
    // bytes whether it was replaced.
    WriteBytes(path, "old");
    mSeams->prompter.answers = answers;

    Export(typed, 2);

    QList<Message> expected;
    if (asked)
        expected.append(
            Message { ExportDialogTitle(), path + " already exists.\r\nDo you want to replace it?",
                MsgIcon::Exclamation, MsgButtons::YesNo, 2 });
    if (replaced)
        expected.append(ExportFinished(3, path));
    QCOMPARE(Messages(), Shown(expected));
    QCOMPARE(Bytes(path) == "old", !replaced);
}

void tst_ExportCommand::failureShowsItsDescription()
{
    // The column the filter reads, and the export does not, is gone since it was applied.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Notes='live' WHERE Title='Gold'"));
    FilterChoices notes;
    notes.searchText = QStringLiteral("live");
    notes.field = FilterField::Notes;
    Filter(notes);
    // The filter stays in the window and still names Notes, so the export's statement now fails
    // with SQLite's "no such column".
    mCollection->Run(QStringLiteral("ALTER TABLE tblAlbums RENAME COLUMN Notes TO Remarks"));

    Export(QStringLiteral("broken.txt"), 3);

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.at(0);
    QCOMPARE(shown.title, WithTitle({}).title);
    QCOMPARE(shown.icon, MsgIcon::None);
    QVERIFY2(shown.text.contains(QStringLiteral("no such column")), qPrintable(shown.text));
    QVERIFY(!QFile::exists(File(QStringLiteral("broken.txt"))));
    // The busy pointer has to be released on the failing path as well.
    QVERIFY(!Hourglass::IsBusy());
}

// These tests open a real window, so they need the application object that this macro sets up.
QTEST_MAIN(tst_ExportCommand)
#include "tst_ExportCommand.moc"
