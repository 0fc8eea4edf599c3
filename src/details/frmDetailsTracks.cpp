// The Tracks page of the details window: the album's tracks in a grid and the
// current track in boxes, both on one model of the album's rows. A row's
// edits are written when the row is left, together with the album's total,
// and its tree node follows; inserting and deleting keep the album's count,
// total and nodes in step.

#include "details/frmDetails.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/ButtonPictures.h"
#include "common/CaptionButton.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "common/RatingBox.h"
#include "common/RegionalText.h"
#include "common/TrackRules.h"
#include "details/DetailsWidgets.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "shared/AlbumTime.h"
#include "shared/NodeKeys.h"
#include "shared/TrackWidgets.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace alv {

namespace {

// A box without a limit of its own.
constexpr int kNoLimit = 32767;

// The width is taken from the zero digit in the box's font at the time of the call, plus 14 pixels
// of room around the text. Four characters of 7 pixels each give 4 * 7 + 14 = 42. The width is
// fixed, so a font set later would not be followed.
void WidthForChars(QWidget* box, int chars)
{
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 14);
}

// Grid column widths are given in hundredths of a millimetre.
int HundredthsOfMmToPixels(int hundredths, double dpi)
{
    // An inch is 2540 hundredths of a millimetre, so dividing by 2540 and multiplying by the dots
    // per inch gives pixels, rounded to the nearest. At 96 dpi the grid's widths 873, 5503 and
    // 1191 become 33, 208 and 45 pixels.
    return qRound(hundredths * dpi / 2540.0);
}

// What a track box shows.
QString BoxText(const QWidget* box)
{
    // The casts try the three kinds of box the page binds. ReadBackKeepingEdits uses the result to
    // carry typed text over a re-read, so a new kind of bound box needs its own branch here or its
    // text would come back blank.
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    return QString();
}

// A Null that still has the string type, so it is bound as a text Null when the row is written.
QVariant NullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A cleared box is stored as Null, not as an empty string. Reading goes the other way through
// NullToBlankText, so comparisons in this code set blank text against blank text and do not see
// Null and empty as a change.
QVariant TextOrNull(const QString& text)
{
    return text.isEmpty() ? NullText() : QVariant(text);
}

// Runs `act` when one of the watched widgets is pressed with the mouse.
class PressWatcher : public QObject {
public:
    PressWatcher(QObject* parent, std::function<void()> act) : QObject(parent), mAct(std::move(act)) { }

protected:
    // The action runs before the watched widget gets the press. The base filter lets the event
    // through, so the click still does its normal work as well, such as moving the grid's cursor.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            mAct();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mAct;
};

// Runs `act` when a watched widget is shown or resized.
class GeometryWatcher : public QObject {
public:
    GeometryWatcher(QObject* parent, std::function<void()> act) : QObject(parent), mAct(std::move(act)) { }

protected:
    // The action may itself resize a watched widget, which brings the filter back in. That ends by
    // itself as long as the action sets the same geometry the second time, because Qt sends no
    // Resize when the size stays the same.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            mAct();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mAct;
};

// Fills the track boxes from the current row; Null shows blank. The page
// writes the boxes the user changed itself, so the boxes keep their own
// keys (Escape, Tab, Enter) as in any other box.
class TrackBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The mapper calls this when its row is set and again when the model reports a change in a
    // bound cell of that row. The second case is why code that writes to the model for the current
    // row raises mFillingTrack around it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        ShowStoredText(editor, NullToBlankText(index.data(Qt::EditRole)));
    }

    // Nothing is written through the mapper. WriteTrackRow puts the marked boxes into the model,
    // so it alone decides which fields of a row change and when.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

protected:
    // The mapper installs its delegate as an event filter on the mapped boxes. The base filter
    // would also commit and close an editor when it loses the focus, which is meant for cell
    // editors and not for boxes that stay on the page.
    bool eventFilter(QObject*, QEvent*) override { return false; }
};

// The grid's cells: the Track column is never edited in place, the Duration
// column takes only a duration's characters, and every edit is followed by
// the page's after-edit rule.
class TrackGridDelegate : public DurationCellDelegate {
public:
    TrackGridDelegate(QObject* parent, int trackColumn, int durationColumn,
        std::function<void(const QModelIndex&)> afterEdit)
        : DurationCellDelegate(parent, durationColumn), mTrack(trackColumn), mAfterEdit(std::move(afterEdit))
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // With no editor returned the view opens none, so a number can only be changed through
        // txtTrack, where duplicates are checked before anything reaches the model.
        if (index.column() == mTrack)
            return nullptr;
        return DurationCellDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(NullToBlankText(index.data(Qt::EditRole)));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The cell is written only when its text differs from what the model holds. Opening a Null
        // title and leaving it blank therefore does not make the model dirty, and the row is not
        // written or stamped for it.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (line->text() != NullToBlankText(index.data(Qt::EditRole)))
                model->setData(index, TextOrNull(line->text()));
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
        // This runs even when the text was unchanged, and after the model has the new value,
        // because the after-edit rule reads the cell back from the model.
        mAfterEdit(index);
    }

private:
    int mTrack;
    std::function<void(const QModelIndex&)> mAfterEdit;
};

// The track grid; a cell being edited can be ended as leaving it would end
// it, or dropped.
class TrackGrid : public QTableView {
public:
    using QTableView::QTableView;

