/*
 * Lets the user complete an album read from CD-Text and save it with its tracks. The tracks are
 * staged in tblTracksTemp, and DataTracks feeds them to both the grid and, through mMapper, the
 * boxes beside it, so pending edits must be submitted before other code reads that table. The
 * album boxes are not bound to a table; Entry() gathers them for SaveAlbumEntry. A single pop-up
 * list of artists serves the album artist and the track artist, with mArtistListForAlbum telling
 * which box receives the choice. OpenFromCdText runs the whole life of the window, from filling to
 * unloading.
 */
#include "lookup/frmAlbumAdd.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "common/Options.h"
#include "common/RatingBox.h"
#include "common/TrackRules.h"
#include "common/frmHelp.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/FormWidgets.h"
#include "shared/TrackOrder.h"
#include "shared/TrackWidgets.h"
#include "shared/frmTrackRearrange.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFormLayout>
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
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace alv {

namespace {

const QString kArtistListTip
    = QStringLiteral("Click this button to choose from a list of artists in your database.");

// A limit of 0 sets no length limit, as for the track artist and composer. The limit is also
// stored as the kDesignLimit property, so it can still be read from the box if maxLength is
// changed later.
QLineEdit* Box(QWidget* parent, const char* name, int limit, const QString& tip = {})
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (limit > 0) {
        box->setMaxLength(limit);
        box->setProperty(kDesignLimit, limit);
    }
    box->setToolTip(tip);
    return box;
}

// Fills the track boxes from the current row: a stored text longer than its
// box's limit shows whole, so leaving the row does not cut it.
class StoredTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The notes and lyrics are not QLineEdits and have no length limit here, so they take the
    // standard path.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (qobject_cast<QLineEdit*>(editor))
            ShowStoredText(editor, index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
};

// The limit applies to editable combos; one that is not editable has no line edit, and lineEdit()
// would return null.
QComboBox* Combo(QWidget* parent, const char* name, bool editable, const QString& tip, int limit = 0)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    if (editable && limit > 0)
        combo->lineEdit()->setMaxLength(limit);
    combo->setToolTip(tip);
    return combo;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    button->setAutoDefault(false);
    return button;
}

// Items equal to `text` without regard to letter case.
int FindNoCase(const QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Adds the first column of each row to the combo. With skipNull a NULL row is left out; otherwise
// it would become an empty item. next() returns false at the end of the rows and also on a
// failure, so the query is asked afterwards which it was. Items added before a failure stay in the
// list.
std::optional<Error> AddRows(QComboBox* combo, const QString& sql, bool skipNull = false)
{
    QSqlQuery query(gDB);
    if (auto e = Exec(query, sql))
        return e;
    while (query.next())
        if (!skipNull || !query.value(0).isNull())
            combo->addItem(query.value(0).toString());
    return ErrorAfterRows(query);
}

} // namespace

// If the window is already open it is just brought forward, and the `album` passed in is not
// loaded. Otherwise the fields are filled before the window is shown, and the instance is unloaded
// when ShowModal returns, so the next opening starts with a new one.
void frmAlbumAdd::OpenFromCdText(QWidget* owner, ICatalogTree& tree, const CdTextAlbum& album)
{
    if (RaiseIfShown())
        return;
    frmAlbumAdd& window = Instance(tree);
    window.Form_Load(album);
    window.ShowModal(owner);
    UnloadInstance();
}

// The order of the three build steps matters: BuildTrackFields extends the layout and copies the
// button font that BuildAlbumFields created, and Connect needs the widgets, the model and the
// leave checks to exist. The data comes later, in Form_Load, so handlers connected here already
// run while the lists are being filled.
frmAlbumAdd::frmAlbumAdd(ICatalogTree& tree, QWidget* parent) : QDialog(parent, DialogFlags()), mTree(tree)
{
    setObjectName(QStringLiteral("frmAlbumAdd"));
    setWindowTitle(QStringLiteral("Add this album to your database"));
    mLeaveChecks = new LeaveChecks(this);
    BuildAlbumFields();
    BuildTrackFields();
    Connect();
    // A click on any caption hides the artist pick list.
    for (QLabel* caption : findChildren<QLabel*>())
        caption->installEventFilter(this);
    resize(qMax(645, minimumSizeHint().width()), qMax(461, minimumSizeHint().height()));
    KeepFixedSize(*this);
}

