/*
 * Lays the pages of a report out in rows inside a scroll area, keeps track of which page is
 * current and paints those in view. Scale turns the zoom or the fitted layout into pixels per
 * twip, and page size, columns, row height and scroll ranges are worked out from it on demand. A
 * change of paper, zoom, layout or size goes through Relayout, which sets the scroll bars anew and
 * scrolls back to the same spot. Scrolling by the user goes the other way, from the scroll bar
 * through FollowScroll to the current page. mScrolling tells the two apart.
 */
#include "reports/ReportPageView.h"

#include "reports/ReportPage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace alv {

namespace {

// Room around the pages, in pixels at 96 dots an inch.
constexpr double kGap = 16;
// Thumbnails are three rows to the view's height.
constexpr int kThumbnailRows = 3;
// While pages arrive, the page numbers of the pages in view ("of 120") are
// painted anew no more often than this.
constexpr qint64 kCountRepaintMs = 250;

// The view as the accessibility tree sees it: one picture named after the page in view.
class PageViewAccessible : public QAccessibleWidget {
public:
    explicit PageViewAccessible(ReportPageView* view) : QAccessibleWidget(view, QAccessible::Graphic) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<ReportPageView*>(widget())->PageName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* PageViewInterface(const QString& key, QObject* object)
{
    // Qt asks the factories for each class name up an object's inheritance chain; null for other
    // names leaves those widgets to their usual interfaces.
    if (key == QLatin1String(ReportPageView::staticMetaObject.className()))
        if (auto* view = qobject_cast<ReportPageView*>(object))
            return new PageViewAccessible(view);
    return nullptr;
}

// The page's shadow on its right and lower edges, as a sheet of paper casts it.
void PaintShadow(QPainter& painter, const QRectF& paper)
{
    // A hundredth of the paper's width, at least 2 pixels: paper 816 wide casts about 8, a
    // thumbnail 150 wide casts 2.
    const double width = std::max(2.0, paper.width() / 100);
    // This strip starts one shadow width below the paper's top and the lower one starts as far in
    // from its left, so the shadow looks offset down and to the right.
    const QRectF right(paper.topRight() + QPointF(0, width), paper.bottomRight() + QPointF(width, 0));
    QLinearGradient across(right.topLeft(), right.topRight());
    across.setColorAt(0, QColor(0, 0, 0, 255));
    across.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(right, across);
    const QRectF below(paper.bottomLeft() + QPointF(width, 0), paper.bottomRight() + QPointF(0, width));
    QLinearGradient down(below.topLeft(), below.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 255));
    down.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(below, down);
    const QRectF corner(paper.bottomRight(), paper.bottomRight() + QPointF(width, width));
    // Fades with the distance from the paper's corner, so that it joins the ends of both straight
    // strips without a seam.
    QRadialGradient round(corner.topLeft(), width, corner.topLeft());
    round.setColorAt(0, QColor(0, 0, 0, 255));
    round.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(corner, round);
}

} // namespace

ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A static local is initialised once, so the factory is installed a single time however many
    // views are made.
    static const bool sInstalled = [] {
        QAccessible::installFactory(PageViewInterface);
        return true;
    }();
    Q_UNUSED(sInstalled);
    setFocusPolicy(Qt::StrongFocus);
    // Always there, so that fitting a page to the width never makes it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint event, so paintEvent has to fill the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    mSinceRepaint.start();
}

void ReportPageView::SetZoomRange(double lowest, double highest)
{
    mLowest = lowest;
    mHighest = highest;
    // The fitted scale needs no such step here, as Scale bounds it by the same range each time it
    // is asked.
    mZoom = qBound(mLowest, mZoom, mHighest);
    Relayout();
}

void ReportPageView::SetPaper(const QSizeF& twips)
{
    // FitScale divides by both sides of the paper, so a size with a side of zero or less is
    // ignored.
    if (twips.isEmpty())
        return;
    mPaper = twips;
    Relayout();
}

