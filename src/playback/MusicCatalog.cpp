#include "playback/MusicCatalog.h"

namespace alv {

MusicCatalogOutcome CatalogMusicFiles(QSqlDatabase&, const MusicCatalogTarget&, const QStringList&, bool)
{
    return {};
}

QString TitleFromFileName(const QString& path)
{
    return path;
}

} // namespace alv
