/*
 * Shows a heading and a body text in a fixed-size window whose body scrolls. ShowText is the way
 * in: it stops if the window is already up, otherwise it takes the instance, fills the labels the
 * constructor left with placeholders, and shows it modally.
 */
#include "common/frmHelp.h"

#include "common/DesignUnits.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/WindowFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace alv {

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmHelp"));
    // Closing destroys the window, so a smaller font chosen in ShowText does not carry over to the
    // next showing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    const double dpi = logicalDpiX();
    setFixedSize(TwipsToPixels(9630, dpi), TwipsToPixels(6945, dpi));

    lblHeading1 = new QLabel(QStringLiteral("lblHeading1"), this);
    lblHeading1->setObjectName(QStringLiteral("lblHeading1"));
    lblHeading1->setTextFormat(Qt::PlainText);
    lblHeading1->setAlignment(Qt::AlignCenter);
    lblHeading1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
    QPalette navy = lblHeading1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblHeading1->setPalette(navy);

    // Plain text and no buddy: an ampersand in a body is shown, never an access key.
    lblBody1 = new QLabel(QStringLiteral("lblBody1"), this);
    lblBody1->setObjectName(QStringLiteral("lblBody1"));
    lblBody1->setTextFormat(Qt::PlainText);
    lblBody1->setWordWrap(true);
    lblBody1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblBody1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setToolTip(QStringLiteral("Closes this window."));
    OKButton->setDefault(true);

    // A long body scrolls rather than being cut off where the fonts run wider.
    auto* bodyArea = new QScrollArea(this);
    bodyArea->setFrameShape(QFrame::NoFrame);
    // Makes the label follow the width of the visible area, which word wrap needs; the text then
    // grows downwards and scrolls.
    bodyArea->setWidgetResizable(true);
    bodyArea->setWidget(lblBody1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading1);
    layout->addWidget(bodyArea, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    connect(OKButton, &QPushButton::clicked, this, &frmHelp::OKButton_Click);

    // Ends a busy pointer that was set before the window was opened, so it does not stay on while
    // the user reads.
    Hourglass::SetNormal();
}

void frmHelp::ShowText(QWidget* owner, const QString& heading, const QString& body, HelpBody size)
{
    // While the window is up, the new heading and body are dropped and the text already on show
    // stays.
    if (RaiseIfShown())
        return;
    frmHelp& help = Instance();
    help.lblHeading1->setText(heading);
    help.lblBody1->setText(body);
    if (size == HelpBody::Small) {
        // font() hands out a copy, so the changed size takes effect only once it is set back.
        QFont font = help.lblBody1->font();
        font.setPointSizeF(8);
        help.lblBody1->setFont(font);
    }
    // Comes last so the window opens with its final text and font; the reference must not be used
    // once the window has closed.
    help.ShowModal(owner);
}

void frmHelp::OKButton_Click()
{
    accept();
}

} // namespace alv
