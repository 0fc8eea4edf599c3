/*
 * Drives the report selection window through its own widgets and checks what it lists, what it
 * warns about and what it hands to the report engine. Before a test runs, init() puts up fake
 * seams, a fake engine and a collection of five albums; cleanup() unloads the windows first and
 * then drops those. The window fills its lists while it loads, so a test that needs other data
 * changes the tables before it first calls Window(). Pick and Check stand in for the user, and
 * ModalWatch answers the modal windows that a click opens. Warnings end up in the fake prompter,
 * read through Messages(), and reports that were run in mEngine->prepared.
 */
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "collection/Snapshot.h"
#include "common/DesignUnits.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "reports/AlbumCheckList.h"
#include "reports/AlbumCheckModel.h"
#include "reports/ReportDescriptions.h"
#include "reports/ReportNames.h"
#include "reports/ReportSelectionTexts.h"
#include "reports/ReportSketchBox.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <tuple>

using namespace alv;
using namespace alv::test;

namespace {

// Reads the model rather than the painted rows, so entries scrolled out of view count too and the
// window need not be shown. The result follows row order, which lets tests use a position in it as
// a row number.
QStringList Items(const QAbstractItemView* list)
{
    QStringList items;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        items.append(list->model()->index(i, 0).data().toString());
    return items;
}

// Rows come back in ascending order. A row without a check state gives an invalid variant, which
// is not equal to Qt::Checked and so counts as unchecked.
QList<int> CheckedRows(const QAbstractItemView* list)
{
    QList<int> rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        if (list->model()->index(i, 0).data(Qt::CheckStateRole) == Qt::Checked)
            rows.append(i);
    }
    return rows;
}

// Sets the checkmark of an entry as a click on its box does.
void Check(QAbstractItemView* list, int row)
{
    // The result of setData is verified so that a refused change is not taken for a checkmark.
    // QVERIFY returns from this helper alone: the failure is recorded, but the calling test
    // carries on with its next line.
    QVERIFY(list->model()->setData(list->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole));
}

// Picks an entry of a filter list as the user does.
void Pick(QComboBox* list, const QString& text)
{
    // The whole text has to match: in the rating list "***" must give index 2, not the first entry
    // that begins with a star, and the blank entry is found as a single space.
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(index >= 0, qPrintable(text));
    // The index is set before the signal goes out, so a slot that reads currentText() already sees
    // the new entry.
    list->setCurrentIndex(index);
    // QComboBox sends activated() for a choice made by the user and not for setCurrentIndex(), so
    // it is emitted by hand here. Without it a filter tied to that signal would never be applied.
    emit list->activated(index);
}

// Every modal window that comes up while it lives: `work` runs on it, then
// it is closed, so an unexpected one cannot hang the test.
class ModalWatch : public QObject {
public:
    // The names carry their namespace, as in "alv::frmPreview", because they come from the meta
    // object.
    QStringList seen; // class names, in order

    // With no `work` the watch just notes each window and closes it. It has to exist before the
    // click that opens the window, since that click returns only once the modal window is gone.
    explicit ModalWatch(std::function<void(QWidget*)> work = {}) : mWork(std::move(work))
    {
        connect(&mTimer, &QTimer::timeout, this, [this] { Check(); });
        // A zero interval fires each time the event loop has run out of pending events. That
        // includes the nested loop of a modal window, which is how Check() gets to run while the
        // test itself is stuck inside click().
        mTimer.start(0);
    }

private:
    // Runs on every timer tick and handles at most one window per call. A window that opens after
    // this one has closed is picked up by a later tick.
    void Check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // mBusy keeps a tick from starting on the same window again when mWork itself runs the
        // event loop, which would note it twice and run the work inside itself.
        if (!modal || mBusy || !modal->isVisible())
            return;
        mBusy = true;
        // Noted before the work runs, so the window is on record even if the work closes it or
        // gives up early on a failed check.
        seen.append(QString::fromLatin1(modal->metaObject()->className()));
        if (mWork)
            mWork(modal);
        // The work may have closed the window already, as reportsMenu does by clicking cmdClose.
        if (modal->isVisible())
            modal->close();
        mBusy = false;
    }

    // May be empty, and is tested for that before it is called; calling an empty std::function
    // would throw.
    std::function<void(QWidget*)> mWork;
    // A member, so the ticks end with the watch: once it leaves its scope no further window is
    // closed.
    QTimer mTimer;
    bool mBusy = false;
};

// Entries read "artist - title". The Beatles are shown with their article but are not sorted by
// it: by the text shown they would come after Coltrane, yet they stand before.
const QString kArrival = QStringLiteral("Abba - Arrival");
const QString kAbbey = QStringLiteral("The Beatles - Abbey Road");
const QString kHelp = QStringLiteral("The Beatles - Help!");
const QString kBlue = QStringLiteral("Coltrane - Blue Train");
const QString kGiant = QStringLiteral("Coltrane - Giant Steps");
// In the order of the unfiltered list, so the row numbers in the tests are positions in here: 0
// Arrival, 1 Abbey Road, 2 Help!, 3 Blue Train, 4 Giant Steps. Inserting an album means going
// through those numbers.
const QStringList kEveryAlbum { kArrival, kAbbey, kHelp, kBlue, kGiant };

} // namespace

// Qt Test calls the private slots by name. A slot ending in _data supplies the rows for the slot
// it is named after, and init() and cleanup() surround each row, so no row sees the filters or
// checkmarks of the one before.
class tst_frmReportSelection : public QObject {
    Q_OBJECT

private slots:
    // Called once, ahead of the first init().
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();

    void loadState();
    void albumList_data();
    void albumList();
    void deleteClearsFilter_data();
    void deleteClearsFilter();
    void checkmarks();
    void albumListFilledAtOnce();
    void typedRating();
    void help();
    void descriptions_data();
    void descriptions();
    void unlistedNames();
    void runWarnings_data();
    void runWarnings();
    void includeExclude_data();
    void includeExclude();
    void staysOpenAfterPreview();
    void reportsMenu();
    void failingQueries();
    void captionsShowWhole();
    void longAlbumEntriesReadWhole();
    void entriesInAnyScript();

private:
    // The first call after an unload loads the window and runs its queries; later calls give the
    // same window with its state kept. Where the call stands in a test therefore matters, as in
    // failingQueries, which breaks a table before it.
    frmReportSelection& Window() { return frmReportSelection::Instance(); }
    // A copy of what has been shown since init(). Nothing clears it between steps unless the test
    // does so itself, so a size of 1 means one message in the whole test so far.
    QList<Message> Messages() const { return mSeams->prompter.messages; }

    // These three are built in this order by init() and dropped in the reverse order by cleanup(),
    // after the windows that work with them.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<FakeReportEngine> mEngine;
    std::unique_ptr<TestCollection> mCollection;
    // Maps the text of an entry to its AlbumID, so tests can name albums by what the list shows.
    // init() fills it and cleanup() empties it, as the ids belong to one collection.
    QHash<QString, qint64> mIds; // by list entry
};

