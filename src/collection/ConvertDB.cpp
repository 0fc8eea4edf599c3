/*
 * Fixed SQL texts and field lists drive a stepwise schema upgrade that looks at what the
 * collection already holds before it changes anything. ConvertDB wraps UpgradeSchema with the busy
 * state and decides who hears of a failure; UpgradeSchema runs the steps in order and stops at the
 * first error. HasTable and HasField choose the steps, so no version number is stored. Tables come
 * before their indexes and new fields before the indexes that name them, an order any added step
 * must keep.
 */
#include "collection/ConvertDB.h"

#include "collection/CollectionMessages.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"


namespace alv {

namespace {

// Skip takes only 0 or -1 in the staging table below, so storing 1 for true fails its CHECK.
const char* const kCreateCddbAlbumsTemp = R"(
CREATE TABLE tblCDDBAlbumsTemp (
  IDCD INTEGER, Name VARCHAR(255) COLLATE NOCASE, AlbumTitle VARCHAR(255) COLLATE NOCASE,
  NumTracks INTEGER, Total_Playing_Time VARCHAR(10) COLLATE NOCASE, Year VARCHAR(10) COLLATE NOCASE,
  MuiID VARCHAR(100) COLLATE NOCASE, MediaID VARCHAR(100) COLLATE NOCASE))";

// Beside its own columns the staging table carries those of tblTracks that the
// track grids show (TitleSort, Label, Credits, Genre, GenreID).
const char* const kCreateTracksTemp = R"(
CREATE TABLE tblTracksTemp (
  AlbumID INTEGER, TrackID INTEGER, Title VARCHAR(255) COLLATE NOCASE,
  TitleThe VARCHAR(10) COLLATE NOCASE, ArtistFullName VARCHAR(100) COLLATE NOCASE,
  ArtistID INTEGER, Duration VARCHAR(30) COLLATE NOCASE, Year VARCHAR(10) COLLATE NOCASE,
  Rating VARCHAR(10) COLLATE NOCASE, FileName VARCHAR(255) COLLATE NOCASE,
  Skip INTEGER NOT NULL DEFAULT 0 CHECK (Skip IN (0, -1)), BPM VARCHAR(10) COLLATE NOCASE,
  Notes TEXT COLLATE NOCASE, Lyrics TEXT COLLATE NOCASE, LastUpdateByUser TEXT,
  Composer VARCHAR(150) COLLATE NOCASE,
  TitleSort VARCHAR(100) COLLATE NOCASE, Label VARCHAR(100) COLLATE NOCASE,
  Credits TEXT COLLATE NOCASE, Genre VARCHAR(50) COLLATE NOCASE, GenreID INTEGER))";

// One statement per string, since Qt runs a single statement per call. None has IF NOT EXISTS,
// because the list runs only when tblPlayListHeader is absent. ListName is NOCASE and so is its
// unique index: "Rock" and "rock" cannot both be stored. The LastUpdated default is the local day
// with its time fixed at 00:00:00.
const char* const kPlayListSteps[] = {
    R"(CREATE TABLE tblPlayListHeader (
  ListID INTEGER PRIMARY KEY AUTOINCREMENT,
  ListName VARCHAR(255) COLLATE NOCASE NOT NULL,
  FileName VARCHAR(255) COLLATE NOCASE,
  Artist VARCHAR(255) COLLATE NOCASE,
  ArtistID INTEGER DEFAULT 0,
  ExtraLong1 INTEGER DEFAULT 0,
  ExtraText1 VARCHAR(255) COLLATE NOCASE,
  Notes TEXT COLLATE NOCASE,
  LastUpdated TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'))))",
    "CREATE UNIQUE INDEX tblPlayListHeader_ListNameIndex ON tblPlayListHeader(ListName)",
    "CREATE INDEX tblPlayListHeader_ArtistIDIndex ON tblPlayListHeader(ArtistID)",
    "CREATE INDEX tblPlayListHeader_LastUpdatedIndex ON tblPlayListHeader(LastUpdated)",
    R"(CREATE TABLE tblPlayListDetail (
  ListID INTEGER NOT NULL, ListTrackID INTEGER NOT NULL,
  FileName VARCHAR(255) COLLATE NOCASE, TrackTitle VARCHAR(255) COLLATE NOCASE,
  SongByArtist VARCHAR(255) COLLATE NOCASE, ArtistName VARCHAR(255) COLLATE NOCASE,
  Duration VARCHAR(30) COLLATE NOCASE, Year VARCHAR(10) COLLATE NOCASE,
  Rating VARCHAR(10) COLLATE NOCASE, ArtistID INTEGER, AlbumID INTEGER,
  AlbumName VARCHAR(255) COLLATE NOCASE, TagAlbumName VARCHAR(255) COLLATE NOCASE,
  AlbumTrackID INTEGER, NodeKey VARCHAR(30) COLLATE NOCASE,
  ExtraText1 VARCHAR(255) COLLATE NOCASE, ExtraLong1 INTEGER DEFAULT 0,
  Notes TEXT COLLATE NOCASE,
  LastUpdated TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'))))",
    "CREATE INDEX tblPlayListDetail_ListTrackIDIndex ON tblPlayListDetail(ListTrackID)",
    "CREATE INDEX tblPlayListDetail_ListIDIndex ON tblPlayListDetail(ListID)",
    "CREATE INDEX tblPlayListDetail_ArtistIDIndex ON tblPlayListDetail(ArtistID)",
    "CREATE INDEX tblPlayListDetail_AlbumIDIndex ON tblPlayListDetail(AlbumID)",
    "CREATE INDEX tblPlayListDetail_LastUpdatedIndex ON tblPlayListDetail(LastUpdated)",
};

