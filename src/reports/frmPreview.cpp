#include "reports/frmPreview.h"

#include "common/DesignUnits.h"
#include "common/Settings.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "reports/ReportPageFiles.h"
#include "reports/ReportPageView.h"
#include "reports/frmReportSelection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace alv {

namespace {

const QString kSection = QStringLiteral("ALVPreview");

// The layout runs in slices this long, so the window answers between them.
constexpr qint64 kSliceMs = 15;
// Pages laid out reach the view this often (page 1 at once).
constexpr qint64 kShowPagesMs = 100;
// A save or print answers the user this often while it works,
constexpr qint64 kAnswerMs = 10;
// and shows its progress this long after the user asked for it (their
// answer in the dialog that asked where or how),
constexpr qint64 kShowProgressMs = 250;
// once it has run this long at least, so that a save that ends at once
// shows none however long that dialog took to go.
constexpr qint64 kShowProgressLeastMs = 50;

PaperSetup PaperOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    return PaperSetup { layout.pageSize(), layout.orientation() };
}

} // namespace

namespace {

// A progress dialog that can stop offering Cancel: from then on its Cancel
// button is disabled, and Esc and its close box do nothing.
class WorkDialog : public QProgressDialog {
public:
    WorkDialog(QWidget* owner, Qt::WindowFlags flags) : QProgressDialog(owner, flags) { }
    void StopOffering()
    {
        mOffering = false;
        // Cancel, Esc and the close box all come through this signal.
        disconnect(this, &QProgressDialog::canceled, nullptr, nullptr);
        if (auto* cancel = findChild<QPushButton*>())
            cancel->setEnabled(false);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (mOffering)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool mOffering = true;
};

} // namespace

// The progress of a save or print in a dialog modal over the preview, shown
// once the work has taken a moment: the pages laid out while the report's
// layout ends, then the pages written of all. The work tells it how far it
// came after each small step; every few milliseconds it lets the windows
// paint and the dialog answer, and from then on tells the work to stop once
// Cancel (or Esc) was pressed. Once the work can no longer be stopped (it
// replaces the earlier file), the dialog says "Finishing…" and no longer
// offers Cancel.
class WorkProgress {
public:
    // `answered`: since the user's answer that started the work, where
    // there was one; the dialog it came from may have taken a while to go.
    WorkProgress(
        QWidget* owner, const QString& title, const QString& writing, const QElapsedTimer& answered = {})
        : mDialog(owner, DialogFlags()), mWriting(writing)
    {
        if (answered.isValid())
            mShowAfterMs = std::max(kShowProgressMs - answered.elapsed(), kShowProgressLeastMs);
        mDialog.setObjectName(QStringLiteral("dlgWorkProgress"));
        mDialog.setWindowTitle(title);
        mDialog.setWindowModality(Qt::WindowModal);
        mDialog.setAutoReset(false);
        mDialog.setAutoClose(false);
        // Shown here, at a fixed time: Qt's guess from the pace so far would
        // not show a save that stalls once its pages are written (a flush).
        mDialog.setMinimumDuration(std::numeric_limits<int>::max());
        mDialog.setLabelText(LaidOutText(0));
        mDialog.setRange(0, 0);
        mSinceAnswered.start();
        mSinceStarted.start();
        // The file or print dialog that asked for the work leaves the screen first.
        Answer();
    }

