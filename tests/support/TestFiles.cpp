#include "support/TestFiles.h"

#include "collection/Database.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

namespace alv::test {

QStringList Described(const QList<Message>& messages)
{
    QStringList out;
    for (const Message& message : messages)
        out.append(Describe(message));
    return out;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void Touch(const QString& path, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

QByteArray Overwritten(QByteArray bytes, qsizetype at, qsizetype count)
{
    QRandomGenerator noise(247);
    for (qsizetype i = at; i < at + count && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(noise.bounded(256));
    return bytes;
}

QByteArray DetailedJpeg(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(picture);
    return bytes;
}

QByteArray As12BitJpeg(QByteArray jpeg)
{
    // The baseline frame header: its marker, its length, then the precision.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0 || frame + 4 >= jpeg.size())
        return {};
    jpeg[frame + 4] = 12;
    return jpeg;
}

int JpegComponents(const QByteArray& jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<uchar>(jpeg[i + 1]);
        if (static_cast<uchar>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2)
            return static_cast<uchar>(jpeg[i + 9]);
    }
    return -1;
}

QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QStringList CollectionRows(const QString& path, const QString& sql)
{
    QSqlDatabase db;
    if (auto error = OpenCollection(path, db))
        return {QStringLiteral("<") + error->description + QLatin1Char('>')};
    QStringList rows;
    {
        QSqlQuery query(db);
        if (!query.exec(sql))
            rows.append(QStringLiteral("<error>"));
        while (query.next())
            rows.append(query.value(0).toString());
    }
    CloseCollection(db);
    return rows;
}

QString ArtistsIn(const QString& path)
{
    return CollectionRows(path, QStringLiteral("SELECT Artist FROM tblArtists ORDER BY ArtistID"))
        .join(QLatin1Char(','));
}

void MakeCollection(const QString& path, const QStringList& artists, const QStringList& statements)
{
    QVERIFY(!CreateCollection(path));
    QSqlDatabase db;
    QVERIFY(!OpenCollection(path, db));
    for (const QString& artist : artists)
        QVERIFY(!Exec(db, QStringLiteral("INSERT INTO tblArtists (Artist, SortName) VALUES (?, ?)"),
                      {artist, artist.toLower()}));
    for (const QString& sql : statements)
        QVERIFY(!Exec(db, sql));
    CloseCollection(db);
}

HeldLock::HeldLock(const QString& path)
{
    static int count = 0;
    mConnection = QStringLiteral("held-lock-%1").arg(++count);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnection);
    db.setDatabaseName(path);
    if (!db.open())
        return;
    QSqlQuery query(db);
    mHeld = query.exec(QStringLiteral("BEGIN EXCLUSIVE"))
        && query.exec(QStringLiteral("CREATE TABLE held_by_another_program (x)"));
}

HeldLock::~HeldLock()
{
    {
        QSqlDatabase db = QSqlDatabase::database(mConnection, false);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(mConnection);
}

int RootPageOf(const QString& path, const QString& name)
{
    const QStringList pages = CollectionRows(
        path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(name));
    return pages.size() == 1 ? pages.first().toInt() : 0;
}

} // namespace alv::test
