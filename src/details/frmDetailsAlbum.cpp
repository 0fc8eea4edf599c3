// The album and Misc. pages of the details window: their controls, the pick
// lists, a new album's defaults, and reading and saving the album.

#include "details/frmDetails.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "common/Options.h"
#include "details/DetailsWidgets.h"
#include "details/frmDetailsAlbumRules.h"
#include "platform/ui/Seams.h"
#include "shared/AlbumRecord.h"
#include "shared/NodeKeys.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

// Wide enough for `chars` digits in the box's font, with room for its frame.
void WidthForChars(QWidget* box, int chars)
{
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 14);
}

// Returns the box it was given, so that making, naming and setting up a list fit in one
// assignment. Since nothing can be typed into such a box, its text is either a list entry or
// empty, which is why a stored text the list lacks must go through SelectOrAdd.
QComboBox* ListOnly(QComboBox* box, const char* tip)
{
    box->setEditable(false);
    box->setToolTip(QLatin1String(tip));
    return box;
}

// The box shows `text` whole: a stored text longer than what may be typed
// into the box is neither cut nor lost when it is saved again.
void ShowText(QLineEdit* box, const QString& text)
{
    // The limit is raised before the text is set, because setText cuts to the limit in force. It
    // is only ever raised: a stored title of 95 characters lifts the title box from 80 to 95,
    // while one of 20 leaves it at 80.
    box->setMaxLength(std::max(box->maxLength(), static_cast<int>(text.size())));
    box->setText(text);
}

// Selects `text` in a list-only box, case ignored; a text the list lacks is
// added to this window's list first, so saving keeps it.
void SelectOrAdd(QComboBox* box, const QString& text)
{
    // MatchFixedString compares the whole text without regard to case, so "rock" selects an entry
    // "Rock". The box then holds the list's spelling, and that spelling is what the next save
    // reads.
    int at = box->findText(text, Qt::MatchFixedString);
    if (at < 0) {
        box->addItem(text);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

// Selects `text` when the list holds it, case ignored.
void SelectIfListed(QComboBox* box, const QString& text)
{
    // Without a match the current selection stays as it is, so a remembered or default value that
    // has left the list adds no entry.
    const int at = box->findText(text, Qt::MatchFixedString);
    if (at >= 0)
        box->setCurrentIndex(at);
}

// The multi-line box keeps at most `limit` characters; what goes past is
// taken from the end of the last insertion.
void HoldToLength(QPlainTextEdit* box, int limit)
{
    // Both handlers outlive this function, so the end of the last insertion lives in a shared int
    // that they own together; it is freed when the connections go.
    auto inserted = std::make_shared<int>(0);
    // The document reports contentsChange before the box reports textChanged, so the position is
    // already up to date when the length is checked below.
    QObject::connect(box->document(), &QTextDocument::contentsChange, box,
        [inserted](int position, int, int added) { *inserted = position + added; });
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit, inserted] {
        const int over = static_cast<int>(box->toPlainText().size()) - limit;
        if (over <= 0)
            return;
        QTextCursor cursor(box->document());
        // With a limit of 255 and 250 characters in the box, pasting 10 at position 100 gives an
        // end of 110 and an excess of 5, so characters 105 to 109 go and the text after the paste
        // stays. The clamp keeps the start from falling below 0 and the end from passing the end
        // of the text.
        const int end = std::clamp(*inserted, over, static_cast<int>(box->toPlainText().size()));
        cursor.setPosition(end - over);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // The removal raises textChanged once more; by then the excess is 0, so the nested call
        // returns at once.
        cursor.removeSelectedText();
    });
}

// Takes the boxes as they stand, with numbers and dates still as text and nothing checked or
// converted. SaveAlbum passes the result on to be stored, and GetAlbum uses it as the starting
// point that a row is read into. A new box that should be saved needs a line here and, to be shown
// again, one in ShowForm.
AlbumForm FormOfBoxes(const frmDetails& w)
{
    AlbumForm form;
    form.artistLine = w.txtAlbumArtist->text();
    form.title = w.txtTitle->text();
    form.genre = w.cmbGenre->currentText();
    form.subGenre = w.cmbSubGenre->currentText();
    form.year = w.txtYear->text();
    form.numberInSet = w.txtNumberInSet->text();
    form.totalInSet = w.txtTotalInSet->text();
    form.playingTime = w.txtPlayingTime->text();
    form.mediaType = w.cmbMediaType->currentText();
    form.numTracks = w.txtNumTracks->text();
    form.label = w.cmbLabel->currentText();
    form.location = w.cmbLocation->currentText();
    form.slot = w.txtJukeboxSlot->text();
    form.rating = w.cmbAlbumRating->currentText();
    form.trade = w.cbTrade->isChecked();
    form.compilation = w.cbCompilation->isChecked();
    form.custom = w.cbCustom->isChecked();
    form.price = w.txtPrice->text();
    form.albumDate = w.txtAlbumDate->text();
    form.quantity = w.txtQuantity->text();
    form.lentTo = w.txtLentTo->toPlainText();
    form.owned = w.optOwned->isChecked();
    form.borrowed = w.optBorrowed->isChecked();
    form.notes = w.txtNotes->toPlainText();
    form.composer = w.txtComposer->text();
    form.conductor = w.txtConductor->text();
    form.catalogNumber = w.txtCatalogNumber->text();
    form.condition = w.txtCondition->text();
    form.userField1Desc = w.txtUserField1Desc->text();
    form.userField1 = w.txtUserField1->text();
    form.userField2Desc = w.txtUserField2Desc->text();
    form.userField2 = w.txtUserField2->text();
    return form;
}