    void EndCellEdit() { CloseCellEditor(true); }
    void DropCellEdit() { CloseCellEditor(false); }

private:
    // Committing passes through the delegate's setModelData, so the model holds the text and the
    // after-edit rule has run by the time this returns. NoHint keeps the view from opening an
    // editor in the next cell. Without an open editor the call does nothing.
    void CloseCellEditor(bool commit)
    {
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            if (commit)
                commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

} // namespace

// The grid pointer is tested because the page's controls may not have been built. The cast relies
// on BuildTrackControls making the grid as a TrackGrid.
frmDetails::~frmDetails()
{
    // A cell still being edited is dropped here: hiding the window would
    // write it into a window that is going.
    if (DBGridTracks)
        static_cast<TrackGrid*>(DBGridTracks)->DropCellEdit();
}

// ---- Controls ------------------------------------------------------------------------

void frmDetails::BuildTracksPage()
{
    // The order matters: the layout places widgets made by the first two steps, and the
    // connections need both the widgets and the finished layout. No table is read here; GetTracks
    // binds the model on its first call.
    BuildTrackControls();
    BuildTrackCommands();
    LayOutTracksPage();
    ConnectTracksPage();
}

// The grid, the boxes and their labels.
void frmDetails::BuildTrackControls()
{
    QFrame* page = frameTracks;
    DataTracks = new QSqlTableModel(this, gDB);
    DataTracks->setObjectName(QStringLiteral("DataTracks"));
    // With manual submit, cell changes stay in the model's cache until WriteTrackRow calls
    // submitAll. That lets the total and the row be written in one transaction, and lets isDirty
    // tell whether the grid has something pending.
    DataTracks->setEditStrategy(QSqlTableModel::OnManualSubmit);

    // It has to be a TrackGrid, since the destructor and DataTracks_Validate cast the pointer back
    // to that type to end or drop a cell edit.
    DBGridTracks = Named(new TrackGrid(page), "DBGridTracks");
    DBGridTracks->verticalHeader()->hide();
    DBGridTracks->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridTracks->horizontalHeader()->setHighlightSections(false);
    DBGridTracks->setWordWrap(false);
    DBGridTracks->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridTracks->verticalHeader()->setDefaultSectionSize(DBGridTracks->fontMetrics().height() + 6);

    lblTrack = MakeLabel(page, "lblTrack", QStringLiteral("Track:"));
    txtTrack = MakeBox(page, "txtTrack", 4);
    lblDuration = MakeLabel(page, "lblDuration", QStringLiteral("Duration:"));
    txtDuration = MakeBox(page, "txtDuration", 10, "Format is minutes:seconds, like 3:59");
    lblTrackTitle = MakeLabel(page, "lblTrackTitle", QStringLiteral("Title:"));
    txtTrackTitle = MakeBox(page, "txtTrackTitle", 120);
    lblTrackArtist = MakeLabel(page, "lblTrackArtist", QStringLiteral("Artist:"));
    txtTrackArtist = MakeBox(
        page, "txtTrackArtist", kNoLimit, "The artist for this track.  Used for compilation albums.");
    cmdListTrackArtists = Named(new QPushButton(QStringLiteral("..."), page), "cmdListTrackArtists");
    QFont bold = cmdListTrackArtists->font();
    bold.setBold(true);
    cmdListTrackArtists->setFont(bold);
    cmdListTrackArtists->setToolTip(
        QStringLiteral("Click this button to choose from a list of artists in your database."));
    cmdListTrackArtists->setFixedWidth(
        cmdListTrackArtists->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    lblTrackComposer = MakeLabel(page, "lblTrackComposer", QStringLiteral("Compsr:"));
    txtTrackComposer = MakeBox(page, "txtTrackComposer", kNoLimit, "The composer of this track.");
    lblTrackRating = MakeLabel(page, "lblTrackRating", QStringLiteral("Rating:"));
    cmbTrackRating = Named(new QComboBox(page), "cmbTrackRating");
    cmbTrackRating->setToolTip(
        QStringLiteral("Give this song your rating of how good it is, with 5 stars being the highest."));
    lblRatingText = MakeLabel(page, "lblRatingText", QStringLiteral("(1 to 5 stars)"));
    lblBPM = MakeLabel(page, "lblBPM", QStringLiteral("BPM:"));
    txtBPM = MakeBox(page, "txtBPM", 4, "Beats per Minute");
    lblTrackNotes = MakeLabel(page, "lblTrackNotes", QStringLiteral("Notes:"));
    txtTrackNotes = Named(new QPlainTextEdit(page), "txtTrackNotes");
    lblLyrics = MakeLabel(page, "lblLyrics", QStringLiteral("Lyrics:"));
    txtLyrics = Named(new QPlainTextEdit(page), "txtLyrics");
    for (QPlainTextEdit* box : { txtTrackNotes, txtLyrics }) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control as in the single-line boxes, instead of putting a tab
        // character into the text.
        box->setTabChangesFocus(true);
        // Two lines at least, so the page fits the window's usual height.
        box->setMinimumHeight(box->fontMetrics().lineSpacing() * 2 + 2 * box->frameWidth() + 8);
    }
    lblLastTrackUpdateByUser = MakeLabel(page, "lblLastTrackUpdateByUser", QString());
    lblLastTrackUpdateByUser->setAlignment(Qt::AlignCenter);

    // The list is not put into a layout. It floats over the page, and LayOutTracksPage gives it
    // its place whenever the page or the list is shown or resized.
    lbTrackArtists = Named(new QListWidget(page), "lbTrackArtists");

    WidthForChars(txtTrack, 4);
    WidthForChars(txtDuration, 7);
    WidthForChars(txtBPM, 4);
    cmbTrackRating->setFixedWidth(
        cmbTrackRating->fontMetrics().horizontalAdvance(QStringLiteral("*****")) + 40);
}

// The four large buttons below the grid, and the music file's box and buttons.
void frmDetails::BuildTrackCommands()
{
    QFrame* page = frameTracks;
    auto command = [page](const char* caption, const char* name, const char* tip, const char* picture) {
        auto* button = Named(new CaptionButton(QLatin1String(caption), page), name);
        button->setToolTip(QLatin1String(tip));
        button->SetPicture(ButtonPicture(QLatin1String(picture)));
        button->setAutoDefault(false);
        return button;
    };
    cmdAddNew = command("&Insert track", "cmdAddNew", "Add a new track to this album.", "addtrack");
    cmdAddNew->setFont(DesignFont(QStringLiteral("Arial"), 8.25));
    cmdTrackDelete = command("&Delete track", "cmdTrackDelete", "Deletes the current track.", "delete");
    cmdTrackArrange = command(
        "&Move tracks", "cmdTrackArrange", "Displays screen for re-arranging track order.", "movetracks");
    cmdPrintNotesLyrics = command(
        "P&rint", "cmdPrintNotesLyrics", "Prints Notes and Lyrics (if any) for the current track.", "print");
    // One size for the row, whatever each caption and its font.
    QSize commandSize;
    // The size starts as invalid (-1 by -1), and expandedTo takes the larger width and the larger
    // height separately. Hints of 60 by 40 and 50 by 44 therefore give 60 by 44, which may be the
    // hint of neither button.
    for (QPushButton* button : { cmdAddNew, cmdTrackDelete, cmdTrackArrange, cmdPrintNotesLyrics })
        commandSize = commandSize.expandedTo(button->sizeHint());
    for (QPushButton* button : { cmdAddNew, cmdTrackDelete, cmdTrackArrange, cmdPrintNotesLyrics })
        button->setMinimumSize(commandSize);

    lblMusicFile = MakeLabel(page, "lblMusicFile", QStringLiteral("Music file name"));
    cmdPlayTrack = Named(new QPushButton(QStringLiteral("&Play"), page), "cmdPlayTrack");
    cmdPlayTrack->setToolTip(QStringLiteral("Plays or opens the file name shown below."));
    cmdPlayTrack->setEnabled(false);
    cmdMusicFileBrowse = Named(new QPushButton(QStringLiteral("&Browse..."), page), "cmdMusicFileBrowse");
    cmdMusicFileBrowse->setToolTip(
        QStringLiteral("Lets you select the file name to associate with this track."));
    // An auto-default button in a dialog can be clicked by Enter pressed in another control.
    // Turning it off keeps Enter in a text box from browsing for a file or playing one.
    for (QPushButton* button : { cmdListTrackArtists, cmdPlayTrack, cmdMusicFileBrowse })
        button->setAutoDefault(false);
    txtMusicFileName = MakeBox(
        page, "txtMusicFileName", 255, "Name of .mp3, .wav, .wma file, etc., containing this song.");
}

void frmDetails::LayOutTracksPage()
{
    // The grid on the left, the current track on the right, the commands and
    // the music file along the bottom.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    // The stretch goes in front of the widget whose index is stretchAt, which pushes that widget
    // and those after it to the right. With 1, the number row becomes track box, gap, duration
    // label, duration box. The returned row has no owner until it is added to another layout.
    auto line = [](std::initializer_list<QWidget*> widgets, int stretchAt) {
        auto* row = new QHBoxLayout;
        int index = 0;
        for (QWidget* widget : widgets) {
            if (index++ == stretchAt)
                row->addStretch();
            row->addWidget(widget);
        }
        return row;
    };
    QHBoxLayout* number = line({ txtTrack, lblDuration, txtDuration }, 1);
    QHBoxLayout* rating = line({ cmbTrackRating, lblRatingText, lblBPM, txtBPM }, 2);
    // Set, not inherited: the grid's two spacings differ, which would leave these rows none.
    for (QHBoxLayout* row : { number, rating })
        row->setSpacing(fields->horizontalSpacing());
    fields->addWidget(lblTrack, 0, 0);
    fields->addLayout(number, 0, 1);
    fields->addWidget(lblTrackTitle, 1, 0);
    fields->addWidget(txtTrackTitle, 1, 1);
    fields->addWidget(lblTrackArtist, 2, 0);
    auto* artist = new QHBoxLayout;
    artist->setSpacing(0);
    artist->addWidget(txtTrackArtist, 1);
    artist->addWidget(cmdListTrackArtists);
    fields->addLayout(artist, 2, 1);
    fields->addWidget(lblTrackComposer, 3, 0);
    fields->addWidget(txtTrackComposer, 3, 1);
    fields->addWidget(lblTrackRating, 4, 0);
    fields->addLayout(rating, 4, 1);
    fields->addWidget(lblTrackNotes, 5, 0, Qt::AlignTop);
    fields->addWidget(txtTrackNotes, 5, 1);
    fields->addWidget(lblLyrics, 6, 0, Qt::AlignTop);
    fields->addWidget(txtLyrics, 6, 1);
    // Only the notes and lyrics rows stretch, and by equal shares, so extra height goes to the two
    // multi-line boxes and the single-line rows keep theirs.
    fields->setRowStretch(5, 1);
    fields->setRowStretch(6, 1);
    fields->setColumnStretch(1, 1);

    auto* middle = new QHBoxLayout;
    // The grid gets no stretch factor because GetTracks fixes its width to its columns; the extra
    // width goes to the boxes beside it.
    middle->addWidget(DBGridTracks);
    middle->addLayout(fields, 1);

    auto* commands = new QHBoxLayout;
    commands->setSpacing(4);
    for (QPushButton* button : { cmdAddNew, cmdTrackDelete, cmdTrackArrange, cmdPrintNotesLyrics })
        commands->addWidget(button);
    auto* music = new QVBoxLayout;
    music->setSpacing(2);
    music->addLayout(line({ lblMusicFile, cmdPlayTrack, cmdMusicFileBrowse }, 1));
    music->addWidget(txtMusicFileName);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(commands);
    bottom->addSpacing(8);
    bottom->addLayout(music, 1);

    // Below the header pair the frame already holds (its last item is a stretch).
    auto* layout = static_cast<QVBoxLayout*>(frameTracks->layout());
    // takeAt hands the item over to the caller, hence the delete. If the stretch stayed, it would
    // take part of the height meant for the grid and the boxes. This depends on the stretch being
    // the last item when the page is laid out.
    if (QLayoutItem* stretch = layout->takeAt(layout->count() - 1))
        delete stretch;
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addLayout(middle, 1);
    layout->addWidget(lblLastTrackUpdateByUser);
    layout->addLayout(bottom);

    // The pick list covers the right of the page below the artist box.
    auto placeList = [this] {
        // The artist box is mapped into the frame's coordinates because the list is a child of the
        // frame. With the box's lower left corner at 400, 150 in a frame of 700 by 500, the list
        // gets 400, 150 and a size of 292 by 350, leaving the 8 pixel right margin free.
        const QPoint below = txtTrackArtist->mapTo(frameTracks, QPoint(0, txtTrackArtist->height()));
        lbTrackArtists->setGeometry(
            below.x(), below.y(), frameTracks->width() - below.x() - 8, frameTracks->height() - below.y());
        // Raised so that it covers the boxes it lies on; siblings in a frame otherwise keep their
        // stacking order.
        lbTrackArtists->raise();
    };
    // The list is watched as well as the frame, so its place is worked out afresh at the moment it
    // is shown, when the artist box has its final position.
    auto* geometry = new GeometryWatcher(this, placeList);
    frameTracks->installEventFilter(geometry);
    lbTrackArtists->installEventFilter(geometry);
}

// The pick list, the edits, the checks and the commands.
void frmDetails::ConnectTracksPage()
{
    // Clicks elsewhere on the page put the pick list away.
    auto* presses = new PressWatcher(this, [this] { HideTrackArtists(); });
    // For the grid the viewport is watched, since a table view's cells receive mouse presses there
    // and not on the view itself.
    for (QWidget* widget : std::initializer_list<QWidget*> { frameTracks, DBGridTracks->viewport(), lblTrack,
             lblTrackTitle, lblTrackArtist, lblTrackComposer, lblTrackRating, lblTrackNotes, lblLyrics,
             lblDuration, lblMusicFile, txtTrack, txtTrackTitle, txtDuration, txtMusicFileName,
             txtTrackAlbumArtist, txtTrackAlbumTitle })
        widget->installEventFilter(presses);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDetails::HideTrackArtists);

