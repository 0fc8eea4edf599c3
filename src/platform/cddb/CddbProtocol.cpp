/*
 * Translates between the text of the CDDB protocol and the disc structures of the program, without
 * any network access of its own. On the way out, a TOC becomes a disc id and a query command, and
 * an edited disc becomes an xmcd record. On the way in, a reply is cut into decoded lines, its
 * status code decides success or failure, and the body becomes candidates or a full disc. The
 * escaping, line splitting and "artist / title" helpers come in pairs that must stay in step,
 * since a record written here is also read by the parser here.
 */
#include "platform/cddb/CddbProtocol.h"

#include "base/Log.h"
#include "base/TocFrames.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

namespace alv {

namespace {

constexpr int kMaxCandidates = 100; // more near matches than anyone can choose among
constexpr qint64 kMaxRevision = 999999999; // as many digits as a record's revision is read with
constexpr int kMaxLineBytes = 256; // a record line with its line end, as the service counts it

const QString kUnreadableAnswer = QStringLiteral("The CDDB server's answer could not be read");
const QString kEmptyAnswer = QStringLiteral("The CDDB server sent an empty answer");
const QString kCutShortAnswer = QStringLiteral("The CDDB server's answer was cut short");

// "401 No such entry" gives "No such entry", while a bare "401" gives `fallback`. Callers with no
// better text pass the line itself, so the user at least sees the code.
QString Describe(const QString& line, const QString& fallback)
{
    // The service's own words, without the status code.
    const QString words = line.mid(3).trimmed();
    return words.isEmpty() ? fallback : words;
}

// Answers come in UTF-8; a line that is not valid UTF-8 comes from an older
// entry written in Latin-1.
QString DecodeLine(QByteArrayView bytes)
{
    // Each line gets a decoder of its own, so one Latin-1 entry in a list of matches does not
    // change how the others are read. Stateless makes a sequence cut off at the end of the line
    // count as an error instead of being kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The lines of an answer, line ends removed; the status line first.
QStringList LinesOf(const QByteArray& reply)
{
    QStringList lines;
    for (QByteArray line : reply.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(DecodeLine(line));
    }
    // Splitting at the final line end leaves an empty last element. Dropping the empty ones also
    // makes a blank reply an empty list, which the parsers test for before they take the first
    // line.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// A status line about our greeting rather than about the command.
bool RefusesGreeting(const QString& status)
{
    return status.contains(QLatin1String("hello"), Qt::CaseInsensitive)
        || status.contains(QLatin1String("handshake"), Qt::CaseInsensitive);
}

// The code must be followed by a blank or the end of the line, so "2100 x" is no status. -1 stands
// for a line without a code, which callers report as an unreadable answer rather than as a server
// error.
int StatusCode(const QString& line)
{
    static const QRegularExpression status(QStringLiteral("^([1-5][0-9][0-9])(\\s|$)"));
    const QRegularExpressionMatch match = status.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The lines after the status line up to the terminating "."; none when the
// answer stops before it.
std::optional<QStringList> ListBody(const QStringList& lines)
{
    // The search starts after the status line. With a status line, two entries and ".", `end` is 3
    // and mid(1, 2) gives the two entries. A "." right after the status gives an empty list, which
    // is not the same as none: the answer is complete but lists nothing.
    const qsizetype end = lines.indexOf(QStringLiteral("."), 1);
    if (end < 0)
        return std::nullopt;
    return lines.mid(1, end - 1);
}

// A value without control characters: one that separates words (a tab, a
// bare CR, ...) becomes a blank, the others go. Extended data keeps the line
// breaks and tabs that its escapes make on purpose.
QString WithoutControls(const QString& text, bool extended)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control
            || (extended && (c == QLatin1Char('\n') || c == QLatin1Char('\t'))))
            out += c;
        else if (c.isSpace())
            out += QLatin1Char(' ');
    }
    return out;
}

// "category discid artist / title" of a query answer.
std::optional<ICddbDisc> CandidateOf(const QString& text)
{
    const QString category = text.section(QLatin1Char(' '), 0, 0);
    const QString discId = text.section(QLatin1Char(' '), 1, 1).toLower();
    const QString title = WithoutControls(text.section(QLatin1Char(' '), 2), false);
    if (!IsCddbCategory(category) || !IsCddbDiscId(discId))
        return std::nullopt;
    ICddbDisc disc;
    const ArtistTitle split = SplitArtistTitle(title).value_or(ArtistTitle{title.trimmed(), title.trimmed()});
    disc.Artist = split.Artist;
    disc.Title = split.Title;
    disc.ArtistNameInfo = FullNameOf(disc.Artist);
    disc.MediaId = category + QLatin1Char(' ') + discId;
    disc.MuiId = discId;
    disc.GenreId = category;
    return disc;
}

// Escaped record text in pieces of at most `room` UTF-8 bytes each, never
// cutting an escape pair or a character in two.
QStringList Utf8Pieces(const QString& escaped, int room)
{
    QStringList pieces;
    QString piece;
    int pieceBytes = 0;
    for (qsizetype i = 0; i < escaped.size();) {
        qsizetype length = 1;
        if (escaped.at(i) == QLatin1Char('\\') || escaped.at(i).isHighSurrogate())
            length = qMin<qsizetype>(2, escaped.size() - i);
        const QString unit = escaped.mid(i, length);
        const int bytes = int(unit.toUtf8().size());
        if (pieceBytes + bytes > room && !piece.isEmpty()) {
            pieces.append(piece);
            piece.clear();
            pieceBytes = 0;
        }
        piece += unit;
        pieceBytes += bytes;
        i += length;
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

// "# Submitted via: " and the client, cut to fit one line of the record.
QString SubmittedViaLine(const QString& client)
{
    const QString line = QStringLiteral("# Submitted via: ");
    // What is left after the comment's start and the line end.
    const int room = kMaxLineBytes - int(line.size()) - 1;
    return line + Utf8Pieces(EscapeXmcd(client), room).value(0);
}

} // namespace

// An unknown id gives a default-made genre, so GetGenreName gives an empty name for it unless the
// type sets one.
ICddbGenre ICddbGenreList::GetGenreById(const QString& id) const
{
    for (const ICddbGenre& genre : Genres) {
        if (genre.Id == id)
            return genre;
    }
    return {};
}

QString ICddbGenreList::GetGenreName(const QString& id) const
{
    return GetGenreById(id).Name;
}

// Expects the track starts and then the lead-out, in frames and strictly rising: "150 15000 30000"
// is two tracks starting at 150 and 15000 with the lead-out at 30000. At least two numbers are
// needed, for one track and the lead-out. A leading "+" is refused explicitly because toLongLong
// would accept it.
std::optional<CddbToc> ParseCddbToc(const QString& tocText)
{
    const QStringList parts = tocText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > kMaxTracks + 1)
        return std::nullopt;
    QList<qint64> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok || !IsTocFrame(value) || part.startsWith(QLatin1Char('+')))
            return std::nullopt;
        if (!numbers.isEmpty() && value <= numbers.constLast())
            return std::nullopt;
        numbers.append(value);
    }
    CddbToc toc;
    toc.LeadOut = numbers.takeLast();
    toc.Starts = numbers;
    return toc;
}

