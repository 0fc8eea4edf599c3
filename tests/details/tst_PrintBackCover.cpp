/*
 * Runs the album window's Back Cover commands against fake dialogs and a temporary collection,
 * then checks what reached the page. The printing tests share one path: Open the window, set its
 * options, point the shared printer at a PDF with UsePdf, queue the dialog's answer, run the
 * command, then read words, boxes, lines and images back from the file. File and answer must be in
 * place before the command starts, since it prints before it returns. Layout is stated mostly in
 * twips, 1440 to the inch, and compared in millimetres. The on-screen preview is checked through
 * the pixels of its canvas instead.
 */
#include "common/Options.h"
#include "covers/TrayCard.h"
#include "details/CoverWidgets.h"
#include "details/frmDetails.h"
#include "details/frmSpineEdit.h"
#include "drawing/CoverPrintJob.h"
#include "drawing/DeviceCanvas.h"
#include "drawing/PrinterCanvas.h"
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

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using namespace alv::test;

namespace {

// The words that are `text`, left to right.
QList<QRectF> WordBoxes(const QString& pdf, const QString& text, QPointF origin)
{
    QList<QRectF> boxes;
    for (const PdfWord& word : PdfWords(pdf))
        if (word.text == text)
            boxes.append(MmFrom(word.box, origin));
    // Callers index the result by position on the page: with two spine texts, [0] is the left one
    // and [1] the right one, whatever order the PDF lists its words in.
    std::sort(
        boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    return boxes;
}

// A text's width in twips at the spines' measuring font, measured the way the
// printer's canvas measures at `dpi`.
double SpineWidth(const QString& text, int dpi)
{
    // One pixel is enough because nothing is drawn; the image only lends its resolution to the
    // text measurement.
    QImage device(1, 1, QImage::Format_RGB32);
    // QImage stores resolution in dots per metre, so 600 dpi becomes 600 / 0.0254, rounded to
    // 23622. Left at the default, the text would be measured at a resolution other than the
    // printer's and the expected anchors would drift.
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    ImageCanvas canvas(device);
    canvas.SetFont(QStringLiteral("Arial"), 10.06);
    canvas.SetBold(true);
    return canvas.TextWidth(text);
}

// An image without pixels also counts as white, so a check for !AllWhite proves both that the
// canvas exists and that something was drawn on it.
bool AllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

// The Back Cover page's printing: the tray card alone or over the picture,
// read back from the PDF files the jobs write, the slim spine and the preview.
class tst_PrintBackCover : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each test function, and around each row of a
    // data-driven one, so no row sees another row's album or files.
    void init();
    void cleanup();
    // Qt Test pairs a slot with its table by the _data suffix: the table is filled first, then the
    // test runs once for each row. Renaming one means renaming the other.
    void trayCardAlone_data();
    void trayCardAlone();
    void hiddenTitlesAndSmallFont();
    void textOverThePictureOnEachCopy();
    void whichJobPrints_data();
    void whichJobPrints();
    void unreadableTracksPrintNothing_data();
    void unreadableTracksPrintNothing();
    void slimSpineStrip();
    void previewOnThePage();
    void pressWithoutFocusEditsTheSpine();
    void previewPositionsAndClamps();

private:
    // The window open on the album's Back Cover page.
    frmDetails& Open();
    // The shared printer writing `name` in the test's folder.
    QString UsePdf(const QString& name, int dpi = 600);

    // Holds the scripted answers for the printer dialog and also records the requests and
    // messages, so tests can check how often the user was asked.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeMainWindow> mMain; // the tree with the album selected
    // New for each test, which is why a listing of this folder shows exactly the files that the
    // test printed.
    std::unique_ptr<QTemporaryDir> mFolder;
    // Key of the album that init adds; used both for the tree selection and in SQL.
    int mAlbum = 0;
};

void tst_PrintBackCover::initTestCase()
{
    UseTestEnvironment();
}

// Builds one album with two tracks. The row with TrackID 2 gets an artist different from the
// album's and a duration of ten minutes or more, because both are cases with their own layout that
// the printing tests look for.
void tst_PrintBackCover::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mFolder = std::make_unique<QTemporaryDir>();
    const int artist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mAlbum = mCollection->AddAlbum(
        artist, QStringLiteral("Help!"), { QStringLiteral("Yesterday"), QStringLiteral("Ticket") });
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName = 'Guest', Duration = '12:05' "
                                    "WHERE AlbumID = ? AND TrackID = 2"),
        { mAlbum });
    mMain = std::make_unique<FakeMainWindow>();
    mMain->tree.parents = { { ArtistKey(artist), QString() }, { AlbumKey(mAlbum), ArtistKey(artist) } };
    // These offsets are globals and outlive a test. textOverThePictureOnEachCopy sets one to 3,
    // which would shift the cards of later tests if it were not reset here.
    gBackCoverAdjustX = gBackCoverAdjustY = 0;
    gFrontCoverAdjustX = gFrontCoverAdjustY = 0;
}

