/*
 * Shows a list of songs in a modal dialog and hands back the position of the line the user picked.
 * The static entry point fills the single instance, runs it, reads the selection and only then
 * unloads it. Each list item carries its artist's id, which is looked up in the database when the
 * line is selected. The result is a row number, so the lines have to stay in the order in which
 * the caller passed them.
 */
#include "catalog/frmChooseSong.h"

#include "collection/Database.h"
#include "platform/ui/WindowFrame.h"
#include "shared/Finds.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

namespace {
constexpr int kArtistIdRole = Qt::UserRole;
} // namespace

frmChooseSong::frmChooseSong(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmChooseSong"));
    setWindowTitle(QStringLiteral("Select a Song"));
    setModal(true);

    const QString darkBlue = QStringLiteral("color: #000080; font-weight: bold;");
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    // The heading comes from the caller; as plain text, a "<" in it is shown and not taken for
    // markup.
    lblHeading->setTextFormat(Qt::PlainText);
    lblHeading->setWordWrap(true);
    lblHeading->setStyleSheet(darkBlue);
    Label2 = new QLabel(QStringLiteral("Select from the list, then click the OK button."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(QStringLiteral("Song, Track, and Album"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtArtist = new QLineEdit(this);
    txtArtist->setObjectName(QStringLiteral("txtArtist"));
    txtArtist->setFrame(false);
    txtArtist->setReadOnly(true);
    txtArtist->setStyleSheet(darkBlue + QStringLiteral(" background: palette(window);"));
    lbSongs = new QListWidget(this);
    lbSongs->setObjectName(QStringLiteral("lbSongs"));
    // Sorting would break the match between a row number and the index in the caller's list.
    lbSongs->setSortingEnabled(false);
    lbSongs->setMinimumSize(600, 300);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* layout = new QGridLayout(this);
    auto* headings = new QVBoxLayout;
    headings->addWidget(lblHeading);
    headings->addWidget(Label2, 0, Qt::AlignHCenter);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(headings, 0, 0, 1, 2);
    layout->addLayout(buttons, 0, 2);
    layout->addWidget(Label1, 1, 0);
    layout->addWidget(txtArtist, 1, 1, 1, 2);
    layout->addWidget(lbSongs, 2, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(lbSongs, &QListWidget::itemSelectionChanged, this, &frmChooseSong::lbSongs_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmChooseSong::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmChooseSong::CancelButton_Click);
}

int frmChooseSong::Choose(QWidget* owner, const QString& heading, const QList<QPair<QString, qint64>>& songs)
{
    frmChooseSong& chooser = Instance();
    chooser.lblHeading->setText(heading);
    for (const auto& [line, artistId] : songs)
        chooser.AddSong(line, artistId);
    const bool chosen = chooser.ShowModal(owner) == QDialog::Accepted;
    // The selection has to be read while the window still exists. OK with no line selected gives
    // -1 too, the same as Cancel.
    const int index = chosen ? chooser.SelectedIndex() : -1;
    UnloadInstance();
    return index;
}

void frmChooseSong::AddSong(const QString& line, qint64 artistId)
{
    // Constructing the item with the list as parent appends it and makes the list its owner, so no
    // separate add or delete is needed.
    auto* item = new QListWidgetItem(line, lbSongs);
    item->setData(kArtistIdRole, artistId);
}

int frmChooseSong::SelectedIndex() const
{
    const QList<QListWidgetItem*> selected = lbSongs->selectedItems();
    return selected.isEmpty() ? -1 : lbSongs->row(selected.first());
}

void frmChooseSong::lbSongs_Click()
{
    const int index = SelectedIndex();
    // Clearing the selection also raises the signal, as when Cancel is clicked with a line
    // selected; there is no artist to look up then.
    if (index < 0)
        return;
    txtArtist->setText(ChooserArtistText(gDB, lbSongs->item(index)->data(kArtistIdRole).toLongLong()));
}

void frmChooseSong::OKButton_Click()
{
    done(QDialog::Accepted);
}

void frmChooseSong::CancelButton_Click()
{
    // Cleared before closing, so a cancelled dialog has no selected line. This runs lbSongs_Click
    // once more, which returns early.
    lbSongs->clearSelection();
    done(QDialog::Rejected);
}

} // namespace alv