// The id is a checksum byte, two bytes of playing time in seconds and a byte for the track count,
// as eight hex digits. Starts 150 and 15000 lie at seconds 2 and 200, with digit sums 2 + 2 = 4; a
// lead-out at 30000 gives 400 - 2 = 398 seconds, or 0x18e; so the id is "04018e02". `toc` must
// have at least one start.
QString CddbDiscId(const CddbToc& toc)
{
    auto digitSum = [](qint64 n) {
        qint64 sum = 0;
        for (; n > 0; n /= 10)
            sum += n % 10;
        return sum;
    };
    qint64 n = 0;
    for (qint64 start : toc.Starts)
        n += digitSum(start / 75);
    // Both ends are cut to whole seconds before subtracting. Subtracting frames first can differ
    // by one: from 149 to 225 gives 3 - 1 = 2 this way, but 76 / 75 = 1 the other, and the id
    // would not match the service's.
    const qint64 seconds = toc.LeadOut / 75 - toc.Starts.constFirst() / 75;
    const quint32 id = (quint32(n % 0xff) << 24) | (quint32(seconds & 0xffff) << 8) | quint32(toc.TrackCount());
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
}

// For the two-track disc starting at 150 and 15000 this begins "cddb query 04018e02 2 150 15000",
// and the length in seconds follows. The starts go out in frames, only the length in seconds.
QString CddbQueryCommand(const CddbToc& toc)
{
    QStringList parts{QStringLiteral("cddb"), QStringLiteral("query"), CddbDiscId(toc),
                      QString::number(toc.TrackCount())};
    for (qint64 start : toc.Starts)
        parts.append(QString::number(start));
    parts.append(QString::number(toc.LengthSeconds()));
    return parts.join(QLatin1Char(' '));
}

