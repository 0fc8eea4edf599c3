#include "collection/Database.h"

#include "base/Log.h"
#include "base/Procedures.h"
#include "base/TextOrder.h"
#include "collection/JetPattern.h"
#include "collection/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <utility>

QSqlDatabase gDB;
QString gDBPath;
QString gPicturesPath;

namespace alv {

namespace {

QString ArgText(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char16_t*>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    return QString::fromUtf16(text, bytes / 2);
}

// The value as UTF-16, as SQLite gives it: valid until the value is read again.
QStringView ArgView(sqlite3_value* value)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return QStringView(text, sqlite3_value_bytes16(value) / 2);
}

void DeletePattern(void* pattern)
{
    delete static_cast<JetPattern*>(pattern);
}

// jetlike(value, pattern): the value is matched as the collection holds it,
// in UTF-8. The pattern is read once and kept with the statement while its
// argument stays the same (a bound value or a literal), so each row costs
// only the match.
void JetLikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL
        || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* pattern = static_cast<const JetPattern*>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<JetPattern> read;
    if (!pattern) {
        read = std::make_unique<JetPattern>(ArgView(argv[1]));
        pattern = read.get();
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::optional<bool> match = pattern->MatchesUtf8(QByteArrayView(bytes, sqlite3_value_bytes(argv[0])));
    if (!match)
        match = pattern->Matches(ArgView(argv[0]));
    sqlite3_result_int(context, *match ? 1 : 0);
    if (read)
        sqlite3_set_auxdata(context, 1, read.release(), &DeletePattern);
}

// casefold(text): the text folded as QString::toCaseFolded folds it. Most names
// are ASCII and are folded without leaving UTF-8, so a lookup that folds every
// artist's name stays cheap.
void CaseFoldFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    std::array<char, 256> ascii;
    if (bytes <= static_cast<int>(ascii.size())) {
        int i = 0;
        for (; i < bytes && static_cast<unsigned char>(text[i]) < 0x80; ++i)
            ascii[i] = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (i == bytes) {
            sqlite3_result_text(context, ascii.data(), bytes, SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray folded = QString::fromUtf8(text, bytes).toCaseFolded().toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// isnumerictext(value) and texttowhole(value): the program's own number rules
// (IsNumericText, TextToWhole) in SQL, so typed numbers read the same
// everywhere. A value stored as a number is read as its text.
void IsNumericTextFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const bool numeric
        = argc == 1 && sqlite3_value_type(argv[0]) != SQLITE_NULL && IsNumericText(ArgText(argv[0]));
    sqlite3_result_int(context, numeric ? 1 : 0);
}

void TextToWholeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const std::optional<qint32> whole = argc == 1 && sqlite3_value_type(argv[0]) != SQLITE_NULL
        ? TextToWhole(ArgText(argv[0]))
        : std::nullopt;
    if (whole)
        sqlite3_result_int(context, *whole);
    else
        sqlite3_result_null(context);
}

// textreplaced(value, find, replacement): ReplacedText in SQL. The value is
// looked at in place and copied only when it holds the text, so a scan of a
// large column stays close to a bare read.
void TextReplacedFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const QStringView value(text, sqlite3_value_bytes16(argv[0]) / 2);
    const QString find = ArgText(argv[1]);
    if (find.isEmpty() || !value.contains(find, Qt::CaseInsensitive)) {
        sqlite3_result_null(context);
        return;
    }
    const std::optional<QString> replaced = ReplacedText(value.toString(), find, ArgText(argv[2]));
    if (!replaced) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_text16(
        context, replaced->utf16(), static_cast<int>(replaced->size() * 2), SQLITE_TRANSIENT);
}

template <typename Unit> bool UnitsSortApart(const Unit* units, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = units[i];
        if (!((c >= ' ' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return true;
    }
    return false;
}

// sortsapart(value): SortsApart of a text. Only texts made of those
// characters are ordered alike by NOCASE and by a collation of people's
// order, which puts the other marks before the digits and accented letters
// beside their plain ones.
void SortsApartFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    bool apart = false;
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_value_text(argv[0]);
        apart = UnitsSortApart(text, sqlite3_value_bytes(argv[0]));
    }
    sqlite3_result_int(context, apart ? 1 : 0);
}

// NOCASE's order: bytes compared with A to Z folded, a text before any it begins.
int NoCaseOrder(const unsigned char* a, int aSize, const unsigned char* b, int bSize)
{
    const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); };
    const int common = std::min(aSize, bSize);
    for (int at = 0; at < common; ++at)
        if (const int order = folded(a[at]) - folded(b[at]))
            return order;
    return aSize - bSize;
}

