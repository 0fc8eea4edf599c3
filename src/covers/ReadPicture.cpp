#include "covers/ReadPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace alv {

namespace {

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

QImage Fitted(QImage picture, QSize box)
{
    if (!box.isValid() || (picture.width() <= box.width() && picture.height() <= box.height()))
        return picture;
    return picture.scaled(picture.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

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

QString PictureUnreadable(const QString& path, const QString& reason)
{
    QString text = QStringLiteral("The picture file '%1' cannot be read: %2").arg(path, reason);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

std::optional<Error> ReadPictureFile(const QString& path, QImage& picture, const PictureWanted& wanted)
{
    WatchedPictureFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { 0, PictureUnreadable(path, file.errorString()) };
    // Whatever its name, a JPEG goes to our own decoder, which learns of the
    // damage that Qt's reader only warns of on the console.
    JpegRead jpeg = ReadJpeg(path, wanted);
    switch (jpeg.outcome) {
    case JpegOutcome::Read:
        picture = Fitted(std::move(jpeg.picture), wanted.fitIn);
        return std::nullopt;
    case JpegOutcome::Damaged:
        return Error { 0, PictureCutShort(path) };
    case JpegOutcome::TooLarge:
        return Error { 0, PictureTooLarge(path, jpeg.size) };
    case JpegOutcome::Unreadable:
        return Error { 0, PictureUnreadable(path, jpeg.errorText) };
    case JpegOutcome::NotJpeg:
        break;
    }
    // The file's extension is tried first, as when the reader opens the file
    // itself; but a file that does not start as a JPEG does is none, whatever
    // its name, and its content tells what it is.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpg" || format == "jpeg" || format == "jpe" || format == "jfif")
        format.clear();
    QImageReader reader(&file, format);
    reader.setAutoTransform(wanted.upright);
    const QSize size = reader.size();
    file.ForgetReads();
    QImage read;
    const bool done = reader.read(&read);
    // The BMP reader asks for each row's bytes exactly, so a short read there is a missing row.
    const bool cutShort
        = file.RanOut() || (file.ReadShort() && reader.format().compare("bmp", Qt::CaseInsensitive) == 0);
    if (!done && OverAllocationLimit(size))
        return Error { 0, PictureTooLarge(path, size) };
    // No reader knew it: the readers that looked may have read it to its end.
    if (!done && reader.error() == QImageReader::UnsupportedFormatError)
        return Error { 0, PictureUnreadable(path, reader.errorString()) };
    if (cutShort)
        return Error { 0, PictureCutShort(path) };
    if (!done)
        return Error { 0, PictureUnreadable(path, reader.errorString()) };
    picture = Fitted(std::move(read), wanted.fitIn);
    return std::nullopt;
}

} // namespace alv