// The TOC text is kept as it was given, and Tracks gets one blank entry per track, so its size
// agrees with NumTracks from the start.
CddbOutcome<ICddbDisc> EmptyDiscForToc(const QString& toc)
{
    const std::optional<CddbToc> parsed = ParseCddbToc(toc);
    if (!parsed)
        return CddbOutcome<ICddbDisc>::Fail(kCddbErrInvalidToc, QStringLiteral("Invalid TOC"));
    CddbOutcome<ICddbDisc> outcome;
    outcome.value.Toc = toc;
    outcome.value.NumTracks = parsed->TrackCount();
    outcome.value.Tracks.resize(parsed->TrackCount());
    return outcome;
}

const QStringList& CddbCategories()
{
    static const QStringList categories{
        QStringLiteral("blues"), QStringLiteral("classical"), QStringLiteral("country"),
        QStringLiteral("data"),  QStringLiteral("folk"),      QStringLiteral("jazz"),
        QStringLiteral("misc"),  QStringLiteral("newage"),    QStringLiteral("reggae"),
        QStringLiteral("rock"),  QStringLiteral("soundtrack")};
    return categories;
}

// "newage" is the one category written as two words; "rock" simply becomes "Rock". Text that is no
// category gives an empty name.
QString CddbCategoryName(const QString& category)
{
    if (category == QLatin1String("newage"))
        return QStringLiteral("New Age");
    if (!IsCddbCategory(category))
        return {};
    return category.left(1).toUpper() + category.mid(1);
}

bool IsCddbCategory(const QString& text)
{
    return CddbCategories().contains(text);
}

bool IsCddbDiscId(const QString& text)
{
    static const QRegularExpression id(QStringLiteral("^[0-9a-f]{8}$"));
    return id.match(text).hasMatch();
}

QList<ICddbGenre> CddbCategoryGenres()
{
    QList<ICddbGenre> genres;
    for (const QString& category : CddbCategories())
        genres.append({category, CddbCategoryName(category), category});
    return genres;
}