// The two windows go first because the details window was opened with roles taken from mMain; the
// main window, the collection and the seams are released only after them.
void tst_PrintBackCover::cleanup()
{
    frmSpineEdit::UnloadInstance();
    frmDetails::UnloadInstance();
    mMain.reset();
    mCollection.reset();
    mSeams.reset();
    mFolder.reset();
}

frmDetails& tst_PrintBackCover::Open()
{
    // The selection has to be in the tree before the window opens, since the window is opened
    // through the main window's roles.
    mMain->tree.selected = AlbumKey(mAlbum);
    frmDetails& window = OpenAlbumDetails(mMain->Roles(), QStringLiteral("Back Cover"));
    // The blanks at both ends are deliberate: trayCardAlone computes the expected spine positions
    // from the width of the word without them.
    window.mSpineText = QStringLiteral(" Spinetext ");
    return window;
}

QString tst_PrintBackCover::UsePdf(const QString& name, int dpi)
{
    const QString file = mFolder->filePath(name);
    UsePdfPrinter(SharedPrinter(), file, dpi);
    return file;
}

void tst_PrintBackCover::trayCardAlone_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("spineRow");
    QTest::newRow("600 dpi") << 600 << false;
    QTest::newRow("600 dpi, spine moved") << 600 << true;
    QTest::newRow("1200 dpi, spine moved") << 1200 << true;
}

