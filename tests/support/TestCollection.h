#pragma once

#include "base/Error.h"
#include "collection/Database.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace alv::test {

// A collection in a temporary folder, made from the installed template and
// upgraded, opened into gDB (with gDBPath and gPicturesPath set) until the
// object goes. A few lines make the rows a test needs:
//   TestCollection c;
//   const int artist = c.AddArtist("Beatles", "The");
//   const int album = c.AddAlbum(artist, "Abbey Road", {"Come Together", "Something"});
class TestCollection {
public:
    explicit TestCollection(bool openIntoGlobals = true);
    ~TestCollection();
    TestCollection(const TestCollection&) = delete;
    TestCollection& operator=(const TestCollection&) = delete;

    QString Path() const { return mPath; }
    QString Folder() const { return mDir.path(); }
    // The collection's connection: gDB when the collection is open into the
    // globals (the program may reopen it), else its own.
    QSqlDatabase& Db() { return mGlobals ? gDB : mDb; }

    // Adds an artist; the sort name defaults to the name in lower case.
    int AddArtist(const QString& name, const QString& the = {}, const QString& sortName = {});
    // Adds an album with numbered tracks of 3:00 each; returns its AlbumID.
    int AddAlbum(int artistId, const QString& title, const QStringList& tracks = {},
                 const QString& titleUId = {});
    // Runs one statement with bound values; fails the test on error.
    void Run(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant.
    QVariant Value(const QString& sql, const QVariantList& values = {});

private:
    QTemporaryDir mDir;
    QString mPath;
    QSqlDatabase mDb;
    bool mGlobals;
};

// Every row of `sql` as its values joined by "|", or one row "failed".
QStringList RowTexts(const QSqlDatabase& db, const QString& sql);

// Every artist's albums and their tracks, one row a track and one for an
// album without tracks, under the names the reports read them by.
inline const QString kTracks = QStringLiteral(
    "SELECT tblArtists.Artist AS ArtistName, tblArtists.SortName, tblAlbums.Genre, tblAlbums.AlbumID, "
    "tblAlbums.Title, tblTracks.TrackID, tblTracks.Title AS TrackTitle "
    "FROM tblArtists JOIN tblAlbums ON tblAlbums.ArtistID = tblArtists.ArtistID "
    "LEFT JOIN tblTracks ON tblTracks.AlbumID = tblAlbums.AlbumID");

// `stem` followed by each number from 1 to `count`.
QStringList Numbered(const QString& stem, int count);

} // namespace alv::test