// A code of 202 is a success with no discs, not a failure; a Fail means that the answer was
// unreadable, the TOC was refused or the server reported an error. A single bad candidate line
// fails the whole answer, so the user is not offered a list with gaps.
CddbOutcome<CddbQueryAnswer> ParseCddbQueryReply(const QByteArray& reply)
{
    using Outcome = CddbOutcome<CddbQueryAnswer>;
    const QStringList lines = LinesOf(reply);
    if (lines.isEmpty())
        return Outcome::Fail(kCddbErrBadReply, kEmptyAnswer);
    const QString& status = lines.constFirst();
    const int code = StatusCode(status);
    Outcome outcome;
    switch (code) {
    case 200: {
        // Skips the three digits and the blank after them, leaving the same "category discid
        // title" text that a list line has.
        const std::optional<ICddbDisc> disc = CandidateOf(status.mid(4));
        if (!disc)
            return Outcome::Fail(kCddbErrBadReply, kUnreadableAnswer);
        outcome.value.Result = kCddbExact;
        outcome.value.Discs.append(*disc);
        return outcome;
    }
    case 210:
    case 211: {
        const std::optional<QStringList> body = ListBody(lines);
        if (!body)
            return Outcome::Fail(kCddbErrBadReply, kCutShortAnswer);
        const qsizetype listed = body->size();
        // The cut comes before parsing, so lines past the first 100 are not looked at and cannot
        // fail the answer.
        for (const QString& line : body->first(qMin<qsizetype>(listed, kMaxCandidates))) {
            const std::optional<ICddbDisc> disc = CandidateOf(line);
            if (!disc)
                return Outcome::Fail(kCddbErrBadReply, kUnreadableAnswer);
            outcome.value.Discs.append(*disc);
        }
        if (listed > kMaxCandidates)
            qCWarning(lcAlv).nospace()
                << "CDDB: " << listed - kMaxCandidates << " of " << listed
                << " near matches dropped; the first " << kMaxCandidates << " are offered";
        if (outcome.value.Discs.isEmpty())
            return Outcome::Fail(kCddbErrBadReply, QStringLiteral("The CDDB server sent an empty list of matches"));
        // Several exact matches still need the user's choice; an inexact one always does.
        outcome.value.Result = (code == 210 && outcome.value.Discs.size() == 1) ? kCddbExact : kCddbFuzzy;
        return outcome;
    }
    case 202:
        outcome.value.Result = kCddbNoMatch;
        return outcome;
    case 500:
        // Only a query the service cannot read means an invalid TOC, never a refused greeting.
        if (RefusesGreeting(status))
            break;
        if (status.contains(QLatin1String("syntax"), Qt::CaseInsensitive)
            || status.contains(QLatin1String("argument"), Qt::CaseInsensitive))
            return Outcome::Fail(kCddbErrInvalidToc, Describe(status, QStringLiteral("Invalid TOC")));
        break;
    case -1:
        return Outcome::Fail(kCddbErrBadReply, kUnreadableAnswer);
    default:
        break;
    }
    // Reached by the codes without a case of their own, and by a 500 that is about the greeting or
    // about neither syntax nor arguments. The server's own words are passed on.
    return Outcome::Fail(kCddbErrServer, Describe(status, status));
}

// Only 210 carries a record. Category and disc id are taken from the status line ("210 rock
// 04018e02 ...") and not from the record's DISCID line, so the disc is known by the entry that the
// server says it sent.
CddbOutcome<ICddbDisc> ParseCddbReadReply(const QByteArray& reply)
{
    const QStringList lines = LinesOf(reply);
    if (lines.isEmpty())
        return CddbOutcome<ICddbDisc>::Fail(kCddbErrBadReply, kEmptyAnswer);
    const QString& status = lines.constFirst();
    const int code = StatusCode(status);
    if (code != 210) {
        if (code < 0)
            return CddbOutcome<ICddbDisc>::Fail(kCddbErrBadReply, kUnreadableAnswer);
        return CddbOutcome<ICddbDisc>::Fail(kCddbErrServer, Describe(status, status));
    }
    const std::optional<QStringList> body = ListBody(lines);
    if (!body)
        return CddbOutcome<ICddbDisc>::Fail(kCddbErrBadReply, kCutShortAnswer);
    return ParseXmcdRecord(*body, status.section(QLatin1Char(' '), 1, 1),
                           status.section(QLatin1Char(' '), 2, 2).toLower());
}