// Outline, folds, spine texts, header and track lines at their millimetres.
void tst_PrintBackCover::trayCardAlone()
{
    QFETCH(int, dpi);
    QFETCH(bool, spineRow);
    // The row's values 5, 0, -3 and 2 are the same four that the offsets further down are built
    // from, so the stored options and the expected anchors must be changed together.
    if (spineRow)
        mCollection->Run(QStringLiteral("INSERT INTO tblOptions (Option, sValue, lValue, dvalue, svalue2) "
                                        "VALUES ('Spine', '5', 0, -3, '2')"));
    frmDetails& w = Open();
    const QString file = UsePdf(QStringLiteral("card.pdf"), dpi);
    // The argument is the number of copies the fake dialog returns; each copy ends up in a file of
    // its own.
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintBackCover_Click();

    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->dialogs.requests[0].flags, 1310724);
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("card.pdf") });
    const QPointF origin = PaintOrigin(SharedPrinter());
    const PdfShapes shapes = PdfPageShapes(file);
    QCOMPARE(shapes.boxes.size(), 1);
    const QRectF box = MmFrom(shapes.boxes[0], origin);
    // The outline starts at 680 twips, 680 / 1440 x 25.4 = 11.99 mm, on both axes. It is 8500
    // twips wide and 6660 high, which puts the far corner at 9180 and 7340 twips, or 161.93 and
    // 129.47 mm.
    COMPARE_MM(box.left(), 11.99);
    COMPARE_MM(box.top(), 11.99);
    COMPARE_MM(box.right(), 161.93);
    COMPARE_MM(box.bottom(), 129.47);
    QCOMPARE(shapes.lines.size(), 2);
    // The folds lie 360 twips inside each side edge: 680 + 360 = 1040 twips is 18.34 mm, and 9180
    // - 360 = 8820 twips is 155.58 mm.
    COMPARE_MM(MmFrom(shapes.lines[0].p1(), origin).x(), 18.34);
    COMPARE_MM(MmFrom(shapes.lines[1].p1(), origin).x(), 155.58);
    QVERIFY(shapes.images.isEmpty());

    // The left text reads upward from its point, the right one downward.
    SpineOffsets offsets;
    if (spineRow)
        offsets = { 5, 0, -3, 2 };
    // Twips per device pixel. The anchors come back in pixels, so each is multiplied by this
    // before it is turned into millimetres.
    const double tpp = 1440.0 / dpi;
    const SpineAnchors anchors
        = TraySpineAnchors(QPoint(680, 680), tpp, tpp, offsets, SpineWidth(QStringLiteral("Spinetext"), dpi));
    const QList<QRectF> spines = WordBoxes(file, QStringLiteral("Spinetext"), origin);
    QCOMPARE(spines.size(), 2);
    // Taller than wide shows that the word was rotated, not just placed at the right point.
    QVERIFY(spines[0].height() > spines[0].width());
    COMPARE_MM(spines[0].left(), TwipsToMm(anchors.left.x() * tpp));
    // Text that reads upward begins at the bottom of its box, and text that reads downward begins
    // at the top. That is why the left spine is checked at left and bottom, the right one at right
    // and top.
    COMPARE_MM(spines[0].bottom(), TwipsToMm(anchors.left.y() * tpp));
    COMPARE_MM(spines[1].right(), TwipsToMm(anchors.right.x() * tpp));
    COMPARE_MM(spines[1].top(), TwipsToMm(anchors.right.y() * tpp));
    // A check that does not depend on TraySpineAnchors: card edge, plus the 5 mm offset, plus 10
    // pixels. At 600 dpi the pixels make 24 twips, so the word starts at about 17.42 mm; at 1200
    // dpi they make only 12.
    if (spineRow)
        COMPARE_MM(spines[0].left(), TwipsToMm(680) + 5 + TwipsToMm(10 * tpp));

    const QRectF artist = MmFrom(PdfFindWord(PdfWords(file), QStringLiteral("The")).box, origin);
    COMPARE_MM(artist.left(), TwipsToMm(680 + 720));
    COMPARE_MM(artist.top(), TwipsToMm(680 + 150));
    const QRectF title = MmFrom(PdfFindWord(PdfWords(file), QStringLiteral("Yesterday")).box, origin);
    COMPARE_MM(title.left(), TwipsToMm(680 + 1100));
    // A track artist other than the album's follows the title on paper.
    QVERIFY(!WordBoxes(file, QStringLiteral("Guest"), origin).isEmpty());
    const QRectF longDuration = MmFrom(PdfFindWord(PdfWords(file), QStringLiteral("12:05")).box, origin);
    COMPARE_MM(longDuration.left(), TwipsToMm(680 + 7090));
}

