#include "details/frmDetails.h"

#include "app/globals.h"
#include "platform/ui/LeaveChecks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace alv {

DetailsRequest DetailsRequest::FromGlobals()
{
    DetailsRequest request;
    if (gAddingArtist)
        request.mode = DetailsMode::AddArtist;
    else if (gAddingAlbum)
        request.mode = DetailsMode::AddAlbum;
    request.detailsTable = gDetailsTable;
    return request;
}

void frmDetails::Open(QWidget* owner, const DetailsRequest& request)
{
    frmDetails& window = Instance();
    window.mRequest = request;
    window.ShowModal(owner);
    UnloadInstance();
}

frmDetails::frmDetails(QWidget* parent)
    : QDialog(parent)
    , mLeaveChecks(new LeaveChecks(this))
{
    setObjectName(QStringLiteral("frmDetails"));
    setWindowTitle(QStringLiteral("Details"));

    TabStrip = new QTabBar(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    auto* pages = new QVBoxLayout;
    auto frame = [this, pages](const char* name) {
        auto* page = new QFrame(this);
        page->setObjectName(QLatin1String(name));
        page->hide();
        pages->addWidget(page);
        return page;
    };
    frameArtist = frame("frameArtist");
    frameAlbum = frame("frameAlbum");
    frameTracks = frame("frameTracks");
    frameMisc = frame("frameMisc");
    frameFrontCover = frame("frameFrontCover");
    frameBackCover = frame("frameBackCover");
    frameCDLabel = frame("frameCDLabel");
    frameMusicBrowser = frame("frameMusicBrowser");
    for (const char* caption : { "Artist", "Album", "Tracks", "Misc.", "Front Cover", "Back Cover", "CD Label",
             "Music Browser" })
        TabStrip->addTab(QLatin1String(caption));

    cmdHelp = new QPushButton(QStringLiteral("Artist &Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Closes this window"));

    BuildArtistPage();
    BuildAlbumPage();
    BuildMiscPage();
    BuildLaterPages();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);

    connect(TabStrip, &QTabBar::currentChanged, this, &frmDetails::TabStrip_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDetails::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDetails::cmdClose_Click);
}

void frmDetails::BuildLaterPages()
{
}

void frmDetails::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void frmDetails::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
}

void frmDetails::done(int result)
{
    QDialog::done(result);
}

void frmDetails::TabStrip_Click()
{
}

void frmDetails::cmdClose_Click()
{
    close();
}

} // namespace alv
