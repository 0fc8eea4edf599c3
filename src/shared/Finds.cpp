#include "shared/Finds.h"

#include "app/Database.h"
#include "app/Procedures.h"
#include "shared/NodeKeys.h"

#include <QSqlQuery>

#include <algorithm>

namespace alv {

bool IsFindText(const QString& text)
{
    return !IsBlank(TrimBlanks(text));
}

std::optional<qsizetype> FindNextNode(const QList<FindCandidate>& nodes, qsizetype selected, const QString& text,
                                      FindKind kind)
{
    const qsizetype count = nodes.size();
    if (count == 0 || !IsFindText(text))
        return std::nullopt;
    const qsizetype start = selected < 0 || selected >= count ? 0 : (selected + 1) % count;
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype index = (start + step) % count;
        const FindCandidate& node = nodes.at(index);
        const bool kindMatches = kind == FindKind::Album ? node.tag.left(9) == QLatin1String("tblAlbums")
                                                         : node.tag == QLatin1String("tblArtists");
        if (kindMatches && node.text.contains(text, Qt::CaseInsensitive))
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
    const bool typedWildcard = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return wildcards.contains(c); });
    return QStringLiteral("*") + (typedWildcard ? text : JetLiteral(text)) + QStringLiteral("*");
}

QString SongFilterPart(const QString& filterWhere)
{
    if (IsBlank(filterWhere))
        return {};
    const QString part = QStringLiteral("And ") + filterWhere.mid(6);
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
        + filterPart;
    QVariantList values { SongPattern(text) };
    if (!filterPart.isEmpty())
        values += filterValues;
    if (auto error = Exec(query, sql, values))
        return error;
    while (query.next())
        matches.append(SongMatch{query.value(0).toLongLong(), query.value(1).toLongLong(),
                                 NullToBlankText(query.value(2)), NullToBlankText(query.value(3)),
                                 query.value(4).toLongLong()});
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
    if (Exec(query, QStringLiteral("SELECT Artist, The FROM tblArtists WHERE ArtistID=?"), {artistId})
        || !query.next())
        return {};
    return QStringLiteral("Artist: ") + ArtistNodeText(QString(), query.value(1), query.value(0));
}

} // namespace alv