// The five albums differ so that each filter and each report condition picks out its own set.
// Changing a value here shifts the expected lists in albumList_data, runWarnings_data and other
// tests.
void tst_frmReportSelection::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mEngine = std::make_unique<FakeReportEngine>();
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    const int abba = c.AddArtist(QStringLiteral("Abba"));
    // The article is given apart from the name: the list shows "The Beatles", while the lower-case
    // form is there for sorting. With it the group falls between Abba and Coltrane.
    const int beatles
        = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    const int coltrane = c.AddArtist(QStringLiteral("Coltrane"));
    // Adds an album with one song and then sets the columns named in `set`. That text goes into
    // the statement as it is, so it must hold one placeholder per entry of `values`, in the same
    // order.
    const auto album = [&](const QString& entry, int artist, const QString& title, const QString& set,
                           const QVariantList& values) {
        const int id = c.AddAlbum(artist, title, { title + QStringLiteral(" (song)") });
        // The id is appended last because its placeholder comes last. Help! passes three values,
        // so with the id there are four for the four question marks.
        c.Run(QStringLiteral("UPDATE tblAlbums SET %1 WHERE AlbumID = ?").arg(set),
            values + QVariantList { id });
        mIds.insert(entry, id);
    };
    // Shares its genre with Abbey Road and its rating with Help!, so neither filter alone singles
    // it out; Rock together with LP does.
    album(kArrival, abba, QStringLiteral("Arrival"),
        QStringLiteral("Genre=?, MediaType=?, Location=?, Rating=?"),
        { QStringLiteral("Rock"), QStringLiteral("LP"), QStringLiteral("Home"), QStringLiteral("***") });
    // Trade=-1 makes this the one album on the trade list. The apostrophe in the location must
    // survive being used as a filter value.
    album(kAbbey, beatles, QStringLiteral("Abbey Road"),
        QStringLiteral("Genre=?, SubGenre=?, MediaType=?, Location=?, Rating=?, Trade=-1"),
        { QStringLiteral("Rock"), QStringLiteral("Classic"), QStringLiteral("CD"), QStringLiteral("Mom's"),
            QStringLiteral("*****") });
    // Has a genre with double quotes in it and no location. Its own rating is three stars, while
    // its song is given four just below.
    album(kHelp, beatles, QStringLiteral("Help!"), QStringLiteral("Genre=?, MediaType=?, Rating=?"),
        { QStringLiteral("Say \"Hi\""), QStringLiteral("CD"), QStringLiteral("***") });
    // The genre is the word Genre itself, the same as the column's name. No rating is set, which
    // keeps the album out of Albums by Rating, and Borrowed=-1 puts it on the borrowed list.
    album(kBlue, coltrane, QStringLiteral("Blue Train"),
        QStringLiteral("Genre=?, SubGenre=?, MediaType=?, Location=?, Borrowed=-1"),
        { QStringLiteral("Genre"), QStringLiteral("Bebop"), QStringLiteral("LP"), QStringLiteral("Home") });
    // Has no genre, location or rating, but is the one album with a slot, which is what Albums by
    // Slot looks for.
    album(kGiant, coltrane, QStringLiteral("Giant Steps"), QStringLiteral("MediaType=?, Jukebox_Slot=?"),
        { QStringLiteral("Tape's"), QStringLiteral("0007") });
    // A song rated higher than its album.
    c.Run(QStringLiteral("UPDATE tblTracks SET Rating='****' WHERE AlbumID=?"), { mIds.value(kHelp) });

    // Rock occurs three times and must still give a single genre entry. Its children are inserted
    // as Punk, Classic, alt, so the expected order alt, Classic, Punk proves a sort that ignores
    // case; a plain one would put alt last.
    for (const auto& [parent, child] : { std::pair { "Rock", "Punk" }, { "Rock", "Classic" },
             { "Rock", "alt" }, { "Genre", "Bebop" }, { "Say \"Hi\"", "Quoted" } })
        c.Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
            { QString::fromUtf8(parent), QString::fromUtf8(child) });
    // Inserted out of order on purpose: the list must follow ListOrder and show Tape's (2) before
    // LP (3) and DVD (4). No album is a DVD, so picking it empties the album list.
    c.Run(QStringLiteral(
        "INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (3, 'LP'), (2, 'Tape''s'), (4, 'DVD')"));
    // Order 0 puts Mom's ahead of Home, which the alphabet would not.
    c.Run(QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (0, 'Mom''s')"));
}

// Runs after a failed test too, so it has to cope with windows left open at any point.
void tst_frmReportSelection::cleanup()
{
    // Owned windows go before their owners: the preview and the help window have the selection
    // window as parent, and that one has the main window when opened from its menu. A parent
    // widget deletes its children, so the reverse order would pull them away first.
    frmPreview::UnloadInstance();
    frmHelp::UnloadInstance();
    frmReportSelection::UnloadInstance();
    MainWindow::UnloadInstance();
    mIds.clear();
    // The data and the fakes go once no window is left that could still query or report to them.
    mCollection.reset();
    mEngine.reset();
    mSeams.reset();
    // Some tests set the hourglass themselves; one that failed halfway must not leave it on for
    // the next.
    Hourglass::SetNormal();
}

void tst_frmReportSelection::loadState()
{
    // Set beforehand so that the check after loading means something: it is the load that has to
    // put the pointer back.
    Hourglass::SetBusy();
    frmReportSelection& w = Window();
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(Messages(), QList<Message>());

    QCOMPARE(w.windowTitle(), QStringLiteral("Report Selection"));
    QVERIFY(w.isModal());
    // Together with equal minimum and maximum sizes this makes a dialog of fixed size.
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(Items(w.lbReports), ReportNames());
    QCOMPARE(w.ReportName(), QString());
    // The closing single space is the blank entry by which the user drops a filter. It is a real
    // entry and differs from the empty text the lists start with.
    QCOMPARE(Items(w.cmbGenre), (QStringList { "Genre", "Rock", "Say \"Hi\"", " " }));
    QCOMPARE(Items(w.cmbMediaType), (QStringList { "CD", "Tape's", "LP", "DVD", " " }));
    QCOMPARE(Items(w.cmbLocation), (QStringList { "Mom's", "Home", "On Loan", " " }));
    // Empty text, not a space: at the start no entry is chosen at all, not even the blank one.
    for (QComboBox* list : { w.cmbGenre, w.cmbSubGenre, w.cmbMediaType, w.cmbLocation }) {
        QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
        QCOMPARE(list->currentText(), QString());
    }
    // Sub-genres depend on the genre, so there is nothing to offer until one is picked.
    QCOMPARE(w.cmbSubGenre->count(), 0);
    // The one filter that takes typed text, which is why it has rules of its own for when that
    // text applies; see typedRating.
    QVERIFY(w.cmbAlbumRating->isEditable());
    QCOMPARE(w.cmbAlbumRating->currentText(), QString());
    QCOMPARE(Items(w.cmbAlbumRating), (QStringList { "*", "**", "***", "****", "*****", " " }));
    const QList<std::tuple<QWidget*, QString, bool>> fonts {
        { w.lblSelectReport, "MS Sans Serif", true },
        { w.lbReports, "MS Sans Serif", false },
        { w.cmbAlbumRating, "Times New Roman", true },
    };
    for (const auto& [control, family, bold] : fonts) {
        // QFont::family() gives the name that was asked for, not the font found for it, so this
        // holds on machines without these fonts.
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pointSizeF(), 9.75);
        QCOMPARE(control->font().bold(), bold);
    }
    QCOMPARE(w.lblReportDesc->text(), QStringLiteral("Select a report from the list"));
    QCOMPARE(w.picReport->Sketch(), 0);
    QVERIFY(w.optAll->isChecked());
    QVERIFY(!w.cmdCheckAll->isEnabled());
    QVERIFY(!w.cmdRemoveChecks->isEnabled());
    // The window has not been shown, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the label would appear if the window did.
    QVERIFY(!w.lblSQL->isVisibleTo(&w));

    // Every album, by the artist's sort name and then the title, each with its id.
    QCOMPARE(Items(w.lbArtistAlbum), kEveryAlbum);
    QCOMPARE(w.AlbumFilter(), QList<SqlCondition>());
    // AlbumIDs() runs parallel to the list: the id at a position belongs to the entry in that row.
    QList<qint64> ids;
    for (const QString& entry : kEveryAlbum)
        ids.append(mIds.value(entry));
    QCOMPARE(w.AlbumIDs(), ids);
    // Without this flag the view would offer no box to click.
    QVERIFY(w.lbArtistAlbum->model()->flags(w.lbArtistAlbum->model()->index(0, 0)) & Qt::ItemIsUserCheckable);

    // The texts the user reads.
    const QList<std::pair<QString, QString>> texts {
        { w.lblSelectReport->text(), "Select a report:" },
        { w.lblReportTitle->text(), "Report title:" },
        { w.txtReportTitle->toolTip(),
            "You can type any title you want to appear at the top of this report." },
        { w.lblInstructions->text(), "Limit the report to albums matching the following criteria:" },
        { w.lblGenre->text(), "Genre" },
        { w.Label1->text(), "Sub-Genre" },
        { w.lblMediaType->text(), "Media Type" },
        { w.lblLocation->text(), "Location" },
        { w.lblRating->text(), "Rating" },
        { w.lblAlbumRatingText->text(), "(1 to 5 stars)" },
        { w.cmdRunReport->text(), "&Preview Report" },
        { w.cmdClose->text(), "&Close" },
        { w.cmdHelp->text(), "&Help" },
        { w.FrameAlbums->title(), "Album Selection" },
        { w.optAll->text(), "Include all albums listed below." },
        { w.optInclude->text(), "Include only the albums I place a checkmark next to." },
        { w.optExclude->text(), "Exclude the albums I place a checkmark next to." },
        { w.cmdRemoveChecks->text(), "&Remove all checkmarks" },
        { w.cmdCheckAll->text(), "C&heckmark all albums" },
    };
    // text() keeps the ampersand that marks the shortcut letter, so the expected strings have it
    // too: "&Preview Report" answers to Alt+P.
    for (const auto& [shown, expected] : texts)
        QCOMPARE(shown, expected);
    QCOMPARE(w.txtReportTitle->maxLength(), 255);
}

