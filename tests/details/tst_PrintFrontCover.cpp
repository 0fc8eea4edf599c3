/*
 * Selects an album in the real main window's tree, opens its details window and checks what the
 * front cover print command puts on paper. Pictures arrive through a fake clipboard, printer
 * choices and message answers are queued before the click, and UsePdf points the shared printer at
 * a file in a temporary folder. The sheet is measured in twips from the paint origin, with the
 * front panel from 900 to 7740 and the inside panel from 7740 to 14580. The two global cover
 * offsets are state shared with the print code, so init and cleanup both zero them.
 */
#include "catalog/MainWindow.h"
#include "common/Options.h"
#include "covers/FrontCoverLayout.h"
#include "details/CoverWidgets.h"
#include "details/frmDetails.h"
#include "drawing/Canvas.h"
#include "platform/ui/QtCommonDialog.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/PdfPrinter.h"
#include "support/PdfTools.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using namespace alv::test;

namespace {

QImage Picture(QColor colour)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

// The Front Cover page's front sheet: pictures or text covers printed side by
// side, read back from the PDF files the jobs write, and the text previews.
class tst_PrintFrontCover : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frontSheet_data();
    void frontSheet();
    void copiesAndCancel();
    void textCovers();
    void pauseForALongList_data();
    void pauseForALongList();
    void previewsOnThePage();

private:
    MainWindow& Tree() { return MainWindow::Instance(); }
    frmDetails& Open();
    QString UsePdf(const QString& name, int dpi = 600, double margin = 0);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<QTemporaryDir> mFolder;
    int mArtist = 0;
    int mAlbum = 0;
};

void tst_PrintFrontCover::initTestCase()
{
    UseTestEnvironment();
}

void tst_PrintFrontCover::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mFolder = std::make_unique<QTemporaryDir>();
    // The second argument puts "The" before the name on the covers. The tests look for that word
    // to tell how many text covers were drawn and where each begins.
    mArtist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mAlbum = mCollection->AddAlbum(
        mArtist, QStringLiteral("Help!"), { QStringLiteral("Yesterday"), QStringLiteral("Ticket") });
    // These values give textCovers its words to look for: the year, the total time, and a track
    // with its own artist and a duration with two-digit minutes. They are stored before Open, so
    // the window can load them.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Year = '1965', Total_Playing_Time = '6:00' "
                                    "WHERE AlbumID = ?"),
        { mAlbum });
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName = 'Guest', Duration = '12:05' "
                                    "WHERE AlbumID = ? AND TrackID = 2"),
        { mAlbum });
    Tree().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Tree()));
    gFrontCoverAdjustX = gFrontCoverAdjustY = 0;
}

void tst_PrintFrontCover::cleanup()
{
    // The windows go first, details before main, while the database and the fakes they work with
    // are still there.
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    mFolder.reset();
    gFrontCoverAdjustX = gFrontCoverAdjustY = 0;
}

frmDetails& tst_PrintFrontCover::Open()
{
    // The selection comes first, because the details window is opened from the main window's roles
    // and not from an album passed in.
    Tree().SelectAndReveal(Tree().Tree().FindByKey(AlbumKey(mAlbum)));
    frmDetails& window = OpenAlbumDetails(Tree().Roles(), QStringLiteral("Front Cover"));
    return window;
}

QString tst_PrintFrontCover::UsePdf(const QString& name, int dpi, double margin)
{
    const QString file = mFolder->filePath(name);
    UsePdfPrinter(SharedPrinter(), file, dpi, margin);
    return file;
}

