/*
 * Shows a short text about the program's use of CDDB, with a link below it and an OK button that
 * closes the window. The heading, body, link intro and address come from CddbService functions;
 * this class arranges them and fixes the window's size.
 */
#include "lookup/frmAboutCDDB.h"

#include "common/URLLink.h"
#include "lookup/CddbService.h"
#include "platform/ui/WindowFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

frmAboutCDDB::frmAboutCDDB(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
    , Label1(new QLabel(AboutCddbHeading(), this))
    , Label2(new QLabel(this))
    , Label3(new QLabel(AboutCddbLinkIntro(), this))
    , URLLink1(new URLLink(this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmAboutCDDB"));
    setWindowTitle(QStringLiteral("CDDB"));
    // The window is deleted when it closes, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    URLLink1->setObjectName(QStringLiteral("URLLink1"));
    OKButton->setObjectName(QStringLiteral("OKButton"));

    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: #000080;"));
    // Plain text makes characters such as "<" in the body appear as they are, not as markup.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label3->setWordWrap(true);
    URLLink1->SetText(QStringLiteral("clicking here."));
    URLLink1->SetURL(AboutCddbAddress());
    URLLink1->SetShowToolTip(true);
    OKButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(URLLink1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &frmAboutCDDB::OKButton_Click);
    // The body must be in Label2 before the next line asks for the height: measured with an empty
    // label, the fixed window would be too short for the wrapped text.
    Form_Load();
    setFixedSize(520, heightForWidth(520)); // a fixed frame, tall enough for the wrapped body
}

void frmAboutCDDB::Form_Load()
{
    Label2->setText(AboutCddbBodyText());
}

void frmAboutCDDB::OKButton_Click()
{
    accept();
}

} // namespace alv
