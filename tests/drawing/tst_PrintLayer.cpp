#include "drawing/CoverPrintJob.h"
#include "drawing/DeviceCanvas.h"
#include "drawing/PrinterCanvas.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "support/FakeSeams.h"
#include "support/PdfPrinter.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace alv;
using namespace alv::test;

namespace {

// A PDF printer whose first document writes its file's start and then
// cannot be ended, as when the spooler or the disk gives out at the end.
class EndFailsOncePrinter : public QPrinter {
public:
    EndFailsOncePrinter() : QPrinter(QPrinter::HighResolution) { }
    // Picks the engine anew at each call: the failing one until its end() has run, QPrinter's own
    // from then on. A painter opened after the failure therefore writes a real PDF with the same
    // printer object.
    QPaintEngine* paintEngine() const override { return mFailed ? QPrinter::paintEngine() : &mEngine; }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(bool& failed) : mFailed(failed) { }
        // Writes the few bytes straight to the printer's output path and closes the file on
        // return, so a file is on disk before any drawing. The cast needs the painter to have been
        // opened on a QPrinter. A path that cannot be opened makes begin fail.
        bool begin(QPaintDevice* device) override
        {
            QFile file(static_cast<QPrinter*>(device)->outputFileName());
            return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0;
        }
        // Sets the flag shared with the printer, which switches paintEngine() over, and returns
        // false so that QPainter::end() reports failure too. The file from begin() is left where
        // it is; removing it is up to the canvas.
        bool end() override
        {
            mFailed = true;
            return false;
        }
        // Drawing is accepted and dropped, so the file never grows beyond what begin() wrote.
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        Type type() const override { return QPaintEngine::User; }

    private:
        bool& mFailed;
    };
    mutable bool mFailed = false;
    // Mutable because paintEngine() is const yet has to hand out a non-const pointer to this
    // member.
    mutable Engine mEngine { mFailed };
};

} // namespace

