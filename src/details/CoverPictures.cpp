#include "details/CoverPictures.h"

#include "covers/ReadJpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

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

// A picture file as its reader sees it, noting when the reader wanted more
// than the file holds: Qt's readers fill what is missing of a picture cut
// short with blank rows and call the read a success.
class WatchedPictureFile : public QIODevice {
public:
    explicit WatchedPictureFile(const QString& path) : mFile(path) { }

    bool open(OpenMode mode) override
    {
        if (!mFile.open(mode)) {
            setErrorString(mFile.errorString());
            return false;
        }
        return QIODevice::open(mode | QIODevice::Unbuffered);
    }
    void close() override
    {
        mFile.close();
        QIODevice::close();
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return mFile.size(); }

    // Starts the watch afresh: finding a picture's size may scan the whole file.
    void ForgetReads() { mRanOut = mReadShort = false; }
    // A read at the end that got nothing: the reader needed more.
    bool RanOut() const { return mRanOut; }
    // A read that got less than it asked for; the normal end of readers that read ahead.
    bool ReadShort() const { return mReadShort; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (mFile.pos() != pos() && !mFile.seek(pos()))
            return -1;
        const qint64 read = mFile.read(data, maxSize);
        if (maxSize > 0 && read == 0)
            mRanOut = true;
        else if (read >= 0 && read < maxSize)
            mReadShort = true;
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile mFile;
    bool mRanOut = false;
    bool mReadShort = false;
};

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

QString PictureCutShort(const QString& path)
{
    return QStringLiteral(
        "The picture file '%1' is damaged or incomplete: only part of the picture could be read.")
        .arg(path);
}

QString PictureTooLarge(const QString& path, QSize size)
{
    QString text = QStringLiteral("The picture in the file '%1' is too large to use").arg(path);
    if (size.isValid())
        text += QStringLiteral(": %1 x %2 pixels").arg(size.width()).arg(size.height());
    return text + QLatin1Char('.');
}

std::optional<Error> ReadPictureFile(const QString& path, QImage& picture)
{
    WatchedPictureFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { 0, file.errorString() };
    // Whatever its name, a JPEG goes to our own decoder, which learns of the
    // damage that Qt's reader only warns of on the console.
    JpegRead jpeg = ReadJpeg(path);
    switch (jpeg.outcome) {
    case JpegOutcome::Read:
        picture = std::move(jpeg.picture);
        return std::nullopt;
    case JpegOutcome::Damaged:
        return Error { 0, PictureCutShort(path) };
    case JpegOutcome::TooLarge:
        return Error { 0, PictureTooLarge(path, jpeg.size) };
    case JpegOutcome::Unreadable:
        return Error { 0, jpeg.errorText };
    case JpegOutcome::NotJpeg:
        break;
    }
    // The file's extension is tried first, as when the reader opens the file itself.
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    const QSize size = reader.size();
    file.ForgetReads();
    QImage read;
    const bool done = reader.read(&read);
    // The BMP reader asks for each row's bytes exactly, so a short read there is a missing row.
    const bool cutShort
        = file.RanOut() || (file.ReadShort() && reader.format().compare("bmp", Qt::CaseInsensitive) == 0);
    if (!done && OverAllocationLimit(size))
        return Error { 0, PictureTooLarge(path, size) };
    if (cutShort)
        return Error { 0, PictureCutShort(path) };
    if (!done)
        return Error { 0, reader.errorString() };
    picture = read;
    return std::nullopt;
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
