/*
 * Tests the Search and Replace dialog from its widgets down to the stored rows. init() fills a
 * collection with titles that differ in case and filters the tree, so a rebuild can be recognised
 * by the filter being gone. A test fills in field, search text and replacement, queues an answer
 * for the confirmation when it wants the change to go ahead, and clicks OK. It then compares the
 * recorded messages, the table columns in row order and the state of the tree. Two data-driven
 * tests cover the fields that can be changed and the failures that must leave the data as it was.
 */
#include "catalog/TextReplace.h"
#include "catalog/MainWindow.h"
#include "catalog/frmReplace.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace alv;
using namespace alv::test;

class tst_frmReplace : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensFreshFromTheMenu();
    void refusalsKeepTheWindowOpen();
    void replacesEveryOccurrenceAndRebuildsTheTree();
    void fields_data();
    void fields();
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void captionsShowWhole();

private:
    MainWindow& Tree() { return MainWindow::Instance(); }
    // setParent() without flags would turn the dialog into a plain child widget inside the main
    // window, so its present window flags are passed along. Changing the parent also hides a
    // widget, so show() has to come last.
    frmReplace& Dialog()
    {
        frmReplace& dialog = frmReplace::Instance(MainWindow::Instance().Roles().tree);
        dialog.setParent(&Tree(), dialog.windowFlags());
        dialog.show();
        return dialog;
    }
    // Finds an option by object name, which lets the data rows name it as a string. The name must
    // be that of a radio button in the dialog, since findChild gives null for anything else.
    QRadioButton* Option(frmReplace& dialog, const QString& name)
    {
        return dialog.findChild<QRadioButton*>(name);
    }
    void Fill(frmReplace& dialog, const QString& option, const QString& find, const QString& replacement)
    {
        Option(dialog, option)->setChecked(true);
        dialog.txtOrig->setText(find);
        dialog.txtNew->setText(replacement);
    }
    // Reads one column in rowid order, so entry i belongs to row i + 1 and lists taken before and
    // after can be compared directly. Table and column are put into the statement as text because
    // SQL cannot bind identifiers. A NULL comes back as an empty string.
    QStringList Column(const QString& table, const QString& column)
    {
        return RowTexts(gDB, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(column, table));
    }
    QList<Message> Messages() { return mSeams->prompter.messages; }

    // Outlives the collection and the window, as cleanup() resets it last.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_frmReplace::initTestCase()
{
    UseTestEnvironment();
    // A constant width keeps the letter prefixes of the tree independent of the installed fonts.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_frmReplace::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    // The four titles cover the cases of replacing "rock" with "Rock": one match, two matches in
    // one title, a title that already reads "Rock", and one without a match.
    const int beatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int stones = c.AddArtist(QStringLiteral("Stones"));
    c.AddAlbum(beatles, QStringLiteral("rock of ages"), { QStringLiteral("One") });
    c.AddAlbum(beatles, QStringLiteral("ROCK and rock"), { QStringLiteral("Two") });
    c.AddAlbum(stones, QStringLiteral("Rock"), { QStringLiteral("Three") });
    c.AddAlbum(stones, QStringLiteral("Stone"), { QStringLiteral("Four") });
    // A filter that shows every album, for a rebuild of the tree to drop.
    c.Run(QStringLiteral("UPDATE tblAlbums SET Genre = 'Jazz'"));
    QVERIFY(test::ShowGenre(Tree(), QStringLiteral("Jazz")));
}

// The dialog is unloaded before the main window that is its parent, and the collection closes when
// no window uses it any more. The hourglass is shared by all tests and is reset for the next one.
void tst_frmReplace::cleanup()
{
    frmReplace::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    Hourglass::SetNormal();
}