class tst_PrintLayer : public QObject {
    Q_OBJECT

private slots:
    void millimetresToTwips_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<int>("twips");
        QTest::newRow("5") << 5.0 << 283;
        QTest::newRow("12") << 12.0 << 680;
        // With the exact 1440 / 25.4 twips per millimetre, 50 mm is 2834.65 and would round to
        // 2835. The expected 2834 fits a factor of 56.69, which gives 2834.5, a tie that goes to
        // the even neighbour.
        QTest::newRow("50 halves to even") << 50.0 << 2834;
        QTest::newRow("-5") << -5.0 << -283;
        QTest::newRow("0") << 0.0 << 0;
    }
    void millimetresToTwips()
    {
        QFETCH(double, millimetres);
        QFETCH(int, twips);
        QCOMPARE(MillimetresToTwips(millimetres), twips);
    }

    // One page with every kind of step, read back from the PDF it makes.
    void printerPage_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("margin");
        QTest::newRow("600 dpi") << 600 << 0.0;
        QTest::newRow("1200 dpi") << 1200 << 0.0;
        // A margin moves the paint origin away from the paper's corner; the expected millimetres
        // stay the same because they are measured from that origin.
        QTest::newRow("600 dpi, margins 18 pt") << 600 << 18.0;
    }
    void printerPage()
    {
        QFETCH(int, dpi);
        QFETCH(double, margin);
        // Declared first and so destroyed last: the folder is deleted after the job and the
        // printer are gone.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("page.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        UsePdfPrinter(printer, file, dpi, margin);
        FakeSeams seams;
        seams.dialogs.ChoosePrinter();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);

        CoverPrintJob job(CmDialog1(), printer);
        QVERIFY(job.ShowPrinter());
        double helloWidth = 0;
        double staysAt = 0;
        double lineHeight = 0;
        double tpp = 0;
        // The lambda carries its measurements out by reference, and they are checked after
        // printing: a failed QCOMPARE inside it would leave the lambda but not the test.
        const bool printed = job.PrintCopies(
            [&](Canvas& page, int) {
                tpp = page.TwipsPerPixelX();
                page.Box(QPointF(900, 0), QPointF(14580, 6840));
                page.Line(QPointF(7740, 0), QPointF(7740, 6840));
                // The 40 by 30 picture goes into a square target, so the equal width and height
                // expected below also show that it is stretched rather than fitted by its aspect
                // ratio.
                page.PaintPicture(picture, QRectF(905, 5, 6835, 6835));
                page.SetFont(QStringLiteral("Arial"), 12);
                page.SetBold(true);
                page.SetPosition(1500, 2000);
                helloWidth = page.TextWidth(QStringLiteral("Hello"));
                lineHeight = page.TextHeight();
                page.Print(QStringLiteral("Hello "));
                // Read after the trailing space, so the position lies beyond the measured width of
                // "Hello"; "there" has to start exactly here.
                staysAt = page.CurrentX();
                page.PrintLine(QStringLiteral("there"));
                page.PrintLine();
                page.SetX(1500);
                page.Print(QStringLiteral("Third"));
                // The font height is in pixels, unlike the twips used above: 240 twips are 100
                // pixels at 600 dpi (2.4 twips each) and 200 at 1200 dpi. Rounding keeps a
                // quotient a hair below 100 from being cut to 99. The angle is in tenths of a
                // degree, counterclockwise, so 900 reads upward and 2700 downward.
                page.SelectRotatedFont({ 900, int(std::lround(240 / tpp)), 0 });
                // TextOut takes pixels as well, hence the division; the checks below turn the same
                // points back from twips.
                page.TextOut(QPointF(4000 / tpp, 5000 / tpp), QStringLiteral("Upward"));
                page.SelectRotatedFont({ 2700, int(std::lround(240 / tpp)), 0 });
                page.TextOut(QPointF(6000 / tpp, 1000 / tpp), QStringLiteral("Downward"));
                page.RestoreFont();
            },
            PageOrientation::Landscape);
        QVERIFY(printed);
        QCOMPARE(tpp, 1440.0 / dpi);
        QCOMPARE(PdfFiles(folder.path()), QStringList { QStringLiteral("page.pdf") });
        QCOMPARE(PdfPageSize(file), QSizeF(792, 612));
        // PrintCopies puts the printer back to portrait, so landscape is set again to get the
        // origin that applied while the page was drawn.
        printer.setPageOrientation(QPageLayout::Landscape);
        const QPointF origin = PaintOrigin(printer);

        // The box, the fold and the picture at their twips.
        const PdfShapes shapes = PdfPageShapes(file);
        QCOMPARE(shapes.boxes.size(), 1);
        const QRectF box = MmFrom(shapes.boxes[0], origin);
        // Twips times 25.4 / 1440: 900 gives 15.875 mm, 14580 gives 257.175 and 6840 gives 120.65.
        // The fold at 7740 gives 136.525, halfway between the box's sides.
        COMPARE_MM(box.left(), 15.875);
        COMPARE_MM(box.right(), 257.175);
        COMPARE_MM(box.top(), 0);
        COMPARE_MM(box.bottom(), 120.65);
        QCOMPARE(shapes.lines.size(), 1);
        const QLineF fold(MmFrom(shapes.lines[0].p1(), origin), MmFrom(shapes.lines[0].p2(), origin));
        COMPARE_MM(fold.x1(), 136.525);
        COMPARE_MM(fold.x2(), 136.525);
        COMPARE_MM(std::abs(fold.dy()), 120.65);
        QCOMPARE(shapes.images.size(), 1);
        const QRectF image = MmFrom(shapes.images[0], origin);
        COMPARE_MM(image.left(), 15.963);
        COMPARE_MM(image.top(), 0.088);
        COMPARE_MM(image.width(), 120.562);
        COMPARE_MM(image.height(), 120.562);

        // Texts: the cell's top at the position, measured as drawn, one line
        // a font height, an empty print an empty line.
        const QList<PdfWord> words = PdfWords(file);
        const QRectF hello = MmFrom(PdfFindWord(words, QStringLiteral("Hello")).box, origin);
        COMPARE_MM(hello.left(), TwipsToMm(1500));
        COMPARE_MM(hello.top(), TwipsToMm(2000));
        COMPARE_MM(hello.width(), TwipsToMm(helloWidth));
        const QRectF there = MmFrom(PdfFindWord(words, QStringLiteral("there")).box, origin);
        COMPARE_MM(there.left(), TwipsToMm(staysAt));
        QVERIFY(staysAt > 1500 + helloWidth);
        COMPARE_MM(there.top(), TwipsToMm(2000));
        const QRectF third = MmFrom(PdfFindWord(words, QStringLiteral("Third")).box, origin);
        // Two line heights down: one from ending the line with "there", one from the empty
        // PrintLine.
        COMPARE_MM(third.top(), TwipsToMm(2000 + 2 * lineHeight));
        const QList<PdfTextRun> runs = PdfTextRuns(file);
        QVERIFY(!runs.isEmpty());
        // Arial was asked for, so this holds where the system's fonts resolve Arial to Liberation
        // Sans.
        QCOMPARE(runs[0].family, QStringLiteral("LiberationSans"));
        QCOMPARE(runs[0].points, 12.0);
        QVERIFY(runs[0].bold);

        // Rotated texts hang from their pixel point: upward to the right of
        // it and above, downward to the left and below.
        const QRectF up = MmFrom(PdfFindWord(words, QStringLiteral("Upward")).box, origin);
        QVERIFY(up.height() > up.width());
        COMPARE_MM(up.left(), TwipsToMm(4000));
        COMPARE_MM(up.bottom(), TwipsToMm(5000));
        COMPARE_MM(up.width(), TwipsToMm(240) * 1.15); // an em plus the cell's descent and leading
        const QRectF down = MmFrom(PdfFindWord(words, QStringLiteral("Downward")).box, origin);
        QVERIFY(down.height() > down.width());
        COMPARE_MM(down.right(), TwipsToMm(6000));
        COMPARE_MM(down.top(), TwipsToMm(1000));
    }

    // Each copy its own document under its own name, the orientation set for
    // each and given back, and the dialog asked as the cover commands ask it.
    void copiesAreDocumentsOfTheirOwn()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("cover.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        UsePdfPrinter(printer, file);
        FakeSeams seams;
        // Leaves values from an earlier use in the dialog. The request checked below must show its
        // own flags and 1 copy, not the 0 and 7 set here.
        seams.dialogs.UsedBefore({ .mode = CommonDialogMode::PrinterSetup, .flags = 0, .copies = 7 });
        seams.dialogs.ChoosePrinter(3);

        CoverPrintJob job(CmDialog1(), printer);
        QVERIFY(job.ShowPrinter());
        QCOMPARE(seams.dialogs.requests.size(), 1);
        QCOMPARE(seams.dialogs.requests[0].mode, CommonDialogMode::PrinterSetup);
        QCOMPARE(seams.dialogs.requests[0].flags, 1310724);
        QCOMPARE(seams.dialogs.requests[0].copies, 1);
        QCOMPARE(job.Copies(), 3);
        QList<PageOrientation> orientations;
        QVERIFY(job.PrintCopies(
            [&](Canvas& page, int copy) {
                orientations.append(page.Orientation());
                page.Box(QPointF(900, 0), QPointF(7740, 6840));
                page.SetPosition(1000, 1000);
                page.Print(QStringLiteral("Copy%1").arg(copy));
            },
            PageOrientation::Landscape));

        // Listed by name, where "-" sorts before "."; Files() further down gives the order of
        // printing instead.
        QCOMPARE(PdfFiles(folder.path()),
            QStringList({ QStringLiteral("cover-2.pdf"), QStringLiteral("cover-3.pdf"),
                QStringLiteral("cover.pdf") }));
        const QStringList names { QStringLiteral("cover.pdf"), QStringLiteral("cover-2.pdf"),
            QStringLiteral("cover-3.pdf") };
        for (int copy = 1; copy <= 3; ++copy) {
            const QString pdf = folder.filePath(names[copy - 1]);
            QCOMPARE(PdfPageCount(pdf), 1);
            QCOMPARE(PdfPageSize(pdf), QSizeF(792, 612));
            QCOMPARE(PdfWords(pdf).size(), 1);
            QCOMPARE(PdfWords(pdf)[0].text, QStringLiteral("Copy%1").arg(copy));
        }
        QCOMPARE(orientations, QList<PageOrientation>(3, PageOrientation::Landscape));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        // The copies come from separate documents, so the printer's own count has to stay 1; a
        // count of 3 as well would multiply them.
        QCOMPARE(printer.copyCount(), 1);
        QCOMPARE(job.Printer().Files(),
            QStringList({ file, folder.filePath(names[1]), folder.filePath(names[2]) }));

        // A layout that ends its document and goes on starts the next file,
        // in the orientation set between the two.
        QVERIFY(job.Run([&] {
            Canvas& page = job.Page();
            page.SetOrientation(PageOrientation::Portrait);
            page.Print(QStringLiteral("First"));
            page.EndDoc();
            page.SetOrientation(PageOrientation::Landscape);
            page.Print(QStringLiteral("Next"));
            page.EndDoc();
        }));
        QCOMPARE(PdfPageSize(folder.filePath(QStringLiteral("cover-4.pdf"))), QSizeF(612, 792));
        QCOMPARE(PdfPageSize(folder.filePath(QStringLiteral("cover-5.pdf"))), QSizeF(792, 612));
    }

    void cancelPrintsNothing()
    {
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        UsePdfPrinter(printer, folder.filePath(QStringLiteral("cover.pdf")));
        FakeSeams seams;
        seams.dialogs.Cancel();
        CoverPrintJob job(CmDialog1(), printer);
        // False tells the caller not to print. The empty folder shows that neither creating the
        // job nor asking the dialog opens the output file.
        QVERIFY(!job.ShowPrinter());
        QVERIFY(PdfFiles(folder.path()).isEmpty());
    }

    // A failure keeps the copies already ended, drops the half-drawn one and
    // gives the orientation back.
    void errorAbortsTheHalfDrawnDocument_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("a layout fails in the second copy")
            << true << QStringList { QStringLiteral("cover.pdf") };
        QTest::newRow("the file cannot be written") << false << QStringList();
    }
    void errorAbortsTheHalfDrawnDocument()
    {
        QFETCH(bool, writable);
        QFETCH(QStringList, kept);
        QTemporaryDir folder;
        // The "missing" subfolder is never created, so the output file cannot be opened.
        const QString target = writable ? folder.path() : folder.filePath(QStringLiteral("missing"));
        QPrinter printer(QPrinter::HighResolution);
        UsePdfPrinter(printer, target + QStringLiteral("/cover.pdf"));
        FakeSeams seams;
        seams.dialogs.ChoosePrinter(3);
        CoverPrintJob job(CmDialog1(), printer);
        QVERIFY(job.ShowPrinter());
        int drawn = 0;
        const bool printed = job.PrintCopies(
            [&](Canvas& page, int copy) {
                page.Box(QPointF(900, 0), QPointF(7740, 6840));
                // Counted after the first drawing call, so 0 means no drawing got through. In the
                // other row the count reaches 2: copy 1 completes, copy 2 throws and copy 3 is
                // never started.
                ++drawn;
                if (copy == 2)
                    throw std::runtime_error("no picture");
            },
            PageOrientation::Landscape);
        // The layout's exception does not leave PrintCopies; the caller sees false.
        QVERIFY(!printed);
        QCOMPARE(drawn, writable ? 2 : 0);
        QCOMPARE(PdfFiles(folder.path()), kept);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }

    // A document that cannot be ended leaves no file behind, and the next one
    // takes its name.
    void failedEndDiscardsTheDocument()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("cover.pdf"));
        EndFailsOncePrinter printer;
        UsePdfPrinter(printer, file);
        PrinterCanvas page(printer);
        page.Box(QPointF(900, 0), QPointF(7740, 6840));
        // Box has already started the document. Without this check the empty folder below could
        // also mean that no file was ever written.
        QVERIFY(QFile::exists(file));
        QVERIFY_THROWS_EXCEPTION(PrintError, page.EndDoc());
        QVERIFY(!page.InDocument());
        QVERIFY(PdfFiles(folder.path()).isEmpty());
        QCOMPARE(page.Documents(), 0);
        QVERIFY(page.Files().isEmpty());

        // The printer now uses its real engine. The failed document was not counted, so this one
        // gets the plain cover.pdf rather than a numbered name.
        page.SetPosition(1000, 1000);
        page.Print(QStringLiteral("Again"));
        page.EndDoc();
        QCOMPARE(PdfFiles(folder.path()), QStringList { QStringLiteral("cover.pdf") });
        QCOMPARE(PdfWords(file).size(), 1);
        QCOMPARE(page.Documents(), 1);
    }

    // A preview at the screen's resolution keeps what each drawing left on it
    // until it is cleared.
    void previewKeepsWhatIsDrawn()
    {
        QImage image(260, 260, QImage::Format_RGB32);
        // 3780 dots per metre are 96.01 dpi, which Qt reports as the whole number 96; 1440 / 96
        // gives the 15 twips per pixel expected below.
        image.setDotsPerMeterX(3780); // 96 dpi
        image.setDotsPerMeterY(3780);
        // A new QImage has undefined pixels, so it needs a fill before ink can be told from
        // background.
        image.fill(Qt::white);
        {
            ImageCanvas canvas(image);
            QCOMPARE(canvas.TwipsPerPixelX(), 15.0);
            // At 15 twips per pixel this runs along row 200 from column 0 to column 259, the last
            // one. The end pixel is drawn too, hence the full width of 260.
            canvas.Line(QPointF(0, 3000), QPointF(3885, 3000));
        }
        QCOMPARE(Ink(image), QRect(0, 200, 260, 1));
        double width = 0;
        {
            // A second canvas on the same image: opening it must not wipe the line left by the
            // first.
            ImageCanvas canvas(image);
            canvas.SetFont(QStringLiteral("Arial"), 12);
            canvas.SetPosition(300, 600);
            width = canvas.TextWidth(QStringLiteral("HH"));
            canvas.Print(QStringLiteral("HH"));
        }
        // The copy stops at row 150, which keeps the line at row 200 out of the text's bounds.
        const QRect ink = Ink(image.copy(0, 0, 260, 150));
        // 300 twips are pixel 20. The tolerance allows for the blank space beside the letter and
        // for smoothed edges; the right edge gets 3 pixels for the same reason.
        QVERIFY2(std::abs(ink.left() - 20) <= 2, qPrintable(QString::number(ink.left())));
        QVERIFY2(
            std::abs(ink.right() + 1 - (300 + width) / 15) <= 3, qPrintable(QString::number(ink.right())));
        // The cell's top is at 600 / 15 = 40, and a capital H begins a few pixels below it, so ink
        // at row 40 itself would mean the text was placed by its glyphs and not by its cell.
        QVERIFY2(ink.top() > 40 && ink.top() < 46,
            qPrintable(QString::number(ink.top()))); // the cap below the cell's top
        QCOMPARE(Ink(image.copy(0, 200, 260, 1)), QRect(0, 0, 260, 1));
        {
            ImageCanvas canvas(image);
            canvas.Clear();
        }
        QCOMPARE(Ink(image), QRect());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class, for its meta-object to be compiled and linked.
QTEST_MAIN(tst_PrintLayer)
#include "tst_PrintLayer.moc"