// Owned and Borrowed may both be off in a row; as option buttons, the later one wins when both are on.
void ShowOwnership(frmDetails& w, bool owned, bool borrowed)
{
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so the state with
    // both off can only be set while exclusiveness is switched off.
    for (QRadioButton* option : { w.optOwned, w.optBorrowed })
        option->setAutoExclusive(false);
    // A row with both flags on shows Borrowed alone; a row with neither shows no choice at all.
    w.optOwned->setChecked(owned && !borrowed);
    w.optBorrowed->setChecked(borrowed);
    // Switching exclusiveness back on leaves the check marks as just set, and from then on
    // choosing one option clears the other again.
    for (QRadioButton* option : { w.optOwned, w.optBorrowed })
        option->setAutoExclusive(true);
}

// The boxes of a read album; the genre (with its sub-genres) last, since
// reading its sub-genres may fail.
std::optional<Error> ShowForm(frmDetails& w, const AlbumForm& form)
{
    ShowText(w.txtComposer, form.composer);
    ShowText(w.txtConductor, form.conductor);
    ShowText(w.txtCatalogNumber, form.catalogNumber);
    ShowText(w.txtCondition, form.condition);
    ShowText(w.txtUserField1, form.userField1);
    ShowText(w.txtUserField1Desc, form.userField1Desc);
    ShowText(w.txtUserField2, form.userField2);
    ShowText(w.txtUserField2Desc, form.userField2Desc);
    ShowText(w.txtAlbumDate, form.albumDate);
    ShowText(w.txtTitle, form.title);
    ShowText(w.txtYear, form.year);
    // The label box is editable, so its text is set directly and need not be in the list; no entry
    // is added for it.
    w.cmbLabel->setEditText(form.label);
    FillPlainText(w.txtLentTo, form.lentTo);
    ShowText(w.txtNumTracks, form.numTracks);
    ShowText(w.txtNumberInSet, form.numberInSet);
    ShowText(w.txtTotalInSet, form.totalInSet);
    ShowText(w.txtPlayingTime, form.playingTime);
    ShowText(w.txtJukeboxSlot, form.slot);
    ShowText(w.txtPrice, form.price);
    ShowText(w.txtQuantity, form.quantity);
    w.cbTrade->setChecked(form.trade);
    w.cbCompilation->setChecked(form.compilation);
    w.cbCustom->setChecked(form.custom);
    ShowOwnership(w, form.owned, form.borrowed);
    w.cmbAlbumRating->setEditText(form.rating);
    // An empty text is passed over, because SelectOrAdd would otherwise put a blank entry in the
    // list. The box then keeps whatever was selected before.
    if (!form.mediaType.isEmpty())
        SelectOrAdd(w.cmbMediaType, form.mediaType);
    if (!form.location.isEmpty())
        SelectOrAdd(w.cmbLocation, form.location);
    FillPlainText(w.txtNotes, form.notes);
    // Without a genre there are no sub-genres to read, so both genre boxes are left as they were.
    if (form.genre.isEmpty())
        return std::nullopt;
    // The order matters: the genre is selected, its sub-genres are loaded, and only then can the
    // album's own sub-genre be found in that list or added to it.
    SelectOrAdd(w.cmbGenre, form.genre);
    // Taken from the box and not from the form, so it carries the list's spelling: a stored "rock"
    // that selected "Rock" is remembered as "Rock".
    w.mPreviousGenre = w.cmbGenre->currentText();
    // On failure the sub-genre is not selected, but the boxes filled above keep the album's
    // values; the caller gets the error and has to deal with a partly filled page.
    if (auto error = LoadSubGenres(w, w.mPreviousGenre))
        return error;
    if (!form.subGenre.isEmpty())
        SelectOrAdd(w.cmbSubGenre, form.subGenre);
    return std::nullopt;
}

