#include "covers/NotesPrint.h"
#include "details/frmDetails.h"
#include "drawing/PrinterCanvas.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/PdfPrinter.h"
#include "support/PdfTools.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using namespace alv::test;

namespace {

// The words of a page as millimetres from the printable area's top left.
QList<PdfWord> WordsMm(const QString& pdf, int page, QPointF origin)
{
    // Pages count from 1 here, while the list from PdfPages is indexed from 0.
    QList<PdfWord> words = PdfWords(pdf, page);
    for (PdfWord& word : words)
        word.box = MmFrom(word.box, origin);
    return words;
}

} // namespace

// The Tracks page's printout of a track's notes and lyrics, read back from
// the PDF it writes.
class tst_PrintNotesLyrics : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPageLayout();
    void continuesOverNumberedPages();
    void shortCrLfLinesStayAboveTheFooter();
    void cancelPrintsNothing();

private:
    // The window open on the Tracks page of the album, its first track current.
    frmDetails& Open();
    void SetTrack(const QString& duration, const QString& notes, const QString& lyrics);
    QString UsePdf(const QString& name);
    // Its scripted dialogs must be set up before the print command runs, since the command takes
    // its answer from them.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeMainWindow> mMain; // the tree with the album selected
    std::unique_ptr<QTemporaryDir> mFolder;
    // Set anew by init; SetTrack and Open both address the album through it.
    int mAlbum = 0;
};

void tst_PrintNotesLyrics::initTestCase()
{
    UseTestEnvironment();
}

void tst_PrintNotesLyrics::init()
{
    // The expected date 1/2/26 is the United States short form, so the machine's own locale must
    // not show through.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mFolder = std::make_unique<QTemporaryDir>();
    const int artist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mAlbum = mCollection->AddAlbum(artist, QStringLiteral("Help!"), { QStringLiteral("Yesterday") });
    mMain = std::make_unique<FakeMainWindow>();
    // The artist is a root, marked by an empty parent key, and the album hangs below it.
    mMain->tree.parents = { { ArtistKey(artist), QString() }, { AlbumKey(mAlbum), ArtistKey(artist) } };
}

void tst_PrintNotesLyrics::cleanup()
{
    // The details window goes first because it was opened with the roles of mMain and shows rows
    // of the collection; both must outlive it.
    frmDetails::UnloadInstance();
    mMain.reset();
    mCollection.reset();
    mSeams.reset();
    mFolder.reset();
}

void tst_PrintNotesLyrics::SetTrack(const QString& duration, const QString& notes, const QString& lyrics)
{
    // The condition names only the album, so each of its tracks would be overwritten. That is
    // enough here because init adds a single track.
    mCollection->Run(
        QStringLiteral("UPDATE tblTracks SET Duration = ?, Notes = ?, Lyrics = ? WHERE AlbumID = ?"),
        { duration, notes, lyrics, mAlbum });
}

frmDetails& tst_PrintNotesLyrics::Open()
{
    mMain->tree.selected = AlbumKey(mAlbum);
    return OpenAlbumDetails(mMain->Roles(), QStringLiteral("Tracks"));
}

QString tst_PrintNotesLyrics::UsePdf(const QString& name)
{
    const QString file = mFolder->filePath(name);
    // The printer is shared by all tests, so each test has to redirect it before printing, or the
    // output would go to the file of an earlier one.
    UsePdfPrinter(SharedPrinter(), file);
    return file;
}