    new MusicFileControls(txtMusicFileName, cmdPlayTrack, cmdMusicFileBrowse); // owned by the box
    mTrackArtists = new TrackArtistList(lbTrackArtists, cmdListTrackArtists, txtTrackArtist);
    auto* rating = new RatingBox(cmbTrackRating, lblRatingText);
    lblRatingText->setText(QStringLiteral("(1 to 5 stars)"));

    // Edits: every change of a bound box that does not come from the row.
    for (QLineEdit* box :
        { txtTrack, txtTrackTitle, txtTrackArtist, txtTrackComposer, txtDuration, txtBPM, txtMusicFileName })
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            // The text is marked first and judged second. txtTrack_Change and txtBPM_Change take
            // the mark away again when they refuse the text, so with the order reversed refused
            // text would stay marked and be written.
            if (mFillingTrack)
                return;
            MarkTrackEdited(box);
            if (box == txtTrack)
                txtTrack_Change();
            else if (box == txtBPM)
                txtBPM_Change();
        });
    for (QPlainTextEdit* box : { txtTrackNotes, txtLyrics })
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] { MarkTrackEdited(box); });
    connect(rating, &RatingBox::Edited, this, [this] { MarkTrackEdited(cmbTrackRating); });
    txtDuration->installEventFilter(new DurationKeys(txtDuration));
    // Typing into a Duration cell that is not yet being edited starts the edit.
    DBGridTracks->installEventFilter(new DurationKeys(
        DBGridTracks, [this] { return DBGridTracks->currentIndex().column() == TrackColumn("Duration"); }));

    // A check returns false to hold the user in the box. The insert and delete commands ask for
    // the same checks through CheckFocused, so a rule added here applies to them too.
    mLeaveChecks->Add(txtTrack, [this] { return txtTrack_Validate(); });
    mLeaveChecks->Add(txtDuration, [this] { return txtDuration_Validate(); });
    mLeaveChecks->Add(txtBPM, [this] { return txtBPM_Validate(); });
    mLeaveChecks->Add(txtTrackArtist, [this] { return txtTrackArtist_Validate(); });

    connect(cmdAddNew, &QPushButton::clicked, this, &frmDetails::cmdAddNew_Click);
    connect(cmdTrackDelete, &QPushButton::clicked, this, &frmDetails::cmdTrackDelete_Click);
    connect(cmdTrackArrange, &QPushButton::clicked, this, &frmDetails::cmdTrackArrange_Click);
    connect(cmdPrintNotesLyrics, &QPushButton::clicked, this, &frmDetails::cmdPrintNotesLyrics_Click);
}

