-- The collection database as the program installs it: the base tables, the
-- saved queries and the installed pick-list rows. The later additions (scratch
-- and play-list tables, the newer album and track fields) are made by the
-- upgrade that runs at every start.
--
-- Jet conventions kept on SQLite: text compares without regard to case,
-- Yes/No fields hold -1 or 0, dates are text "yyyy-MM-dd HH:mm:ss".
-- Index names carry their table's name because SQLite's are per file.

CREATE TABLE tblArtists (
  ArtistID         INTEGER PRIMARY KEY AUTOINCREMENT,
  Artist           VARCHAR(100) COLLATE NOCASE,
  The              VARCHAR(10)  COLLATE NOCASE,
  SortName         VARCHAR(100) COLLATE NOCASE,
  FirstName        VARCHAR(100) COLLATE NOCASE,
  LastName         VARCHAR(100) COLLATE NOCASE,
  CDDBName         VARCHAR(100) COLLATE NOCASE,
  Notes            TEXT         COLLATE NOCASE,
  LastUpdateByUser TEXT
);
-- Covering the tree's read: artists in sort order without touching the table.
CREATE INDEX tblArtists_SortName ON tblArtists(SortName, ArtistID, Artist, The);
CREATE INDEX tblArtists_Artist ON tblArtists(Artist);

CREATE TABLE tblAlbums (
  AlbumID            INTEGER PRIMARY KEY AUTOINCREMENT,
  ArtistID           INTEGER DEFAULT 0,
  Artist             VARCHAR(100) COLLATE NOCASE,
  Title              VARCHAR(255) COLLATE NOCASE,
  TitleSort          VARCHAR(100) COLLATE NOCASE,
  TitleThe           VARCHAR(10)  COLLATE NOCASE,
  TitleUId           VARCHAR(50)  COLLATE NOCASE,
  TOC                VARCHAR(253) COLLATE NOCASE,
  TOC_Memo           TEXT         COLLATE NOCASE,
  LinkedManually     INTEGER NOT NULL DEFAULT 0 CHECK (LinkedManually IN (0, -1)),
  MediaId            VARCHAR(100) COLLATE NOCASE,
  MuiId              VARCHAR(50)  COLLATE NOCASE,
  Revision           VARCHAR(50)  COLLATE NOCASE,
  NumTracks          INTEGER,
  Total_Playing_Time VARCHAR(10)  COLLATE NOCASE,
  Genre              VARCHAR(50)  COLLATE NOCASE,
  SubGenre           VARCHAR(50)  COLLATE NOCASE,
  Label              VARCHAR(100) COLLATE NOCASE,
  Year               VARCHAR(10)  COLLATE NOCASE,
  Compilation        INTEGER NOT NULL DEFAULT 0 CHECK (Compilation IN (0, -1)),
  Custom             INTEGER NOT NULL DEFAULT 0 CHECK (Custom IN (0, -1)),
  Owned              INTEGER NOT NULL DEFAULT 0 CHECK (Owned IN (0, -1)),
  Borrowed           INTEGER NOT NULL DEFAULT 0 CHECK (Borrowed IN (0, -1)),
  Trade              INTEGER NOT NULL DEFAULT 0 CHECK (Trade IN (0, -1)),
  Location           VARCHAR(50)  COLLATE NOCASE,
  MediaType          VARCHAR(50)  COLLATE NOCASE,
  Rating             VARCHAR(10)  COLLATE NOCASE,
  Jukebox_Slot       VARCHAR(20)  COLLATE NOCASE,
  NumberInSet        REAL,
  TotalInSet         REAL,
  Price              REAL,
  Quantity           REAL,
  Lent_to            VARCHAR(255) COLLATE NOCASE,
  Current_Physical_Location_date TEXT,
  SpineText          VARCHAR(80)  COLLATE NOCASE,
  SpineEdit          INTEGER NOT NULL DEFAULT 0 CHECK (SpineEdit IN (0, -1)),
  Notes              TEXT         COLLATE NOCASE,
  TryLookup          INTEGER DEFAULT 0,
  FileName           VARCHAR(255) COLLATE NOCASE,
  DateAdded          TEXT,
  LastUpdateByUser   TEXT,
  Owner              VARCHAR(255) COLLATE NOCASE,
  Lent_to_date       TEXT,
  Lent_to_email      VARCHAR(255) COLLATE NOCASE,
  Lent_to_phone      VARCHAR(255) COLLATE NOCASE,
  Lent_to_address    VARCHAR(255) COLLATE NOCASE,
  Current_Physical_Location VARCHAR(255) COLLATE NOCASE
);
-- Covering the tree's read: each artist's albums in title order, without
-- sorting and without touching the table.
CREATE INDEX tblAlbums_ArtistID ON tblAlbums(ArtistID, Title, AlbumID, TitleUId);
CREATE INDEX tblAlbums_TOC ON tblAlbums(TOC);
CREATE INDEX tblAlbums_TitleUId ON tblAlbums(TitleUId);
CREATE INDEX tblAlbums_TryLookup ON tblAlbums(TryLookup);
CREATE INDEX tblAlbums_DateAdded ON tblAlbums(DateAdded);