// The user-field captions share one width: the longer of the two texts, at
// most 40 average characters, so a caption such as "Where I bought this
// album:" shows whole and the field beside it keeps room.
void FitCaptions(frmDetails& w)
{
    const QFontMetrics metrics = w.txtUserField1Desc->fontMetrics();
    // The sample text sets the least width, so short or empty captions do not make the column
    // collapse.
    int width = metrics.horizontalAdvance(QStringLiteral("User Field 1: wider"));
    for (const QLineEdit* caption : { w.txtUserField1Desc, w.txtUserField2Desc })
        width = std::max(width, metrics.horizontalAdvance(caption->text()));
    // The cap is applied after the longest text is found. At an average character width of 7 the
    // cap is 280, so a caption measuring 350 gets 280 + 14 = 294, while one measuring 200 gets 214
    // if the sample text is no wider.
    width = std::min(width, 40 * metrics.averageCharWidth()) + 14;
    for (QLineEdit* caption : { w.txtUserField1Desc, w.txtUserField2Desc })
        caption->setFixedWidth(width);
}

// The album page's controls, with their limits, fonts and tool tips.
void MakeAlbumControls(frmDetails& w)
{
    // Each control gets the page or a frame on it as its parent, so Qt deletes it with the page
    // and the pointers in the window need no clean-up. The limits given to MakeBox count typed
    // characters; ShowText may raise them for longer stored texts.
    QWidget* page = w.frameAlbum;
    w.txtAlbumArtist = Named(new QLineEdit(page), "txtAlbumArtist");
    SetHeaderLook(w.txtAlbumArtist);

    w.txtTitle = MakeBox(page, "txtTitle", 80);
    // Only a filler until GetAlbum runs, which clears it for a new album or replaces it with the
    // stored title.
    w.txtTitle->setText(QStringLiteral("Title"));
    SetNavyBold(w.txtTitle);

    w.cmbGenre = ListOnly(Named(new QComboBox(page), "cmbGenre"), "The main music genre for this album.");
    w.cbTitleThe = Named(new QCheckBox(QStringLiteral("The"), page), "cbTitleThe");
    w.cbTitleThe->setToolTip(
        QStringLiteral("Check this box if Album Title starts with \"The\", but do not include "
                       "\"The\" in the Album Title field (for sorting purposes)."));
    // The hidden check box still has its place in the genre row, so it counts in the stretch
    // positions set by LayOutAlbumPage.
    w.cbTitleThe->hide();
    w.cmbSubGenre = ListOnly(Named(new GuardedComboBox(page), "cmbSubGenre"),
        "The sub-category of music within the main music genre.");

    w.txtYear = MakeBox(page, "txtYear", 7,
        "The year this album was released.  You can also indicate month if you want, such as 2001/08.");
    w.txtNumberInSet = MakeBox(page, "txtNumberInSet", 2, "Disc number in the set");
    w.txtTotalInSet = MakeBox(page, "txtTotalInSet", 2, "Total number of discs in the set.");
    for (QLineEdit* box : { w.txtNumberInSet, w.txtTotalInSet })
        box->setAlignment(Qt::AlignCenter);
    w.txtPlayingTime = MakeBox(page, "txtPlayingTime", 10,
        "Total Time is automatically calculated whenever you change a track's duration.");
    w.cmbMediaType = ListOnly(Named(new QComboBox(page), "cmbMediaType"),
        "What recording media contains this album?  You can add to this list.  See the Edit menu.");
    w.txtNumTracks = MakeBox(page, "txtNumTracks", 10, "The total number of tracks on this album.");
    // The user cannot type here, but code can still set the text, as ShowForm does.
    w.txtNumTracks->setReadOnly(true);
    OnButtonFace(w.txtNumTracks);

    w.cmbLabel = Named(new QComboBox(page), "cmbLabel");
    w.cmbLabel->setEditable(true);
    // Enter in this box does not add the typed label to the list. The text is saved all the same,
    // since FormOfBoxes reads the current text and not the selected entry.
    w.cmbLabel->setInsertPolicy(QComboBox::NoInsert);
    w.cmbLabel->setToolTip(QStringLiteral("Recording Label"));
    w.cmbLocation = ListOnly(Named(new QComboBox(page), "cmbLocation"),
        "Where is the disc containing this album?  You can add to this list.  See the Edit menu.");
    w.txtJukeboxSlot = MakeBox(page, "txtJukeboxSlot", 20,
        "The slot in a player, changer, jukebox or shelf.  You must use leading zeros for proper "
        "sorting, like 0001, 0002, etc.");

    w.cmbAlbumRating = Named(new QComboBox(page), "cmbAlbumRating");
    w.cmbAlbumRating->setFont(DesignFont(QStringLiteral("Times New Roman"), 9.75, true));
    w.cmbAlbumRating->setToolTip(QStringLiteral(
        "Give this album your rating of how good the overall album is, with 5 stars being the highest."));
    auto check = [page](const char* text, const char* name, const char* tip) {
        auto* box = Named(new QCheckBox(QLatin1String(text), page), name);
        box->setToolTip(QLatin1String(tip));
        box->setLayoutDirection(Qt::RightToLeft); // the box to the right of its caption
        return box;
    };
    w.cbTrade = check(
        "Trade it", "cbTrade", "Willing to trade this album?  If checked, album appears on Trade report.");
    w.cbCompilation = check("Compilation", "cbCompilation", "Compilation of songs from different artists?");
    w.cbCustom = check("Custom recording", "cbCustom", "Is this a custom recording?");
    w.txtPrice = MakeBox(page, "txtPrice", 30, "The cost or current value of this album.");

    w.lblAlbumRatingText = MakeLabel(page, "lblAlbumRatingText", QStringLiteral("(1 to 5 stars)"));
    w.cmdLinkDisc = Named(new QPushButton(QStringLiteral("Link album to disc"), page), "cmdLinkDisc");
    w.cmdLinkDisc->setToolTip(QStringLiteral("Insert the CD containing this album, then press this button.  "
                                             "This lets the CD player display song titles for this disc."));
    w.cmdLinkDisc->setAutoDefault(false); // Enter in a box never links
    QObject::connect(w.cmdLinkDisc, &QPushButton::clicked, &w, &frmDetails::cmdLinkDisc_Click);
    w.txtAlbumDate = MakeBox(page, "txtAlbumDate", 30,
        "Use this field for any date you prefer, such as the purchase date.  If only the month & "
        "year are entered, will default to current year.");
    w.txtQuantity = MakeBox(page, "txtQuantity", 50, "The number of copies of this album that you have.");

    w.txtLentTo = Named(new QPlainTextEdit(page), "txtLentTo");
    w.txtLentTo->setToolTip(
        QStringLiteral("Notes about the person you lent this album to.  Any entry in here makes "
                       "the album appear on the \"Borrowed or Loaned Albums\" report."));
    // QPlainTextEdit has no length limit of its own, so one is attached here. The notes box gets
    // none.
    HoldToLength(w.txtLentTo, 255);
    w.frameOwnedBorrowed = Named(new QGroupBox(page), "frameOwnedBorrowed");
    // The option buttons are children of the group box, which makes the two exclusive between
    // themselves and apart from any others on the page.
    w.optOwned = Named(new QRadioButton(QStringLiteral("Owned"), w.frameOwnedBorrowed), "optOwned");
    w.optOwned->setToolTip(QStringLiteral("Do you own this album?"));
    w.optBorrowed = Named(new QRadioButton(QStringLiteral("Borrowed"), w.frameOwnedBorrowed), "optBorrowed");
    w.optBorrowed->setToolTip(QStringLiteral("Did you borrow this album?"));
    auto* ownership = new QVBoxLayout(w.frameOwnedBorrowed);
    ownership->setContentsMargins(6, 2, 6, 2);
    ownership->setSpacing(0);
    ownership->addWidget(w.optOwned);
    ownership->addWidget(w.optBorrowed);

    w.txtNotes = Named(new QPlainTextEdit(page), "txtNotes");
    for (QPlainTextEdit* box : { w.txtLentTo, w.txtNotes }) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control, as in the single-line boxes, and does not put a tab
        // character into the text.
        box->setTabChangesFocus(true);
    }
    // Never shown: it carries the album's number as text, set by GetAlbum when a row is read and
    // by SaveAlbum when a new album gets its number.
    w.txtAlbumID = Named(new QLineEdit(page), "txtAlbumID");
    w.txtAlbumID->hide();
    w.lblDateAlbumAdded = MakeLabel(page, "lblDateAlbumAdded", QString());
    w.lblDateAlbumUpdated = MakeLabel(page, "lblDateAlbumUpdated", QString());
    w.lblDateAlbumUpdated->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Fixed widths for the short boxes; the lists may narrow to a few characters.