// The result is -1 for a field the table does not have, and also before GetTracks has set the
// table. GetTracks uses that to find out whether the table could be opened.
int frmDetails::TrackColumn(const char* field) const
{
    return DataTracks->fieldIndex(QLatin1String(field));
}

// The set holds the boxes whose text differs by the user's doing from what was shown.
// WriteTrackRow writes just those fields, so a row's other columns are left as stored. Marking a
// box twice changes nothing.
void frmDetails::MarkTrackEdited(QWidget* box)
{
    if (!mFillingTrack)
        mTrackEdits.insert(box);
}

// Commands may call this before the page's connections exist, when there is no list to hide.
void frmDetails::HideTrackArtists()
{
    if (mTrackArtists)
        mTrackArtists->Hide();
}

// ---- Binding and the current row -----------------------------------------------------

std::optional<Error> frmDetails::GetTracks()
{
    // The model, the grid and the mapper are set up on the first call only. Later calls, for
    // another album or a refresh, keep them and change just the filter and the rows, so signals
    // are not connected twice.
    if (mTracksBound) {
        // A new binding writes the row being left, as moving off it would.
        DataTracks_Validate();
    } else {
        DataTracks->setTable(QStringLiteral("tblTracks"));
        // A table that cannot be read leaves the model without fields. Returning before
        // mTracksBound is set keeps the other methods away from a half-made page and lets the next
        // call try the set-up again.
        if (TrackColumn("TrackID") < 0)
            return ErrorOf(DataTracks->lastError());
        DataTracks->setHeaderData(TrackColumn("TrackID"), Qt::Horizontal, QStringLiteral("Track"));
        DBGridTracks->setModel(DataTracks);
        DBGridTracks->setItemDelegate(new TrackGridDelegate(DBGridTracks, TrackColumn("TrackID"),
            TrackColumn("Duration"), [this](const QModelIndex& cell) { DBGridTracks_AfterColEdit(cell); }));
        const double dpi = DBGridTracks->logicalDpiX();
        const QList<QPair<const char*, int>> shown
            = { { "TrackID", 873 }, { "Title", 5503 }, { "Duration", 1191 } };
        // Hiding the columns first and then showing the three wanted ones keeps a column added to
        // the table out of the grid without a change here.
        for (int column = 0; column < DataTracks->columnCount(); ++column)
            DBGridTracks->setColumnHidden(column, true);
        int width = 0;
        QHeaderView* header = DBGridTracks->horizontalHeader();
        for (const auto& [field, hundredths] : shown) {
            const int column = TrackColumn(field);
            DBGridTracks->setColumnHidden(column, false);
            // The column's set width, or what its caption needs at the desktop's font.
            header->resizeSection(
                column, std::max(HundredthsOfMmToPixels(hundredths, dpi), header->sectionSizeHint(column)));
            width += DBGridTracks->columnWidth(column);
        }
        // At 96 dpi the columns ask for 33 + 208 + 45 = 286 pixels unless a caption needs more.
        // The scroll bar and both frame edges are added so that no column is cut off when the bar
        // appears.
        DBGridTracks->setFixedWidth(
            width + DBGridTracks->verticalScrollBar()->sizeHint().width() + 2 * DBGridTracks->frameWidth());
        // Connected after setModel, because setting the model gives the view a new selection model
        // and a connection to the earlier one would never fire for this grid.
        connect(DBGridTracks->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { DBGridTracks_RowColChange(current); });

        mTrackMapper = new QDataWidgetMapper(this);
        mTrackMapper->setModel(DataTracks);
        mTrackMapper->setItemDelegate(new TrackBoxDelegate(mTrackMapper));
        // With manual submit the mapper does not write when a box is left; leaving the row does
        // that.
        mTrackMapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
        // BPM is kept in the TitleThe column. WriteTrackRow has its own list of boxes and fields,
        // and the two must agree, or a box would show one column and write another.
        const QList<QPair<QWidget*, const char*>> bound
            = { { txtTrack, "TrackID" }, { txtTrackTitle, "Title" }, { txtTrackArtist, "ArtistFullName" },
                  { txtTrackComposer, "Composer" }, { cmbTrackRating, "Rating" }, { txtDuration, "Duration" },
                  { txtBPM, "TitleThe" }, { txtTrackNotes, "Notes" }, { txtLyrics, "Lyrics" },
                  { txtMusicFileName, "FileName" } };
        for (const auto& [box, field] : bound)
            mTrackMapper->addMapping(box, TrackColumn(field));
        mTracksBound = true;
    }
    // The album's id as a number: the filter holds nothing typed.
    DataTracks->setFilter(QStringLiteral("AlbumID = %1").arg(IdOfKey(mAlbumKey).value_or(0)));
    // Sorting takes effect at the next select, which SelectTracks does below. Ordering by number
    // is what makes a renumbered track move to another row after it is written.
    DataTracks->setSort(TrackColumn("TrackID"), Qt::AscendingOrder);

    // A window opened on a track shows that track at its first visit.
    std::optional<qint32> opened;
    // Only the first binding looks at the tree's selected node. If the node's text gives no
    // number, opened stays empty and SelectTracks picks the fallback row; later bindings do the
    // same.
    if (!mTracksPositioned && mRequest.detailsTable.startsWith(QLatin1String("tblTracks")))
        opened = TrackNumberOfNodeText(SelectedNodeText());
    mTracksPositioned = true;
    return SelectTracks(opened);
}

// This re-reads the rows and makes one current: the named track if it is there, else the fallback
// row held within the rows. After deleting row 4 of rows 0 to 4, four are left and clamp(4, 0, 3)
// gives 3, the last one. With no rows, or after a failed read, the boxes are blanked. Pending
// edits are lost, so callers write or save them first.
std::optional<Error> frmDetails::SelectTracks(std::optional<qint32> trackId, int fallbackRow)
{
    if (auto error = SelectAllTracks()) {
        ShowTrackRow(-1);
        return error;
    }
    int row = trackId ? RowOfTrack(*trackId) : -1;
    const int rows = DataTracks->rowCount();
    if (row < 0 && rows > 0)
        row = std::clamp(fallbackRow, 0, rows - 1);
    ShowTrackRow(row);
    return std::nullopt;
}

std::optional<Error> frmDetails::SelectAllTracks()
{
    // Re-reading resets the model, and a cursor change coming from that must not be taken for the
    // user moving to another row, which would try to write a row in the middle of the read.
    mMovingTrackRow = true;
    const bool read = DataTracks->select();
    // With some drivers Qt loads a result in batches, and rowCount then tells only what is loaded.
    // RowOfTrack and the totals walk the rows by rowCount, so an incomplete load would miss
    // duplicates and shorten the total.
    while (read && DataTracks->canFetchMore())
        DataTracks->fetchMore();
    mMovingTrackRow = false;
    return read ? std::nullopt : std::optional<Error>(ErrorOf(DataTracks->lastError()));
}

