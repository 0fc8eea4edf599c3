#pragma once

// The open CDDB protocol without the network: the disc id, the query command,
// reading the service's answers and the xmcd record, writing a record for
// submission. Everything here is a pure function of its input.

#include "platform/cddb/CddbTypes.h"

#include <QByteArray>
#include <QStringList>

namespace alv {

// A checked TOC: 1 to 99 track starts in frames, strictly rising, and the
// lead-out after the last start.
struct CddbToc {
    QList<qint64> Starts;
    qint64 LeadOut = 0;

    int TrackCount() const { return int(Starts.size()); }
    qint64 LengthSeconds() const { return LeadOut / 75; }
};

// Reads a TOC text (decimal frame offsets separated by blanks, the lead-out
// last); none when it fails the checks above.
std::optional<CddbToc> ParseCddbToc(const QString& tocText);

// The CDDB disc id, eight lower-case hexadecimal digits.
QString CddbDiscId(const CddbToc& toc);

// "cddb query <discid> <tracks> <offsets...> <seconds>"
QString CddbQueryCommand(const CddbToc& toc);

// A disc with nothing but the TOC and as many empty tracks as it counts; the
// invalid-TOC error when the text fails the checks.
CddbOutcome<ICddbDisc> EmptyDiscForToc(const QString& toc);

// The service's categories, in its own order, and the genre names shown for them.
const QStringList& CddbCategories();
QString CddbCategoryName(const QString& category);
bool IsCddbCategory(const QString& text);
bool IsCddbDiscId(const QString& text);

// The categories as main genres, in the service's order.
QList<ICddbGenre> CddbCategoryGenres();

// The answer to a query: the lookup result and the discs it names (for an
// exact match the one disc, for a choice the first 100 candidates in the
// server's order). A 500 answer is an invalid TOC unless it refuses the greeting.
struct CddbQueryAnswer {
    int Result = kCddbNoMatch;
    QList<ICddbDisc> Discs;
};
CddbOutcome<CddbQueryAnswer> ParseCddbQueryReply(const QByteArray& reply);

// The answer to "cddb read": the disc of the xmcd record that follows.
CddbOutcome<ICddbDisc> ParseCddbReadReply(const QByteArray& reply);

// The xmcd record itself (lines without the status line and the final ".").
// Tracks 0 to 98 count ("TTITLE01" is track 1); lines that are not KEY=value
// and higher track numbers are skipped. Values lose their control characters,
// but extended data keeps the line breaks and tabs of its escapes.
CddbOutcome<ICddbDisc> ParseXmcdRecord(const QStringList& lines, const QString& category, const QString& discId);

// The escapes of xmcd values: "\n", "\t" and "\\".
QString UnescapeXmcd(const QString& value);
QString EscapeXmcd(const QString& value);

// The lines "KEY=..." that carry one value: escaped, each line at most 256
// bytes of UTF-8 counting the line end "\n" it gets in a record, never cut
// inside an escape or a character.
QStringList XmcdLines(const QString& key, const QString& value);

// DTITLE and TTITLE: "artist / title", or the title alone. The first " / "
// separates, so a " / " that would be read as the separator (any in the
// artist, a last " /" of the artist, any in a title without artist) is
// written without its blanks: "AC / DC" goes out as "AC/DC".
QString JoinArtistTitle(const QString& artist, const QString& title);

// The two sides of the first " / ", each trimmed; none when the text has no " / ".
struct ArtistTitle {
    QString Artist;
    QString Title;
};
std::optional<ArtistTitle> SplitArtistTitle(const QString& text);

// The full name the service's artist text gives: the article "The " goes to The.
ICddbFullName FullNameOf(const QString& artist);

// The category of a genre id ("rock" or "rock/Alternative"); empty when none is valid.
QString CategoryOfGenreId(const QString& genreId);

// The service's entry a MediaId "category discid" names; none when it names none.
struct CddbEntry {
    QString Category;
    QString DiscId;
};
std::optional<CddbEntry> EntryOfMediaId(const QString& mediaId);

// The record to submit for a disc. A disc whose MediaId names the service's
// entry for its TOC is an update of that entry: its category, and its revision
// raised by one. Any other disc is new to the service: the category of its
// genre, revision 0.
struct CddbSubmission {
    QString Category;
    QString DiscId;
    QByteArray Body; // UTF-8, lines ended by "\n"
};
CddbOutcome<CddbSubmission> BuildCddbSubmission(const ICddbDisc& disc, const QString& clientName,
                                               const QString& clientVersion);

// The first status line of a submission answer: accepted with the server's
// words, or the refusal as an error.
CddbOutcome<QString> ParseCddbSubmitReply(const QByteArray& reply);

} // namespace alv