void tst_PrintNotesLyrics::firstPageLayout()
{
    SetTrack(
        QStringLiteral("3:59"), QStringLiteral("  Recorded in June.  "), QStringLiteral("All my troubles"));
    frmDetails& w = Open();
    QVERIFY(w.cmdPrintNotesLyrics->isEnabled());
    QCOMPARE(w.cmdPrintNotesLyrics->toolTip(),
        QStringLiteral("Prints Notes and Lyrics (if any) for the current track."));
    // The artist pick list is opened on purpose, so that its being hidden after the click shows
    // that the print command puts it away.
    w.lbTrackArtists->show();
    const QString file = UsePdf(QStringLiteral("notes.pdf"));
    // The dialog shows what its last user left, and one copy prints anyway.
    mSeams->dialogs.UsedBefore({ .mode = CommonDialogMode::PrinterSetup, .flags = 0x40, .copies = 3 });
    mSeams->dialogs.ChoosePrinter(3);
    w.cmdPrintNotesLyrics->click();

    QVERIFY(!w.lbTrackArtists->isVisible());
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->dialogs.requests[0].flags, 0x40);
    QCOMPARE(mSeams->dialogs.requests[0].copies, 3);
    // The folder is new for each test, so this also shows that the job wrote one file and nothing
    // beside it.
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("notes.pdf") });
    QCOMPARE(PdfPageCount(file), 1);

    // Positions are measured from the printer's own paint origin, which keeps the expected
    // millimetres independent of the page margins.
    const QPointF origin = PaintOrigin(SharedPrinter());
    const QList<PdfWord> words = WordsMm(file, 1, origin);
    // The fake clock's 2 January 2026 in the short date format.
    const QRectF date = PdfFindWord(words, QStringLiteral("1/2/26")).box;
    COMPARE_MM(date.left(), 174.63);
    COMPARE_MM(date.top(), 7.06);
    const QRectF header = PdfFindWord(words, QStringLiteral("Beatles")).box;
    COMPARE_MM(header.top(), 12.35);
    QCOMPARE(TextLines(PdfPages(file).value(0)).mid(1, 2),
        (QStringList { "The Beatles - Help!", "Title: Yesterday (3:59)" }));
    const QRectF title = PdfFindWord(words, QStringLiteral("Title:")).box;
    COMPARE_MM(title.left(), 10.58);
    // On the line below the second rule.
    COMPARE_MM(title.top(), 16.40 + header.height());
    const QRectF notes = PdfFindWord(words, QStringLiteral("Notes:")).box;
    COMPARE_MM(notes.left(), 10.58);
    const QRectF recorded = PdfFindWord(words, QStringLiteral("Recorded")).box;
    COMPARE_MM(recorded.left(), 24.16);
    COMPARE_MM(recorded.top(), notes.top());
    const QRectF lyrics = PdfFindWord(words, QStringLiteral("Lyrics:")).box;
    // One empty line between the sections.
    QVERIFY(lyrics.top() - notes.top() > 1.5 * (notes.height()));
    const QRectF page = PdfFindWord(words, QStringLiteral("Page")).box;
    COMPARE_MM(page.left(), 174.63);
    COMPARE_MM(page.top(), 254.00);
    QCOMPARE(PdfFindWord(words, QStringLiteral("1")).box.top(), page.top());

    const PdfShapes shapes = PdfPageShapes(file);
    QCOMPARE(shapes.lines.size(), 3);
    const double rules[] = { 12.08, 16.40, 252.24 };
    for (int i = 0; i < 3; ++i) {
        // Both ends are compared with the same height, which proves the rule horizontal. Its ends
        // may be stored in either order, hence the minimum and maximum for left and right.
        const QLineF rule(MmFrom(shapes.lines[i].p1(), origin), MmFrom(shapes.lines[i].p2(), origin));
        COMPARE_MM(rule.y1(), rules[i]);
        COMPARE_MM(rule.y2(), rules[i]);
        COMPARE_MM(std::min(rule.x1(), rule.x2()), 7.94);
        COMPARE_MM(std::max(rule.x1(), rule.x2()), 192.26);
    }

    // Arial 10 throughout, the title line bold (the reader merges its runs).
    for (const PdfTextRun& run : PdfTextRuns(file)) {
        QCOMPARE(run.points, 10.0);
        // Equality in both directions: the title run must be bold, and a bold run anywhere else
        // fails as well.
        QCOMPARE(run.bold, run.text.startsWith(QLatin1String("Title: Yesterday")));
    }
}