// This searches the model as it stands, including numbers not yet submitted, and returns -1 when
// no row has the number. Row positions change with each re-read, so callers hold on to the track
// number and look the row up again.
int frmDetails::RowOfTrack(qint32 trackId) const
{
    const int column = TrackColumn("TrackID");
    for (int row = 0; row < DataTracks->rowCount(); ++row)
        if (DataTracks->index(row, column).data().toLongLong() == trackId)
            return row;
    return -1;
}

// The flag is put back to its former value, not just lowered, because ShowTrackRow calls this
// while it is filling itself. Lowering it there would make the boxes filled afterwards count as
// edited.
void frmDetails::FillTrackBox(QWidget* box, const QString& text)
{
    const bool filling = mFillingTrack;
    mFillingTrack = true;
    ShowStoredText(box, text);
    mFillingTrack = filling;
}

void frmDetails::ShowTrackRow(int row)
{
    mFillingTrack = true;
    if (row >= 0) {
        // The mapper ignores an index outside its rows, so the case without a row has to blank the
        // boxes one by one below.
        mTrackMapper->setCurrentIndex(row);
    } else {
        for (QWidget* box :
            std::initializer_list<QWidget*> { txtTrack, txtTrackTitle, txtTrackArtist, txtTrackComposer,
                cmbTrackRating, txtDuration, txtBPM, txtTrackNotes, txtLyrics, txtMusicFileName })
            FillTrackBox(box, QString());
    }
    mFillingTrack = false;
    // Cleared after the boxes are filled, so the new row starts with nothing to write. The copy
    // taken next is the measure for later changes: grid edits are found by comparing cells with
    // it, and it keeps the number under which the row is stored even while another is typed.
    mTrackEdits.clear();
    mTrackStored = row >= 0 ? DataTracks->record(row) : QSqlRecord();
    // The grid's cursor follows the boxes only if it is on another row, so a call for the row it
    // is already on does not move it off its column. The guard keeps this move from coming back as
    // a row change.
    if (row >= 0 && DBGridTracks->currentIndex().row() != row) {
        mMovingTrackRow = true;
        DBGridTracks->setCurrentIndex(DataTracks->index(row, TrackColumn("Title")));
        mMovingTrackRow = false;
    }
    // Called last, because it reads the stored copy of the row and the row count.
    DataTracks_Reposition();
}

void frmDetails::DataTracks_Reposition()
{
    lblLastTrackUpdateByUser->setText(
        TrackUpdatedLine(mTrackStored.value(QStringLiteral("LastUpdateByUser"))));
    QWidget* const controls[] = { txtTrack, lblTrack, txtDuration, lblDuration, txtTrackArtist,
        lblTrackArtist, cmdListTrackArtists, txtTrackComposer, lblTrackComposer, txtTrackTitle, lblTrackTitle,
        cmbTrackRating, lblTrackRating, lblRatingText, txtBPM, lblBPM, txtTrackNotes, lblTrackNotes,
        txtLyrics, lblLyrics, txtMusicFileName, lblMusicFile, cmdMusicFileBrowse, cmdPlayTrack };
    // The boxes, their labels and three of the commands are put away when the album has no tracks,
    // while the insert button stays available. mNoTrackRows remembers that state, so the controls
    // are shown again once, when a first track arrives, and not touched on each ordinary row
    // change.
    if (DataTracks->rowCount() == 0) {
        mNoTrackRows = true;
        for (QPushButton* button : { cmdPrintNotesLyrics, cmdTrackDelete, cmdTrackArrange })
            button->setEnabled(false);
        for (QWidget* control : controls)
            control->hide();
    } else if (mNoTrackRows) {
        mNoTrackRows = false;
        cmdPrintNotesLyrics->setEnabled(true);
        cmdTrackDelete->setEnabled(true);
        cmdTrackArrange->setEnabled(true);
        for (QWidget* control : controls)
            control->show();
    }
}

void frmDetails::DBGridTracks_RowColChange(const QModelIndex& current)
{
    // The first test drops moves made by the page itself. Without a current cell or a mapper there
    // is no row to leave or to show.
    if (mMovingTrackRow || !current.isValid() || !mTrackMapper)
        return;
    const int trackColumn = TrackColumn("TrackID");
    // Track numbers are changed in the box only: the cursor moves on to the title.
    const int column = current.column() == trackColumn ? TrackColumn("Title") : current.column();
    int row = current.row();
    if (row != mTrackMapper->currentIndex()) {
        // The number is read before the row left is written, since the write can reorder the rows.
        // With tracks 1, 2 and 3, renumbering track 1 to 5 and clicking track 3 in row 2 leaves
        // the order 2, 3, 5, and track 3 is then found in row 1.
        const qint32 target = DataTracks->index(row, trackColumn).data().toInt();
        if (!DataTracks_Validate()) {
            // The row left could not be written: it stays current with its edits.
            mMovingTrackRow = true;
            DBGridTracks->setCurrentIndex(
                DataTracks->index(mTrackMapper->currentIndex(), TrackColumn("Title")));
            mMovingTrackRow = false;
            return;
        }
        // Writing may have re-read the rows; the track moved to keeps its number.
        if (const int moved = RowOfTrack(target); moved >= 0)
            row = moved;
        ShowTrackRow(row);
    }
    // Showing the row may have put the cursor on the title. This restores the column the user
    // clicked, or moves from the Track column to the title, when only the column changed as well.
    if (DBGridTracks->currentIndex() != DataTracks->index(row, column)) {
        mMovingTrackRow = true;
        DBGridTracks->setCurrentIndex(DataTracks->index(row, column));
        mMovingTrackRow = false;
    }
}

// ---- Leaving a row -------------------------------------------------------------------

