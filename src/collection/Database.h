#pragma once

// The collection database: one SQLite file opened through Qt SQL, with the Jet
// rules the program's SQL relies on kept in one place. Every value that comes
// from outside is bound; none of these helpers builds a literal from one.

#include "base/Error.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringView>
#include <QVariant>

#include <optional>

// The open collection; invalid while none is open.
extern QSqlDatabase gDB;
// Full path of the collection file, and the folder of its cover pictures (no
// trailing separator).
extern QString gDBPath;
extern QString gPicturesPath;

namespace alv {

// Makes `db` the open collection, closing the one open before.
void UseAsOpenCollection(QSqlDatabase db);
// Makes `dbPath` the collection file, with its pictures in the folder beside it.
void SetCollectionPaths(const QString& dbPath);

// Error numbers of the collection layer (shown in the program's error boxes).
namespace DbError {
constexpr int FileNotFound = 3024;
constexpr int CannotOpen = 3051;
constexpr int NotACollection = 3343;
constexpr int Damaged = 3049;
constexpr int InUse = 3045; // another program holds the file locked
constexpr int NotAFile = 3044; // a folder, links that go round, a device: no file at the path
constexpr int Failed = 3000;
} // namespace DbError

// Creates a new collection file from the installed schema; refuses an existing file.
std::optional<Error> CreateCollection(const QString& path);

// Opens an existing collection file (never creates one) on a connection of its
// own, with the Jet functions registered and untrusted schema code disabled.
// Refused untouched, each with its own error, which is what the start, File >
// Open and a restore tell the user: no file at the path is FileNotFound, and
// something else there is NotAFile (PathRefusal); a file that is no SQLite
// database, or lacks any of the tables and saved queries of a collection
// (those the upgrade adds aside), is NotACollection; an SQLite database cut
// short, with its header gone or its first pages unreadable, is Damaged, with
// SQLite's reason and what its bytes show; one another program holds locked
// past a short wait is InUse. Its size and first bytes are read before SQLite
// opens it for writing, and one they show damaged is asked only on a read-only
// connection; one with SQLite's journal beside it, or open here already, is
// left to SQLite to judge.
std::optional<Error> OpenCollection(const QString& path, QSqlDatabase& opened);

// The first of OpenCollection's refusals, from what is at the path alone:
// nothing (FileNotFound) or something other than a file (NotAFile, saying
// what is there). Asked first by checks that look at the file before opening it.
std::optional<Error> PathRefusal(const QString& path);

// What a failed statement's error says of the collection's file: Damaged for
// SQLite's corrupt and not-a-database errors, InUse for its busy one (another
// program held the file locked through the wait); none for any other error.
// An error OpenCollection made already is what its number says.
std::optional<int> FileFaultOf(const Error& error);

// The error as the refusal of the collection file `path`: one FileFaultOf
// finds says so naming the file, as OpenCollection would; any other is
// returned as it is.
Error CollectionErrorOf(const QString& path, const Error& error);

// Closes a connection opened by OpenCollection: windows are told first
// (CollectionSignals::AboutToClose) so no query or model is left on it.
void CloseCollection(QSqlDatabase& db);

// Emitted before a collection connection closes; models on it must let go.
class CollectionSignals : public QObject {
    Q_OBJECT
public:
    static CollectionSignals& Instance();
signals:
    void AboutToClose(const QString& connectionName);
};

// The page cache of a collection connection, in KiB: it holds the artist
// and album tables of a collection of some 50,000 albums. A report's read
// keeps it too: 64 MiB read the track list of 200,000 albums faster, but
// its preview then took the whole program to 427 MiB, over the 400 MiB it
// is kept under.
constexpr int kPageCacheKiB = 32768;

// Table and field presence, names compared without regard to case.
bool HasTable(const QSqlDatabase& db, const QString& table);
bool HasField(const QSqlDatabase& db, const QString& table, const QString& field);

// The error of a failed statement as the program reports it.
Error ErrorOf(const QSqlQuery& query);
Error ErrorOf(const QSqlDatabase& db);
Error ErrorOf(const QSqlError& error);

// The error that ended a read: next() is false both at the end and when a
// row cannot be read (a damaged page), which only lastError() tells apart.
std::optional<Error> ErrorAfterRows(const QSqlQuery& query);

// The first column of the first row of `sql` (a count, a maximum, ...); a
// read that gives no row is an error.
std::optional<Error> ReadOneValue(
    const QSqlDatabase& db, const QString& sql, QVariant& value, const QVariantList& bound = {});

// The first column of every row of `sql` as text (Null as ""), in the order read.
std::optional<Error> ReadTextColumn(
    const QSqlDatabase& db, const QString& sql, QStringList& values, const QVariantList& bound = {});

// Prepares and runs one statement with its values bound in order; an empty
// text is stored as "" and only a null QVariant as Null. Returns the error
// when it fails.
std::optional<Error> Exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
std::optional<Error> Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs `work` inside one transaction: committed when it returns no error,
// rolled back otherwise (and when the commit fails).
template <typename Work> std::optional<Error> InTransaction(QSqlDatabase& db, Work&& work);

// Yes/No fields hold -1 for true and 0 for false; any non-zero value reads true.
constexpr int JetBool(bool value)
{
    return value ? -1 : 0;
}
bool IsTrue(const QVariant& value);

// Dates are stored as text "yyyy-MM-dd HH:mm:ss"; an invalid date is Null.
QVariant DbDate(const QDateTime& when);
QDateTime FromDbDate(const QVariant& value);
// The same text from a day and a wall-clock time, and back. No time zone takes
// part, so day arithmetic never meets a time that daylight saving skips or
// shifts. ReadDbDate is false when the value holds no date.
QString DbDateText(const QDate& day, const QTime& time = QTime(0, 0));
bool ReadDbDate(const QVariant& value, QDate& day, QTime& time);

// SQL for Jet's "&": the expressions joined with Null read as empty text.
QString JetConcatSql(const QStringList& expressions);

// Jet's LIKE: "*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]",
// "[!abc]" lists; case is ignored; an unbalanced "[" stands for itself. The same
// test is the SQL function jetlike(value, pattern) on every collection connection.
bool JetLike(const QString& value, const QString& pattern);

// The text with every Jet pattern character quoted, so it matches only itself.
QString JetLiteral(const QString& text);

// The value with every occurrence of `find` replaced, left to right, letters
// compared without regard to case and every other character taken literally;
// none when that leaves the value unchanged in a binary comparison (so "ROCK"
// made "Rock" is a change) or `find` is empty. The same is the SQL function
// textreplaced(value, find, replacement) on every collection connection, Null
// where this gives none (and for a Null argument): counting rows and changing
// them through the one function keeps the two in step.
std::optional<QString> ReplacedText(const QString& value, const QString& find, const QString& replacement);

// The SQL function casefold(text), registered on every collection connection,
// folds as QString::toCaseFolded (the fold of Qt::CaseInsensitive). Names that
// differ only in letter case, accented letters included, are one name, and
// NOCASE folds only A-Z, so SQL compares names as casefold(a) = casefold(b).
// No index or view uses it, so the file still opens where it is not registered.

// The collation TEXTORDER, registered on every collection connection, is the
// program's order of texts (base/TextOrder.h), the one the tree, the letter
// bar and the reports list by; texts it weighs alike keep NOCASE's order, as
// the tree reads them. Every ORDER BY on a text that people read names it:
// "ORDER BY SortName COLLATE TEXTORDER, ArtistID" lists the artists as the
// tree does. No index can serve it, so SQLite sorts such rows itself; no
// index or view names it, so the file still opens where it is not registered.

// Albums by artist, then title, in the tree's order: artists of one sort name
// kept apart by their id. A list adds what orders albums of one title.
inline const QString kArtistAlbumOrder = QStringLiteral(
    "tblArtists.SortName COLLATE TEXTORDER, tblArtists.ArtistID, tblAlbums.Title COLLATE TEXTORDER");

// Whether a text holds a character other than " " to "9" and the ASCII
// letters: NOCASE may order such a text otherwise than people's order does.
// The same test is the SQL function sortsapart(value) on every collection
// connection, 0 for a value that is not a text.
bool SortsApart(QStringView text);

// Two more SQL functions on every collection connection read typed numbers by
// the program's own rules: isnumerictext(value) is 1 when IsNumericText holds
// for the value's text (0 for Null), texttowhole(value) is TextToWhole of it,
// Null when the text is no number or the number does not fit in 32 bits.

// ---------------------------------------------------------------------------

template <typename Work> std::optional<Error> InTransaction(QSqlDatabase& db, Work&& work)
{
    if (!db.transaction())
        return ErrorOf(db);
    std::optional<Error> error = work();
    if (!error && !db.commit())
        error = ErrorOf(db);
    if (error)
        db.rollback();
    return error;
}

} // namespace alv