void frmAlbumAdd::BuildAlbumFields()
{
    auto* outer = new QVBoxLayout(this);
    auto* album = new QGridLayout;
    outer->addLayout(album);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->installEventFilter(this);
        return l;
    };

    txtAlbumArtist = Box(this, "txtAlbumArtist", 100);
    cmdListAlbumArtists = Button(this, "cmdListAlbumArtists", QStringLiteral("..."), kArtistListTip);
    QFont bold = cmdListAlbumArtists->font();
    bold.setBold(true);
    cmdListAlbumArtists->setFont(bold);
    const QString sortTip
        = QStringLiteral("If artist not yet in your database, specify name you want artist sorted "
                         "by.  Ignored if artist already exists in your database.");
    txtSortBy = Box(this, "txtSortBy", 100, sortTip);
    lblSortby = label("lblSortby", QStringLiteral("Sort by:"));
    lblSortby->setToolTip(sortTip);
    txtAlbumTitle = Box(this, "txtAlbumTitle", 255);
    cmbLocation = Combo(this, "cmbLocation", false,
        QStringLiteral("Where is the disc containing this album?  You can add to this list.  See the "
                       "Edit menu."));
    txtJukeboxSlot = Box(this, "txtJukeboxSlot", 20,
        QStringLiteral("The slot in a player, changer, jukebox or shelf.  You must use leading zeros "
                       "for proper sorting, like 0001, 0002, etc."));
    cmbLabel = Combo(this, "cmbLabel", true, QStringLiteral("Recording Label"), 100);
    cmbAlbumRating = Combo(this, "cmbAlbumRating", true,
        QStringLiteral("Give this album your rating of how good the overall album is, with 5 "
                       "stars being the highest."),
        10);
    cmbAlbumRating->addItems({ QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("***"),
        QStringLiteral("****"), QStringLiteral("*****") });
    // Adding items to an empty combo selects the first one. Without this line a new album would
    // start with a rating of one star.
    cmbAlbumRating->setCurrentIndex(-1);
    lblAlbumRatingText = label("lblAlbumRatingText", QStringLiteral("(1 to 5 stars)"));
    txtYear = Box(this, "txtYear", 7,
        QStringLiteral("The year this album was released.  You can also indicate month if you want, such "
                       "as 2001/08."));
    cmbMediaType = Combo(this, "cmbMediaType", false,
        QStringLiteral("What recording media contains this album?  You can add to this list.  See "
                       "the Edit menu."));
    txtNumberInSet = Box(this, "txtNumberInSet", 2, QStringLiteral("Disc number in the set"));
    txtTotalInSet = Box(this, "txtTotalInSet", 2, QStringLiteral("Total number of discs in the set."));
    // A new album starts as part 1 of 1, the usual case of a single disc.
    for (QLineEdit* set : { txtNumberInSet, txtTotalInSet }) {
        set->setAlignment(Qt::AlignCenter);
        set->setText(QStringLiteral("1"));
        set->setMaximumWidth(40);
    }
    cmbGenre = Combo(this, "cmbGenre", false, QStringLiteral("The main music genre for this album."));
    cmbSubGenre = Combo(
        this, "cmbSubGenre", false, QStringLiteral("The sub-category of music within the main music genre."));
    // The event filter must see clicks and keys before the combo does, so that it can keep the
    // list shut while no genre is chosen.
    cmbSubGenre->installEventFilter(this);

    auto* artistRow = new QHBoxLayout;
    artistRow->addWidget(txtAlbumArtist, 1);
    artistRow->addWidget(cmdListAlbumArtists);
    album->addWidget(label("lblAlbumArtist", QStringLiteral("Album Artist:")), 0, 0);
    album->addLayout(artistRow, 0, 1);
    album->addWidget(lblSortby, 0, 2);
    album->addWidget(txtSortBy, 0, 3);
    album->addWidget(label("lblAlbumTitle", QStringLiteral("Album Title:")), 1, 0);
    album->addWidget(txtAlbumTitle, 1, 1, 1, 3);
    album->addWidget(label("lblLocation", QStringLiteral("Album Location:")), 2, 0);
    album->addWidget(cmbLocation, 2, 1);
    album->addWidget(label("lblJukeboxSlot", QStringLiteral("Slot:")), 2, 2);
    album->addWidget(txtJukeboxSlot, 2, 3);
    album->addWidget(label("lblLabel", QStringLiteral("Label:")), 3, 0);
    album->addWidget(cmbLabel, 3, 1);
    auto* ratingRow = new QHBoxLayout;
    ratingRow->addWidget(cmbAlbumRating);
    ratingRow->addWidget(lblAlbumRatingText, 1);
    album->addWidget(label("lblAlbumRating", QStringLiteral("Album Rating:")), 3, 2);
    album->addLayout(ratingRow, 3, 3);
    album->addWidget(label("lblYear", QStringLiteral("Year:")), 4, 0);
    album->addWidget(txtYear, 4, 1);
    album->addWidget(label("lblMediaType", QStringLiteral("Media Type:")), 4, 2);
    auto* mediaRow = new QHBoxLayout;
    mediaRow->addWidget(cmbMediaType, 1);
    mediaRow->addWidget(label("lblNumberInSet", QStringLiteral("Part")));
    mediaRow->addWidget(txtNumberInSet);
    mediaRow->addWidget(label("lblTotalInSet", QStringLiteral("of")));
    mediaRow->addWidget(txtTotalInSet);
    album->addLayout(mediaRow, 4, 3);
    album->addWidget(label("lblGenre", QStringLiteral("Album Genre:")), 5, 0);
    album->addWidget(cmbGenre, 5, 1);
    album->addWidget(label("lblSubGenre", QStringLiteral("Sub-Genre:")), 5, 2);
    album->addWidget(cmbSubGenre, 5, 3);
    album->setColumnStretch(1, 1);
    album->setColumnStretch(3, 1);
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        outer->addWidget(line);
    }
}

