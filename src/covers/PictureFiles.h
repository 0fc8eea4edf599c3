#pragma once

// Names of an album's picture files in the pictures folder: the picture key
// followed by a letter and ".jpg" (F front, I inside, B back, C CD label,
// T thumbnail).

#include <QString>
#include <QStringList>

namespace alv {

// A key names a file only when it is letters, digits, "_" and "-", so it can
// never reach outside the pictures folder.
bool IsSafePictureKey(const QString& key);

// The full path of one picture file, or "" when the key is not safe.
QString PictureFilePath(const QString& picturesFolder, const QString& key, QChar letter);

// The letters of every picture file an album may have.
inline const QString kPictureLetters = QStringLiteral("FIBCT");

} // namespace alv
