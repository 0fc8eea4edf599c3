/*
 * Builds a small fixed-size dialog that takes an old and a new piece of text and puts the one in
 * place of the other in stored music file names. The constructor creates the controls and wires
 * the buttons. OK then checks the texts, counts the matches, asks for confirmation and replaces; a
 * step that fails or is declined ends the run early. Nothing is written before the user answers
 * Yes, and the counts decide which fields the write covers.
 */
#include "catalog/frmChangeFilePath.h"

#include "base/Procedures.h"
#include "catalog/TextReplace.h"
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
#include <QVBoxLayout>

namespace alv {

frmChangeFilePath::frmChangeFilePath(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmChangeFilePath"));
    setWindowTitle(QStringLiteral("Change Music File Path"));
    setModal(true);

    const auto label = [this](const char* name, const QString& text) {
        auto* made = new QLabel(text, this);
        made->setObjectName(QLatin1String(name));
        made->setTextFormat(Qt::PlainText);
        return made;
    };
    const auto box = [this](const char* name) {
        auto* made = new QLineEdit(this);
        made->setObjectName(QLatin1String(name));
        made->setMaxLength(255);
        return made;
    };
    Label1 = label("Label1",
        QStringLiteral(
            "Change the file path of music files.  Use this feature if files have changed location "
            "on your hard disk from when they were originally cataloged."));
    Label1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    Label1->setStyleSheet(QStringLiteral("color: #000080;"));
    Label1->setWordWrap(true);
    txtOrigPath = box("txtOrigPath");
    lblOrigPath = label("lblOrigPath", QStringLiteral("Original file path or string:"));
    lblOrigPath->setBuddy(txtOrigPath);
    txtNewPath = box("txtNewPath");
    lblNewPath = label("lblNewPath", QStringLiteral("New file path or string:"));
    lblNewPath->setBuddy(txtNewPath);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Without auto-default this button does not take over from OK as the one that Enter presses,
    // even while it has the focus.
    CancelButton->setAutoDefault(false);

    auto* texts = new QGridLayout;
    texts->addWidget(lblOrigPath, 0, 0);
    texts->addWidget(txtOrigPath, 1, 0);
    texts->addWidget(lblNewPath, 2, 0);
    texts->addWidget(txtNewPath, 3, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addLayout(texts, 1);
    lower->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(lower);
    // 6000 twips are 400 pixels at 96 dpi. A word-wrapped label has no firm width of its own and
    // the layout fixes the dialog to its size hint, so this minimum shapes the whole window.
    Label1->setMinimumWidth(TwipsToPixels(6000, logicalDpiX()));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &frmChangeFilePath::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmChangeFilePath::CancelButton_Click);
}

void frmChangeFilePath::OKButton_Click()
{
    const QString find = TrimBlanks(txtOrigPath->text());
    const QString replacement = TrimBlanks(txtNewPath->text());
    // Both texts are required, so a piece cannot be deleted by leaving the new text empty.
    if (find.isEmpty() || replacement.isEmpty()) {
        ShowMessage(FilePathNotSpecified());
        return;
    }
    qint64 tracks = 0, songs = 0;
    std::optional<Error> error = CountReplaced(gDB, TrackFileNames(), find, replacement, tracks);
    // The songs are counted only if the tracks could be, so the error shown below is the first one
    // met.
    if (!error)
        error = CountReplaced(gDB, PlayListFileNames(), find, replacement, songs);
    if (error) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Matches in one of the two tables are enough to go on.
    if (tracks == 0 && songs == 0) {
        ShowMessage(FilePathNotFound());
        return;
    }
    if (ShowMessage(FilePathConfirmation(txtOrigPath->text(), txtNewPath->text(), tracks, songs))
        != MsgResult::Yes)
        return;

    // Tracks first, then play-list songs; one transaction for both.
    QList<TextField> fields;
    // A field without matches is left out: 12 tracks and 0 songs give a list holding just the
    // track field.
    if (tracks > 0)
        fields.append(TrackFileNames());
    if (songs > 0)
        fields.append(PlayListFileNames());
    Hourglass::SetBusy();
    error = ReplaceInFields(gDB, fields, find, replacement);
    // The pointer goes back to normal before the message box, whether the replacement failed or
    // not.
    Hourglass::SetNormal();
    ShowMessage(error ? ErrorMessage(*error) : UpdateCompleted());
}

void frmChangeFilePath::CancelButton_Click()
{
    done(QDialog::Rejected);
}

} // namespace alv
