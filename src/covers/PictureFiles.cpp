/*
 * Builds the name of an album's picture files and finds which albums share one. The key is the
 * album's title id when that passes the pattern, else one made from its AlbumID, and a path is
 * built only from a key that passes the same pattern. The lookup takes a wide set of rows from the
 * database, then makes each album's key again and keeps the exact matches.
 */
#include "covers/PictureFiles.h"

#include "base/Procedures.h"
#include "collection/Database.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>

namespace alv {

bool IsSafePictureKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,100}$"));
    return pattern.match(key).hasMatch();
}

QString ManualPictureKey(qint64 albumId)
{
    return QStringLiteral("M") + QString::number(albumId);
}

bool IsManualPictureKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[Mm][0-9]+$"));
    return pattern.match(key).hasMatch();
}

QString PictureFilePath(const QString& picturesFolder, const QString& key, QChar letter)
{
    if (!IsSafePictureKey(key) || picturesFolder.isEmpty())
        return {};
    return QDir(picturesFolder).filePath(key + letter + QStringLiteral(".jpg"));
}

QString AlbumPictureKey(const QVariant& titleUId, qint64 albumId)
{
    const QString key = NullToBlankText(titleUId);
    // A blank title id fails the pattern, which wants at least one character, so such an album
    // gets its "M" key.
    return IsSafePictureKey(key) ? key : ManualPictureKey(albumId);
}

std::optional<Error> AlbumsUsingPictureKey(const QSqlDatabase& db, const QString& key,
                                           std::optional<qint64> exceptAlbumId, QList<PictureKeyUser>& users)
{
    QSqlQuery query(db);
    // For "M12" this is 12, so album 12 is fetched even though its TitleUId does not hold the key.
    const qint64 manualId = IsManualPictureKey(key) ? key.mid(1).toLongLong() : -1;
    // TitleUId's index is blind to case, so the rows are a wider choice; the
    // key each album really makes is compared below.
    if (auto error = Exec(query,
                          QStringLiteral("SELECT AlbumID, TitleUId, Title FROM tblAlbums "
                                         "WHERE TitleUId=? OR AlbumID=? ORDER BY AlbumID"),
                          {key, manualId}))
        return error;
    while (query.next()) {
        const qint64 albumId = query.value(0).toLongLong();
        // Album 12 with the usable title id "XYZ" is fetched for "M12" but dropped here, as its
        // key is "XYZ". An empty `exceptAlbumId` equals no id, so it leaves no album out.
        if (albumId != exceptAlbumId && AlbumPictureKey(query.value(1), albumId) == key)
            users.append({albumId, NullToBlankText(query.value(2))});
    }
    return std::nullopt;
}

} // namespace alv