void tst_PrintBackCover::hiddenTitlesAndSmallFont()
{
    frmDetails& w = Open();
    const QString hidden = UsePdf(QStringLiteral("hidden.pdf"));
    w.cbHideSongTitlesBackCover->setChecked(true);
    mSeams->dialogs.ChoosePrinter(2);
    w.cmdPrintBackCover_Click();
    // Two copies give two files, and the hyphen sorts before the dot, so the second copy is listed
    // first.
    QCOMPARE(PdfFiles(mFolder->path()), QStringList({ "hidden-2.pdf", "hidden.pdf" }));
    for (const QString& name : { QStringLiteral("hidden.pdf"), QStringLiteral("hidden-2.pdf") }) {
        const QString pdf = mFolder->filePath(name);
        QCOMPARE(PdfPageCount(pdf), 1);
        // Only the number of words matters here, so an empty origin will do.
        QVERIFY(WordBoxes(pdf, QStringLiteral("Help!"), {}).size() == 1);
        QVERIFY(WordBoxes(pdf, QStringLiteral("Yesterday"), {}).isEmpty());
        QVERIFY(WordBoxes(pdf, QStringLiteral("time:"), {}).isEmpty());
    }

    const QString small = UsePdf(QStringLiteral("small.pdf"));
    w.cbHideSongTitlesBackCover->setChecked(false);
    w.cbSmallPrint->setChecked(true);
    // With this box checked the track artist must vanish from paper, the opposite of what
    // trayCardAlone expects with the box left alone.
    w.cbHideTrackArtists->setChecked(true);
    mSeams->dialogs.ChoosePrinter(1);
    w.cmdPrintBackCover_Click();
    const QList<PdfTextRun> runs = PdfTextRuns(small);
    const auto yesterday = std::find_if(runs.begin(), runs.end(),
        [](const PdfTextRun& run) { return run.text.contains(QLatin1String("Yesterday")); });
    QVERIFY(yesterday != runs.end());
    QCOMPARE(yesterday->family, QStringLiteral("DejaVuSansCondensed"));
    QCOMPARE(yesterday->points, 6.0);
    QVERIFY(WordBoxes(small, QStringLiteral("Guest"), {}).isEmpty());
    // Small print moves a ten-minute duration to 7137 twips.
    COMPARE_MM(
        MmFrom(PdfFindWord(PdfWords(small), QStringLiteral("12:05")).box).left(), TwipsToMm(680 + 7137));
}

// Over a picture: one picture and one card on each of the copies' documents.
void tst_PrintBackCover::textOverThePictureOnEachCopy()
{
    frmDetails& w = Open();
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // The picture is set without being shown, so the window still displays the text preview while
    // the picture waits behind it.
    w.imgBackCover->SetPicture(picture);
    w.cbBackCoverTextOnPicture->setChecked(true);
    gBackCoverAdjustX = 3;
    const QString file = UsePdf(QStringLiteral("over.pdf"));
    mSeams->dialogs.ChoosePrinter(3);
    w.cmdPrintBackCover_Click();

    // One dialog serves all three copies; the picture and the card do not ask separately.
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(PdfFiles(mFolder->path()), QStringList({ "over-2.pdf", "over-3.pdf", "over.pdf" }));
    for (const char* name : { "over.pdf", "over-2.pdf", "over-3.pdf" }) {
        const QString pdf = mFolder->filePath(name);
        QCOMPARE(PdfPageCount(pdf), 1);
        const PdfShapes shapes = PdfPageShapes(pdf);
        QCOMPARE(shapes.images.size(), 1);
        const QRectF image = MmFrom(shapes.images[0]);
        // The 3 set above is in millimetres and adds to the card's normal 12 mm margin: 15 x 56.69
        // gives 850 twips, against 680 without the adjustment. The outline must move by the same
        // amount, or it would no longer frame the picture.
        COMPARE_MM(image.left(), TwipsToMm(850)); // (3 + 12) x 56.69
        COMPARE_MM(image.top(), 11.99);
        // The 60 x 40 picture is stretched to the full 8500 x 6660 twips of the card, so its
        // proportions are not kept.
        COMPARE_MM(image.width(), 149.93);
        COMPARE_MM(image.height(), 117.48);
        QCOMPARE(shapes.boxes.size(), 1);
        COMPARE_MM(MmFrom(shapes.boxes[0]).left(), TwipsToMm(850));
        QCOMPARE(WordBoxes(pdf, QStringLiteral("Yesterday"), {}).size(), 1);
    }
}

void tst_PrintBackCover::whichJobPrints_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("pictureShown");
    QTest::addColumn<bool>("textOnPicture");
    QTest::addColumn<bool>("cancel");
    // Expected counts on the page. A cancelled row prints no file, so its zeros are never
    // compared.
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("cards");
    QTest::newRow("picture shown") << true << true << false << false << 1 << 0;
    QTest::newRow("picture behind the preview: the card alone") << true << false << false << false << 0 << 1;
    QTest::newRow("picture behind the preview, text on it") << true << false << true << false << 1 << 1;
    // The box stays checked after the picture is deleted: the card prints alone, through the dialog.
    QTest::newRow("text on a picture that is gone") << false << false << true << false << 0 << 1;
    QTest::newRow("cancel with a picture") << true << true << false << true << 0 << 0;
    QTest::newRow("cancel alone") << false << false << false << true << 0 << 0;
}

