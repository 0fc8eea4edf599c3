#pragma once

// The record sources of the reports: the album filter of the Reports window,
// the albums checked or unchecked there, and the SQL each report reads, with
// every outside value bound. The SQL keeps the column names and the meaning
// the report layouts rely on.

#include "reports/ReportEngine.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace alv {

// The Reports window's filters; a text that is blank sets no condition.
struct AlbumFilterChoice {
    QString genre;
    QString subGenre;
    QString mediaType;
    QString location;
    QString rating;
};

// One condition of a WHERE clause with its bound values.
struct SqlCondition {
    QString sql;
    QVariantList values;
    // Set on the album rating filter: "Songs by Rating" applies it to the
    // songs' own rating instead.
    bool albumRating = false;

    bool operator==(const SqlCondition&) const = default;
};

// The album filter: the chosen filters' conditions, then the condition the
// selected report carries in the album list ("Albums by Rating", "Albums by
// Slot", "Album Trade List", "Borrowed or Loaned Albums").
QList<SqlCondition> AlbumFilterConditions(const AlbumFilterChoice& filters, const QString& reportName);

// " Where " and the conditions joined by " And ", with their values in
// order; empty for no condition.
ReportSource WhereOf(const QList<SqlCondition>& conditions);

// The album list of the Reports window: AlbumID and ArtistAlbumName ("The "
// and the artist, " - " and the title) of the albums the filter leaves, with
// the ArtistID, SortName and Title they are ordered by: by sort name and
// artist, then by title and album, as SQLite orders texts (ReadAlbumPicker
// puts them in the program's order).
ReportSource AlbumPickerSource(const QList<SqlCondition>& albumFilter);

enum class AlbumChoice { All, Include, Exclude };

// The condition of the albums checked (Include) or not checked (Exclude);
// none for All.
std::optional<SqlCondition> AlbumChoiceCondition(AlbumChoice choice, const QList<qint64>& checkedAlbumIds);

// The albums the conditions leave, to tell whether a report has any (an
// album lists only with its artist: a disc waiting for its lookup has none).
ReportSource AlbumCheckSource(const QList<SqlCondition>& conditions);

// The record source of a report of the Reports window over the album filter
// and the album choice (`conditions`); none for a name not in the list. The
// album and track lists carry the artist's ArtistID after its SortName.
std::optional<ReportSource> ReportRecordSource(const QString& reportName, const QList<SqlCondition>& conditions);

// The sources other windows hand the carrier: the albums of every automatic
// lookup session (the batch window's log), and the play lists' songs, of one
// list when a name is given.
ReportSource AutoAddedAlbumsSource();
ReportSource PlayListDetailSource(const std::optional<QString>& listName);

// The Find menu's song reports: the songs whose artist (the album's, without
// its "The", or the track's own), composer (the track's or the album's) or
// title holds the typed text (double quotes already removed) anywhere, its
// pattern characters kept. An album without tracks gives one row with empty
// track columns when its artist or composer matches.
ReportSource ArtistSongsSource(const QString& text);
ReportSource ComposerSongsSource(const QString& text);
ReportSource TrackTitleSource(const QString& text);

} // namespace alv
