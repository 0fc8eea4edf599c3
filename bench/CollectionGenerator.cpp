#include "CollectionGenerator.h"

#include "app/ConvertDB.h"
#include "app/Database.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace alv::bench {

namespace {

const char* const kWords[] = {"Love", "Night", "River", "Blue", "Fire", "Heart", "Road", "Summer", "Dream",
                              "Stone", "Light", "Rain", "Gold", "Shadow", "Sky", "Wild", "City", "Moon"};

QString Words(QRandomGenerator& random, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]));
    return words.join(QLatin1Char(' '));
}

QString Duration(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<Error> GenerateCollection(const QString& path, int albums)
{
    if (auto error = CreateCollection(path))
        return error;
    QSqlDatabase db;
    if (auto error = OpenCollection(path, db))
        return error;
    std::optional<Error> error = UpgradeSchema(db);
    QRandomGenerator random(20261214);
    if (!error)
        error = InTransaction(db, [&]() -> std::optional<Error> {
            QSqlQuery artist(db), album(db), track(db);
            artist.prepare(QStringLiteral("INSERT INTO tblArtists (Artist, The, SortName) VALUES (?, ?, ?)"));
            album.prepare(QStringLiteral(
                "INSERT INTO tblAlbums (ArtistID, Artist, Title, TitleUId, NumTracks, Total_Playing_Time, Genre, "
                "Year, Label, Location, MediaType, TryLookup, DateAdded) VALUES (?, ?, ?, ?, ?, ?, 'Rock', ?, ?, "
                "'Home', 'CD', 0, '2026-01-02 03:04:05')"));
            track.prepare(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, Duration) "
                                         "VALUES (?, ?, ?, ?, ?)"));
            qint64 artistId = 0;
            QString artistName;
            for (int a = 0; a < albums; ++a) {
                if (a % 2 == 0) {
                    artistName = Words(random, 2) + QStringLiteral(" %1").arg(a / 2);
                    const bool the = random.bounded(10) == 0;
                    artist.addBindValue(artistName);
                    artist.addBindValue(the ? QStringLiteral("The") : QString());
                    artist.addBindValue(artistName.toLower());
                    if (!artist.exec())
                        return ErrorOf(artist);
                    artistId = artist.lastInsertId().toLongLong();
                }
                const int trackCount = 10 + random.bounded(11);
                int total = 0;
                QList<int> lengths;
                for (int t = 0; t < trackCount; ++t) {
                    lengths.append(120 + random.bounded(240));
                    total += lengths.last();
                }
                album.addBindValue(artistId);
                album.addBindValue(artistName);
                album.addBindValue(Words(random, 3));
                album.addBindValue(a % 3 == 0 ? QVariant(QMetaType::fromType<QString>())
                                              : QVariant(QStringLiteral("%1").arg(0x10000000 + a, 0, 16)));
                album.addBindValue(trackCount);
                album.addBindValue(Duration(total));
                album.addBindValue(QString::number(1960 + random.bounded(66)));
                album.addBindValue(QStringLiteral("Label %1").arg(a / 10));
                if (!album.exec())
                    return ErrorOf(album);
                const qint64 albumId = album.lastInsertId().toLongLong();
                for (int t = 0; t < trackCount; ++t) {
                    track.addBindValue(albumId);
                    track.addBindValue(t + 1);
                    track.addBindValue(Words(random, 1 + random.bounded(4)));
                    track.addBindValue(artistId);
                    track.addBindValue(Duration(lengths.at(t)));
                    if (!track.exec())
                        return ErrorOf(track);
                }
            }
            return std::nullopt;
        });
    CloseCollection(db);
    return error;
}

} // namespace alv::bench