// Which job runs depends on whether there is a picture, whether it is shown and whether text goes
// on it. A picture that is set but not shown prints only when the text box is checked.
void tst_PrintBackCover::whichJobPrints()
{
    QFETCH(bool, picture);
    QFETCH(bool, pictureShown);
    QFETCH(bool, textOnPicture);
    QFETCH(bool, cancel);
    QFETCH(int, images);
    QFETCH(int, cards);
    frmDetails& w = Open();
    if (picture) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        w.imgBackCover->SetPicture(image);
        if (pictureShown)
            w.cmdShowBackPicture_Click();
    }
    w.cbBackCoverTextOnPicture->setChecked(textOnPicture);
    const QString file = UsePdf(QStringLiteral("back.pdf"));
    if (cancel)
        mSeams->dialogs.Cancel();
    else
        mSeams->dialogs.ChoosePrinter(1);
    // The popup's Print over the back panel runs the same command.
    w.mPopupCover = QStringLiteral("Back");
    w.mnuPopupCoverPrint_Click();

    // Exactly one dialog, whichever job was chosen and even when it is cancelled.
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->prompter.messages.size(), 0);
    if (cancel) {
        QVERIFY(PdfFiles(mFolder->path()).isEmpty());
        return;
    }
    QCOMPARE(PdfFiles(mFolder->path()), QStringList { QStringLiteral("back.pdf") });
    const PdfShapes shapes = PdfPageShapes(file);
    QCOMPARE(shapes.images.size(), images);
    QCOMPARE(shapes.boxes.size(), cards);
    // The track title belongs to the card, so it appears once with a card and not at all when the
    // picture prints alone.
    QCOMPARE(WordBoxes(file, QStringLiteral("Yesterday"), {}).size(), cards);
}

void tst_PrintBackCover::unreadableTracksPrintNothing_data()
{
    QTest::addColumn<bool>("overPicture");
    QTest::newRow("alone") << false;
    QTest::newRow("over the picture") << true;
}

// A failure after the dialog ends the command without a message, and the
// document it had begun is dropped, not printed half drawn.
void tst_PrintBackCover::unreadableTracksPrintNothing()
{
    QFETCH(bool, overPicture);
    frmDetails& w = Open();
    if (overPicture) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        w.imgBackCover->SetPicture(image);
        w.cbBackCoverTextOnPicture->setChecked(true);
    }
    // Renamed only after Open, so the window loads normally and the failure comes while the card
    // is being printed.
    mCollection->Run(QStringLiteral("ALTER TABLE tblTracks RENAME TO tblTracksGone"));
    UsePdf(QStringLiteral("failed.pdf"));
    mSeams->dialogs.ChoosePrinter(2);
    w.cmdPrintBackCover_Click();
    // One request shows that the command got as far as the dialog; without this check, an empty
    // folder could also mean that it stopped earlier.
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QVERIFY(PdfFiles(mFolder->path()).isEmpty());
    QCOMPARE(mSeams->prompter.messages.size(), 0);
}

void tst_PrintBackCover::slimSpineStrip()
{
    frmDetails& w = Open();
    const QString file = UsePdf(QStringLiteral("slim.pdf"));
    mSeams->dialogs.ChoosePrinter(1);
    // The strip is drawn through a print job made here, not through a button. The dialog must be
    // accepted before PrintCopies, and the callback ignores the copy number because every copy
    // looks the same.
    CoverPrintJob job;
    QVERIFY(job.ShowPrinter());
    QVERIFY(job.PrintCopies([&](Canvas& page, int) { w.PrintSlimSpine(page); }, PageOrientation::Landscape));

    const QPointF origin = PaintOrigin(SharedPrinter());
    const PdfShapes shapes = PdfPageShapes(file);
    QCOMPARE(shapes.boxes.size(), 1);
    const QRectF box = MmFrom(shapes.boxes[0], origin);
    // The strip runs from 100 to 1100 twips across, 1.764 to 19.403 mm, and is 6840 twips high,
    // 120.65 mm.
    COMPARE_MM(box.left(), 1.764);
    COMPARE_MM(box.right(), 19.403);
    COMPARE_MM(box.top(), 0);
    COMPARE_MM(box.bottom(), 120.65);
    QCOMPARE(shapes.lines.size(), 3);
    const QList<QRectF> spine = WordBoxes(file, QStringLiteral("Spinetext"), origin);
    QCOMPARE(spine.size(), 1);
    // Reading downward, its point 324 twips in, less 5 pixels.
    QVERIFY(spine[0].height() > spine[0].width());
    // At 600 dpi 5 pixels are 12 twips, so the right edge of the word lies at 312 twips, about
    // 5.50 mm.
    COMPARE_MM(spine[0].right(), TwipsToMm(324 - 5 * 2.4));
}

