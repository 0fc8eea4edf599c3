#include "lookup/frmAboutCDDB.h"

#include "lookup/CddbService.h"
#include "platform/ui/Seams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

frmAboutCDDB::frmAboutCDDB(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(AboutCddbHeading(), this))
    , Label2(new QLabel(this))
    , Label3(new QLabel(AboutCddbLinkIntro(), this))
    , URLLink1(new QLabel(this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmAboutCDDB"));
    setWindowTitle(QStringLiteral("CDDB"));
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
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label3->setWordWrap(true);
    URLLink1->setText(QStringLiteral("<a href=\"link\">clicking here.</a>"));
    URLLink1->setTextFormat(Qt::RichText);
    URLLink1->setToolTip(AboutCddbAddress());
    URLLink1->setCursor(Qt::PointingHandCursor);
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
    setFixedWidth(520);

    // The address is ours, not the label's: a click opens it through the desktop seam.
    connect(URLLink1, &QLabel::linkActivated, this, &frmAboutCDDB::URLLink1_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmAboutCDDB::OKButton_Click);
    Form_Load();
}

void frmAboutCDDB::Form_Load()
{
    Label2->setText(AboutCddbBodyText());
}

void frmAboutCDDB::OKButton_Click()
{
    accept();
}

void frmAboutCDDB::URLLink1_Click()
{
    OpenAddressWithDesktop(AboutCddbAddress());
}

} // namespace alv