    bool LaidOut(int pages) { return Tell(LaidOutText(pages), 0, 0); }
    // As a WriteProgress is told.
    bool Written(int done, int total)
    {
        if (done == kWriteFinishing || mFinishing)
            return Finishing(total);
        return Tell(mWriting.arg(QLocale().toString(std::min(done + 1, total)), QLocale().toString(total)),
            done, total);
    }
    bool Stopped() const { return mStopped; }

private:
    static QString LaidOutText(int pages)
    {
        return QStringLiteral("Laying out the report: %1 pages").arg(QLocale().toString(pages));
    }
    bool Tell(const QString& text, int done, int total)
    {
        if (!mStopped && mSinceAnswered.hasExpired(kAnswerMs)) {
            mDialog.setMaximum(total);
            mDialog.setValue(done);
            mDialog.setLabelText(text);
            Answer();
        }
        return !mStopped;
    }
    // The first time: a Cancel pressed until now still stops the work;
    // otherwise the dialog stops offering it. Then only answers.
    bool Finishing(int total)
    {
        if (!mFinishing) {
            Answer();
            if (mStopped)
                return false;
            mFinishing = true;
            mDialog.StopOffering();
            mDialog.setMaximum(std::max(total, 1));
            mDialog.setValue(mDialog.maximum());
            mDialog.setLabelText(QStringLiteral("Finishing…"));
            Answer();
        } else if (mSinceAnswered.hasExpired(kAnswerMs)) {
            Answer();
        }
        return true;
    }
    void Answer()
    {
        if (!mDialog.isVisible() && mSinceStarted.hasExpired(mShowAfterMs))
            mDialog.show();
        ProcessEventsHeld();
        mStopped = mStopped || (!mFinishing && mDialog.wasCanceled());
        mSinceAnswered.restart();
    }

    WorkDialog mDialog;
    const QString mWriting;
    QElapsedTimer mSinceAnswered;
    QElapsedTimer mSinceStarted;
    qint64 mShowAfterMs = kShowProgressMs;
    bool mStopped = false;
    bool mFinishing = false;
};

namespace {

// Where a printer that writes a file prints: a file beside it that takes its
// name once the print is complete, so that a print stopped or failed leaves
// the earlier file as it was and nothing of its own.
class PrintedFile {
public:
    explicit PrintedFile(QPrinter& printer) : mPrinter(printer), mTarget(printer.outputFileName())
    {
        if (mTarget.isEmpty())
            return;
        QTemporaryFile staged(mTarget + QStringLiteral(".XXXXXX"));
        staged.setAutoRemove(false);
        if (staged.open()) {
            mStaged = staged.fileName();
            mPrinter.setOutputFileName(mStaged);
        }
    }
    ~PrintedFile()
    {
        if (mStaged.isEmpty())
            return;
        mPrinter.setOutputFileName(mTarget);
        if (mCommitted)
            return;
        // A print stopped late leaves a large file, whose space the system
        // frees beside the windows once its name is gone.
        const int handle = ::open(QFile::encodeName(mStaged).constData(), O_RDONLY | O_CLOEXEC);
        QFile::remove(mStaged);
        CloseBeside(handle);
    }
    PrintedFile(const PrintedFile&) = delete;
    PrintedFile& operator=(const PrintedFile&) = delete;