void ReportPageView::SetPages(const ReportPages& pages, bool complete)
{
    // Both old values are read before the members are overwritten; the tests below compare against
    // them.
    const qsizetype before = mPages.size();
    const bool wasComplete = mComplete;
    // Pages only ever follow those the view has, unless the layout started
    // again: then its first page is another, whatever the count does (the
    // view still holds its own, so no new page can be at its address).
    const bool restarted = pages.size() < before
        || (before > 0 && !pages.isEmpty() && pages.constFirst() != mPages.constFirst());
    mPages = pages;
    mComplete = complete;
    const int count = int(mPages.size());
    if (mCurrent == 0 && count > 0)
        mCurrent = 1;
    // A shorter list pulls the current page back to its last page, and an empty one sets it to 0.
    mCurrent = std::min(mCurrent, count);
    // Has to follow the new page list and come before PageRect below, which reads the scroll bars'
    // values.
    UpdateScrollBars();
    // Nothing painted of the pages a layout took back may stay.
    if (restarted
        || (count != mPaintCount
            && (complete || mPaintCount == 0 || mSinceRepaint.elapsed() >= kCountRepaintMs))) {
        // The page numbers of the pages in view change with the count.
        mPaintCount = count;
        // The pictures have the old count drawn into them. With 10 pages painted and 14 arriving
        // 100 ms later, they stay and still say 10; a batch after 250 ms, or the complete one,
        // drops them.
        mPictures.clear();
        mSinceRepaint.restart();
        viewport()->update();
    } else if (count > before) {
        // The index of the first new page equals the old count. If its top lies below the view, so
        // do all the pages after it, and no repaint is needed.
        const QRect arrived = PageRect(int(before));
        if (arrived.top() < viewport()->height() && arrived.left() < viewport()->width())
            viewport()->update();
    }
    if (count != before || complete != wasComplete || restarted)
        Changed();
}

void ReportPageView::Clear()
{
    mPages = ReportPages();
    mPictures.clear();
    mComplete = false;
    mCurrent = 0;
    mPaintCount = 0;
    // Lets FirstPagePainted be emitted again for the next report; paper, zoom and layout are kept.
    mFirstPainted = false;
    UpdateScrollBars();
    viewport()->update();
    Changed();
}

const ReportPages& ReportPageView::Pages() const
{
    return mPages;
}

int ReportPageView::PageCount() const
{
    return int(mPages.size());
}

bool ReportPageView::IsComplete() const
{
    return mComplete;
}

int ReportPageView::CurrentPage() const
{
    return mCurrent;
}

void ReportPageView::SetCurrentPage(int page)
{
    if (page < 1 || page > PageCount())
        return;
    // Scrolls first, with FollowScroll muted, then sets the page. The last page may be too short
    // to reach the top of the view, and the scroll position alone could then name an earlier one.
    ScrollTo(page - 1, 0);
    SetCurrent(page);
}

double ReportPageView::Zoom() const
{
    const double percent = Scale() * 1440.0 / logicalDpiX() * 100.0;
    // Rounded, so that a zoom set to a bound reads as that bound.
    return std::round(percent * 1e6) / 1e6;
}

void ReportPageView::SetZoom(double percent)
{
    mZoom = qBound(mLowest, percent, mHighest);
    // Cleared before Relayout, since Scale reads it to choose between mZoom and the fitted scale.
    mFitted = false;
    Relayout();
    Changed();
}

ReportPageView::PageLayout ReportPageView::Layout() const
{
    return mLayout;
}

void ReportPageView::SetLayout(PageLayout layout)
{
    mLayout = layout;
    mFitted = true;
    Relayout();
    Changed();
}

bool ReportPageView::IsFitted() const
{
    return mFitted;
}

QString ReportPageView::PageName() const
{
    // Without pages the name stays empty until the layout is complete, so that a report still on
    // its way is not announced as having none.
    if (mCurrent == 0)
        return mComplete ? QStringLiteral("No pages") : QString();
    if (!mComplete)
        return QStringLiteral("Page %1").arg(mCurrent);
    return QStringLiteral("Page %1 of %2").arg(mCurrent).arg(PageCount());
}

