#pragma once

// Names of an album's picture files in the pictures folder: the picture key
// followed by a letter and ".jpg" (F front, I inside, B back, C CD label,
// T thumbnail).

#include "base/Error.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace alv {

// A key names a file only when it is letters, digits, "_" and "-", so it can
// never reach outside the pictures folder.
bool IsSafePictureKey(const QString& key);

// The key of an album without a title id of its own: "M" and its AlbumID.
QString ManualPictureKey(qint64 albumId);
// Whether a key has that form (so it may belong to another album).
bool IsManualPictureKey(const QString& key);

// The full path of one picture file, or "" when the key is not safe.
QString PictureFilePath(const QString& picturesFolder, const QString& key, QChar letter);

// The letters of every picture file an album may have.
inline const QString kPictureLetters = QStringLiteral("FIBCT");

// The name of an album's picture files: its TitleUId when that is a safe file
// name, else "M" and its AlbumID (the name the album's pictures get then).
QString AlbumPictureKey(const QVariant& titleUId, qint64 albumId);

// An album that names its picture files by a key.
struct PictureKeyUser {
    qint64 albumId = 0;
    QString title;
};
// The albums but `exceptAlbumId` whose picture files `key` names, in AlbumID
// order. Keys compare exactly, as the file names they build: "abc" and "ABC"
// name different files.
std::optional<Error> AlbumsUsingPictureKey(const QSqlDatabase& db, const QString& key,
                                           std::optional<qint64> exceptAlbumId, QList<PictureKeyUser>& users);

} // namespace alv
