#pragma once

#include "platform/ui/SingleInstance.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSources.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace alv {

class AlbumCheckList;
class ReportSketchBox;

// The report selection window: the user picks one of the 31 reports, narrows
// it by genre, sub-genre, media type, location and album rating, includes or
// excludes single albums by checkmark, edits the title and asks for the
// preview. It is also the report carrier: the selected report, the record
// source and the title are what the preview reads when it opens and again
// when it saves. Windows that run a report of their own set the three without
// showing the window (RunReport in reports/ReportCarrier.h).
class frmReportSelection : public QDialog, public SingleInstance<frmReportSelection> {
    Q_OBJECT

public:
    // Shows the window modal over `owner` (the Reports menu); once it has
    // closed it is unloaded, so the next opening starts afresh.
    static void ShowSelection(QWidget* owner);

    QLabel* lblSelectReport = nullptr;
    QListWidget* lbReports = nullptr;
    QLabel* lblReportTitle = nullptr;
    QLineEdit* txtReportTitle = nullptr;
    QLabel* lblReportDesc = nullptr;
    ReportSketchBox* picReport = nullptr;
    QLabel* lblInstructions = nullptr;
    QLabel* lblGenre = nullptr;
    QComboBox* cmbGenre = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbSubGenre = nullptr;
    QLabel* lblMediaType = nullptr;
    QComboBox* cmbMediaType = nullptr;
    QLabel* lblLocation = nullptr;
    QComboBox* cmbLocation = nullptr;
    QLabel* lblRating = nullptr;
    QComboBox* cmbAlbumRating = nullptr;
    QLabel* lblAlbumRatingText = nullptr;
    QPushButton* cmdRunReport = nullptr;
    QPushButton* cmdClose = nullptr;
    QToolButton* cmdHelp = nullptr;
    QLabel* lblSQL = nullptr; // never shown: a copy of the record source's SQL, read by nothing here
    QGroupBox* FrameAlbums = nullptr;
    QRadioButton* optAll = nullptr;
    QRadioButton* optInclude = nullptr;
    QRadioButton* optExclude = nullptr;
    AlbumCheckList* lbArtistAlbum = nullptr; // the checkmark of an entry is its choice
    QPushButton* cmdRemoveChecks = nullptr;
    QPushButton* cmdCheckAll = nullptr;

    // The record source the preview reads: its SQL and its bound values.
    void SetSource(const ReportSource& source);
    ReportSource Source() const;

    // The selected report's name; empty when none is selected.
    QString ReportName() const;
    // The title the report is printed under, as the user may have edited it.
    QString ReportTitle() const;
    void SetReportTitle(const QString& title);
    // Selects a listed report, as setting the list's text does; a name that
    // is not listed selects nothing and gives false.
    bool SelectReport(const QString& name);
    // Lists a report that is not one of the 31 (a window's own report).
    void AddReport(const QString& name);

    // The album filter of the last rebuild of the album list, and the
    // AlbumID of each of the list's entries, in list order.
    const QList<SqlCondition>& AlbumFilter() const { return mAlbumFilter; }
    const QList<qint64>& AlbumIDs() const;

    // Rebuilds the album list and its filter from the filters and the report.
    void LoadAlbumList();

    void lbReports_Click();
    void cmbGenre_Click();
    void cmbSubGenre_Click();
    void cmbMediaType_Click();
    void cmbLocation_Click();
    void cmbAlbumRating_Click();
    // A rating typed into the box counts once its editing ends (Enter, or
    // the focus leaves the box), as a picked one does.
    void cmbAlbumRating_EditingFinished();
    void lbArtistAlbum_ItemCheck();
    void optAll_Click();
    void optInclude_Click();
    void optExclude_Click();
    void cmdCheckAll_Click();
    void cmdRemoveChecks_Click();
    void cmdRunReport_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmReportSelection>;
    explicit frmReportSelection(QWidget* parent = nullptr);
    void BuildControls();
    void BuildLayout();
    void ConnectHandlers();
    void Form_Load();
    bool FilterList_KeyDown(QComboBox* list, int key);

    ReportSource mSource;
    // The description still reads the prompt: no report described since the load.
    bool mPromptShown = false;
    QList<SqlCondition> mAlbumFilter;
    QString mAppliedRating; // the rating text of the last rebuild
    bool mRemovingForAll = false; // optAll_Click is clearing the checkmarks
    QListWidgetItem* mPressedReport = nullptr; // the selected report, pressed again
};

} // namespace alv
