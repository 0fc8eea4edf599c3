/*
 * Drives the print preview with clicks, keys and resizes and checks what it paints, stores, prints
 * and saves. A test first declares its fakes: FakeSeams answers the dialogs and records messages,
 * and FakeReportEngine sets page count, pace and failures. Show() or Open() then fills the report
 * selection, loads the preview from it and starts the layout, which goes on from the event loop.
 * Other tests use the real engine with fixture layouts and a TestCollection, or a bare
 * ReportPageView. The windows are shared instances, so cleanup() unloads them and resets the
 * settings and hooks that tests change.
 */
#include "common/DesignUnits.h"
#include "common/Settings.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "reports/ReportPage.h"
#include "reports/ReportPageFiles.h"
#include "reports/ReportPageView.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/PdfTools.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

using namespace alv;
using namespace alv::test;

namespace {

const QString kName = QStringLiteral("Albums by Genre");
// The tag and the ampersand are there so that a save which escapes or strips the title is noticed:
// saveAsksTheSameEachTime compares the written title with this text.
const QString kTitle = QStringLiteral("My <b>albums</b> & more");
const ReportSource kSource { QStringLiteral("SELECT * FROM tblAlbums WHERE Genre = ?"),
    { QStringLiteral("Rock") } };

frmReportSelection& FillCarrier()
{
    frmReportSelection& carrier = frmReportSelection::Instance();
    carrier.SetSource(kSource);
    // QVERIFY leaves its function with a bare return, which a function returning a reference
    // cannot have, so it sits in a lambda. A failure is recorded, but the lines after the lambda
    // still run.
    [&carrier] { QVERIFY(carrier.SelectReport(kName)); }();
    carrier.txtReportTitle->setText(kTitle);
    return carrier;
}

// The preview of the carrier's report, shown (not modal); its pages are laid out from here on.
frmPreview& Show()
{
    const frmReportSelection& carrier = FillCarrier();
    frmPreview& preview = frmPreview::Instance();
    // Form_Load reads the report and title from the carrier, so the carrier has to be filled
    // before this call.
    preview.Form_Load(carrier);
    preview.show();
    return preview;
}

// The same with its pages in.
frmPreview& Open()
{
    frmPreview& preview = Show();
    // Runs the event loop until the layout has ended, by default for at most five seconds. An
    // endless fake layout would never get there, so tests that set one use Show() instead.
    [&preview] { QTRY_VERIFY(!preview.IsBusy()); }();
    return preview;
}

// The blank pages as the view paints them: the most side by side on any
// line, and where the first one shows.
struct Painted {
    int across = 0;
    QRect first;
};

Painted PaintedPages(ReportPageView& view)
{
    const QImage image = view.viewport()->grab().toImage();
    // Points outside the image count as not paper. That lets the loops below look at x - 1 in the
    // first column and walk past the last row or column without further checks.
    const auto paper = [&image](int x, int y) {
        return image.rect().contains(x, y) && image.pixel(x, y) == qRgb(255, 255, 255);
    };
    Painted painted;
    for (int y = 0; y < image.height(); ++y) {
        int runs = 0;
        // Counts the white runs on this pixel row by their starts: a white pixel whose left
        // neighbour is not white. Two pages with a gap between them give 2; the loop relies on
        // blank pages, as text would split a run.
        for (int x = 0; x < image.width(); ++x)
            if (paper(x, y) && !paper(x - 1, y))
                ++runs;
        // Rows between the pages give 0 and a short last line gives fewer, so the largest count
        // over all rows is kept.
        painted.across = qMax(painted.across, runs);
        // The first row with paper fixes the top left page, measured along its top and left edges.
        // With paper at columns 10 to 109 and 120 to 219, left becomes 10 and right 109. Since
        // runs is above 0, the search for left is sure to end.
        if (runs > 0 && painted.first.isNull()) {
            int left = 0;
            while (!paper(left, y))
                ++left;
            int right = left, bottom = y;
            while (paper(right + 1, y))
                ++right;
            while (paper(left, bottom + 1))
                ++bottom;
            painted.first = QRect(QPoint(left, y), QPoint(right, bottom));
        }
    }
    return painted;
}

double Twips(int pixels, const QWidget& widget)
{
    // An inch has 1440 twips. At 96 dots per inch a pixel is 15 twips, so a window 642 pixels wide
    // measures 9630.
    return pixels * 1440.0 / widget.logicalDpiX();
}

// The progress dialog of a save or print running over `preview`.
QProgressDialog* WorkDialog(frmPreview& preview)
{
    // Null while the preview has no such dialog, so callers check the result before using it.
    return preview.findChild<QProgressDialog*>(QStringLiteral("dlgWorkProgress"));
}

// Presses Cancel in the progress dialog as soon as the next save or print
// starts, before it writes its first page.
void CancelWorkAtOnce(frmPreview& preview)
{
    // The zero timer fires when the event loop next runs. Call this before the click that starts
    // the work: that click does not return until the work ends, and the timer fires from the
    // events handled meanwhile.
    QTimer::singleShot(0, &preview, [&preview] {
        QProgressDialog* dialog = WorkDialog(preview);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
}

QStringList FolderFiles(const QString& folder)
{
    // Hidden and system entries are included so that a leftover temporary file is seen as well.
    // The list comes sorted by name, so two listings of a folder can be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString Stored(const QString& key)
{
    return GetSetting(QStringLiteral("ALVPreview"), key);
}

// Records whether a preview window was ever shown.
class ShowWatcher : public QObject {
public:
    bool shown = false;
    // A filter on the application sees the events of all widgets in this thread, so even a window
    // shown for a moment and closed again is caught, which a check of isVisible() afterwards would
    // miss.
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<frmPreview*>(watched))
            shown = true;
        // The event goes on to its receiver; the watcher only looks.
        return false;
    }
};

} // namespace

// Makes the enum usable as a column type in the test data of realSaveCancelledNearItsEnd. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(alv::PageSaveStage)

class tst_frmPreview : public QObject {
    Q_OBJECT

private slots:
    // The carrier reads its lists from the collection when it loads.
    void initTestCase()
    {
        UseTestEnvironment();
        // The collection stays open across the tests, since FillCarrier() loads the report
        // selection, which reads from it.
        mCollection = std::make_unique<TestCollection>();
    }
    void cleanupTestCase() { mCollection.reset(); }
    void cleanup();
    void zoomButtons_data();
    void zoomButtons();
    void doubleClickZooms();
    void pagingMovesOnePage();
    void pageLayouts_data();
    void pageLayouts();
    void storedSettingsApplied_data();
    void storedSettingsApplied();
    void closingStoresStateSizeAndZoom();
    void helpShowsText();
    void saveAsksTheSameEachTime();
    void saveWritesChosenFormat_data();
    void saveWritesChosenFormat();
    void saveFailureShowsDescription();
    void preparationFailureClosesUnseen();
    void renderFailureKeepsWindow();
    void keyStopsLongRender_data();
    void keyStopsLongRender();
    void printAndSaveWriteEveryPage_data();
    void printAndSaveWriteEveryPage();
    void closingDropsEveryPage_data();
    void closingDropsEveryPage();
    void accessibleAsThePageInView();
    void printsChosenPages();
    void realEngineShowsPrintsAndSaves();
    void captionsShowWhole();
    void restartedLayoutPaintsItsNewPages();
    void restartShowsTheNewPageOne_data();
    void paperAPageCannotHoldIsRefused();
    void restartShowsTheNewPageOne();
    void saveShowsProgressAndStops_data();
    void saveShowsProgressAndStops();
    void progressCountsFromTheAnswer_data();
    void progressCountsFromTheAnswer();
    void saveReusesThePreviewsPages_data();
    void saveReusesThePreviewsPages();
    void stoppedLayoutOfASaveGoesOnInThePreview();
    void realSaveStoppedKeepsTheEarlierFile_data();
    void realSaveStoppedKeepsTheEarlierFile();
    void realSaveCancelledNearItsEnd_data();
    void realSaveCancelledNearItsEnd();
    void printStoppedLeavesNoFile();

private:
    // The preview of a real report of one album, its pages laid out.
    frmPreview& RealPreview();