// On the page: the preview is drawn, the button becomes Edit Spine with its
// arrow, and pressing it then no longer redraws.
void tst_PrintBackCover::previewOnThePage()
{
    frmDetails& w = Open();
    QVERIFY(!w.picBackCover->isHidden());
    QVERIFY(w.imgBackCover->isHidden());
    QVERIFY(!AllWhite(w.picBackCover->Canvas()));
    QCOMPARE(w.cmdDefaultBackCover->text(), QStringLiteral("Edit Spine"));
    QCOMPARE(
        w.cmdDefaultBackCover->toolTip(), QStringLiteral("Change the text displayed on the cover spine."));
    QVERIFY(!w.Line1->isHidden() && !w.Line2->isHidden() && !w.Line3->isHidden());
    QVERIFY(w.cmdPrintBackCover->isEnabled());
    QVERIFY(!w.cmdShowBackPicture->isEnabled());
    QCOMPARE(w.lblBackCoverNote->text(),
        QStringLiteral("NOTE: The actual printed output fits more songs than appear on this screen.      "
                       "Track artist names are also printed if they exist."));

    // Hiding the song titles redraws the preview with less on it.
    const QImage withTitles = w.picBackCover->Canvas().copy();
    // A click goes to the middle of a widget by default, and a check box reacts only over its
    // indicator and label. Aiming 8 pixels from the left hits the indicator however wide the
    // widget is.
    QTest::mouseClick(w.cbHideSongTitlesBackCover, Qt::LeftButton, {},
        QPoint(8, w.cbHideSongTitlesBackCover->height() / 2));
    QVERIFY(w.cbHideSongTitlesBackCover->isChecked());
    QVERIFY(w.picBackCover->Canvas() != withTitles);

    // Drawn from code, whatever the button says.
    w.picBackCover->Clear();
    w.ShowBackCoverText();
    QVERIFY(!AllWhite(w.picBackCover->Canvas()));

    // Pressed in its Edit Spine state, the button opens the spine text
    // editor; the editor's save redraws the preview from there.
    w.activateWindow();
    // Focus moves only in an active window, and the button's behaviour when clicked is tied to
    // focus, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Cleared so that anything found on the canvas later must come from a new drawing.
    w.picBackCover->Clear();
    QString opened;
    bool whiteWhileOpen = false;
    // Has to be registered before the click, because the modal editor holds up the click until it
    // closes. The canvas is looked at before saving: still white there means that the press itself
    // did not redraw, so the later drawing comes from the save.
    WhenModal([&](QWidget* modal) {
        opened = modal->objectName();
        whiteWhileOpen = AllWhite(w.picBackCover->Canvas());
        auto& editor = static_cast<frmSpineEdit&>(*modal);
        editor.txtSpineText->setText(QStringLiteral("Edited"));
        editor.cmdSave->click();
    });
    QTest::mouseClick(w.cmdDefaultBackCover, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("frmSpineEdit"));
    QVERIFY(whiteWhileOpen);
    QCOMPARE(w.mSpineText, QStringLiteral("Edited"));
    QVERIFY(!AllWhite(w.picBackCover->Canvas()));
    QCOMPARE(w.cmdDefaultBackCover->text(), QStringLiteral("Edit Spine"));
}