void tst_frmReplace::opensFreshFromTheMenu()
{
    MainWindow& tree = Tree();
    QAction* replace = Child<QAction>(tree, QStringLiteral("mnuEditReplace"));
    QVERIFY(replace->isEnabled());
    // The flags start out false, so a check that was never reached counts as failed.
    struct Seen {
        bool ownedModal = false;
        QString title, orig, repl, chosen;
        int maxOrig = 0, maxNew = 0;
        bool closed = false;
    };
    QList<Seen> seen;
    // Runs inside the modal dialog. It notes the initial state, fills in every input and then
    // closes the dialog, so that leftovers would show up in the second record.
    const auto look = [&](QWidget* modal) {
        auto* dialog = qobject_cast<frmReplace*>(modal);
        QVERIFY(dialog);
        Seen s;
        s.ownedModal = dialog->parentWidget() == &tree && dialog->isModal();
        s.title = dialog->windowTitle();
        s.orig = dialog->txtOrig->text();
        s.repl = dialog->txtNew->text();
        s.maxOrig = dialog->txtOrig->maxLength();
        s.maxNew = dialog->txtNew->maxLength();
        // The names are joined, so an empty string proves that no option was checked at the start.
        for (QRadioButton* option : dialog->Options())
            if (option->isChecked())
                s.chosen += option->objectName();
        // What the user leaves behind must not come back next time.
        Fill(*dialog, QStringLiteral("optLabel"), QStringLiteral("rock"), QStringLiteral("Rock"));
        // The record is appended at the end here, so an empty list means the first opening. That
        // one leaves by the Cancel button, the second by closing the window.
        if (seen.isEmpty())
            dialog->cmdCancel->click();
        else
            dialog->close();
        s.closed = !dialog->isVisible();
        seen.append(s);
    };
    // Must be set up before trigger(), which blocks until the dialog is gone.
    WhenModal(look);
    replace->trigger();
    // Leaving the dialog unloads it, so the next trigger builds a new one with empty boxes.
    QVERIFY(!frmReplace::IsLoaded());
    WhenModal(look);
    replace->trigger();

    // Makes sure both callbacks ran to their end; the loop below would accept an empty list.
    QCOMPARE(seen.size(), 2);
    for (const Seen& s : std::as_const(seen)) {
        QVERIFY(s.ownedModal);
        QCOMPARE(s.title, QStringLiteral("Search and Replace"));
        QCOMPARE(s.orig, QString());
        QCOMPARE(s.repl, QString());
        QCOMPARE(s.chosen, QString());
        QCOMPARE(s.maxOrig, 255);
        QCOMPARE(s.maxNew, 255);
        QVERIFY(s.closed);
    }
    QVERIFY(Messages().isEmpty());
    // The fields were filled in for the Label column both times, so four empty labels show that
    // neither way out wrote anything.
    QCOMPARE(Column(QStringLiteral("tblAlbums"), QStringLiteral("Label")), QStringList(4, QString()));
}