    // Shared by the tests until realEngineShowsPrintsAndSaves or RealPreview() puts a fresh
    // collection in its place, which then serves the tests after it.
    std::unique_ptr<TestCollection> mCollection;
};

void tst_frmPreview::cleanup()
{
    // The preview goes first, before the report selection it was loaded from.
    frmPreview::UnloadInstance();
    frmHelp::UnloadInstance();
    frmReportSelection::UnloadInstance();
    // Comes after the preview is unloaded, because closing that window stores its state, size and
    // zoom under this key.
    QSettings().remove(QStringLiteral("ALVPreview"));
    Hourglass::SetNormal();
    // closingStoresStateSizeAndZoom switches to German; without this line the tests after it would
    // run in that locale.
    QLocale::setDefault(QLocale::c());
    SetReportDefinitionPath(QString());
    // The hook set by realSaveCancelledNearItsEnd refers to local variables of that test. If a
    // failed check leaves the test early, this is what keeps a later save from calling into them.
    SetPageSaveStepHook({});
}

void tst_frmPreview::zoomButtons_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("inEnabled");
    QTest::addColumn<bool>("outEnabled");
    // A step is 25 and the result is held between 10 and 400: 390 + 25 = 415 becomes 400, and 25 -
    // 25 = 0 and 20 - 25 = -5 both become 10. The button that leads past the limit reached is
    // disabled, while 40 - 25 = 15 leaves both enabled.
    QTest::newRow("100 in") << 100.0 << true << 125.0 << true << true;
    QTest::newRow("390 in stops at the highest") << 390.0 << true << 400.0 << false << true;
    QTest::newRow("400 in stays") << 400.0 << true << 400.0 << false << true;
    QTest::newRow("40 out") << 40.0 << false << 15.0 << true << true;
    QTest::newRow("25 out goes to the lowest") << 25.0 << false << 10.0 << true << false;
    QTest::newRow("20 out goes to the lowest") << 20.0 << false << 10.0 << true << false;
}

void tst_frmPreview::zoomButtons()
{
    QFETCH(double, from);
    QFETCH(bool, zoomIn);
    QFETCH(double, zoom);
    QFETCH(bool, inEnabled);
    QFETCH(bool, outEnabled);
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    // SetZoom takes values off the 25 steps, such as 390, which is how the rows get close to a
    // limit with a single click.
    preview.SetZoom(from);
    (zoomIn ? preview.cmdZoomIn : preview.cmdZoomOut)->click();
    QCOMPARE(preview.Zoom(), zoom);
    QCOMPARE(preview.cmdZoomIn->isEnabled(), inEnabled);
    QCOMPARE(preview.cmdZoomOut->isEnabled(), outEnabled);
}

void tst_frmPreview::doubleClickZooms()
{
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    preview.SetZoom(100);
    // In a scroll area the viewport receives the mouse events, so the clicks go there and not to
    // the view itself.
    QWidget* viewport = preview.vp->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton);
    QCOMPARE(preview.Zoom(), 125.0);
    // The left double click brought 100 to 125; the two right ones take it to 100 and then 75.
    QTest::mouseDClick(viewport, Qt::RightButton);
    QTest::mouseDClick(viewport, Qt::RightButton);
    QCOMPARE(preview.Zoom(), 75.0);
}

void tst_frmPreview::pagingMovesOnePage()
{
    FakeSeams seams;
    FakeReportEngine engine;
    // The fake engine's settings have to be in place before Open(), which returns with the layout
    // already done.
    engine.pageCount = 5;
    frmPreview& preview = Open();
    QCOMPARE(preview.vp->PageCount(), 5);
    QCOMPARE(preview.PreviewPage(), 1);
    QCOMPARE(preview.lblPageCount->text(), QStringLiteral("1/5"));
    // Keys reach the window first, whichever control has the focus.
    QWidget* view = preview.vp;
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(preview.PreviewPage(), 2);
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(preview.PreviewPage(), 3);
    // The key goes to the Close button this time and still turns the page back.
    QTest::keyClick(preview.cmdClose, Qt::Key_PageUp);
    QCOMPARE(preview.PreviewPage(), 2);
    QCOMPARE(preview.lblPageCount->text(), QStringLiteral("2/5"));
    preview.cmdNext->click();
    QCOMPARE(preview.PreviewPage(), 3);
    // Three clicks from page 3 give 2, 1 and 1: at the first page the last click changes nothing.
    // The same holds for Next at page 5, and neither end shows a message.
    preview.cmdPrevious->click();
    preview.cmdPrevious->click();
    preview.cmdPrevious->click();
    QCOMPARE(preview.PreviewPage(), 1);
    preview.SetPreviewPage(5);
    preview.cmdNext->click();
    QCOMPARE(preview.PreviewPage(), 5);
    QCOMPARE(preview.lblPageCount->text(), QStringLiteral("5/5"));
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmPreview::pageLayouts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<ReportPageView::PageLayout>("layout");
    QTest::addColumn<int>("across"); // pages side by side; 0: three or more
    QTest::addColumn<bool>("whole"); // the first page shows whole
    QTest::addColumn<bool>("wide"); // the first page is as wide as the view
    QTest::newRow("Thumbnail") << "cmdThumbnail" << ReportPageView::PageLayout::Thumbnails << 0 << true
                               << false;
    QTest::newRow("Two Pages") << "cmdTwoPages" << ReportPageView::PageLayout::TwoPages << 2 << true << false;
    QTest::newRow("Whole Page") << "cmdWholePage" << ReportPageView::PageLayout::WholePage << 1 << true
                                << false;
    QTest::newRow("Page Width") << "cmdPageWidth" << ReportPageView::PageLayout::PageWidth << 1 << false
                                << true;
}

void tst_frmPreview::pageLayouts()
{
    QFETCH(QString, button);
    QFETCH(ReportPageView::PageLayout, layout);
    QFETCH(int, across);
    QFETCH(bool, whole);
    QFETCH(bool, wide);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 7;
    frmPreview& preview = Open();
    // Page 2 rather than page 1, so that an arrangement which jumps back to the start is noticed.
    preview.SetPreviewPage(2);
    preview.findChild<QPushButton*>(button)->click();
    ReportPageView& view = *preview.vp;
    QCOMPARE(view.Layout(), layout);
    QVERIFY(view.IsFitted());
    QCOMPARE(preview.PreviewPage(), 2); // the page in view stays
    const QSize room = view.viewport()->size();
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!grabs.isEmpty())
        preview.grab().save(QStringLiteral("%1/frmPreview-%2.png").arg(grabs, button));

    // The arrangement is judged from the painted pixels and not only from Layout(), so a layout
    // that is set but not drawn fails here.
    const Painted painted = PaintedPages(view);
    if (across > 0)
        QCOMPARE(painted.across, across);
    else
        QVERIFY2(painted.across >= 3, qPrintable(QString::number(painted.across)));
    QVERIFY(!painted.first.isNull());
    // A page is whole when background shows above and below it. The last pixel row is height - 1,
    // so a page that reaches it may be cut off there.
    const bool shownWhole = painted.first.top() > 0 && painted.first.bottom() < room.height() - 1;
    QCOMPARE(shownWhole, whole);
    // Nine tenths leaves room for the margins: in a view 600 pixels wide the page has to be wider
    // than 540.
    QCOMPARE(painted.first.width() > room.width() * 9 / 10, wide);

    // The fitted zoom follows the window's size; a zoom set stays, in the same arrangement.
    const double fitted = preview.Zoom();
    // While the view is fitted, a larger window has to raise the zoom. The events are processed
    // because the new size reaches the view through them.
    preview.resize(preview.width() + 200, preview.height() + 200);
    QCoreApplication::processEvents();
    QVERIFY(preview.Zoom() > fitted);
    // Zooming by hand ends the fit but keeps the arrangement, so shrinking the window afterwards
    // must leave the zoom alone.
    preview.cmdZoomOut->click();
    const double zoom = preview.Zoom();
    QVERIFY(!view.IsFitted());
    QCOMPARE(view.Layout(), layout);
    preview.resize(preview.width() - 200, preview.height() - 200);
    QCoreApplication::processEvents();
    QCOMPARE(preview.Zoom(), zoom);
    QCOMPARE(preview.PreviewPage(), 2);
}

void tst_frmPreview::storedSettingsApplied_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("widthTwips"); // 0: the window's own width
    QTest::addColumn<double>("zoomSet"); // 0: the zoom the pages came with
    QTest::newRow("nothing stored") << ""
                                    << ""
                                    << "" << false << 0 << 0.0;
    // As the rows show, the stored state is 0 for normal, 1 for minimized and 2 for maximized. A
    // height of 7200 goes with the width of 12000.
    QTest::newRow("maximized") << "2"
                               << "12000"
                               << "150" << true << 12000 << 150.0;
    QTest::newRow("normal") << "0"
                            << "12000"
                            << "62.5" << false << 12000 << 62.5;
    // Only the state is dropped here: the stored size and zoom still apply.
    QTest::newRow("minimized opens normal") << "1"
                                            << "12000"
                                            << "150" << false << 12000 << 150.0;
    // Text that is blank or not a number counts as not stored, so the window falls back to its own
    // size and the zoom the pages came with.
    QTest::newRow("blank") << " "
                           << " "
                           << " " << false << 0 << 0.0;
    QTest::newRow("not numbers") << "max"
                                 << "wide"
                                 << "big" << false << 0 << 0.0;
    // The stored 900 is cut to the highest zoom, 400, rather than thrown away.
    QTest::newRow("zoom past the highest") << "0"
                                           << "12000"
                                           << "900" << false << 12000 << 400.0;
}