void SizeAlbumControls(frmDetails& w)
{
    // These widths are only what is visible and are separate from the typing limits: the playing
    // time box shows about 6 digits but accepts 10, and a longer text scrolls inside it.
    WidthForChars(w.txtYear, 7);
    WidthForChars(w.txtNumberInSet, 2);
    WidthForChars(w.txtTotalInSet, 2);
    WidthForChars(w.txtPlayingTime, 6);
    WidthForChars(w.txtNumTracks, 3);
    WidthForChars(w.txtJukeboxSlot, 10);
    WidthForChars(w.txtPrice, 10);
    WidthForChars(w.txtAlbumDate, 19);
    WidthForChars(w.txtQuantity, 5);
    w.cmbAlbumRating->setFixedWidth(
        w.cmbAlbumRating->fontMetrics().horizontalAdvance(QStringLiteral("*****")) + 40);
    // A long entry is cut in its box, not widening the window; the rows' stretch gives the room there is.
    for (const auto& [box, chars] : { std::pair { w.cmbGenre, 12 }, { w.cmbSubGenre, 12 },
             { w.cmbMediaType, 6 }, { w.cmbLabel, 16 }, { w.cmbLocation, 10 } }) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(chars);
    }
}

// The page's rows, top to bottom.
void LayOutAlbumPage(frmDetails& w)
{
    QWidget* page = w.frameAlbum;
    // Builds one horizontal line. The index counts every entry given, null ones too, and the
    // stretch goes in just before the entry at stretchAt. A nullptr is thus a placeholder for the
    // gap: in { a, b, nullptr, c } with stretchAt 2, a and b stay left and c is pushed right. The
    // default of -1 matches no entry, so no gap is added.
    auto row = [](std::initializer_list<QWidget*> widgets, int stretchAt = -1) {
        auto* line = new QHBoxLayout;
        int index = 0;
        for (QWidget* widget : widgets) {
            if (index++ == stretchAt)
                line->addStretch();
            if (widget)
                line->addWidget(widget);
        }
        return line;
    };
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(w.txtAlbumArtist);
    auto* title = row({ MakeLabel(page, "lblTitle", QStringLiteral("Album Title")), w.txtTitle });
    layout->addLayout(title);
    auto* genres = row({ MakeLabel(page, "lblGenre", QStringLiteral("Genre")), w.cmbGenre, w.cbTitleThe,
        MakeLabel(page, "lblSubGenre", QStringLiteral("Sub-Genre")), w.cmbSubGenre });
    // Positions count from 0 and include the captions: 1 is the genre list, 2 the hidden check
    // box, 3 the second caption and 4 the sub-genre list. The two lists share the spare width
    // equally. Adding a widget to the row means renumbering these.
    genres->setStretch(1, 1);
    genres->setStretch(4, 1);
    layout->addLayout(genres);
    auto* numbers = row({ MakeLabel(page, "lblYear", QStringLiteral("Year")), w.txtYear,
        MakeLabel(page, "lblPart", QStringLiteral("Part")), w.txtNumberInSet,
        MakeLabel(page, "lblOf", QStringLiteral("of")), w.txtTotalInSet,
        MakeLabel(page, "lblTotalTime", QStringLiteral("Total Time")), w.txtPlayingTime,
        MakeLabel(page, "lblMediaType", QStringLiteral("Media Type")), w.cmbMediaType,
        MakeLabel(page, "lblTracks", QStringLiteral("Tracks")), w.txtNumTracks });
    // Position 9 is the media type list, after five captions and four boxes; it alone takes up the
    // spare width of this row.
    numbers->setStretch(9, 1);
    layout->addLayout(numbers);
    // The label list at position 1 gets two shares of the spare width and the location list at
    // position 3 gets one, so 90 spare pixels are split about 60 to 30.
    auto* where = row({ MakeLabel(page, "lblLabel", QStringLiteral("Label")), w.cmbLabel,
        MakeLabel(page, "lblLocation", QStringLiteral("Location")), w.cmbLocation,
        MakeLabel(page, "lblSlot", QStringLiteral("Slot")), w.txtJukeboxSlot });
    where->setStretch(1, 2);
    where->setStretch(3, 1);
    layout->addLayout(where);

    auto* rating = new QGridLayout;
    rating->setHorizontalSpacing(6);
    rating->setVerticalSpacing(2);
    rating->addWidget(MakeLabel(page, "lblRating", QStringLiteral("Rating")), 0, 0);
    rating->addWidget(w.cmbAlbumRating, 0, 1);
    rating->addLayout(row({ w.cbTrade, w.cbCompilation, w.cbCustom, nullptr,
                              MakeLabel(page, "lblPrice", QStringLiteral("Price")), w.txtPrice },
                          3),
        0, 2);
    rating->addWidget(w.lblAlbumRatingText, 1, 0, 1, 2);
    rating->addLayout(
        row({ w.cmdLinkDisc, nullptr, MakeLabel(page, "lblDate", QStringLiteral("Date")), w.txtAlbumDate,
                MakeLabel(page, "lblQuantity", QStringLiteral("Quantity")), w.txtQuantity },
            1),
        1, 2);
    // All spare width goes to the third column, where the stretch inside each row pushes the price
    // and the quantity to the right edge.
    rating->setColumnStretch(2, 1);
    layout->addLayout(rating);

    auto* lent = new QHBoxLayout;
    auto* lentCaption = MakeLabel(page, "lblLentTo", QStringLiteral("Loaned to"));
    lent->addWidget(lentCaption, 0, Qt::AlignTop);
    lent->addWidget(w.txtLentTo, 1);
    lent->addWidget(w.frameOwnedBorrowed);
    // The lent-to row has stretch 2 and the notes row below has 3, so when the window grows by 100
    // pixels, about 40 go to the first and 60 to the second; the other rows keep their height.
    layout->addLayout(lent, 2);
    auto* notes = new QHBoxLayout;
    auto* notesCaption = MakeLabel(page, "lblNotes", QStringLiteral("Notes"));
    // The shorter caption is given at least the width of the one above, so that the two text boxes
    // start at the same left edge.
    notesCaption->setMinimumWidth(lentCaption->sizeHint().width());
    notes->addWidget(notesCaption, 0, Qt::AlignTop);
    notes->addWidget(w.txtNotes, 1);
    layout->addLayout(notes, 3);
    // A hidden widget takes no room in a layout, so this adds no empty row.
    layout->addWidget(w.txtAlbumID);
    auto* dates = new QHBoxLayout;
    dates->addWidget(w.lblDateAlbumAdded, 1);
    dates->addWidget(w.lblDateAlbumUpdated, 1);
    layout->addLayout(dates);
}

} // namespace