void tst_PrintFrontCover::frontSheet_data()
{
    QTest::addColumn<QString>("pictures"); // F front, I inside
    QTest::addColumn<bool>("previews"); // both panels switched to their text
    QTest::addColumn<bool>("frontOnly");
    QTest::addColumn<bool>("slim");
    QTest::addColumn<bool>("tracksOnFront");
    QTest::addColumn<int>("answer"); // to the portrait question
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("landscape");
    // Full-height boxes as "left-right" twips from the sheet's origin, the
    // fold, the pictures' left edges, and where the text covers' artists start.
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QList<int>>("images");
    QTest::addColumn<QList<QPoint>>("artists");

    // Where the artist starts, in twips: on the front text cover, on the inside text cover, and on
    // the front panel when it carries the track list. The last two share the height of 150 and lie
    // 110 and 100 twips in from their panels' left edges (7850 - 7740 and 1000 - 900).
    const QPoint front(1100, 700), inside(7850, 150), onFront(1000, 150);
    const int none = 0, yes = int(MsgResult::Yes), no = int(MsgResult::No);
    // Two pictures share one box around both panels, 900 to 14580, with the fold at 7740. Each
    // picture starts 5 twips in from its panel's edge, at 905 and 7745.
    QTest::newRow("both pictures") << "FI" << false << false << false << false << none << QPoint() << 0.0
                                   << true << "900-14580" << true << QList<int> { 905, 7745 }
                                   << QList<QPoint> {};
    // The expected numbers are those of the row above. The offsets enter through x0 and y0 in the
    // test, and the margins through the paint origin.
    QTest::newRow("both pictures, offsets 10/5 mm, margins 18 pt")
        << "FI" << false << false << false << false << none << QPoint(10, 5) << 18.0 << true << "900-14580"
        << true << QList<int> { 905, 7745 } << QList<QPoint> {};
    // Printing the front alone asks the portrait question; No keeps the sheet landscape, with one
    // panel, one picture and no fold.
    QTest::newRow("both pictures, front only, landscape")
        << "FI" << false << true << false << false << no << QPoint() << 0.0 << true << "900-7740" << false
        << QList<int> { 905 } << QList<QPoint> {};
    // A missing picture is replaced by its text cover, which brings a box of its own: 7740 to
    // 14580 inside the shared outline.
    QTest::newRow("front picture: text inside beside it")
        << "F" << false << false << false << false << none << QPoint() << 0.0 << true
        << "900-14580 7740-14580" << true << QList<int> { 905 } << QList<QPoint> { inside };
    QTest::newRow("inside picture: text front beside it")
        << "I" << false << false << false << false << none << QPoint() << 0.0 << true << "900-14580 900-14580"
        << true << QList<int> { 7745 } << QList<QPoint> { front };
    // Yes turns the sheet to portrait. The only picture is the inside one, which is not printed
    // here, so the front is drawn as text and its box lies exactly on the outline.
    QTest::newRow("inside picture, front only, portrait")
        << "I" << false << true << false << false << yes << QPoint() << 0.0 << false << "900-7740 900-7740"
        << false << QList<int> {} << QList<QPoint> { front };
    // The track list takes the place of both pictures and leaves two separate panel boxes with no
    // fold line.
    QTest::newRow("track list on the front over pictures")
        << "FI" << false << false << false << true << none << QPoint() << 0.0 << true << "900-7740 7740-14580"
        << false << QList<int> {} << QList<QPoint> { onFront };
    // The page still holds both pictures, but the print follows what the panels show.
    QTest::newRow("previews shown over pictures")
        << "FI" << true << false << false << false << none << QPoint() << 0.0 << true
        << "900-14580 7740-14580" << true << QList<int> {} << QList<QPoint> { front, inside };
    // The slim case shifts everything 200 twips right and adds a strip from -100 to 900 on the
    // left. With the 10 mm offset, about 567 twips, the strip starts near 667 twips.
    QTest::newRow("no pictures, slim case, offsets 10/5 mm")
        << "" << false << false << true << false << none << QPoint(10, 5) << 0.0 << true
        << "-100-900 900-14580 7740-14580" << true << QList<int> {} << QList<QPoint> { front, inside };
}

