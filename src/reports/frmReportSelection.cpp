/*
 * Lets the user pick a report, narrow it to some albums and preview it. Each change of report or
 * filter ends in LoadAlbumList, which turns the choices into SQL conditions, keeps them in
 * mAlbumFilter and fills the album list from them. The preview command starts from those same
 * conditions, adds the checked albums where asked, makes sure that albums are left, and stores the
 * finished source. The dialog then hands itself to the preview as carrier of that source, so the
 * source must be set before the preview opens. Controls must exist before they are laid out or
 * connected, and the lists are filled last.
 */
#include "reports/frmReportSelection.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "reports/AlbumCheckList.h"
#include "reports/AlbumCheckModel.h"
#include "reports/ReportDescriptions.h"
#include "reports/ReportNames.h"
#include "reports/ReportSelectionLists.h"
#include "reports/ReportSelectionTexts.h"
#include "reports/ReportSketchBox.h"
#include "reports/frmPreview.h"
#include "shared/AlbumRecord.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace alv {

namespace {

// Must match the report's name in the list letter for letter: cmdRunReport_Click compares against
// it to let this one report run even when no album matches.
const QString kSongsByRating = QStringLiteral("Songs by Rating");

// The help button's picture: a question mark in a blue circle.
QIcon HelpPicture()
{
    QIcon icon;
    for (int side : { 16, 24, 32, 48 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The picture is drawn on a grid of 100 by 100 whatever the size: at side 16 the scale is
        // 0.16, so the radius of 44 becomes about 7 pixels.
        painter.scale(side / 100.0, side / 100.0);
        painter.setPen(QPen(QColor(60, 60, 70), 5));
        painter.setBrush(QColor(50, 100, 190));
        painter.drawEllipse(QPointF(50, 50), 44, 44);
        QFont font = painter.font();
        font.setPixelSize(70);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
        // Painting has to end before the pixmap is handed to the icon, since a pixmap should not
        // be copied while a painter is still active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A filter list's text, empty with nothing chosen.
QString ChosenText(const QComboBox* list)
{
    // An editable box can hold typed text while its index is -1, so the index decides only for the
    // plain lists. The rating text is therefore not lost if it passes through here.
    return list->currentIndex() < 0 && !list->isEditable() ? QString() : list->currentText();
}

// Two rating texts that set the same filter: equal, or both blank.
bool SameRating(const QString& a, const QString& b)
{
    // Picking the blank entry gives " " while an untouched box gives an empty text. They differ as
    // strings but set no rating, so moving between them must not reload the albums.
    return a == b || (IsBlank(a) && IsBlank(b));
}

} // namespace

void frmReportSelection::ShowSelection(QWidget* owner)
{
    if (RaiseIfShown())
        return;
    // Returns only when the dialog has closed. The instance is unloaded after that, so the next
    // call builds a new one with empty filters and no checkmarks.
    Instance().ShowModal(owner);
    UnloadInstance();
    Hourglass::SetNormal();
}

// The order of the four calls matters. BuildLayout measures controls that BuildControls made, and
// both change controls freely because no handler is connected yet. Form_Load runs with the
// handlers in place, so it has to hold back or avoid signals itself.
frmReportSelection::frmReportSelection(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmReportSelection"));
    setWindowTitle(QStringLiteral("Report Selection"));
    setModal(true);
    BuildControls();
    BuildLayout();
    ConnectHandlers();
    Form_Load();
}

void frmReportSelection::BuildControls()
{
    // Takes the member pointer by reference and fills it in, so each call both creates the control
    // and stores it. Plain text format keeps characters such as "<" in a text from being read as
    // markup.
    const auto label = [this](QLabel*& control, const char* name, const QString& text) {
        control = new QLabel(text, this);
        control->setObjectName(QString::fromLatin1(name));
        control->setTextFormat(Qt::PlainText);
    };
    const auto list = [this](QComboBox*& control, const char* name, QLabel* caption) {
        control = new QComboBox(this);
        control->setObjectName(QString::fromLatin1(name));
        // Lets eventFilter see the Delete key, which clears the filter, before the combo box does.
        control->installEventFilter(this);
        caption->setBuddy(control);
    };
    const auto button = [this](QPushButton*& control, const char* name, const QString& text) {
        control = new QPushButton(text, this);
        control->setObjectName(QString::fromLatin1(name));
        // No button answers Enter unless it has the focus: Enter in the rating box applies the rating.
        control->setAutoDefault(false);
    };
    const auto option = [this](QRadioButton*& control, const char* name, const QString& text) {
        control = new QRadioButton(text, this);
        control->setObjectName(QString::fromLatin1(name));
    };

    label(lblSelectReport, "lblSelectReport", QStringLiteral("Select a report:"));
    lblSelectReport->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    lbReports = new QListWidget(this);
    lbReports->setObjectName(QStringLiteral("lbReports"));
    lbReports->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    lbReports->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse presses arrive at the viewport and not at the list itself, so the filter has to sit
    // there for eventFilter to note the pressed report.
    lbReports->viewport()->installEventFilter(this);
    label(lblReportTitle, "lblReportTitle", QStringLiteral("Report title:"));
    txtReportTitle = new QLineEdit(this);
    txtReportTitle->setObjectName(QStringLiteral("txtReportTitle"));
    txtReportTitle->setMaxLength(255);
    txtReportTitle->setToolTip(
        QStringLiteral("You can type any title you want to appear at the top of this report."));
    lblReportTitle->setBuddy(txtReportTitle);

    label(lblReportDesc, "lblReportDesc", QStringLiteral("Report Description"));
    lblReportDesc->setWordWrap(true);
    lblReportDesc->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    picReport = new ReportSketchBox(this);
    picReport->setObjectName(QStringLiteral("picReport"));

    label(lblInstructions, "lblInstructions",
        QStringLiteral("Limit the report to albums matching the following criteria:"));
    lblInstructions->setWordWrap(true);
    label(lblGenre, "lblGenre", QStringLiteral("Genre"));
    list(cmbGenre, "cmbGenre", lblGenre);
    label(Label1, "Label1", QStringLiteral("Sub-Genre"));
    list(cmbSubGenre, "cmbSubGenre", Label1);
    label(lblMediaType, "lblMediaType", QStringLiteral("Media Type"));
    list(cmbMediaType, "cmbMediaType", lblMediaType);
    label(lblLocation, "lblLocation", QStringLiteral("Location"));
    list(cmbLocation, "cmbLocation", lblLocation);
    label(lblRating, "lblRating", QStringLiteral("Rating"));
    list(cmbAlbumRating, "cmbAlbumRating", lblRating);
    cmbAlbumRating->setEditable(true);
    // Without this, Enter on a typed rating would add the text to the drop-down entries.
    cmbAlbumRating->setInsertPolicy(QComboBox::NoInsert);
    cmbAlbumRating->setFont(DesignFont(QStringLiteral("Times New Roman"), 9.75, true));
    cmbAlbumRating->addItems({ QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("***"),
        QStringLiteral("****"), QStringLiteral("*****"), QStringLiteral(" ") });
    // A combo box selects its first entry when entries are added to an empty one. Without this
    // reset the dialog would open with "*" as a rating filter.
    cmbAlbumRating->setCurrentIndex(-1);
    cmbAlbumRating->lineEdit()->clear();
    // Typing goes to the inner line edit, so Enter can be caught only there and not on the combo
    // box.
    cmbAlbumRating->lineEdit()->installEventFilter(this);
    label(lblAlbumRatingText, "lblAlbumRatingText", QStringLiteral("(1 to 5 stars)"));

    button(cmdRunReport, "cmdRunReport", QStringLiteral("&Preview Report"));
    button(cmdClose, "cmdClose", QStringLiteral("&Close"));
    cmdHelp = new QToolButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setText(QStringLiteral("&Help"));
    cmdHelp->setIcon(HelpPicture());
    cmdHelp->setIconSize(QSize(24, 24));
    cmdHelp->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    cmdHelp->setFocusPolicy(Qt::StrongFocus);

    label(lblSQL, "lblSQL", QStringLiteral("lblSQL - Invisible"));
    // Never shown to the user; SetSource writes the SQL text of the current source into it.
    lblSQL->hide();

    FrameAlbums = new QGroupBox(QStringLiteral("Album Selection"), this);
    FrameAlbums->setObjectName(QStringLiteral("FrameAlbums"));
    option(optAll, "optAll", QStringLiteral("Include all albums listed below."));
    option(optInclude, "optInclude", QStringLiteral("Include only the albums I place a checkmark next to."));
    option(optExclude, "optExclude", QStringLiteral("Exclude the albums I place a checkmark next to."));
    // Checked before ConnectHandlers, so optAll_Click does not run for it. That is why the two
    // checkmark buttons are disabled by hand below.
    optAll->setChecked(true);
    lbArtistAlbum = new AlbumCheckList(this);
    lbArtistAlbum->setObjectName(QStringLiteral("lbArtistAlbum"));
    lbArtistAlbum->setSelectionMode(QAbstractItemView::SingleSelection);
    button(cmdRemoveChecks, "cmdRemoveChecks", QStringLiteral("&Remove all checkmarks"));
    button(cmdCheckAll, "cmdCheckAll", QStringLiteral("C&heckmark all albums"));
    cmdRemoveChecks->setEnabled(false);
    cmdCheckAll->setEnabled(false);
}

void frmReportSelection::BuildLayout()
{
    const double dpi = logicalDpiX();
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: the dialog's 9630 by 6945 twips
    // come to 642 by 463 pixels.
    const auto px = [dpi](double twips) { return TwipsToPixels(twips, dpi); };

    // The report list shows its longest name whole.
    lbReports->addItems(ReportNames());
    // The names are in the list only to be measured. The width is the widest name plus both frame
    // edges, room for a scroll bar and 4 spare pixels, but at least 3120 twips.
    lbReports->setMinimumWidth(qMax(px(3120),
        lbReports->sizeHintForColumn(0) + 2 * lbReports->frameWidth()
            + lbReports->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4));
    // Form_Load adds the names again for good; without clearing them here each report would be
    // listed twice.
    lbReports->clear();
    lbReports->setMinimumHeight(px(2220));

    picReport->setFixedSize(px(5355), px(2910));
    // The description above the sketch has room for the longest one.
    lblReportDesc->setFixedWidth(picReport->width());
    int descriptionHeight = 0;
    // Puts each description into the label in turn and keeps the greatest height it needs when
    // wrapped to the sketch's width. The dialog cannot grow later, so the room has to be reserved
    // now.
    for (const ReportDescription& report : ReportDescriptions()) {
        lblReportDesc->setText(report.description);
        descriptionHeight = qMax(descriptionHeight, lblReportDesc->heightForWidth(picReport->width()));
    }
    lblReportDesc->setText(QStringLiteral("Report Description"));
    lblReportDesc->setMinimumHeight(qMax(descriptionHeight, px(420)));

    auto* reports = new QVBoxLayout;
    reports->addWidget(lblSelectReport);
    reports->addWidget(lbReports, 1);
    reports->addWidget(lblReportTitle);
    reports->addWidget(txtReportTitle);

    auto* sketch = new QVBoxLayout;
    sketch->addWidget(lblReportDesc);
    sketch->addWidget(picReport);
    sketch->addStretch(1);

    auto* filters = new QGridLayout;
    filters->setColumnMinimumWidth(1, px(1905));
    filters->setHorizontalSpacing(px(90));
    filters->addWidget(lblGenre, 0, 0);
    filters->addWidget(cmbGenre, 0, 1, 1, 2);
    filters->addWidget(Label1, 1, 0);
    filters->addWidget(cmbSubGenre, 1, 1, 1, 2);
    filters->addWidget(lblMediaType, 2, 0);
    filters->addWidget(cmbMediaType, 2, 1, 1, 2);
    filters->addWidget(lblLocation, 3, 0);
    filters->addWidget(cmbLocation, 3, 1, 1, 2);
    filters->addWidget(lblRating, 4, 0);
    auto* rating = new QHBoxLayout;
    cmbAlbumRating->setMinimumWidth(px(975));
    rating->addWidget(cmbAlbumRating);
    rating->addWidget(lblAlbumRatingText);
    rating->addStretch(1);
    filters->addLayout(rating, 4, 1, 1, 2);

    auto* commands = new QVBoxLayout;
    for (QPushButton* command : { cmdRunReport, cmdClose }) {
        // Takes the larger of the wanted size and the design size in each direction, so a wide
        // font or caption is not cut off.
        command->setMinimumSize(command->sizeHint().expandedTo(QSize(px(1320), px(615))));
        commands->addWidget(command);
    }
    cmdHelp->setMinimumSize(cmdHelp->sizeHint().expandedTo(QSize(px(630), px(870))));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp, 0, Qt::AlignBottom);
    buttons->addSpacing(px(600));
    buttons->addLayout(commands);
    buttons->addStretch(1);

    auto* limits = new QVBoxLayout;
    limits->addWidget(lblInstructions);
    limits->addLayout(filters);
    limits->addStretch(1);
    limits->addLayout(buttons);

    auto* checkmarks = new QVBoxLayout;
    for (QPushButton* command : { cmdRemoveChecks, cmdCheckAll }) {
        command->setMinimumSize(command->sizeHint().expandedTo(QSize(px(1050), px(525))));
        checkmarks->addWidget(command);
    }
    checkmarks->addStretch(1);
    auto* albums = new QHBoxLayout;
    albums->addWidget(lbArtistAlbum, 1);
    albums->addLayout(checkmarks);
    lbArtistAlbum->setMinimumSize(px(4425), px(2085));
    auto* frame = new QVBoxLayout(FrameAlbums);
    frame->setSpacing(px(15));
    for (QRadioButton* option : { optAll, optInclude, optExclude })
        frame->addWidget(option);
    frame->addLayout(albums, 1);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(px(240));
    layout->addLayout(reports, 0, 0);
    layout->addLayout(sketch, 0, 1);
    layout->addLayout(limits, 1, 0);
    layout->addWidget(FrameAlbums, 1, 1);
    layout->setColumnStretch(1, 1);

    // A fixed dialog of 9630 x 6945 twips, or larger where the texts need it.
    setFixedSize(QSize(px(9630), px(6945)).expandedTo(layout->totalMinimumSize()));
}

void frmReportSelection::ConnectHandlers()
{
    // A report picked again, though the selection stays, is described again.
    connect(lbReports, &QListWidget::itemSelectionChanged, this, &frmReportSelection::lbReports_Click);
    // Clicking the report that is already selected changes no selection, so itemSelectionChanged
    // stays silent and this handler stands in. For a newly selected report mPressedReport is null,
    // which keeps the album list from being read twice for one click.
    connect(lbReports, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item == mPressedReport)
            lbReports_Click();
        mPressedReport = nullptr;
    });
    // The signal activated comes only from the user's choice, not from setCurrentIndex. Code can
    // therefore fill and reset the lists without reading the albums each time, but must call the
    // handler itself when it wants a reload.
    connect(cmbGenre, &QComboBox::activated, this, &frmReportSelection::cmbGenre_Click);
    connect(cmbSubGenre, &QComboBox::activated, this, &frmReportSelection::cmbSubGenre_Click);
    connect(cmbMediaType, &QComboBox::activated, this, &frmReportSelection::cmbMediaType_Click);
    connect(cmbLocation, &QComboBox::activated, this, &frmReportSelection::cmbLocation_Click);
    connect(cmbAlbumRating, &QComboBox::activated, this, &frmReportSelection::cmbAlbumRating_Click);
    // Raised when the focus leaves the box, often with nothing changed; the handler compares with
    // the applied rating before it reloads.
    connect(cmbAlbumRating->lineEdit(), &QLineEdit::editingFinished, this,
        &frmReportSelection::cmbAlbumRating_EditingFinished);
    // Tells of checkmarks set by code as well as by the user, which is why optAll_Click needs
    // mRemovingForAll.
    connect(&lbArtistAlbum->Albums(), &AlbumCheckModel::dataChanged, this,
        &frmReportSelection::lbArtistAlbum_ItemCheck);
    // An option's Click is its being chosen, by the user or by code.
    connect(optAll, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optAll_Click();
    });
    connect(optInclude, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optInclude_Click();
    });
    connect(optExclude, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optExclude_Click();
    });
    connect(cmdCheckAll, &QPushButton::clicked, this, &frmReportSelection::cmdCheckAll_Click);
    connect(cmdRemoveChecks, &QPushButton::clicked, this, &frmReportSelection::cmdRemoveChecks_Click);
    connect(cmdRunReport, &QPushButton::clicked, this, &frmReportSelection::cmdRunReport_Click);
    connect(cmdHelp, &QToolButton::clicked, this, &frmReportSelection::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmReportSelection::cmdClose_Click);
}