bool frmDetails::DataTracks_Validate()
{
    // True means the caller may go on: the row was written or had nothing to write. False means it
    // stays current with its edits, and callers such as insert, delete and move then stop.
    const int row = mTrackMapper ? mTrackMapper->currentIndex() : -1;
    if (!mTracksBound || row < 0)
        return true;
    // The open cell is ended before the test for changes. Its text is otherwise still in the
    // editor, the model would look clean, and the edit would be passed over.
    static_cast<TrackGrid*>(DBGridTracks)->EndCellEdit();
    if (mTrackEdits.isEmpty() && !DataTracks->isDirty())
        return true;
    // A number that was not checked on leaving its box (a command run by its
    // access key) is checked here, so a duplicate never reaches the table.
    if (mTrackEdits.contains(txtTrack) && !txtTrack_Validate()) {
        txtTrack->setFocus();
        return false;
    }

    // One moment serves both the label and the stored column, so what the page shows agrees with
    // what is written.
    const QDateTime now = Clock().Now();
    lblLastTrackUpdateByUser->setText(GeneralDateText(now));
    // This comes before the new title is worked out. A title typed in the grid is carried into its
    // box and marked here, and only then does the tree node get the new text.
    TakeGridEdits(row);
    const qint32 storedId = mTrackStored.value(QStringLiteral("TrackID")).toInt();
    // A marked number that cannot be read falls back to the stored one, so the row keeps its
    // number.
    const qint32 newId
        = mTrackEdits.contains(txtTrack) ? TrackNumberOf(txtTrack->text()).value_or(storedId) : storedId;
    const QString storedTitle = NullToBlankText(mTrackStored.value(QStringLiteral("Title")));
    const QString newTitle = mTrackEdits.contains(txtTrackTitle) ? txtTrackTitle->text() : storedTitle;
    // Taken before the transaction, because the total's box is changed inside it. If the row then
    // fails to write, both the text and the album's changed flag have to go back.
    const QString playingTime = txtPlayingTime->text();
    const bool albumChanged = mAlbumChanged;
    const std::optional<Error> error = InTransaction(gDB, [&]() -> std::optional<Error> {
        // The total is worked out first because it knows the current row by its stored number.
        // Once WriteTrackRow has put a new number into the model, that row would no longer be
        // recognised. A failure in either step is returned, so neither is kept alone.
        if (auto failed = CalculateTotalAlbumTime())
            return failed;
        return WriteTrackRow(row, newId, now);
    });
    if (error) {
        // Nothing of the row or the total was kept: the rows show as stored
        // and the boxes keep the user's edits for another try.
        ShowMessage(ErrorMessage(*error));
        txtPlayingTime->setText(playingTime);
        mAlbumChanged = albumChanged;
        ReadBackKeepingEdits(storedId, row);
        return false;
    }

    // A node's text is made from number and title, so edits to other fields leave the tree alone.
    if (newId != storedId || newTitle != storedTitle)
        RelabelTrackNode(storedId, newId, newTitle);
    // The rows as written, the track left where its number puts it.
    if (auto failed = SelectTracks(newId, row))
        ShowMessage(ErrorMessage(*failed));
    // The row has been written by now, so a failed re-read is reported but does not hold the user
    // back.
    return true;
}

void frmDetails::ReadBackKeepingEdits(qint32 trackId, int row)
{
    // The texts are copied out first because SelectTracks refills the boxes and empties the set of
    // edits. Grid edits survive too, since TakeGridEdits has already turned them into box edits.
    QList<QPair<QWidget*, QString>> typed;
    for (QWidget* box : mTrackEdits)
        typed.append({ box, BoxText(box) });
    if (auto failed = SelectTracks(trackId, row))
        ShowMessage(ErrorMessage(*failed));
    for (const auto& [box, text] : typed) {
        // Filling does not mark a box, so the mark is set by hand; without it the text would be
        // visible but not written on the next try.
        FillTrackBox(box, text);
        mTrackEdits.insert(box);
    }
}

void frmDetails::TakeGridEdits(int row)
{
    const int titleColumn = TrackColumn("Title");
    const int durationColumn = TrackColumn("Duration");
    // A duration can arrive here without its leave check, when a command was started by its access
    // key, so it is brought into its normal form once more.
    if (mTrackEdits.contains(txtDuration)) {
        const QString duration = NormalisedDuration(txtDuration->text());
        if (duration != txtDuration->text())
            FillTrackBox(txtDuration, duration);
    }
    // An edit made in the grid wins over one made in the box, so the box
    // does not write the old text back over it.
    for (auto [box, column] :
        { std::pair { txtTrackTitle, titleColumn }, std::pair { txtDuration, durationColumn } }) {
        // A cell that differs from the stored copy was changed since the row was shown. With
        // "Intro" stored, "Intro A" in the box and "Intro B" in the grid, the box takes "Intro B"
        // and is marked, and that is written. A duration leaving its box was copied to the cell,
        // so both agree there.
        const QString cell = NullToBlankText(DataTracks->index(row, column).data());
        if (cell != NullToBlankText(mTrackStored.value(column))) {
            FillTrackBox(box, cell);
            mTrackEdits.insert(box);
        }
    }
}

std::optional<Error> frmDetails::WriteTrackRow(int row, qint32 newId, const QDateTime& now)
{
    const auto put = [&](const char* field, const QVariant& value) {
        DataTracks->setData(DataTracks->index(row, TrackColumn(field)), value);
    };
    // Each setData makes the mapper refill the matching box. The flag keeps these refills from
    // counting as new edits while the set of edits is being read.
    mFillingTrack = true;
    if (mTrackEdits.contains(txtTrack))
        put("TrackID", newId);
    const QList<QPair<QLineEdit*, const char*>> lines = { { txtTrackTitle, "Title" },
        { txtTrackArtist, "ArtistFullName" }, { txtTrackComposer, "Composer" }, { txtDuration, "Duration" },
        { txtBPM, "TitleThe" }, { txtMusicFileName, "FileName" } };
    for (const auto& [box, field] : lines)
        if (mTrackEdits.contains(box))
            put(field, TextOrNull(box->text()));
    if (mTrackEdits.contains(cmbTrackRating))
        put("Rating", TextOrNull(cmbTrackRating->currentText()));
    for (const auto& [box, field] :
        { std::pair { txtTrackNotes, "Notes" }, std::pair { txtLyrics, "Lyrics" } })
        if (mTrackEdits.contains(box))
            put(field, TextOrNull(box->toPlainText()));
    // Stamped whenever a row is written, including when only the grid was edited. Callers must
    // have made sure something changed, or a visit to a row would alter its date.
    put("LastUpdateByUser", DbDate(now));
    mFillingTrack = false;
    // A successful submitAll re-reads the model and moves or drops the cursor; the guard keeps
    // that from being handled as the user leaving the row.
    mMovingTrackRow = true;
    const bool written = DataTracks->submitAll();
    mMovingTrackRow = false;
    return written ? std::nullopt : std::optional<Error>(ErrorOf(DataTracks->lastError()));
}

// The node is found under its old number and gets both the new text and the new key, since the key
// contains the number. The album's nodes are then sorted, because a new number can change the
// place among them.
void frmDetails::RelabelTrackNode(qint32 storedId, qint32 newId, const QString& newTitle)
{
    if (!mRoles.tree.IsLoaded())
        return;
    const qint64 albumId = IdOfKey(mAlbumKey).value_or(0);
    mRoles.tree.RelabelNode(
        TrackKey(storedId, albumId), TrackNodeText(newId, newTitle), TrackKey(newId, albumId));
    if (!mAlbumKey.isEmpty())
        mRoles.tree.SortChildren(mAlbumKey);
}

void frmDetails::RefreshDataTracks()
{
    if (!mTracksBound)
        return;
    if (!DataTracks_Validate())
        return;
    // Read after the row was written, so a number just changed is the one looked for. An empty
    // record means no track was current, and the fallback row is used.
    std::optional<qint32> current;
    if (!mTrackStored.isEmpty())
        current = mTrackStored.value(QStringLiteral("TrackID")).toInt();
    if (auto error = SelectTracks(current))
        ShowMessage(ErrorMessage(*error));
}

// ---- Album total ---------------------------------------------------------------------