// TEXTORDER: the program's order of texts, and texts it weighs alike ("ABBA",
// "abba"; "Émile", "émile") in NOCASE's order, as the tree reads them before
// it orders them. So "ORDER BY SortName COLLATE TEXTORDER, ArtistID" lists
// the artists exactly as the tree does.
int TextOrderCollation(void* collator, int aSize, const void* a, int bSize, const void* b)
{
    const auto* aBytes = static_cast<const unsigned char*>(a);
    const auto* bBytes = static_cast<const unsigned char*>(b);
    const int order = CompareUtf8Texts(*static_cast<const QCollator*>(collator),
        QByteArrayView(aBytes, aSize), QByteArrayView(bBytes, bSize));
    return order != 0 ? order : NoCaseOrder(aBytes, aSize, bBytes, bSize);
}

void DeleteCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

// ---- Connections -----------------------------------------------------------

QString NewConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("alv-collection-%1").arg(++counter);
}

sqlite3* HandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool RegisterFunctions(QSqlDatabase& db)
{
    sqlite3* connection = HandleOf(db);
    if (!connection)
        return false;
    constexpr int flags = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int jetLike = sqlite3_create_function_v2(
        connection, "jetlike", 2, SQLITE_UTF8 | flags, nullptr, &JetLikeFunction, nullptr, nullptr, nullptr);
    const int caseFold = sqlite3_create_function_v2(connection, "casefold", 1, SQLITE_UTF8 | flags, nullptr,
        &CaseFoldFunction, nullptr, nullptr, nullptr);
    const int isNumeric = sqlite3_create_function_v2(connection, "isnumerictext", 1, SQLITE_UTF16 | flags,
        nullptr, &IsNumericTextFunction, nullptr, nullptr, nullptr);
    const int toWhole = sqlite3_create_function_v2(connection, "texttowhole", 1, SQLITE_UTF16 | flags,
        nullptr, &TextToWholeFunction, nullptr, nullptr, nullptr);
    const int replaced = sqlite3_create_function_v2(connection, "textreplaced", 3, SQLITE_UTF16 | flags,
        nullptr, &TextReplacedFunction, nullptr, nullptr, nullptr);
    const int apart = sqlite3_create_function_v2(connection, "sortsapart", 1, SQLITE_UTF8 | flags, nullptr,
        &SortsApartFunction, nullptr, nullptr, nullptr);
    // SQLite deletes the collator with the connection, but not when it refuses it.
    auto collator = std::make_unique<QCollator>(TextCollator());
    const int textOrder = sqlite3_create_collation_v2(
        connection, "TEXTORDER", SQLITE_UTF8, collator.get(), &TextOrderCollation, &DeleteCollator);
    if (textOrder == SQLITE_OK)
        collator.release();
    return jetLike == SQLITE_OK && caseFold == SQLITE_OK && isNumeric == SQLITE_OK && toWhole == SQLITE_OK
        && replaced == SQLITE_OK && apart == SQLITE_OK && textOrder == SQLITE_OK;
}

void DropConnection(QSqlDatabase& db)
{
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
}

} // namespace

// ---- Public ----------------------------------------------------------------

CollectionSignals& CollectionSignals::Instance()
{
    static CollectionSignals instance;
    return instance;
}

