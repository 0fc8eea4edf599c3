/*
 * Drives the Filter dialog through its own widgets and checks what it does to the catalog tree.
 * Each test starts with a small collection, fake seams that record message boxes, and a tree
 * window, which init() builds in that order and cleanup() takes down in reverse. A test either
 * opens the dialog modally from a menu, with a callback acting inside it, or shows it through
 * Dialog() and keeps control. The results are read from three places: the texts of the tree, the
 * window's current where clause with its values, and the recorded messages.
 */
#include "catalog/FilterBuilder.h"
#include "catalog/MainWindow.h"
#include "catalog/frmFilter.h"
#include "collection/Database.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

// Selects an entry by its exact text. A missing entry gives index -1, which would quietly clear
// the box, so that is reported as a failure naming the entry. The check leaves this helper, not
// the calling test, which runs on with the failure recorded.
void Choose(QComboBox* box, const QString& entry)
{
    const int index = box->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    box->setCurrentIndex(index);
}


} // namespace

class tst_frmFilter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensFreshFromBothMenus();
    void listErrorOpensWithWhatWasRead();
    void subGenresFollowTheGenre();
    void refusalsKeepTheDialogOpen();
    void okFiltersTheTree();
    void searchTextWithEnter();
    void noMatchOrErrorLeavesTheTree();
    void helpOverTheDialog();
    void captionsShowWhole();

private:
    MainWindow& Tree() { return MainWindow::Instance(); }
    QStringList Shown() { return TreeTexts(Tree().Tree(), Tree().Tree().Root()); }
    // Shows the dialog without running a modal loop, so the call returns and the test can click
    // and type in plain sequence. Opening it from a menu blocks until it closes, which is why the
    // menu test works from a callback instead.
    frmFilter& Dialog()
    {
        frmFilter& dialog = frmFilter::Load(Tree(), Tree());
        dialog.show();
        return dialog;
    }
    // Hands out a copy of the recorded messages, so a test has to ask again after each click to
    // see new ones.
    QList<Message> Messages() { return mSeams->prompter.messages; }
    // The tree shows the Jazz albums, as the Filter dialog leaves it.
    void FilterJazz() { QVERIFY(test::ShowGenre(Tree(), QStringLiteral("Jazz"))); }

    // Created before the collection and the tree window and released after both.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_frmFilter::initTestCase()
{
    UseTestEnvironment();
    // Gives every text the same width, so the padding behind letter prefixes such as "B:" does not
    // vary with the fonts of the machine and the expected tree texts can be fixed strings.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_frmFilter::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    // The rows are deliberately unsorted and repeat Rock, so the lists must sort and drop
    // duplicates. Rock also has a row with a NULL sub-genre, bound as a null string, which later
    // appears as an empty entry. Folk has no albums, so filtering on it finds nothing.
    for (const auto& [parent, child] : { std::pair<QVariant, QVariant> { "Rock", "Punk" },
             { "Rock", QVariant() }, { "Rock", "Brit Pop" }, { "Jazz", "Bebop" }, { "Folk", "Celtic" } })
        c.Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
            { parent, child.isValid() ? child : QVariant(QMetaType::fromType<QString>()) });
    // ListOrder 0 places Vinyl ahead of the CD entry that the new collection already has.
    c.Run(QStringLiteral("INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (0, 'Vinyl')"));
    const int beatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    // The sort name "davis" files this artist under D, although the displayed name starts with M.
    const int miles = c.AddArtist(QStringLiteral("Miles Davis"), {}, QStringLiteral("davis"));
    const int abbey = c.AddAlbum(beatles, QStringLiteral("Abbey Road"), { QStringLiteral("Come Together") });
    const int help = c.AddAlbum(beatles, QStringLiteral("Help!"), { QStringLiteral("Yesterday") });
    const int blue = c.AddAlbum(miles, QStringLiteral("Kind of Blue"), { QStringLiteral("So What") });
    // The two Beatles albums get a genre but no rating, which the blank-rating filter relies on.
    c.Run(QStringLiteral("UPDATE tblAlbums SET Genre = 'Rock' WHERE AlbumID IN (?, ?)"), { abbey, help });
    c.Run(
        QStringLiteral("UPDATE tblAlbums SET Genre = 'Jazz', Rating = '*****' WHERE AlbumID = ?"), { blue });
    // Called for its effect: the window comes up here, once the collection is filled.
    Tree();
}

// Qt Test runs this after a failed test too. The help window and the dialog go before the main
// window that owns them, and the collection goes after the window that displays it. The hourglass
// is global state, so it is set back for the next test.
void tst_frmFilter::cleanup()
{
    frmHelp::UnloadInstance();
    frmFilter::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    Hourglass::SetNormal();
}