void tst_PrintFrontCover::frontSheet()
{
    QFETCH(QString, pictures);
    QFETCH(bool, previews);
    QFETCH(bool, frontOnly);
    QFETCH(bool, slim);
    QFETCH(bool, tracksOnFront);
    QFETCH(int, answer);
    QFETCH(QPoint, offset);
    QFETCH(double, margin);
    QFETCH(bool, landscape);
    QFETCH(QString, boxes);
    QFETCH(bool, fold);
    QFETCH(QList<int>, images);
    QFETCH(QList<QPoint>, artists);

    frmDetails& w = Open();
    if (pictures.contains(QLatin1Char('F'))) {
        mSeams->clipboard.SetImage(Picture(Qt::red));
        w.cmdPasteFrontCover_Click();
    }
    if (pictures.contains(QLatin1Char('I'))) {
        mSeams->clipboard.SetImage(Picture(Qt::blue));
        w.cmdPasteInsideCover_Click();
    }
    if (previews) {
        w.cmdDefaultFrontCover_Click();
        w.cmdDefaultInsideCover_Click();
    }
    w.cbPrintFrontCoverOnly->setChecked(frontOnly);
    w.cbSlimJewelCase->setChecked(slim);
    w.cbPrintTracksOnFrontCover->setChecked(tracksOnFront);
    gFrontCoverAdjustX = offset.x();
    gFrontCoverAdjustY = offset.y();
    // A value of none queues nothing; those rows must not ask anything, as the message count below
    // confirms.
    if (answer)
        mSeams->prompter.answers = { MsgResult(answer) };
    const QString file = UsePdf(QStringLiteral("sheet.pdf"), 600, margin);
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintFrontCover_Click();

    QCOMPARE(mSeams->prompter.messages.size(), frontOnly ? 1 : 0);
    if (frontOnly)
        QCOMPARE(mSeams->prompter.messages[0], PortraitQuestion());
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("sheet.pdf") });
    QCOMPARE(PdfPageCount(file), 1);
    QCOMPARE(PdfPageSize(file), landscape ? QSizeF(792, 612) : QSizeF(612, 792));
    // A landscape job must leave the shared printer in portrait, whatever the portrait question
    // was answered.
    QCOMPARE(SharedPrinter().pageLayout().orientation(), QPageLayout::Portrait);

    const QPointF origin = PaintOrigin(SharedPrinter());
    const double x0 = MillimetresToTwips(offset.x()) + (slim ? 200 : 0);
    const double y0 = MillimetresToTwips(offset.y());
    const PdfShapes shapes = PdfPageShapes(file);
    QList<QRectF> panels;
    for (const QRectF& box : shapes.boxes) {
        const QRectF mm = MmFrom(box, origin);
        // Only boxes as tall as a cover count as panels: 120.65 mm is 6840 twips, the same as the
        // panel width 7740 - 900. Boxes of other heights are passed over.
        if (std::abs(mm.height() - 120.65) <= kMmTolerance)
            panels << mm;
    }
    // Sorts by left edge, and for equal edges puts the wider box first, to match the order of the
    // expected strings: 900-14580 would come before 900-7740. Edges within the tolerance count as
    // equal, so rounding in the PDF cannot swap two boxes.
    std::sort(panels.begin(), panels.end(), [](const QRectF& a, const QRectF& b) {
        return a.left() < b.left() - kMmTolerance
            || (std::abs(a.left() - b.left()) <= kMmTolerance && a.right() > b.right());
    });
    const QStringList expected = boxes.split(QLatin1Char(' '));
    QCOMPARE(panels.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The search starts at index 1 so that a leading minus sign is not taken for the
        // separator: "-100-900" splits at index 4 into -100 and 900.
        const qsizetype dash = expected[i].indexOf(QLatin1Char('-'), 1);
        COMPARE_MM(panels[i].left(), TwipsToMm(x0 + expected[i].left(dash).toInt()));
        COMPARE_MM(panels[i].right(), TwipsToMm(x0 + expected[i].mid(dash + 1).toInt()));
        COMPARE_MM(panels[i].top(), TwipsToMm(y0));
    }
    // With no shift the outer edges are also checked against plain millimetres, which does not
    // depend on TwipsToMm: 900 twips are 15.875 mm and 14580 are 257.175 mm.
    if (!slim && offset.isNull()) {
        COMPARE_MM(panels[0].left(), 15.875);
        COMPARE_MM(panels[0].right(), expected[0] == QLatin1String("900-7740") ? 136.525 : 257.175);
    }
    int folds = 0;
    for (const QLineF& line : shapes.lines) {
        const QLineF mm(MmFrom(line.p1(), origin), MmFrom(line.p2(), origin));
        // A fold is a vertical line as tall as the cover, at 7740 twips. The height is compared
        // without its sign, as the line may be drawn from either end.
        if (std::abs(mm.x1() - TwipsToMm(x0 + 7740)) <= kMmTolerance && std::abs(mm.dx()) <= kMmTolerance
            && std::abs(std::abs(mm.dy()) - 120.65) <= kMmTolerance)
            ++folds;
    }
    QCOMPARE(folds > 0, fold);

    QCOMPARE(shapes.images.size(), images.size());
    QList<QRectF> placed;
    for (const QRectF& image : shapes.images)
        placed << MmFrom(image, origin);
    std::sort(
        placed.begin(), placed.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    // A picture's sides are 5 twips short of the panel's: 6840 - 5 = 6835 twips, or 120.562 mm.
    // The 40 by 30 source is stretched to that square.
    for (int i = 0; i < images.size(); ++i) {
        COMPARE_MM(placed[i].left(), TwipsToMm(x0 + images[i]));
        COMPARE_MM(placed[i].top(), TwipsToMm(y0 + 5));
        COMPARE_MM(placed[i].width(), 120.562);
        COMPARE_MM(placed[i].height(), 120.562);
    }

    QList<QRectF> starts;
    for (const PdfWord& word : PdfWords(file))
        if (word.text == QLatin1String("The"))
            starts << MmFrom(word.box, origin);
    std::sort(
        starts.begin(), starts.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    QCOMPARE(starts.size(), artists.size());
    for (int i = 0; i < artists.size(); ++i) {
        COMPARE_MM(starts[i].left(), TwipsToMm(x0 + artists[i].x()));
        COMPARE_MM(starts[i].top(), TwipsToMm(y0 + artists[i].y()));
    }
}

void tst_PrintFrontCover::copiesAndCancel()
{
    frmDetails& w = Open();
    mSeams->clipboard.SetImage(Picture(Qt::red));
    w.cmdPasteFrontCover_Click();
    mSeams->clipboard.SetImage(Picture(Qt::blue));
    w.cmdPasteInsideCover_Click();
    UsePdf(QStringLiteral("sheet.pdf"));
    // The 5 copies come from an earlier printer setup dialog and must not carry over: the request
    // checked below starts at 1.
    mSeams->dialogs.UsedBefore({ .mode = CommonDialogMode::PrinterSetup, .copies = 5 });
    mSeams->dialogs.ChoosePrinter(3);
    w.cmdPrintFrontCover_Click();

    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->dialogs.requests[0].flags, 1310724);
    QCOMPARE(mSeams->dialogs.requests[0].copies, 1);
    QCOMPARE(PdfFiles(mFolder->path()),
        QStringList(
            { QStringLiteral("sheet-2.pdf"), QStringLiteral("sheet-3.pdf"), QStringLiteral("sheet.pdf") }));
    for (const QString& name : PdfFiles(mFolder->path())) {
        const QString pdf = mFolder->filePath(name);
        QCOMPARE(PdfPageCount(pdf), 1);
        QCOMPARE(PdfPageSize(pdf), QSizeF(792, 612));
        QCOMPARE(PdfPageShapes(pdf).images.size(), 2);
    }
    QCOMPARE(SharedPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    // The copies are made by repeating the job, one file each, so the printer's own count stays at
    // 1.
    QCOMPARE(SharedPrinter().copyCount(), 1);

    // Cancel in the dialog, here opened from the popup, prints nothing.
    UsePdf(QStringLiteral("cancelled.pdf"));
    mSeams->dialogs.Cancel();
    w.mPopupCover = QStringLiteral("Inside");
    w.mnuPopupCoverPrint_Click();
    QCOMPARE(mSeams->dialogs.requests.size(), 2);

    // Cancel in the portrait question opens no dialog.
    w.cbPrintFrontCoverOnly->setChecked(true);
    mSeams->prompter.answers = { MsgResult::Cancel };
    // This choice is never used: with the request count still at 2, the question was cancelled
    // before a dialog could open.
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintFrontCover_Click();
    QCOMPARE(mSeams->prompter.messages, QList<Message>({ PortraitQuestion() }));
    QCOMPARE(mSeams->dialogs.requests.size(), 2);
    QCOMPARE(PdfFiles(mFolder->path()).size(), 3);
}

void tst_PrintFrontCover::textCovers()
{
    frmDetails& w = Open();
    const QString file = UsePdf(QStringLiteral("text.pdf"), 1200);
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintFrontCover_Click();
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("text.pdf") });

    const QPointF origin = PaintOrigin(SharedPrinter());
    const QList<PdfWord> words = PdfWords(file);
    QList<QRectF> artists;
    for (const PdfWord& word : words)
        if (word.text == QLatin1String("The"))
            artists << MmFrom(word.box, origin);
    std::sort(
        artists.begin(), artists.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    QCOMPARE(artists.size(), 2);
    COMPARE_MM(artists[0].left(), 19.40);
    COMPARE_MM(artists[0].top(), 12.35);
    const QRectF year = MmFrom(PdfFindWord(words, QStringLiteral("1965")).box, origin);
    QVERIFY(year.top() > artists[0].top() + 10);
    const QRectF yesterday = MmFrom(PdfFindWord(words, QStringLiteral("Yesterday")).box, origin);
    COMPARE_MM(yesterday.left(), TwipsToMm(7850 + 430));
    // The other track's artist follows its title; its long duration starts left.
    PdfFindWord(words, QStringLiteral("Guest"));
    const QRectF longDuration = MmFrom(PdfFindWord(words, QStringLiteral("12:05")).box, origin);
    COMPARE_MM(longDuration.left(), TwipsToMm(7850 + 5900));
    const QRectF total = MmFrom(PdfFindWord(words, QStringLiteral("Total")).box, origin);
    COMPARE_MM(total.left(), TwipsToMm(7850 + 4810));

    // Fonts are checked along with the text: a flag that stays false means that its run was
    // missing or had the wrong size, weight or, for the artist, family.
    bool artistFont = false, yearFont = false, totalFont = false;
    for (const PdfTextRun& run : PdfTextRuns(file)) {
        if (run.text.startsWith(QLatin1String("The Beatles")) && run.points == 12 && run.bold)
            artistFont = run.family.contains(QLatin1String("Liberation"));
        if (run.text == QLatin1String("Year: 1965"))
            yearFont = run.points == 10 && !run.bold;
        if (run.text.startsWith(QLatin1String("Total time: 6:00")))
            totalFont = run.bold;
    }
    QVERIFY(artistFont);
    QVERIFY(yearFont);
    QVERIFY(totalFont);
}