std::optional<Error> CreateCollection(const QString& path)
{
    if (QFileInfo::exists(path))
        return Error { DbError::Failed, QStringLiteral("The file %1 already exists.").arg(path) };

    QFile schemaFile(QStringLiteral(":/data/schema.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly))
        return Error { DbError::Failed,
            QStringLiteral("The database template is missing from the program.") };
    const QByteArray schema = schemaFile.readAll();

    // Written with the C API: Qt runs one statement per call, the template holds many.
    sqlite3* connection = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    int rc = sqlite3_open_v2(
        nativePath.constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(
            connection, ("BEGIN;" + schema + "\nCOMMIT;").constData(), nullptr, nullptr, &message);
    Error error { rc, QString::fromUtf8(message ? message : (connection ? sqlite3_errmsg(connection) : "")) };
    sqlite3_free(message);
    sqlite3_close(connection);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        return error;
    }
    return std::nullopt;
}

namespace {
// What every collection file holds from its making (the upgrade adds the
// rest): the base tables and the saved queries (views) that the catalog,
// details, lists, reports and export read.
struct CollectionObject {
    const char* type;
    const char* name;
};
const CollectionObject kCollectionObjects[] = {
    { "table", "tblArtists" },
    { "table", "tblAlbums" },
    { "table", "tblTracks" },
    { "table", "tblGenre" },
    { "table", "tblLocation" },
    { "table", "tblMediaType" },
    { "table", "tblOptions" },
    { "table", "tblPlayTracks" },
    { "view", "qryExport" },
    { "view", "qtotGenreParent" },
};

QStringList MissingFrom(const QSqlDatabase& db)
{
    QStringList present; // "type:name", the name in lower case
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT type || ':' || lower(name) FROM sqlite_master"));
    while (query.next())
        present.append(query.value(0).toString());
    QStringList missing;
    for (const auto& [type, name] : kCollectionObjects)
        if (!present.contains(QLatin1String(type) + QLatin1Char(':') + QString::fromLatin1(name).toLower()))
            missing.append(QString::fromLatin1(name));
    return missing;
}

// ---- What a file's bytes tell ---------------------------------------------------
// Read, never written, before SQLite opens the file for writing: a file cut
// short, or whose header is gone, is told apart from one that is no database
// at all by its first bytes and its size, without reading it through.

constexpr qsizetype kHeaderBytes = 100;
const QByteArray kSqliteMagic("SQLite format 3", 16); // with its closing NUL

struct FileBytes {
    bool read = false; // false: the file could not be read here, and SQLite says why
    qint64 size = 0;
    bool sqlite = false; // it begins as an SQLite database does (or is cut inside those bytes)
    QString damage; // what its header shows cut short or damaged
    bool pagesAfter = false; // with no such beginning, SQLite pages follow it
};

// What an SQLite header and the file's size show: the header's page count
// counts only where its version number says SQLite wrote it.
QString HeaderDamage(const QByteArray& header, qint64 size)
{
    if (header.size() < kHeaderBytes)
        return QStringLiteral("It is cut short: it holds %1 bytes, less than its header of %2.")
            .arg(size)
            .arg(kHeaderBytes);
    const auto* at = reinterpret_cast<const uchar*>(header.constData());
    qint64 pageSize = qFromBigEndian<quint16>(at + 16);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("Its header gives no page size a database has.");
    const qint64 pages = qFromBigEndian<quint32>(at + 28);
    if (pages != 0 && qFromBigEndian<quint32>(at + 24) == qFromBigEndian<quint32>(at + 92)) {
        if (pages * pageSize <= size)
            return {};
        return QStringLiteral("It is cut short: it holds %1 bytes, where its header gives %2 (%3 pages of %4 "
                              "bytes).")
            .arg(size)
            .arg(pages * pageSize)
            .arg(pages)
            .arg(pageSize);
    }
    if (size % pageSize == 0)
        return {};
    return QStringLiteral("It is cut short: it holds %1 bytes, not a whole number of its pages of %2 bytes.")
        .arg(size)
        .arg(pageSize);
}

// Whether `page` is laid out as a page of an SQLite table or index, in a file
// of `pages` pages: its kind, a cell area inside the page and every cell in it.
bool IsTreePage(const QByteArray& page, qint64 pages)
{
    const auto* at = reinterpret_cast<const uchar*>(page.constData());
    const qint64 size = page.size();
    const uchar kind = at[0];
    if (kind != 2 && kind != 5 && kind != 10 && kind != 13)
        return false;
    const bool interior = kind == 2 || kind == 5;
    const qint64 header = interior ? 12 : 8;
    const qint64 cells = qFromBigEndian<quint16>(at + 3);
    const qint64 content = qFromBigEndian<quint16>(at + 5) == 0 ? 65536 : qFromBigEndian<quint16>(at + 5);
    const qint64 freeBlock = qFromBigEndian<quint16>(at + 1);
    if (at[7] > 60 || content > size || header + 2 * cells > content
        || (freeBlock != 0 && (freeBlock < content || freeBlock >= size)))
        return false;
    if (interior && (qFromBigEndian<quint32>(at + 8) < 2 || qFromBigEndian<quint32>(at + 8) > pages))
        return false;
    // An empty page's cell area starts at its end, before any bytes it reserves.
    if (cells == 0)
        return content > size - 256;
    for (qint64 cell = 0; cell < cells; ++cell) {
        const qint64 offset = qFromBigEndian<quint16>(at + header + 2 * cell);
        if (offset < content || offset >= size)
            return false;
    }
    return true;
}

// Whether a file without an SQLite beginning holds SQLite pages after its
// first one: one of its first whole pages, at any page size SQLite has, is
// laid out as a table's or an index's. A file cut inside a page still holds
// the whole pages before the cut, which may lead to pages past it.
bool HasPagesAfterFirst(QFile& file, qint64 size)
{
    constexpr qint64 kPagesLookedAt = 8;
    constexpr qint64 kLastPageNumber = 4294967294;
    for (qint64 pageSize = 512; pageSize <= 65536; pageSize *= 2) {
        const qint64 pages = size / pageSize;
        const qint64 lastPage = size % pageSize == 0 ? pages : kLastPageNumber;
        for (qint64 page = 2; page <= std::min(pages, kPagesLookedAt); ++page) {
            if (!file.seek((page - 1) * pageSize))
                return false;
            const QByteArray bytes = file.read(pageSize);
            if (bytes.size() == pageSize && IsTreePage(bytes, lastPage))
                return true;
        }
    }
    return false;
}

FileBytes ReadFileBytes(const QString& path)
{
    FileBytes bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return bytes;
    bytes.size = file.size();
    const QByteArray header = file.read(kHeaderBytes);
    if (header.size() != std::min(bytes.size, kHeaderBytes))
        return bytes;
    bytes.read = true;
    bytes.sqlite = header.size() >= kSqliteMagic.size()
        ? header.startsWith(kSqliteMagic)
        : !header.isEmpty() && kSqliteMagic.startsWith(header);
    if (bytes.sqlite)
        bytes.damage = HeaderDamage(header, bytes.size);
    else if (bytes.size > 0)
        bytes.pagesAfter = HasPagesAfterFirst(file, bytes.size);
    return bytes;
}

// A journal SQLite left beside the file, which it plays back as it opens it,
// making the file whole again after a crash: the file is then SQLite's to judge.
bool HasJournal(const QString& path)
{
    return QFileInfo(path + QStringLiteral("-journal")).size() > 0
        || QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

// Whether `path` is the file of the collection open in this program.
bool IsOpenHere(const QString& path)
{
    if (!gDB.isOpen())
        return false;
    const QString name = gDB.databaseName();
    const QUrl uri(name);
    return SameFile(path, uri.isLocalFile() ? uri.toLocalFile() : name);
}

// Why SQLite cannot read the file, asked on a read-only connection, which
// changes nothing in it; empty when it reads its list of tables.
QString SqliteReason(const QString& path)
{
    sqlite3* connection = nullptr;
    QString reason;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK
        || sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
            != SQLITE_OK)
        reason = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : "out of memory");
    sqlite3_close(connection);
    return reason;
}

Error NotACollection(const QString& path, const QString& why)
{
    return Error { DbError::NotACollection,
        QStringLiteral("The file '%1' is not an Albumvault collection database%2").arg(path, why) };
}

Error Damaged(const QString& path, const QString& sqliteReason, const FileBytes& bytes)
{
    QString description = QStringLiteral("The database file '%1' is damaged").arg(path);
    description += sqliteReason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + sqliteReason + '.';
    if (bytes.read && !bytes.sqlite)
        description
            += QStringLiteral("  Its header, with which every database begins, is gone, while the rest "
                              "of the file holds a database's pages.");
    else if (!bytes.damage.isEmpty())
        description += QStringLiteral("  ") + bytes.damage;
    return Error { DbError::Damaged, description };
}

Error InUse(const QString& path)
{
    return Error { DbError::InUse,
        QStringLiteral("The database file '%1' is in use by another program, which holds it locked.")
            .arg(path) };
}

// The refusal the bytes alone decide: no database, or a damaged one.
std::optional<Error> RefusalByBytes(const QString& path, const FileBytes& bytes)
{
    if (!bytes.read)
        return std::nullopt;
    if (bytes.size == 0)
        return NotACollection(path, QStringLiteral(": it is empty."));
    if (!bytes.sqlite && !bytes.pagesAfter)
        return NotACollection(path, QStringLiteral("."));
    if (!bytes.sqlite || !bytes.damage.isEmpty())
        return Damaged(path, SqliteReason(path), bytes);
    return std::nullopt;
}

// The refusal of a file SQLite opened and could not read.
Error UnreadableError(const QString& path, const FileBytes& bytes, const QSqlError& error)
{
    if (bytes.read && !bytes.sqlite && !bytes.pagesAfter)
        return NotACollection(path, QStringLiteral("."));
    switch (FileFaultOf(ErrorOf(error)).value_or(0)) {
    case DbError::Damaged:
        return Damaged(path, error.databaseText(), bytes);
    case DbError::InUse:
        return InUse(path);
    default:
        return Error { DbError::CannotOpen,
            QStringLiteral("Cannot open the database file '%1': %2").arg(path, error.databaseText()) };
    }
}

// How long a statement waits for another program's lock on the collection:
// Qt's own wait, as ever. The check of a file being opened waits less, so
// that a file held locked is told at once rather than after a pause.
constexpr int kBusyWaitMs = 5000;
constexpr int kOpenBusyWaitMs = 1000;

} // namespace

std::optional<Error> PathRefusal(const QString& path)
{
    switch (PathKindOf(path)) {
    case PathKind::File:
        return std::nullopt;
    case PathKind::Missing:
        return Error { DbError::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path) };
    case PathKind::Folder:
        return Error { DbError::NotAFile,
            QStringLiteral("'%1' is a folder, not a database file.").arg(path) };
    case PathKind::LinkLoop:
        return Error { DbError::NotAFile,
            QStringLiteral("'%1' is a symbolic link whose links go round and round, never reaching a file.")
                .arg(path) };
    case PathKind::Other:
        break;
    }
    return Error { DbError::NotAFile,
        QStringLiteral("'%1' is a device, a pipe or a socket, not a database file.").arg(path) };
}

