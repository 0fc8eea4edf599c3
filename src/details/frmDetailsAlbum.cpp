// The album and Misc. pages of the details window and their editing rules.

#include "details/frmDetails.h"

#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>

namespace alv {

// Placeholder until the page is built: only the boxes the frame reads.
void frmDetails::BuildAlbumPage()
{
    auto* layout = new QVBoxLayout(frameAlbum);
    txtAlbumArtist = new QLineEdit(frameAlbum);
    txtAlbumArtist->setObjectName(QStringLiteral("txtAlbumArtist"));
    txtTitle = new QLineEdit(QStringLiteral("Title"), frameAlbum);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    layout->addWidget(txtAlbumArtist);
    layout->addWidget(txtTitle);
}

void frmDetails::BuildMiscPage()
{
    auto* layout = new QVBoxLayout(frameMisc);
    txtMiscTabArtist = new QLineEdit(frameMisc);
    txtMiscTabArtist->setObjectName(QStringLiteral("txtMiscTabArtist"));
    txtMiscTabAlbum = new QLineEdit(frameMisc);
    txtMiscTabAlbum->setObjectName(QStringLiteral("txtMiscTabAlbum"));
    layout->addWidget(txtMiscTabArtist);
    layout->addWidget(txtMiscTabAlbum);
}

std::optional<Error> frmDetails::FillPickLists()
{
    return std::nullopt;
}

void frmDetails::SetNewAlbumDefaults()
{
}

std::optional<Error> frmDetails::GetAlbum()
{
    return std::nullopt;
}

bool frmDetails::SaveAlbum()
{
    return true;
}

} // namespace alv
