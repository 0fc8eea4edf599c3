/*
 * Runs the modal window in which albums are edited in a split grid and sorted by one of eight
 * options. A typed cell is checked first, then waits in mRows as part of a pending row, which is
 * written when the cursor leaves the row, the order changes, Help is clicked or the window closes.
 * Load builds the controls and then calls Form_Load, which attaches the rows; every way of closing
 * passes through done(), where a refused cell or a failed write keeps the window open. mMoving and
 * mUnloaded keep the row handler and the unloading from running again inside themselves.
 */
#include "catalog/frmAlbumMaint.h"

#include "catalog/AlbumMaintTexts.h"
#include "catalog/DesignLine.h"
#include "catalog/SplitGrid.h"
#include "collection/Database.h"
#include "common/ButtonPictures.h"
#include "common/CaptionButton.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "common/frmHelp.h"
#include "platform/ui/DataNavigator.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>

namespace alv {

namespace {

namespace Col = AlbumGridColumn;

// Places in twips at the window's first size: what the resize rules keep, and
// what they do not move.
constexpr int kGridLeft = 100;
constexpr int kGridTop = 500;
constexpr int kArrowLength = 400;
constexpr int kArrowHeadWidth = 90;
constexpr int kArrowHeadHeight = 150;
constexpr int kArrowFoot = 300;
constexpr int kBesideArrow = 400;
constexpr int kLabel3Width = 4700;
// A twip is 1/1440 inch, so at 96 dpi the window first measures 840 by 560 pixels.
constexpr int kDesignWidth = 12600;
constexpr int kDesignHeight = 8400;

// Column widths in characters of the grid's font, for the texts they usually hold.
constexpr int kColumnChars[Col::Count]
    = { 22, 28, 8, 11, 10, 7, 6, 10, 8, 16, 14, 11, 8, 8, 10, 14, 14, 14, 14, 22, 36, 16, 16 };

// The option buttons in the order of AlbumGridOrder.
constexpr const char* kOptionNames[] = { "optSlot", "optLocation", "optYear", "optLabel", "optMediaType",
    "optRating", "optArtist", "optCatalogNumber" };
// Matched by index with kOptionNames, mOptions and the handler table in eventFilter; SortBy also
// casts an AlbumGridOrder to this index. A new order has to go in at the same place in all of
// them.
constexpr const char* kOptionCaptions[]
    = { "Slot", "Location", "Year", "Label", "Media Type", "Rating", "Artist/Album", "Catalog #" };

} // namespace

void frmAlbumMaint::Open(QWidget* owner, ICatalogTree& tree)
{
    if (RaiseIfShown())
        return;
    RunModal(Load(owner, tree));
    UnloadInstance();
}

// Drops an earlier instance first, so Slot() holds one window at most. Form_Load runs after the
// constructor because it needs the finished controls.
frmAlbumMaint& frmAlbumMaint::Load(QWidget* owner, ICatalogTree& tree)
{
    UnloadInstance();
    Slot() = new frmAlbumMaint(tree, owner);
    Slot()->Form_Load();
    return *Slot();
}

frmAlbumMaint::frmAlbumMaint(ICatalogTree& tree, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::WindowMaximizeButtonHint)), mTree(tree)
{
    setObjectName(QStringLiteral("frmAlbumMaint"));
    setWindowTitle(AlbumMaintCaption());
    setModal(true);
    setSizeGripEnabled(true);
    BuildControls();
    // Must follow BuildControls, since the minimum is worked out from the sizes of the finished
    // controls.
    setMinimumSize(MinimumSize());
    resize(QSize(Px(kDesignWidth), Px(kDesignHeight)).expandedTo(minimumSize()));
    // Qt holds back the resize event of a hidden window until it is shown, so the first layout is
    // done here.
    Form_Resize();
}

int frmAlbumMaint::Px(double twips) const
{
    // Heights use the horizontal resolution too, so shapes such as the arrow keep their
    // proportions.
    return TwipsToPixels(twips, logicalDpiX());
}