void tst_frmFilter::opensFreshFromBothMenus()
{
    MainWindow& tree = Tree();
    // The flags start at the failing value, so a flag that never gets filled in cannot pass.
    struct Seen {
        bool busy = true;
        bool ownedModal = false;
        bool closed = false;
        QStringList genres, subGenres, mediaTypes, locations, ratings;
        QString ratingText, search, ratingFont, option;
        int selected = 0;
    };
    // Builds the callback that runs while the dialog is modal. It records the state first, then
    // dirties the fields, then closes the dialog, so the second opening shows whether anything
    // survived from the first.
    const auto look = [&](QList<Seen>& seen) {
        return [&](QWidget* modal) {
            auto* dialog = qobject_cast<frmFilter*>(modal);
            QVERIFY(dialog);
            Seen s;
            s.busy = Hourglass::IsBusy();
            s.ownedModal = dialog->parentWidget() == &tree && dialog->isModal();
            s.genres = Items(dialog->cmbGenre);
            s.subGenres = Items(dialog->cmbSubGenre);
            s.mediaTypes = Items(dialog->cmbMediaType);
            s.locations = Items(dialog->cmbLocation);
            s.ratings = Items(dialog->cmbAlbumRating);
            s.ratingText = dialog->cmbAlbumRating->currentText();
            s.search = dialog->txtTextSearch->text();
            s.ratingFont = dialog->cmbAlbumRating->font().family()
                + (dialog->cmbAlbumRating->font().bold() ? " bold" : "");
            // An empty selection has index -1, so each box adds 0 when nothing is chosen and at
            // least 1 otherwise. The sum is 0 just when all three are unselected.
            for (QComboBox* box : { dialog->cmbGenre, dialog->cmbMediaType, dialog->cmbLocation })
                s.selected += box->currentIndex() + 1;
            // Joining the captions of the checked options exposes both none and more than one; a
            // single default gives exactly "Song Title".
            for (QRadioButton* option : dialog->FieldOptions())
                if (option->isChecked())
                    s.option += option->text();
            seen.append(s);
            // What the user leaves behind must not come back next time.
            Choose(dialog->cmbGenre, QStringLiteral("Rock"));
            dialog->cmbAlbumRating->setEditText(QStringLiteral("**"));
            dialog->txtTextSearch->setText(QStringLiteral("abbey"));
            dialog->optNotes->setChecked(true);
            // The record is already appended, so size 1 means the first opening, which leaves by
            // Cancel; the second leaves by Esc.
            if (seen.size() == 1)
                dialog->cmdCancel->click();
            else
                QTest::keyClick(dialog->txtTextSearch, Qt::Key_Escape);
            seen.last().closed = !dialog->isVisible();
        };
    };
    QList<Seen> seen;
    // Sets an active filter first, so that cancelling has something it could wrongly discard.
    FilterJazz();
    // The callback has to be in place before trigger(), which does not return until the modal
    // dialog has closed.
    WhenModal(look(seen));
    Child<QAction>(tree, QStringLiteral("mnuEditFilter"))->trigger();
    WhenModal(look(seen));
    Child<QAction>(tree, QStringLiteral("mnuSearchSpecify"))->trigger();

    // Without this count the loop below would pass with nothing in it if a callback had never run
    // or had stopped early.
    QCOMPARE(seen.size(), 2);
    for (const Seen& s : std::as_const(seen)) {
        QVERIFY(!s.busy);
        QVERIFY(s.ownedModal);
        QVERIFY(s.closed);
        QCOMPARE(s.genres, (QStringList { "Folk", "Jazz", "Rock", " " }));
        QCOMPARE(s.subGenres, QStringList());
        QCOMPARE(s.mediaTypes, (QStringList { "Vinyl", "CD", " " }));
        QCOMPARE(s.locations, (QStringList { "Home", "On Loan", " " }));
        QCOMPARE(s.ratings, (QStringList { "*", "**", "***", "****", "*****", " " }));
        QCOMPARE(s.ratingText, QString());
        QCOMPARE(s.search, QString());
        // The family name depends on the machine, so just the bold suffix is checked.
        QVERIFY2(s.ratingFont.endsWith(" bold"), qPrintable(s.ratingFont));
        QCOMPARE(s.selected, 0);
        QCOMPARE(s.option, QStringLiteral("Song Title"));
    }
    QVERIFY(!frmFilter::IsLoaded());
    // Cancel and Esc leave the active filter.
    QCOMPARE(Tree().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? "));
    QCOMPARE(Tree().Filter().values, QVariantList { QStringLiteral("Jazz") });
    QVERIFY(Messages().isEmpty());
}

void tst_frmFilter::listErrorOpensWithWhatWasRead()
{
    mCollection->Run(QStringLiteral("DROP TABLE tblLocation"));
    // Starts busy on purpose: loading must restore the normal pointer even when one of the lists
    // cannot be read.
    Hourglass::SetBusy();
    frmFilter& dialog = Dialog();
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(
        Messages().at(0).text.contains(QStringLiteral("tblLocation")), qPrintable(Messages().at(0).text));
    QCOMPARE(Messages().at(0).title, WithTitle(Message {}).title);
    QCOMPARE(Items(dialog.cmbGenre), (QStringList { "Folk", "Jazz", "Rock", " " }));
    QCOMPARE(Items(dialog.cmbMediaType), (QStringList { "Vinyl", "CD", " " }));
    // The failed list lacks even the blank entry that ends the others.
    QCOMPARE(Items(dialog.cmbLocation), QStringList());
    QVERIFY(!Hourglass::IsBusy());
}

void tst_frmFilter::subGenresFollowTheGenre()
{
    frmFilter& dialog = Dialog();
    Choose(dialog.cmbGenre, QStringLiteral("Rock"));
    // The empty entry is Rock's NULL sub-genre and sorts first. Jazz has no such row, so its list
    // below holds Bebop alone.
    QCOMPARE(Items(dialog.cmbSubGenre), (QStringList { "", "Brit Pop", "Punk" }));
    QCOMPARE(dialog.cmbSubGenre->currentIndex(), -1);
    // Punk is selected so that changing the genre has an old choice to drop.
    Choose(dialog.cmbSubGenre, QStringLiteral("Punk"));
    Choose(dialog.cmbGenre, QStringLiteral("Jazz"));
    QCOMPARE(Items(dialog.cmbSubGenre), QStringList { "Bebop" });
    Choose(dialog.cmbGenre, QStringLiteral(" "));
    QCOMPARE(Items(dialog.cmbSubGenre), QStringList());
    QCOMPARE(dialog.cmbSubGenre->currentText(), QString());
}

void tst_frmFilter::refusalsKeepTheDialogOpen()
{
    FilterJazz();
    const QStringList before = Shown();
    frmFilter& dialog = Dialog();
    // A text of nothing but double quotes is empty once they are stripped, so it counts as no
    // criteria at all.
    dialog.txtTextSearch->setText(QStringLiteral("\"\""));
    dialog.cmdOK->click();
    // With a date field chosen, the search text must be readable as a date, and "not a day" is
    // not.
    dialog.optDateAdded->setChecked(true);
    dialog.txtTextSearch->setText(QStringLiteral("not \"a\" day"));
    Hourglass::SetBusy();
    dialog.cmdOK->click();

    QCOMPARE(Messages().size(), 2);
    QCOMPARE(Messages().at(0).title, QStringLiteral("No filtering criteria"));
    QCOMPARE(Messages().at(1).title, QStringLiteral("Invalid date specified"));
    QCOMPARE(
        dialog.txtTextSearch->text(), QStringLiteral("not a day")); // the quotes are gone from the box too
    QVERIFY(dialog.isVisible());
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(Shown(), before);
    QCOMPARE(Tree().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? "));
    QCOMPARE(Tree().Filter().values, QVariantList { QStringLiteral("Jazz") });
}

void tst_frmFilter::okFiltersTheTree()
{
    frmFilter& dialog = Dialog();
    Choose(dialog.cmbGenre, QStringLiteral("Rock"));
    // A single blank is a real choice, unlike an empty rating: it asks for albums without a
    // rating. The clause therefore accepts a blank, an empty string and Null, and both Beatles
    // albums match.
    dialog.cmbAlbumRating->setEditText(QStringLiteral(" "));
    dialog.cmdOK->click();

    QVERIFY(Messages().isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(Shown(),
        (QStringList {
            QStringLiteral(" Database=") + gDBPath, "  B:    The Beatles", "    Abbey Road", "    Help!" }));
    QCOMPARE(Tree().Filter().where,
        QStringLiteral(" Where tblAlbums.Genre=? And (tblAlbums.Rating=? or tblAlbums.Rating=? "
                       "or tblAlbums.Rating is Null)"));
    QCOMPARE(Tree().Filter().values, (QVariantList { "Rock", " ", "" }));
    QCOMPARE(Tree().SelectedTag(), QStringLiteral("Database"));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_frmFilter::searchTextWithEnter()
{
    frmFilter& dialog = Dialog();
    // The window has to be up before the box can take the focus and the keystrokes.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Choose(dialog.cmbGenre, QStringLiteral("Rock")); // a search text wins over the lists
    dialog.txtTextSearch->setFocus();
    QTest::keyClicks(dialog.txtTextSearch, QStringLiteral("what"));
    // Return in the text box sets off the dialog's default button, which is OK.
    QTest::keyClick(dialog.txtTextSearch, Qt::Key_Return);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(Shown(),
        (QStringList { QStringLiteral(" Database=") + gDBPath, "  D:    Miles Davis", "    Kind of Blue" }));
    // The typed text is wrapped in asterisks, so "what" becomes "*what*" and finds the song "So
    // What" whatever its case. Rock leaves no trace in the clause.
    QCOMPARE(Tree().Filter().where, QStringLiteral(" Where jetlike(tblTracks.Title, ?) "));
    QCOMPARE(Tree().Filter().values, QVariantList { QStringLiteral("*what*") });
}

void tst_frmFilter::noMatchOrErrorLeavesTheTree()
{
    FilterJazz();
    const QStringList before = Shown();
    frmFilter& dialog = Dialog();
    // Folk is in the genre list but no album has it, so the query succeeds with no rows.
    Choose(dialog.cmbGenre, QStringLiteral("Folk"));
    dialog.cmdOK->click();
    QCOMPARE(Messages(), QList<Message> { FilterNoMatch() });
    QVERIFY(dialog.isVisible());

    // Renaming the table while the dialog is open makes the next search fail in the database
    // rather than merely find nothing.
    mCollection->Run(QStringLiteral("ALTER TABLE tblTracks RENAME TO tblTracksGone"));
    dialog.txtTextSearch->setText(QStringLiteral("what"));
    dialog.cmdOK->click();
    QCOMPARE(Messages().size(), 2);
    const Message error = Messages().at(1);
    QCOMPARE(error.title, WithTitle(Message {}).title);
    // The dot does not match a line feed, so the table name must stand in the line directly above
    // the error number. The number itself is left open, with an optional minus sign.
    QVERIFY2(error.text.contains(QRegularExpression(QStringLiteral("tblTracks.*\r\nError number:-?\\d+$"))),
        qPrintable(error.text));
    QCOMPARE(error.icon, MsgIcon::None);

    QVERIFY(dialog.isVisible());
    QVERIFY(!Hourglass::IsBusy());
    // Asks whether the tree view would show if its window did, so the answer does not depend on
    // the main window being on screen.
    QVERIFY(Child<QTreeView>(Tree(), QStringLiteral("tvwDB"))->isVisibleTo(&Tree()));
    QCOMPARE(Shown(), before);
    QCOMPARE(Tree().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? "));
    QCOMPARE(Tree().Filter().values, QVariantList { QStringLiteral("Jazz") });
}

void tst_frmFilter::helpOverTheDialog()
{
    frmFilter& dialog = Dialog();
    QString heading, body;
    QWidget* owner = nullptr;
    // Heading, body and owner are copied out while the help window is open, because click()
    // returns after it has closed.
    WhenModal([&](QWidget* modal) {
        auto* help = qobject_cast<frmHelp*>(modal);
        QVERIFY(help);
        heading = ShownHelp(help).heading;
        body = ShownHelp(help).body;
        owner = help->parentWidget();
    });
    dialog.cmdHelpFilter->click();
    // The help window belongs to the dialog, not to the main window, so it stays above the dialog
    // that opened it.
    QCOMPARE(owner, &dialog);
    QCOMPARE(heading, QStringLiteral("Limiting the Artists and Albums Displayed"));
    const QStringList paragraphs = body.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs.size(), 6);
    QVERIFY(paragraphs.at(0).startsWith(QStringLiteral("When Albumvault starts up, it always displays")));
    // The runs of blanks here and at the end of the fifth paragraph are part of the expected text.
    QVERIFY(paragraphs.at(2).contains(QStringLiteral("in those fields.   This is very useful")));
    QVERIFY(paragraphs.at(4).endsWith(QStringLiteral("containing that song.  ")));
    QCOMPARE(paragraphs.at(5),
        QStringLiteral("Choose the \"Lookup Session\" field to display all albums added "
                       "during an Internet lookup session."));
}

void tst_frmFilter::captionsShowWhole()
{
    frmFilter& dialog = Dialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Filter the records displayed, based on your criteria."));
    // Equal minimum and maximum sizes mean the user cannot resize the window, so a caption that is
    // cut off would stay cut off.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.txtTextSearch->maxLength(), 80);
    QVERIFY(dialog.cmdOK->isDefault());
    // ALV_GRAB_DIR=<folder> keeps a picture of the window to look at.
    const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("frmFilter.png"))));

    CheckCaptionsShowWhole(dialog, 12 + 3 + 9);
    QGroupBox* field = dialog.frameField;
    // The title is measured in the frame's own font, since a title wider than its frame would be
    // clipped.
    QVERIFY(field->width() >= field->fontMetrics().horizontalAdvance(field->title()));
}

QTEST_MAIN(tst_frmFilter)
#include "tst_frmFilter.moc"