// Each row gives a report, five filter choices and the entries that must remain. An empty string
// leaves that control alone, which is not the same as picking the blank entry. The expected
// entries keep the order of kEveryAlbum.
void tst_frmReportSelection::albumList_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("filters"); // genre, sub-genre, media type, location, rating
    QTest::addColumn<QStringList>("listed");

    const QStringList none { "", "", "", "", "" };
    QTest::newRow("no filter") << "" << none << kEveryAlbum;
    // Rock alone leaves two albums, so the next two rows can show that a second filter narrows the
    // first instead of replacing it.
    QTest::newRow("genre") << "" << QStringList { "Rock", "", "", "", "" }
                           << QStringList { kArrival, kAbbey };
    QTest::newRow("genre and sub-genre")
        << "" << QStringList { "Rock", "Classic", "", "", "" } << QStringList { kAbbey };
    QTest::newRow("genre and media type")
        << "" << QStringList { "Rock", "", "LP", "", "" } << QStringList { kArrival };
    QTest::newRow("a quote in the genre")
        << "" << QStringList { "Say \"Hi\"", "", "", "", "" } << QStringList { kHelp };
    // In SQL, double quotes name a column. A value put into the statement that way would compare
    // the genre with itself and list each album that has one; the right answer is Blue Train
    // alone.
    QTest::newRow("a genre named Genre")
        << "" << QStringList { "Genre", "", "", "", "" } << QStringList { kBlue };
    QTest::newRow("an apostrophe in the media type")
        << "" << QStringList { "", "", "Tape's", "", "" } << QStringList { kGiant };
    QTest::newRow("an apostrophe in the location")
        << "" << QStringList { "", "", "", "Mom's", "" } << QStringList { kAbbey };
    // The stars are compared as plain text. Five-star Abbey Road stays out, and Help! is listed by
    // its own three stars although its song has four.
    QTest::newRow("rating") << "" << QStringList { "", "", "", "", "***" } << QStringList { kArrival, kHelp };
    // Picking the blank entry must mean no condition, not a search for a space. The sub-genre
    // stays untouched because without a real genre its list has no entry to pick.
    QTest::newRow("blank entries") << "" << QStringList { " ", "", " ", " ", " " } << kEveryAlbum;
    // Each of the two has matches of its own: Blue Train is in the genre but is an LP, and the CDs
    // are in other genres.
    QTest::newRow("nothing matches") << "" << QStringList { "Genre", "", "CD", "", "" } << QStringList();
    // Here the report narrows the list without any filter: the two albums without a rating drop
    // out. The order remains that of the list, not that of the report.
    QTest::newRow("Albums by Rating")
        << "Albums by Rating" << none << QStringList { kArrival, kAbbey, kHelp };
    QTest::newRow("Albums by Slot") << "Albums by Slot" << none << QStringList { kGiant };
    // The condition of the report and the filter must both hold. Giant Steps has a slot but no
    // location, so nothing is left.
    QTest::newRow("Albums by Slot and a location")
        << "Albums by Slot" << QStringList { "", "", "", "Home", "" } << QStringList();
    QTest::newRow("Album Trade List") << "Album Trade List" << none << QStringList { kAbbey };
    QTest::newRow("Borrowed or Loaned Albums")
        << "Borrowed or Loaned Albums" << none << QStringList { kBlue };
    // The borrowed album is in the genre named Genre, so asking for Rock empties the list.
    QTest::newRow("Borrowed or Loaned with a genre")
        << "Borrowed or Loaned Albums" << QStringList { "Rock", "", "", "", "" } << QStringList();
    QTest::newRow("Album Price List") << "Album Price List" << none << kEveryAlbum;
    QTest::newRow("Albums by Label: no condition here") << "Albums by Label" << none << kEveryAlbum;
}

// Applies the row as a user would, from the report down through the filters, and then compares
// entries and ids.
void tst_frmReportSelection::albumList()
{
    QFETCH(QString, report);
    QFETCH(QStringList, filters);
    QFETCH(QStringList, listed);
    frmReportSelection& w = Window();
    if (!report.isEmpty())
        QVERIFY(w.SelectReport(report));
    // The genre goes first because picking it fills the sub-genre list; the other way round, Pick
    // would not find the sub-genre.
    if (!filters.at(0).isEmpty())
        Pick(w.cmbGenre, filters.at(0));
    if (!filters.at(1).isEmpty())
        Pick(w.cmbSubGenre, filters.at(1));
    if (!filters.at(2).isEmpty())
        Pick(w.cmbMediaType, filters.at(2));
    if (!filters.at(3).isEmpty())
        Pick(w.cmbLocation, filters.at(3));
    if (!filters.at(4).isEmpty())
        Pick(w.cmbAlbumRating, filters.at(4));
    QCOMPARE(Items(w.lbArtistAlbum), listed);
    // Checked before the loop, which indexes AlbumIDs() by the rows of `listed`.
    QCOMPARE(w.AlbumIDs().size(), listed.size());
    for (int row = 0; row < listed.size(); ++row)
        QCOMPARE(w.AlbumIDs().at(row), mIds.value(listed.at(row)));
    // A query that fails is reported by a message, so an empty list with no message means that
    // nothing matched.
    QCOMPARE(Messages(), QList<Message>());
}

// `after` is the text left in the box once Delete is pressed. Lists with a blank entry go to that
// entry, a single space; the sub-genre list has none and ends up with no text.
void tst_frmReportSelection::deleteClearsFilter_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    QTest::newRow("genre") << "cmbGenre"
                           << "Rock"
                           << " ";
    QTest::newRow("sub-genre: no blank entry to pick") << "cmbSubGenre"
                                                       << "Classic"
                                                       << "";
    QTest::newRow("media type") << "cmbMediaType"
                                << "Tape's"
                                << " ";
    QTest::newRow("location") << "cmbLocation"
                              << "Mom's"
                              << " ";
}

void tst_frmReportSelection::deleteClearsFilter()
{
    QFETCH(QString, list);
    QFETCH(QString, value);
    QFETCH(QString, after);
    frmReportSelection& w = Window();
    // Picked in every row: it fills the sub-genre list, and for the other three filters it is the
    // condition that must survive the Delete.
    Pick(w.cmbGenre, QStringLiteral("Rock"));
    QCOMPARE(Items(w.cmbSubGenre), (QStringList { "alt", "Classic", "Punk" }));
    // The data rows name the control by its object name, so renaming one in the window breaks this
    // lookup.
    auto* box = w.findChild<QComboBox*>(list);
    QVERIFY(box);
    Pick(box, value);
    // Makes sure the pick had an effect, or the list afterwards would prove nothing. With Rock in
    // force, Tape's leaves no album, while Classic and Mom's each leave Abbey Road.
    const QStringList narrowed = Items(w.lbArtistAlbum);
    QVERIFY(narrowed.size() < kEveryAlbum.size());

    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->currentText(), after);
    // Only that filter goes: the genre's Delete also drops the sub-genres, the others keep the genre.
    if (list == QLatin1String("cmbGenre")) {
        QCOMPARE(w.cmbSubGenre->count(), 0);
        QCOMPARE(Items(w.lbArtistAlbum), kEveryAlbum);
    } else {
        // The two Rock albums, not all five: Delete in one box must leave the genre's condition in
        // place.
        QCOMPARE(Items(w.lbArtistAlbum), (QStringList { kArrival, kAbbey }));
    }
    QCOMPARE(Messages(), QList<Message>());
}