// ---- Geometry --------------------------------------------------------------

double ReportPageView::Scale() const
{
    // There are 1440 twips to an inch: at 96 dots an inch, 100 percent is 96 / 1440, about 0.0667
    // pixels a twip.
    const double perPercent = logicalDpiX() / 1440.0 / 100.0;
    const double scale = mFitted ? FitScale() : mZoom * perPercent;
    // The bound holds for fitted scales too. A view smaller than its gaps makes FitScale negative,
    // and this raises it to the lowest zoom.
    return qBound(mLowest * perPercent, scale, mHighest * perPercent);
}

double ReportPageView::FitScale() const
{
    // The smaller of the width's and the height's scale wins where the whole page must show.
    // Letter paper in a view of 832 by 1088 at 96 dots an inch gives 800 / 12240 = 0.0654 against
    // 1056 / 15840 = 0.0667, so the width decides.
    const double gap = kGap * logicalDpiX() / 96.0;
    const double width = viewport()->width();
    const double height = viewport()->height();
    switch (mLayout) {
    case PageLayout::Thumbnails:
        // Three rows have four gaps: above, between and below. The second limit keeps at least one
        // thumbnail within the width.
        return std::min((height - (kThumbnailRows + 1) * gap) / kThumbnailRows / mPaper.height(),
            (width - 2 * gap) / mPaper.width());
    case PageLayout::TwoPages:
        return std::min((width - 3 * gap) / 2 / mPaper.width(), (height - 2 * gap) / mPaper.height());
    case PageLayout::WholePage:
        return std::min((width - 2 * gap) / mPaper.width(), (height - 2 * gap) / mPaper.height());
    case PageLayout::PageWidth:
        break;
    }
    return (width - 2 * gap) / mPaper.width();
}

QSize ReportPageView::PageSize() const
{
    const double scale = Scale();
    // At least one pixel each way, however small the scale; Letter at 100 percent and 96 dots an
    // inch is 816 by 1056.
    return QSize(std::max(1, int(std::lround(mPaper.width() * scale))),
        std::max(1, int(std::lround(mPaper.height() * scale))));
}

int ReportPageView::Gap() const
{
    return int(std::lround(kGap * logicalDpiX() / 96.0));
}

int ReportPageView::Columns() const
{
    switch (mLayout) {
    case PageLayout::Thumbnails:
        // Each page takes its width and one gap, with one more gap at the edge: a view of 1000
        // with pages of 200 and gaps of 16 holds 984 / 216 = 4. A page wider than the view still
        // gets its column, as callers divide by the result.
        return std::max(1, (viewport()->width() - Gap()) / (PageSize().width() + Gap()));
    case PageLayout::TwoPages:
        return 2;
    case PageLayout::WholePage:
    case PageLayout::PageWidth:
        break;
    }
    return 1;
}

int ReportPageView::RowHeight() const
{
    return PageSize().height() + Gap();
}

int ReportPageView::ContentWidth() const
{
    return Columns() * (PageSize().width() + Gap()) + Gap();
}

QRect ReportPageView::PageRect(int index) const
{
    const int columns = Columns();
    const QSize size = PageSize();
    // Content narrower than the view is centred; wider content starts at the left edge and is
    // moved by the scroll bar.
    const int left = std::max(0, (viewport()->width() - ContentWidth()) / 2) - horizontalScrollBar()->value();
    // Worked out in 64 bits, as rows times height can pass an int in a long report. The clamp
    // below to half the int range leaves room for adding the page's height.
    const qint64 top = qint64(index / columns) * RowHeight() + Gap() - verticalScrollBar()->value();
    return QRect(left + Gap() + (index % columns) * (size.width() + Gap()),
        int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)), size.width(), size.height());
}