std::optional<int> FileFaultOf(const Error& error)
{
    if (error.number == DbError::Damaged || error.number == DbError::InUse)
        return error.number;
    // SQLite's codes, extended ones too, keep their primary code in the low byte.
    if (error.number <= 0 || error.number > 0xffff)
        return std::nullopt;
    switch (error.number & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError::Damaged;
    case SQLITE_BUSY:
        return DbError::InUse;
    default:
        return std::nullopt;
    }
}

Error CollectionErrorOf(const QString& path, const Error& error)
{
    if (error.number == DbError::Damaged || error.number == DbError::InUse)
        return error;
    switch (FileFaultOf(error).value_or(0)) {
    case DbError::Damaged:
        return Damaged(path, error.description, FileBytes());
    case DbError::InUse:
        return InUse(path);
    default:
        return error;
    }
}

std::optional<Error> OpenCollection(const QString& path, QSqlDatabase& opened)
{
    if (std::optional<Error> refusal = PathRefusal(path))
        return refusal;
    const QFileInfo info(path);
    // Told from its bytes before SQLite opens it for writing. Not the file open
    // here already: closing a descriptor of it would drop the locks SQLite holds
    // on it. Nor one with a journal, before or after the bytes are read.
    const bool judgedBySqlite = IsOpenHere(path) || HasJournal(path);
    const FileBytes bytes = judgedBySqlite ? FileBytes() : ReadFileBytes(path);
    if (!judgedBySqlite && !HasJournal(path))
        if (std::optional<Error> refusal = RefusalByBytes(path, bytes))
            return refusal;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NewConnectionName());
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kOpenBusyWaitMs));
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    if (!db.open()) {
        Error error {
            DbError::CannotOpen,
            QStringLiteral("Cannot open the database file '%1': %2").arg(path, db.lastError().databaseText())
        };
        DropConnection(db);
        return error;
    }

    QSqlQuery check(db);
    // A page cache that holds the artist and album tables of a large collection,
    // so reading the whole tree does not go back to the file for every row.
    const bool readable = check.exec(QStringLiteral("PRAGMA trusted_schema=OFF"))
        && check.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB))
        && check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const QSqlError readError = check.lastError();
    check = QSqlQuery();
    if (!readable) {
        DropConnection(db);
        return UnreadableError(path, bytes, readError);
    }
    const QStringList missing = MissingFrom(db);
    if (!missing.isEmpty()) {
        DropConnection(db);
        return NotACollection(path, QStringLiteral(": it lacks %1.").arg(missing.join(QStringLiteral(", "))));
    }
    if (!RegisterFunctions(db)) {
        DropConnection(db);
        return Error { DbError::Failed, QStringLiteral("The database driver is not SQLite.") };
    }
    sqlite3_busy_timeout(HandleOf(db), kBusyWaitMs);
    opened = db;
    return std::nullopt;
}