// Follows the option buttons and the checkmarks through one session. The steps build on each
// other, so the option in force at one step is the one the step before left behind.
void tst_frmReportSelection::checkmarks()
{
    frmReportSelection& w = Window();
    // The row numbers below rely on all five albums being listed.
    QCOMPARE(w.lbArtistAlbum->model()->rowCount(), kEveryAlbum.size());

    // The first checkmark under "all albums" switches to including the checked ones.
    Check(w.lbArtistAlbum, 1);
    QVERIFY(w.optInclude->isChecked());
    QVERIFY(w.cmdCheckAll->isEnabled() && w.cmdRemoveChecks->isEnabled());
    w.cmdCheckAll->click();
    QCOMPARE(CheckedRows(w.lbArtistAlbum), (QList<int> { 0, 1, 2, 3, 4 }));
    w.cmdRemoveChecks->click();
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int>());

    // "All albums" clears every checkmark without switching away, and disables the buttons.
    Check(w.lbArtistAlbum, 0);
    Check(w.lbArtistAlbum, 3);
    w.optAll->click();
    // Clearing the marks changes check states as well. Such a change must not pass for a checkmark
    // set by the user, which would turn the option back to including.
    QVERIFY(w.optAll->isChecked());
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int>());
    QVERIFY(!w.cmdCheckAll->isEnabled() && !w.cmdRemoveChecks->isEnabled());

    // A rebuild (a filter, a report) clears the checkmarks and keeps the option and the buttons.
    w.optExclude->click();
    QVERIFY(w.cmdCheckAll->isEnabled());
    // A checkmark moves the option away from "all albums" but leaves an explicit choice to exclude
    // alone.
    Check(w.lbArtistAlbum, 2);
    Pick(w.cmbMediaType, QStringLiteral("CD"));
    QCOMPARE(Items(w.lbArtistAlbum), (QStringList { kAbbey, kHelp }));
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int>());
    QVERIFY(w.optExclude->isChecked());
    QVERIFY(w.cmdCheckAll->isEnabled() && w.cmdRemoveChecks->isEnabled());
    Check(w.lbArtistAlbum, 0);
    // Song List leaves the same two CDs in the list, so the marks go because the report was
    // chosen, not because an album dropped out.
    QVERIFY(w.SelectReport(QStringLiteral("Song List")));
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int>());
    QVERIFY(w.optExclude->isChecked());
}

void tst_frmReportSelection::albumListFilledAtOnce()
{
    frmReportSelection& w = Window();
    // The spies hang on this one model object. A refill that put a new model in its place would
    // send them nothing and fail the count.
    QAbstractItemModel* albums = w.lbArtistAlbum->model();
    // Set before the spies exist, since each mark sends dataChanged. The refill then has marks to
    // drop, and must do so within the reset, not row by row.
    Check(w.lbArtistAlbum, 1);
    Check(w.lbArtistAlbum, 3);

    // A refill is one reset, never a row at a time, so a screen reader is told once.
    QSignalSpy reset(albums, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(albums, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(albums, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(albums, &QAbstractItemModel::dataChanged);
    Pick(w.cmbMediaType, QStringLiteral("CD"));
    QCOMPARE(Items(w.lbArtistAlbum), (QStringList { kAbbey, kHelp }));
    QCOMPARE(reset.count(), 1);
    // Counts cannot be negative, so a sum of zero means each of the three is zero.
    QCOMPARE(inserted.count() + removed.count() + changed.count(), 0);
    QCOMPARE(w.AlbumIDs(), (QList<qint64> { mIds.value(kAbbey), mIds.value(kHelp) }));

    // Each entry reads whole in its tooltip and takes a checkmark from the keyboard too.
    for (int row = 0; row < albums->rowCount(); ++row) {
        const QModelIndex entry = albums->index(row, 0);
        QCOMPARE(entry.data(Qt::ToolTipRole), entry.data());
        QCOMPARE(entry.data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    }
    // The Space key acts on the current row, so that has to be set first.
    w.lbArtistAlbum->setCurrentIndex(albums->index(1, 0));
    QTest::keyClick(w.lbArtistAlbum, Qt::Key_Space);
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int> { 1 });
    QVERIFY(w.optInclude->isChecked());
    w.cmdCheckAll->click();
    QCOMPARE(CheckedRows(w.lbArtistAlbum), (QList<int> { 0, 1 }));

    // The same when nothing matches: one reset, an empty list.
    reset.clear();
    // setEditText() does not tell the window that editing is done, so the slot is called directly
    // to have the text applied.
    w.cmbAlbumRating->setEditText(QStringLiteral("nothing rated so"));
    w.cmbAlbumRating_EditingFinished();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count() + removed.count(), 0);
    QCOMPARE(albums->rowCount(), 0);
}

// Typed text counts once it is finished, by Enter, by leaving the box or by running the report,
// and not with each key.
void tst_frmReportSelection::typedRating()
{
    frmReportSelection& w = Window();
    // The key events go to the line edit inside the combo box, where the user's typing arrives.
    QLineEdit* box = w.cmbAlbumRating->lineEdit();

    // Typing alone changes nothing yet; Enter applies it and runs no preview.
    QTest::keyClicks(box, QStringLiteral("***"));
    QCOMPARE(Items(w.lbArtistAlbum), kEveryAlbum);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(Items(w.lbArtistAlbum), (QStringList { kArrival, kHelp }));
    QCOMPARE(w.AlbumFilter().size(), 1);
    // In a dialog Enter may also press the default button. Here it has to stop at the box, so no
    // report may have reached the engine.
    QCOMPARE(mEngine->prepared.size(), 0);

    // Leaving the box applies what was typed; leaving it unchanged keeps the checkmarks.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("*****"));
    // The window is not shown and so never has the focus to lose; the event is sent by hand.
    // sendEvent() does not take ownership, which is why the same event can be sent a second time.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &leave);
    QCOMPARE(Items(w.lbArtistAlbum), (QStringList { kAbbey }));
    // This mark is the probe: a refill would clear it, so finding it again shows that neither
    // leaving the box nor Enter refilled the list for unchanged text.
    Check(w.lbArtistAlbum, 0);
    QApplication::sendEvent(box, &leave);
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int> { 0 });

    // Emptied, every album is back.
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(Items(w.lbArtistAlbum), kEveryAlbum);
    QCOMPARE(w.AlbumFilter(), QList<SqlCondition>());

    // Preview clicked by its shortcut, which leaves the focus in the box: the
    // report still uses what was typed.
    QVERIFY(w.SelectReport(QStringLiteral("Artist/Album List")));
    // The checkmark above switched the option to including, and the refills since then dropped the
    // mark. Left like that, the run would stop at "No Albums Selected.".
    w.optAll->setChecked(true);
    QTest::keyClicks(box, QStringLiteral("***"));
    // The preview is modal, so without the watch the click below would not return.
    ModalWatch watch;
    w.cmdRunReport->click();
    QCOMPARE(Messages(), QList<Message>());
    QCOMPARE(mEngine->prepared.size(), 1);
    // Both sides have to agree: the list was narrowed by the typed text, and the same text is
    // among the values bound for the report.
    QCOMPARE(Items(w.lbArtistAlbum), (QStringList { kArrival, kHelp }));
    QVERIFY(mEngine->prepared.at(0).source.values.contains(QVariant(QStringLiteral("***"))));
}

// Opens the help by its button and reads what it shows while it is up.
void tst_frmReportSelection::help()
{
    frmReportSelection& w = Window();
    QString heading, body;
    QWidget* owner = nullptr;
    // Runs inside the click below. What is to be compared is copied into the locals, as the window
    // is closed by the time click() returns. A failed QVERIFY in here ends the lambda and not the
    // test; the comparisons after the click then fail as well.
    ModalWatch watch([&](QWidget* modal) {
        auto* window = qobject_cast<frmHelp*>(modal);
        QVERIFY(window);
        heading = ShownHelp(window).heading;
        body = ShownHelp(window).body;
        owner = window->parentWidget();
    });
    w.cmdHelp->click();
    QCOMPARE(watch.seen, QStringList { "alv::frmHelp" });
    QCOMPARE(owner, &w);
    QCOMPARE(heading, QStringLiteral("Selecting Reports and Albums to Print"));
    // Paragraphs are set apart by one empty line, that is two line ends in a row. The last check
    // of this test looks for three in a row, which would show as an extra gap.
    const QStringList paragraphs = body.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs.size(), 7);
    QVERIFY(paragraphs.at(0).startsWith(QStringLiteral(
        "First, select the report from list on the left.  As you select each report, a rough example")));
    QVERIFY(paragraphs.at(3).endsWith(
        QStringLiteral("or change the report criteria, all the checkmarks are removed. ")));
    QCOMPARE(paragraphs.at(6),
        QStringLiteral(
            "To view reports showing songs by a certain artist or composer, select the \"Find\" menu on "
            "the main screen.  That menu also finds specified song titles and displays them in a "
            "report."));
    QVERIFY(!body.contains(QStringLiteral("\r\n\r\n\r\n")));
}