    // The print is whole: its file takes the earlier one's place. Where that
    // one is large, the system frees its space as part of the rename, which
    // takes a while: `answer` is called every few milliseconds meanwhile.
    void Commit(const std::function<void()>& answer)
    {
        if (mStaged.isEmpty())
            return;
        // The earlier file's permissions, or those a new file gets.
        struct stat earlier { };
        mode_t mode = 0;
        if (::stat(QFile::encodeName(mTarget).constData(), &earlier) == 0) {
            mode = earlier.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        const QByteArray staged = QFile::encodeName(mStaged);
        const QByteArray target = QFile::encodeName(mTarget);
        (void)::chmod(staged.constData(), mode);
        WaitAnswering([&] { mCommitted = std::rename(staged.constData(), target.constData()) == 0; }, answer);
    }

private:
    QPrinter& mPrinter;
    const QString mTarget;
    QString mStaged;
    bool mCommitted = false;
};

// Paints the pages numbered (from 1) in `numbers` on the printer, one sheet
// each, in twips from the paper's corner; pages laid out for another paper
// keep their proportions. Stopped with `work`, it sends nothing more: Qt's
// print engines hand what was painted to the print system as they end, and
// offer no way to take it back, so a printer gets the sheets painted before
// the stop; a printer that writes a file keeps no file (PrintedFile).
void PaintPages(QPrinter& printer, const PaperSetup& paper, const ReportPages& pages,
    const QList<int>& numbers, WorkProgress& work)
{
    const bool fullPage = printer.fullPage();
    printer.setFullPage(true);
    PrintedFile file(printer);
    QPainter painter;
    if (!numbers.isEmpty() && painter.begin(&printer)) {
        const QSizeF twips = PaperTwips(paper);
        const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
        const double scale = qMin(sheet.width() / twips.width(), sheet.height() / twips.height());
        bool first = true;
        const int count = int(numbers.size());
        for (int i = 0; i < count && work.Written(i, count); ++i) {
            const int number = numbers.at(i);
            if (number < 1 || number > pages.size())
                continue;
            if (!first)
                printer.newPage();
            first = false;
            painter.save();
            painter.scale(scale, scale);
            PaintReportPage(painter, *pages.at(number - 1), number - 1, int(pages.size()));
            painter.restore();
        }
        // What is painted goes to the printer as the painter ends, whatever
        // comes after: a printer that writes a file keeps it only when the
        // print was not stopped by then.
        const bool whole = work.Written(kWriteFinishing, count);
        if (painter.end() && whole)
            file.Commit([&work, count] { (void)work.Written(kWriteFinishing, count); });
    }
    printer.setFullPage(fullPage);
}

// The small pictures of the right-hand buttons, drawn on a 100 x 100 square.
QIcon Picture(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int side : { 16, 24, 32, 48 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 100.0, side / 100.0);
        draw(painter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kInk(60, 60, 70);
const QColor kBlue(50, 100, 190);

void Arrow(QPainter& p, bool right)
{
    QPolygonF head;
    head << QPointF(20, 50) << QPointF(55, 15) << QPointF(55, 35) << QPointF(85, 35) << QPointF(85, 65)
         << QPointF(55, 65) << QPointF(55, 85);
    if (right)
        head = QTransform(-1, 0, 0, 1, 100, 0).map(head);
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kBlue);
    p.drawPolygon(head);
}

void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 62), QPointF(90, 90));
    p.setPen(QPen(kInk, 6));
    p.setBrush(QColor(225, 238, 255));
    p.drawEllipse(QPointF(40, 40), 30, 30);
    p.setPen(QPen(kBlue, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 40), QPointF(54, 40));
    if (plus)
        p.drawLine(QPointF(40, 26), QPointF(40, 54));
}

void Printer(QPainter& p)
{
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(28, 8, 44, 34));
    p.setBrush(QColor(170, 175, 190));
    p.drawRoundedRect(QRectF(8, 38, 84, 36), 8, 8);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(24, 62, 52, 30));
    p.setPen(QPen(kInk, 4));
    p.drawLine(QPointF(32, 72), QPointF(68, 72));
    p.drawLine(QPointF(32, 82), QPointF(60, 82));
}

void Disk(QPainter& p)
{
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kBlue);
    QPainterPath body;
    body.moveTo(10, 10);
    body.lineTo(78, 10);
    body.lineTo(90, 22);
    body.lineTo(90, 90);
    body.lineTo(10, 90);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(26, 10, 44, 26));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(22, 54, 56, 36));
}

void Question(QPainter& p)
{
    p.setPen(QPen(kInk, 5));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(50, 50), 42, 42);
    QFont font = p.font();
    font.setPixelSize(64);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
}

void Cross(QPainter& p)
{
    p.setPen(QPen(kInk, 5));
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(50, 50), 42, 42);
    p.setPen(QPen(Qt::white, 13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(33, 33), QPointF(67, 67));
    p.drawLine(QPointF(67, 33), QPointF(33, 67));
}

} // namespace

void frmPreview::ShowPreview(QWidget* owner, const frmReportSelection& carrier)
{
    if (RaiseIfShown())
        return;
    Instance().ShowModal(owner, carrier);
    UnloadInstance();
}

frmPreview::frmPreview(QWidget* parent) : QDialog(parent, DialogFlags(Qt::WindowMinMaxButtonsHint))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setSizeGripEnabled(true);
    BuildControls();
    ConnectHandlers();
    mLayoutTimer.setInterval(0);
    // Every key of the window is looked at first, whichever control has the focus.
    qApp->installEventFilter(this);
    // 9630 x 6945 twips, or more when the captions need more at the desktop's font.
    layout()->activate();
    resize(QSize(TwipsToPixels(9630, logicalDpiX()), TwipsToPixels(6945, logicalDpiY()))
               .expandedTo(minimumSize()));
}

frmPreview::~frmPreview()
{
    qApp->removeEventFilter(this);
}