// The three steps must run in this order, since sizing and layout use the pointers that the first
// one sets. The two page builders may run in either order: each looks for a box of the other page,
// so the rules are connected once, by whichever runs second. That needs the box pointers to be
// null until built and mLeaveChecks to be set by then.
void frmDetails::BuildAlbumPage()
{
    MakeAlbumControls(*this);
    SizeAlbumControls(*this);
    LayOutAlbumPage(*this);
    // The rules join the boxes of both pages, so they are connected once the second is built.
    if (txtComposer)
        ConnectAlbumRules(*this, *mLeaveChecks);
}

void frmDetails::BuildMiscPage()
{
    QWidget* page = frameMisc;
    txtMiscTabArtist = MakeHeaderLine(page, QStringLiteral("txtMiscTabArtist"));
    txtMiscTabAlbum = MakeHeaderLine(page, QStringLiteral("txtMiscTabAlbum"));
    txtComposer = MakeBox(page, "txtComposer", 150);
    txtConductor = MakeBox(page, "txtConductor", 150);
    txtCatalogNumber = MakeBox(page, "txtCatalogNumber", 25);
    txtCondition = MakeBox(page, "txtCondition", 25);
    const char* captionTip = "You can change this text to better describe the data you enter into this "
                             "user-defined field.  All subsequent albums added will contain this text.";
    const char* fieldTip = "Use this field for any purpose you choose";
    txtUserField1Desc = MakeBox(page, "txtUserField1Desc", 80, captionTip);
    txtUserField1Desc->setText(QStringLiteral("User Field 1:"));
    txtUserField1 = MakeBox(page, "txtUserField1", 80, fieldTip);
    txtUserField2Desc = MakeBox(page, "txtUserField2Desc", 80, captionTip);
    txtUserField2Desc->setText(QStringLiteral("User Field 2:"));
    txtUserField2 = MakeBox(page, "txtUserField2", 80, fieldTip);
    // The captions are themselves edit boxes, coloured like labels, so the user can rename the
    // fields. Each change of either text, typed or set by code, measures both again to keep the
    // column even.
    for (QLineEdit* caption : { txtUserField1Desc, txtUserField2Desc }) {
        OnButtonFace(caption);
        connect(caption, &QLineEdit::textChanged, this, [this] { FitCaptions(*this); });
    }
    // The starting captions were set before the handlers were connected, so the first fit has to
    // be made by hand.
    FitCaptions(*this);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(txtMiscTabArtist);
    layout->addWidget(txtMiscTabAlbum);
    layout->addSpacing(8);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    // Each pair is one grid row: the left widget goes in column 0, the right one in column 1,
    // which takes the spare width. For the user fields the left widget is the editable caption.
    const QList<QPair<QWidget*, QWidget*>> rows = {
        { MakeLabel(page, "lblComposer", QStringLiteral("Composer")), txtComposer },
        { MakeLabel(page, "lblConductor", QStringLiteral("Conductor")), txtConductor },
        { MakeLabel(page, "lblCatalogNumber", QStringLiteral("Catalog #")), txtCatalogNumber },
        { MakeLabel(page, "lblCondition", QStringLiteral("Condition")), txtCondition },
        { txtUserField1Desc, txtUserField1 },
        { txtUserField2Desc, txtUserField2 },
    };
    for (int at = 0; at < rows.size(); ++at) {
        grid->addWidget(rows[at].first, at, 0);
        grid->addWidget(rows[at].second, at, 1);
    }
    layout->addLayout(grid);
    // Takes the height left over, so the rows stay together at the top.
    layout->addStretch();

    // The rules join the boxes of both pages, so they are connected once the second is built.
    if (txtTitle)
        ConnectAlbumRules(*this, *mLeaveChecks);
}