// The name of a data row is also the name of the report, and descriptions() reads it back from
// there. It must match the report list to the letter.
void tst_frmReportSelection::descriptions_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("sketch");
    // Without a title the report's own name is expected as the title. Four rows have no use for a
    // made-up one, so the pointer stays null unless the two differ.
    const auto row = [](const char* name, const char* description, int sketch, const char* title = nullptr) {
        QTest::newRow(name) << QString::fromUtf8(description) << QString::fromUtf8(title ? title : name)
                            << sketch;
    };
    // Shared by the two reports in two columns, which also have the same sketch and the same
    // title.
    const char* twoColumns
        = "Prints album list including cover picture if available.  Often fits 4 albums per "
          "page; 2 per column.  Makes a great coffee table book!";
    row("Artist/Album List", "Prints a description of each album, sorted by artist name and album title.", 1);
    row("Artist/Album List by Year",
        "Prints a description of each album, sorted by artist name and year released.", 1);
    row("Artist/Album/Track List",
        "Prints artist names, album titles, and track titles.  Sorted by artist name and album title.", 2);
    // The title leaves out the layout note, since it is printed at the top of the report.
    row("Album List (2 columns)", twoColumns, 3, "Album List");
    row("Album List (2 columns) by Slot", twoColumns, 3, "Album List");
    row("Album Track List",
        "Prints album titles and track titles in 3 columns.  Sorted by artist name and album title.", 4);
    row("Albums by Composer", "Prints a description of each album, sorted by composer name and album title.",
        5);
    row("Albums by Genre",
        "Prints a description of each album sorted by Genre, then by artist name and album title.", 6);
    row("Albums by Label",
        "Prints a description of each album sorted by record label, then by artist name and album title.", 7);
    row("Albums by Location",
        "Prints a description of each album sorted by location, then by artist name and album title.", 8);
    row("Albums by Rating",
        "Sorts albums by your Rating, so all 5-star albums come first, followed by 4-star albums, etc.  Only "
        "prints albums with Ratings.",
        9);
    row("Albums by Slot",
        "Prints albums sorted by Slot, then by Artist and Album if more than one album per slot.  Only "
        "prints "
        "albums with Slots.",
        10);
    row("Albums by Title", "Prints a list of albums sorted by album title.", 11);
    row("Albums by Year", "List each album, sorted by year released.  Only shows albums that have a year.",
        12);
    row("Album Price List",
        "Prints a description of your albums, including price.  Totals price.  Sorted by artist name and "
        "album "
        "title.",
        13);
    // The same sketch as the price list. Sketch numbers do not identify a report: there are 31
    // reports, but the numbers stop at 28 because three of them are used twice.
    row("Album Trade List",
        "Prints a description of albums you indicated you want to trade.  Sorted by artist name and album "
        "title.",
        13);
    row("Automatically Added Albums",
        "Lists the albums added during each Internet lookup session.  Provides a log of each session.", 14);
    row("Borrowed or Loaned Albums",
        "Prints a description of each album you indicated is borrowed or loaned.", 15);
    row("Full Album Data", "Prints full details about each album, one album per page.", 16);
    row("Tracks by Track Title", "Sorts by Track Titles.", 17);
    row("Songs by Artist", "Lists all songs by each artist, and shows the album and track each song is on.",
        18);
    row("Songs by Artist (3 columns)",
        "Lists all songs by each artist.  Fits maximum songs per page, in 3 columns.", 19);
    row("Songs by Composer",
        "Lists all songs by each composer.  The Track composer field takes precedence over the Album "
        "composer.",
        20);
    row("Song List", "Lists all songs alphabetically along with the artist name, in 2 columns.", 21);
    row("Songs by Rating",
        "Sorts song tracks by song rating, highest rating first.  Only songs with a Rating are included.",
        22);
    row("Songs by Length", "Sorts song tracks by song length.", 23);
    row("Songs by beats per minute",
        "Sorts song tracks by Beats Per Minute.  Only songs with a BPM are included.", 24);
    row("Play List Details", "Lists all songs within each Play List.", 25);
    // The title spells out what the name abbreviates, so it cannot be derived from the name.
    row("Play List Detail w/filenames",
        "Lists all songs within each Play List.  Shows file names for each song if they exist.", 26,
        "Play List Detail with File Names");
    row("Database Statistics by Genre",
        "Shows the total number of Artists, Albums, and Tracks.  Shows counts of albums by Genre and "
        "Sub-Genre.",
        27);
    row("Database Statistics by Media Type",
        "Shows the total number of Artists, Albums, and Tracks.  Shows counts of albums by Media Type.", 28);
}

void tst_frmReportSelection::descriptions()
{
    QFETCH(QString, description);
    QFETCH(QString, title);
    QFETCH(int, sketch);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    // Fails as soon as a report is added or removed, as a prompt to bring the rows above into
    // line.
    QCOMPARE(ReportDescriptions().size(), 31);
    frmReportSelection& w = Window();
    // Choosing a report must replace this text with the report's own title.
    w.txtReportTitle->setText(QStringLiteral("typed before"));
    QVERIFY(w.SelectReport(name));
    QCOMPARE(w.lblReportDesc->text(), description);
    QCOMPARE(w.txtReportTitle->text(), title);
    QCOMPARE(w.picReport->Sketch(), sketch);
    // Chosen again after another report, with a title typed in between: the same texts.
    QVERIFY(w.SelectReport(QStringLiteral("Song List")));
    // In the Song List row the next choice is the report already selected, and the typed title
    // must give way there too.
    w.txtReportTitle->setText(QStringLiteral("typed between"));
    QVERIFY(w.SelectReport(name));
    QCOMPARE(w.lblReportDesc->text(), description);
    QCOMPARE(w.txtReportTitle->text(), title);
    QCOMPARE(w.picReport->Sketch(), sketch);
}

// Whether anything dark is drawn inside the box's frame.
static bool HasInk(ReportSketchBox& box)
{
    // grab() renders the box even when it is not shown. Taking the contents rectangle leaves out
    // the frame, whose dark lines would otherwise count as a sketch.
    const QImage image = box.grab(box.contentsRect()).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// Covers names that have no description. The title then becomes the name without its first
// character, so "Abcd" gives "bcd" and "X" gives an empty title.
void tst_frmReportSelection::unlistedNames()
{
    frmReportSelection& w = Window();
    // The last two differ from "Song List" by case or by a closing space alone. They must count as
    // unlisted, which shows that the lookup compares exactly.
    for (const QString& name : { QStringLiteral("Find All Songs by Artist"), QStringLiteral("X"),
             QStringLiteral("Abcd"), QStringLiteral("song list"), QStringLiteral("Song List ") })
        w.AddReport(name);

    // Before any report is described the prompt stays.
    QVERIFY(w.SelectReport(QStringLiteral("Find All Songs by Artist")));
    QCOMPARE(w.lblReportDesc->text(), QStringLiteral("Select a report from the list"));
    QCOMPARE(w.txtReportTitle->text(), QStringLiteral("ind All Songs by Artist"));
    QCOMPARE(w.picReport->Sketch(), 0);

    // Unlike the first name, these are chosen after a described report, and then the text reads
    // "New Report" instead of the prompt.
    const QList<std::pair<QString, QString>> cases {
        { "X", "" },
        { "Abcd", "bcd" },
        { "song list", "ong list" },
        { "Song List ", "ong List " },
    };
    for (const auto& [name, title] : cases) {
        // A described report comes first each time, so there is a description, a sketch and a
        // title to be replaced.
        QVERIFY(w.SelectReport(QStringLiteral("Song List")));
        QCOMPARE(w.picReport->Sketch(), 21);
        // The counterpart to the check after the next choice: HasInk() must be able to find a
        // sketch, or its "no" would say nothing.
        QVERIFY(HasInk(*w.picReport));
        Check(w.lbArtistAlbum, 0);
        QVERIFY(w.SelectReport(name));
        QCOMPARE(w.lblReportDesc->text(), QStringLiteral("New Report"));
        QCOMPARE(w.txtReportTitle->text(), title);
        QCOMPARE(w.picReport->Sketch(), 0); // cleared, nothing drawn
        QVERIFY(!HasInk(*w.picReport));
        QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int>()); // the list was rebuilt
    }

    // Nothing selected: an empty title.
    w.lbReports->clearSelection();
    QCOMPARE(w.ReportName(), QString());
    QCOMPARE(w.lblReportDesc->text(), QStringLiteral("New Report"));
    QCOMPARE(w.txtReportTitle->text(), QString());

    // A click on the report already selected gives its default title again.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Row 12 has to be "Albums by Title"; the comparison after the first click confirms it.
    QListWidgetItem* albumTitles = w.lbReports->item(12);
    const QPoint at = w.lbReports->visualItemRect(albumTitles).center();
    // Item views take their mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates as well.
    QTest::mouseClick(w.lbReports->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w.ReportName(), QStringLiteral("Albums by Title"));
    w.txtReportTitle->setText(QStringLiteral("typed"));
    // The selection does not change with this click, so a window that listened for changes alone
    // would leave the typed title in place.
    QTest::mouseClick(w.lbReports->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w.txtReportTitle->text(), QStringLiteral("Albums by Title"));
}