void frmAlbumAdd::BuildTrackFields()
{
    // The cast relies on BuildAlbumFields having installed a QVBoxLayout as the window's layout;
    // change the two together.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* lower = new QHBoxLayout;
    outer->addLayout(lower, 1);
    DBGridTracks = new QTableView(this);
    DBGridTracks->setObjectName(QStringLiteral("DBGridTracks"));
    DBGridTracks->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridTracks->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridTracks->verticalHeader()->hide();
    // Mouse clicks on a table arrive at its viewport, not at the view itself, so the filter that
    // hides the artist list is installed there.
    DBGridTracks->viewport()->installEventFilter(this);
    lower->addWidget(DBGridTracks, 1);

    auto* fields = new QFormLayout;
    lower->addLayout(fields, 1);
    txtTrack = Box(this, "txtTrack", 4);
    txtTrackTitle = Box(this, "txtTrackTitle", 120);
    txtDuration = Box(this, "txtDuration", 10, QStringLiteral("Format is minutes:seconds, like 3:59"));
    txtDuration->installEventFilter(new DurationKeys(txtDuration));
    txtTrackArtist = Box(this, "txtTrackArtist", 0,
        QStringLiteral("The artist for this track.  Used for compilation albums."));
    cmdListTrackArtists = Button(this, "cmdListTrackArtists", QStringLiteral("..."), kArtistListTip);
    cmdListTrackArtists->setFont(cmdListAlbumArtists->font());
    for (QPushButton* dots : { cmdListAlbumArtists, cmdListTrackArtists })
        dots->setMaximumWidth(dots->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    txtTrackComposer = Box(this, "txtTrackComposer", 0, QStringLiteral("The composer of this track."));
    cmbTrackRating = Combo(this, "cmbTrackRating", true,
        QStringLiteral("Give this song your rating of how good it is, with 5 stars being the highest."), 10);
    lblRatingText = new QLabel(QStringLiteral("(1 to 5 stars)"), this);
    lblRatingText->setObjectName(QStringLiteral("lblRatingText"));
    new RatingBox(cmbTrackRating, lblRatingText);
    txtBPM = Box(this, "txtBPM", 4, QStringLiteral("Beats per Minute"));
    txtTrackNotes = new QPlainTextEdit(this);
    txtTrackNotes->setObjectName(QStringLiteral("txtTrackNotes"));
    txtLyrics = new QPlainTextEdit(this);
    txtLyrics->setObjectName(QStringLiteral("txtLyrics"));
    for (QPlainTextEdit* text : { txtTrackNotes, txtLyrics })
        text->setMinimumHeight(text->fontMetrics().lineSpacing() * 3);
    txtMusicFileName = Box(this, "txtMusicFileName", 255,
        QStringLiteral("Name of .mp3, .wav, .wma file, etc., containing this song."));
    auto* trackRow = new QHBoxLayout;
    trackRow->addWidget(txtTrack);
    trackRow->addWidget(new QLabel(QStringLiteral("Duration:"), this));
    trackRow->addWidget(txtDuration);
    fields->addRow(QStringLiteral("Track:"), trackRow);
    fields->addRow(QStringLiteral("Title:"), txtTrackTitle);
    auto* artistRow = new QHBoxLayout;
    artistRow->addWidget(txtTrackArtist, 1);
    artistRow->addWidget(cmdListTrackArtists);
    fields->addRow(QStringLiteral("Artist:"), artistRow);
    fields->addRow(QStringLiteral("Compsr:"), txtTrackComposer);
    auto* ratingRow = new QHBoxLayout;
    ratingRow->addWidget(cmbTrackRating);
    ratingRow->addWidget(lblRatingText, 1);
    ratingRow->addWidget(new QLabel(QStringLiteral("BPM:"), this));
    ratingRow->addWidget(txtBPM);
    fields->addRow(QStringLiteral("Rating:"), ratingRow);
    fields->addRow(QStringLiteral("Notes:"), txtTrackNotes);
    fields->addRow(QStringLiteral("Lyrics:"), txtLyrics);
    cmdPlayTrack = Button(this, "cmdPlayTrack", QStringLiteral("&Play"),
        QStringLiteral("Plays or opens the file name shown below."));
    cmdMusicFileBrowse = Button(this, "cmdMusicFileBrowse", QStringLiteral("&Browse..."),
        QStringLiteral("Lets you select the file name to associate with this track."));
    // The buttons stand above the file name, which takes the band's whole width.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Music file name"), this), 1);
    fileRow->addWidget(cmdPlayTrack);
    fileRow->addWidget(cmdMusicFileBrowse);
    fields->addRow(fileRow);
    fields->addRow(txtMusicFileName);
    new MusicFileControls(txtMusicFileName, cmdPlayTrack, cmdMusicFileBrowse);

    // The list belongs to no layout. It floats over the other controls, and the button handlers
    // move it below the box it serves.
    lbTrackArtists = new QListWidget(this);
    lbTrackArtists->setObjectName(QStringLiteral("lbTrackArtists"));
    lbTrackArtists->setToolTip(QStringLiteral("Double-click an artist name to select it."));
    lbTrackArtists->installEventFilter(this);
    lbTrackArtists->resize(220, 160);
    lbTrackArtists->hide();

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    cmdAddNew = Button(
        this, "cmdAddNew", QStringLiteral("&Insert track"), QStringLiteral("Add a new track to this album."));
    cmdTrackDelete = Button(this, "cmdTrackDelete", QStringLiteral("&Delete track"),
        QStringLiteral("Deletes the current track."));
    cmdTrackArrange = Button(this, "cmdTrackArrange", QStringLiteral("&Move tracks"),
        QStringLiteral("Displays screen for re-arranging track order."));
    cmdSave = Button(this, "cmdSave", QStringLiteral("&Save"),
        QStringLiteral("Saves this album and tracks to your database."));
    cmdClose = Button(this, "cmdClose", QStringLiteral("&Close"), QStringLiteral("Closes this window"));
    cmdHelp = Button(this, "cmdHelp", QStringLiteral("&Help"));
    for (QPushButton* b : { cmdAddNew, cmdTrackDelete, cmdTrackArrange })
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : { cmdSave, cmdClose, cmdHelp })
        buttons->addWidget(b);

    DataTracks = new QSqlTableModel(this, gDB);
    // With OnRowChange the model holds edits of a row back until another row is edited or
    // submitAll() is called. Code that reads or changes tblTracksTemp by SQL therefore calls
    // submitAll() first.
    DataTracks->setEditStrategy(QSqlTableModel::OnRowChange);
    mMapper = new QDataWidgetMapper(this);
    // AutoSubmit passes a box's text to the model when the box loses focus. A button pressed by
    // its shortcut may not take the focus away, which is why the button handlers call submit()
    // themselves.
    mMapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    mMapper->setItemDelegate(new StoredTextDelegate(mMapper));
    // Typing into a Duration cell that is not yet being edited starts the edit.
    DBGridTracks->installEventFilter(new DurationKeys(DBGridTracks, [this] {
        const QModelIndex current = DBGridTracks->currentIndex();
        return current.isValid() && current.column() == Column("Duration");
    }));
}