void ReportPageView::UpdateScrollBars()
{
    // Setting a range can move the value and so call scrollContentsBy. The flag mutes FollowScroll
    // meanwhile, and its former value is put back in case a caller had set it already.
    const bool scrolling = mScrolling;
    mScrolling = true;
    const int columns = Columns();
    // Rounded up, so 5 pages in 2 columns make 3 rows, and no pages make none.
    const qint64 rows = (PageCount() + columns - 1) / columns;
    const qint64 height = rows * RowHeight() + Gap();
    QScrollBar* down = verticalScrollBar();
    down->setRange(0, int(std::clamp<qint64>(height - viewport()->height(), 0, INT_MAX / 2)));
    down->setPageStep(viewport()->height());
    down->setSingleStep(std::max(1, int(std::lround(20 * logicalDpiY() / 96.0))));
    QScrollBar* across = horizontalScrollBar();
    across->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    across->setPageStep(viewport()->width());
    across->setSingleStep(down->singleStep());
    // Relayout needs the arrangement the present scroll value belongs to, after zoom or layout
    // have already changed.
    mShownColumns = columns;
    mShownRowHeight = RowHeight();
    mScrolling = scrolling;
}

void ReportPageView::ScrollTo(int index, double into)
{
    mScrolling = true;
    // `into` is a share of the row's height, not pixels, so it holds across zooms: 0.25 of a row
    // of 1072 is 268 pixels.
    const qint64 top = qint64(index / Columns()) * RowHeight() + qint64(std::lround(into * RowHeight()));
    verticalScrollBar()->setValue(int(std::clamp<qint64>(top, 0, INT_MAX / 2)));
    mScrolling = false;
}

void ReportPageView::Relayout()
{
    // The page in view stays in view, as far down it as it was.
    double into = 0;
    // The row height is 0 until the scroll bars are first set, and dividing by it must be avoided.
    // This has to run before UpdateScrollBars, which overwrites the old arrangement. On page 3 in
    // one column with rows of 1072, a value of 2680 gives 0.5; with rows of 536 the view then
    // scrolls to 1340.
    if (mCurrent > 0 && mShownRowHeight > 0) {
        const qint64 top = qint64((mCurrent - 1) / mShownColumns) * mShownRowHeight;
        into = double(verticalScrollBar()->value() - top) / mShownRowHeight;
    }
    UpdateScrollBars();
    if (mCurrent > 0)
        ScrollTo(mCurrent - 1, into);
    viewport()->update();
}

void ReportPageView::FollowScroll()
{
    if (mScrolling || PageCount() == 0)
        return;
    // The first row at least half in view (or filling half the view) holds the page in view.
    const int columns = Columns();
    const int rowHeight = RowHeight();
    const int top = verticalScrollBar()->value();
    // With rows of 1072 and a view of 600, 300 pixels are needed: scrolled to 700 the first row
    // shows 372 and holds, at 800 it shows 272 and the second takes over.
    const int need = std::min(rowHeight, viewport()->height()) / 2;
    const int rows = (PageCount() + columns - 1) / columns;
    int row = std::clamp(top / rowHeight, 0, rows - 1);
    while (row + 1 < rows) {
        const qint64 start = qint64(row) * rowHeight;
        const qint64 shown
            = std::min<qint64>(start + rowHeight, top + viewport()->height()) - std::max<qint64>(start, top);
        if (shown >= need)
            break;
        ++row;
    }
    // While the row stays the same, the current page does too, so the right-hand page of a pair is
    // not swapped for the left one by a small scroll.
    if ((mCurrent - 1) / columns != row)
        SetCurrent(row * columns + 1);
}

void ReportPageView::SetCurrent(int page)
{
    if (page == mCurrent)
        return;
    mCurrent = page;
    Changed();
}

void ReportPageView::Changed()
{
    const QString name = PageName();
    // Listeners hear of every change, the accessibility tree just of a new name, so zooming does
    // not make a screen reader repeat the page.
    if (name != mAnnounced) {
        mAnnounced = name;
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit PreviewChanged();
}

// ---- Painting --------------------------------------------------------------

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Needed with a set zoom as well: the scroll ranges, and the number of thumbnails in a row,
    // depend on the view's size.
    Relayout();
    if (mFitted)
        Changed(); // the fitted zoom follows the size
}

