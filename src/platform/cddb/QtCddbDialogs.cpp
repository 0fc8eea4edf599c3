/*
 * Builds three dialogs out of Qt widgets and puts them behind the ICddbDialogs interface. Each
 * dialog copies the caller's data into its widgets when it is constructed, and its accessors give
 * the outcome back as plain values. The QtCddbDialogs methods at the end run one dialog each and
 * write to the caller's disc or user info only after the user has confirmed, so a cancel leaves
 * both as they were. InstallQtCddbDialogs has to run before the rest of the program can reach
 * these dialogs through the interface.
 */
#include "platform/cddb/QtCddbDialogs.h"

#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbSettings.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace alv {

namespace {

// Gives null for a null parent and for a QObject that is not a widget; the dialog then has no
// parent window.
QWidget* WidgetOf(QObject* parent)
{
    return qobject_cast<QWidget*>(parent);
}

// A QLabel guesses the format of its text by default, so a title that looks like HTML would be
// drawn as rich text.
QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // texts from the service are never markup
    return label;
}

} // namespace

// Rows are added in the order of `candidates` and the list is not sorted, so a row number is also
// an index into `candidates`; Choice relies on this.
CddbFuzzyMatchDialog::CddbFuzzyMatchDialog(const QList<ICddbDisc>& candidates, QWidget* parent)
    : QDialog(parent, DialogFlags())
    , lstMatches(new QListWidget(this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("CddbFuzzyMatchDialog"));
    setWindowTitle(QStringLiteral("Choose the matching disc"));
    lstMatches->setObjectName(QStringLiteral("lstMatches"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (const ICddbDisc& disc : candidates) {
        lstMatches->addItem(QStringLiteral("%1  (%2)").arg(JoinArtistTitle(disc.Artist, disc.Title),
                                                          CddbCategoryName(CategoryOfGenreId(disc.GenreId))));
    }
    // Preselects the first candidate, so OK works at once. An empty list keeps its current row at
    // -1, which Choice reports as no choice.
    lstMatches->setCurrentRow(0);
    OKButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PlainLabel(QStringLiteral("More than one disc could match. Choose the disc in the drive:"), this));
    layout->addWidget(lstMatches);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    resize(520, 300);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstMatches, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// The result stays Rejected until accept() runs, so closing the window counts as Cancel here.
std::optional<int> CddbFuzzyMatchDialog::Choice() const
{
    if (result() != QDialog::Accepted || lstMatches->currentRow() < 0)
        return std::nullopt;
    return lstMatches->currentRow();
}

// Only kCddbDialogEdit makes the fields editable; with another mode the dialog just shows the
// disc. mDisc starts as a full copy, so members that have no editable widget, such as MediaId,
// come through a submit unchanged.
CddbDiscInfoDialog::CddbDiscInfoDialog(const ICddbDisc& disc, int mode, const ICddbGenreList& genres, QWidget* parent)
    : QDialog(parent, DialogFlags())
    , txtArtist(new QLineEdit(disc.Artist, this))
    , txtTitle(new QLineEdit(disc.Title, this))
    , txtYear(new QLineEdit(disc.Year, this))
    , cmbCategory(new QComboBox(this))
    , txtGenre(new QLineEdit(this))
    , lblDiscId(PlainLabel(disc.MuiId, this))
    , lblRevision(PlainLabel(disc.Revision, this))
    , txtNotes(new QPlainTextEdit(disc.Notes, this))
    , grdTracks(new QTableWidget(int(disc.Tracks.size()), 3, this))
    , cmdSubmit(new QPushButton(QStringLiteral("&Submit"), this))
    , cmdClose(new QPushButton(mode == kCddbDialogEdit ? QStringLiteral("Cancel") : QStringLiteral("Close"), this))
    , mDisc(disc)
{
    setObjectName(QStringLiteral("CddbDiscInfoDialog"));
    setWindowTitle(QStringLiteral("Disc Information"));
    const bool editing = mode == kCddbDialogEdit;
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{txtArtist, "txtArtist"}, {txtTitle, "txtTitle"},
                                {txtYear, "txtYear"}, {cmbCategory, "cmbCategory"}, {txtGenre, "txtGenre"},
                                {lblDiscId, "lblDiscId"}, {lblRevision, "lblRevision"}, {txtNotes, "txtNotes"},
                                {grdTracks, "grdTracks"}, {cmdSubmit, "cmdSubmit"}, {cmdClose, "cmdClose"}})
        widget->setObjectName(QLatin1String(name));

    // A disc from the service stays in its entry's category.
    const std::optional<CddbEntry> entry = EntryOfMediaId(disc.MediaId);
    // The category of the entry wins over the one in GenreId; the latter counts only when the
    // media id yields no entry.
    const QString category = entry ? entry->Category : CategoryOfGenreId(disc.GenreId);
    // The blank first item carries an empty id. It stands for "no category yet", and
    // cmdSubmit_Click refuses it.
    cmbCategory->addItem(QString(), QString());
    // The user sees the genre list's name, or the built-in category name when the list has none.
    // The id travels as item data, so the shown text can change without affecting what is
    // submitted.
    for (const QString& id : CddbCategories())
        cmbCategory->addItem(genres.GetGenreName(id).isEmpty() ? CddbCategoryName(id) : genres.GetGenreName(id), id);
    // findData gives -1 for a category that is not in the list; qMax turns that into row 0, the
    // blank item.
    cmbCategory->setCurrentIndex(qMax(0, cmbCategory->findData(category)));
    // GenreId is a category, optionally followed by a slash and a genre. "rock/Punk" shows "Punk",
    // "rock" alone shows nothing, and a second slash stays part of the genre.
    txtGenre->setText(disc.GenreId.section(QLatin1Char('/'), 1));

    grdTracks->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Notes")});
    grdTracks->horizontalHeader()->setStretchLastSection(true);
    // Row n holds track n. cmdSubmit_Click reads the rows back by the same index, so the table
    // must not be sorted or have rows moved.
    for (int row = 0; row < disc.Tracks.size(); ++row) {
        const ICddbTrack& track = disc.Tracks.at(row);
        grdTracks->setItem(row, 0, new QTableWidgetItem(track.Title));
        grdTracks->setItem(row, 1, new QTableWidgetItem(track.Artist));
        grdTracks->setItem(row, 2, new QTableWidgetItem(track.Notes));
    }

    // Read-only fields, unlike disabled ones, still let the user select and copy the text.
    txtArtist->setReadOnly(!editing);
    txtTitle->setReadOnly(!editing);
    txtYear->setReadOnly(!editing);
    cmbCategory->setEnabled(editing && !entry);
    txtGenre->setReadOnly(!editing);
    txtNotes->setReadOnly(!editing);
    if (!editing)
        grdTracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cmdSubmit->setVisible(editing);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Artist"), txtArtist);
    form->addRow(QStringLiteral("Title"), txtTitle);
    form->addRow(QStringLiteral("Year"), txtYear);
    form->addRow(QStringLiteral("Category"), cmbCategory);
    form->addRow(QStringLiteral("Genre"), txtGenre);
    form->addRow(QStringLiteral("Disc id"), lblDiscId);
    form->addRow(QStringLiteral("Revision"), lblRevision);
    form->addRow(QStringLiteral("Notes"), txtNotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grdTracks, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSubmit);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(640, 600);

    connect(cmdSubmit, &QPushButton::clicked, this, &CddbDiscInfoDialog::cmdSubmit_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Both checks come before the first write to mDisc, so a refused submit leaves the copy as it was
// and the dialog open with the user's input.
void CddbDiscInfoDialog::cmdSubmit_Click()
{
    if (txtArtist->text().trimmed().isEmpty() || txtTitle->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Enter the artist and the title of the disc."), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    const QString category = cmbCategory->currentData().toString();
    if (category.isEmpty()) {
        MsgBox(QStringLiteral("Choose a category for the disc."), MsgButtons::OkOnly, MsgIcon::Exclamation);
        cmbCategory->setFocus();
        return;
    }
    mDisc.Artist = txtArtist->text().trimmed();
    // The artist is held in two places, and both must get the same text.
    mDisc.ArtistNameInfo.Text = mDisc.Artist;
    mDisc.Title = txtTitle->text().trimmed();
    mDisc.Year = txtYear->text().trimmed();
    const QString genre = txtGenre->text().trimmed();
    // Reverses the split made in the constructor: "rock" and "Punk" give "rock/Punk", while an
    // empty genre gives "rock" without a trailing slash.
    mDisc.GenreId = genre.isEmpty() ? category : category + QLatin1Char('/') + genre;
    mDisc.Notes = txtNotes->toPlainText();
    for (int row = 0; row < mDisc.Tracks.size(); ++row) {
        ICddbTrack& track = mDisc.Tracks[row];
        // QTableWidget returns null for a cell without an item; such a cell reads as empty text.
        auto text = [this, row](int column) {
            const QTableWidgetItem* item = grdTracks->item(row, column);
            return item ? item->text() : QString();
        };
        // The column numbers must match the header order set in the constructor. Track texts are
        // taken as typed, without the trimming the disc's artist and title get.
        track.Title = text(0);
        track.Artist = text(1);
        track.Notes = text(2);
    }
    // ShowDiscInfo asks for this flag rather than the dialog's result, so it has to be set before
    // accept() ends the dialog.
    mSubmit = true;
    accept();
}

CddbUserInfoDialog::CddbUserInfoDialog(const CddbUserInfo& info, QWidget* parent)
    : QDialog(parent, DialogFlags())
    , txtEmail(new QLineEdit(info.Email, this))
    , txtName(new QLineEdit(info.Name, this))
    , txtServer(new QLineEdit(info.Server, this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("CddbUserInfoDialog"));
    setWindowTitle(QStringLiteral("CDDB Registration"));
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtName->setObjectName(QStringLiteral("txtName"));
    txtServer->setObjectName(QStringLiteral("txtServer"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    OKButton->setDefault(true);
    // Shows the address that Info puts in when the field is left empty.
    txtServer->setPlaceholderText(kDefaultCddbServer);

    auto* layout = new QVBoxLayout(this);
    auto* intro = PlainLabel(QStringLiteral("The CDDB service asks for your e-mail address with every lookup and "
                                            "submission."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("E-mail address"), txtEmail);
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Server"), txtServer);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    resize(460, 200);

    connect(OKButton, &QPushButton::clicked, this, &CddbUserInfoDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Trims all three fields and replaces a blank server with the default one.
CddbUserInfo CddbUserInfoDialog::Info() const
{
    QString server = txtServer->text().trimmed();
    if (server.isEmpty())
        server = kDefaultCddbServer;
    return {txtEmail->text().trimmed(), txtName->text().trimmed(), server};
}

// Stops at the first field that fails, tells the user, and moves the focus there; the dialog
// closes only when both checks pass.
void CddbUserInfoDialog::OKButton_Click()
{
    if (!IsUsableEmail(txtEmail->text())) {
        MsgBox(QStringLiteral("Enter your e-mail address, such as name@example.org."), MsgButtons::OkOnly,
               MsgIcon::Exclamation);
        txtEmail->setFocus();
        return;
    }
    // An empty query address means that no lookup address could be made from the typed text.
    if (CddbQueryUrl(txtServer->text()).isEmpty()) {
        MsgBox(QStringLiteral("Enter the server's address, such as %1.").arg(kDefaultCddbServer), MsgButtons::OkOnly,
               MsgIcon::Exclamation);
        txtServer->setFocus();
        return;
    }
    accept();
}

// The result is an index into `candidates`.
std::optional<int> QtCddbDialogs::ChooseMatch(const QList<ICddbDisc>& candidates, QObject* parent)
{
    OwnedDialog<CddbFuzzyMatchDialog> dialog(candidates, WidgetOf(parent));
    dialog.Exec();
    return dialog ? dialog->Choice() : std::nullopt;
}

// Returns 0 and leaves `disc` alone unless the user submitted; otherwise the whole disc is
// replaced by the edited copy.
int QtCddbDialogs::ShowDiscInfo(ICddbDisc& disc, int mode, const ICddbGenreList& genres, QObject* parent)
{
    OwnedDialog<CddbDiscInfoDialog> dialog(disc, mode, genres, WidgetOf(parent));
    dialog.Exec();
    // The dialog may be gone once Exec returns, so it is tested before it is read.
    if (!dialog || !dialog->SubmitRequested())
        return 0;
    disc = dialog->Disc();
    return kCddbSubmitRequested;
}

bool QtCddbDialogs::EditUserInfo(CddbUserInfo& info, QObject* parent)
{
    OwnedDialog<CddbUserInfoDialog> dialog(info, WidgetOf(parent));
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    info = dialog->Info();
    return true;
}

void InstallQtCddbDialogs()
{
    // SetCddbDialogs gets a pointer, so the object is static and outlives this call.
    static QtCddbDialogs dialogs;
    SetCddbDialogs(&dialogs);
}

} // namespace alv