// A column to add to an existing table. SQLite limits what `declaration` may hold in ADD COLUMN:
// no PRIMARY KEY or UNIQUE, and no default in parentheses such as LastUpdated has above.
struct NewField {
    const char* table;
    const char* name;
    const char* declaration;
};

// Rows already in tblAlbums read Null in the added text fields and 0 in LookupSessionID, which has
// a default.
const NewField kNewFields[] = {
    { "tblAlbums", "Composer", "VARCHAR(150) COLLATE NOCASE" },
    { "tblAlbums", "Conductor", "VARCHAR(150) COLLATE NOCASE" },
    { "tblAlbums", "CatalogNumber", "VARCHAR(25) COLLATE NOCASE" },
    { "tblAlbums", "Condition", "VARCHAR(25) COLLATE NOCASE" },
    { "tblAlbums", "UserField1", "VARCHAR(80) COLLATE NOCASE" },
    { "tblAlbums", "UserField1Desc", "VARCHAR(80) COLLATE NOCASE" },
    { "tblAlbums", "UserField2", "VARCHAR(80) COLLATE NOCASE" },
    { "tblAlbums", "UserField2Desc", "VARCHAR(80) COLLATE NOCASE" },
    { "tblAlbums", "LookupSessionID", "INTEGER DEFAULT 0" },
};

// IF NOT EXISTS does for an index what HasField does for a column: one already there is no error.
const char* const kNewIndexes[] = {
    "CREATE INDEX IF NOT EXISTS tblAlbums_ComposerIndex ON tblAlbums(Composer)",
    "CREATE INDEX IF NOT EXISTS tblAlbums_ConductorIndex ON tblAlbums(Conductor)",
    "CREATE INDEX IF NOT EXISTS tblAlbums_UserField1Index ON tblAlbums(UserField1)",
    "CREATE INDEX IF NOT EXISTS tblAlbums_UserField2Index ON tblAlbums(UserField2)",
    "CREATE INDEX IF NOT EXISTS tblAlbums_LookupSessionIDIndex ON tblAlbums(LookupSessionID)",
};

const NewField kNewTrackField = { "tblTracks", "Composer", "VARCHAR(150) COLLATE NOCASE" };
const char* const kNewTrackIndex
    = "CREATE INDEX IF NOT EXISTS tblTracks_ComposerIndex ON tblTracks(Composer)";

std::optional<Error> Run(const QSqlDatabase& db, const char* sql)
{
    return Exec(db, QString::fromUtf8(sql));
}

// A field that is there already (from an interrupted older upgrade) is kept.
std::optional<Error> AddField(const QSqlDatabase& db, const NewField& field)
{
    const QString table = QString::fromUtf8(field.table);
    const QString name = QString::fromUtf8(field.name);
    // SQLite has no IF NOT EXISTS for ADD COLUMN and reports a duplicate name as an error.
    // HasField also answers false when its query fails; the ALTER then runs and reports its own
    // error.
    if (HasField(db, table, name))
        return std::nullopt;
    // Identifiers cannot be bound as values, so they are put into the text; they come only from
    // the constants above.
    return Exec(db,
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
            .arg(table, name, QString::fromUtf8(field.declaration)));
}

} // namespace

std::optional<Error> UpgradeSchema(QSqlDatabase& db)
{
    // SQLite undoes CREATE and ALTER with the transaction, which the marker relies on:
    // tblPlayListHeader is made first, and if it outlived a later failure, the next run would
    // return early and never add the fields.
    return InTransaction(db, [&]() -> std::optional<Error> {
        if (!HasTable(db, QStringLiteral("tblCDDBAlbumsTemp")))
            if (auto e = Run(db, kCreateCddbAlbumsTemp))
                return e;
        if (!HasTable(db, QStringLiteral("tblTracksTemp")))
            if (auto e = Run(db, kCreateTracksTemp))
                return e;
        // Returning no error here still keeps a scratch table made just above.
        if (HasTable(db, QStringLiteral("tblPlayListHeader")))
            return std::nullopt;

        for (const char* step : kPlayListSteps)
            if (auto e = Run(db, step))
                return e;
        for (const NewField& field : kNewFields)
            if (auto e = AddField(db, field))
                return e;
        for (const char* step : kNewIndexes)
            if (auto e = Run(db, step))
                return e;
        if (auto e = AddField(db, kNewTrackField))
            return e;
        return Run(db, kNewTrackIndex);
    });
}

std::optional<Error> ConvertDB(QSqlDatabase& db)
{
    Hourglass::SetBusy();
    // Repaints only: a command typed now would run in the middle of opening.
    ProcessEventsHeld(QEventLoop::ExcludeUserInputEvents);
    const std::optional<Error> error = UpgradeSchema(db);
    Hourglass::SetNormal();
    // FileFaultOf looks at the low byte of SQLite's code: an extended busy code of 261 gives 261 &
    // 0xff = 5, SQLITE_BUSY, and is returned. A full disk, code 13, is no such fault and goes to
    // the box below.
    if (error && FileFaultOf(*error))
        return error;
    if (error)
        ShowMessage(ErrorBox(error->description));
    // Success and a failure already shown look the same to the caller, so no error here does not
    // prove that the new tables and fields exist.
    return std::nullopt;
}

} // namespace alv