void tst_frmPreview::storedSettingsApplied()
{
    QFETCH(QString, state);
    QFETCH(QString, width);
    QFETCH(QString, zoom);
    QFETCH(bool, maximized);
    QFETCH(int, widthTwips);
    QFETCH(double, zoomSet);
    FakeSeams seams;
    FakeReportEngine engine;
    // The zoom the pages come with, before anything is stored.
    const double unzoomed = Open().Zoom();
    // The first window only supplied the zoom for comparison. It is unloaded so that the one
    // opened below starts from the settings stored in between.
    frmPreview::UnloadInstance();
    const QString section = QStringLiteral("ALVPreview");
    if (!state.isEmpty()) {
        SaveSetting(section, QStringLiteral("WindowState"), state);
        SaveSetting(section, QStringLiteral("Width"), width);
        // For the unusable values the height gets the same text as the width, so both fall back
        // together.
        SaveSetting(section, QStringLiteral("Height"),
            width == QLatin1String("12000") ? QStringLiteral("7200") : width);
        SaveSetting(section, QStringLiteral("Zoom"), zoom);
    }
    frmPreview& preview = Open();
    QCOMPARE(preview.isMaximized(), maximized);
    // The size of a maximized window depends on the screen, so only the state is checked for it.
    // Otherwise the size is the stored one or the window's own 9630 x 6945 twips.
    if (!maximized) {
        QCOMPARE(qRound(Twips(preview.width(), preview)), widthTwips ? widthTwips : 9630);
        QCOMPARE(qRound(Twips(preview.height(), preview)), widthTwips ? 7200 : 6945);
    }
    QCOMPARE(preview.Zoom(), zoomSet > 0 ? zoomSet : unzoomed);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmPreview::closingStoresStateSizeAndZoom()
{
    FakeSeams seams;
    FakeReportEngine engine;
    // German writes a decimal comma. The stored zoom has to read 137.5 with a point all the same,
    // so that it can be read back under another locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmPreview& preview = Open();
    // At 96 dots per inch 10800 twips are 7.5 inches or 720 pixels, and 7200 are 480. Both are
    // whole pixels there, so converting back gives the same twips.
    preview.resize(TwipsToPixels(10800, preview.logicalDpiX()), TwipsToPixels(7200, preview.logicalDpiY()));
    preview.SetZoom(137.5);
    preview.cmdClose->click();
    QCOMPARE(Stored(QStringLiteral("WindowState")), QStringLiteral("0"));
    QCOMPARE(Stored(QStringLiteral("Width")), QStringLiteral("10800"));
    QCOMPARE(Stored(QStringLiteral("Height")), QStringLiteral("7200"));
    QCOMPARE(Stored(QStringLiteral("Zoom")), QStringLiteral("137.5"));
    frmPreview::UnloadInstance();

    // Closed maximized: the state with the size of that moment; the next opening applies both.
    frmPreview& next = Open();
    QCOMPARE(next.Zoom(), 137.5);
    next.showMaximized();
    // Escape closes the window just as the Close button does, and stores the settings in the same
    // way.
    QTest::keyClick(next.vp, Qt::Key_Escape);
    QVERIFY(!next.isVisible());
    QCOMPARE(Stored(QStringLiteral("WindowState")), QStringLiteral("2"));
    QCOMPARE(Stored(QStringLiteral("Width")), QString::number(qRound(Twips(next.width(), next))));
    frmPreview::UnloadInstance();
    QVERIFY(Open().isMaximized());
}

void tst_frmPreview::helpShowsText()
{
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    bool shown = false;
    // The check is registered before the click, because a modal help window keeps click() from
    // returning.
    WhenModal([&](QWidget* modal) {
        auto* help = qobject_cast<frmHelp*>(modal);
        QVERIFY(help);
        shown = true;
        QCOMPARE(help->parentWidget(), &preview);
        QCOMPARE(ShownHelp(help).heading, QStringLiteral("Print Preview"));
        QCOMPARE(ShownHelp(help).body,
            QStringLiteral(
                "You can view any page of this report prior to printing, and print any page or range of "
                "pages.  "
                "Scroll through the report using the Previous Page or Next Page buttons, or with the Page Up "
                "and "
                "Page Down keys on your keyboard.\r\n\r\n"
                "Expand the screen to full-size by double-clicking anywhere on the top title bar of the "
                "window.  "
                "Make the report any size by zooming in or out using the Zoom buttons.  You can also zoom in "
                "and "
                "out using your mouse.  Just double-click your left mouse button anywhere on the report to "
                "zoom "
                "in, or double-click your right mouse button to zoom out.  \r\n\r\n"
                "You can save any report to a file by clicking the \"Save to file\" button.  You can then "
                "choose "
                "to save the report as an HTML file that can be viewed using any Internet browser (like "
                "Internet "
                "Explorer or Netscape). You can also save the report as an Adobe PDF file.  This makes it "
                "easy to "
                "share your album and song lists in an e-mail or on the web. \r\n\r\n"
                "The buttons at the bottom of the Print Preview screen also let you scroll through pages of "
                "the "
                "report, zoom in or out, and view one or multiple pages of the report at the same time.  A "
                "page "
                "counter near the lower left of the window shows the current page and the total pages.  For "
                "example, if it says 2/10 this means you are currently viewing page 2 of a 10-page report."));
    });
    preview.cmdHelp->click();
    // Without this flag the test would pass even if no help window came up, since the comparisons
    // stand inside the callback.
    QVERIFY(shown);
}

void tst_frmPreview::saveAsksTheSameEachTime()
{
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    QCOMPARE(engine.prepared.size(), 1);
    // The answers are used in order: the first save gets the name and filter entry 3, the second
    // is cancelled.
    seams.dialogs.Choose({ QStringLiteral("/tmp/albums") }, 3);
    seams.dialogs.Cancel();
    preview.cmdSave->click();
    // The carrier changes between the saves only to show that each save reads it again.
    frmReportSelection::Instance().txtReportTitle->setText(QStringLiteral("Second"));
    Hourglass::SetBusy();
    preview.cmdSave->click();
    QVERIFY(Hourglass::IsBusy()); // Cancel leaves the pointer as it was

    QCOMPARE(seams.dialogs.requests.size(), 2);
    for (const CommonDialogRequest& request : seams.dialogs.requests) {
        QCOMPARE(request.mode, CommonDialogMode::Save);
        QCOMPARE(request.title, QStringLiteral("Save Report as:    (can be saved as HTML or PDF file)"));
        QCOMPARE(request.filter,
            QStringLiteral(
                "Adobe PDF file (*.pdf)|*.pdf|HTML - One file. (*.htm)|*.htm|HTML - A file for each "
                "page of report. (*.htm)|*.htm|HTML - One drill-down file. (*.htm)|*.htm|All Files "
                "(*.*)|*.*"));
        // The first save chose entry 3, yet the second request starts at entry 1 with no file
        // name: nothing is remembered from one save to the next.
        QCOMPARE(request.filterIndex, 1);
        QCOMPARE(request.flags, 557062);
        QCOMPARE(request.fileName, QString());
    }
    // One save, of the pages the preview laid out, under the name unchanged.
    QCOMPARE(engine.prepared.size(), 1);
    QCOMPARE(engine.written.size(), 1);
    QCOMPARE(engine.written.at(0).format, ReportFileFormat::HtmlFilePerPage);
    QCOMPARE(engine.written.at(0).path, QStringLiteral("/tmp/albums"));
    QCOMPARE(engine.written.at(0).title, kTitle);
    QCOMPARE(engine.written.at(0).pages, 3);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmPreview::saveWritesChosenFormat_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReportFileFormat>("format");
    // The filter entry decides and not the ending of the name: list.htm under entry 1 is written
    // as PDF, and the path stays as the user typed it.
    QTest::newRow("PDF") << 1 << "list.htm" << ReportFileFormat::Pdf;
    QTest::newRow("HTML one file") << 2 << "list.pdf" << ReportFileFormat::HtmlOneFile;
    QTest::newRow("HTML per page") << 3 << "list" << ReportFileFormat::HtmlFilePerPage;
    QTest::newRow("HTML drill-down") << 4 << "list.htm" << ReportFileFormat::HtmlDrillDown;
    // "All Files" writes what the name asks for, not nothing.
    QTest::newRow("all files, .pdf") << 5 << "list.pdf" << ReportFileFormat::Pdf;
    // Under "All Files" an .htm ending, in either case, gives one HTML file. A different ending or
    // none falls to PDF.
    QTest::newRow("all files, .htm") << 5 << "list.htm" << ReportFileFormat::HtmlOneFile;
    QTest::newRow("all files, .HTML") << 5 << "list.HTML" << ReportFileFormat::HtmlOneFile;
    QTest::newRow("all files, other") << 5 << "list.txt" << ReportFileFormat::Pdf;
    QTest::newRow("all files, none") << 5 << "list" << ReportFileFormat::Pdf;
}

void tst_frmPreview::saveWritesChosenFormat()
{
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(ReportFileFormat, format);
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    const QString path = QStringLiteral("/tmp/reports/") + name;
    seams.dialogs.Choose({ path }, entry);
    preview.cmdSave->click();
    QCOMPARE(engine.written.size(), 1);
    QCOMPARE(engine.written.at(0).format, format);
    QCOMPARE(engine.written.at(0).path, path);
}

void tst_frmPreview::saveFailureShowsDescription()
{
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    // Set once the pages are in, so that preparing and laying out succeed and only the writing
    // fails.
    engine.writeFailure = Error { 7004, QStringLiteral("The file /tmp/x.pdf cannot be written.") };
    seams.dialogs.Choose({ QStringLiteral("/tmp/x.pdf") }, 1);
    preview.cmdSave->click();
    // A failed save shows the description alone, while a failed layout puts the error number
    // before it, as renderFailureKeepsWindow shows. Comparing the whole list also proves that
    // there was just one message.
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { Message {
            QStringLiteral("Albumvault"), QStringLiteral("The file /tmp/x.pdf cannot be written.") } }));
    QVERIFY(!Hourglass::IsBusy());
    QVERIFY(preview.isVisible());
}

