/*
 * Finds albums, artists and songs by part of their name, and words the prompts and replies. Albums
 * and artists are sought among nodes in memory: NodeFind tests a node's tag for the kind and its
 * text for a match, and FindNextNode walks the candidates in a circle. Songs are sought in the
 * database: FindSongs makes a pattern of the text and adds the filter where its own tables allow.
 * FindNextNode refuses blank text itself; FindSongs does not check for it.
 */
#include "shared/Finds.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "shared/NodeKeys.h"

#include <QSqlQuery>

#include <algorithm>

namespace alv {

bool IsFindText(const QString& text)
{
    return !IsBlank(TrimBlanks(text));
}

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Whether a tag, `head` followed by what `rest` gives, begins with the ASCII
// `start` (and is no more than that when `whole`). The rest is asked for
// only where the head does not decide.
bool TagIs(QStringView head, const std::function<QStringView()>& rest, QLatin1StringView start, bool whole)
{
    // With head "tblAlb" and start "tblAlbums", six characters are compared here and the last
    // three below, in what the rest gives.
    const qsizetype inHead = std::min(head.size(), start.size());
    for (qsizetype i = 0; i < inHead; ++i)
        if (head.utf16()[i] != char16_t(start[i].unicode()))
            return false;
    // A head that covers the start settles a prefix test, and a longer one fails a whole test. At
    // exactly equal length a whole test goes on, since the rest must prove empty.
    if (head.size() >= start.size() && (!whole || head.size() > start.size()))
        return !whole;
    const QStringView more = rest();
    const qsizetype needed = start.size() - head.size();
    if (more.size() < needed || (whole && more.size() > needed))
        return false;
    for (qsizetype i = 0; i < needed; ++i)
        if (more.utf16()[i] != char16_t(start[head.size() + i].unicode()))
            return false;
    return true;
}

} // namespace

NodeFind::NodeFind(FindKind kind, const QString& text) : mKind(kind), mText(text)
{
    for (const QChar c : text) {
        // An empty mAscii is what sends AcceptsText to Qt's comparison with mText. Left half
        // filled, it would match on the mere beginning of the text.
        if (c.unicode() >= 0x80) {
            mAscii.clear();
            return;
        }
        mAscii.append(char(c.toLower().unicode()));
    }
}

bool NodeFind::AcceptsTag(QStringView tag, const std::function<QStringView()>& tagRest) const
{
    // An album's tag begins with "tblAlbums"; an artist's is exactly "tblArtists".
    return mKind == FindKind::Album ? TagIs(tag, tagRest, QLatin1StringView("tblAlbums"), false)
                                    : TagIs(tag, tagRest, QLatin1StringView("tblArtists"), true);
}

bool NodeFind::AcceptsText(QStringView nodeText) const
{
    // ASCII found in ASCII, as most names are, is compared in place: case is
    // then only A to Z. Any other text goes to Qt's comparison, unless a
    // match in its ASCII came first.
    const qsizetype length = mAscii.size();
    if (length == 0)
        return nodeText.contains(mText, Qt::CaseInsensitive);
    const char16_t* units = nodeText.utf16();
    const qsizetype size = nodeText.size();
    const char16_t first = char16_t(mAscii[0]);
    const char16_t firstUpper = first >= u'a' && first <= u'z' ? char16_t(first - 32) : first;
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = units[at];
        // A character beyond ASCII can equal an ASCII letter when case is ignored, as the Kelvin
        // sign does k, so Qt compares the whole text.
        if (unit >= 0x80)
            return nodeText.contains(mText, Qt::CaseInsensitive);
        // Too little room for a match does not end the loop: the remaining units may still hold
        // one beyond ASCII.
        if ((unit != first && unit != firstUpper) || at + length > size)
            continue;
        qsizetype i = 1;
        while (i < length && AsciiLower(units[at + i]) == char16_t(mAscii[i]))
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

std::optional<qsizetype> FindNextNode(const QList<FindCandidate>& nodes, qsizetype selected, const QString& text,
                                      FindKind kind)
{
    const qsizetype count = nodes.size();
    if (count == 0 || !IsFindText(text))
        return std::nullopt;
    // The search starts after the selection and wraps: with 2 selected of 5 the order is 3, 4, 0,
    // 1, 2. The selected node comes last, so a sole match is found again.
    const qsizetype start = selected < 0 || selected >= count ? 0 : (selected + 1) % count;
    const NodeFind find(kind, text);
    const std::function<QStringView()> nothing = [] { return QStringView(); };
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype index = (start + step) % count;
        const FindCandidate& node = nodes.at(index);
        if (find.Accepts(node.tag, nothing, node.text))
            return index;
    }
    return std::nullopt;
}

QString FindPromptTitle(FindKind kind)
{
    return kind == FindKind::Album ? QStringLiteral("Find an album and go to it now")
                                   : QStringLiteral("Find an artist and go to it now");
}