// Works in two passes: the loop collects the comment data and joins the values by key, then the
// disc is built from them. Values cannot be unescaped inside the loop, since a long one may be
// continued on a later line, with an escape pair divided between the two. `discId` must already be
// in lower case.
CddbOutcome<ICddbDisc> ParseXmcdRecord(const QStringList& lines, const QString& category, const QString& discId)
{
    using Outcome = CddbOutcome<ICddbDisc>;
    auto bad = [](const QString& why) {
        return Outcome::Fail(kCddbErrBadReply, QStringLiteral("The CDDB record could not be read: ") + why);
    };
    if (!IsCddbCategory(category) || !IsCddbDiscId(discId))
        return bad(QStringLiteral("unknown category or disc id"));

    static const QRegularExpression keyLine(QStringLiteral("^([A-Z]+)([0-9]*)=(.*)$"));
    static const QRegularExpression offsetLine(QStringLiteral("^#\\s*([0-9]+)\\s*$"));
    static const QRegularExpression lengthLine(QStringLiteral("^#\\s*Disc length:\\s*([0-9]+)"));
    static const QRegularExpression revisionLine(QStringLiteral("^#\\s*Revision:\\s*([0-9]+)"));

    QMap<QString, QString> values; // "DTITLE", "TTITLE3", ...: continuation lines joined before unescaping
    QList<qint64> offsets;
    bool inOffsets = false;
    qint64 lengthSeconds = -1;
    ICddbDisc disc;
    int trackCount = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.contains(QLatin1String("Track frame offsets"))) {
                inOffsets = true;
                continue;
            }
            const QRegularExpressionMatch offset = offsetLine.match(line);
            // A number after "#" is an offset only inside the block opened by the "Track frame
            // offsets" line; a bare "#" or any other line closes it. Offsets beyond kMaxTracks are
            // dropped, but still belong to the block.
            if (inOffsets && offset.hasMatch()) {
                if (offsets.size() < kMaxTracks)
                    offsets.append(offset.captured(1).toLongLong());
                continue;
            }
            inOffsets = false;
            // Taking at most nine digits keeps the numbers well inside 64 bits, also when the
            // length is multiplied by 75 below. Without a length line, `lengthSeconds` stays -1
            // and no TOC is made.
            if (const auto m = lengthLine.match(line); m.hasMatch())
                lengthSeconds = m.captured(1).left(9).toLongLong();
            else if (const auto r = revisionLine.match(line); r.hasMatch())
                disc.Revision = QString::number(r.captured(1).left(9).toLongLong());
            continue;
        }
        inOffsets = false;
        if (line.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = keyLine.match(line);
        if (!m.hasMatch())
            continue; // a stray line costs only itself
        QString key = m.captured(1);
        if (const QString number = m.captured(2); !number.isEmpty()) {
            bool ok = false;
            const int index = number.toInt(&ok);
            if (!ok || index >= kMaxTracks)
                continue; // a disc has at most 99 tracks, numbered from 0
            if (key == QLatin1String("TTITLE"))
                trackCount = qMax(trackCount, index + 1);
            key += QString::number(index); // "TTITLE01" is track 1
        }
        // Appending is what joins continuation lines: "TTITLE0=Long" followed by "TTITLE0= name"
        // becomes "Long name". The order of the lines in the record therefore matters.
        values[key] += m.captured(3);
    }
    // DTITLE may be empty but has to be there, and at least one TTITLE line must have been
    // counted; offsets alone do not make a usable record.
    if (!values.contains(QStringLiteral("DTITLE")) || trackCount == 0)
        return bad(QStringLiteral("no disc or track titles"));

    auto value
        = [&values](const QString& key) { return WithoutControls(UnescapeXmcd(values.value(key)), false); };
    auto extendedValue
        = [&values](const QString& key) { return WithoutControls(UnescapeXmcd(values.value(key)), true); };
    const QString dtitle = value(QStringLiteral("DTITLE"));
    const ArtistTitle split = SplitArtistTitle(dtitle).value_or(ArtistTitle{dtitle.trimmed(), dtitle.trimmed()});
    disc.Artist = split.Artist;
    disc.Title = split.Title;
    disc.ArtistNameInfo = FullNameOf(disc.Artist);
    disc.Year = value(QStringLiteral("DYEAR")).trimmed();
    disc.Notes = extendedValue(QStringLiteral("EXTD"));
    disc.MediaId = category + QLatin1Char(' ') + discId;
    disc.MuiId = discId;
    const QString genre = value(QStringLiteral("DGENRE")).trimmed();
    // A free genre is appended to the category, as in "rock/Punk". CategoryOfGenreId and
    // BuildCddbSubmission divide it at the first slash again.
    disc.GenreId = genre.isEmpty() ? category : category + QLatin1Char('/') + genre;

    // Titles and offsets may disagree in number. The larger count wins, and a track without a
    // title line gets an empty title instead of being lost.
    const int count = qMax(trackCount, int(offsets.size()));
    for (int i = 0; i < count; ++i) {
        ICddbTrack track;
        const QString ttitle = value(QStringLiteral("TTITLE") + QString::number(i));
        // Unlike the disc title, a track title without a separator leaves the artist empty rather
        // than repeating the title there.
        const ArtistTitle parts = SplitArtistTitle(ttitle).value_or(ArtistTitle{QString(), ttitle.trimmed()});
        track.Artist = parts.Artist;
        track.Title = parts.Title;
        track.Notes = extendedValue(QStringLiteral("EXTT") + QString::number(i));
        disc.Tracks.append(track);
    }
    disc.NumTracks = count;

    if (!offsets.isEmpty() && lengthSeconds >= 0) {
        QStringList toc;
        for (qint64 offset : offsets)
            toc.append(QString::number(offset));
        // The record gives its length in whole seconds, so the lead-out is only good to the
        // second: offsets 150 and 15000 with 400 seconds give "150 15000 30000". If ParseCddbToc
        // refuses the result, for example because the offsets do not rise, the disc is still
        // returned, with Toc left unset.
        toc.append(QString::number(lengthSeconds * 75));
        if (ParseCddbToc(toc.join(QLatin1Char(' '))))
            disc.Toc = toc.join(QLatin1Char(' '));
    }
    Outcome outcome;
    outcome.value = disc;
    return outcome;
}

