/*
 * Builds the CD player window and ties its track grid, slider and buttons to a CD device. Open
 * creates the one window, Form_Load opens the device, and Form_Activate starts a retry timer when
 * the drive is not available. GetAlbum turns the disc's TOC into an album's rows or placeholder
 * rows, and from then on a move of the grid's current cell becomes Stop, Seek and Play commands.
 * mBinding marks moves made by the code, which must not reach the device. mUnloaded is raised by
 * Form_Unload, which closing or destruction runs once, and handlers test it before they act.
 */
#include "playback/frmCDPlay.h"

#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "common/Options.h"
#include "common/frmHelp.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/PlayTracks.h"
#include "shared/FormWidgets.h"
#include "shared/TocText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace alv {

namespace {

// Held in a function so that it exists on first use, whatever the order in which static objects
// are built. While it is empty the constructor makes a CdioDevice.
frmCDPlay::DeviceFactory& Factory()
{
    static frmCDPlay::DeviceFactory factory;
    return factory;
}

const QString kNoDiscStatus = QStringLiteral("Disc not inserted or not available for use.");

// How often the device reports its status while the player is open.
constexpr int kStatusIntervalMs = 400;
// How often the busy-drive wait tries "Open" again.
constexpr int kOpenRetryMs = 500;

// The track list. The user never selects in it: clicks and keys only move its
// current cell, and the window keeps the selection on the current row or cell
// (the marquee), so a screen reader is told which track is the player's.
class TrackGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // With NoUpdate the view moves its current cell but leaves the selection alone. ShowMarquee
    // selects through the selection model directly, which does not pass through here.
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event) const override
    {
        Q_UNUSED(index);
        Q_UNUSED(event);
        return QItemSelectionModel::NoUpdate;
    }
};

// The Skip cell: its text with a small drop-down button at the right, as the
// user clicks to turn the mark over.
class SkipCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A square as high as the cell, at its right edge. QRect::right() is the last pixel inside,
    // hence the + 1: a cell from x 100 to 159 and 20 high gives a button from 140 to 159. Painting
    // and the click test share this, so they cannot drift apart.
    static QRect ButtonRect(const QRect& cell)
    {
        const int side = cell.height();
        return QRect(cell.right() - side + 1, cell.top(), side, side);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The text keeps clear of the button.
        QStyleOptionViewItem text = option;
        text.rect.setRight(ButtonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        // The button is just drawn, not a widget, so it gets no clicks of its own; the grid's
        // clicked handler compares the press position with ButtonRect.
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        QStyleOption arrow;
        arrow.rect = button.rect.adjusted(3, 3, -3, -3);
        arrow.state = QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    }
};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& tip,
    QStyle::StandardPixmap picture)
{
    auto* button = new QPushButton(parent->style()->standardIcon(picture), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    // Without this, QDialog could make one of these buttons the default, and Enter pressed
    // elsewhere in the window would click it.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeAlbumLine(QWidget* parent, const char* name)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setReadOnly(true);
    line->setFrame(false);
    line->setAlignment(Qt::AlignCenter);
    line->setFocusPolicy(Qt::NoFocus);
    const QFont font = DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    line->setFont(font);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0x80));
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    line->setPalette(palette);
    // The notice lines are the longest texts they show.
    const QString longest
        = QStringLiteral("This disc is not in your database.  Track titles cannot be displayed until");
    // The width is measured in the line's own font and set up front, because the window's size is
    // fixed before such a text arrives.
    line->setMinimumWidth(QFontMetrics(font).horizontalAdvance(longest) + 16);
    line->hide();
    return line;
}

QFrame* MakeLine(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    line->hide();
    return line;
}

QPixmap DiscPicture(int side, bool turned)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 200, 215));
    painter.setPen(QPen(QColor(90, 90, 110), 1));
    painter.drawEllipse(1, 1, side - 2, side - 2);
    painter.setBrush(Qt::white);
    const int hole = side / 5;
    painter.drawEllipse((side - hole) / 2, (side - hole) / 2, hole, hole);
    painter.setPen(QPen(QColor(60, 60, 160), 2));
    // Qt counts arc angles in sixteenths of a degree, so 45 * 16 is an eighth of a turn. The two
    // arcs lie 180 degrees apart, and the plain and the turned picture look like two stages of a
    // spinning disc.
    const int angle = turned ? 45 * 16 : 0;
    painter.drawArc(side / 6, side / 6, side * 2 / 3, side * 2 / 3, angle, 60 * 16);
    painter.drawArc(side / 6, side / 6, side * 2 / 3, side * 2 / 3, angle + 180 * 16, 60 * 16);
    return picture;
}

QPixmap LogoPicture(int side)
{
    QPixmap picture = DiscPicture(side, false);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0x80));
    painter.drawText(picture.rect().adjusted(0, side * 2 / 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("Albumvault"));
    return picture;
}

} // namespace