void frmReportSelection::Form_Load()
{
    {
        // Holds back the list's signals while the names go in, so that lbReports_Click cannot run
        // before the filter lists are filled.
        const QSignalBlocker quiet(lbReports);
        lbReports->addItems(ReportNames());
    }
    ReportFilterLists lists;
    // The error is kept until the lists have been filled and reset, so whatever was read is still
    // offered.
    const std::optional<Error> error = ReadReportFilterLists(gDB, lists);
    cmbGenre->addItems(lists.genres);
    cmbMediaType->addItems(lists.mediaTypes);
    cmbLocation->addItems(lists.locations);
    // Adding entries selected the first one in each list; -1 makes them start with no choice,
    // which means no filter.
    for (QComboBox* list : { cmbGenre, cmbMediaType, cmbLocation })
        list->setCurrentIndex(-1);
    // A failed read ends the loading here: the album list stays unread and the prompt to select a
    // report is not shown.
    if (error) {
        ShowMessage(ErrorMessage(*error));
        Hourglass::SetNormal();
        return;
    }
    LoadAlbumList();
    lblReportDesc->setText(SelectReportPrompt());
    // Remembers that the description holds the prompt; lbReports_Click passes this on to
    // ReportChoice with the next choice.
    mPromptShown = true;
    Hourglass::SetNormal();
}