CREATE TABLE tblTracks (
  AlbumID          INTEGER NOT NULL,
  TrackID          INTEGER NOT NULL,
  Title            VARCHAR(255) COLLATE NOCASE,
  TitleSort        VARCHAR(100) COLLATE NOCASE,
  TitleThe         VARCHAR(10)  COLLATE NOCASE,
  ArtistFullName   VARCHAR(100) COLLATE NOCASE,
  ArtistID         INTEGER,
  Duration         VARCHAR(30)  COLLATE NOCASE,
  Rating           VARCHAR(10)  COLLATE NOCASE,
  FileName         VARCHAR(255) COLLATE NOCASE,
  Year             VARCHAR(10)  COLLATE NOCASE,
  Label            VARCHAR(100) COLLATE NOCASE,
  Credits          TEXT         COLLATE NOCASE,
  Genre            VARCHAR(50)  COLLATE NOCASE,
  GenreID          INTEGER,
  Notes            TEXT         COLLATE NOCASE,
  Lyrics           TEXT         COLLATE NOCASE,
  Skip             INTEGER NOT NULL DEFAULT 0 CHECK (Skip IN (0, -1)),
  LastUpdateByUser TEXT,
  PRIMARY KEY (AlbumID, TrackID)
);
CREATE INDEX tblTracks_Title ON tblTracks(Title);

CREATE TABLE tblGenre (
  GenreParent VARCHAR(50) COLLATE NOCASE,
  GenreChild  VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX tblGenre_Parent ON tblGenre(GenreParent, GenreChild);

CREATE TABLE tblLocation (
  ListOrder INTEGER,
  Location  VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE tblMediaType (
  ListOrder INTEGER,
  MediaType VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE tblOptions (
  Option  VARCHAR(50)  COLLATE NOCASE,
  sValue  VARCHAR(255) COLLATE NOCASE,
  lValue  INTEGER,
  dvalue  REAL,
  svalue2 VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX tblOptions_Option ON tblOptions(Option);

CREATE TABLE tblPlayTracks (
  AlbumID  INTEGER,
  TrackID  INTEGER,
  Title    VARCHAR(255) COLLATE NOCASE,
  Duration VARCHAR(30)  COLLATE NOCASE,
  Skip     INTEGER NOT NULL DEFAULT 0 CHECK (Skip IN (0, -1))
);

-- Artists with their albums, one row per album, for the export layouts.
-- Columns the upgrade adds are resolved when the view is read.
CREATE VIEW qryExport AS
SELECT CASE WHEN tblArtists.The > ' ' THEN 'The ' || ifnull(tblArtists.Artist, '')
            ELSE tblArtists.Artist END AS ArtistName,
       tblArtists.SortName, tblArtists.ArtistID, tblAlbums.AlbumID, tblAlbums.Title,
       tblAlbums.MediaType, tblAlbums.Trade, tblAlbums.NumTracks, tblAlbums.Total_Playing_Time,
       tblAlbums.Genre, tblAlbums.SubGenre, tblAlbums.SpineText, tblAlbums.Label,
       tblAlbums.Year, tblAlbums.CatalogNumber, tblAlbums.Composer, tblAlbums.Jukebox_Slot,
       tblAlbums.Rating, tblAlbums.Location, tblAlbums.Price, tblAlbums.Quantity,
       tblAlbums.Condition, tblAlbums.UserField1, tblAlbums.UserField2
FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID;

-- The main genres, one row each, in name order.
CREATE VIEW qtotGenreParent AS
SELECT GenreParent FROM tblGenre GROUP BY GenreParent ORDER BY GenreParent;

INSERT INTO tblLocation (ListOrder, Location) VALUES (1, 'Home');
INSERT INTO tblLocation (ListOrder, Location) VALUES (2, 'On Loan');
INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (1, 'CD');
