#include "details/CoverPictures.h"

#include <QFile>
#include <QFileInfo>

namespace alv {

namespace {

// What the panel holds, as its messages name it.
QString PanelPicture(CoverPanel panel)
{
    switch (panel) {
    case CoverPanel::Front:
        return QStringLiteral("front cover");
    case CoverPanel::Inside:
        return QStringLiteral("inside cover");
    case CoverPanel::Back:
        return QStringLiteral("back cover");
    case CoverPanel::Label:
        break;
    }
    return QStringLiteral("CD label");
}

} // namespace

QChar CoverLetter(CoverPanel panel)
{
    switch (panel) {
    case CoverPanel::Front:
        return QLatin1Char('F');
    case CoverPanel::Inside:
        return QLatin1Char('I');
    case CoverPanel::Back:
        return QLatin1Char('B');
    case CoverPanel::Label:
        break;
    }
    return QLatin1Char('C');
}

QString PopupCoverName(CoverPanel panel)
{
    switch (panel) {
    case CoverPanel::Front:
        return QStringLiteral("Front");
    case CoverPanel::Inside:
        return QStringLiteral("Inside");
    case CoverPanel::Back:
        return QStringLiteral("Back");
    case CoverPanel::Label:
        break;
    }
    return {};
}

QString PictureFileFilter()
{
    return QStringLiteral("Image Files (*.jpg;*.jpe;*.jpeg;*.bmp;*.gif)|*.jpg;*.jpe;*.jpeg;*.bmp;*.gif|"
                          "All Files (*.*)|*.*");
}

QString PictureFileDialogTitle()
{
    return QStringLiteral("Insert image from a file");
}

Message NothingToPaste()
{
    return { QStringLiteral("Nothing to paste"),
        QStringLiteral("Nothing on the Clipboard that can be pasted."), MsgIcon::Exclamation };
}

Message NoImageToDisplay(CoverPanel panel)
{
    const QString text = panel == CoverPanel::Back
        ? QStringLiteral("No picture to display.  Get or paste a graphic image first.")
        : QStringLiteral("No graphic image to display.  Open or paste a graphic image first.");
    return { QStringLiteral("No image to display"), text, MsgIcon::Exclamation };
}

Message PictureSaveFailed(CoverPanel panel, const QString& path)
{
    return { QString(),
        QStringLiteral("Failed to save the %1 picture to the file: '%2'").arg(PanelPicture(panel), path),
        MsgIcon::Exclamation };
}

Message SharedPictureQuestion(CoverPanel panel, const QString& albumTitle, qsizetype otherAlbums)
{
    QString text = QStringLiteral("The picture is also used by the album \"%1\"").arg(albumTitle);
    if (otherAlbums <= 1)
        text += QStringLiteral(". Delete it for both albums?");
    else if (otherAlbums == 2)
        text += QStringLiteral(" and 1 more album. Delete it for all of them?");
    else
        text += QStringLiteral(" and %1 more albums. Delete it for all of them?").arg(otherAlbums - 1);
    QString what = PanelPicture(panel);
    what[0] = what[0].toUpper();
    return { what + QStringLiteral(" picture shared"), text, MsgIcon::Question, MsgButtons::YesNo, 2 };
}

std::optional<Error> DeletePictureFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.remove())
        return Error { 0, file.errorString() };
    return std::nullopt;
}

QImage Thumbnail(const QImage& front, int side)
{
    return front.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace alv