// Goes through the text once from left to right, so an escaped backslash followed by "n" gives a
// backslash and an "n", not a line break. Replacing one escape after another over the whole text
// would get that wrong. An unknown escape or a lone backslash at the end is kept as it is.
QString UnescapeXmcd(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (next == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString EscapeXmcd(const QString& value)
{
    QString text = value;
    // The pair has to be replaced before the lone CR; otherwise one Windows line end would become
    // two breaks. Afterwards no raw line end is left in the output, so a value cannot run on into
    // a record line of its own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue; // other control characters have no place in a record line
        else
            out += c;
    }
    return out;
}

// A long value repeats its key on each line, and ParseXmcdRecord joins the parts again. For
// "DTITLE" the room is 256 - 6 - 2 = 248 bytes. An empty value still gives one line, "KEY=", so
// the field is present in the record.
QStringList XmcdLines(const QString& key, const QString& value)
{
    // What is left of a line for the value after "KEY=" and the line end "\n".
    const int room = kMaxLineBytes - int(key.toUtf8().size()) - 2;
    QStringList pieces = Utf8Pieces(EscapeXmcd(value), room);
    if (pieces.isEmpty())
        pieces.append(QString());
    QStringList lines;
    for (const QString& piece : std::as_const(pieces))
        lines.append(key + QLatin1Char('=') + piece);
    return lines;
}

namespace {

const QString kSeparator = QStringLiteral(" / ");

// The text with the blanks around a slash dropped wherever they would make a
// separator: "AC / DC" becomes "AC/DC". With `beforeSeparator`, a last " /"
// goes too, since the separator after it would end the text early.
QString WithoutSeparator(QString text, bool beforeSeparator)
{
    // Repeats because a replacement can leave a new separator behind: "a  /  b", with two blanks
    // on each side, first becomes "a / b" and then "a/b". Each round shortens the text, so the
    // loop ends.
    for (;;) {
        if (text.contains(kSeparator))
            text.replace(kSeparator, QStringLiteral("/"));
        else if (beforeSeparator && text.endsWith(QLatin1String(" /")))
            text.remove(text.size() - 2, 1);
        else
            return text;
    }
}

} // namespace

// Must give back the same parts through SplitArtistTitle. "AC / DC" with "Live / Wire" becomes
// "AC/DC / Live / Wire", which splits after "AC/DC". Without an artist, the title "Love / Hate" is
// written "Love/Hate", or its first half would be read as an artist.
QString JoinArtistTitle(const QString& artist, const QString& title)
{
    const QString name = artist.trimmed();
    if (name.isEmpty())
        return WithoutSeparator(title, false);
    // The first separator splits the line, so a title after an artist may keep its own.
    return WithoutSeparator(name, true) + kSeparator + title;
}

// Divides at the first separator only and needs the blanks around the slash, so "AC/DC" alone
// gives none. What a missing separator means is left to the caller.
std::optional<ArtistTitle> SplitArtistTitle(const QString& text)
{
    const qsizetype slash = text.indexOf(QStringLiteral(" / "));
    if (slash < 0)
        return std::nullopt;
    return ArtistTitle{text.left(slash).trimmed(), text.mid(slash + 3).trimmed()};
}

// Text keeps the whole artist, article included; The only records that it begins with one, spelled
// "The" whatever the case in the text.
ICddbFullName FullNameOf(const QString& artist)
{
    ICddbFullName name;
    name.Text = artist;
    if (artist.startsWith(QLatin1String("The "), Qt::CaseInsensitive))
        name.The = QStringLiteral("The");
    return name;
}

QString CategoryOfGenreId(const QString& genreId)
{
    const QString category = genreId.section(QLatin1Char('/'), 0, 0);
    return IsCddbCategory(category) ? category : QString();
}

// Takes exactly two words, a known category and a disc id, and gives none for anything else.
// BuildCddbSubmission then treats the disc as one without an entry.
std::optional<CddbEntry> EntryOfMediaId(const QString& mediaId)
{
    const QStringList words = mediaId.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2 || !IsCddbCategory(words.at(0)) || !IsCddbDiscId(words.at(1).toLower()))
        return std::nullopt;
    return CddbEntry { words.at(0), words.at(1).toLower() };
}