std::optional<Error> frmDetails::CalculateTotalAlbumTime()
{
    // This adds up the album's durations with the pending one of the current row, stores the sum
    // and shows it. It runs inside the transaction of DataTracks_Validate, before the row itself
    // is submitted.
    const int row = mTrackMapper ? mTrackMapper->currentIndex() : -1;
    if (row < 0)
        return std::nullopt;
    const int durationColumn = TrackColumn("Duration");
    const QString stored = NullToBlankText(mTrackStored.value(durationColumn));
    const QString grid = NullToBlankText(DataTracks->index(row, durationColumn).data());
    const QString box = txtDuration->text();
    // If neither the cell nor the box departs from the stored duration, the album's total is left
    // as it stands, so editing a title does not recalculate it.
    if (stored == grid && stored == box)
        return std::nullopt;
    // The grid wins here as it does in TakeGridEdits. With 3:00 stored and in the cell and 3:30 in
    // the box, 3:30 is counted; with 4:00 in the cell, 4:00 is.
    const QString edited = grid != stored ? grid : box;

    // The other rows hold their stored values; the current one is known by
    // its stored number, whatever its box shows now.
    const int trackColumn = TrackColumn("TrackID");
    const qint64 currentId = mTrackStored.value(trackColumn).toLongLong();
    DurationSum sum;
    for (int r = 0; r < DataTracks->rowCount(); ++r) {
        const bool current = DataTracks->index(r, trackColumn).data().toLongLong() == currentId;
        const QVariant duration = current ? QVariant(edited) : DataTracks->index(r, durationColumn).data();
        // A duration that cannot be added ends the calculation with an error, and with it the
        // writing of the row.
        if (auto error = AddDuration(sum, duration))
            return error;
    }
    const QString total = FormatDuration(sum);
    if (auto error
        = Exec(gDB, QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time = ? WHERE AlbumID = ?"),
            { total, IdOfKey(mAlbumKey).value_or(0) }))
        return error;
    // Not an edit of the album page.
    const bool albumChanged = mAlbumChanged;
    txtPlayingTime->setText(total);
    mAlbumChanged = albumChanged;
    return std::nullopt;
}

std::optional<Error> frmDetails::AddTrackTimes(QString& total) const
{
    const int row = mTrackMapper ? mTrackMapper->currentIndex() : -1;
    const int durationColumn = TrackColumn("Duration");
    DurationSum sum;
    // Before the page is bound the loop does not run, and the result is the total of an empty sum.
    for (int r = 0; mTracksBound && r < DataTracks->rowCount(); ++r) {
        // The rows as stored: a pending edit of the current row is not counted.
        const QVariant duration
            = r == row ? mTrackStored.value(durationColumn) : DataTracks->index(r, durationColumn).data();
        if (auto error = AddDuration(sum, duration))
            return error;
    }
    // Set only on success; after an error the caller's text is unchanged.
    total = TrackTimesTotal(sum);
    return std::nullopt;
}

// ---- Grid and box rules --------------------------------------------------------------

void frmDetails::DBGridTracks_AfterColEdit(const QModelIndex& cell)
{
    // The Duration cell is looked up whichever column was edited, so editing a title also brings
    // the row's duration into its normal form.
    const QModelIndex duration = DataTracks->index(cell.row(), TrackColumn("Duration"));
    const QString text = NullToBlankText(duration.data());
    if (!text.isEmpty()) {
        const QString normal = NormalisedDuration(text);
        if (normal != text)
            DataTracks->setData(duration, TextOrNull(normal));
    }
    if (cell.row() == mTrackMapper->currentIndex()) {
        // The model carries the edit from here on, so the box shows it and gives up its mark. When
        // the row is written, TakeGridEdits sees the changed cell and marks the box again.
        FillTrackBox(txtDuration, NullToBlankText(duration.data()));
        mTrackEdits.remove(txtDuration);
    }
}

void frmDetails::txtTrack_Change()
{
    if (!mTrackMapper || mTrackMapper->currentIndex() < 0 || TrackNumberOf(txtTrack->text()))
        return;
    ShowMessage(InvalidTrackNumber());
    txtTrack->setFocus();
    // The text was marked just before this call. Without the mark the refused text is not written;
    // the next keystroke marks the box anew.
    mTrackEdits.remove(txtTrack);
    // The last character is selected so that the next key replaces it: in a refused "12a" that is
    // the "a", at position 2.
    if (!txtTrack->text().isEmpty())
        txtTrack->setSelection(static_cast<int>(txtTrack->text().size()) - 1, 1);
}

bool frmDetails::txtTrack_Validate()
{
    const int row = mTrackMapper ? mTrackMapper->currentIndex() : -1;
    // Text that is no number passes: it is refused while typing, and DataTracks_Validate falls
    // back on the stored number.
    const std::optional<qint32> typed = TrackNumberOf(txtTrack->text());
    if (row < 0 || !typed)
        return true;
    const qint32 stored = mTrackStored.value(QStringLiteral("TrackID")).toInt();
    if (*typed == stored)
        return true;
    // With tracks 1 to 3, changing 2 to 7 finds no row and passes. Changing 2 to 3 finds another
    // track's row, so the box goes back to 2, loses its mark and the check fails.
    const int other = RowOfTrack(*typed);
    if (other < 0 || other == row)
        return true;
    ShowMessage(DuplicateTrackNumber(txtTrack->text()));
    FillTrackBox(txtTrack, QString::number(stored));
    mTrackEdits.remove(txtTrack);
    return false;
}

bool frmDetails::txtDuration_Validate()
{
    const int row = mTrackMapper ? mTrackMapper->currentIndex() : -1;
    if (row < 0)
        return true;
    const QString duration = NormalisedDuration(txtDuration->text());
    // This counts as an edit, so a stored duration that is not in its normal form is corrected
    // once its box is left. The check itself does not refuse the text.
    if (duration != txtDuration->text())
        txtDuration->setText(duration);
    const QModelIndex cell = DataTracks->index(row, TrackColumn("Duration"));
    // The cell is brought level with the box so the grid shows the new duration at once. That
    // makes the model dirty but does not write the row. The flag covers the mapper's refill of the
    // box.
    if (NullToBlankText(cell.data()) != duration) {
        const bool filling = mFillingTrack;
        mFillingTrack = true;
        DataTracks->setData(cell, TextOrNull(duration));
        mFillingTrack = filling;
    }
    return true;
}

void frmDetails::txtBPM_Change()
{
    // Clearing the box sends the change signal again, and that inner call passes the blank text.
    // The mark stays, so a space typed over a stored value is written as Null.
    if (txtBPM->text() == QLatin1String(" ")) {
        txtBPM->clear();
        return;
    }
    if (!mTrackMapper || mTrackMapper->currentIndex() < 0)
        return;
    const QString trimmed = TrimBlanks(txtBPM->text());
    // What counts is whether a number was read, not its value, so 0 passes. Blank text passes too
    // and is stored as Null.
    if (trimmed.isEmpty() || ReadNumber(trimmed))
        return;
    ShowMessage(InvalidBpm());
    txtBPM->setFocus();
    mTrackEdits.remove(txtBPM);
    txtBPM->setSelection(static_cast<int>(txtBPM->text().size()) - 1, 1);
}

bool frmDetails::txtBPM_Validate()
{
    // A stored text (a lookup's title article) is left alone until edited.
    if (!mTrackEdits.contains(txtBPM))
        return true;
    const QString trimmed = TrimBlanks(txtBPM->text());
    if (trimmed != txtBPM->text())
        txtBPM->setText(trimmed);
    const std::optional<double> bpm = ReadNumber(trimmed);
    // 9999 itself is accepted. Text without a readable number passes here, since typing it was
    // already answered by txtBPM_Change.
    if (bpm && *bpm > 9999) {
        ShowMessage(BpmTooLarge());
        return false;
    }
    return true;
}