double frmPreview::TwipsPerPixel() const
{
    return 1440.0 / logicalDpiX();
}

void frmPreview::BuildControls()
{
    const double dpi = logicalDpiX();
    const auto px = [dpi](double twips) { return TwipsToPixels(twips, dpi); };

    vp = new ReportPageView(this);
    vp->setObjectName(QStringLiteral("vp"));
    vp->setMinimumSize(px(2400), px(1800));
    vp->SetZoomRange(ZoomMin, ZoomMax);
    mViewport = vp->viewport();

    const auto rightButton = [this, &px](QToolButton*& button, const QString& name, const QString& caption,
                                 const QIcon& picture) {
        button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(picture);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // At least 1215 twips wide, and never narrower than the caption.
        button->setMinimumSize(button->sizeHint().expandedTo(QSize(px(1215), 0)));
    };
    rightButton(cmdPrevious, QStringLiteral("cmdPrevious"), QStringLiteral("P&revious Page"),
        Picture([](QPainter& p) { Arrow(p, false); }));
    rightButton(cmdNext, QStringLiteral("cmdNext"), QStringLiteral("&Next Page"),
        Picture([](QPainter& p) { Arrow(p, true); }));
    rightButton(cmdZoomIn, QStringLiteral("cmdZoomIn"), QStringLiteral("Zoom &In"),
        Picture([](QPainter& p) { Magnifier(p, true); }));
    rightButton(cmdZoomOut, QStringLiteral("cmdZoomOut"), QStringLiteral("Zoom &Out"),
        Picture([](QPainter& p) { Magnifier(p, false); }));
    rightButton(cmdPrint, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), Picture(Printer));
    rightButton(cmdSave, QStringLiteral("cmdSave"), QStringLiteral("&Save to file..."), Picture(Disk));
    rightButton(cmdHelp, QStringLiteral("cmdHelp"), QStringLiteral("&Help"), Picture(Question));
    rightButton(cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"), Picture(Cross));

    const QFont small = DesignFont(QStringLiteral("Small Fonts"), 6.75);
    const auto bottomButton
        = [this, &px, &small](QPushButton*& button, const QString& name, const QString& caption) {
              button = new QPushButton(caption, this);
              button->setObjectName(name);
              button->setFont(small);
              button->setAutoDefault(false);
              button->setMinimumSize(button->sizeHint().expandedTo(QSize(px(990), 0)));
          };
    bottomButton(cmdThumbnail, QStringLiteral("cmdThumbnail"), QStringLiteral("Thumbnail"));
    bottomButton(cmdTwoPages, QStringLiteral("cmdTwoPages"), QStringLiteral("Two Pages"));
    bottomButton(cmdPageWidth, QStringLiteral("cmdPageWidth"), QStringLiteral("Page Width"));
    bottomButton(cmdWholePage, QStringLiteral("cmdWholePage"), QStringLiteral("Whole Page"));

    lblPageCount = new QLabel(this);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    lblPageCount->setFont(small);
    lblPageCount->setTextFormat(Qt::PlainText);
    // Room for the count of a long report, so that the row does not move while it grows.
    lblPageCount->setMinimumWidth(
        lblPageCount->fontMetrics().horizontalAdvance(PageCounterText(0, 999999, false)));

    // Layouts, not fixed places: the preview takes the room the buttons leave,
    // the bottom row sits under it with the page counter on its left, and the
    // right column keeps its buttons in groups, with gaps that give way in a
    // low window.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(px(30));
    bottom->addWidget(lblPageCount);
    bottom->addStretch(1);
    for (QPushButton* button : { cmdThumbnail, cmdTwoPages, cmdPageWidth, cmdWholePage })
        bottom->addWidget(button);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    const auto gap = [&column, &px](double twips) {
        column->addSpacerItem(new QSpacerItem(0, px(twips), QSizePolicy::Minimum, QSizePolicy::Preferred));
    };
    gap(255);
    column->addWidget(cmdPrevious);
    gap(75);
    column->addWidget(cmdNext);
    gap(480);
    column->addWidget(cmdZoomIn);
    gap(60);
    column->addWidget(cmdZoomOut);
    gap(435);
    column->addWidget(cmdPrint);
    gap(90);
    column->addWidget(cmdSave);
    gap(150);
    column->addWidget(cmdHelp);
    gap(120);
    column->addWidget(cmdClose);
    column->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(px(120), px(60), px(240), px(60));
    grid->setHorizontalSpacing(px(500) / 2);
    grid->setVerticalSpacing(px(30));
    grid->addWidget(vp, 0, 0);
    grid->addLayout(bottom, 1, 0);
    grid->addLayout(column, 0, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
}

void frmPreview::ConnectHandlers()
{
    connect(cmdPrevious, &QToolButton::clicked, this, &frmPreview::cmdPrevious_Click);
    connect(cmdNext, &QToolButton::clicked, this, &frmPreview::cmdNext_Click);
    connect(cmdZoomIn, &QToolButton::clicked, this, &frmPreview::cmdZoomIn_Click);
    connect(cmdZoomOut, &QToolButton::clicked, this, &frmPreview::cmdZoomOut_Click);
    connect(cmdPrint, &QToolButton::clicked, this, &frmPreview::cmdPrint_Click);
    connect(cmdSave, &QToolButton::clicked, this, &frmPreview::cmdSave_Click);
    connect(cmdHelp, &QToolButton::clicked, this, &frmPreview::cmdHelp_Click);
    connect(cmdClose, &QToolButton::clicked, this, &frmPreview::cmdClose_Click);
    connect(cmdThumbnail, &QPushButton::clicked, this, &frmPreview::cmdThumbnail_Click);
    connect(cmdTwoPages, &QPushButton::clicked, this, &frmPreview::cmdTwoPages_Click);
    connect(cmdPageWidth, &QPushButton::clicked, this, &frmPreview::cmdPageWidth_Click);
    connect(cmdWholePage, &QPushButton::clicked, this, &frmPreview::cmdWholePage_Click);
    connect(vp, &ReportPageView::PreviewChanged, this, &frmPreview::vp_PreviewChanged);
    connect(vp, &ReportPageView::FirstPagePainted, this, &frmPreview::FirstPagePainted);
    connect(&mLayoutTimer, &QTimer::timeout, this, &frmPreview::LayoutStep);
}

// ---- Opening and closing ---------------------------------------------------

int frmPreview::ShowModal(QWidget* owner, const frmReportSelection& carrier)
{
    if (RaiseIfShown())
        return QDialog::Rejected;
    if (owner)
        setParent(owner, windowFlags());
    if (!Form_Load(carrier))
        return QDialog::Rejected;
    return RunModal(*this);
}

bool frmPreview::Form_Load(const frmReportSelection& carrier)
{
    mCarrier = &carrier;
    if (!RenderReport()) {
        close();
        return false;
    }
    const double twips = TwipsPerPixel();
    // Sizes are stored in twips; a size the window cannot take leaves it at its smallest.
    const auto pixels
        = [twips](double stored) { return int(qBound(1.0, stored / twips, double(QWIDGETSIZE_MAX))); };
    if (const std::optional<double> width = StoredNumber(GetSetting(kSection, QStringLiteral("Width"))))
        resize(pixels(*width), height());
    if (const std::optional<double> height = StoredNumber(GetSetting(kSection, QStringLiteral("Height"))))
        resize(width(), pixels(*height));
    if (const std::optional<double> zoom = StoredNumber(GetSetting(kSection, QStringLiteral("Zoom"))))
        SetZoom(*zoom);
    const std::optional<double> state = StoredNumber(GetSetting(kSection, QStringLiteral("WindowState")));
    if (state && *state == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

bool frmPreview::RenderReport()
{
    Hourglass::SetBusy();
    mPaper = PaperOf(SharedPrinter());
    vp->SetPaper(PaperTwips(mPaper));

    IReportEngine& engine = UsedReportEngine();
    mShownName = mCarrier->ReportName();
    mShownSource = mCarrier->Source();
    mShownTitle = mCarrier->ReportTitle();
    std::optional<Error> error = engine.Prepare(mShownName, mShownSource, mShownTitle, mPrepared);
    // A paper the pages cannot hold would only fail the layout: said before the window shows.
    if (!error)
        error = CheckReportPaper(mCarrier->ReportName(), mPaper);
    if (error) {
        mPrepared = PreparedReport();
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return false;
    }
    // The pages are laid out once the window shows, so that a key can stop them.
    mLayout = engine.StartLayout(mPrepared, mPaper, ReportPagesFor::Painting);
    return true;
}

void frmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mLayout && !mLayoutStarted) {
        mLayoutStarted = true;
        mLayoutTimer.start();
    }
}

void frmPreview::LayoutStep()
{
    if (!mLayout) {
        mLayoutTimer.stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    const bool waiting = vp->PageCount() == 0;
    bool more = true;
    while ((more = mLayout->Step()) && !slice.hasExpired(kSliceMs)) {
        if ((waiting && !mLayout->Pages().isEmpty()) || LayoutStartedAgain())
            break; // page 1 shows at once, and pages taken back go at once
    }
    if (!more)
        LayoutEnded();
    else if (LayoutStartedAgain()
        || (mLayout->Pages().size() != vp->PageCount() && (waiting || mSinceShown.hasExpired(kShowPagesMs))))
        ShowLaidOutPages();
}

bool frmPreview::LayoutStartedAgain() const
{
    // Pages are only added, but when the layout starts again: its first page is then another.
    const ReportPages& shown = vp->Pages();
    const ReportPages& pages = mLayout->Pages();
    return !shown.isEmpty() && (pages.isEmpty() || pages.constFirst() != shown.constFirst());
}

void frmPreview::ShowLaidOutPages()
{
    const bool first = vp->PageCount() == 0 && !mLayout->Pages().isEmpty();
    vp->SetPages(mLayout->Pages(), false);
    mSinceShown.restart();
    if (first) {
        // The user reads from here on; the pointer says that the rest is still coming.
        Hourglass::SetNormal();
        setCursor(Qt::BusyCursor);
    }
}

bool frmPreview::FinishLayout(WorkProgress& work)
{
    if (!mLayout)
        return true;
    mLayoutTimer.stop();
    QElapsedTimer shown;
    shown.start();
    while (mLayout && mLayout->Step()) {
        // The view's count keeps moving with the dialog's.
        if (shown.hasExpired(kShowPagesMs) || LayoutStartedAgain()) {
            ShowLaidOutPages();
            shown.restart();
        }
        if (!work.LaidOut(int(mLayout->Pages().size())))
            return false;
    }
    if (mLayout)
        LayoutEnded();
    return true;
}

bool frmPreview::ShowsCarriersReport() const
{
    const ReportSource source = mCarrier->Source();
    return mCarrier->ReportName() == mShownName && source.sql == mShownSource.sql
        && source.values == mShownSource.values && mCarrier->ReportTitle() == mShownTitle;
}

void frmPreview::LayoutEnded()
{
    mLayoutTimer.stop();
    mPages = mLayout->Pages();
    mComplete = !mLayout->WasCancelled() && !mLayout->Failure();
    // A stop asked for with a key is no failure.
    const std::optional<Error> failure = mLayout->WasCancelled() ? std::nullopt : mLayout->Failure();
    mLayout.reset();
    mPrepared = PreparedReport();
    vp->SetPages(mPages, true);
    unsetCursor();
    Hourglass::SetNormal();
    emit PagesLaidOut();
    if (failure)
        ShowMessage(RenderFailureMessage(*failure));
}

void frmPreview::closeEvent(QCloseEvent* event)
{
    // The pages being saved or printed stay until that ends.
    if (mWorking) {
        event->ignore();
        return;
    }
    Form_Unload();
    QDialog::closeEvent(event);
    event->accept();
}

void frmPreview::done(int result)
{
    if (mWorking)
        return;
    Form_Unload();
    QDialog::done(result);
}

void frmPreview::Form_Unload()
{
    if (mUnloaded)
        return;
    mUnloaded = true;
    int state = 0;
    if (isMinimized())
        state = 1;
    else if (isMaximized())
        state = 2;
    const double twips = TwipsPerPixel();
    SaveSetting(kSection, QStringLiteral("WindowState"), QString::number(state));
    SaveSetting(kSection, QStringLiteral("Width"), QString::number(qRound(width() * twips)));
    SaveSetting(kSection, QStringLiteral("Height"), QString::number(qRound(height() * twips)));
    SaveSetting(kSection, QStringLiteral("Zoom"), StoredText(Zoom()));

    // Nothing keeps a page once the window is closed.
    mLayoutTimer.stop();
    if (mLayout) {
        mLayout->Cancel();
        mLayout.reset();
        Hourglass::SetNormal();
    }
    mPrepared = PreparedReport();
    mPages = ReportPages();
    mComplete = false;
    vp->Clear();
    UsedReportEngine().ReleaseMemory();
}

// ---- Keys and the mouse ----------------------------------------------------

bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // A key pressed (a shortcut's is seen only as its override) or a click:
    // the moment a dialog's answer was given, before its button's own delay
    // and the dialog's closing.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
        || event->type() == QEvent::MouseButtonRelease)
        mSinceInput.start();
    // Until the progress dialog shows and blocks the window, the user's
    // input to it waits for the work to end.
    if (mWorking) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == this)
                return true;
            break;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            return Form_KeyDown(static_cast<QKeyEvent*>(event)->key());
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == mViewport) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton)
            cmdZoomIn_Click();
        else if (button == Qt::RightButton)
            cmdZoomOut_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmPreview::Form_KeyDown(int key)
{
    if (IsBusy())
        CancelRender();
    // The view would page again on these keys, so they end here.
    if (key == Qt::Key_PageDown) {
        cmdNext_Click();
        return true;
    }
    if (key == Qt::Key_PageUp) {
        cmdPrevious_Click();
        return true;
    }
    return false;
}