void tst_PrintFrontCover::pauseForALongList_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_PrintFrontCover::pauseForALongList()
{
    QFETCH(bool, goOn);
    QStringList titles;
    for (int i = 1; i <= 70; ++i)
        titles << QStringLiteral("Song%1").arg(i);
    // Replaces init's album as the one that Open selects. The tree was shown before this album
    // existed, so it is reloaded for FindByKey to find the new key.
    mAlbum = mCollection->AddAlbum(mArtist, QStringLiteral("Long"), titles);
    Tree().cmdReloadTree_Click();
    frmDetails& w = Open();
    const QString file = UsePdf(QStringLiteral("long.pdf"));
    mSeams->dialogs.ChoosePrinter(1);
    mSeams->prompter.answers = { goOn ? MsgResult::Ok : MsgResult::Cancel };
    w.cmdPrintFrontCover_Click();

    // The question comes once in both rows. Only OK adds the second file, and Cancel still keeps
    // the first page.
    QCOMPARE(mSeams->prompter.messages, QList<Message>({ PrintNextPageQuestion() }));
    QCOMPARE(PdfFiles(mFolder->path()),
        goOn ? QStringList({ QStringLiteral("long-2.pdf"), QStringLiteral("long.pdf") })
             : QStringList({ QStringLiteral("long.pdf") }));
    QCOMPARE(PdfPageCount(file), 1);
    QVERIFY(!PdfWords(file).isEmpty());
    QVERIFY(PdfWords(file).last().text != QLatin1String("Song70"));
    if (!goOn)
        return;

    const QString next = mFolder->filePath(QStringLiteral("long-2.pdf"));
    QCOMPARE(PdfPageCount(next), 1);
    QCOMPARE(PdfPageSize(next), QSizeF(792, 612));
    // The continuation sheet carries the rest of the list without boxes, and its first word starts
    // at 150 twips, 2.65 mm, the height of the inside text.
    QVERIFY(PdfPageShapes(next).boxes.isEmpty());
    const QPointF origin = PaintOrigin(SharedPrinter());
    const QList<PdfWord> words = PdfWords(next);
    const QRectF first = MmFrom(words[0].box, origin);
    COMPARE_MM(first.top(), TwipsToMm(150));
    PdfFindWord(words, QStringLiteral("Song70"));
    for (const PdfTextRun& run : PdfTextRuns(next))
        if (!run.text.startsWith(QLatin1String("Total")))
            QCOMPARE(run.points, 6.0);
}