// The rows also fix which warning wins when several apply: first the missing report, then an empty
// album list, then missing checkmarks. An empty warning means that the preview must open.
void tst_frmReportSelection::runWarnings_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QString>("option"); // all, include, exclude
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("warning"); // the title; empty for the preview

    const QString none = QStringLiteral("No albums to print");
    QTest::newRow("no report") << ""
                               << ""
                               << ""
                               << "all" << QList<int>() << "No report selected";
    // All three warnings would fit: no report, a list emptied by Tape's and one star, and
    // including with nothing checked. The missing report is the one to be shown.
    QTest::newRow("no report, whatever the filters") << ""
                                                     << "Tape's"
                                                     << "*"
                                                     << "include" << QList<int>() << "No report selected";
    QTest::newRow("no album listed") << "Artist/Album List"
                                     << "DVD"
                                     << ""
                                     << "all" << QList<int>() << none;
    // The album list has to offer something even for a report about play lists.
    QTest::newRow("no album listed, a play list report") << "Play List Details"
                                                         << "DVD"
                                                         << ""
                                                         << "all" << QList<int>() << none;
    QTest::newRow("none checked to include") << "Artist/Album List"
                                             << ""
                                             << ""
                                             << "include" << QList<int>() << "No Albums Selected.";
    QTest::newRow("none checked to exclude") << "Albums by Genre"
                                             << ""
                                             << ""
                                             << "exclude" << QList<int>() << "No Albums Selected.";
    // Albums are listed and checked here, but leaving out all five leaves none to print.
    QTest::newRow("every album excluded") << "Artist/Album List"
                                          << ""
                                          << ""
                                          << "exclude" << QList<int> { 0, 1, 2, 3, 4 } << none;
    QTest::newRow("every album excluded, a statistics report")
        << "Database Statistics by Genre"
        << ""
        << ""
        << "exclude" << QList<int> { 0, 1, 2, 3, 4 } << none;
    // Four stars are on a song of Help! and on no album, so the album list is empty.
    QTest::newRow("a typed rating no album has") << "Artist/Album List"
                                                 << ""
                                                 << "****"
                                                 << "all" << QList<int>() << none;
    // The same rating passes for this report, as it is about songs and one has four stars. The
    // next row shows that an empty album list does not stop it either.
    QTest::newRow("Songs by Rating, a rating no album has") << "Songs by Rating"
                                                            << ""
                                                            << "****"
                                                            << "all" << QList<int>() << "";
    QTest::newRow("Songs by Rating, nothing listed") << "Songs by Rating"
                                                     << "DVD"
                                                     << ""
                                                     << "all" << QList<int>() << "";
    QTest::newRow("some albums included") << "Artist/Album List"
                                          << ""
                                          << ""
                                          << "include" << QList<int> { 1 } << "";
    QTest::newRow("every album") << "Full Album Data"
                                 << ""
                                 << ""
                                 << "all" << QList<int>() << "";
}

// Sets up the window from the row, runs the report once and then expects either the preview or one
// warning, never both.
void tst_frmReportSelection::runWarnings()
{
    QFETCH(QString, report);
    QFETCH(QString, mediaType);
    QFETCH(QString, rating);
    QFETCH(QString, option);
    QFETCH(QList<int>, checked);
    QFETCH(QString, warning);
    frmReportSelection& w = Window();
    if (!report.isEmpty())
        QVERIFY(w.SelectReport(report));
    // The filters come before the option and the checkmarks, because each refill of the list
    // clears the marks.
    if (!mediaType.isEmpty())
        Pick(w.cmbMediaType, mediaType);
    if (!rating.isEmpty()) {
        // Set as typed text, then applied through the slot that ends editing.
        w.cmbAlbumRating->setEditText(rating);
        w.cmbAlbumRating_EditingFinished();
    }
    (option == QLatin1String("include")          ? w.optInclude
            : option == QLatin1String("exclude") ? w.optExclude
                                                 : w.optAll)
        ->click();
    // Rows with the option "all" list no marks; a mark would switch the option to including.
    for (int row : checked)
        Check(w.lbArtistAlbum, row);
    // A marker to recognise later: a run that stops at a warning must leave the source alone, and
    // one that goes through must replace it.
    w.SetSource(ReportSource { QStringLiteral("before"), {} });

    ModalWatch watch;
    w.cmdRunReport->click();
    if (warning.isEmpty()) {
        QCOMPARE(Messages(), QList<Message>());
        QCOMPARE(watch.seen, QStringList { "alv::frmPreview" });
        QCOMPARE(mEngine->prepared.size(), 1);
        QVERIFY(w.Source().sql != QLatin1String("before"));
    } else {
        QCOMPARE(Messages().size(), 1);
        const Message shown = Messages().at(0);
        QCOMPARE(shown.title, warning);
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
        QCOMPARE(shown.buttons, MsgButtons::OkOnly);
        // Compares the whole message with the three the window may give, which covers the text
        // that the checks above leave out.
        const QList<Message> known { NoReportSelectedMessage(), NoAlbumsToPrintMessage(),
            NoAlbumsCheckedMessage() };
        QVERIFY(known.contains(shown));
        // The warnings go to the fake prompter, so they open no window, and the preview must not
        // have come up either.
        QCOMPARE(watch.seen, QStringList());
        QCOMPARE(w.Source().sql, QStringLiteral("before"));
    }
}

void tst_frmReportSelection::includeExclude_data()
{
    QTest::addColumn<bool>("include");
    QTest::addColumn<QString>("genre");
    QTest::newRow("include") << true << "";
    QTest::newRow("exclude") << false << "";
    QTest::newRow("include, with a genre") << true << "Rock";
    QTest::newRow("exclude, with a genre") << false << "Rock";
}

// Checks the choice twice: first that the window passes on the source the shared functions build,
// then that this source really reads the right albums.
void tst_frmReportSelection::includeExclude()
{
    QFETCH(bool, include);
    QFETCH(QString, genre);
    const QString report = QStringLiteral("Artist/Album List");
    frmReportSelection& w = Window();
    QVERIFY(w.SelectReport(report));
    if (!genre.isEmpty())
        Pick(w.cmbGenre, genre);
    (include ? w.optInclude : w.optExclude)->click();
    // Rows of the list as filtered. Without a genre they are Arrival, Help! and Giant Steps; under
    // Rock the list holds two albums, and row 1 is Abbey Road.
    const QList<int> rows = genre.isEmpty() ? QList<int> { 0, 2, 4 } : QList<int> { 1 };
    QList<qint64> checked;
    for (int row : rows) {
        Check(w.lbArtistAlbum, row);
        checked.append(w.AlbumIDs().at(row));
    }
    // What excluding should leave: the other albums of the list, not of the collection. Under Rock
    // that is Arrival alone, as the filter still keeps the Coltrane albums out.
    QList<qint64> rest;
    for (qint64 id : w.AlbumIDs()) {
        if (!checked.contains(id))
            rest.append(id);
    }

    ModalWatch watch;
    w.cmdRunReport->click();
    QCOMPARE(Messages(), QList<Message>());
    QCOMPARE(mEngine->prepared.size(), 1);
    const std::optional<SqlCondition> choice
        = AlbumChoiceCondition(include ? AlbumChoice::Include : AlbumChoice::Exclude, checked);
    QVERIFY(choice);
    // The filter's conditions come first and the choice last. The order counts, since both the SQL
    // text and the list of bound values are compared as they stand.
    const std::optional<ReportSource> expected
        = ReportRecordSource(report, w.AlbumFilter() + QList { *choice });
    QVERIFY(expected);
    const ReportSource handed = mEngine->prepared.at(0).source;
    QCOMPARE(handed.sql, expected->sql);
    QCOMPARE(handed.values, expected->values);
    QCOMPARE(w.Source().sql, expected->sql);

    // The report reads exactly the checked albums, or the others of the list.
    Snapshot rowsRead;
    // Read() gives a false value on success, hence the negation.
    QVERIFY(!Snapshot::Read(gDB, handed.sql, handed.values, rowsRead));
    QList<qint64> albums;
    for (int row = 0; row < rowsRead.RowCount(); ++row)
        albums.append(rowsRead.Value(row, QStringLiteral("AlbumID")).toLongLong());
    // Sorted because the report has its own order. Duplicates are kept, so an album read twice
    // would fail the comparison.
    std::sort(albums.begin(), albums.end());
    QList<qint64> wanted = include ? checked : rest;
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(albums, wanted);
}