// Clicks OK four times, each attempt getting one step further: no field chosen, no replacement, no
// match, and a confirmation answered with No. The window must stay open with its entries
// throughout, and the titles must stay as they were.
void tst_frmReplace::refusalsKeepTheWindowOpen()
{
    const QStringList titles = Column(QStringLiteral("tblAlbums"), QStringLiteral("Title"));
    frmReplace& dialog = Dialog();
    dialog.txtOrig->setText(QStringLiteral("  rock  "));
    // Both the field and the replacement are missing here, and the message names the field, so
    // that check comes first.
    dialog.cmdOK->click();
    dialog.optAlbumTitle->setChecked(true);
    // Blanks alone count as no replacement, even for Album Title, which otherwise keeps the blanks
    // around a text.
    dialog.txtNew->setText(QStringLiteral("   "));
    dialog.cmdOK->click();
    QCOMPARE(dialog.txtOrig->text(), QStringLiteral("rock")); // both boxes trimmed
    QCOMPARE(dialog.txtNew->text(), QString());
    // No title contains "roll", so the search ends before any confirmation is asked.
    dialog.txtOrig->setText(QStringLiteral("roll"));
    dialog.txtNew->setText(QStringLiteral("Rock"));
    dialog.cmdOK->click();
    // Occurs in "rock of ages" alone, hence the count of 1 in the confirmation.
    dialog.txtOrig->setText(QStringLiteral("ages"));
    dialog.cmdOK->click(); // the confirmation's default is No

    const QList<Message> expected {
        { QStringLiteral("Field not indicated"),
            QStringLiteral("You must indicate which field you want to change."), MsgIcon::Exclamation },
        { QStringLiteral("Text not specified"),
            QStringLiteral("Both the original text and the new replacement text must be specified."),
            MsgIcon::Exclamation },
        { QStringLiteral("Not found"),
            QStringLiteral("The text you specified was not found in the selected field in any records.") },
        { QStringLiteral("Confirmation"),
            QStringLiteral(
                "The number of records that contain \"ages\" is: 1.  Are you sure you want to replace "
                "this part of the selected field with \"Rock\" for every one of these records in your "
                "database?"),
            MsgIcon::None, MsgButtons::YesNo, 2 },
    };
    QCOMPARE(Messages(), expected);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.optAlbumTitle->isChecked());
    QCOMPARE(dialog.txtOrig->text(), QStringLiteral("ages"));
    QCOMPARE(dialog.txtNew->text(), QStringLiteral("Rock"));
    QCOMPARE(Column(QStringLiteral("tblAlbums"), QStringLiteral("Title")), titles);
    QCOMPARE(Tree().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? "));
}

void tst_frmReplace::replacesEveryOccurrenceAndRebuildsTheTree()
{
    // The trigger logs each album row that is updated, even if the new value equals the old one,
    // which comparing titles could not reveal. Temporary objects leave the collection file's own
    // schema alone and belong to a single connection, so the log covers writes made over that
    // connection.
    mCollection->Run(QStringLiteral("CREATE TEMP TABLE touched (id INTEGER)"));
    mCollection->Run(QStringLiteral("CREATE TEMP TRIGGER logAlbums AFTER UPDATE ON tblAlbums BEGIN INSERT "
                                    "INTO touched VALUES (old.rowid); END"));
    frmReplace& dialog = Dialog();
    Fill(dialog, QStringLiteral("optAlbumTitle"), QStringLiteral("rock"), QStringLiteral("Rock"));
    // Queued in advance because the confirmation is asked during click(). Without it the prompter
    // would answer No.
    mSeams->prompter.answers = { MsgResult::Yes };
    Hourglass::SetNormal();
    dialog.cmdOK->click();

    // "Rock" is already so: neither counted nor written.
    QCOMPARE(Messages(),
        (QList<Message> {
            ReplaceConfirmation(QStringLiteral("rock"), QStringLiteral("Rock"), 2), UpdateCompleted() }));
    // The search ignores case and replaces each occurrence: "ROCK and rock" becomes "Rock and
    // Rock".
    QCOMPARE(Column(QStringLiteral("tblAlbums"), QStringLiteral("Title")),
        (QStringList { "Rock of ages", "Rock and Rock", "Rock", "Stone" }));
    QCOMPARE(RowTexts(gDB, QStringLiteral("SELECT id FROM touched ORDER BY id")), (QStringList { "1", "2" }));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!Hourglass::IsBusy());
    // The rebuilt tree starts without the Jazz filter that init() had set.
    QCOMPARE(Tree().Filter().where, QString());
    QCOMPARE(Tree().Filter().values, QVariantList());
    CatalogNode root = Tree().Tree().Root();
    root.Child(0).SetExpanded(true);
    // The albums come out sorted by their new titles, so "Rock and Rock" stands before "Rock of
    // ages" although it was added later.
    QCOMPARE(TreeTexts(Tree().Tree(), root),
        (QStringList { QStringLiteral(" Database=") + gDBPath, "  B:    The Beatles", "    Rock and Rock",
            "    Rock of ages", "  S:    Stones", "    Rock", "    Stone" }));
}