void tst_PrintFrontCover::previewsOnThePage()
{
    // Without pictures the page opens on both previews, drawn.
    frmDetails& w = Open();
    QVERIFY(!w.picFrontCover->isHidden() && !w.picInsideCover->isHidden());
    const QRect front = Ink(w.picFrontCover->Canvas());
    const QRect inside = Ink(w.picInsideCover->Canvas());
    // The preview is measured at 15 twips to the pixel. The front text starts 1100 - 900 = 200
    // twips into its panel, so 200 / 15 gives pixel 13, give or take one; 700 / 15 gives 46, so
    // the ink must start between 47 and 51.
    QVERIFY2(std::abs(front.left() - 200 / 15) <= 1, qPrintable(QString::number(front.left())));
    QVERIFY2(front.top() > 700 / 15 && front.top() < 700 / 15 + 6, qPrintable(QString::number(front.top())));
    QVERIFY2(inside.left() <= 2 && inside.top() <= 4, qPrintable(QString::number(inside.top())));
    QVERIFY(inside.bottom() > 30); // the header and two tracks

    // Show Text over a picture hides it and draws the preview again.
    mSeams->clipboard.SetImage(Picture(Qt::red));
    w.cmdPasteFrontCover_Click();
    QVERIFY(w.picFrontCover->isHidden());
    w.cmdDefaultFrontCover_Click();
    QVERIFY(w.imgFrontCover->isHidden() && !w.picFrontCover->isHidden());
    QCOMPARE(Ink(w.picFrontCover->Canvas()), front);
    // The buttons follow the view: with the text on show, the way back to the picture is offered
    // and the text button is off.
    QVERIFY(w.cmdShowFrontPicture->isEnabled());
    QVERIFY(!w.cmdDefaultFrontCover->isEnabled());
    QVERIFY(w.cmdPrintFrontCover->isEnabled());
}

QTEST_MAIN(tst_PrintFrontCover)
#include "tst_PrintFrontCover.moc"
