#pragma once

// Putting an album's tracks in a new order: the tracks as the rearranging
// window lists them, the two places they come from (an album's stored rows,
// the staged rows of an album being entered), and the renumbering that writes
// the new order. The renumbering changes only the track numbers, in place and
// all at once, so no track and no column of a track is lost on the way.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace alv {

// One track row as the rearranging window lists it.
struct TrackEntry {
    QString title; // as stored; a missing title is empty
    qint64 row = 0; // what identifies the row: an album row's TrackID, a staged row's rowid

    bool operator==(const TrackEntry&) const = default;
};

// Where the rearranging window's tracks come from, how their new order is
// written, and whom the window tells when it has been.
class ITrackSource {
public:
    virtual ~ITrackSource() = default;
    // The rows in track order.
    [[nodiscard]] virtual std::optional<Error> ReadTracks(QList<TrackEntry>& tracks) const = 0;
    // Writes `order` as RenumberAlbumTracks or RenumberStagedTracks does.
    [[nodiscard]] virtual std::optional<Error> Renumber(
        const QList<TrackEntry>& order, std::optional<QString>& missing) = 0;
    // Shows the rows again after their order was rewritten.
    virtual void Refresh() = 0;
};

// An album's stored tracks (tblTracks). Refresh runs `refresh`.
class AlbumTracks : public ITrackSource {
public:
    AlbumTracks(QSqlDatabase db, qint64 albumId, std::function<void()> refresh = {});
    [[nodiscard]] std::optional<Error> ReadTracks(QList<TrackEntry>& tracks) const override;
    [[nodiscard]] std::optional<Error> Renumber(
        const QList<TrackEntry>& order, std::optional<QString>& missing) override;
    void Refresh() override;

private:
    QSqlDatabase mDb;
    qint64 mAlbumId;
    std::function<void()> mRefresh;
};

// The staged tracks of the album being entered (tblTracksTemp, AlbumID 0).
// Refresh runs `refresh`.
class StagedTracks : public ITrackSource {
public:
    explicit StagedTracks(QSqlDatabase db, std::function<void()> refresh = {});
    [[nodiscard]] std::optional<Error> ReadTracks(QList<TrackEntry>& tracks) const override;
    [[nodiscard]] std::optional<Error> Renumber(
        const QList<TrackEntry>& order, std::optional<QString>& missing) override;
    void Refresh() override;

private:
    QSqlDatabase mDb;
    std::function<void()> mRefresh;
};

// Numbers the album's rows of `order` 1 to n in that order, in one
// transaction; every other column of a row stays as it was. When the row of
// an entry is gone (or listed twice), `missing` gets the entry's title.
// Nothing is written when `missing` is set or an error is returned.
[[nodiscard]] std::optional<Error> RenumberAlbumTracks(
    QSqlDatabase& db, qint64 albumId, const QList<TrackEntry>& order, std::optional<QString>& missing);

// The same for the staged rows: they end with AlbumID 0, numbered 1 to n in
// the order's order, and the staging table holds nothing else (leftovers under
// another AlbumID are removed).
[[nodiscard]] std::optional<Error> RenumberStagedTracks(
    QSqlDatabase& db, const QList<TrackEntry>& order, std::optional<QString>& missing);

// A listed track whose row is gone: OK button, no title.
Message TrackMatchNotFound(const QString& entryText);
// An error while the new order is written: "Error number:", the number, ".  "
// and the description, titled "Error", with the critical icon.
Message TrackRearrangeError(const Error& error);

} // namespace alv