void tst_frmReportSelection::staysOpenAfterPreview()
{
    frmReportSelection& w = Window();
    QVERIFY(w.SelectReport(QStringLiteral("Albums by Genre")));
    // Typed after the report was chosen, as choosing one resets the title.
    w.txtReportTitle->setText(QStringLiteral("My Rock"));
    Pick(w.cmbGenre, QStringLiteral("Rock"));
    w.optExclude->click();
    // Comes last, since picking the genre refills the list and drops the marks.
    Check(w.lbArtistAlbum, 0);

    QWidget* owner = nullptr;
    ModalWatch watch([&](QWidget* modal) { owner = modal->parentWidget(); });
    w.cmdRunReport->click();
    QCOMPARE(watch.seen, QStringList { "alv::frmPreview" });
    QCOMPARE(owner, &w);
    QCOMPARE(mEngine->prepared.at(0).name, QStringLiteral("Albums by Genre"));
    QCOMPARE(mEngine->prepared.at(0).title, QStringLiteral("My Rock"));
    // A copy, taken before the second run replaces the window's source.
    const ReportSource first = w.Source();

    // The window and its choices are as they were; a second run builds the same source.
    QVERIFY(frmReportSelection::IsLoaded());
    QCOMPARE(w.ReportName(), QStringLiteral("Albums by Genre"));
    QCOMPARE(w.txtReportTitle->text(), QStringLiteral("My Rock"));
    QCOMPARE(w.cmbGenre->currentText(), QStringLiteral("Rock"));
    QVERIFY(w.optExclude->isChecked());
    QCOMPARE(CheckedRows(w.lbArtistAlbum), QList<int> { 0 });
    // The same watch is still alive and closes this second preview too.
    w.cmdRunReport->click();
    QCOMPARE(mEngine->prepared.size(), 2);
    QCOMPARE(mEngine->prepared.at(1).source.sql, first.sql);
    QCOMPARE(mEngine->prepared.at(1).source.values, first.values);
}

// Opens the window from the menu of the main window, which also covers its owner, its position and
// what closing it does.
void tst_frmReportSelection::reportsMenu()
{
    MainWindow& main = MainWindow::Instance();
    // Shown, since the position of the dialog is measured against the main window on the screen.
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* reports = Child<QAction>(main, QStringLiteral("mnuReports"));
    QVERIFY(reports->isEnabled());
    // Starts out as true so that the check at the end fails if the lambda never ran.
    bool busyAfterLoad = true;
    QWidget* owner = nullptr;
    QString caption;
    QPoint centre;
    ModalWatch watch([&](QWidget* modal) {
        caption = modal->windowTitle();
        owner = modal->parentWidget();
        // Taken while the dialog is up; once it is closed and unloaded there is nothing left to
        // measure.
        centre = modal->frameGeometry().center();
        busyAfterLoad = Hourglass::IsBusy();
        auto* window = qobject_cast<frmReportSelection*>(modal);
        QVERIFY(window);
        // Leaves a choice behind, so that the empty report name after reopening shows a fresh
        // window.
        QVERIFY(window->SelectReport(QStringLiteral("Song List")));
        window->cmdClose->click();
    });
    reports->trigger();
    QCOMPARE(watch.seen, QStringList { "alv::frmReportSelection" });
    QCOMPARE(caption, QStringLiteral("Report Selection"));
    QCOMPARE(owner, &main);
    // Half of an odd width or height is rounded, so the two centres may be a pixel apart in each
    // direction.
    QVERIFY((centre - main.frameGeometry().center()).manhattanLength() <= 2);
    QVERIFY(!busyAfterLoad);
    // Closed means unloaded: the next opening starts afresh.
    QVERIFY(!frmReportSelection::IsLoaded());
    QCOMPARE(Window().ReportName(), QString());
}

void tst_frmReportSelection::failingQueries()
{
    // Expects exactly one message and then clears the list, so each step starts counting from
    // zero. If a check fails, the lambda returns before clearing and the following steps fail
    // along with it.
    const auto failure = [this](const char* where) {
        QVERIFY2(Messages().size() == 1, where);
        const Message shown = Messages().at(0);
        // The error's description alone: the box shows the product name as its title.
        QVERIFY2(!shown.text.isEmpty() && shown == WithTitle(Message { QString(), shown.text }),
            qPrintable(QString::fromLatin1(where) + QLatin1Char(' ') + Describe(shown)));
        mSeams->prompter.messages.clear();
    };

    // Loading stops at the failing list and keeps what it had filled.
    mCollection->Run(QStringLiteral("DROP TABLE tblLocation"));
    // The hourglass has to be reset on the failing path as well.
    Hourglass::SetBusy();
    frmReportSelection* w = &Window();
    failure("load");
    QVERIFY(!Hourglass::IsBusy());
    // The genres and media types were filled before the failure, the four types and the blank
    // entry making 5. The location list has not even its blank entry.
    QCOMPARE(Items(w->cmbGenre), (QStringList { "Genre", "Rock", "Say \"Hi\"", " " }));
    QCOMPARE(w->cmbMediaType->count(), 5);
    QCOMPARE(w->cmbLocation->count(), 0);
    // Unloaded so that the next Window() call loads again, this time with the table back.
    frmReportSelection::UnloadInstance();

    // The album list fails: shown again, empty.
    mCollection->Run(QStringLiteral("CREATE TABLE tblLocation (Location TEXT, ListOrder INTEGER)"));
    w = &Window();
    QCOMPARE(Messages(), QList<Message>());
    QVERIFY(w->SelectReport(QStringLiteral("Artist/Album List")));
    // Renamed after the report was chosen, since that choice refills the album list and would fail
    // already. From here on both the run and a refill hit the missing table.
    mCollection->Run(QStringLiteral("ALTER TABLE tblAlbums RENAME TO tblAlbumsAway"));
    // The failed run must leave this marker in place.
    w->SetSource(ReportSource { QStringLiteral("before"), {} });
    {
        // Lives in its own block so that it is gone before the next step.
        ModalWatch watch;
        w->cmdRunReport->click();
        failure("album check");
        QCOMPARE(watch.seen, QStringList());
        QCOMPARE(w->Source().sql, QStringLiteral("before"));
    }
    Pick(w->cmbMediaType, QStringLiteral("CD"));
    failure("album list");
    // Asked relative to the window, which is not shown in this test.
    QVERIFY(w->lbArtistAlbum->isVisibleTo(w));
    // The old entries must not stay: they would no longer match the filter the user sees.
    QCOMPARE(w->lbArtistAlbum->model()->rowCount(), 0);
}

// Measures each visible caption against the space it has, at the opening size and after two
// attempts to resize the window.
void tst_frmReportSelection::captionsShowWhole()
{
    frmReportSelection& w = Window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const double dpi = w.logicalDpiX();
    // At 96 dpi a pixel is 15 twips, so the window must be at least 642 by 463 pixels. It may be
    // larger to fit its texts, while the sketch box below is held to exactly 357 by 194.
    QVERIFY(w.width() >= TwipsToPixels(9630, dpi) && w.height() >= TwipsToPixels(6945, dpi));
    QCOMPARE(w.picReport->size(), QSize(TwipsToPixels(5355, dpi), TwipsToPixels(2910, dpi)));

    // The longest description is the one to fit; a fixed dialog keeps its size when asked for another.
    QVERIFY(w.SelectReport(QStringLiteral("Album List (2 columns)")));
    const QSize opened = w.size();
    // Names a folder for pictures of the window. Left unset, none are saved and the checks are the
    // same.
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    for (const QSize& asked : { opened, QSize(300, 200), opened * 2 }) {
        w.resize(asked);
        // Lets a resize and the layout work it causes take effect before anything is measured.
        QCoreApplication::processEvents();
        QCOMPARE(w.size(), opened);
        if (!grabs.isEmpty())
            w.grab().save(
                QDir(grabs).filePath(QStringLiteral("frmReportSelection-%1.png").arg(asked.width())));
        QList<QWidget*> shown;
        for (QWidget* child : w.findChildren<QWidget*>()) {
            if ((qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child)
                    || qobject_cast<QComboBox*>(child))
                && child->isVisible())
                shown.append(child);
        }
        // Keeps the loop below from passing on an empty or much shortened list of controls.
        QVERIFY(shown.size() >= 23);
        for (QWidget* child : std::as_const(shown)) {
            const QString name = child->objectName();
            // Controls inside the group box have positions relative to it, so the place is mapped
            // to the window before comparing.
            const QRect place(child->mapTo(&w, QPoint()), child->size());
            QVERIFY2(w.rect().contains(place), qPrintable(name + QStringLiteral(" is cut by the window")));
            auto* label = qobject_cast<QLabel*>(child);
            if (label && label->wordWrap()) {
                // A wrapping label may be narrower than its size hint, so what counts is the
                // height its text needs at the width it has.
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(name));
            } else {
                const QSize hint = child->sizeHint();
                QVERIFY2(child->width() >= hint.width() && child->height() >= hint.height(),
                    qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                                   .arg(name)
                                   .arg(child->width())
                                   .arg(child->height())
                                   .arg(hint.width())
                                   .arg(hint.height())));
            }
        }
        // Every report name shows whole in the list.
        for (int row = 0; row < w.lbReports->count(); ++row)
            QVERIFY2(w.lbReports->viewport()->width() >= w.lbReports->sizeHintForColumn(0),
                qPrintable(w.lbReports->item(row)->text()));
    }
}