void ReportPageView::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already painted, so that just the uncovered strip needs a paint event.
    viewport()->scroll(dx, dy);
    FollowScroll();
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(Qt::gray));
    const int count = PageCount();
    if (count == 0)
        return;
    const double scale = Scale();
    // A picture fits one scale only, so a new scale drops them all.
    if (scale != mPicturesScale) {
        mPictures.clear();
        mPicturesScale = scale;
    }
    const int columns = Columns();
    const int rowHeight = RowHeight();
    const int top = verticalScrollBar()->value();
    // From the row above, whose shadow may show, to the last row in view.
    const int firstRow = std::max(0, top / rowHeight - 1);
    const int lastRow = (top + viewport()->height()) / rowHeight;
    // Bounded by the count, so rows past the end give an empty range rather than an index outside
    // mPages.
    const int first = std::min(count, firstRow * columns);
    const int last = std::min(count, (lastRow + 1) * columns); // one past
    QHash<int, QPixmap> kept;
    for (int index = first; index < last; ++index) {
        const QRect rect = PageRect(index);
        // Grown to the right and down, where the shadow falls, so a page is repainted when only
        // the area beside it is exposed.
        if (!rect.adjusted(0, 0, Gap(), Gap()).intersects(event->rect()))
            continue;
        PaintShadow(painter, rect);
        PaintPage(painter, index, rect, event->rect(), kept);
        if (index == 0 && !mFirstPainted) {
            // Set before the signal, so that a slot causing another paint does not get it twice.
            mFirstPainted = true;
            emit FirstPagePainted();
        }
    }
    // Only the pictures of the pages in view are kept.
    for (int index = first; index < last; ++index)
        if (!kept.contains(index) && mPictures.contains(index))
            kept.insert(index, mPictures.value(index));
    // A partial repaint passes over pages outside the exposed area; the loop above saved their
    // pictures, and the swap lets go of those outside the rows in view.
    mPictures.swap(kept);
}

void ReportPageView::PaintPage(
    QPainter& painter, int index, const QRect& rect, const QRect& exposed, QHash<int, QPixmap>& kept)
{
    const ReportPage& page = *mPages.at(index);
    const double scale = Scale();
    // A page larger than the view is painted straight, only where it shows.
    const qint64 area = qint64(rect.width()) * rect.height();
    // The limit is twice the view's area, which bounds the memory a picture takes. In a view of
    // 1000 by 800, a Letter page of 816 by 1056 gets a picture, while at 200 percent its 3.4
    // million pixels exceed 1.6 million and it is drawn directly.
    if (area > 2 * qint64(viewport()->width()) * viewport()->height()) {
        painter.save();
        painter.setClipRect(rect & exposed);
        painter.fillRect(rect, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moved in pixels first and scaled after, so that the page's operations, given in twips,
        // start at its corner.
        painter.translate(rect.topLeft());
        painter.scale(scale, scale);
        PaintReportPage(painter, page, index, mPaintCount);
        painter.restore();
        return;
    }
    QPixmap picture = mPictures.value(index);
    if (picture.isNull()) {
        const double ratio = devicePixelRatioF();
        // On a screen with ratio 2, a page of 816 by 1056 gets 1632 by 2112 pixels; the ratio set
        // on the picture keeps its drawing coordinates at 816 by 1056.
        picture = QPixmap(rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        QPainter onPicture(&picture);
        onPicture.setRenderHint(QPainter::Antialiasing);
        onPicture.setRenderHint(QPainter::SmoothPixmapTransform);
        onPicture.scale(scale, scale);
        // Uses mPaintCount rather than PageCount, so that pages painted at different moments show
        // the same total until SetPages refreshes them together.
        PaintReportPage(onPicture, page, index, mPaintCount);
    }
    painter.drawPixmap(rect.topLeft(), picture);
    kept.insert(index, picture);
}

} // namespace alv
