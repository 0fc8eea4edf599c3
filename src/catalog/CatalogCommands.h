#pragma once

// The catalog's commands on rows: copying an album's track list, deleting a
// track, an album or an artist, duplicating an album and moving it to another
// artist. Each change runs in one transaction, so a failure leaves the
// collection as it was; picture files go only after the rows are gone.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

namespace alv {

// An artist node's text from its first blank on (the letter prefix cut off,
// "The " kept); the whole text when it has no blank.
QString ArtistNameOfNodeText(const QString& nodeText);

// An album's track list for the clipboard: the artist's name, the title and
// each track node's text, every line ended by CR LF.
QString AlbumTrackListText(const QString& artistNodeText, const QString& albumNodeText,
                           const QStringList& trackNodeTexts);

Message ConfirmTrackDeletion(const QString& trackText);
Message ConfirmAlbumDeletion(const QString& albumText);
Message ConfirmArtistDeletion(const QString& artistName);
Message NothingSelectedToDelete();

// Deletes a track row and updates its album's track count (never below 0,
// Null kept) and total playing time.
std::optional<Error> DeleteTrack(QSqlDatabase& db, qint64 trackId, qint64 albumId);
// Deletes an album with its tracks; `pictureKeys` gets the album's picture
// key unless another album still uses it.
std::optional<Error> DeleteAlbum(QSqlDatabase& db, qint64 albumId, QStringList& pictureKeys);
// Deletes an artist with all its albums and their tracks (also albums a
// filtered tree does not show); `albums` gets how many albums went, and
// `pictureKeys` their picture keys that no other album still uses, each once.
std::optional<Error> DeleteArtist(QSqlDatabase& db, qint64 artistId, QStringList& pictureKeys, int& albums);
// Deletes the F, B, I, T and C pictures of each key that exist in `folder`.
// Keys that are not safe names name no file. Returns the first failure.
std::optional<Error> DeletePictureFiles(const QString& folder, const QStringList& pictureKeys);

struct DuplicatedAlbum {
    qint64 albumId = 0;
    qint64 artistId = 0;
    QString title;
};

// Copies an album row (every column but AlbumID) and its tracks. The copy
// gets the picture key "M" and its id, `now` as DateAdded, no
// LastUpdateByUser and " [Duplicate]" after the title (255 characters at
// most). `copy` stays empty when the album does not exist.
std::optional<Error> DuplicateAlbum(QSqlDatabase& db, qint64 albumId, const QDateTime& now,
                                    std::optional<DuplicatedAlbum>& copy);

// The artists an album can move to: all but `artistId`, in sort-name order,
// each shown with "The " when set.
struct ArtistChoice {
    qint64 artistId = 0;
    QString text;
};
std::optional<Error> OtherArtists(const QSqlDatabase& db, qint64 artistId, QList<ArtistChoice>& artists);

// Gives an album to another artist; its tracks keep their ArtistID.
// `changed` gets the number of album rows changed.
std::optional<Error> MoveAlbum(QSqlDatabase& db, qint64 albumId, qint64 newArtistId, int& changed);

QString MoveAlbumCaption(const QString& albumText);
QString MoveAlbumNameLabel(const QString& albumText);
Message MoveConfirmation(const QString& albumText, const QString& oldArtist, const QString& newArtist);
Message MoveCanceled();
Message MoveCompleted();
Message MustSelectAlbumFirst();

} // namespace alv
