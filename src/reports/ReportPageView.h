#pragma once

#include "reports/ReportEngine.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>

namespace alv {

// A report's laid-out pages on screen, painted straight from their drawing
// operations at the zoom in use: only the pages in view are painted, and only
// pictures of those are kept. The pages may still be arriving while the user
// reads; the view shows those it has and learns the count at the end.
//
// The accessibility tree sees one object, named after the page in view
// ("Page 2 of 10"), never an object per page.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // How the pages are set out; the numbers are those of the preview's page layouts.
    enum class PageLayout {
        Thumbnails = 1, // small pages, as many to a row as fit
        TwoPages = 2, // two pages side by side, both whole
        WholePage = 3, // one page, whole
        PageWidth = 4 // one page as wide as the view
    };

    explicit ReportPageView(QWidget* parent = nullptr);

    // The lowest and highest zoom, in percent.
    void SetZoomRange(double lowest, double highest);
    // The paper's size in twips; every page of a report has it.
    void SetPaper(const QSizeF& twips);
    // The pages so far; `complete` once there are no more to come. Pages
    // that do not begin with the ones the view has (a layout that started
    // again) replace them, and nothing painted of those stays.
    void SetPages(const ReportPages& pages, bool complete);
    const ReportPages& Pages() const;
    // Drops every page and every picture of one.
    void Clear();
    int PageCount() const;
    bool IsComplete() const;

    // The page in view, from 1 (0 without pages). A page outside the pages
    // laid out is ignored.
    int CurrentPage() const;
    void SetCurrentPage(int page);

    // The zoom in percent: the one set, or the one the page layout fits to
    // the view. A zoom set is kept within the range and keeps the layout's
    // arrangement (one page, two, or rows of thumbnails).
    double Zoom() const;
    void SetZoom(double percent);
    PageLayout Layout() const;
    // The layout fitted anew to the view at every size, until a zoom is set.
    void SetLayout(PageLayout layout);
    bool IsFitted() const;

    // "Page 2 of 10"; "Page 2" while the count is not known yet.
    QString PageName() const;

signals:
    // The page, the zoom, the layout or the count changed.
    void PreviewChanged();
    // Page 1 has been painted, once for each report.
    void FirstPagePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double Scale() const; // pixels per twip
    double FitScale() const;
    QSize PageSize() const; // in pixels
    int Gap() const; // around the pages, in pixels
    int Columns() const;
    int RowHeight() const;
    int ContentWidth() const;
    QRect PageRect(int index) const; // in the viewport
    void UpdateScrollBars();
    // Scrolls page `index` (0-based) to the top of the view, `into` rows of
    // pixels down it.
    void ScrollTo(int index, double into);
    void Relayout();
    void FollowScroll();
    void SetCurrent(int page);
    void Changed();
    // Paints page `index` into `rect`, from its picture when it has one; the
    // picture painted goes into `kept`.
    void PaintPage(
        QPainter& painter, int index, const QRect& rect, const QRect& exposed, QHash<int, QPixmap>& kept);

    ReportPages mPages;
    bool mComplete = false;
    QSizeF mPaper { 12240, 15840 }; // Letter, portrait
    double mLowest = 10;
    double mHighest = 400;
    double mZoom = 100;
    PageLayout mLayout = PageLayout::WholePage;
    bool mFitted = true;
    int mCurrent = 0;
    bool mScrolling = false; // the view scrolls itself, the page is set already
    int mShownColumns = 1; // the arrangement the scroll bars were last set for
    int mShownRowHeight = 0;
    bool mFirstPainted = false;
    QString mAnnounced; // the name the accessibility tree was last told
    // The page count the pages are painted with ("Page 1 of 120").
    int mPaintCount = 0;
    // Pictures of the pages in view at mPicturesScale.
    QHash<int, QPixmap> mPictures;
    double mPicturesScale = 0;
    QElapsedTimer mSinceRepaint; // page numbers are repainted now and then while pages arrive
};

} // namespace alv