void tst_frmPreview::preparationFailureClosesUnseen()
{
    FakeSeams seams;
    FakeReportEngine engine;
    engine.prepareFailure
        = Error { 7001, QStringLiteral("The report \"Albums by Genre\" is not in AlvReports.xml.") };
    // A width that differs from the window's own, so that the 9630 checked at the end must have
    // been stored by the closing and cannot be left from before.
    SaveSetting(QStringLiteral("ALVPreview"), QStringLiteral("Width"), QStringLiteral("1234"));
    const frmReportSelection& carrier = FillCarrier();
    QWidget owner;
    owner.show();
    // Installed before ShowPreview, so that it sees the whole life of the preview.
    ShowWatcher watcher;
    // Goes through the full entry point instead of Show(), because here it matters that a failed
    // preparation ends the call before a window appears.
    frmPreview::ShowPreview(&owner, carrier);
    QVERIFY(!watcher.shown);
    QVERIFY(!frmPreview::IsLoaded());
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { Message { QStringLiteral("Albumvault"),
            QStringLiteral("The report \"Albums by Genre\" is not in AlvReports.xml.") } }));
    QVERIFY(!Hourglass::IsBusy());
    // Closing stored the window's own settings: 9630 x 6945 twips, not maximized.
    QCOMPARE(Stored(QStringLiteral("WindowState")), QStringLiteral("0"));
    QCOMPARE(Stored(QStringLiteral("Width")), QStringLiteral("9630"));
    QCOMPARE(Stored(QStringLiteral("Height")), QStringLiteral("6945"));
    // The zoom depends on the screen and the pages, so it only has to be readable as a number.
    QVERIFY(StoredNumber(Stored(QStringLiteral("Zoom"))));
}

void tst_frmPreview::renderFailureKeepsWindow()
{
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 2;
    // The layout fails after it has delivered its 2 pages. Unlike a failed preparation, this
    // leaves the window open with the pages that are there.
    engine.layoutFailure = Error { 7003, QStringLiteral("The group key \"Genre\" is not a column.") };
    frmPreview& preview = Open();
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { Message { QStringLiteral("Albumvault"),
            QStringLiteral("Error 7003\r\nThe group key \"Genre\" is not a column.") } }));
    QVERIFY(preview.isVisible());
    QCOMPARE(preview.vp->PageCount(), 2);
    QVERIFY(!Hourglass::IsBusy());
}

void tst_frmPreview::keyStopsLongRender_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page"); // shown after the key
    QTest::newRow("any key") << int(Qt::Key_A) << 1;
    // The key does two things here: it stops the layout and then still turns from page 1 to page
    // 2, whereas another key only stops it.
    QTest::newRow("Page Down, then the next page") << int(Qt::Key_PageDown) << 2;
}

void tst_frmPreview::keyStopsLongRender()
{
    QFETCH(int, key);
    QFETCH(int, page);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 4;
    // The layout goes on until it is stopped, so the busy state checked below cannot end by itself
    // before the key is pressed.
    engine.endless = true;
    frmPreview& preview = Show();
    QVERIFY(Hourglass::IsBusy());
    // Connected after Show() and still in time, as the first page is painted from the event loop,
    // which the test does not enter before the QTRY lines.
    QSignalSpy painted(&preview, &frmPreview::FirstPagePainted);
    QSignalSpy laidOut(&preview, &frmPreview::PagesLaidOut);
    // Page 1 shows at once; the user reads, pages and prints while the rest is laid out.
    QTRY_COMPARE(painted.size(), 1);
    QTRY_COMPARE(preview.lblPageCount->text(), QStringLiteral("Laying out pages\u2026 4"));
    QVERIFY(preview.IsBusy());
    // The hourglass covers only the wait for page 1. From then on the window's own busy cursor
    // tells that the layout still runs, and the buttons can be used.
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(preview.cursor().shape(), Qt::BusyCursor);
    QVERIFY(preview.cmdPrint->isEnabled());
    QVERIFY(preview.cmdSave->isEnabled());
    // Clicks on the page buttons do not stop the layout: the signal count is still 0 after both.
    preview.cmdNext->click();
    QCOMPARE(preview.PreviewPage(), 2);
    preview.cmdPrevious->click();
    QCOMPARE(laidOut.size(), 0);

    QTest::keyClick(preview.cmdZoomIn, Qt::Key(key));
    QVERIFY(!preview.IsBusy());
    QCOMPARE(laidOut.size(), 1);
    QCOMPARE(preview.vp->PageCount(), 4);
    QCOMPARE(preview.PreviewPage(), page);
    QCOMPARE(preview.lblPageCount->text(), QStringLiteral("%1/4").arg(page));
    // The step count is compared across a short wait to show that the layout itself has stopped,
    // and not only the display of it.
    const int steps = engine.steps;
    QTest::qWait(30);
    QCOMPARE(engine.steps, steps);
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(preview.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(seams.prompter.messages.isEmpty());
    QVERIFY(preview.isVisible());
    QCOMPARE(painted.size(), 1);
}

void tst_frmPreview::printAndSaveWriteEveryPage_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("print") << true;
    QTest::newRow("save") << false;
}

void tst_frmPreview::printAndSaveWriteEveryPage()
{
    QFETCH(bool, print);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 60;
    // 60 pages at 5 ms each take at least 300 ms, so the layout is still running when the print or
    // save is asked for.
    engine.stepMs = 5; // a report that takes a while
    frmPreview& preview = Show();
    QTRY_VERIFY(preview.vp->PageCount() > 0);
    QVERIFY(preview.IsBusy());
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("report.pdf"));
    if (print) {
        // Stands in for what the user sets in the print dialog: the printer becomes one that
        // writes a PDF file, whose pages can be counted.
        seams.printing.prepare = [&output](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
        };
        QList<int> every;
        for (int number = 1; number <= 60; ++number)
            every.append(number);
        seams.printing.answers = { every };
        preview.cmdPrint->click();
        // The dialog was offered all 60 pages, so printing waited for the layout to end before it
        // asked for a range.
        QCOMPARE(seams.printing.pageCounts, QList<int> { 60 });
        QCOMPARE(PdfPageCount(output), 60);
        QCOMPARE(preview.vp->PageCount(), 60);
    } else {
        seams.dialogs.Choose({ output }, 1);
        preview.cmdSave->click();
        QCOMPARE(engine.written.size(), 1);
        QCOMPARE(engine.written.at(0).pages, 60);
    }
    QVERIFY(!Hourglass::IsBusy());
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmPreview::closingDropsEveryPage_data()
{
    QTest::addColumn<bool>("endless");
    QTest::newRow("laid out") << false;
    QTest::newRow("still laying out") << true;
}

