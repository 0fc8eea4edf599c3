#pragma once

// An album's row and the two details pages that show it: what each box shows
// of the row, what each box writes back, the spine text, the date lines, the
// pick lists, the checks of the boxes and the pages' messages. Numbers and
// dates are read under the regional settings (common/RegionalText.h).

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace alv {

// The texts and ticks of the album and Misc. pages.
struct AlbumForm {
    QString artistLine; // not stored; the spine text begins with it
    QString title;
    QString genre;
    QString subGenre;
    QString year;
    QString numberInSet;
    QString totalInSet;
    QString playingTime;
    QString mediaType;
    QString numTracks;
    QString label;
    QString location;
    QString slot;
    QString rating;
    bool trade = false;
    bool compilation = false;
    bool custom = false;
    QString price;
    QString albumDate;
    QString quantity;
    QString lentTo;
    bool owned = false;
    bool borrowed = false;
    QString notes;
    QString composer;
    QString conductor;
    QString catalogNumber;
    QString condition;
    QString userField1Desc;
    QString userField1;
    QString userField2Desc;
    QString userField2;
};

// What a row gives beside the boxes.
struct AlbumRowInfo {
    qint64 albumId = 0;
    QString mediaId;
    QString muiId;
    QString pictureKey; // TitleUId, or "M" and the id
    QString spineText; // trimmed
    QString toc;
    QString addedLine;
    QString updatedLine;
    bool linkButtonVisible = false;
    bool linkedManually = false; // the link button then offers to unlink
};

// Reads an album's row; `row` stays empty when there is none.
std::optional<Error> ReadAlbumRow(const QSqlDatabase& db, qint64 albumId, std::optional<QSqlRecord>& row);

// Puts a row into the form. The set numbers and the quantity are shown when
// they are numbers above 0 and the date box when the value is a date; else
// those boxes keep what `form` held. An empty caption takes its default.
AlbumRowInfo ShowAlbumRow(const QSqlRecord& row, AlbumForm& form, const QString& userField1Default,
    const QString& userField2Default);

// The date lines: "Added " (an album with a media id and an "M" title id),
// "Automatically added " (a media id) or "Manually added " and the date;
// "Last updated " and the date. Empty when the value is not a date.
QString AlbumAddedLine(const QVariant& mediaId, const QVariant& titleUId, const QVariant& dateAdded);
QString AlbumUpdatedLine(const QVariant& lastUpdate);

// The spine text of an album whose spine was not edited by hand: the artist
// line, " - " and the title as they stand, cut to the column's 80 characters.
QString AlbumSpineText(const QString& artistLine, const QString& title);

// The fields a save writes from the boxes, in the order they are set, each
// cut to its column. A new album without a location goes to "Home".
struct AlbumField {
    QString column;
    QVariant value;
};
QList<AlbumField> AlbumFieldValues(const AlbumForm& form, bool isNew, const QDate& today);

struct AlbumSaveResult {
    bool notFound = false;
    qint64 albumId = 0;
    QString titleUId; // of a new row
    std::optional<QString> spineText; // when the spine text followed the title
    QString title; // as written
    QString userField1Desc; // the captions as written
    QString userField2Desc;
    QString location;
    QString updatedLine;
};

// Writes the form to the row of `albumId`, or (none) to a new row of
// `artistId` with the title id "M" and its id and `now` as the date added,
// in one transaction. A row that is not there sets `notFound` and writes
// nothing.
std::optional<Error> SaveAlbumRow(QSqlDatabase& db, const AlbumForm& form, std::optional<qint64> albumId,
    qint64 artistId, const QDateTime& now, AlbumSaveResult& result);

// The pick lists of the album page: main genres, media types and locations
// in list order, the labels in use in name order and a single blank.
struct AlbumPickLists {
    QStringList genres;
    QStringList mediaTypes;
    QStringList locations;
    QStringList labels;
};
std::optional<Error> ReadAlbumPickLists(const QSqlDatabase& db, AlbumPickLists& lists);

// The sub-genres of a main genre (its case ignored) in name order.
std::optional<Error> ReadSubGenres(const QSqlDatabase& db, const QString& genre, QStringList& subGenres);

// The boxes checked when the focus leaves them, and the refusal of a text
// (none when it passes; an empty box always passes).
enum class AlbumCheck { Date, Price, Quantity, DiscNumber, DiscTotal };
std::optional<Message> AlbumCheckRefusal(AlbumCheck check, const QString& text);

Message AlbumNotFoundOnRead(const QString& albumKey);
Message AlbumNotFoundOnSave(qint64 albumId);
Message AlbumTitleCannotBeBlank();
Message GenreRequiredFirst();

} // namespace alv