void tst_frmReportSelection::longAlbumEntriesReadWhole()
{
    // Two discs of one set, told apart only at the end of their entries,
    // which sort after a short one; and an entry of fewer but wider letters
    // that reads wider still.
    const int bach = mCollection->AddArtist(QStringLiteral("Bach, Johann Sebastian"));
    // Holds the Bach entries in the order expected in the list. They are added before Window() is
    // called, as the list is read while loading.
    QStringList entries;
    const QString set
        = QStringLiteral("Brandenburg Concertos Nos. 1-6, Academy of St Martin in the Fields, Disc ");
    const QString wide(60, QLatin1Char('W'));
    for (const QString& title : { set + QStringLiteral("1 of 2"), set + QStringLiteral("2 of 2"), wide }) {
        mCollection->AddAlbum(bach, title);
        entries.append(QStringLiteral("Bach, Johann Sebastian - ") + title);
    }
    // Confirms the premise: the entry of wide letters has 85 characters against 104. A list that
    // took the longest text for the widest would size itself by the wrong entry.
    QVERIFY(entries[2].size() < entries[0].size());
    frmReportSelection& w = Window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListView* list = w.lbArtistAlbum;
    // Bach sorts between Abba and the Beatles, which puts the new entries in rows 1 to 3.
    QCOMPARE(Items(list), (QStringList { kArrival, entries[0], entries[1], entries[2], kAbbey, kHelp, kBlue, kGiant }));
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!grabs.isEmpty())
        w.grab().save(QDir(grabs).filePath(QStringLiteral("frmReportSelection-albums.png")));

    // What each entry needs, measured on its own.
    QList<int> needed;
    // The list's own delegate is set aside while a plain one measures each entry, so the expected
    // widths do not depend on the sizing under test. The view does not own its delegates, so this
    // one can be put back afterwards.
    QAbstractItemDelegate* sizing = list->itemDelegate();
    QStyledItemDelegate own;
    list->setItemDelegate(&own);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        needed.append(list->sizeHintForIndex(list->model()->index(row, 0)).width());
    // Must happen before `own` goes out of scope, and before the checks, which are about the list
    // as the user gets it.
    list->setItemDelegate(sizing);
    // The other half of the premise: fewer characters, yet wider.
    QVERIFY(needed[3] > needed[1]);

    // Each entry's tooltip reads it whole, and the list scrolls sideways to the end of each.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex entry = list->model()->index(row, 0);
        QCOMPARE(entry.data(Qt::ToolTipRole), entry.data());
    }
    QVERIFY(list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    QScrollBar* sideways = list->horizontalScrollBar();
    // Lets the list lay itself out again with its delegate back, so that the scroll range is up to
    // date.
    QCoreApplication::processEvents();
    // If all entries fitted, scrolling would not be tested.
    QVERIFY(sideways->maximum() > 0);
    sideways->setValue(sideways->maximum());
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex entry = list->model()->index(row, 0);
        // In viewport coordinates, so it moves with the scrolling. At the far end, a right edge
        // within the viewport means that the end of the entry can be brought into view.
        const QRect shown = list->visualRect(entry);
        const QString text = entry.data().toString();
        QVERIFY2(shown.width() >= needed[row], qPrintable(text));
        QVERIFY2(shown.right() <= list->viewport()->width(), qPrintable(text));
    }
}

void tst_frmReportSelection::entriesInAnyScript()
{
    // Names beyond ASCII are shown, found by typing (in either case) and
    // checked as any other; the widest entry, of wide accented letters, reads whole.
    struct Added {
        QString artist;
        QString title;
        // The beginning of the entry, in the other case where the script has one. No other entry
        // begins with it, so the search can land on one row only.
        QString typed;
    };
    // The second search runs past the artist into the title, separator included. The clef and the
    // note lie outside the basic plane and take two QChars each, so code that handles single units
    // would split them. The last title repeats one accented capital fifty times to make the widest
    // entry.
    const QList<Added> added {
        { QStringLiteral("Björk"), QStringLiteral("Homogenic"), QStringLiteral("bjö") },
        { QStringLiteral("Sigur Rós"), QStringLiteral("Ágætis byrjun"), QStringLiteral("SIGUR RÓS - Á") },
        { QStringLiteral("坂本龍一"), QStringLiteral("音楽図鑑"), QStringLiteral("坂本") },
        { QStringLiteral("Кино"), QStringLiteral("Группа крови"), QStringLiteral("кино") },
        { QStringLiteral("𝄞 Ensemble"), QStringLiteral("Clefs 🎵"), QStringLiteral("𝄞") },
        { QStringLiteral("Ŵyn"), QString(50, QChar(0x0174)), QStringLiteral("ŵ") },
    };
    // Kept apart from mIds, which holds the five albums of init().
    QHash<QString, qint64> ids; // by entry
    for (const Added& album : added) {
        const int artist = mCollection->AddArtist(album.artist);
        ids.insert(
            album.artist + QStringLiteral(" - ") + album.title, mCollection->AddAlbum(artist, album.title));
    }
    frmReportSelection& w = Window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListView* list = w.lbArtistAlbum;
    const QStringList items = Items(list);
    // Five albums from init() and six from here, so `items` has an entry for each row used below.
    QCOMPARE(items.size(), kEveryAlbum.size() + added.size());
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!grabs.isEmpty())
        w.grab().save(QDir(grabs).filePath(QStringLiteral("frmReportSelection-scripts.png")));

    QList<qint64> wanted;
    for (const Added& album : added) {
        const QString entry = album.artist + QStringLiteral(" - ") + album.title;
        // -1 when the entry is missing or its text was altered on the way through the database;
        // the next check stops there before it is used as a row.
        const int row = int(items.indexOf(entry));
        QVERIFY2(row >= 0, qPrintable(entry));
        QCOMPARE(w.AlbumIDs().at(row), ids.value(entry));
        list->keyboardSearch(QString()); // a new search, as after a pause in typing
        list->keyboardSearch(album.typed);
        QVERIFY2(list->currentIndex().row() == row, qPrintable(album.typed));
        Check(list, row);
        wanted.append(ids.value(entry));
    }
    // Asked from the album list itself. It need not follow the order in which the albums were
    // added here, so both sides are sorted before they are compared.
    QList<qint64> checked = w.lbArtistAlbum->Albums().CheckedAlbumIds();
    std::sort(checked.begin(), checked.end());
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(checked, wanted);

    // The same exchange of delegates as in longAlbumEntriesReadWhole: measure with a plain one,
    // put the list's own back, then compare.
    QStyledItemDelegate own;
    QAbstractItemDelegate* sizing = list->itemDelegate();
    list->setItemDelegate(&own);
    QList<int> needed;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        needed.append(list->sizeHintForIndex(list->model()->index(row, 0)).width());
    list->setItemDelegate(sizing);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        QVERIFY2(
            list->visualRect(list->model()->index(row, 0)).width() >= needed[row], qPrintable(items[row]));
}

// Supplies main() with a QApplication, which widgets need. As the class with Q_OBJECT is defined
// in a .cpp, the output of moc has to be included after it, or its meta object would be missing at
// link time.
QTEST_MAIN(tst_frmReportSelection)
#include "tst_frmReportSelection.moc"