void frmAlbumAdd::Connect()
{
    connect(cmdSave, &QPushButton::clicked, this, &frmAlbumAdd::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAlbumAdd::cmdClose_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAlbumAdd::cmdHelp_Click);
    connect(cmdAddNew, &QPushButton::clicked, this, &frmAlbumAdd::cmdAddNew_Click);
    connect(cmdTrackDelete, &QPushButton::clicked, this, &frmAlbumAdd::cmdTrackDelete_Click);
    connect(cmdTrackArrange, &QPushButton::clicked, this, &frmAlbumAdd::cmdTrackArrange_Click);
    connect(cmdListAlbumArtists, &QPushButton::clicked, this, &frmAlbumAdd::cmdListAlbumArtists_Click);
    connect(cmdListTrackArtists, &QPushButton::clicked, this, &frmAlbumAdd::cmdListTrackArtists_Click);
    connect(lbTrackArtists, &QListWidget::itemDoubleClicked, this, &frmAlbumAdd::lbTrackArtists_DblClick);
    // This signal also fires when code changes the selection, so filling the genre list runs
    // cmbGenre_Click as well.
    connect(cmbGenre, &QComboBox::currentTextChanged, this, &frmAlbumAdd::cmbGenre_Click);
    connect(cmbAlbumRating, &QComboBox::currentTextChanged, this, &frmAlbumAdd::cmbAlbumRating_Change);
    connect(txtBPM, &QLineEdit::textChanged, this, &frmAlbumAdd::txtBPM_Change);
    connect(DataTracks, &QSqlTableModel::dataChanged, this, &frmAlbumAdd::DBGridTracks_AfterColEdit);
    mLeaveChecks->Add(txtTrack, [this] { return txtTrack_Validate(); });
    mLeaveChecks->Add(txtDuration, [this] { return txtDuration_Validate(); });
    mLeaveChecks->Add(txtBPM, [this] { return txtBPM_Validate(); });
    // Cuts blanks off the end and keeps leading ones, so "  Abba " becomes "  Abba". It tidies the
    // text and never refuses it.
    mLeaveChecks->Add(txtTrackArtist, [this] {
        QString text = txtTrackArtist->text();
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        txtTrackArtist->setText(text);
        return true;
    });
    connect(cmbMediaType, &QComboBox::currentTextChanged, this,
        [](const QString& text) { gLastMediaType = text; });
    connect(
        cmbLocation, &QComboBox::currentTextChanged, this, [](const QString& text) { gLastLocation = text; });
    mLeaveChecks->Add(txtNumberInSet, [this] { return SetNumberCheck(txtNumberInSet, DiscNumberInvalid()); });
    mLeaveChecks->Add(txtTotalInSet, [this] { return SetNumberCheck(txtTotalInSet, DiscTotalInvalid()); });
    for (QWidget* w :
        { static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdClose), static_cast<QWidget*>(cmdHelp),
            static_cast<QWidget*>(cmdAddNew), static_cast<QWidget*>(cmdTrackDelete),
            static_cast<QWidget*>(cmdTrackArrange), static_cast<QWidget*>(cmdPlayTrack),
            static_cast<QWidget*>(cmdMusicFileBrowse), static_cast<QWidget*>(DBGridTracks) })
        mLeaveChecks->Guard(w);
    // The pick list hides when another box is clicked or focused.
    for (QWidget* w : { static_cast<QWidget*>(txtAlbumArtist), static_cast<QWidget*>(txtAlbumTitle),
             static_cast<QWidget*>(txtSortBy), static_cast<QWidget*>(txtJukeboxSlot),
             static_cast<QWidget*>(txtYear), static_cast<QWidget*>(txtNumberInSet),
             static_cast<QWidget*>(txtTotalInSet), static_cast<QWidget*>(txtTrack),
             static_cast<QWidget*>(txtTrackTitle), static_cast<QWidget*>(txtDuration),
             static_cast<QWidget*>(txtTrackArtist), static_cast<QWidget*>(txtTrackComposer),
             static_cast<QWidget*>(txtBPM), static_cast<QWidget*>(txtMusicFileName),
             static_cast<QWidget*>(cmbAlbumRating), static_cast<QWidget*>(cmbGenre),
             static_cast<QWidget*>(cmbLabel), static_cast<QWidget*>(cmbLocation),
             static_cast<QWidget*>(cmbTrackRating), static_cast<QWidget*>(cmbMediaType) })
        w->installEventFilter(this);
}

// Fills the lists, then the album boxes, then the tracks. A failure shows its text and ends the
// filling there, so the window can open with later parts still empty; the track model is bound in
// the last step alone.
void frmAlbumAdd::Form_Load(const CdTextAlbum& cdText)
{
    if (auto e = FillLists()) {
        ShowMessage({ {}, e->description });
        return;
    }
    txtAlbumArtist->setText(cdText.artist);
    txtSortBy->setText(DefaultSortName(cdText.artist));
    txtAlbumTitle->setText(cdText.title);
    txtYear->clear();
    // The code and the TOC have no box in the window. They are kept as members until Entry() adds
    // them to the saved album.
    mCatalogNumber = cdText.code;
    mToc = cdText.toc;
    // The rows have to be in tblTracksTemp before BindTracks selects from it.
    if (auto e = StageCdTextTracks(gDB, cdText.tracks)) {
        ShowMessage({ {}, e->description });
        return;
    }
    BindTracks();
}