bool frmDetails::txtTrackArtist_Validate()
{
    // Only blanks at the end go; those in front stay. The box is set only when something was cut,
    // so leaving it untouched does not mark it as edited.
    const QString trimmed = RTrimBlanks(txtTrackArtist->text());
    if (trimmed != txtTrackArtist->text())
        txtTrackArtist->setText(trimmed);
    return true;
}

// ---- Commands ------------------------------------------------------------------------

void frmDetails::cmdAddNew_Click()
{
    // An access key clicks without taking the focus: the box being left is checked first.
    if (!mLeaveChecks->CheckFocused())
        return;
    HideTrackArtists();
    const std::optional<qint64> albumId = IdOfKey(mAlbumKey);
    if (!mTracksBound || !albumId || !DataTracks_Validate())
        return;
    // The count has two uses later: it is the row index the new track would have at the end of the
    // list, and 0 tells that the album had no tracks before.
    const int before = DataTracks->rowCount();
    qint32 number = 0;
    qint64 count = 0;
    bool albumFound = false;
    bool isNumber = false;
    // An artist number that cannot be read is stored as Null in the new track, not as 0.
    const qint64 artistId = txtArtistID->text().toLongLong(&isNumber);
    const std::optional<Error> error = InTransaction(gDB, [&]() -> std::optional<Error> {
        QSqlQuery last(gDB);
        if (auto failed = Exec(
                last, QStringLiteral("SELECT MAX(TrackID) FROM tblTracks WHERE AlbumID = ?"), { *albumId }))
            return failed;
        // The number follows the highest one, and gaps are not filled: 1, 2 and 7 give 8. For an
        // album without tracks MAX returns a Null, which reads as 0, so the first track is 1.
        number = (last.next() ? last.value(0).toInt() : 0) + 1;
        // The finished SELECT is released before the table is written to, since an open read can
        // hold up writes on some databases.
        last = QSqlQuery();
        if (auto failed = Exec(gDB,
                QStringLiteral(
                    "INSERT INTO tblTracks (AlbumID, TrackID, ArtistID, Title) VALUES (?, ?, ?, ?)"),
                { *albumId, number, isNumber ? QVariant(artistId) : QVariant(QMetaType::fromType<qint64>()),
                    QStringLiteral("") }))
            return failed;
        QSqlQuery update(gDB);
        if (auto failed = Exec(update,
                QStringLiteral(
                    "UPDATE tblAlbums SET NumTracks = (SELECT COUNT(*) FROM tblTracks WHERE AlbumID = ?) "
                    "WHERE AlbumID = ?"),
                { *albumId, *albumId }))
            return failed;
        // The count is taken from the table and not raised by one, so it is right even if it had
        // drifted. No affected row means the album's own row is missing, and its box is then left
        // alone.
        albumFound = update.numRowsAffected() > 0;
        QSqlQuery counted(gDB);
        if (auto failed
            = Exec(counted, QStringLiteral("SELECT COUNT(*) FROM tblTracks WHERE AlbumID = ?"), { *albumId }))
            return failed;
        count = counted.next() ? counted.value(0).toLongLong() : 0;
        return std::nullopt;
    });
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (albumFound)
        txtNumTracks->setText(QString::number(count));
    if (auto failed = SelectTracks(number, before))
        ShowMessage(ErrorMessage(*failed));
    txtTrack->setFocus();

    // The new node, where the album's track nodes are in the tree.
    const QString albumKey = AlbumKey(*albumId);
    // A node is added if the album already has track nodes, or if it had no tracks at all. An
    // album with tracks but no nodes has not had them filled in, and one node alone would look
    // like its whole list.
    if (mRoles.tree.IsLoaded() && (!mRoles.tree.FirstChildKey(albumKey).isEmpty() || before == 0))
        mRoles.tree.AddNode(
            albumKey, TrackKey(number, *albumId), TrackNodeText(number, QString()), QString());
}

void frmDetails::cmdTrackDelete_Click()
{
    if (!mLeaveChecks->CheckFocused())
        return;
    HideTrackArtists();
    if (!mTracksBound || DataTracks->rowCount() == 0) {
        ShowMessage(NoTracksToDelete());
        return;
    }
    // Pending edits are written first, so the number asked about and deleted is the one in the
    // table. A row that cannot be written stops the command.
    if (!DataTracks_Validate())
        return;
    const int row = mTrackMapper->currentIndex();
    if (row < 0 || ShowMessage(ConfirmTrackDelete(txtTrack->text())) != MsgResult::Yes)
        return;
    const qint64 albumId = IdOfKey(mAlbumKey).value_or(0);
    // Taken before the transaction, because the re-read at the end replaces the stored copy with
    // that of another track.
    const qint32 trackId = mTrackStored.value(QStringLiteral("TrackID")).toInt();

    // The row, the album's count and its total go together, before the node.
    int remaining = 0;
    bool albumFound = false;
    std::optional<QString> total;
    const std::optional<Error> error = InTransaction(gDB, [&]() -> std::optional<Error> {
        if (auto failed = Exec(gDB, QStringLiteral("DELETE FROM tblTracks WHERE AlbumID = ? AND TrackID = ?"),
                { albumId, trackId }))
            return failed;
        QSqlQuery counted(gDB);
        if (auto failed
            = Exec(counted, QStringLiteral("SELECT COUNT(*) FROM tblTracks WHERE AlbumID = ?"), { albumId }))
            return failed;
        remaining = counted.next() ? counted.value(0).toInt() : 0;
        counted = QSqlQuery();
        QString sum;
        // The album's rows as they now stand in the table.
        if (auto failed = alv::AddTrackTimes(
                gDB, QStringLiteral("SELECT Duration FROM tblTracks WHERE AlbumID = ?"), { albumId }, sum))
            return failed;
        // An empty result means the album's total is not to be changed. The update then sets the
        // count alone, and the playing time's box is left as it is.
        total = TotalAfterDelete(sum, remaining);
        QSqlQuery update(gDB);
        std::optional<Error> failed = total
            ? Exec(update,
                QStringLiteral(
                    "UPDATE tblAlbums SET NumTracks = ?, Total_Playing_Time = ? WHERE AlbumID = ?"),
                { remaining, *total, albumId })
            : Exec(update, QStringLiteral("UPDATE tblAlbums SET NumTracks = ? WHERE AlbumID = ?"),
                { remaining, albumId });
        albumFound = update.numRowsAffected() > 0;
        return failed;
    });
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // The boxes and the tree change only after the transaction has succeeded, so a failed delete
    // leaves the page showing what is still stored.
    if (albumFound) {
        txtNumTracks->setText(QString::number(remaining));
        if (total)
            txtPlayingTime->setText(*total);
    }
    if (mRoles.tree.IsLoaded())
        mRoles.tree.RemoveNode(TrackKey(trackId, albumId));
    // The next track becomes current, or the last when the deleted one was.
    if (auto failed = SelectTracks(std::nullopt, row))
        ShowMessage(ErrorMessage(*failed));
}

} // namespace alv