// ---- The preview -----------------------------------------------------------

void frmPreview::vp_PreviewChanged()
{
    cmdZoomIn->setEnabled(Zoom() < ZoomMax);
    cmdZoomOut->setEnabled(Zoom() > ZoomMin);
    ShowPageCount();
}

void frmPreview::ShowPageCount()
{
    lblPageCount->setText(PageCounterText(PreviewPage(), vp->PageCount(), vp->IsComplete()));
}

double frmPreview::Zoom() const
{
    return vp->Zoom();
}

void frmPreview::SetZoom(double percent)
{
    vp->SetZoom(percent);
}

int frmPreview::PreviewPage() const
{
    return vp->CurrentPage();
}

void frmPreview::SetPreviewPage(int page)
{
    vp->SetCurrentPage(page);
}

bool frmPreview::IsBusy() const
{
    return mLayout && mLayout->IsBusy();
}

void frmPreview::CancelRender()
{
    if (!mLayout)
        return;
    mLayout->Cancel();
    // The pages so far are all there at once, for the key that stopped them to page through.
    LayoutEnded();
}

// ---- Commands --------------------------------------------------------------

void frmPreview::cmdPrevious_Click()
{
    SetPreviewPage(PreviewPage() - 1);
}

void frmPreview::cmdNext_Click()
{
    SetPreviewPage(PreviewPage() + 1);
}