// A press that leaves the focus where it was, as a screen reader's does,
// opens the editor as a click does once the preview is drawn.
void tst_PrintBackCover::pressWithoutFocusEditsTheSpine()
{
    frmDetails& w = Open();
    QCOMPARE(w.cmdDefaultBackCover->text(), QStringLiteral("Edit Spine"));
    // Puts the focus on another control, so that the button does not have it when the press
    // arrives.
    w.cbHideSongTitlesBackCover->setFocus();
    // Shared with the callback so that the string still exists if the editor opens after a failed
    // check has already left this function.
    auto opened = std::make_shared<QString>();
    WhenModal([opened](QWidget* modal) { *opened = modal->objectName(); });
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.cmdDefaultBackCover);
    QVERIFY(button && button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // An accessible press can finish later in the event loop, so the result is polled for instead
    // of compared at once.
    QTRY_COMPARE(*opened, QStringLiteral("frmSpineEdit"));
}

// The preview's layout on a page of the box's size at 96 dpi.
void tst_PrintBackCover::previewPositionsAndClamps()
{
    const QString file = mFolder->filePath(QStringLiteral("preview.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    UsePdfPrinter(printer, file, 96);
    // The size is given in points, 20 twips each. The 5565 x 4650 twips make 278.25 x 232.5
    // points, or 371 x 310 pixels at 96 dpi.
    printer.setPageSize(QPageSize(QSizeF(5565 / 20.0, 4650 / 20.0), QPageSize::Point));
    TrayCardText card;
    card.artist = QStringLiteral("Artist");
    card.album = QStringLiteral("Album");
    // Forty wide letters make the text longer than the box is high, which forces the clamped start
    // positions checked at the end.
    card.spineText = QString(40, QLatin1Char('W'));
    card.total = QStringLiteral("6:00");
    card.tracks = { { 1, QStringLiteral("Yesterday"), QStringLiteral("Guest"), QStringLiteral("12:05") } };
    {
        // The inner block ends the document and destroys the canvas before the file is read.
        PrinterCanvas page(printer);
        DrawBackPreview(page, card);
        page.EndDoc();
    }
    const QPointF origin = PaintOrigin(printer);
    const QList<PdfWord> words = PdfWords(file);
    const QRectF artist = MmFrom(PdfFindWord(words, QStringLiteral("Artist")).box, origin);
    COMPARE_MM(artist.left(), TwipsToMm(400));
    COMPARE_MM(artist.top(), TwipsToMm(20));
    COMPARE_MM(MmFrom(PdfFindWord(words, QStringLiteral("Yesterday")).box, origin).left(), TwipsToMm(650));
    COMPARE_MM(MmFrom(PdfFindWord(words, QStringLiteral("12:05")).box, origin).left(), TwipsToMm(4730));
    // The preview leaves the track artist out even though the card has one; only the printed card
    // shows it.
    QVERIFY(WordBoxes(file, QStringLiteral("Guest"), origin).isEmpty());
    // The spine text is wider than the box: the left one starts at 4590 twips, the right at 0.
    // Only what falls on the page is read back.
    QList<QRectF> spines;
    // Part of the long text falls off the page, so the words are matched by their beginning and
    // not by all forty letters.
    for (const PdfWord& word : words)
        if (word.text.startsWith(QLatin1String("WWWW")))
            spines.append(MmFrom(word.box, origin));
    QCOMPARE(spines.size(), 2);
    std::sort(
        spines.begin(), spines.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    COMPARE_MM(spines[0].left(), TwipsToMm(5));
    // The left text reads upward from 4590 twips, 60 above the lower edge of the 4650 high box,
    // and the right one reads downward from the very top. Across, they keep 5 twips from the left
    // edge and 50 from the right.
    COMPARE_MM(spines[0].bottom(), TwipsToMm(4590));
    COMPARE_MM(spines[1].right(), TwipsToMm(5515));
    COMPARE_MM(spines[1].top(), 0);
}

// Supplies main() for this test class. The moc output is included below because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_MAIN(tst_PrintBackCover)
#include "tst_PrintBackCover.moc"