// All lists are read before a box is touched, so a failed read leaves the boxes as they were.
// Filling drops the selections and any entry SelectOrAdd had added, so it has to come before an
// album's values are shown.
std::optional<Error> frmDetails::FillPickLists()
{
    AlbumPickLists lists;
    if (auto error = ReadAlbumPickLists(gDB, lists))
        return error;
    const QList<QPair<QComboBox*, QStringList>> boxes = { { cmbGenre, lists.genres },
        { cmbMediaType, lists.mediaTypes }, { cmbLocation, lists.locations }, { cmbLabel, lists.labels } };
    for (const auto& [box, items] : boxes) {
        box->clear();
        box->addItems(items);
        // Adding items to an empty combo box selects the first one by itself. Setting -1 undoes
        // that, so an album without a genre is not saved with the first genre in the list.
        box->setCurrentIndex(-1);
    }
    cmbLabel->clearEditText();
    return std::nullopt;
}

void frmDetails::SetNewAlbumDefaults()
{
    optOwned->setChecked(true);
    txtQuantity->setText(QStringLiteral("1"));
    // The value is selected only if the list holds it. For a new album GetAlbum may replace it
    // afterwards with the media type of the last save.
    SelectIfListed(cmbMediaType, mReloadTreeAfterSave ? QStringLiteral("MP3") : QStringLiteral("CD"));
    ShowText(txtUserField1Desc, gUserField1Desc);
    ShowText(txtUserField2Desc, gUserField2Desc);
    // GetAlbum decides again whether the button is visible once it has read a row.
    cmdLinkDisc->hide();
}