void frmPreview::cmdZoomIn_Click()
{
    if (Zoom() + ZoomStep > ZoomMax)
        SetZoom(ZoomMax);
    else
        SetZoom(Zoom() + ZoomStep);
}

void frmPreview::cmdZoomOut_Click()
{
    // The lower test is against the step, not the lowest zoom.
    if (Zoom() > ZoomStep)
        SetZoom(Zoom() - ZoomStep);
    else
        SetZoom(ZoomMin);
}

void frmPreview::cmdThumbnail_Click()
{
    vp->SetLayout(ReportPageView::PageLayout::Thumbnails);
}

void frmPreview::cmdTwoPages_Click()
{
    vp->SetLayout(ReportPageView::PageLayout::TwoPages);
}

void frmPreview::cmdWholePage_Click()
{
    vp->SetLayout(ReportPageView::PageLayout::WholePage);
}

void frmPreview::cmdPageWidth_Click()
{
    vp->SetLayout(ReportPageView::PageLayout::PageWidth);
}

void frmPreview::StartWork()
{
    mWorking = true;
    mLayoutTimer.stop();
    setCursor(Qt::BusyCursor);
}

void frmPreview::EndWork()
{
    mWorking = false;
    // A layout the work left under way goes on as before.
    if (mLayout)
        mLayoutTimer.start();
    else
        unsetCursor();
}