void tst_frmPreview::closingDropsEveryPage()
{
    QFETCH(bool, endless);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 5;
    engine.endless = endless;
    frmPreview& preview = Show();
    // Open() cannot be used here, as the endless row stays busy until the window closes. Waiting
    // for the 5 pages suits both rows.
    QTRY_COMPARE(preview.vp->PageCount(), 5);
    preview.cmdTwoPages->click();
    // Two pages side by side are painted first, so that whatever the view keeps for pages it has
    // drawn exists when the window closes.
    preview.vp->viewport()->grab();
    preview.cmdClose->click();
    QCOMPARE(engine.made.size(), 5);
    // The engine holds its pages only weakly. An expired pointer proves that neither the view nor
    // the layout still owns the page.
    for (const std::weak_ptr<const ReportPage>& page : std::as_const(engine.made))
        QVERIFY(page.expired());
    // The memory is given back once, after the last page went.
    QCOMPARE(engine.released, 1);
    QCOMPARE(engine.keptAtRelease, 0);
    QVERIFY(!Hourglass::IsBusy());
}

void tst_frmPreview::accessibleAsThePageInView()
{
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 5;
    frmPreview& preview = Open();
    // The interface is fetched once and asked again after the page turns, so the name has to
    // follow the page in view.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(preview.vp);
    QVERIFY(view);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Page 1 of 5"));
    preview.cmdNext->click();
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Page 2 of 5"));
    // No object for each page: only the view's own parts.
    QVERIFY(view->childCount() < 5);
    for (int i = 0; i < view->childCount(); ++i)
        QVERIFY(!view->child(i)->text(QAccessible::Name).startsWith(QLatin1String("Page")));
}

void tst_frmPreview::printsChosenPages()
{
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 4;
    frmPreview& preview = Open();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("printed.pdf"));
    seams.printing.prepare = [&output](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
    };
    // The first answer, without a value, is a cancelled dialog and must leave no file. The second
    // prints pages 2 and 3. Both times the dialog was offered all 4 pages.
    seams.printing.answers = { std::nullopt, QList<int> { 2, 3 } };
    preview.cmdPrint->click();
    QVERIFY(!QFile::exists(output));
    preview.cmdPrint->click();
    QCOMPARE(seams.printing.pageCounts, (QList<int> { 4, 4 }));
    QCOMPARE(PdfPageCount(output), 2);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmPreview::realEngineShowsPrintsAndSaves()
{
    FakeSeams seams;
    SetReportDefinitionPath(FixturePath(QStringLiteral("ReportLayouts.xml")));
    // Reset before the new one is made: a plain assignment would build the second collection while
    // the first is still open.
    mCollection.reset(); // a fresh one, kept open for the tests after
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    c.AddAlbum(
        c.AddArtist(QStringLiteral("Amy")), QStringLiteral("Blue Train"), { QStringLiteral("So What") });
    c.AddAlbum(c.AddArtist(QStringLiteral("Bob")), QStringLiteral("Loud"), { QStringLiteral("Loud 1") });
    // The two albums get different genres, Jazz and Rock, and the Groups layout starts a page for
    // each genre: hence the 2 pages expected below.
    c.Run(QStringLiteral(
        "UPDATE tblAlbums SET Genre = CASE WHEN Title = 'Blue Train' THEN 'Jazz' ELSE 'Rock' END"));
    frmReportSelection& carrier = frmReportSelection::Instance();
    carrier.SetSource(
        { QStringLiteral(
              "SELECT tblArtists.Artist AS ArtistName, tblArtists.SortName, tblAlbums.Genre, "
              "tblAlbums.AlbumID, tblAlbums.Title, tblTracks.TrackID, tblTracks.Title AS TrackTitle "
              "FROM tblArtists JOIN tblAlbums ON tblAlbums.ArtistID = tblArtists.ArtistID "
              "JOIN tblTracks ON tblTracks.AlbumID = tblAlbums.AlbumID"),
            {} });
    for (const QString& name : { QStringLiteral("Groups"), QStringLiteral("Columns Down") })
        carrier.AddReport(name);
    QVERIFY(carrier.SelectReport(QStringLiteral("Groups")));
    carrier.txtReportTitle->setText(QStringLiteral("Real"));
    frmPreview& preview = frmPreview::Instance();
    QVERIFY(preview.Form_Load(carrier));
    preview.show();
    QTRY_VERIFY(!preview.IsBusy());
    QCOMPARE(preview.vp->PageCount(), 2); // a page for each genre

    // On screen the page in view shows its text, painted from the laid-out page.
    const QImage shown = preview.vp->viewport()->grab().toImage();
    // Grows to the box around all pure white pixels, which is the page as far as it shows on the
    // darker background.
    QRect paper;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(255, 255, 255))
                paper |= QRect(x, y, 1, 1);
    // Counts the pixels on the page darker than a light grey. More than 50 of them means that text
    // was painted and not just an empty sheet.
    int ink = 0;
    for (int y = paper.top(); y <= paper.bottom(); ++y)
        for (int x = paper.left(); x <= paper.right(); ++x)
            ink += qGray(shown.pixel(x, y)) < 192 ? 1 : 0;
    QVERIFY2(ink > 50, qPrintable(QString::number(ink)));

    // Printed on paper (a PDF printer here): the pages chosen, as laid out.
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    seams.printing.prepare = [&printed](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    };
    // Only page 2 is printed, but its footer has to read "Page 2 of 2": the page numbers belong to
    // the layout and not to the range chosen.
    seams.printing.answers = { QList<int> { 2 } };
    preview.cmdPrint->click();
    QCOMPARE(PdfPageCount(printed), 1);
    const QStringList page = TextLines(PdfPages(printed).value(0));
    QVERIFY2(page.contains(QStringLiteral("Genre: Rock")) && page.contains(QStringLiteral("Page 2 of 2")),
        qPrintable(page.join(QLatin1Char('|'))));

    // Each save prepares the carrier's report afresh.
    seams.dialogs.Choose({ dir.filePath(QStringLiteral("groups.pdf")) }, 1);
    preview.cmdSave->click();
    // The preview still shows Groups while the carrier now names another report. The file has to
    // follow the carrier, which the missing "Genre:" at the end confirms.
    QVERIFY(carrier.SelectReport(QStringLiteral("Columns Down")));
    seams.dialogs.Choose({ dir.filePath(QStringLiteral("columns.pdf")) }, 1);
    preview.cmdSave->click();
    QVERIFY(seams.prompter.messages.isEmpty());
    const QString groups = PdfPages(dir.filePath(QStringLiteral("groups.pdf"))).join(QString());
    const QString columns = PdfPages(dir.filePath(QStringLiteral("columns.pdf"))).join(QString());
    QVERIFY2(groups.contains(QLatin1String("Genre: Jazz")), qPrintable(groups));
    QVERIFY2(columns.contains(QLatin1String("Album Blue Train")), qPrintable(columns));
    QVERIFY(!columns.contains(QLatin1String("Genre:")));
}

void tst_frmPreview::captionsShowWhole()
{
    FakeSeams seams;
    FakeReportEngine engine;
    frmPreview& preview = Open();
    QCOMPARE(qRound(Twips(preview.width(), preview)), 9630);
    // Picks the buttons by their object names, which leaves out helpers without such a name. The
    // captions come in the order in which the buttons were created.
    const QList<QAbstractButton*> buttons
        = preview.findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^cmd")));
    QStringList captions;
    for (QAbstractButton* button : buttons)
        captions.append(button->text());
    QCOMPARE(captions,
        (QStringList { "P&revious Page", "&Next Page", "Zoom &In", "Zoom &Out", "&Print", "&Save to file...",
            "&Help", "&Close", "Thumbnail", "Two Pages", "Page Width", "Whole Page" }));
    QCOMPARE(preview.windowTitle(), QStringLiteral("Print Preview"));
    // ALV_GRAB_DIR=folder keeps a picture of the window at each size, to look at.
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    // 200 x 150 is too small for all the buttons. The window's minimum size has to stop the
    // shrinking early enough for the checks below to hold.
    for (const QSize& size : { preview.size(), QSize(200, 150) }) {
        preview.resize(size);
        QCoreApplication::processEvents();
        if (!grabs.isEmpty())
            preview.grab().save(QStringLiteral("%1/frmPreview-%2.png").arg(grabs).arg(size.width()));
        for (QAbstractButton* button : buttons) {
            QVERIFY2(button->width() >= button->sizeHint().width()
                    && button->height() >= button->sizeHint().height(),
                qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                               .arg(button->objectName())
                               .arg(button->width())
                               .arg(button->height())
                               .arg(button->sizeHint().width())
                               .arg(button->sizeHint().height())));
            // A widget's geometry is in its parent's coordinates, so this comparison needs the
            // buttons to be direct children of the window.
            QVERIFY(preview.rect().contains(button->geometry()));
        }
        QVERIFY(preview.vp->width() > 0 && preview.vp->height() > 0);
        QVERIFY(preview.lblPageCount->width() >= preview.lblPageCount->sizeHint().width());
    }
}

