/*
 * Builds the dialog that reassigns one album and runs the move. The constructor creates the
 * widgets, then Form_Load reads the tree's selection once and keeps the album's key and texts, so
 * the later question and update concern the album selected at opening. The OK button, a double
 * click and Enter in the list all lead to OKButton_Click, which checks, asks, writes to gDB and
 * closes.
 */
#include "catalog/frmMoveAlbum.h"

#include "base/Procedures.h"
#include "catalog/CatalogCommands.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/NodeKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace alv {

frmMoveAlbum::frmMoveAlbum(ICatalogTree& tree, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mTree(tree)
{
    setObjectName(QStringLiteral("frmMoveAlbum"));
    setWindowTitle(QStringLiteral("Move an album to another artist"));
    setModal(true);

    const QFont bold = DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    const QString darkBlue = QStringLiteral("color: #000080;");
    lblSelect = new QLabel(QStringLiteral("Select the new artist for the"), this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    lblAlbumName = new QLabel(this);
    lblAlbumName->setObjectName(QStringLiteral("lblAlbumName"));
    // QLabel would otherwise guess the format, and an album title that looks like markup would
    // lose its tags on screen.
    lblAlbumName->setTextFormat(Qt::PlainText);
    for (QLabel* label : {lblSelect, lblAlbumName}) {
        label->setFont(bold);
        label->setStyleSheet(darkBlue);
    }
    lbArtists = new QListWidget(this);
    lbArtists->setObjectName(QStringLiteral("lbArtists"));
    lbArtists->setSortingEnabled(false);
    lbArtists->installEventFilter(this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Enter belongs to the list (it moves only with an artist chosen); Escape cancels.
    for (QPushButton* button : {OKButton, CancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(lblSelect);
    left->addWidget(lblAlbumName);
    left->addWidget(lbArtists);
    auto* right = new QVBoxLayout;
    right->addWidget(OKButton);
    right->addWidget(CancelButton);
    right->addStretch();
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // The dialog is held at the layout's size hint, so the list's minimum size below largely
    // decides how big it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lbArtists->setMinimumSize(320, 240);

    connect(OKButton, &QPushButton::clicked, this, &frmMoveAlbum::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmMoveAlbum::CancelButton_Click);
    connect(lbArtists, &QListWidget::itemDoubleClicked, this, &frmMoveAlbum::lbArtists_DblClick);
    // Must come last: it writes to the label and the list created above.
    Form_Load();
}

void frmMoveAlbum::Form_Load()
{
    QString artistKey;
    if (const std::optional<QString> selected = mTree.SelectedKey()) {
        mAlbumKey = *selected;
        artistKey = mTree.ParentKey(mAlbumKey);
        mAlbumText = mTree.NodeText(mAlbumKey);
        mArtistText = mTree.NodeText(artistKey);
    }
    setWindowTitle(MoveAlbumCaption(mAlbumText));
    lblAlbumName->setText(MoveAlbumNameLabel(mAlbumText));

    lbArtists->clear();
    QList<ArtistChoice> artists;
    // The parent's id is the artist to leave out of the list. A key that yields no id leaves the
    // list empty, so OK finds no current item and does nothing.
    const std::optional<qint64> artistId = IdOfKey(artistKey);
    if (artistId) {
        if (auto error = OtherArtists(gDB, *artistId, artists))
            ShowMessage(ErrorMessage(*error));
    }
    // The id stored under Qt::UserRole is what OKButton_Click passes to MoveAlbum, so two artists
    // with equal names stay distinct.
    for (const ArtistChoice& choice : std::as_const(artists))
        (new QListWidgetItem(choice.text, lbArtists))->setData(Qt::UserRole, choice.artistId);
    Hourglass::SetNormal();
}

void frmMoveAlbum::OKButton_Click()
{
    const QListWidgetItem* chosen = lbArtists->currentItem();
    // A list item can be current and yet not selected; only a selected one counts as a choice.
    if (!chosen || !chosen->isSelected())
        return;
    const std::optional<qint64> albumId = IdOfKey(mAlbumKey);
    // The node selected at opening need not be an album, and another node's id must not reach
    // MoveAlbum as an album id.
    if (!albumId || KindOfKey(mAlbumKey) != NodeKind::Album)
        return;
    const Message question = MoveConfirmation(mAlbumText, TrimBlanks(ArtistNameOfNodeText(mArtistText)),
                                              chosen->text());
    if (ShowMessage(question) != MsgResult::Yes) {
        ShowMessage(MoveCanceled());
        return;
    }
    int changed = 0;
    if (auto error = MoveAlbum(gDB, *albumId, chosen->data(Qt::UserRole).toLongLong(), changed)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Any count but one leaves the dialog open, without the completion message.
    if (changed != 1)
        return;

    ShowMessage(MoveCompleted());
    done(QDialog::Accepted);
}

void frmMoveAlbum::CancelButton_Click()
{
    done(QDialog::Rejected);
}

void frmMoveAlbum::lbArtists_DblClick()
{
    OKButton_Click();
}

void frmMoveAlbum::lbArtists_KeyPress(int keyAscii)
{
    if (keyAscii == 13 && lbArtists->currentRow() >= 0)
        OKButton_Click();
}

// Both Enter keys, main and keypad, reach lbArtists_KeyPress as code 13, the carriage return.
// Returning true ends the event here even when no row is current.
bool frmMoveAlbum::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbArtists && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbArtists_KeyPress(13);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace alv