void frmPreview::cmdPrint_Click()
{
    const QString title = QStringLiteral("Printing");
    const QString printing = QStringLiteral("Printing page %1 of %2");
    // The whole report is printed, so the pages still to come are laid out first.
    bool laidOut = false;
    StartWork();
    {
        WorkProgress work(this, title, printing);
        laidOut = FinishLayout(work);
    }
    EndWork();
    if (!laidOut || mPages.isEmpty())
        return;
    QPrinter& printer = SharedPrinter();
    mSinceInput.invalidate();
    const std::optional<QList<int>> numbers = PrintDialog().Run(printer, int(mPages.size()), this);
    if (!numbers)
        return;
    StartWork();
    {
        WorkProgress work(this, title, printing, mSinceInput);
        PaintPages(printer, mPaper, mPages, *numbers, work);
    }
    EndWork();
}

void frmPreview::cmdSave_Click()
{
    // It opens in the folder the last file dialog opened in.
    mSinceInput.invalidate();
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Save,
        .title = SaveReportDialogTitle(),
        .filter = SaveReportFilter(),
        .initDir = CmDialog1().LastFolder(),
        .flags = SaveReportFlags() });
    if (!answer)
        return;
    // The name as chosen: no extension is added.
    const QString path = answer->files.first();
    std::optional<Error> error;
    StartWork();
    {
        WorkProgress work(
            this, QStringLiteral("Saving"), QStringLiteral("Writing page %1 of %2"), mSinceInput);
        error = SaveReport(path, SaveFormatFor(answer->filterIndex, path), work);
    }
    EndWork();
    // What the save laid out and read is gone by now.
    UsedReportEngine().ReleaseMemory();
    // A save the user stopped is no failure.
    if (error && error->number != ReportError::Stopped)
        ShowMessage(ErrorMessage(*error));
}