// The disc id is computed from the TOC, not taken from MediaId, so the record always agrees with
// the offsets it lists. All checks come before the first line is written, and a failure returns no
// partial record.
CddbOutcome<CddbSubmission> BuildCddbSubmission(const ICddbDisc& disc, const QString& clientName,
                                               const QString& clientVersion)
{
    using Outcome = CddbOutcome<CddbSubmission>;
    const std::optional<CddbToc> toc = ParseCddbToc(disc.Toc);
    if (!toc)
        return Outcome::Fail(kCddbErrInvalidToc, QStringLiteral("The disc has no valid TOC"));
    const QString discId = CddbDiscId(*toc);
    const std::optional<CddbEntry> entry = EntryOfMediaId(disc.MediaId);
    // An entry keeps its category: in another one the service would file a second entry.
    const QString category = entry ? entry->Category : CategoryOfGenreId(disc.GenreId);
    if (category.isEmpty())
        return Outcome::Fail(kCddbErrBadDisc, QStringLiteral("Choose a category for the disc before submitting it"));
    if (disc.Artist.trimmed().isEmpty() || disc.Title.trimmed().isEmpty())
        return Outcome::Fail(kCddbErrBadDisc, QStringLiteral("The disc needs an artist and a title"));

    // The service accepts a change of its entry only with a higher revision; an
    // entry read without one is at revision 0.
    qint64 nextRevision = 0;
    // Only an entry filed under this very disc id is being changed. With revision "3" the next is
    // 4, and with none or an unusable one it is 1. A disc matched to an entry of another id, or to
    // no entry, is new and goes out as revision 0.
    if (entry && entry->DiscId == discId) {
        bool numeric = false;
        const qint64 revision = disc.Revision.trimmed().toLongLong(&numeric);
        nextRevision = (numeric && revision >= 0 && revision <= kMaxRevision ? revision : 0) + 1;
    }

    // Undoes the "category/genre" form made when reading: "rock/Punk" gives "Punk", while plain
    // "rock" has nothing after a slash and falls back to the category's name, "Rock".
    QString genre = disc.GenreId.section(QLatin1Char('/'), 1);
    if (genre.isEmpty())
        genre = CddbCategoryName(category);

    QStringList lines{QStringLiteral("# xmcd"), QStringLiteral("#"), QStringLiteral("# Track frame offsets:")};
    for (qint64 start : toc->Starts)
        lines.append(QStringLiteral("#\t") + QString::number(start));
    lines << QStringLiteral("#") << QStringLiteral("# Disc length: %1 seconds").arg(toc->LengthSeconds())
          << QStringLiteral("#") << QStringLiteral("# Revision: %1").arg(nextRevision)
          << SubmittedViaLine(clientName + QLatin1Char(' ') + clientVersion) << QStringLiteral("#");
    lines << QStringLiteral("DISCID=") + discId;
    // The collection keeps the article apart from the name; the service wants it in front.
    QString artist = disc.Artist.trimmed();
    const QString article = disc.ArtistNameInfo.The.trimmed();
    // The comparison includes the blank after the article, so an artist already written with it
    // does not get it twice, while "Theory" with the article "The" still becomes "The Theory".
    if (!article.isEmpty() && !artist.isEmpty() && !artist.startsWith(article + QLatin1Char(' '), Qt::CaseInsensitive))
        artist = article + QLatin1Char(' ') + artist;
    lines << XmcdLines(QStringLiteral("DTITLE"), JoinArtistTitle(artist, disc.Title.trimmed()));
    lines << XmcdLines(QStringLiteral("DYEAR"), disc.Year.trimmed());
    lines << XmcdLines(QStringLiteral("DGENRE"), genre);
    for (int i = 0; i < toc->TrackCount(); ++i) {
        // The TOC decides how many title lines are written. value(i) gives a blank track when the
        // disc lists fewer, so every track still gets its TTITLE line, and tracks beyond the TOC
        // are left out.
        const ICddbTrack track = disc.Tracks.value(i);
        lines << XmcdLines(QStringLiteral("TTITLE") + QString::number(i), JoinArtistTitle(track.Artist.trimmed(), track.Title));
    }
    lines << XmcdLines(QStringLiteral("EXTD"), disc.Notes);
    for (int i = 0; i < toc->TrackCount(); ++i)
        lines << XmcdLines(QStringLiteral("EXTT") + QString::number(i), disc.Tracks.value(i).Notes);
    lines << QStringLiteral("PLAYORDER=");

    Outcome outcome;
    outcome.value.Category = category;
    outcome.value.DiscId = discId;
    outcome.value.Body = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    return outcome;
}

// Any code from 200 to 299 counts as accepted, and the value is the server's message for the user,
// or the whole status line when there are no words after the code.
CddbOutcome<QString> ParseCddbSubmitReply(const QByteArray& reply)
{
    const QStringList lines = LinesOf(reply);
    if (lines.isEmpty())
        return CddbOutcome<QString>::Fail(kCddbErrBadReply, kEmptyAnswer);
    const QString& status = lines.constFirst();
    const int code = StatusCode(status);
    if (code < 0)
        return CddbOutcome<QString>::Fail(kCddbErrBadReply, kUnreadableAnswer);
    if (code >= 200 && code < 300) {
        CddbOutcome<QString> outcome;
        outcome.value = Describe(status, status);
        return outcome;
    }
    return CddbOutcome<QString>::Fail(kCddbErrServer, Describe(status, status));
}

} // namespace alv
