/*
 * Builds a fixed-size window with a logo, headings, descriptive texts, two links and an OK button.
 * The constructor creates the child widgets, arranges them in nested layouts and lets Form_Load
 * fill in the title and version last. The widgets belong to the dialog and are destroyed with it
 * when it closes.
 */
#include "common/frmAbout.h"

#include "common/DesignUnits.h"
#include "common/ProgramInfo.h"
#include "common/URLLink.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

namespace {


// Plain text keeps any markup characters in the wording visible as typed, and wrapping lets long
// lines fit the fixed width. The parent owns the returned label.
QLabel* TextLabel(QWidget* parent, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// The etched separator: a grey line over a white one.
QWidget* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Sizes are given in twips, 1440 to the inch, so they follow the screen's resolution: at 96
    // dpi, 7995 by 6795 twips is 533 by 453 pixels.
    const double dpi = logicalDpiX();
    setFixedSize(TwipsToPixels(7995, dpi), TwipsToPixels(6795, dpi));

    const QString georgia = QStringLiteral("Georgia");
    lblTitle = TextLabel(this, QStringLiteral("Application Title"), DesignFont(georgia, 24, true, true));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Starts from the label's own palette so that only the text colour changes.
    QPalette navy = lblTitle->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblTitle->setPalette(navy);

    lblVersion = TextLabel(this, QStringLiteral("Version"), DesignFont(georgia, 9.75, false, true));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QLabel* maker = TextLabel(this, MakerLine(), DesignFont(georgia, 8.25, false, true));

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    const int logoSide = TwipsToPixels(1425, dpi);
    // The logo is the application's window icon, so that icon must be set before this window is
    // built. The pixmap can come back smaller than asked for, but not larger.
    imgLogo->setPixmap(QApplication::windowIcon().pixmap(logoSide, logoSide));

    const QFont body = DesignFont(QStringLiteral("MS Sans Serif"), 8.25);
    lblDescription = TextLabel(this, AboutDescription(), body);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));

    URLLink1 = new URLLink(this);
    URLLink1->setObjectName(QStringLiteral("URLLink1"));
    URLLink1->SetText(MakerSiteText());
    URLLink1->SetURL(MakerSiteAddress());
    URLLink1->SetShowToolTip(true);

    URLLink2 = new URLLink(this);
    URLLink2->setObjectName(QStringLiteral("URLLink2"));
    URLLink2->SetText(MusicDataSiteText());
    URLLink2->SetURL(MusicDataSiteAddress());
    URLLink2->SetShowToolTip(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    auto* heading = new QVBoxLayout;
    heading->addWidget(lblTitle);
    heading->addWidget(lblVersion);
    heading->addWidget(maker);
    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    // The stretch factor gives the headings the width the logo leaves over.
    top->addLayout(heading, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblDescription);
    layout->addWidget(TextLabel(this, MoreInfoText(), body));
    layout->addWidget(URLLink1);
    layout->addWidget(TextLabel(this, SupportLine(), body));
    layout->addWidget(TextLabel(this, ComponentCreditLine(), body));
    layout->addWidget(TextLabel(this, MusicDataAttribution(), body));
    layout->addWidget(URLLink2);
    // Takes up the spare height, which holds the separator and the button at the bottom edge.
    layout->addStretch(1);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(cmdOK, 0, Qt::AlignRight);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Must run after the labels exist, because it replaces their placeholder texts.
    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(AboutCaption());
    lblVersion->setText(ProgramVersionText());
    lblTitle->setText(ProgramTitle());
}

// Enter presses this default button; Esc closes through the dialog's reject, to the same end.
void frmAbout::cmdOK_Click()
{
    // Accepting also deletes the dialog, because WA_DeleteOnClose is set, so pointers to it or its
    // widgets must not be used afterwards.
    accept();
}

} // namespace alv