void CloseCollection(QSqlDatabase& db)
{
    if (db.connectionName().isEmpty())
        return;
    emit CollectionSignals::Instance().AboutToClose(db.connectionName());
    DropConnection(db);
}

void UseAsOpenCollection(QSqlDatabase db)
{
    CloseCollection(gDB);
    gDB = std::move(db);
}

void SetCollectionPaths(const QString& dbPath)
{
    gDBPath = dbPath;
    gPicturesPath = PicturesFolderOf(dbPath);
}

bool HasTable(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    query.addBindValue(table);
    return query.exec() && query.next();
}

bool HasField(const QSqlDatabase& db, const QString& table, const QString& field)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name=? COLLATE NOCASE"));
    query.addBindValue(table);
    query.addBindValue(field);
    return query.exec() && query.next();
}

Error ErrorOf(const QSqlError& sqlError)
{
    bool ok = false;
    const int native = sqlError.nativeErrorCode().toInt(&ok);
    QString description = sqlError.databaseText();
    if (description.isEmpty())
        description = sqlError.text();
    return Error { ok && native != 0 ? native : DbError::Failed, description };
}

Error ErrorOf(const QSqlQuery& query)
{
    return ErrorOf(query.lastError());
}

Error ErrorOf(const QSqlDatabase& db)
{
    return ErrorOf(db.lastError());
}