void tst_frmPreview::saveShowsProgressAndStops_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("PDF") << 1;
    QTest::newRow("HTML one file") << 2;
    QTest::newRow("HTML per page") << 3;
    QTest::newRow("HTML drill-down") << 4;
}

// A long save shows how far it came in a dialog over the preview, which
// keeps painting, and Cancel stops it: nothing written, no message.
void tst_frmPreview::saveShowsProgressAndStops()
{
    QFETCH(int, entry);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 60;
    frmPreview& preview = Open();
    // Set after Open(), as only the writing is to be slow: 60 pages at 15 ms take about 900 ms,
    // long enough for the dialog to appear.
    engine.writeMs = 15;
    struct Seen {
        bool shown = false;
        int value = 0;
        int maximum = 0;
        QString label;
    };
    QList<Seen> seen;
    // Counts the paint events that reach the view during the save. The filter lets them through,
    // so the view still paints.
    class PaintCounter : public QObject {
    public:
        int painted = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            painted += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    preview.vp->viewport()->installEventFilter(&counter);
    // Called from within the save as the pages are written, so it sees the dialog exactly as it
    // stands at that page.
    engine.writing = [&](int page) {
        QProgressDialog* dialog = WorkDialog(preview);
        QVERIFY(dialog);
        seen.append({ dialog->isVisible(), dialog->value(), dialog->maximum(), dialog->labelText() });
        // The window paints while the save runs.
        if (page == 1)
            preview.vp->viewport()->update();
        if (page == 45)
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    };
    seams.dialogs.Choose({ QStringLiteral("/tmp/reports/long") }, entry);
    preview.cmdSave->click();
    preview.vp->viewport()->removeEventFilter(&counter);

    QVERIFY(engine.written.isEmpty());
    QCOMPARE(engine.stopped.size(), 1);
    QVERIFY(seams.prompter.messages.isEmpty());
    // The dialog may be gone or only hidden after the save; either will do.
    QVERIFY(!WorkDialog(preview) || !WorkDialog(preview)->isVisible());
    QVERIFY(preview.isVisible());
    QVERIFY(counter.painted > 0);
    // Over the preview, modal, showing the pages written of all as they go.
    QCOMPARE(seen.size(), 46);
    QVERIFY(seen.last().shown);
    // The dialog comes up only after a delay, so the first entries may have been taken before it
    // was visible. The count is checked from the first visible entry on.
    const auto first = std::find_if(seen.cbegin(), seen.cend(), [](const Seen& s) { return s.shown; });
    QVERIFY(first != seen.cend());
    for (auto it = first; it != seen.cend(); ++it) {
        QCOMPARE(it->maximum, 60);
        if (it != first)
            QVERIFY(it->value >= (it - 1)->value);
    }
    QVERIFY2(seen.last().value > first->value, qPrintable(QString::number(seen.last().value)));
    // The prefix fits page 4 as well as 40 to 49, so a label some pages behind the writing still
    // passes.
    QVERIFY2(seen.last().label.startsWith(QStringLiteral("Writing page 4")), qPrintable(seen.last().label));
    QVERIFY2(seen.last().label.endsWith(QStringLiteral(" of 60")), qPrintable(seen.last().label));
    QProgressDialog* dialog = WorkDialog(preview);
    QVERIFY(!dialog || dialog->parentWidget() == &preview);
    // The window answers again once the save ended.
    preview.cmdNext->click();
    QCOMPARE(preview.PreviewPage(), 2);
}

void tst_frmPreview::progressCountsFromTheAnswer_data()
{
    QTest::addColumn<int>("answer"); // the event the answer comes as; 0: none seen (a script)
    QTest::addColumn<int>("least"); // ms from the answer (from the dialog's call without one)
    QTest::addColumn<int>("most");
    // The progress is due 250 ms after the answer. The file dialog uses up 200 of them, so 50
    // remain. Counting from the dialog's return instead would give about 450 and miss the upper
    // bound of 350.
    QTest::newRow("a key") << int(QEvent::KeyPress) << 240 << 350;
    QTest::newRow("a shortcut") << int(QEvent::ShortcutOverride) << 240 << 350;
    QTest::newRow("a click") << int(QEvent::MouseButtonRelease) << 240 << 350;
    // The dialog's time does not count then: no progress for a save that ends at once.
    QTest::newRow("none seen") << 0 << 440 << 100000;
}

// The progress of a save shows a quarter second after the user's answer in
// the dialog that asked for it, however long that dialog took to go.
void tst_frmPreview::progressCountsFromTheAnswer()
{
    QFETCH(int, answer);
    QFETCH(int, least);
    QFETCH(int, most);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 60;
    frmPreview& preview = Open();
    engine.writeMs = 15;
    // A file dialog answered with a key or a click, which then takes 200 ms to go.
    class AnsweredSlowly : public ICommonDialogBackend {
    public:
        int answer = 0;
        QElapsedTimer since;
        std::optional<CommonDialogAnswer> Run(const CommonDialogRequest&) override
        {
            QLineEdit other;
            // Started right before the event is sent, so the time measured runs from the answer.
            // Without an event it runs from the dialog's call.
            since.start();
            if (answer == QEvent::MouseButtonRelease) {
                QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), other.mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&other, &click);
            } else if (answer != 0) {
                QKeyEvent key(QEvent::Type(answer), Qt::Key_Y, Qt::AltModifier);
                QCoreApplication::sendEvent(&other, &key);
            }
            // Blocks without handling events, like a dialog that is slow to go away.
            QThread::msleep(200);
            CommonDialogAnswer chosen;
            chosen.files = QStringList { QStringLiteral("/tmp/reports/answered.pdf") };
            chosen.filterIndex = 1;
            return chosen;
        }
    } dialog;
    dialog.answer = answer;
    // Replaces the dialogs of FakeSeams, which answer at once, for this test.
    SetCommonDialogBackend(&dialog);
    qint64 shown = -1;
    engine.writing = [&](int) {
        QProgressDialog* progress = WorkDialog(preview);
        // Only the first time the dialog is seen counts. The hook runs once per page of 15 ms, so
        // the time can be late by about that much.
        if (shown < 0 && progress && progress->isVisible())
            shown = dialog.since.elapsed();
    };
    preview.cmdSave->click();
    QCOMPARE(engine.written.size(), 1);
    QVERIFY2(shown >= least && shown <= most, qPrintable(QString::number(shown)));
}

void tst_frmPreview::saveReusesThePreviewsPages_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("carrierChanged");
    QTest::addColumn<bool>("reused");
    QTest::newRow("PDF") << 1 << false << true;
    QTest::newRow("HTML per page") << 3 << false << true;
    QTest::newRow("HTML one file") << 2 << false << true;
    QTest::newRow("HTML drill-down") << 4 << false << true;
    // A changed title in the carrier is enough to make the preview's pages unusable for the save,
    // whichever format is chosen.
    QTest::newRow("PDF, another report in the carrier") << 1 << true << false;
    QTest::newRow("drill-down, another report in the carrier") << 4 << true << false;
}

void tst_frmPreview::saveReusesThePreviewsPages()
{
    QFETCH(int, entry);
    QFETCH(bool, carrierChanged);
    QFETCH(bool, reused);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 5;
    frmPreview& preview = Open();
    QCOMPARE(engine.layouts, QList<ReportPagesFor> { ReportPagesFor::Painting });
    // Taken before the save. An equal count afterwards means that not a single page was laid out
    // again.
    const qsizetype made = engine.made.size();
    if (carrierChanged)
        frmReportSelection::Instance().txtReportTitle->setText(QStringLiteral("Another title"));
    seams.dialogs.Choose({ QStringLiteral("/tmp/reports/again") }, entry);
    preview.cmdSave->click();
    QCOMPARE(engine.written.size(), 1);
    QCOMPARE(engine.written.at(0).pages, 5);
    if (reused) {
        QCOMPARE(engine.prepared.size(), 1);
        QCOMPARE(engine.layouts.size(), 1);
        QCOMPARE(engine.made.size(), made);
    } else {
        // The report is prepared and laid out a second time, and the second preparation carries
        // the title as it is now.
        QCOMPARE(engine.prepared.size(), 2);
        QCOMPARE(
            engine.layouts, (QList<ReportPagesFor> { ReportPagesFor::Painting, ReportPagesFor::Painting }));
        QCOMPARE(engine.prepared.at(1).title, frmReportSelection::Instance().txtReportTitle->text());
    }
    QVERIFY(seams.prompter.messages.isEmpty());
}

