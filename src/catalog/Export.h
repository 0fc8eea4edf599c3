#pragma once

// Exporting the collection, or the albums the active filter shows, as a text
// file for other programs (a spreadsheet among them), in one of five layouts.
// The file is UTF-8 without a byte-order mark, each line ended by CR LF; items
// are separated by commas: text in double quotes (inner quotes doubled, so the
// .csv files are valid CSV), numbers plain with a point, Yes/No as #TRUE# or
// #FALSE#, Null as #NULL#. In the .csv files a text that a spreadsheet would
// run as a formula (one starting with =, +, -, @, a tab or a CR) gets a
// leading apostrophe inside its quotes.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

namespace alv {

// The layouts, numbered as the file types of the save dialog.
enum class ExportLayout {
    AlbumsText = 1, // one line per album, with a header
    AlbumsCsv = 2, // as AlbumsText, formulas kept text
    TracksText = 3, // one line per track and one per album without tracks, with a header
    TracksCsv = 4, // as TracksText, formulas kept text
    Songs = 5, // artist, song, genre and album of each track that has a title; no header
};

// The save dialog: its file types (in layout order), title, flags and file name.
QString ExportDialogFilter();
QString ExportDialogTitle();
constexpr int kExportDialogFlags = 34822;
inline const QString kExportDefaultName = QStringLiteral("Albumvault");

// The layout of a file-type index the dialog returned (1-based; outside 1..5
// the nearest layout).
ExportLayout ExportLayoutOf(int filterIndex);
// "txt" or "csv".
QString ExportExtension(ExportLayout layout);

// The chosen path with the layout's extension: a file name (the part after the
// last "/") without a dot after its first character gets "." and the
// extension; otherwise the name is cut after that dot and the extension put
// there ("a.b.txt" becomes "a.csv"). The folder is never changed.
QString ExportFileName(const QString& chosen, ExportLayout layout);

// Whether the active filter is left out: the album layouts have no track rows,
// so a clause that names tblTracks cannot apply to them (the user is told).
bool ExportDropsFilter(ExportLayout layout, const QString& filterWhere);

// One export statement with its values bound in order.
struct ExportStatement {
    QString sql;
    QVariantList values;
};

// The layout's statement under a filter clause (" Where ..." with a "?" for
// each of `filterValues`, or empty). The album layouts read the artist and
// album tables joined, so every clause the filters build resolves.
ExportStatement ExportQuery(
    ExportLayout layout, const QString& filterWhere, const QVariantList& filterValues);

// The header line of a layout (empty for Songs), CR LF included.
QByteArray ExportHeader(ExportLayout layout);

// What an export did: whether a file was written, and its data lines.
struct ExportResult {
    bool written = false;
    qint64 lines = 0;
};

// Runs the layout's statement on `db` forward-only and writes its rows to
// `path` as they are read, replacing a file there only once the last row is
// written. With no row, or on an error, the path is left as it was.
std::optional<Error> ExportCollection(const QSqlDatabase& db, ExportLayout layout, const QString& filterWhere,
    const QVariantList& filterValues, const QString& path, ExportResult& result);

// The boxes of the command.
Message AllAlbumsExported();
Message ExportReplaceQuestion(const QString& path);
Message ExportFinished(qint64 lines, const QString& path);

} // namespace alv
