#include "covers/PictureFiles.h"

#include <QDir>
#include <QRegularExpression>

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

} // namespace alv