void tst_PrintNotesLyrics::continuesOverNumberedPages()
{
    // About 55 lines fit on a page: the notes take three, the lyrics follow.
    SetTrack(QString(), Numbered(QStringLiteral("note"), 140).join(u'\n'),
        Numbered(QStringLiteral("lyric"), 20).join(u'\n'));
    frmDetails& w = Open();
    const QString file = UsePdf(QStringLiteral("long.pdf"));
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintNotesLyrics_Click();

    // 140 notes, an empty line and 20 lyrics make 161 lines; at about 55 a page that is more than
    // two pages hold (110) and fits on three (165).
    const QStringList pages = PdfPages(file);
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList lines = TextLines(pages[i]);
        QCOMPARE(lines.last(), QStringLiteral("Page %1").arg(i + 1));
        // The first page starts with the date, so its headings begin at index 1. Later pages have
        // no date and begin with the header at index 0, and they repeat the section's name before
        // the first continued note.
        if (i == 0) {
            QCOMPARE(lines.value(1), QStringLiteral("The Beatles - Help!"));
            QCOMPARE(lines.value(2), QStringLiteral("Title: Yesterday"));
            QCOMPARE(lines.value(3), QStringLiteral("Notes: note1"));
        } else {
            QCOMPARE(lines.value(0), QStringLiteral("The Beatles - Help! (cont.);"));
            QCOMPARE(lines.value(1), QStringLiteral("Title: Yesterday (cont.)"));
            QVERIFY2(lines.value(2).startsWith(QLatin1String("Notes: note")), qPrintable(lines.value(2)));
        }
    }
    // Every note once, in order, and the lyrics after the last of them.
    QStringList lines;
    // The pages are joined into one text so that the search below can run across page breaks.
    for (const QString& page : pages)
        lines += TextLines(page);
    const QString all = lines.join(u'\n');
    qsizetype at = 0;
    // The first lyric shares its line with the section's name, so it is looked up as "Lyrics:
    // lyric1" and left out of the plain lyrics that follow.
    for (const QString& line : Numbered(QStringLiteral("note"), 140) + QStringList { "Lyrics: lyric1" }
            + Numbered(QStringLiteral("lyric"), 20).mid(1)) {
        // The word boundaries keep note1 from matching inside note10 or note100.
        const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(line)));
        const qsizetype found = all.indexOf(whole, at);
        QVERIFY2(found >= 0, qPrintable(line));
        // Searching on from the end of the last match is what proves the order: a line printed too
        // early is not found any more.
        at = found + line.size();
    }
    QVERIFY(!pages[2].contains(QLatin1String("1/2/26")));
    QVERIFY(pages[0].contains(QLatin1String("1/2/26")));
}

// Text kept from older collections has CR LF line ends (the page's boxes
// give LF only), so the layout is printed directly.
void tst_PrintNotesLyrics::shortCrLfLinesStayAboveTheFooter()
{
    // No window is opened, so the track's fields are filled by hand; the notes stay empty and the
    // lyrics are the only section with text.
    NotesLyricsText track;
    track.albumArtist = QStringLiteral("The Beatles");
    track.albumTitle = QStringLiteral("Help!");
    track.title = QStringLiteral("Yesterday");
    track.lyrics = Numbered(QStringLiteral("la "), 300).join(QStringLiteral("\r\n"));
    const QString file = UsePdf(QStringLiteral("lyrics.pdf"));
    {
        // The inner block destroys the canvas before the PDF is opened for reading.
        PrinterCanvas page(SharedPrinter());
        PrintNotesLyrics(page, track, QStringLiteral("1/2/26"));
    }

    const int pages = PdfPageCount(file);
    QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
    const QPointF origin = PaintOrigin(SharedPrinter());
    // A word counts as the page number only if it is both at 254.00 mm from the top and at or
    // right of 174.63 mm. Every other word has to end above the footer's rule at 252.24 mm, so a
    // lyric that runs into the foot on the left is still caught.
    for (int page = 1; page <= pages; ++page)
        for (const PdfWord& word : WordsMm(file, page, origin))
            // All but the page number, at the foot on the right.
            if (std::abs(word.box.top() - 254.00) > kMmTolerance || word.box.left() < 174.63 - kMmTolerance)
                QVERIFY2(word.box.bottom() <= 252.24 + kMmTolerance,
                    qPrintable(QStringLiteral("%1 on page %2 at %3 mm")
                                   .arg(word.text)
                                   .arg(page)
                                   .arg(word.box.bottom())));
}

void tst_PrintNotesLyrics::cancelPrintsNothing()
{
    SetTrack(QStringLiteral("3:59"), QStringLiteral("Notes"), QString());
    frmDetails& w = Open();
    // The printer is pointed at the folder although nothing should print; otherwise a print after
    // Cancel would go elsewhere and the empty folder would prove nothing.
    UsePdf(QStringLiteral("none.pdf"));
    mSeams->dialogs.Cancel();
    w.cmdPrintNotesLyrics_Click();
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QVERIFY(PdfFiles(mFolder->path()).isEmpty());
}

// The class is declared in a source file, so the moc output has to be included below for its
// Q_OBJECT code to be compiled.
QTEST_MAIN(tst_PrintNotesLyrics)
#include "tst_PrintNotesLyrics.moc"
