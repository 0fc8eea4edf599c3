#pragma once

// The CD player's track list and what it reads of the collection: the albums
// linked to a disc by its TOC, the placeholder rows of a disc the collection
// lacks (tblPlayTracks), and the Skip marks.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>

#include <optional>

namespace alv {

// The track list's record source: one album's rows of tblTracks, or the
// placeholder rows of tblPlayTracks. Columns: AlbumID, TrackID, Title,
// Duration, Skip; Skip reads "Yes" for any non-zero value, else "No".
class PlayTracksSource : public QSqlQueryModel {
    Q_OBJECT

public:
    enum class Table { None, Tracks, PlayTracks };
    static constexpr int kSkipColumn = 4;

    explicit PlayTracksSource(QObject* parent = nullptr);

    // Binds the source; Refresh reads the rows.
    void BindAlbum(const QSqlDatabase& db, qint32 albumId);
    void BindPlayTracks(const QSqlDatabase& db);
    [[nodiscard]] std::optional<Error> Refresh();
    Table Bound() const { return mTable; }
    // The record source as SQL text (the album id bound separately).
    QString RecordSource() const;

    int TrackIdAt(int row) const;
    // The first row with that TrackID; -1 when none.
    int RowOfTrack(int trackId) const;
    bool IsSkipped(int row) const;

    // Turns the Skip mark of `row` over in its table (the row is found by
    // AlbumID and TrackID, since tblPlayTracks has no key) and reads the rows
    // again. `nowSkipped` is the new mark.
    [[nodiscard]] std::optional<Error> ToggleSkip(int row, bool& nowSkipped);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QSqlDatabase mDb;
    Table mTable = Table::None;
    qint32 mAlbumId = 0;
};

// An identified album whose TOC matches the disc.
struct LinkedAlbum {
    qint32 albumId = 0;
    QString title;
    QString spineText;
    qint32 artistId = 0;
    QString titleUId;
};

// The albums whose TOC holds the first 253 characters of `toc`, leaving out
// pending rows of the batch entry (no TitleUId).
[[nodiscard]] std::optional<Error> AlbumsLinkedToToc(
    const QSqlDatabase& db, const QString& toc, QList<LinkedAlbum>& albums);

// The warning for a disc linked to several albums, with each spine line.
Message LinkedAlbumsMessage(const QList<LinkedAlbum>& albums);

// The artist line of an album: "The " and the name when the artist's The is
// set; none when the artist has no row.
[[nodiscard]] std::optional<Error> ArtistLineOf(
    const QSqlDatabase& db, qint32 artistId, std::optional<QString>& line);

// Replaces the rows of tblPlayTracks by one placeholder row per track of
// `toc`: "Track " and the number, its duration, not skipped.
[[nodiscard]] std::optional<Error> FillPlayTracks(QSqlDatabase& db, const QString& toc);

// The cover thumbnail of a picture key: the path when the file exists and is
// no larger than 199,999 bytes, else empty.
QString PlayerThumbnailPath(const QString& picturesPath, const QString& pictureKey);

// The help window's heading and body for the player.
QString CdPlayHelpHeading();
QString CdPlayHelpBody();

} // namespace alv