// Fills the page in one of two ways: from defaults for an album not yet stored, or from its row.
// An error is returned only when reading fails. A missing row is reported to the user here and
// returns no error, but mAlbumShown is then not set.
std::optional<Error> frmDetails::GetAlbum()
{
    txtAlbumArtist->setText(ArtistLine(*this));
    // After the first successful save mAlbumInserted is true, so a window opened to add an album
    // reads the stored row from then on.
    if (mRequest.mode == DetailsMode::AddAlbum && !mAlbumInserted) {
        txtTitle->clear();
        mAlbumShown = true;
        // The values of the last save take the place of the defaults, but only where the list
        // still holds them; otherwise the earlier choice stays.
        if (!IsBlank(gLastMediaType))
            SelectIfListed(cmbMediaType, gLastMediaType);
        if (!IsBlank(gLastLocation))
            SelectIfListed(cmbLocation, gLastLocation);
        // Only an empty caption is filled, so one that is already there is kept.
        if (txtUserField1Desc->text().isEmpty())
            ShowText(txtUserField1Desc, gUserField1Desc);
        if (txtUserField2Desc->text().isEmpty())
            ShowText(txtUserField2Desc, gUserField2Desc);
        // Cleared after the boxes are filled, so that filling them does not count as a change made
        // by the user.
        mAlbumChanged = false;
        return std::nullopt;
    }

    std::optional<QSqlRecord> row;
    // The key must hold a number and be an album's key. If either fails, nothing is read, the row
    // stays empty and the not-found message below covers that case too.
    if (const std::optional<qint64> id = IdOfKey(mAlbumKey); id && KindOfKey(mAlbumKey) == NodeKind::Album)
        if (auto error = ReadAlbumRow(gDB, *id, row))
            return error;
    if (!row) {
        ShowMessage(AlbumNotFoundOnRead(mAlbumKey));
        lblDateAlbumAdded->clear();
        lblDateAlbumUpdated->clear();
        mAlbumChanged = false;
        return std::nullopt;
    }
    // The form starts from the boxes and not empty, so a field that reading the row leaves
    // untouched goes back to its box unchanged.
    AlbumForm form = FormOfBoxes(*this);
    const AlbumRowInfo info = ShowAlbumRow(*row, form, gUserField1Desc, gUserField2Desc);
    mMediaId = info.mediaId;
    mMuiId = info.muiId;
    mPictureKey = info.pictureKey;
    mSpineText = info.spineText;
    txtAlbumID->setText(QString::number(info.albumId));
    // An error here returns before mAlbumShown is set and before the dates, the disc data and the
    // link button are brought up to date.
    if (auto error = ShowForm(*this, form))
        return error;
    mAlbumShown = true;
    lblDateAlbumUpdated->setText(info.updatedLine);
    lblDateAlbumAdded->setText(info.addedLine);
    mAlbumToc = info.toc;
    cmdLinkDisc->setVisible(info.linkButtonVisible);
    // Turns the button into its opposite: for an album already linked by hand, it offers to remove
    // the link.
    if (info.linkedManually) {
        mDiscLinked = true;
        cmdLinkDisc->setText(QStringLiteral("Unlink album from disc"));
        cmdLinkDisc->setToolTip(
            QStringLiteral("Pressing this button means the CD Player will no longer display "
                           "track titles for the disc linked to this album."));
    }
    mAlbumChanged = false;
    return std::nullopt;
}