std::optional<Error> ErrorAfterRows(const QSqlQuery& query)
{
    if (query.lastError().isValid())
        return ErrorOf(query);
    return std::nullopt;
}

std::optional<Error> ReadOneValue(
    const QSqlDatabase& db, const QString& sql, QVariant& value, const QVariantList& bound)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, sql, bound))
        return error;
    if (!query.next())
        return ErrorAfterRows(query).value_or(Error { DbError::Failed, query.lastError().text() });
    value = query.value(0);
    return std::nullopt;
}

std::optional<Error> ReadTextColumn(
    const QSqlDatabase& db, const QString& sql, QStringList& values, const QVariantList& bound)
{
    values.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, sql, bound))
        return error;
    while (query.next())
        values.append(NullToBlankText(query.value(0)));
    return ErrorAfterRows(query);
}

std::optional<Error> Exec(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return ErrorOf(query);
    for (const QVariant& value : values) {
        // An empty QString would be stored as Null; text fields hold "" (Null is
        // asked for with a null QVariant).
        if (value.typeId() == QMetaType::QString && !value.isNull() && value.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        return ErrorOf(query);
    return std::nullopt;
}

std::optional<Error> Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    return Exec(query, sql, values);
}

bool IsTrue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0.0;
    }
    return value.toDouble() != 0.0;
}

QVariant DbDate(const QDateTime& when)
{
    if (!when.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime FromDbDate(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    return when;
}

QString DbDateText(const QDate& day, const QTime& time)
{
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
}

bool ReadDbDate(const QVariant& value, QDate& day, QTime& time)
{
    // A day, alone or with a time after a blank or a "T".
    static const QRegularExpression stored(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?))?$"));
    const QRegularExpressionMatch match = stored.match(value.toString().trimmed());
    if (!match.hasMatch())
        return false;
    day = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
    time = match.hasCaptured(2) ? QTime::fromString(match.captured(2), Qt::ISODate) : QTime(0, 0);
    return day.isValid() && time.isValid();
}

QString JetConcatSql(const QStringList& expressions)
{
    QStringList parts;
    for (const QString& expression : expressions)
        parts.append(QStringLiteral("ifnull(%1,'')").arg(expression));
    return parts.join(QStringLiteral("||"));
}

bool SortsApart(QStringView text)
{
    return UnitsSortApart(text.utf16(), text.size());
}

bool JetLike(const QString& value, const QString& pattern)
{
    return JetPattern(pattern).Matches(value);
}

std::optional<QString> ReplacedText(const QString& value, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return std::nullopt;
    QString replaced = value;
    replaced.replace(find, replacement, Qt::CaseInsensitive);
    if (replaced == value)
        return std::nullopt;
    return replaced;
}

QString JetLiteral(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            quoted += QLatin1Char('[') + c + QLatin1Char(']');
        else
            quoted += c;
    }
    return quoted;
}

} // namespace alv