std::optional<Error> frmPreview::SaveReport(const QString& path, ReportFileFormat format, WorkProgress& work)
{
    const QString title = mCarrier->ReportTitle();
    IReportEngine& engine = UsedReportEngine();
    // The preview's pages are the carrier's report on the paper the save
    // takes, laid out from the same collection (the window is modal), with
    // the marks of their bands that the one-file forms read.
    bool reused = false;
    ReportPages pages;
    if (ShowsCarriersReport()) {
        if (!FinishLayout(work))
            return ReportStoppedError(path);
        setCursor(Qt::BusyCursor);
        reused = mComplete;
        if (reused)
            pages = mPages;
    }
    if (!reused) {
        // A report the carrier holds no longer, or whose layout was
        // stopped or failed, is read from the collection afresh.
        PreparedReport prepared;
        if (std::optional<Error> error
            = engine.Prepare(mCarrier->ReportName(), mCarrier->Source(), title, prepared))
            return error;
        std::unique_ptr<IReportLayout> layout
            = engine.StartLayout(prepared, mPaper, ReportPagesFor::Painting);
        while (layout->Step())
            if (!work.LaidOut(int(layout->Pages().size()))) {
                layout->Cancel();
                return ReportStoppedError(path);
            }
        if (std::optional<Error> error = layout->Failure())
            return error;
        pages = layout->Pages();
    }
    const WriteProgress progress = [&work](int done, int total) { return work.Written(done, total); };
    switch (format) {
    case ReportFileFormat::Pdf:
        return engine.WritePdf(pages, mPaper, title, path, progress);
    case ReportFileFormat::HtmlOneFile:
        return engine.WriteHtml(pages, title, HtmlForm::OneFile, path, progress);
    case ReportFileFormat::HtmlFilePerPage:
        return engine.WriteHtml(pages, title, HtmlForm::FilePerPage, path, progress);
    case ReportFileFormat::HtmlDrillDown:
        return engine.WriteHtml(pages, title, HtmlForm::DrillDown, path, progress);
    }
    return std::nullopt;
}

void frmPreview::cmdHelp_Click()
{
    frmHelp::ShowText(this, PreviewHelpHeading(), PreviewHelpBody());
}

void frmPreview::cmdClose_Click()
{
    close();
}

} // namespace alv