// Checks first, then stores, then brings the window and the tree into line. A refusal or failed
// write shows its own message and returns false before any of the window's state is changed, so
// the user can correct the entry and save again.
bool frmDetails::SaveAlbum()
{
    if (IsBlank(txtTitle->text())) {
        ShowMessage(AlbumTitleCannotBeBlank());
        return false;
    }
    // The same test as in GetAlbum: only the first save in add mode makes a new album, and later
    // ones update it.
    const bool isNew = mRequest.mode == DetailsMode::AddAlbum && !mAlbumInserted;
    std::optional<qint64> albumId;
    if (!isNew) {
        // An existing album needs a valid album key. When the key holds no number at all, the
        // message is given 0.
        albumId = IdOfKey(mAlbumKey);
        if (!albumId || KindOfKey(mAlbumKey) != NodeKind::Album) {
            ShowMessage(AlbumNotFoundOnSave(albumId.value_or(0)));
            return false;
        }
    }
    // The artist is required only for a new album. For an existing one a missing artist number is
    // no obstacle and is passed on as 0.
    const std::optional<qint64> artistId = IdOfKey(mArtistKey);
    if (isNew && (!artistId || KindOfKey(mArtistKey) != NodeKind::Artist)) {
        ShowMessage(ErrorMessage(Error { DbError::Failed, QStringLiteral("No artist for the new album.") }));
        return false;
    }

    const AlbumForm form = FormOfBoxes(*this);
    AlbumSaveResult saved;
    // The album number is empty for a new album and set for an existing one, which is how the call
    // can tell the two cases apart.
    if (auto error = SaveAlbumRow(gDB, form, albumId, artistId.value_or(0), Clock().Now(), saved)) {
        ShowMessage(ErrorMessage(*error));
        return false;
    }
    if (saved.notFound) {
        ShowMessage(AlbumNotFoundOnSave(*albumId));
        return false;
    }

    // A main window that is not loaded is not made again just to hold the node.
    const bool main = mRoles.tree.IsLoaded();
    if (isNew) {
        // From here on the album counts as stored: the flag and the key together make the next
        // save an update. The key must be set before the tree is handled below, which adds and
        // selects the node by it.
        mAlbumInserted = true;
        mAlbumKey = AlbumKey(saved.albumId);
        txtAlbumID->setText(QString::number(saved.albumId));
        mPictureKey = saved.titleUId;
        if (main)
            mRoles.thumbnail.HideThumbnail();
    }
    // No value means the save gave no new spine text, so the one held so far stays.
    if (saved.spineText)
        mSpineText = *saved.spineText;
    TakeUserFieldDesc(saved.userField1Desc, saved.userField2Desc);
    // Kept for the next new album, where GetAlbum offers them as its starting values. The location
    // comes from the save's result, the media type from the form.
    gLastMediaType = form.mediaType;
    gLastLocation = saved.location;
    lblDateAlbumUpdated->setText(saved.updatedLine);

    // Reloading the tree takes the place of adding or renaming a single node, so the steps below
    // are left out.
    if (mReloadTreeAfterSave) {
        if (main)
            mRoles.tree.ReloadTree();
        return true;
    }
    if (main) {
        // A new album goes under its artist's node, when the tree shows that artist.
        const bool shown = isNew
            ? !mArtistKey.isEmpty() && mRoles.tree.AddNode(mArtistKey, mAlbumKey, saved.title, mPictureKey)
            : mRoles.tree.RelabelNode(mAlbumKey, saved.title, QString());
        // The node is selected only when it was really added or renamed; an album the tree does
        // not show leaves the selection alone.
        if (shown)
            mRoles.tree.SelectNode(mAlbumKey, ICatalogTree::Reveal::No);
    }
    mRoles.tree.SetSelectedTag(QStringLiteral("tblAlbums"));
    mAlbumChanged = false;
    return true;
}

} // namespace alv