// Each row gives the column's values before, what is typed, what the replacement box shows
// afterwards, the values expected after, and the number of records the confirmation must state.
void tst_frmReplace::fields_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("used"); // the replacement, as the box shows it afterwards
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("rows");

    // The blanks around "Shelf" are dropped. "home shelf" becomes "Shelf shelf": the match ignores
    // case, and the rest of the value stays. "On Loan" does not match, which leaves 3 records.
    QTest::newRow("Location trimmed")
        << "optLocation"
        << "tblAlbums"
        << "Location" << QStringList { "Home", "home shelf", "On Loan", "Home" } << "home"
        << "  Shelf  "
        << "Shelf" << QStringList { "Shelf", "Shelf shelf", "On Loan", "Shelf" } << 3;
    // Part of a value is enough: "cd-r" becomes "Compact disc-r". The empty value stays empty and
    // is not counted.
    QTest::newRow("Media Type trimmed")
        << "optMediaType"
        << "tblAlbums"
        << "MediaType" << QStringList { "CD", "cd-r", "Vinyl", "" } << "cd"
        << " Compact disc "
        << "Compact disc" << QStringList { "Compact disc", "Compact disc-r", "Vinyl", "" } << 2;
    // In titles the outer blanks matter. " of " does not match inside a word, and " in  " is
    // inserted with both trailing blanks, giving "Best in  Blue".
    QTest::newRow("Album Title keeps outer blanks")
        << "optAlbumTitle"
        << "tblAlbums"
        << "Title" << QStringList { "Best of Blue", "Blue", "Kind of Blue", "Abbey" } << " of "
        << " in  "
        << " in  " << QStringList { "Best in  Blue", "Blue", "Kind in  Blue", "Abbey" } << 2;
    // As a wildcard, "k*s" would also match "Rock Star" and "Rockstar". Taken literally it matches
    // "Rock*Star" alone, where "Roc", "k S" and "tar" join to "Rock Star".
    QTest::newRow("asterisk is a character")
        << "optSongTitle"
        << "tblTracks"
        << "Title" << QStringList { "Rock*Star", "Rock Star", "Rockstar", "*" } << "k*s"
        << "k S"
        << "k S" << QStringList { "Rock Star", "Rock Star", "Rockstar", "*" } << 1;
    // The quotes are part of the search text, so the plain "hi" is left alone. The single quotes
    // in the replacement must reach the column unchanged as well.
    QTest::newRow("double quote") << "optNotesTrack"
                                  << "tblTracks"
                                  << "Notes" << QStringList { "Say \"Hi\" now", "hi", "\"", "" } << "\"hi\""
                                  << "'Hello'"
                                  << "'Hello'" << QStringList { "Say 'Hello' now", "hi", "\"", "" } << 1;
    QTest::newRow("Artist Name") << "optArtistName"
                                 << "tblArtists"
                                 << "Artist" << QStringList { "Beatles", "Stones" } << "STONES"
                                 << "Rolling Stones"
                                 << "Rolling Stones" << QStringList { "Beatles", "Rolling Stones" } << 1;
}

void tst_frmReplace::fields()
{
    QFETCH(QString, option);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, before);
    QFETCH(QString, find);
    QFETCH(QString, typed);
    QFETCH(QString, used);
    QFETCH(QStringList, after);
    QFETCH(int, rows);
    // Overwrites the rows from init() with the values under test. Row ids start at 1 in the new
    // collection, hence i + 1.
    for (qsizetype i = 0; i < before.size(); ++i)
        mCollection->Run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column),
            { before.at(i), static_cast<int>(i + 1) });
    // Taken after the start values are written, so a later difference can come from the
    // replacement alone. It is compared just for the artist table, because the other fields may
    // change titles or locations on purpose.
    const QStringList otherFields = RowTexts(gDB,
        QStringLiteral("SELECT ar.SortName, al.Artist, al.Title, al.Location FROM tblArtists ar "
                       "JOIN tblAlbums al ON al.ArtistID = ar.ArtistID ORDER BY al.AlbumID"));

    frmReplace& dialog = Dialog();
    Fill(dialog, option, find, typed);
    mSeams->prompter.answers = { MsgResult::Yes };
    dialog.cmdOK->click();

    // The confirmation quotes the replacement as it will be stored, after any trimming, not as it
    // was typed.
    QCOMPARE(Messages(), (QList<Message> { ReplaceConfirmation(find, used, rows), UpdateCompleted() }));
    QCOMPARE(dialog.txtNew->text(), used);
    QCOMPARE(Column(table, column), after);
    if (table == QLatin1String("tblArtists")) // the sort name and the albums' copies of the name stay
        QCOMPARE(RowTexts(gDB,
                     QStringLiteral("SELECT ar.SortName, al.Artist, al.Title, al.Location FROM tblArtists ar "
                                    "JOIN tblAlbums al ON al.ArtistID = ar.ArtistID ORDER BY al.AlbumID")),
            otherFields);
}