// Cancel while a save waits for the preview's layout to end stops the save,
// not the layout: the preview goes on laying its pages out.
void tst_frmPreview::stoppedLayoutOfASaveGoesOnInThePreview()
{
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 80;
    // 80 pages at 5 ms take at least 400 ms. The dialog appears about 250 ms after the save
    // starts, so Cancel at 350 ms falls while the dialog is up and the layout still runs.
    engine.stepMs = 5;
    frmPreview& preview = Show();
    QTRY_VERIFY(preview.vp->PageCount() > 0);
    QList<QString> labels;
    QTimer::singleShot(350, &preview, [&] {
        QProgressDialog* dialog = WorkDialog(preview);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        labels.append(dialog->labelText());
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    seams.dialogs.Choose({ QStringLiteral("/tmp/reports/early.pdf") }, 1);
    preview.cmdSave->click();
    QVERIFY(engine.written.isEmpty());
    QVERIFY(seams.prompter.messages.isEmpty());
    // Shows that the timer's function ran to the click, as a failed check inside it would only
    // leave that function.
    QCOMPARE(labels.size(), 1);
    QVERIFY2(labels.at(0).startsWith(QStringLiteral("Laying out the report: ")), qPrintable(labels.at(0)));
    // The save is over, yet the layout still runs and in the end delivers all 80 pages.
    QVERIFY(preview.IsBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!preview.IsBusy(), 10000);
    QCOMPARE(preview.vp->PageCount(), 80);
}

void tst_frmPreview::realSaveStoppedKeepsTheEarlierFile_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("PDF") << 1;
    QTest::newRow("HTML one file") << 2;
    QTest::newRow("HTML per page") << 3;
    QTest::newRow("HTML drill-down") << 4;
}

frmPreview& tst_frmPreview::RealPreview()
{
    SetReportDefinitionPath(FixturePath(QStringLiteral("ReportLayouts.xml")));
    mCollection.reset();
    // A fresh collection with just one album, so that the texts and the number of files do not
    // depend on the tests that ran before.
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    c.AddAlbum(
        c.AddArtist(QStringLiteral("Amy")), QStringLiteral("Blue Train"), { QStringLiteral("So What") });
    frmReportSelection& carrier = frmReportSelection::Instance();
    carrier.SetSource({ QStringLiteral("SELECT tblArtists.Artist AS ArtistName, tblArtists.SortName, "
                                       "tblAlbums.Genre, tblAlbums.AlbumID, tblAlbums.Title, "
                                       "tblTracks.TrackID, tblTracks.Title AS TrackTitle FROM tblArtists "
                                       "JOIN tblAlbums ON tblAlbums.ArtistID = tblArtists.ArtistID "
                                       "JOIN tblTracks ON tblTracks.AlbumID = tblAlbums.AlbumID"),
        {} });
    carrier.AddReport(QStringLiteral("Groups"));
    frmPreview& preview = frmPreview::Instance();
    // The checks sit in a lambda because this function returns a reference. The layout is complete
    // when it ends, unless a check failed.
    [&carrier, &preview] {
        QVERIFY(carrier.SelectReport(QStringLiteral("Groups")));
        carrier.txtReportTitle->setText(QStringLiteral("Real"));
        QVERIFY(preview.Form_Load(carrier));
        preview.show();
        QTRY_VERIFY(!preview.IsBusy());
    }();
    return preview;
}

void tst_frmPreview::realSaveStoppedKeepsTheEarlierFile()
{
    QFETCH(int, entry);
    FakeSeams seams;
    frmPreview& preview = RealPreview();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.htm"));
    seams.dialogs.Choose({ path }, entry);
    // A first save that runs to its end provides the files the cancelled one must leave as they
    // are.
    preview.cmdSave->click();
    // Files set aside may be removed after the save has returned, so the folder is listed only
    // when that is over.
    QVERIFY(WaitForPageSaveRemovals());
    const QStringList files = FolderFiles(dir.path());
    QVERIFY(files.contains(QStringLiteral("saved.htm")));
    const QByteArray earlier = Bytes(path);

    // Has to come before the click, which returns only when the save has ended.
    CancelWorkAtOnce(preview);
    seams.dialogs.Choose({ path }, entry);
    preview.cmdSave->click();
    QVERIFY(WaitForPageSaveRemovals());
    // The same names as before: no file was lost and no temporary one stayed behind. The bytes
    // then show that the content was not touched either.
    QCOMPARE(FolderFiles(dir.path()), files);
    QCOMPARE(Bytes(path), earlier);
    QVERIFY(seams.prompter.messages.isEmpty());
    QVERIFY(UnfinishedPageSaves().isEmpty());
}

void tst_frmPreview::realSaveCancelledNearItsEnd_data()
{
    QTest::addColumn<PageSaveStage>("at");
    QTest::newRow("while the record that commits it is written") << PageSaveStage::Prepare;
    QTest::newRow("at its commit") << PageSaveStage::Commit;
}

// A file for each page, its bar full: Cancel (Esc, the close box) stops it
// until the moment the earlier pages start to be replaced; from there the
// dialog says so and offers no Cancel, and the save completes.
void tst_frmPreview::realSaveCancelledNearItsEnd()
{
    QFETCH(PageSaveStage, at);
    FakeSeams seams;
    frmPreview& preview = RealPreview();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.htm"));
    seams.dialogs.Choose({ path }, 3);
    preview.cmdSave->click();
    QVERIFY(WaitForPageSaveRemovals());
    const QStringList files = FolderFiles(dir.path());
    const QByteArray earlier = Bytes(path);
    // The earlier title is "Real" and the second save writes "Again", so the content tells which
    // of the two saves the file comes from.
    QVERIFY(earlier.contains("Real"));

    frmReportSelection::Instance().txtReportTitle->setText(QStringLiteral("Again"));
    struct Seen {
        bool shown = false;
        bool offered = false;
        QString label;
        bool shownAfter = false; // after Cancel, Esc and the close box
    };
    std::optional<Seen> seen;
    // The hook may be called from threads other than the window's, and widgets may be touched only
    // in the window's own thread.
    const std::thread::id window = std::this_thread::get_id();
    // Atomic because the hook can set it in one thread and read it in another.
    std::atomic<bool> linked = false;
    SetPageSaveStepHook([&](PageSaveStage stage, int step) {
        // 300 ms is longer than the quarter second before the progress appears, so the dialog is
        // up when the stage looked for is reached.
        if (step == 0)
            QThread::msleep(300); // the dialog shows from here on
        linked = linked || stage == PageSaveStage::Link;
        // The record is the first file written once the earlier pages are linked aside.
        if (std::this_thread::get_id() != window || seen || stage != at
            || (at == PageSaveStage::Prepare && !linked))
            return true;
        QProgressDialog* dialog = WorkDialog(preview);
        auto* cancel = dialog ? dialog->findChild<QPushButton*>() : nullptr;
        // The save simply goes on; as `seen` is still empty, a later step of the same stage tries
        // again.
        if (!dialog || !cancel)
            return true;
        // Noted before the click, since the click changes what the dialog shows and offers.
        seen = Seen { dialog->isVisible(), cancel->isVisible() && cancel->isEnabled(), dialog->labelText() };
        // Tries the three ways to stop one after the other. At the commit none of them may even
        // hide the dialog, which shownAfter records.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        seen->shownAfter = dialog->isVisible();
        return true;
    });
    seams.dialogs.Choose({ path }, 3);
    preview.cmdSave->click();
    QVERIFY(WaitForPageSaveRemovals());
    // Taken out while the local variables it refers to still exist.
    SetPageSaveStepHook({});

    QVERIFY(seen);
    QVERIFY(seen->shown);
    QVERIFY(seams.prompter.messages.isEmpty());
    // Holds in both cases: a stopped save leaves the old set of files and a completed one writes
    // the same names.
    QCOMPARE(FolderFiles(dir.path()), files);
    QVERIFY(UnfinishedPageSaves().isEmpty());
    if (at == PageSaveStage::Prepare) {
        QVERIFY(seen->offered);
        QCOMPARE(Bytes(path), earlier);
    } else {
        // From the commit on the save can no longer be stopped: the button is gone or disabled,
        // the dialog stays up, and the file has the new title.
        QCOMPARE(seen->label, QStringLiteral("Finishing…"));
        QVERIFY(!seen->offered);
        QVERIFY(seen->shownAfter);
        QVERIFY2(Bytes(path).contains("Again"), Bytes(path).constData());
    }
}

// A print stopped part-way sends nothing more; a printer that writes a file
// leaves the earlier file as it was and nothing of its own.
void tst_frmPreview::printStoppedLeavesNoFile()
{
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = 30;
    frmPreview& preview = Open();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("printed.pdf"));
    // Known content in the place of an earlier print, so that even a truncated file would be
    // noticed.
    WriteBytes(output, "earlier");
    seams.printing.prepare = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        // Arranged here, while the printer is being set up, so that the timer fires in the print's
        // own progress and not before the print has begun.
        CancelWorkAtOnce(preview);
    };
    seams.printing.answers = { QList<int> { 1, 2, 3, 4, 5 } };
    preview.cmdPrint->click();
    QCOMPARE(seams.printing.pageCounts, QList<int> { 30 });
    QCOMPARE(FolderFiles(dir.path()), QStringList { QStringLiteral("printed.pdf") });
    QCOMPARE(Bytes(output), QByteArray("earlier"));
    // The shared printer still has to name the file the user chose, or the next print would go
    // elsewhere.
    QCOMPARE(SharedPrinter().outputFileName(), output);
    QVERIFY(seams.prompter.messages.isEmpty());

    // Printed whole, it takes the file's place.
    seams.printing.prepare = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
    };
    // 5 of the 30 pages are chosen, so the page count of the file also shows that the range was
    // kept.
    seams.printing.answers = { QList<int> { 1, 2, 3, 4, 5 } };
    preview.cmdPrint->click();
    QCOMPARE(FolderFiles(dir.path()), QStringList { QStringLiteral("printed.pdf") });
    QCOMPARE(PdfPageCount(output), 5);
    // Qt creates temporary files readable by their owner only. A file that takes its place from
    // one has to get the ordinary permissions back.
    QCOMPARE(QFileInfo(output).permissions() & QFileDevice::ReadOther,
        QFileDevice::ReadOther); // as a new file, not a private temporary one
}

