/*
 * Lets the user change an album's spine text in a small modal window and stores it straight in
 * tblAlbums. Open sets the album id, connects the caller's callback and loads the text before
 * showing the window. cmdSave_Click then updates the row and emits SpineTextSaved only if a row
 * was changed. An Accepted result alone does not mean that the text was stored.
 */
#include "details/frmSpineEdit.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace alv {

namespace {
// The width of tblAlbums.SpineText.
constexpr int kSpineTextLength = 80;
} // namespace

void frmSpineEdit::Open(QWidget* owner, std::optional<qint64> albumId, const QString& spineText,
    const std::function<void(const QString& spine)>& saved)
{
    if (RaiseIfShown())
        return;
    frmSpineEdit& window = Instance();
    window.mAlbumId = albumId;
    // With `owner` as context the connection ends when the owner is destroyed. It also ends with
    // the window, so reopening does not pile up callbacks and one save runs `saved` once.
    connect(&window, &frmSpineEdit::SpineTextSaved, owner, saved);
    window.Form_Load(spineText);
    window.ShowModal(owner);
    UnloadInstance();
}

frmSpineEdit::frmSpineEdit(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmSpineEdit"));
    setWindowTitle(QStringLiteral("Edit Spine Text"));
    setModal(true);

    lblSpineEditInstructions = new QLabel(
        QStringLiteral("Change the text that prints on the spines of the CD jacket back cover."), this);
    lblSpineEditInstructions->setObjectName(QStringLiteral("lblSpineEditInstructions"));
    lblSpineEditInstructions->setWordWrap(true);
    lblSpineText = new QLabel(QStringLiteral("Spine Text:"), this);
    lblSpineText->setObjectName(QStringLiteral("lblSpineText"));
    QFont bold = lblSpineText->font();
    bold.setBold(true);
    lblSpineText->setFont(bold);
    txtSpineText = new QLineEdit(this);
    txtSpineText->setObjectName(QStringLiteral("txtSpineText"));
    // The column holds no more; a longer text would be kept whole by the database but cut by every other
    // writer.
    txtSpineText->setMaxLength(kSpineTextLength);
    lblSpineText->setBuddy(txtSpineText);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Enter presses Save. Cancel gives up autoDefault below, so it does not take over as the
    // default button when it gets the focus.
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* text = new QHBoxLayout;
    text->addWidget(lblSpineText);
    text->addWidget(txtSpineText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSpineEditInstructions);
    layout->addStretch();
    layout->addLayout(text);
    layout->addStretch();
    layout->addLayout(buttons);

    const double dpi = logicalDpiX();
    // At 96 dpi the design size of 6645 by 3030 twips is about 443 by 202 pixels, enlarged when
    // the layout needs more. The height depends on the final width because the instructions wrap.
    const int width = std::max(TwipsToPixels(6645, dpi), minimumSizeHint().width());
    setFixedSize(width, std::max(TwipsToPixels(3030, dpi), heightForWidth(width)));

    connect(cmdSave, &QPushButton::clicked, this, &frmSpineEdit::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSpineEdit::cmdCancel_Click);
}

void frmSpineEdit::Form_Load(const QString& spineText)
{
    // The line edit cuts longer text to its maximum length, so of 90 characters the first 80
    // appear, and Save would store just those.
    txtSpineText->setText(spineText);
    Hourglass::SetNormal();
}

void frmSpineEdit::cmdSave_Click()
{
    // Without an album id there is no row to update: no signal is sent, and the window simply
    // closes.
    if (const std::optional<qint64> album = mAlbumId) {
        const QString spine = TrimBlanks(txtSpineText->text());
        QSqlQuery query(gDB);
        // Text and hand-edited mark go in one statement, so a row cannot get one without the
        // other. The values are listed in the order of the question marks. An empty text is stored
        // too.
        std::optional<Error> error
            = Exec(query, QStringLiteral("UPDATE tblAlbums SET SpineText=?, SpineEdit=? WHERE AlbumID=?"),
                { spine, JetBool(true), *album });
        if (error) {
            // A successful statement that matched no AlbumID counts as not stored, and the
            // callback does not run.
            ShowMessage(ErrorMessage(*error));
        } else if (query.numRowsAffected() > 0) {
            // The callback gets the trimmed text, the same as the row now holds, rather than the
            // raw content of the box.
            emit SpineTextSaved(spine);
        }
    }
    done(QDialog::Accepted);
}

void frmSpineEdit::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

} // namespace alv