void tst_frmReplace::failuresChangeNothing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("description");

    // "Slot 2" becomes 21 characters, one past the field's 20.
    QTest::newRow("longer than the field")
        << "optSlot"
        << "Jukebox_Slot"
        << "Shelf number twenty" << QString() << "Jukebox_Slot in tblAlbums longer than the 20 characters";
    // The trigger refuses album 2 only, so album 1 may already have been written when the error
    // comes. ABORT undoes the failing statement but not earlier ones, so restoring album 1 takes a
    // rollback of the whole replacement.
    QTest::newRow("the database refuses a row")
        << "optAlbumTitle"
        << "Title"
        << "Shelf"
        << "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblAlbums WHEN old.AlbumID = 2 "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"
        << "disk full";
}

void tst_frmReplace::failuresChangeNothing()
{
    QFETCH(QString, option);
    QFETCH(QString, column);
    QFETCH(QString, replacement);
    QFETCH(QString, trigger);
    QFETCH(QString, description);
    // Fills the column with "Slot 1" to "Slot 4", so all four rows match "slot" and would change.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET %1 = 'Slot ' || AlbumID").arg(column));
    if (!trigger.isEmpty())
        mCollection->Run(trigger);
    const QStringList before = Column(QStringLiteral("tblAlbums"), column);
    frmReplace& dialog = Dialog();
    Fill(dialog, option, QStringLiteral("slot"), replacement);
    mSeams->prompter.answers = { MsgResult::Yes };
    dialog.cmdOK->click();

    // The first message is the confirmation, answered with Yes; the second is the error.
    QCOMPARE(Messages().size(), 2);
    const Message error = Messages().at(1);
    QVERIFY2(error.text.contains(description), qPrintable(error.text));
    // Rebuilds the message from its own text, so this compares title, icon and buttons with the
    // defaults. The wording was checked in the line above.
    QCOMPARE(error, WithTitle(Message { QString(), error.text }));
    QCOMPARE(Column(QStringLiteral("tblAlbums"), column), before);
    QVERIFY(dialog.isVisible());
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(Tree().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? ")); // the tree was not rebuilt
}

void tst_frmReplace::captionsShowWhole()
{
    frmReplace& dialog = Dialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window has a fixed size, so the user could not enlarge it to read a caption that is cut
    // off.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("frmReplace.png"))));

    // These two fields normally take their values from lists, and a replacement can put in any
    // text, so the hint has to be there.
    QCOMPARE(dialog.optMediaType->toolTip(),
        QStringLiteral("Change only to valid values from the Media Type list."));
    QCOMPARE(
        dialog.optLocation->toolTip(), QStringLiteral("Change only to valid values from the Location list."));
    CheckCaptionsShowWhole(dialog, 3 + 16 + 2);
    // The label wraps its text, so the height needed depends on its width.
    QVERIFY(dialog.Label1->height() >= dialog.Label1->heightForWidth(dialog.Label1->width()));
    QGroupBox* frame = dialog.FrameSearchField;
    QVERIFY(frame->width() >= frame->fontMetrics().horizontalAdvance(frame->title()));
}

QTEST_MAIN(tst_frmReplace)
#include "tst_frmReplace.moc"
