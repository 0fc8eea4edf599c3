/*
 * Lets the user drag an album's tracks into a new order in a modal window. Opening it fills the
 * list from a track source, each entry carrying its track's row as data. OK turns the entries back
 * into tracks and hands them to the same source, which does the renumbering; the window itself
 * stores nothing.
 */
#include "shared/frmTrackRearrange.h"

#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/DragListBox.h"
#include "shared/TrackOrder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

void frmTrackRearrange::Open(QWidget* owner, ITrackSource& source)
{
    // A window already shown keeps its list and source: the call ends here, before Form_Load could
    // replace a half-made order.
    if (RaiseIfShown())
        return;
    frmTrackRearrange& window = Instance();
    window.Form_Load(source);
    window.ShowModal(owner);
    UnloadInstance();
}

frmTrackRearrange::frmTrackRearrange(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmTrackRearrange"));
    setWindowTitle(QStringLiteral("Re-arrange Tracks"));
    setModal(true);

    lblInstructions = new QLabel(
        QStringLiteral("To change track order, drag and drop song names in this list to a new position."),
        this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lbDetail = new DragListBox(this);
    lbDetail->setObjectName(QStringLiteral("lbDetail"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    CancelButton->setAutoDefault(false);

    // Room for a title of some length and a dozen tracks or so before the list scrolls.
    const QFontMetrics metrics = lbDetail->fontMetrics();
    lbDetail->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 50, metrics.lineSpacing() * 16);
    auto* left = new QVBoxLayout;
    left->addWidget(lblInstructions);
    left->addWidget(lbDetail, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(OKButton);
    right->addWidget(CancelButton);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // Holds the window at its layout's size hint, so the list's minimum size above decides how
    // large it opens.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &frmTrackRearrange::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmTrackRearrange::CancelButton_Click);
}

void frmTrackRearrange::Form_Load(ITrackSource& source)
{
    // Borrowed, not owned: the source must outlive the modal run, as OK calls it again.
    mSource = &source;
    QList<TrackEntry> tracks;
    // After a read error the window still opens with whatever was read; with no tracks, OK leaves
    // the source alone.
    if (auto error = source.ReadTracks(tracks))
        ShowMessage(ErrorMessage(*error));
    QList<DragListItem> items;
    for (const TrackEntry& track : std::as_const(tracks))
        items.append({ track.title, track.row });
    // The blank end entry: a drop on it moves a track to the end. It is never a track.
    items.append({ QString(), QVariant() });
    lbDetail->SetItems(items);
}

void frmTrackRearrange::OKButton_Click()
{
    Hourglass::SetBusy();
    // The tracks in the list's order, wherever the blank entry was dragged to.
    QList<TrackEntry> order;
    // Only the blank entry has invalid data, so a list of A, blank, B gives the order A, B.
    for (const DragListItem& item : lbDetail->Items())
        if (item.data.isValid())
            order.append({ item.text, item.data.toLongLong() });

    if (!order.isEmpty() && mSource) {
        std::optional<QString> missing;
        const std::optional<Error> error = mSource->Renumber(order, missing);
        // Either an error or an unmatched track ends the window as rejected, without a Refresh.
        if (error || missing) {
            Hourglass::SetNormal();
            ShowMessage(error ? TrackRearrangeError(*error) : TrackMatchNotFound(*missing));
            done(QDialog::Rejected);
            return;
        }
        mSource->Refresh();
    }
    Hourglass::SetNormal();
    done(QDialog::Accepted);
}

void frmTrackRearrange::CancelButton_Click()
{
    done(QDialog::Rejected);
}

} // namespace alv