std::optional<Error> frmAlbumAdd::FillLists()
{
    if (auto e = AddRows(cmbGenre,
            QStringLiteral("SELECT GenreParent FROM qtotGenreParent ORDER BY GenreParent COLLATE TEXTORDER")))
        return e;
    // Filling the list has selected its first genre, and with it that genre's sub-genres. Taking
    // the selection back and forgetting the listed genre makes the user's first choice load its
    // sub-genres, even if it is that same first genre.
    cmbGenre->setCurrentIndex(-1);
    mListedGenre.clear();
    if (auto e
        = AddRows(cmbMediaType, QStringLiteral("SELECT MediaType FROM tblMediaType ORDER BY ListOrder")))
        return e;
    cmbMediaType->setCurrentIndex(IsBlank(gLastMediaType) ? -1 : FindNoCase(cmbMediaType, gLastMediaType));
    // Copied before the list is filled: the first item added becomes the current one, and the
    // handler set in Connect then writes it to gLastLocation.
    const QString lastLocation = gLastLocation;
    if (auto e = AddRows(cmbLocation, QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder")))
        return e;
    const int home = cmbLocation->findText(QStringLiteral("Home"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The blank item lets the user choose no location. It goes in last, so the index found for
    // "Home" stays right.
    cmbLocation->addItem(QStringLiteral(" "));
    // Albums without a label hold NULL there, which would add an empty item; the " " item below is
    // the way to pick no label.
    if (auto e
        = AddRows(cmbLabel,
            QStringLiteral("SELECT DISTINCT Label FROM tblAlbums ORDER BY Label COLLATE TEXTORDER"), true))
        return e;
    cmbLabel->addItem(QStringLiteral(" "));
    cmbLabel->setCurrentIndex(-1);
    // The location used last wins, compared without letter case, so "office" finds "Office". If it
    // is blank or no longer listed, "Home" is taken; if that is missing too, `home` is -1 and
    // nothing is selected.
    const int last = IsBlank(lastLocation) ? -1 : FindNoCase(cmbLocation, lastLocation);
    cmbLocation->setCurrentIndex(last >= 0 ? last : home);
    return std::nullopt;
}

// Connects one set of rows to two views, the grid and the boxes. The table must be set first,
// because the sort, the hidden columns and the mappings are all found by column name in its
// record. The unique connections and the test for an existing delegate allow the method to run
// again without doubling them.
void frmAlbumAdd::BindTracks()
{
    DataTracks->setTable(QStringLiteral("tblTracksTemp"));
    DataTracks->setSort(DataTracks->record().indexOf(QStringLiteral("TrackID")), Qt::AscendingOrder);
    DataTracks->select();
    DBGridTracks->setModel(DataTracks);
    if (!dynamic_cast<DurationCellDelegate*>(DBGridTracks->itemDelegate()))
        DBGridTracks->setItemDelegate(new DurationCellDelegate(DBGridTracks, Column("Duration")));
    const QSqlRecord record = DataTracks->record();
    for (int c = 0; c < record.count(); ++c) {
        const QString name = record.fieldName(c);
        const bool shown = name == QLatin1String("TrackID") || name == QLatin1String("Title")
            || name == QLatin1String("Duration");
        DBGridTracks->setColumnHidden(c, !shown);
    }
    DataTracks->setHeaderData(
        record.indexOf(QStringLiteral("TrackID")), Qt::Horizontal, QStringLiteral("Track"));
    mMapper->setModel(DataTracks);
    // Boxes and columns do not always share a name: the BPM box reads and writes TitleThe, and the
    // track number is TrackID.
    const QList<std::pair<QWidget*, const char*>> bound {
        { txtTrack, "TrackID" },
        { txtTrackTitle, "Title" },
        { txtDuration, "Duration" },
        { txtTrackArtist, "ArtistFullName" },
        { txtTrackComposer, "Composer" },
        { txtBPM, "TitleThe" },
        { txtTrackNotes, "Notes" },
        { txtLyrics, "Lyrics" },
        { txtMusicFileName, "FileName" },
    };
    for (const auto& [widget, column] : bound)
        mMapper->addMapping(widget, record.indexOf(QLatin1String(column)));
    // Naming the property makes the mapper read and set the combo's text directly, without going
    // through StoredTextDelegate.
    mMapper->addMapping(cmbTrackRating, record.indexOf(QStringLiteral("Rating")), "currentText");
    // The link runs from the grid to the mapper and not back. After the mapper is moved by code,
    // the matching grid row has to be selected separately, as is done below.
    connect(DBGridTracks->selectionModel(), &QItemSelectionModel::currentRowChanged, mMapper,
        &QDataWidgetMapper::setCurrentModelIndex, Qt::UniqueConnection);
    connect(mMapper, &QDataWidgetMapper::currentIndexChanged, this, &frmAlbumAdd::DataTracks_Reposition,
        Qt::UniqueConnection);
    connect(DBGridTracks->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &frmAlbumAdd::DBGridTracks_RowColChange, Qt::UniqueConnection);
    mMapper->toFirst();
    if (DataTracks->rowCount() > 0)
        DBGridTracks->selectRow(mMapper->currentIndex());
    // Called directly because toFirst() emits nothing when there are no rows, and the track boxes
    // would then stay enabled with nothing behind them.
    DataTracks_Reposition();
}

// Setting the current index calls this handler a second time, now with the Title column, so the
// test fails and it stops there. Clicking the track number of a row thus puts the cursor on that
// row's title.
void frmAlbumAdd::DBGridTracks_RowColChange(const QModelIndex& current)
{
    // Track numbers change in txtTrack only: the grid steps over their column.
    if (current.column() == Column("TrackID"))
        DBGridTracks->setCurrentIndex(current.siblingAtColumn(Column("Title")));
}

// Remembers the current row's track number, which txtTrack_Validate puts back after a duplicate.
// Without a row the index is invalid and the remembered value is an empty QVariant. The track
// boxes and the delete and move buttons are usable just while there are tracks; the insert button
// is left alone, since it is the way to get a first one.
void frmAlbumAdd::DataTracks_Reposition()
{
    mCurrentTrackId = DataTracks->index(mMapper->currentIndex(), Column("TrackID")).data();
    const bool rows = DataTracks->rowCount() > 0;
    for (QWidget* w : { static_cast<QWidget*>(txtTrack), static_cast<QWidget*>(txtDuration),
             static_cast<QWidget*>(txtTrackArtist), static_cast<QWidget*>(txtTrackComposer),
             static_cast<QWidget*>(txtTrackTitle), static_cast<QWidget*>(cmbTrackRating),
             static_cast<QWidget*>(txtBPM), static_cast<QWidget*>(txtTrackNotes),
             static_cast<QWidget*>(txtLyrics), static_cast<QWidget*>(txtMusicFileName),
             static_cast<QWidget*>(lblRatingText), static_cast<QWidget*>(cmdListTrackArtists) })
        w->setEnabled(rows);
    cmdTrackDelete->setEnabled(rows);
    cmdTrackArrange->setEnabled(rows);
}

// An empty box passes, so the part and total numbers may be left out. Other text has to be
// numeric; the check sets no range.
bool frmAlbumAdd::SetNumberCheck(QLineEdit* box, const Message& refusal)
{
    if (box->text().isEmpty() || IsNumericText(box->text()))
        return true;
    ShowMessage(refusal);
    return false;
}

// Reloads the sub-genres when the genre differs from the one they were loaded for, so picking the
// same genre again keeps the chosen sub-genre. A blank genre leaves the old items in place but is
// remembered, so going back to the earlier genre loads its list afresh.
void frmAlbumAdd::cmbGenre_Click()
{
    const QString genre = cmbGenre->currentText();
    if (!IsBlank(genre) && genre != mListedGenre) {
        cmbSubGenre->clear();
        QSqlQuery query(gDB);
        if (auto e = Exec(query,
                QStringLiteral("SELECT GenreChild FROM tblGenre WHERE GenreParent = ? "
                               "ORDER BY GenreChild COLLATE TEXTORDER"),
                { genre }))
            ShowMessage({ {}, e->description });
        else
            while (query.next())
                cmbSubGenre->addItem(query.value(0).toString());
        // The first item added was selected by the combo; the user is to choose the sub-genre.
        cmbSubGenre->setCurrentIndex(-1);
    }
    mListedGenre = genre;
}

// Called by the event filter in place of the combo's own reaction. When no genre is chosen it
// explains that and moves the focus to the genre box.
void frmAlbumAdd::cmbSubGenre_DropDown()
{
    HideArtistList();
    if (!IsBlank(cmbGenre->currentText()))
        return;
    ShowMessage(NoGenreSelected());
    cmbGenre->setFocus();
}

void frmAlbumAdd::cmbAlbumRating_Change()
{
    lblAlbumRatingText->setText(RatingCaption(cmbAlbumRating->currentText()));
}

// Hides the list but keeps its items; callers that want it emptied do that themselves. The flag
// and the widget's visibility must change together, because the next button click decides by the
// flag whether to open or close.
void frmAlbumAdd::HideArtistList()
{
    mArtistListShown = false;
    lbTrackArtists->hide();
}

// Works as a switch: one click opens the list below the track artist box, the next closes it. The
// names are read from tblArtists at each opening, so the list shows the artists stored at that
// moment. cmdListAlbumArtists_Click builds on this method.
void frmAlbumAdd::cmdListTrackArtists_Click()
{
    mArtistListForAlbum = false;
    lbTrackArtists->move(txtTrackArtist->mapTo(this, QPoint(0, txtTrackArtist->height())));
    if (mArtistListShown) {
        HideArtistList();
        return;
    }
    Hourglass::SetBusy();
    lbTrackArtists->clear();
    QSqlQuery query(gDB);
    if (auto e = Exec(query,
            QStringLiteral("SELECT Artist, The FROM tblArtists "
                           "ORDER BY SortName COLLATE TEXTORDER, ArtistID"))) {
        // The cursor is set back before the message appears, so the box is not shown under an
        // hourglass.
        Hourglass::SetNormal();
        ShowMessage({ {}, e->description });
        return;
    }
    while (query.next()) {
        const QString the = query.value(1).toString();
        // The article is stored apart from the name: Artist "Beatles" with a filled The column is
        // listed as "The Beatles", and that full text is what PickArtist copies.
        lbTrackArtists->addItem(
            (IsBlank(the) ? QString() : QStringLiteral("The ")) + query.value(0).toString());
    }
    Hourglass::SetNormal();
    mArtistListShown = true;
    lbTrackArtists->show();
    lbTrackArtists->raise();
    lbTrackArtists->setFocus();
}

// Reuses the track button's handler to load or close the list, then redirects it. The flag and the
// position must be set after that call, because the call sets both for the track artist box. When
// the call has closed the list, moving it has no visible effect.
void frmAlbumAdd::cmdListAlbumArtists_Click()
{
    cmdListTrackArtists_Click();
    mArtistListForAlbum = true;
    lbTrackArtists->move(txtAlbumArtist->mapTo(this, QPoint(0, txtAlbumArtist->height())));
    lbTrackArtists->raise();
}

// Copies the selected name into the box that the list was opened for. With no selection, or a
// blank name, nothing happens and the list stays open. The list is cleared last, since clearing
// deletes the item whose text is used here.
void frmAlbumAdd::PickArtist(bool moveFocus)
{
    const QListWidgetItem* item = lbTrackArtists->currentItem();
    if (!item || IsBlank(item->text()))
        return;
    QLineEdit* box = mArtistListForAlbum ? txtAlbumArtist : txtTrackArtist;
    box->setText(item->text());
    // The track artist box is bound to the current row, and text set by code reaches the model
    // when it is submitted. The album artist box is not bound and needs no such step.
    if (box == txtTrackArtist)
        mMapper->submit();
    if (moveFocus)
        box->setFocus();
    HideArtistList();
    lbTrackArtists->clear();
}

void frmAlbumAdd::lbTrackArtists_DblClick()
{
    PickArtist(true);
}

// Watches the pick list, the sub-genre combo and the controls whose use should hide the list.
// Returning true swallows the event; the other events go on to the widget they were meant for.
bool frmAlbumAdd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbTrackArtists && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickArtist(false);
            return true;
        }
        // Swallowed here, because an Escape that reached the dialog would close the whole window
        // instead of just the list.
        if (key == Qt::Key_Escape) {
            HideArtistList();
            lbTrackArtists->clear();
            return true;
        }
        return false;
    }
    // Swallowing the event keeps the combo from opening or changing while no genre is set.
    if (watched == cmbSubGenre && IsBlank(cmbGenre->currentText())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        cmbSubGenre_DropDown();
        return true;
    }
    // Text boxes hide the list on a mouse click; combos do so on gaining focus as well, for
    // example through the Tab key.
    if (event->type() == QEvent::MouseButtonPress
        || (event->type() == QEvent::FocusIn && qobject_cast<QComboBox*>(watched)))
        HideArtistList();
    return QDialog::eventFilter(watched, event);
}

// Adds an empty track after the last one and puts the cursor in its title. Pending edits are
// stored first, because the select() below reloads the rows and would lose them; if they cannot be
// stored, no track is added.
void frmAlbumAdd::cmdAddNew_Click()
{
    HideArtistList();
    mMapper->submit();
    if (!DataTracks->submitAll()) {
        ShowMessage({ {}, DataTracks->lastError().text() });
        return;
    }
    QSqlQuery query(gDB);
    if (auto e = Exec(query, QStringLiteral("SELECT MAX(TrackID) FROM tblTracksTemp"))) {
        ShowMessage({ {}, e->description });
        return;
    }
    // The new number is one above the highest, not the count of tracks: 1, 2 and 5 give 6. In an
    // empty table MAX returns one row holding NULL, which reads as 0, so the first track gets 1.
    const qint64 last = query.next() ? query.value(0).toLongLong() : 0;
    if (auto e = Exec(gDB,
            QStringLiteral("INSERT INTO tblTracksTemp (AlbumID, TrackID, ArtistID, Title) "
                           "VALUES (0, ?, 0, '')"),
            { last + 1 })) {
        ShowMessage({ {}, e->description });
        return;
    }
    // The row was added by SQL behind the model's back, so the model has to read the table again.
    // Sorted by TrackID, the new highest number comes last, which is where toLast() goes.
    DataTracks->select();
    mMapper->toLast();
    DBGridTracks->selectRow(mMapper->currentIndex());
    DataTracks_Reposition();
    txtTrackTitle->setFocus();
}

// Removes the current track after a confirmation; the remaining tracks keep their numbers.
void frmAlbumAdd::cmdTrackDelete_Click()
{
    HideArtistList();
    if (DataTracks->rowCount() == 0) {
        ShowMessage(NoTracksToDelete());
        return;
    }
    if (ShowMessage(ConfirmTrackDelete(txtTrack->text())) != MsgResult::Yes)
        return;
    // The index is taken before the reload, so that the selection can return to the same place
    // afterwards. revert() puts the model's values back into the boxes, so unfinished typing is
    // not left in them for the row being removed.
    const int row = mMapper->currentIndex();
    mMapper->revert();
    DataTracks->removeRow(row);
    DataTracks->submitAll();
    DataTracks->select();
    // Stays at the same place in the list, or moves to the new last row. Deleting the third of
    // three tracks gives min(2, 1) = 1, the second. Deleting the only track gives -1, which the
    // mapper ignores, and DataTracks_Reposition then disables the boxes.
    mMapper->setCurrentIndex(qMin(row, DataTracks->rowCount() - 1));
    if (DataTracks->rowCount() > 0)
        DBGridTracks->selectRow(mMapper->currentIndex());
    DataTracks_Reposition();
}

// The other window works on the staged rows in the database, so the edits made here are written
// out before it opens. The callback given to StagedTracks reads the table again and returns to the
// first track, which brings a new order into this window.
void frmAlbumAdd::cmdTrackArrange_Click()
{
    HideArtistList();
    mMapper->submit();
    DataTracks->submitAll();
    StagedTracks tracks(gDB, [this] {
        DataTracks->select();
        mMapper->toFirst();
        DataTracks_Reposition();
    });
    frmTrackRearrange::Open(this, tracks);
}

// Looks the position up by field name, so no column number is fixed in the code. The result is -1
// for a name the table does not have, and also before BindTracks has set the table.
int frmAlbumAdd::Column(const char* name) const
{
    return DataTracks->record().indexOf(QLatin1String(name));
}

// Refuses a text that is no track number and a number that another staged row already has. With no
// current track there is nothing to check and it passes.
bool frmAlbumAdd::txtTrack_Validate()
{
    if (DataTracks->rowCount() == 0 || mMapper->currentIndex() < 0)
        return true;
    const std::optional<qint32> number = TrackNumberOf(txtTrack->text());
    if (!number) {
        ShowMessage(InvalidTrackNumber());
        // Selects the last character, so that typing replaces it: for "12x" the selection starts
        // at 2 and covers the "x".
        if (!txtTrack->text().isEmpty())
            txtTrack->setSelection(txtTrack->text().size() - 1, 1);
        return false;
    }
    const int current = mMapper->currentIndex();
    const int trackColumn = Column("TrackID");
    // Whole numbers are compared: "02" is track 2, which the key would refuse at the save.
    for (int row = 0; row < DataTracks->rowCount(); ++row) {
        if (row != current && DataTracks->index(row, trackColumn).data().toLongLong() == *number) {
            ShowMessage(DuplicateTrackNumber(txtTrack->text()));
            // The duplicate may already have gone from the box into the model, so the last
            // accepted number is put back in both places.
            txtTrack->setText(mCurrentTrackId.toString());
            DataTracks->setData(DataTracks->index(current, trackColumn), mCurrentTrackId);
            return false;
        }
    }
    // The accepted number becomes the one to return to if a later entry is refused.
    mCurrentTrackId = *number;
    return true;
}

// Rewrites the duration in its normal form and never refuses it. An empty box stays empty. The
// submit is needed because text set by code does not reach the model on its own.
bool frmAlbumAdd::txtDuration_Validate()
{
    const QString before = txtDuration->text();
    const QString normal = before.isEmpty() ? QString() : NormalisedDuration(before);
    if (normal != before)
        txtDuration->setText(normal);
    if (mMapper->currentIndex() >= 0)
        mMapper->submit();
    return true;
}

// Does for an edit in the grid what txtDuration_Validate does for the box. Writing the normal form
// sends dataChanged and so calls this handler again, which writes nothing more once the text
// equals its normal form. Changes in other columns are ignored.
void frmAlbumAdd::DBGridTracks_AfterColEdit(const QModelIndex& topLeft)
{
    const int duration = Column("Duration");
    if (topLeft.column() != duration)
        return;
    const QModelIndex cell = DataTracks->index(topLeft.row(), duration);
    const QString text = cell.data().toString();
    const QString normal = text.isEmpty() ? QString() : NormalisedDuration(text);
    if (normal != text)
        DataTracks->setData(cell, normal);
    // The box beside the grid shows the same row, so it is brought into line with the cell.
    if (topLeft.row() == mMapper->currentIndex())
        txtDuration->setText(normal);
}

// Checks the text while it changes, unlike the leave checks. A single blank is turned into an
// empty box, and blank text draws no message. For other text that is not numeric the last
// character is selected, so with "12a" the next key typed replaces the "a".
void frmAlbumAdd::txtBPM_Change()
{
    if (txtBPM->text() == QStringLiteral(" ")) {
        txtBPM->clear();
        return;
    }
    const QString text = txtBPM->text();
    if (mMapper->currentIndex() >= 0 && !text.trimmed().isEmpty() && !IsNumericText(text)) {
        ShowMessage(InvalidBpm());
        txtBPM->setFocus();
        txtBPM->setSelection(text.size() - 1, 1);
    }
}

// The box takes 4 typed characters but can show a longer stored text, so the value is tested as
// well: 9999 passes and 10000 is refused. Blanks around the number are removed first, and an empty
// box passes.
bool frmAlbumAdd::txtBPM_Validate()
{
    txtBPM->setText(txtBPM->text().trimmed());
    if (IsNumericText(txtBPM->text()) && txtBPM->text().toDouble() > 9999) {
        ShowMessage(BpmTooLarge());
        return false;
    }
    return true;
}

// Takes the album boxes as they stand, without checking them; SaveAlbumEntry decides whether they
// can be saved. The tracks are not part of the entry, since they wait in tblTracksTemp.
AlbumEntry frmAlbumAdd::Entry() const
{
    AlbumEntry entry;
    entry.artist = txtAlbumArtist->text();
    entry.sortBy = txtSortBy->text();
    entry.title = txtAlbumTitle->text();
    entry.catalogNumber = mCatalogNumber;
    entry.toc = mToc;
    entry.year = txtYear->text();
    entry.label = cmbLabel->currentText();
    entry.genre = cmbGenre->currentText();
    entry.subGenre = cmbSubGenre->currentText();
    entry.numberInSet = txtNumberInSet->text();
    entry.totalInSet = txtTotalInSet->text();
    entry.slot = txtJukeboxSlot->text();
    entry.rating = cmbAlbumRating->currentText();
    entry.mediaType = cmbMediaType->currentText();
    entry.location = cmbLocation->currentText();
    return entry;
}

// Checks, stores pending track edits, saves the album and then closes the window. When the save is
// refused the message is shown and the window stays open with its entries, so the user can correct
// them and try again.
void frmAlbumAdd::cmdSave_Click()
{
    HideArtistList();
    // The Save shortcut can be used while a box still has the focus and has not had its leave
    // check, so that check is run now.
    if (!mLeaveChecks->CheckFocused())
        return;
    // Must come before Entry() is called, which reads the sort name from this box.
    txtSortBy->setText(txtSortBy->text().toLower());
    // The current row's pending edit belongs to the copied tracks and the length.
    mMapper->submit();
    DataTracks->submitAll();
    EntrySaved saved;
    if (const std::optional<Message> refusal = SaveAlbumEntry(gDB, Entry(), saved)) {
        ShowMessage(*refusal);
        if (*refusal == NoAlbumTitle())
            txtAlbumTitle->setFocus();
        return;
    }
    txtSortBy->setText(saved.sortName);
    // FillLists looks these two values up when the window is next opened, to offer the same media
    // type and location.
    gLastMediaType = cmbMediaType->currentText();
    gLastLocation = saved.location;
    // The tree is reloaded before the message, so the new album is already in it when the user
    // reads that it was added.
    mTree.ReloadTree();
    ShowMessage(AlbumAdded(txtAlbumTitle->text(), txtAlbumArtist->text(), saved.newArtist));
    close();
}

// Leaves without calling SaveAlbumEntry: the album boxes are dropped, and the track edits have
// gone no further than tblTracksTemp.
void frmAlbumAdd::cmdClose_Click()
{
    HideArtistList();
    close();
}

void frmAlbumAdd::cmdHelp_Click()
{
    // A help window that is already open is brought forward with the text it has, and no second
    // one is made.
    if (frmHelp::RaiseIfShown())
        return;
    HideArtistList();
    frmHelp::ShowText(this, AlbumAddHelpHeading(), AlbumAddHelpBody());
}

} // namespace alv