void frmCDPlay::SetDeviceFactory(DeviceFactory factory)
{
    Factory() = std::move(factory);
}

frmCDPlay& frmCDPlay::Open(ICatalogTree& tree, IDiscDrive& drive)
{
    if (RaiseIfShown())
        return *Slot();
    const bool loaded = IsLoaded();
    frmCDPlay& window = Instance(tree, drive);
    // Loaded before it is shown: showing activates the window, and Form_Activate reads the mode
    // that the "Open" command left.
    if (!loaded)
        window.Form_Load();
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

void frmCDPlay::UnloadInstance()
{
    if (frmCDPlay* window = Live())
        window->close();
    SingleInstance::UnloadInstance();
}

frmCDPlay::frmCDPlay(ICatalogTree& tree, IDiscDrive& drive, QWidget* parent)
    : QDialog(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint),
      mTree(tree), mDrive(drive), mRolesWindow(dynamic_cast<QObject*>(&tree)),
      mRolesWatched(mRolesWindow != nullptr)
{
    setObjectName(QStringLiteral("frmCDPlay"));
    setWindowTitle(QStringLiteral("Play a CD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The device becomes a child of the window and is deleted with it, so a factory must hand over
    // an object that nothing else owns.
    MMControl1 = Factory() ? Factory()() : new CdioDevice;
    MMControl1->setParent(this);
    MMControl1->setObjectName(QStringLiteral("MMControl1"));
    connect(MMControl1, &ICdDevice::StatusUpdate, this, [this] {
        if (!mUnloaded)
            StatusUpdate();
    });
    mOpenRetry = new QTimer(this);
    mOpenRetry->setInterval(kOpenRetryMs);
    connect(mOpenRetry, &QTimer::timeout, this, &frmCDPlay::RetryOpen);
    BuildControls();
}

// Covers a window deleted without being closed. The device and the timer are child objects, which
// QObject deletes after this body, so Form_Unload can still use them.
frmCDPlay::~frmCDPlay()
{
    if (!mUnloaded)
        Form_Unload();
}

void frmCDPlay::BuildControls()
{
    txtStatus = new QPlainTextEdit(kNoDiscStatus + QStringLiteral("\n"), this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    mStatusNews.noDisc = true; // the box starts with the usual words
    txtStatus->setReadOnly(true);
    txtStatus->setFixedHeight(txtStatus->fontMetrics().lineSpacing() * 3 + 14);
    txtStatus->setMinimumWidth(txtStatus->fontMetrics().horizontalAdvance(QStringLiteral(
                                   "Your CD drive is not available for use.  It is probably in use"))
        + 24);

    txtAlbumArtist = MakeAlbumLine(this, "txtAlbumArtist");
    txtAlbum = MakeAlbumLine(this, "txtAlbum");

    const int logoSide = TwipsToPixels(1485, logicalDpiX());
    imgLogo = MakePlainLabel(this, "imgLogo", QString());
    imgLogo->setFixedSize(logoSide, logoSide);
    imgLogo->setPixmap(LogoPicture(logoSide));
    // A child of the logo lying over it: hiding the cover brings the logo back without a change of
    // layout.
    imgAlbumCover = MakePlainLabel(imgLogo, "imgAlbumCover", QString());
    imgAlbumCover->setGeometry(0, 0, TwipsToPixels(1455, logicalDpiX()), TwipsToPixels(1455, logicalDpiX()));
    imgAlbumCover->setScaledContents(true);
    imgAlbumCover->setFrameShape(QFrame::Box);
    imgAlbumCover->setAutoFillBackground(true);
    imgAlbumCover->hide();

    lblTotal_Playing_Time = MakePlainLabel(this, "lblTotal_Playing_Time", QString());
    lblTotal_Playing_Time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal_Playing_Time->setMinimumWidth(
        lblTotal_Playing_Time->fontMetrics().horizontalAdvance(QStringLiteral("Total playing time: 888:88"))
        + 4);

    DataTracks = new PlayTracksSource(this);
    DataTracks->setObjectName(QStringLiteral("DataTracks"));
    DBGridTracks = new TrackGrid(this);
    DBGridTracks->setObjectName(QStringLiteral("DBGridTracks"));
    DBGridTracks->setModel(DataTracks);
    DBGridTracks->setItemDelegateForColumn(PlayTracksSource::kSkipColumn, new SkipCellDelegate(DBGridTracks));
    // The marquee keeps its colours while the focus is elsewhere or another window is active.
    QPalette gridPalette = DBGridTracks->palette();
    for (const QPalette::ColorRole role : { QPalette::Highlight, QPalette::HighlightedText })
        gridPalette.setBrush(QPalette::Inactive, role, gridPalette.brush(QPalette::Active, role));
    DBGridTracks->setPalette(gridPalette);
    DBGridTracks->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridTracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTracks->verticalHeader()->hide();
    DBGridTracks->horizontalHeader()->setStretchLastSection(false);
    DBGridTracks->setMinimumHeight(DBGridTracks->verticalHeader()->defaultSectionSize() * 8);
    // Mouse events of a table go to its viewport, so the filter sits there; it records where the
    // press fell for the clicked handler below.
    DBGridTracks->viewport()->installEventFilter(this);
    DBGridTracks->hide();
    // Connected after setModel, which gives the view a new selection model. A move made by the
    // code under mBinding still moves the marquee, but does not count as the user's choice of a
    // track.
    connect(DBGridTracks->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            Q_UNUSED(current);
            ShowMarquee(); // the marquee moves with the current row
            if (!mUnloaded && !mBinding)
                DBGridTracks_RowColChange(previous.isValid() ? previous.row() : -1, previous.column());
        });
    connect(DBGridTracks, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (mUnloaded)
            return;
        // visualRect and the stored press position are both in viewport coordinates, so they
        // compare directly. A click beside the button in the Skip column counts as a plain click.
        const QRect cell = DBGridTracks->visualRect(index);
        if (index.column() == PlayTracksSource::kSkipColumn
            && SkipCellDelegate::ButtonRect(cell).contains(mLastClick))
            DBGridTracks_ButtonClick(index.column());
        else
            DBGridTracks_Click();
    });

    lblClickTrack = MakePlainLabel(this, "lblClickTrack", QStringLiteral("Click on any track to play it."));
    lblClickTrack->hide();

    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setToolTip(QStringLiteral("Click or drag the slider to any position within the song."));
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setFixedWidth(TwipsToPixels(3565, logicalDpiX()));
    // The press, drag and release are the player's own: the slider seeks on release.
    Slider1->installEventFilter(this);
    Slider1->hide();
    Line1 = MakeLine(this, "Line1", QFrame::HLine);
    Line2 = MakeLine(this, "Line2", QFrame::VLine);
    Line3 = MakeLine(this, "Line3", QFrame::VLine);

    cmdPlay = MakeButton(this, "cmdPlay", QStringLiteral("Play"), QStringLiteral("Plays current track."),
        QStyle::SP_MediaPlay);
    const QString pauseTip = QStringLiteral("Pauses playing current track.  Press Play to resume.");
    cmdPause = MakeButton(this, "cmdPause", QStringLiteral("Pause"), pauseTip, QStyle::SP_MediaPause);
    cmdPauseInactive
        = MakeButton(this, "cmdPauseInactive", QStringLiteral("Pause"), pauseTip, QStyle::SP_MediaPause);
    cmdPauseInactive->setEnabled(false);
    cmdPauseInactive->hide();
    cmdStop = MakeButton(this, "cmdStop", QStringLiteral("Stop"),
        QStringLiteral("Stops playing the current track."), QStyle::SP_MediaStop);
    cmdPrev = MakeButton(this, "cmdPrev", QStringLiteral("Previous"),
        QStringLiteral(
            "Moves to start of track.  If pushed twice within 3 seconds, moves to previous track."),
        QStyle::SP_MediaSkipBackward);
    cmdNext = MakeButton(this, "cmdNext", QStringLiteral("Next"), QStringLiteral("Skips to next track."),
        QStyle::SP_MediaSkipForward);
    cmdBack = MakeButton(this, "cmdBack", QStringLiteral("Back"),
        QStringLiteral("Moves back 8 seconds.  If less than 8 seconds into song, moves back 3 seconds."),
        QStyle::SP_MediaSeekBackward);
    cmdForward = MakeButton(this, "cmdForward", QStringLiteral("Forward"),
        QStringLiteral("Skips forward 8 seconds."), QStyle::SP_MediaSeekForward);
    cmdEject = MakeButton(this, "cmdEject", QStringLiteral("Eject"),
        QStringLiteral("Ejects the CD from the drive."), QStyle::SP_ArrowUp);
    cmdScan = MakeButton(this, "cmdScan", QStringLiteral("Scan"),
        QStringLiteral("Plays each track for a number of seconds"), QStyle::SP_BrowserReload);

    cmbScanTime = new QComboBox(this);
    cmbScanTime->setObjectName(QStringLiteral("cmbScanTime"));
    // 1 to 15 one by one, then coarser steps to 60. Form_Load selects "10" by its text, and a box
    // that is not editable ignores a text it does not hold, so that entry has to stay.
    for (int seconds = 1; seconds <= 15; ++seconds)
        cmbScanTime->addItem(QString::number(seconds));
    for (int seconds : { 20, 25, 30, 35, 40, 45, 50, 60 })
        cmbScanTime->addItem(QString::number(seconds));
    lblScanFor = MakePlainLabel(this, "lblScanFor", QStringLiteral("Scan for"));
    lblScanSeconds = MakePlainLabel(this, "lblScanSeconds", QStringLiteral("seconds."));
    ShowTransport(); // nothing is offered before a disc is found

    cbRepeatTrack = new QCheckBox(QStringLiteral("Repeat track"), this);
    cbRepeatTrack->setObjectName(QStringLiteral("cbRepeatTrack"));
    cbRepeatTrack->setToolTip(QStringLiteral("Continually replays the current track."));
    cbRepeatTrack->hide();
    cbRepeatAlbum = new QCheckBox(QStringLiteral("Repeat album"), this);
    cbRepeatAlbum->setObjectName(QStringLiteral("cbRepeatAlbum"));
    cbRepeatAlbum->setToolTip(
        QStringLiteral("Replays the album from the beginning once the end is reached."));
    cbRepeatAlbum->hide();

    const int discSide = TwipsToPixels(480, logicalDpiX());
    frameCDImage = new QFrame(this);
    frameCDImage->setObjectName(QStringLiteral("frameCDImage"));
    frameCDImage->setFrameShape(QFrame::NoFrame);
    frameCDImage->setFixedSize(discSide, discSide);
    CDImage1 = MakePlainLabel(frameCDImage, "CDImage1", QString());
    CDImage1->setGeometry(0, 0, discSide, discSide);
    CDImage1->setPixmap(DiscPicture(discSide, false));
    CDImage2 = MakePlainLabel(frameCDImage, "CDImage2", QString());
    CDImage2->setGeometry(0, 0, discSide, discSide);
    CDImage2->setPixmap(DiscPicture(discSide, true));
    CDImage2->hide();
    frameCDImage->hide();

    cmdLookupCD = new QPushButton(QStringLiteral("Look up  this CD on the Internet"), this);
    cmdLookupCD->setObjectName(QStringLiteral("cmdLookupCD"));
    cmdLookupCD->setAutoDefault(false);
    cmdLookupCD->hide();
    cmdAddCD = new QPushButton(QStringLiteral("Add this CD to my database"), this);
    cmdAddCD->setObjectName(QStringLiteral("cmdAddCD"));
    cmdAddCD->setAutoDefault(false);
    cmdAddCD->hide();
    // The two share one place and are never shown together.
    for (QPushButton* button : { cmdLookupCD, cmdAddCD }) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    cmdHelp = MakeButton(this, "cmdHelp", QStringLiteral("Help"), QString(), QStyle::SP_DialogHelpButton);
    cmdClose = MakeButton(this, "cmdClose", QStringLiteral("Close"), QStringLiteral("Closes this window."),
        QStyle::SP_DialogCloseButton);

    // Hidden controls keep their room, so nothing moves when a disc is read.
    for (QWidget* widget :
        std::initializer_list<QWidget*> { txtAlbumArtist, txtAlbum, DBGridTracks, lblClickTrack, Slider1,
            Line1, Line2, Line3, cbRepeatTrack, cbRepeatAlbum, frameCDImage, cmdPauseInactive }) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    auto* status = new QVBoxLayout;
    status->addWidget(txtStatus);
    status->addWidget(lblTotal_Playing_Time);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(frameCDImage);
    repeat->addWidget(cbRepeatTrack);
    repeat->addWidget(cbRepeatAlbum);
    repeat->addStretch();
    status->addLayout(repeat);
    status->addStretch();
    top->addLayout(status, 1);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addStretch();
    sliderRow->addWidget(Line2);
    auto* sliderStack = new QVBoxLayout;
    sliderStack->addWidget(Slider1);
    sliderStack->addWidget(Line1);
    sliderRow->addLayout(sliderStack);
    sliderRow->addWidget(Line3);
    sliderRow->addStretch();

    auto* transport = new QGridLayout;
    int column = 0;
    for (QPushButton* button :
        { cmdPlay, cmdPause, cmdStop, cmdPrev, cmdNext, cmdBack, cmdForward, cmdEject })
        transport->addWidget(button, 0, column++);
    // cmdPause took column 1 in the loop; its greyed twin goes in the same cell so that either can
    // stand there.
    transport->addWidget(cmdPauseInactive, 0, 1);

    auto* scan = new QHBoxLayout;
    scan->addWidget(cmdScan);
    scan->addWidget(lblScanFor);
    scan->addWidget(cmbScanTime);
    scan->addWidget(lblScanSeconds);
    scan->addStretch();
    scan->addWidget(lblClickTrack);

    auto* bottom = new QGridLayout;
    bottom->addWidget(cmdLookupCD, 0, 0);
    bottom->addWidget(cmdAddCD, 0, 0);
    bottom->setColumnStretch(1, 1);
    bottom->addWidget(cmdHelp, 0, 2);
    bottom->addWidget(cmdClose, 0, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtAlbumArtist);
    layout->addWidget(txtAlbum);
    layout->addWidget(DBGridTracks, 1);
    layout->addLayout(sliderRow);
    layout->addLayout(transport);
    layout->addLayout(scan);
    layout->addLayout(bottom);

    connect(cmdPlay, &QPushButton::clicked, this, &frmCDPlay::cmdPlay_Click);
    connect(cmdPause, &QPushButton::clicked, this, &frmCDPlay::cmdPause_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmCDPlay::cmdStop_Click);
    connect(cmdPrev, &QPushButton::clicked, this, &frmCDPlay::cmdPrev_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmCDPlay::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmCDPlay::cmdBack_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmCDPlay::cmdForward_Click);
    connect(cmdEject, &QPushButton::clicked, this, &frmCDPlay::cmdEject_Click);
    connect(cmdScan, &QPushButton::clicked, this, &frmCDPlay::cmdScan_Click);
    connect(cmdLookupCD, &QPushButton::clicked, this, &frmCDPlay::cmdLookupCD_Click);
    connect(cmdAddCD, &QPushButton::clicked, this, &frmCDPlay::cmdAddCD_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCDPlay::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCDPlay::cmdClose_Click);

    // The layout has to be worked out before minimumSizeHint() is asked. The larger of that hint
    // and the design size wins: 7200 twips are 480 pixels at 96 dpi, and a wider hint from large
    // fonts replaces it.
    layout->activate();
    resize(minimumSizeHint().expandedTo(
        QSize(TwipsToPixels(7200, logicalDpiX()), TwipsToPixels(7600, logicalDpiX()))));
    KeepFixedSize(*this);
}

void frmCDPlay::SetDeviceProperties()
{
    MMControl1->SetDeviceType(QStringLiteral("CDAudio"));
    // An empty or one-blank drive name does not sort after " ", so no file name is set then; "D"
    // does and is turned into a path.
    if (gCDDrive > QStringLiteral(" "))
        MMControl1->SetFileName(CdDrivePath(gCDDrive));
}

// Puts the window into its starting state and opens the device. The result of "Open" is not looked
// at here: a drive in use leaves the mode NotOpen, which Form_Activate finds when the window is
// shown.
void frmCDPlay::Form_Load()
{
    Hourglass::SetBusy();
    cmbScanTime->setCurrentText(QStringLiteral("10"));
    sRun.discTOC.clear();
    SetDeviceProperties();
    (void)MMControl1->Command(QStringLiteral("Open"));
    // With Tmsf a position starts with the track number, so the grid handlers can pass a bare
    // track number as the start of that track.
    MMControl1->SetTimeFormat(CdTimeFormat::Tmsf);
    MMControl1->SetUpdateInterval(kStatusIntervalMs);
    if (MMControl1->Tracks() <= 0)
        return;
    // Opened again under a pause, the pause stays; otherwise the disc rests.
    if (mTransport.state != TransportState::Paused)
        mTransport.state = TransportState::Stopped;
    ShowTransport();
    for (QWidget* widget : std::initializer_list<QWidget*> { frameCDImage, cbRepeatTrack, cbRepeatAlbum })
        widget->show();
}

// Runs at each activation, but acts just when the device is not open and no wait is running yet.
// It tells the user why, starts the timer and makes a first try at once.
void frmCDPlay::Form_Activate()
{
    if (MMControl1->Mode() != CdMode::NotOpen || mOpenRetry->isActive())
        return;
    // No other program holds a disc image: the user is told why it cannot be read.
    if (const std::optional<Error> image = MMControl1->ImageProblem()) {
        SetStatus(image->description);
        // Set after SetStatus, which clears mStatusNews; the other way round the record of this
        // problem would be lost.
        mStatusNews.imageProblem = image->description;
        txtAlbumArtist->setText(QStringLiteral("The disc image cannot be read."));
        txtAlbum->setText(QStringLiteral("Waiting for the disc image to become readable..."));
    } else {
        SetStatus(QStringLiteral("Your CD drive is not available for use.  It is probably in use by another "
                                 "CD Player program.  Waiting for drive to become available..."));
        txtAlbumArtist->setText(QStringLiteral("CD device is not available for use."));
        txtAlbum->setText(QStringLiteral("Waiting for CD device to become available..."));
    }
    Hourglass::SetNormal();
    txtAlbumArtist->show();
    txtAlbum->show();
    // Never a busy loop: the timer tries again while the window goes on answering.
    mOpenRetry->start();
    // Comes after start(), because a try that succeeds stops the timer and hides the notices
    // again; a timer started later would tick on after the wait is over.
    RetryOpen();
}

bool frmCDPlay::WaitingForDrive() const
{
    return mOpenRetry->isActive();
}

void frmCDPlay::RetryOpen()
{
    if (mUnloaded) {
        mOpenRetry->stop();
        return;
    }
    // The device may have been opened by another path since the last tick; then no second "Open"
    // is sent. If it is still not open after the try, the notices and the timer stay for the next
    // tick.
    if (MMControl1->Mode() == CdMode::NotOpen) {
        SetDeviceProperties();
        (void)MMControl1->Command(QStringLiteral("Open"));
        if (MMControl1->Mode() == CdMode::NotOpen)
            return;
    }
    mOpenRetry->stop();
    // Form_Load set the format while the device was still closed, so it is set again on the open
    // one.
    MMControl1->SetTimeFormat(CdTimeFormat::Tmsf);
    txtAlbumArtist->hide();
    txtAlbum->hide();
}

// Reads the disc's TOC and fills the window from it. A matching album gives its artist, title,
// tracks and cover; a disc without one gets placeholder rows, a notice and the lookup button. An
// empty TOC clears just the playing time and length and leaves the list as it is, and a failed
// album query ends the method after its error is shown.
void frmCDPlay::GetAlbum()
{
    sRun.discTOC = ReadTocText(*MMControl1);
    if (sRun.discTOC.isEmpty()) {
        lblTotal_Playing_Time->clear();
        sRun.discLength.clear();
        return;
    }
    MMControl1->SetTimeFormat(CdTimeFormat::Tmsf);
    sRun.discLength = DiscLengthText(MMControl1->Length());
    lblTotal_Playing_Time->setText(QStringLiteral("Total playing time: ") + sRun.discLength);

    QList<LinkedAlbum> albums;
    if (auto error = AlbumsLinkedToToc(gDB, sRun.discTOC, albums)) {
        ShowError(*error);
        return;
    }
    if (albums.isEmpty()) {
        cmdLookupCD->show();
        txtAlbumArtist->setText(
            QStringLiteral("This disc is not in your database.  Track titles cannot be displayed until"));
        txtAlbum->setText(
            QStringLiteral("you look it up on the Internet or link an existing album to it.  See the help."));
        txtAlbumArtist->show();
        txtAlbum->show();
        // The rows must be in the table before the list is bound, since BindTrackList reads them
        // at once. When writing fails, the transaction leaves the old rows, and the list is not
        // bound to them.
        if (auto error = FillPlayTracks(gDB, sRun.discTOC)) {
            ShowError(*error);
            return;
        }
        BindTrackList([this] { DataTracks->BindPlayTracks(gDB); });
        cmdLookupCD->setFocus();
        return;
    }
    // Several matches are reported, and the player then goes on with the first one returned.
    if (albums.size() > 1)
        ShowMessage(LinkedAlbumsMessage(albums));
    const LinkedAlbum& album = albums.first();
    cmdLookupCD->hide();
    cmdAddCD->hide();
    std::optional<QString> artist;
    if (auto error = ArtistLineOf(gDB, album.artistId, artist))
        ShowError(*error);
    else if (artist)
        txtAlbumArtist->setText(*artist);
    txtAlbum->setText(album.title);
    txtAlbumArtist->show();
    txtAlbum->show();
    // The lambda holds a reference to the album, which is enough because BindTrackList calls it
    // before returning and keeps no copy.
    BindTrackList([this, &album] { DataTracks->BindAlbum(gDB, album.albumId); });
    ShowCover(album.titleUId);
}

// Runs `bind` and reads the rows with mBinding set, since the model reset can change the current
// cell and that must not start a track. The flag is lowered before ShowError, so it is not left up
// while the box waits.
void frmCDPlay::BindTrackList(const std::function<void()>& bind)
{
    mBinding = true;
    bind();
    const auto error = DataTracks->Refresh();
    mBinding = false;
    if (error)
        ShowError(*error);
    // Contents first, then the exceptions: AlbumID hidden, Title (column 2) taking the spare
    // width, Skip with a width of its own. Sizing to contents afterwards would undo the Skip
    // width.
    DBGridTracks->resizeColumnsToContents();
    DBGridTracks->setColumnHidden(0, true); // always 1 for an unknown disc; nothing to read there
    DBGridTracks->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    const QFontMetrics metrics = DBGridTracks->fontMetrics();
    // Room for the wider of the heading and "Yes", the square button, which is as wide as a row is
    // high, and 16 pixels of margin: a 24 pixel text and 30 pixel rows give 70.
    const int skipText = qMax(
        metrics.horizontalAdvance(QStringLiteral("Skip")), metrics.horizontalAdvance(QStringLiteral("Yes")));
    DBGridTracks->setColumnWidth(
        PlayTracksSource::kSkipColumn, skipText + DBGridTracks->verticalHeader()->defaultSectionSize() + 16);
    SetTracksListed(DataTracks->rowCount() > 0);
}

void frmCDPlay::SetTracksListed(bool listed)
{
    mTracksListed = listed;
    for (QWidget* widget :
        std::initializer_list<QWidget*> { DBGridTracks, lblClickTrack, Slider1, Line1, Line2, Line3 })
        widget->setVisible(listed);
}

// An empty path and a file that does not load both leave the pixmap null, so one test covers them;
// the cover is then hidden and the logo under it is seen.
void frmCDPlay::ShowCover(const QString& pictureKey)
{
    const QString path = PlayerThumbnailPath(gPicturesPath, pictureKey);
    QPixmap cover;
    if (!path.isEmpty())
        cover.load(path);
    if (cover.isNull()) {
        imgAlbumCover->clear();
        imgAlbumCover->hide();
        return;
    }
    imgAlbumCover->setPixmap(cover);
    imgAlbumCover->show();
}

// Each text starts with a fresh StatusNews, so a caller that wants a mark in it sets the mark
// afterwards.
void frmCDPlay::SetStatus(const QString& text)
{
    txtStatus->setPlainText(text);
    mStatusNews = StatusNews();
}

void frmCDPlay::ShowError(const Error& error)
{
    Message message = ErrorMessage(error);
    message.title.clear();
    ShowMessage(message);
}

// Style 3 marks the whole row and any other value, such as 2 for the Skip column, a single cell.
// The selection behaviour does not alter what is already selected, so the marquee is set anew.
void frmCDPlay::SetMarqueeStyle(int style)
{
    mMarqueeStyle = style;
    DBGridTracks->setSelectionBehavior(
        style == 3 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    ShowMarquee();
}

void frmCDPlay::ShowMarquee()
{
    QItemSelectionModel* selection = DBGridTracks->selectionModel();
    const QModelIndex current = DBGridTracks->currentIndex();
    if (!current.isValid()) {
        selection->clearSelection();
        return;
    }
    // NoUpdate is zero and adds nothing to ClearAndSelect, so outside style 3 the cell alone is
    // selected. Clearing first drops the row or cell marked before.
    selection->select(current,
        QItemSelectionModel::ClearAndSelect
            | (mMarqueeStyle == 3 ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

int frmCDPlay::GridCol() const
{
    const QModelIndex current = DBGridTracks->currentIndex();
    return current.isValid() ? current.column() : -1;
}

// Keeps the current row, or takes row 0 when there is none; on an empty list 0 < 0 fails and
// nothing moves. mBinding is not raised here, so a changed column runs DBGridTracks_RowColChange.
void frmCDPlay::SetGridCol(int column)
{
    const QModelIndex current = DBGridTracks->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row < DataTracks->rowCount())
        DBGridTracks->setCurrentIndex(DataTracks->index(row, column));
}

int frmCDPlay::CurrentTrackId() const
{
    const QModelIndex current = DBGridTracks->currentIndex();
    return current.isValid() ? DataTracks->TrackIdAt(current.row()) : 0;
}

QString frmCDPlay::CurrentSkipText() const
{
    const QModelIndex current = DBGridTracks->currentIndex();
    if (!current.isValid())
        return {};
    return DataTracks->index(current.row(), PlayTracksSource::kSkipColumn).data().toString();
}

// Moves the grid without touching the device: under mBinding the marquee follows, but no Stop,
// Seek or Play is sent. False means that the track is not in the list, and the current cell stays
// where it was.
bool frmCDPlay::MoveToTrack(int trackId)
{
    const int row = DataTracks->RowOfTrack(trackId);
    if (row < 0)
        return false;
    const int column = GridCol() < 0 ? 2 : GridCol(); // the title, AlbumID being hidden
    mBinding = true;
    DBGridTracks->setCurrentIndex(DataTracks->index(row, column));
    mBinding = false;
    return true;
}

bool frmCDPlay::TrackListBound() const
{
    return DataTracks->Bound() != PlayTracksSource::Table::None;
}

// Plays the current track from its start when nothing is playing. A click on another row has
// already gone through DBGridTracks_RowColChange; this one also serves a click on the row that was
// current before. Style 2 means the Skip column, where a click is not a wish to play.
void frmCDPlay::DBGridTracks_Click()
{
    if (mMarqueeStyle == 2 || mTransport.Playing())
        return;
    const int trackId = CurrentTrackId();
    if (trackId <= 0)
        return;
    sRun.scanning = false;
    (void)MMControl1->Command(QStringLiteral("Stop"));
    MMControl1->SetTo(trackId);
    if (auto error = MMControl1->Command(QStringLiteral("Seek")))
        return ShowError(*error);
    if (auto error = MMControl1->Command(QStringLiteral("Play")))
        return ShowError(*error);
    // Recorded once Play has been accepted, so a failed start leaves the earlier choice.
    sRun.chosenTrack = qint16(trackId);
}

// Acts on a move of the current cell made outside mBinding. In the Skip column, unless the
// transport is held, it stops the disc and places it at the start of the track without playing;
// otherwise it plays the newly current track. Take a move from track 3 to 5 in the Title column:
// the device stops, seeks to 5 and plays.
void frmCDPlay::DBGridTracks_RowColChange(int lastRow, int lastCol)
{
    Q_UNUSED(lastCol);
    const int trackId = CurrentTrackId();
    if (GridCol() == PlayTracksSource::kSkipColumn && !mTransport.Held()) {
        sRun.scanning = false;
        SetMarqueeStyle(2);
        lblClickTrack->hide();
        (void)MMControl1->Command(QStringLiteral("Stop"));
        StopTransport();
        MMControl1->SetTo(trackId);
        if (auto error = MMControl1->Command(QStringLiteral("Seek")))
            ShowError(*error);
        return;
    }
    SetMarqueeStyle(3);
    lblClickTrack->show();
    // lastRow is -1 when no cell was current before, which is no choice of a track. The Track()
    // test covers a move sideways within the row the device is on, so the song is not started
    // over.
    if (lastRow < 0 || trackId <= 0 || MMControl1->Track() == trackId)
        return;
    sRun.scanning = false;
    (void)MMControl1->Command(QStringLiteral("Stop"));
    sRun.chosenTrack = qint16(trackId);
    MMControl1->SetTo(trackId);
    if (auto error = MMControl1->Command(QStringLiteral("Seek")))
        return ShowError(*error);
    if (auto error = MMControl1->Command(QStringLiteral("Play")))
        ShowError(*error);
}

void frmCDPlay::DBGridTracks_ButtonClick(int colIndex)
{
    Q_UNUSED(colIndex);
    (void)MMControl1->Command(QStringLiteral("Stop"));
    SetMarqueeStyle(2);
    lblClickTrack->hide();
    StopTransport();
    const QModelIndex current = DBGridTracks->currentIndex();
    if (!current.isValid())
        return;
    bool skipped = false;
    mBinding = true;
    const auto error = DataTracks->ToggleSkip(current.row(), skipped);
    // The refresh has reset the model, so the view has no current cell, but `current` still holds
    // its row and column numbers. The cell is put back on an error too, and mBinding keeps this
    // from counting as a choice.
    DBGridTracks->setCurrentIndex(DataTracks->index(current.row(), current.column()));
    mBinding = false;
    if (error)
        return ShowError(*error);
    // A track just marked to be skipped does not stay the chosen one; 0 stands for none.
    if (skipped)
        sRun.chosenTrack = 0;
}

void frmCDPlay::cmdHelp_Click()
{
    frmHelp::ShowText(this, CdPlayHelpHeading(), CdPlayHelpBody(), HelpBody::Small);
}

void frmCDPlay::cmdClose_Click()
{
    close();
}

// The close is accepted in any case. The test keeps the cleanup from running twice, and the
// destructor makes the same test when Qt deletes the closed window.
void frmCDPlay::closeEvent(QCloseEvent* event)
{
    if (!mUnloaded)
        Form_Unload();
    event->accept();
}

void frmCDPlay::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange comes when the window loses activation as well, so isActiveWindow() picks
    // out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !mUnloaded)
        Form_Activate();
}

// Serves two watched objects. A press in the grid is just noted and goes on to the table; the
// slider's press, move, release and double click are swallowed, so QSlider does not move by its
// own rules and the player's handlers place it.
bool frmCDPlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGridTracks->viewport() && event->type() == QEvent::MouseButtonPress)
        mLastClick = static_cast<QMouseEvent*>(event)->position().toPoint();
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (watched == Slider1 && !mUnloaded && mouse) {
        // The slider handlers work in twips: 96 pixels at 96 dpi are 1440 twips.
        const auto twips = [this, mouse] { return mouse->position().x() * 1440.0 / logicalDpiX(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton)
                Slider1_MouseDown(twips());
            return true;
        case QEvent::MouseMove:
            // A move counts while a drag is under way; PlaceSlider sets the position before
            // Slider1_Scroll reacts to it.
            if (sRun.sliderDragging) {
                PlaceSlider(twips());
                Slider1_Scroll();
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (sRun.sliderDragging && mouse->button() == Qt::LeftButton)
                Slider1_MouseUp();
            return true;
        // The second press of a double click arrives as this event, and it starts no new drag.
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Stops the timer and the device, and reloads the catalog tree if a disc was added. mUnloaded goes
// up first: the commands below may raise status reports, which must not touch a window that is
// closing.
void frmCDPlay::Form_Unload()
{
    mUnloaded = true;
    Hourglass::SetNormal();
    sRun.scanning = false;
    mOpenRetry->stop();
    // Status reports are turned off before the device is stopped and closed. Both results are
    // dropped, as the window closes whether or not the commands succeed.
    MMControl1->SetUpdateInterval(0);
    (void)MMControl1->Command(QStringLiteral("Stop"));
    (void)MMControl1->Command(QStringLiteral("Close"));
    if (sRun.discAdded) {
        sRun.discAdded = false;
        // The main window may have closed meanwhile: never load it again here.
        if (RolesThere() && mTree.IsLoaded())
            mTree.ReloadTree();
    }
}

} // namespace alv