QString FindPrompt(FindKind kind)
{
    const QString first = kind == FindKind::Album
        ? QStringLiteral("Type any part of an album title, then press the OK button...")
        : QStringLiteral("Type any part of an artist name, then press the OK button...");
    return first + QStringLiteral("\r\n\r\n...then press the F3 key to find additional matches.");
}

Message FindNotFound(FindKind kind, const QString& text)
{
    return {QStringLiteral("Not found"),
            QStringLiteral("Text \"") + text
                + (kind == FindKind::Album ? QStringLiteral("\" not found in an album title.")
                                           : QStringLiteral("\" not found in an artist name."))};
}

Message SongNotFound(const QString& text)
{
    return {QStringLiteral("Not found"),
            QStringLiteral("The text \"") + text + QStringLiteral("\" was not found in any songs.")};
}

Message NotFoundInFilteredList()
{
    return {QStringLiteral("Not found in filtered list"),
            QStringLiteral("The text was not found in the currently displayed list.  Press the \"Re-sort\" button "
                           "to display all albums, then repeat your search."),
            MsgIcon::Information};
}

QString SongSearchText(const QString& typed)
{
    QString text = typed;
    return text.remove(QLatin1Char('"'));
}

QString SongPattern(const QString& text)
{
    static const QString wildcards = QStringLiteral("*?#[");
    // Text with one of these characters is used as a pattern itself, so Lo?e becomes *Lo?e*; other
    // text goes through JetLiteral first.
    const bool typedWildcard = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return wildcards.contains(c); });
    return QStringLiteral("*") + (typedWildcard ? text : JetLiteral(text)) + QStringLiteral("*");
}

QString SongFilterPart(const QString& filterWhere)
{
    if (IsBlank(filterWhere))
        return {};
    // The query has its own Where, so the filter's first six characters give way to "And ": "Where
    // X=1" becomes "And X=1".
    const QString part = QStringLiteral("And ") + filterWhere.mid(6);
    // The song query joins only albums and tracks, so a filter that names the artists table cannot
    // run there and is dropped whole.
    if (part.contains(QLatin1String("tblArtists.")))
        return {};
    return part;
}

std::optional<Error> FindSongs(const QSqlDatabase& db, const QString& text, const QString& filterWhere,
    const QVariantList& filterValues, QList<SongMatch>& matches)
{
    matches.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString filterPart = SongFilterPart(filterWhere);
    const QString sql
        = QStringLiteral(
              "SELECT tblTracks.AlbumID, tblTracks.TrackID, tblTracks.Title as SongTitle, "
              "tblAlbums.Title as AlbumTitle, tblAlbums.ArtistID from tblAlbums INNER JOIN tblTracks ON "
              "tblAlbums.AlbumID = tblTracks.AlbumID Where jetlike(tblTracks.Title, ?) ")
        + filterPart
        + QStringLiteral(" ORDER BY tblTracks.Title COLLATE TEXTORDER, tblAlbums.Title COLLATE TEXTORDER, "
                         "tblTracks.AlbumID, tblTracks.TrackID");
    // Values are bound in the order of their placeholders: the pattern's comes before those of the
    // filter.
    QVariantList values { SongPattern(text) };
    // A dropped filter took its placeholders with it, so its values must stay out too.
    if (!filterPart.isEmpty())
        values += filterValues;
    if (auto error = Exec(query, sql, values))
        return error;
    while (query.next())
        matches.append(SongMatch{query.value(0).toLongLong(), query.value(1).toLongLong(),
                                 NullToBlankText(query.value(2)), NullToBlankText(query.value(3)),
                                 query.value(4).toLongLong()});
    // A failed read ends the loop just as the last row does, so the query is checked afterwards.
    // Rows read before a failure stay in matches.
    return ErrorAfterRows(query);
}

QString SongChooserHeading(const QString& text, qsizetype count)
{
    return QStringLiteral("The text \"") + text + QStringLiteral("\" was found in the title of ")
        + QString::number(count)
        + QStringLiteral(" album tracks.  Choose the album and track you would like to go to.");
}

QString SongChooserLine(const SongMatch& match)
{
    return match.songTitle + QStringLiteral(" ...on track ") + QString::number(match.trackId)
        + QStringLiteral(" of... ") + match.albumTitle;
}

QString ChooserArtistText(const QSqlDatabase& db, qint64 artistId)
{
    QSqlQuery query(db);
    // A failed query and an unknown artist both give empty text; no error reaches the caller.
    if (Exec(query, QStringLiteral("SELECT Artist, The FROM tblArtists WHERE ArtistID=?"), {artistId})
        || !query.next())
        return {};
    // ArtistNodeText takes The before Artist, the reverse of the selected order.
    return QStringLiteral("Artist: ") + ArtistNodeText(QString(), query.value(1), query.value(0));
}

} // namespace alv
