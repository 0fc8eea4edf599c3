#pragma once

#include "platform/ui/SingleInstance.h"
#include "reports/IReportEngine.h"
#include "reports/PreviewRules.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace alv {

class ReportPageView;
class WorkProgress;
class frmReportSelection;

// The print preview of the report its opener's carrier holds. The
// report is prepared before the window shows; its pages are laid out after,
// in short slices between events, so that page 1 shows at once, the rest
// arrive while the user reads, and any key stops a long report with the pages
// so far kept. The user pages, zooms, switches the page layout, prints, saves
// the report as PDF or HTML and reads the help; size, state and zoom are kept
// in the settings section "ALVPreview" from one preview to the next. Saving
// and printing show their progress in a dialog over the window, which keeps
// painting while they run, and stop on its Cancel until they start to
// replace the earlier file, when it says "Finishing…" and offers Cancel no
// more; a save on the preview's paper writes the pages the preview laid out.
class frmPreview : public QDialog, public SingleInstance<frmPreview> {
    Q_OBJECT

public:
    // Zoom bounds and step, in percent.
    static constexpr double ZoomMin = 10;
    static constexpr double ZoomMax = 400;
    static constexpr double ZoomStep = 25;

    // Previews `carrier`'s report modal over `owner` until it closes, then unloads: each opens afresh.
    static void ShowPreview(QWidget* owner, const frmReportSelection& carrier);

    ~frmPreview() override;

    ReportPageView* vp = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdZoomIn = nullptr;
    QToolButton* cmdZoomOut = nullptr;
    QToolButton* cmdPrint = nullptr;
    QToolButton* cmdSave = nullptr;
    QToolButton* cmdHelp = nullptr;
    QToolButton* cmdClose = nullptr;
    QPushButton* cmdThumbnail = nullptr;
    QPushButton* cmdTwoPages = nullptr;
    QPushButton* cmdPageWidth = nullptr;
    QPushButton* cmdWholePage = nullptr;
    // "2/10" at the lower left; how many pages are laid out while that goes on.
    QLabel* lblPageCount = nullptr;

    // Prepares `carrier`'s report (a save reads it again: it outlives the window) and applies
    // the stored size and state. A report that cannot be prepared shows why, closes the
    // window unseen (storing the settings, as every closing does) and gives false.
    bool Form_Load(const frmReportSelection& carrier);
    // Form_Load, then the window modal over `owner` until it closes.
    int ShowModal(QWidget* owner, const frmReportSelection& carrier);

    // The preview's zoom percent; a zoom set is kept within ZoomMin..ZoomMax.
    double Zoom() const;
    void SetZoom(double percent);
    // The page shown, from 1; a page outside the report is ignored.
    int PreviewPage() const;
    void SetPreviewPage(int page);
    // Whether pages are still being laid out, and stopping that.
    bool IsBusy() const;
    void CancelRender();

    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();
    void cmdThumbnail_Click();
    void cmdTwoPages_Click();
    void cmdWholePage_Click();
    void cmdPageWidth_Click();
    void cmdPrint_Click();
    void cmdSave_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

    void done(int result) override;

signals:
    // Page 1 of the report has been painted on screen (emitted from the paint).
    void FirstPagePainted();
    // The layout has ended: complete, stopped with a key, or failed.
    void PagesLaidOut();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmPreview>;
    explicit frmPreview(QWidget* parent = nullptr);
    void BuildControls();
    void ConnectHandlers();
    double TwipsPerPixel() const;

    bool RenderReport();
    void LayoutStep();
    // Lays out what is left of the report, telling `work` how far it came;
    // false when the user stopped that (the layout then goes on as before).
    bool FinishLayout(WorkProgress& work);
    // Whether the carrier still holds the report the preview shows.
    bool ShowsCarriersReport() const;
    void ShowLaidOutPages();
    // Whether the layout took back pages the view shows, to lay them out anew.
    bool LayoutStartedAgain() const;
    void LayoutEnded();
    void Form_Unload();
    bool Form_KeyDown(int key);
    void vp_PreviewChanged();
    void ShowPageCount();
    [[nodiscard]] std::optional<Error> SaveReport(
        const QString& path, ReportFileFormat format, WorkProgress& work);
    // While a save or print runs: what the user does goes to its dialog alone.
    void StartWork();
    void EndWork();

    QWidget* mViewport = nullptr; // where double clicks zoom
    PaperSetup mPaper;
    PreparedReport mPrepared;
    const frmReportSelection* mCarrier = nullptr;
    // The carrier's report as the preview laid it out.
    QString mShownName;
    ReportSource mShownSource;
    QString mShownTitle;
    std::unique_ptr<IReportLayout> mLayout;
    ReportPages mPages;
    bool mComplete = false; // the pages are the whole report
    bool mWorking = false;
    QTimer mLayoutTimer;
    QElapsedTimer mSinceShown; // pages laid out are handed to the view now and then
    QElapsedTimer mSinceInput; // the user's last key or click, in any window
    bool mLayoutStarted = false;
    bool mUnloaded = false;
};

} // namespace alv