// The tests show widgets and so need a full application object. The test functions defined below
// are found all the same, since they are declared in the class.
QTEST_MAIN(tst_frmPreview)
#include "tst_frmPreview.moc"

// A layout that meets its rows out of order starts again and takes its pages
// back: the view must not keep showing what it painted of the old ones.
void tst_frmPreview::restartedLayoutPaintsItsNewPages()
{
    const QSizeF paper(12240, 15840);
    // Makes a document that shows one page object twice. A marked page has a thick diagonal line
    // across it, a plain one is blank, so the two cannot look alike.
    const auto page = [&paper](bool marked) {
        auto made = std::make_shared<ReportPage>();
        made->width = paper.width();
        made->height = paper.height();
        made->fonts = std::make_shared<ReportFonts>();
        if (marked) {
            ReportOp line;
            line.kind = ReportOp::Kind::Line;
            line.x = 0;
            line.y = 0;
            line.w = float(paper.width());
            line.h = float(paper.height());
            line.width = 400;
            made->ops.push_back(line);
        }
        return ReportPages { made, made };
    };
    const auto grabbed = [&paper](ReportPageView& view) {
        view.resize(400, 500);
        view.SetPaper(paper);
        view.show();
        return view.viewport()->grab().toImage();
    };

    ReportPageView restarted;
    restarted.SetPages(page(true), false);
    const QImage old = grabbed(restarted);
    // Takes the pages back and gives as many new ones, as a restarted layout does. The count goes
    // 2, 0, 2, so a view that kept its painted pages by number or count would still show the line.
    restarted.SetPages(ReportPages(), false);
    restarted.SetPages(page(false), false);

    // A view that never saw the old pages supplies the picture to compare with.
    ReportPageView fresh;
    fresh.SetPages(page(false), false);
    const QImage expected = grabbed(fresh);
    // If the two pictures were equal, the comparison after this one would prove nothing.
    QVERIFY(old != expected);
    QCOMPARE(restarted.viewport()->grab().toImage(), expected);
}

void tst_frmPreview::restartShowsTheNewPageOne_data()
{
    QTest::addColumn<int>("before"); // pages laid out before the layout starts again
    QTest::addColumn<int>("after");
    // With equal counts before and after, the number of pages alone cannot tell the view that they
    // are new.
    QTest::newRow("one page, then one") << 1 << 1;
    QTest::newRow("as many pages") << 3 << 3;
    QTest::newRow("more pages") << 2 << 5;
    QTest::newRow("fewer pages") << 3 << 1;
}

// Whatever the count does, the page 1 on screen after the restart is the new
// one, while the layout still runs.
void tst_frmPreview::restartShowsTheNewPageOne()
{
    QFETCH(int, before);
    QFETCH(int, after);
    FakeSeams seams;
    FakeReportEngine engine;
    engine.pageCount = before;
    // Keeps the layout running, so that the picture has to change during the layout and not only
    // at its end.
    engine.endless = true;
    frmPreview& preview = Show();
    ReportPageView& vp = *preview.vp;
    // The engine lists the pages in the order it made them, old ones first: with 3 before and 1
    // after, the new page is made(3, 1). The list holds weak pointers, so pages can be fetched
    // only while something else still owns them.
    const auto made = [&engine](int from, int count) {
        ReportPages pages;
        for (int i = from; i < from + count; ++i)
            pages.append(engine.made.at(i).lock());
        return pages;
    };
    // The pages as a fresh view of the same size paints them.
    const auto fresh = [&vp](const ReportPages& pages) {
        ReportPageView view;
        view.SetZoomRange(frmPreview::ZoomMin, frmPreview::ZoomMax);
        view.SetPaper(QSizeF(pages.at(0)->width, pages.at(0)->height));
        view.resize(vp.size());
        view.SetPages(pages, false);
        view.show();
        return view.viewport()->grab().toImage();
    };

    QTRY_COMPARE(vp.PageCount(), before);
    // Painted before the restart, because the old pages may be gone once the layout has taken them
    // back.
    const QImage old = fresh(made(0, before));
    QTRY_COMPARE(vp.viewport()->grab().toImage(), old);
    // Both values are set with no events handled in between, so the layout's next step sees the
    // new count together with the restart.
    engine.pageCount = after;
    engine.restart = true;
    QTRY_COMPARE(engine.made.size(), before + after);
    const QImage expected = fresh(made(before, after));
    QVERIFY(expected != old);
    // Painting follows the new pages through the event loop, so the picture is tried again until
    // it matches or the time runs out.
    QTRY_COMPARE(vp.viewport()->grab().toImage(), expected);
    QVERIFY(preview.IsBusy());
    QCOMPARE(vp.CurrentPage(), 1);
    // Ends the layout, which would not end by itself, while the fake engine still exists.
    preview.close();
}

// A0 is longer than the 45.5 inches a laid-out page holds: the report is
// refused before the window shows, rather than drawn short.
void tst_frmPreview::paperAPageCannotHoldIsRefused()
{
    FakeSeams seams;
    FakeReportEngine engine;
    QPrinter& printer = SharedPrinter();
    // The printer is shared with other tests, so its page layout is kept to be put back.
    const QPageLayout was = printer.pageLayout();
    printer.setPageSize(QPageSize(QPageSize::A0));
    printer.setPageOrientation(QPageLayout::Portrait);
    const frmReportSelection& carrier = FillCarrier();
    QWidget owner;
    owner.show();
    ShowWatcher watcher;
    frmPreview::ShowPreview(&owner, carrier);
    // Restored before the first check: a failed QVERIFY leaves the function at once and would
    // otherwise leave A0 set for the tests that follow.
    printer.setPageLayout(was);
    QVERIFY(!watcher.shown);
    QVERIFY(!frmPreview::IsLoaded());
    // One side is enough to refuse the paper: 33.1 inches would fit, but 46.8 is more than 45.5.
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { Message { QStringLiteral("Albumvault"),
            QStringLiteral("Report \"Albums by Genre\" cannot be laid out on the paper A0 (33.1 x 46.8 in): a "
                           "report page can be at most 45.5 inches (115.6 cm) each way. Choose a smaller paper "
                           "with File > Printer Setup.") } }));
    QVERIFY(!Hourglass::IsBusy());
}