void frmAlbumMaint::BuildControls()
{
    lblHeading = new QLabel(AlbumMaintHeading(), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
    lblHeading->adjustSize();
    lblHeading->move(Px(kGridLeft), Px(60));

    // The data control: moves the grid's current row (attached once the grid exists).
    DataAlbum = new DataNavigator(this);
    DataAlbum->setObjectName(QStringLiteral("DataAlbum"));
    DataAlbum->SetCaption(QStringLiteral("DataAlbum"));
    DataAlbum->adjustSize();
    DataAlbum->resize(qMax(DataAlbum->width(), Px(3000)), DataAlbum->height());
    // Placed once, against the right edge of the first width; Form_Resize does not move it.
    DataAlbum->move(Px(kDesignWidth) - DataAlbum->width() - Px(100), Px(60));

    AlbumGrid = new SplitGrid(this);
    AlbumGrid->setObjectName(QStringLiteral("AlbumGrid"));
    AlbumGrid->SetCellCheck(
        [this](const QModelIndex& index, QString& text) { return AlbumGrid_BeforeColUpdate(index, text); });
    connect(AlbumGrid, &SplitGrid::CurrentRowChanged, this, &frmAlbumMaint::AlbumGrid_RowChanged);
    // Here and below mRows is tested because the signals are connected before Form_Load creates
    // the rows.
    connect(AlbumGrid, &SplitGrid::CellReverted, this, [this](const QModelIndex& index) {
        if (mRows)
            mRows->RevertCell(index);
    });
    connect(AlbumGrid, &SplitGrid::EscapePressed, this, [this] {
        if (mRows)
            mRows->RevertPending();
    });
    DataAlbum->SetView(AlbumGrid->Main());
    // Without this the navigator could move to another row while a refused text is still open in
    // its box.
    AlbumGrid->Guard(DataAlbum);

    Label2 = new QLabel(AlbumMaintEscLabel(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->adjustSize();
    Label3 = new QLabel(AlbumMaintSplitLabel(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setFixedWidth(Px(kLabel3Width));
    // Comes after the width is fixed, because the height of wrapped text depends on it.
    Label3->setFixedHeight(Label3->heightForWidth(Label3->width()));

    Line1 = new DesignLine(this);
    Line2 = new DesignLine(this);
    Line3 = new DesignLine(this);
    Line4 = new DesignLine(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line2->setObjectName(QStringLiteral("Line2"));
    Line3->setObjectName(QStringLiteral("Line3"));
    Line4->setObjectName(QStringLiteral("Line4"));

    const auto button = [this](const char* name, const QString& caption, const char* picture) {
        auto* b = new CaptionButton(caption, this);
        b->SetPicture(ButtonPicture(QString::fromLatin1(picture)));
        b->setObjectName(QString::fromLatin1(name));
        // Enter belongs to the grid; only a click or the access key closes.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->resize(b->sizeHint().expandedTo(QSize(Px(1100), 0)));
        return b;
    };
    cmdHelpAlbumMaint = button("cmdHelpAlbumMaint", QStringLiteral("Help"), "details");
    cmdClose = button("cmdClose", QStringLiteral("&Close"), "close");
    // Only x counts here; Form_Resize keeps it and sets y from the window's height.
    cmdHelpAlbumMaint->move(Px(kGridLeft), 0);
    connect(cmdHelpAlbumMaint, &QPushButton::clicked, this, &frmAlbumMaint::cmdHelpAlbumMaint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAlbumMaint::cmdClose_Click);

    Frame1 = new QGroupBox(QStringLiteral("Sort by:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QGridLayout(Frame1);
    options->setVerticalSpacing(2);
    // Two rows of four: option 5, Rating, lands in row 1, column 1. The event filter is what makes
    // an option sort, as no clicked signal is connected.
    for (int i = 0; i < int(mOptions.size()); ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kOptionCaptions[i]), Frame1);
        option->setObjectName(QString::fromLatin1(kOptionNames[i]));
        option->installEventFilter(this);
        options->addWidget(option, i / 4, i % 4);
        mOptions[i] = option;
    }
    optSlot = mOptions[0];
    optLocation = mOptions[1];
    optYear = mOptions[2];
    optLabel = mOptions[3];
    optMediaType = mOptions[4];
    optRating = mOptions[5];
    optArtist = mOptions[6];
    optCatalogNumber = mOptions[7];
    // Checking an option does not sort, since sorting hangs on the focus; Form_Load sorts by
    // Artist to match this mark.
    optArtist->setChecked(true);
    Frame1->adjustSize();

    // The grid first: the window opens with the focus in it, not on an option
    // (which would sort again at once).
    setTabOrder(AlbumGrid->Main(), cmdHelpAlbumMaint);
    setTabOrder(cmdHelpAlbumMaint, cmdClose);
    setTabOrder(cmdClose, optSlot);
}

// Solves the positions set in Form_Resize for the window's width, so a distance changed there must
// be changed here too.
QSize frmAlbumMaint::MinimumSize() const
{
    // Wide enough that the frame, which follows the window's middle, passes
    // neither Label3 nor the window's right edge, and Label2 shows whole.
    const int close = cmdClose->width();
    const int arrowRight = Px(kGridLeft) + Px(kBesideArrow) + 8;
    const int label3Right = arrowRight + Label3->width();
    // Form_Resize puts the frame's left edge at width/2 + close/2 - 1200 twips. This width leaves
    // 100 twips between the frame and the window's right edge.
    int width = close + 2 * Frame1->width() - Px(2200);
    // The same edge, kept 100 twips to the right of Label3.
    width = qMax(width, 2 * (label3Right + Px(1300)) - close);
    // The Close button starts at width/2 - close/2 - 1400 twips; this keeps it 100 twips clear of
    // Help.
    width = qMax(width, 2 * (cmdHelpAlbumMaint->x() + cmdHelpAlbumMaint->width() + Px(1500)) + close);
    width = qMax(width, arrowRight + Label2->width() + Px(100));
    width = qMax(width, lblHeading->x() + lblHeading->width() + DataAlbum->width() + Px(300));
    // One pixel above the width at which Form_Resize stops moving things, so the layout runs at
    // any size allowed.
    width = qMax(width, Px(8000) + 1);
    // The grid gets the window's height less 2200 twips, which leaves it room for eight rows and
    // more.
    const int height = Px(2200) + Px(kGridTop) / 2 + Frame1->height()
        + 8 * AlbumGrid->Main()->verticalHeader()->defaultSectionSize();
    return { width, qMax(height, Px(6000)) };
}

void frmAlbumMaint::Form_Load()
{
    // Written with its namespace because the member AlbumGrid, the grid control, hides the class
    // of that name here.
    mRows = std::make_unique<::alv::AlbumGrid>(gDB);
    // Must come before the widths are set: without a model the header has no columns to measure.
    AlbumGrid->SetModel(mRows.get());
    const QFontMetrics metrics = AlbumGrid->Main()->fontMetrics();
    QHeaderView* header = AlbumGrid->Main()->horizontalHeader();
    for (int column = 0; column < Col::Count; ++column) {
        // The wider of caption and usual text wins. With an average character of 7 pixels, column
        // 0 asks for 22 * 7 + 8 = 162 pixels.
        const int caption = header->sectionSizeHint(column);
        AlbumGrid->SetColumnWidth(
            column, qMax(caption, metrics.averageCharWidth() * kColumnChars[column] + 8));
    }
    connect(mRows.get(), &::alv::AlbumGrid::RowWriteFailed, this,
        [](const Error& error) { ShowMessage(ErrorMessage(error)); });
    SortBy(AlbumGridOrder::Artist);
    AlbumGrid->Main()->setFocus();
    Hourglass::SetNormal();
}

// Loads the rows again in the given order and puts the cursor on the first row, in the column it
// was in.
void frmAlbumMaint::SortBy(AlbumGridOrder order)
{
    Hourglass::SetBusy();
    // Read before Requery, which may reset the current cell. With no current cell the column is -1
    // and becomes 0.
    const int column = qMax(0, AlbumGrid->Main()->currentIndex().column());
    const std::optional<Error> error = mRows->Requery(order);
    // A row still pending after an error means that its write failed. An error without one comes
    // from the query itself and is shown at the end, after the cursor is placed.
    if (error && mRows->HasPending()) {
        // The row could not be written: it keeps its place and the order stays.
        mOptions[static_cast<int>(mRows->Order())]->setChecked(true);
        // The busy pointer ends before the message, which waits for the user.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (mRows->rowCount() > 0)
        AlbumGrid->Main()->setCurrentIndex(mRows->index(0, column));
    AlbumGrid->Main()->scrollToTop();
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
}

// The text is passed by reference, so the check may put another spelling in its place, and that
// one is stored. False keeps the cell's box open.
bool frmAlbumMaint::AlbumGrid_BeforeColUpdate(const QModelIndex& index, QString& text)
{
    if (const std::optional<Message> refusal = CheckAlbumGridCell(gDB, index.column(), text)) {
        ShowMessage(*refusal);
        return false;
    }
    return true;
}

// Writes the pending row once the cursor has left it. A move within that row writes nothing, so
// several cells of one album are saved together.
void frmAlbumMaint::AlbumGrid_RowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (mMoving || !mRows || !mRows->HasPending() || mRows->PendingRow() == current.row())
        return;
    if (WriteRow())
        return;
    // A row that could not be written keeps the cursor.
    const int row = mRows->PendingRow();
    // If row 4 is pending and the cursor goes from column 7 there to row 5, it returns to row 4,
    // column 7. When the move did not start in the pending row, the new cell's column is used, or
    // 0 if there is none.
    const int column = previous.row() == row ? previous.column() : qMax(0, current.column());
    // setCurrentIndex raises CurrentRowChanged again before it returns; the flag makes this
    // handler ignore its own move.
    mMoving = true;
    AlbumGrid->Main()->setCurrentIndex(mRows->index(row, column));
    mMoving = false;
}

// Help and Form_Unload call this without asking HasPending(), so SubmitPending() has to report no
// error when nothing is pending.
bool frmAlbumMaint::WriteRow()
{
    if (auto error = mRows->SubmitPending()) {
        ShowMessage(ErrorMessage(*error));
        return false;
    }
    return true;
}

// This and the seven handlers after it run when their option gains the focus, called by
// eventFilter. Clicking an option that already has the focus does not sort again.
void frmAlbumMaint::optSlot_GotFocus()
{
    SortBy(AlbumGridOrder::Slot);
}
void frmAlbumMaint::optLocation_GotFocus()
{
    SortBy(AlbumGridOrder::Location);
}
void frmAlbumMaint::optYear_GotFocus()
{
    SortBy(AlbumGridOrder::Year);
}
void frmAlbumMaint::optLabel_GotFocus()
{
    SortBy(AlbumGridOrder::Label);
}
void frmAlbumMaint::optMediaType_GotFocus()
{
    SortBy(AlbumGridOrder::MediaType);
}
void frmAlbumMaint::optRating_GotFocus()
{
    SortBy(AlbumGridOrder::Rating);
}
void frmAlbumMaint::optArtist_GotFocus()
{
    SortBy(AlbumGridOrder::Artist);
}
void frmAlbumMaint::optCatalogNumber_GotFocus()
{
    SortBy(AlbumGridOrder::CatalogNumber);
}

bool frmAlbumMaint::eventFilter(QObject* watched, QEvent* event)
{
    // Another window giving the focus back is no choice of an order.
    const auto chosen = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    // The type is tested first because chosen() casts the event to a QFocusEvent.
    if (event->type() == QEvent::FocusIn && chosen()) {
        const auto found = std::find(mOptions.cbegin(), mOptions.cend(), watched);
        if (found != mOptions.cend()) {
            // The option chosen shows as chosen whether a click or a key brought the focus.
            (*found)->setChecked(true);
            using Handler = void (frmAlbumMaint::*)();
            // In the order of mOptions: optYear is at index 2, so its focus calls
            // optYear_GotFocus, which sorts by Year.
            static constexpr Handler handlers[]
                = { &frmAlbumMaint::optSlot_GotFocus, &frmAlbumMaint::optLocation_GotFocus,
                      &frmAlbumMaint::optYear_GotFocus, &frmAlbumMaint::optLabel_GotFocus,
                      &frmAlbumMaint::optMediaType_GotFocus, &frmAlbumMaint::optRating_GotFocus,
                      &frmAlbumMaint::optArtist_GotFocus, &frmAlbumMaint::optCatalogNumber_GotFocus };
            (this->*handlers[found - mOptions.cbegin()])();
        }
    }
    // The event is passed on, so the option still handles its focus as usual.
    return QDialog::eventFilter(watched, event);
}

void frmAlbumMaint::cmdHelpAlbumMaint_Click()
{
    // Like any button, Help saves the row's changes first.
    if (!AlbumGrid->CheckEditor())
        return;
    // The result is not used: after a failed write the user sees the error, then the help text,
    // and the row stays pending.
    if (mRows)
        WriteRow();
    frmHelp::ShowText(this, AlbumMaintHelpHeading(), AlbumMaintHelpBody());
}

void frmAlbumMaint::cmdClose_Click()
{
    Hourglass::SetBusy();
    // close() is false when done() kept the window open; the pointer must then go back to normal.
    if (!close())
        Hourglass::SetNormal();
}

void frmAlbumMaint::keyPressEvent(QKeyEvent* event)
{
    // Escape belongs to the grid (it restores values); it does not close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog brings accept, reject and the title bar's close button here, so the checks cannot be
// passed by. Returning without calling the base keeps the window open.
void frmAlbumMaint::done(int result)
{
    if (!mUnloaded) {
        // Comes before Form_Unload, since the open box's text must reach the pending row before
        // that row is written.
        if (!AlbumGrid->CheckEditor()) {
            Hourglass::SetNormal();
            return;
        }
        // Set before the call, so a second done() arriving during a message or the tree's reload
        // does not unload twice. It is cleared after a refusal, so the next attempt checks again.
        mUnloaded = true;
        if (!Form_Unload()) {
            mUnloaded = false;
            Hourglass::SetNormal();
            return;
        }
    }
    QDialog::done(result);
}

bool frmAlbumMaint::Form_Unload()
{
    if (mRows) {
        if (!WriteRow())
            return false;
        // Asked after the last row is written, so a name changed in that row counts too. The mark
        // is cleared before the reload, and the tree is reloaded only when names changed.
        if (mRows->NamesChanged()) {
            Hourglass::SetBusy();
            mRows->ClearNamesChanged();
            mTree.ReloadTree();
        }
    }
    Hourglass::SetNormal();
    return true;
}

void frmAlbumMaint::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmAlbumMaint::Form_Resize()
{
    // A resize event may come before BuildControls has made the grid.
    if (!AlbumGrid)
        return;
    // At an outer width of 8000 twips or less nothing moves.
    if (frameGeometry().width() <= Px(8000))
        return;
    const int width = this->width();
    const int height = this->height();
    // In twips, a window of 12600 by 8400 gives a grid of 12400 by 6200 that ends at y = 6700.
    AlbumGrid->setGeometry(Px(kGridLeft), Px(kGridTop), width - Px(200), height - Px(2200));

    // The arrow points up at the split box, at the grid's lower left.
    const int x = AlbumGrid->x() + 1 + AlbumGrid->SplitBox()->width() / 2;
    // The tip lies 100 twips below the grid: at a height of 8400 it is at 6800, and the shaft ends
    // at 7200.
    const QPoint top(x, height - Px(1600));
    const QPoint bottom(x, top.y() + Px(kArrowLength));
    Line1->SetEnds(top, bottom);
    Line2->SetEnds(top, top + QPoint(-Px(kArrowHeadWidth), Px(kArrowHeadHeight)));
    Line3->SetEnds(top, top + QPoint(Px(kArrowHeadWidth), Px(kArrowHeadHeight)));
    // The foot runs 300 twips to the right and the labels begin 400 from the shaft, which leaves a
    // gap of 100.
    Line4->SetEnds(bottom, bottom + QPoint(Px(kArrowFoot), 0));
    const int beside = x + Px(kBesideArrow);
    Label3->move(beside, bottom.y() - Px(100));
    Label2->move(beside, height - Px(1570));

    cmdHelpAlbumMaint->move(cmdHelpAlbumMaint->x(), height - cmdHelpAlbumMaint->height() - Px(100));
    cmdClose->move(width / 2 - cmdClose->width() / 2 - Px(1400), height - cmdClose->height() - Px(100));
    // Placed last because it starts from the Close button's new position. With a width of 12600
    // and a button of 1100 twips, Close starts at 4350 and the frame at 5650.
    Frame1->move(cmdClose->x() + cmdClose->width() + Px(200), height - Frame1->height() - Px(100));
}

} // namespace alv