// ---- The carrier ---------------------------------------------------------------

void frmReportSelection::SetSource(const ReportSource& source)
{
    // The whole source is kept, with its bound values. The label gets the SQL text alone, so
    // Source() has to answer from mSource.
    mSource = source;
    lblSQL->setText(source.sql);
}

ReportSource frmReportSelection::Source() const
{
    return mSource;
}

QString frmReportSelection::ReportName() const
{
    // Goes by the selection and not by the current item, since a list can have a current item with
    // nothing selected. An empty name therefore means that no report is chosen.
    const QList<QListWidgetItem*> selected = lbReports->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString frmReportSelection::ReportTitle() const
{
    return txtReportTitle->text();
}

void frmReportSelection::SetReportTitle(const QString& title)
{
    txtReportTitle->setText(title);
}

// Selects a report from code with the same effect as a click. An unknown name clears the selection
// and gives false, so ReportName() is then empty.
bool frmReportSelection::SelectReport(const QString& name)
{
    const QList<QListWidgetItem*> found
        = lbReports->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) {
        lbReports->clearSelection();
        return false;
    }
    if (found.first()->isSelected()) {
        // Selecting a selected item raises no signal, so the handler is called directly to renew
        // the description, title and sketch.
        lbReports_Click();
        return true;
    }
    // The change of selection raises itemSelectionChanged, which runs lbReports_Click; calling it
    // here too would read the albums twice.
    lbReports->setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

void frmReportSelection::AddReport(const QString& name)
{
    lbReports->addItem(name);
}

// ---- The album list --------------------------------------------------------------

const QList<qint64>& frmReportSelection::AlbumIDs() const
{
    return lbArtistAlbum->Albums().AlbumIds();
}

void frmReportSelection::LoadAlbumList()
{
    // Noted on every reload, whatever caused it, so that cmbAlbumRating_EditingFinished can tell a
    // newly typed rating from one already in force.
    mAppliedRating = cmbAlbumRating->currentText();
    const AlbumFilterChoice filters { ChosenText(cmbGenre), ChosenText(cmbSubGenre), ChosenText(cmbMediaType),
        ChosenText(cmbLocation), mAppliedRating };
    // The conditions depend on the report as well as on the filters, which is why choosing a
    // report reloads the list. They are kept because cmdRunReport_Click builds the report from
    // them, so list and report follow the same filter.
    mAlbumFilter = AlbumFilterConditions(filters, ReportName());

    // Read whole as one change, so that the list is drawn once and an
    // assistive technology is told once, not once per album.
    const std::optional<Error> error = lbArtistAlbum->Albums().ReadAlbums(gDB, mAlbumFilter);
    if (error)
        ShowMessage(ErrorMessage(*error));
}

void frmReportSelection::lbReports_Click()
{
    const ReportChoiceTexts choice = ReportChoice(ReportName(), mPromptShown);
    // Worked out from the text itself, so the flag stays true for as long as the prompt is what
    // the label shows.
    mPromptShown = choice.description == SelectReportPrompt();
    lblReportDesc->setText(choice.description);
    txtReportTitle->setText(choice.title);
    // Cleared first because a report without a sketch, with a number of 0 or less, draws nothing
    // and would leave the previous report's picture standing.
    picReport->Clear();
    if (choice.sketch > 0)
        picReport->DrawSketch(choice.sketch);
    LoadAlbumList();
}

void frmReportSelection::cmbGenre_Click()
{
    // Sub-genres belong to one genre, so the old ones go before anything is read. With a blank
    // genre the list stays empty and sets no filter.
    cmbSubGenre->clear();
    const QString genre = ChosenText(cmbGenre);
    if (!IsBlank(genre)) {
        QStringList subGenres;
        const std::optional<Error> error = ReadSubGenres(gDB, genre, subGenres);
        cmbSubGenre->addItems(subGenres);
        // Undoes the automatic choice of the first sub-genre, which would narrow the albums
        // without the user asking for it.
        cmbSubGenre->setCurrentIndex(-1);
        if (error) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
    }
    LoadAlbumList();
}

void frmReportSelection::cmbSubGenre_Click()
{
    LoadAlbumList();
}

void frmReportSelection::cmbMediaType_Click()
{
    LoadAlbumList();
}

void frmReportSelection::cmbLocation_Click()
{
    LoadAlbumList();
}

void frmReportSelection::cmbAlbumRating_Click()
{
    LoadAlbumList();
}

// Reached when the box loses focus, on Enter through eventFilter, and from cmdRunReport_Click. The
// comparison makes repeated calls harmless: once "***" is applied, further calls with "***" do
// nothing.
void frmReportSelection::cmbAlbumRating_EditingFinished()
{
    // Leaving the box unchanged keeps the list and its checkmarks.
    if (!SameRating(cmbAlbumRating->currentText(), mAppliedRating))
        LoadAlbumList();
}

// Delete clears the list's filter: the blank entry where it has one, else no choice.
bool frmReportSelection::FilterList_KeyDown(QComboBox* list, int key)
{
    // False lets the key go on to the combo box, so arrows and letters keep working.
    if (key != Qt::Key_Delete)
        return false;
    // findText gives -1 when there is no blank entry, and index -1 is also "no choice", so the one
    // value serves both cases.
    const int blank = list->findText(QStringLiteral(" "), Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(blank);
    // Setting the index from code does not raise activated, so the reload is started here. The
    // genre goes through its own handler because its sub-genres have to be emptied too.
    if (list == cmbGenre)
        cmbGenre_Click();
    else
        LoadAlbumList();
    return true;
}

bool frmReportSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbReports->viewport() && event->type() == QEvent::MouseButtonPress) {
        QListWidgetItem* item = lbReports->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The filter runs before the list handles the press, so isSelected() still tells the state
        // before the click. A press on empty space or on an unselected report leaves null.
        mPressedReport = item && item->isSelected() ? item : nullptr;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (QComboBox* list : { cmbGenre, cmbSubGenre, cmbMediaType, cmbLocation }) {
            if (watched == list)
                return FilterList_KeyDown(list, key) || QDialog::eventFilter(watched, event);
        }
        if (watched == cmbAlbumRating->lineEdit() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            cmbAlbumRating_EditingFinished();
            // Enter ends here, so neither the line edit nor the dialog acts on the same key again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Checkmarks ------------------------------------------------------------------

void frmReportSelection::lbArtistAlbum_ItemCheck()
{
    // The first checkmark under "all albums" means the user is picking albums.
    if (optAll->isChecked() && !mRemovingForAll)
        optInclude->setChecked(true);
}

void frmReportSelection::optAll_Click()
{
    // Removing checkmarks raises dataChanged while optAll is already on. Without the flag
    // lbArtistAlbum_ItemCheck would take that for the user picking albums and switch to optInclude
    // at once.
    mRemovingForAll = true;
    cmdRemoveChecks_Click();
    mRemovingForAll = false;
    cmdCheckAll->setEnabled(false);
    cmdRemoveChecks->setEnabled(false);
}

void frmReportSelection::optInclude_Click()
{
    // Existing checkmarks are left alone, here and in optExclude_Click, so changing between the
    // two options reverses what the same marks mean.
    cmdCheckAll->setEnabled(true);
    cmdRemoveChecks->setEnabled(true);
}

void frmReportSelection::optExclude_Click()
{
    cmdCheckAll->setEnabled(true);
    cmdRemoveChecks->setEnabled(true);
}

void frmReportSelection::cmdCheckAll_Click()
{
    lbArtistAlbum->Albums().SetAllChecked(true);
}

void frmReportSelection::cmdRemoveChecks_Click()
{
    lbArtistAlbum->Albums().SetAllChecked(false);
}

// ---- Commands --------------------------------------------------------------------

void frmReportSelection::cmdRunReport_Click()
{
    const QString name = ReportName();
    if (name.isEmpty()) {
        ShowMessage(NoReportSelectedMessage());
        return;
    }
    // The button's shortcut clicks it with the focus still in the rating box,
    // so a typed rating may not have been applied yet.
    cmbAlbumRating_EditingFinished();
    const bool songsByRating = name == kSongsByRating;
    const AlbumCheckModel& albums = lbArtistAlbum->Albums();
    // Saves the query when the outcome is already plain: no rating, an empty list and a report
    // that needs albums. With a rating set, the query below decides.
    if (IsBlank(cmbAlbumRating->currentText()) && !songsByRating && albums.rowCount() == 0) {
        ShowMessage(NoAlbumsToPrintMessage());
        return;
    }
    // Works on a copy, so the checkmark condition added for this run does not stay in mAlbumFilter
    // for the next one.
    QList<SqlCondition> conditions = mAlbumFilter;
    if (!optAll->isChecked()) {
        const QList<qint64> checked = albums.CheckedAlbumIds();
        if (checked.isEmpty()) {
            ShowMessage(NoAlbumsCheckedMessage());
            return;
        }
        // optAll is ruled out above, so anything but optInclude means optExclude. With albums 3
        // and 7 checked, the first asks for just those two and the second for all but them, both
        // within the filter.
        const AlbumChoice choice = optInclude->isChecked() ? AlbumChoice::Include : AlbumChoice::Exclude;
        if (const std::optional<SqlCondition> piece = AlbumChoiceCondition(choice, checked))
            conditions.append(*piece);
    }

    // Checks the final conditions, checkmarks included: excluding every listed album, for example,
    // leaves a filled list but nothing to print.
    const ReportSource check = AlbumCheckSource(conditions);
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    if (const std::optional<Error> error = Exec(query, check.sql, check.values)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // One row is enough to know that albums are left. next() also gives false when reading fails,
    // so the error is looked at before anyAlbum is trusted.
    const bool anyAlbum = query.next();
    if (const std::optional<Error> error = ErrorAfterRows(query)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Releases the statement before the preview opens, which may stay on screen for a long time
    // while this function waits.
    query.finish();
    if (!anyAlbum && !songsByRating) {
        ShowMessage(NoAlbumsToPrintMessage());
        return;
    }

    const std::optional<ReportSource> source = ReportRecordSource(name, conditions);
    if (!source)
        return; // a report of another window's: it has no source of its own here
    // The preview reads the source from this dialog, so it must be in place first. The call below
    // returns when the preview closes, which keeps the dialog alive as carrier for as long as it
    // is needed.
    SetSource(*source);
    frmPreview::ShowPreview(this, *this);
}

void frmReportSelection::cmdHelp_Click()
{
    frmHelp::ShowText(this, ReportSelectionHelpHeading(), ReportSelectionHelpBody());
}

void frmReportSelection::cmdClose_Click()
{
    // Ends the modal loop that ShowSelection waits in; the unloading happens there.
    close();
}

} // namespace alv
