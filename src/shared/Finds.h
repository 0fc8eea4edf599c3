#pragma once

// Finding artists and albums among the tree's nodes, and songs in the
// collection, with the texts the finds show.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace alv {

enum class FindKind { Artist, Album };

// A node as the artist and album finds see it.
struct FindCandidate {
    QString tag;
    QString text;
};

// A find text counts only when, trimmed of blanks, it is more than one blank.
bool IsFindText(const QString& text);

// A find of `kind` for `text`, made ready once for the many nodes it looks
// through: Accepts tells whether a node of this tag and text is a node of
// that kind whose text holds the text (case ignored), in two steps for a
// scan that reads a node's text only after its tag. The tag is `tag`
// followed by what `tagRest` gives, asked only where `tag` does not decide,
// so that a tree need not make each node's tag whole.
class NodeFind {
public:
    NodeFind(FindKind kind, const QString& text);
    bool Accepts(QStringView tag, const std::function<QStringView()>& tagRest, QStringView nodeText) const
    {
        return AcceptsTag(tag, tagRest) && AcceptsText(nodeText);
    }
    bool AcceptsTag(QStringView tag, const std::function<QStringView()>& tagRest) const;
    bool AcceptsText(QStringView nodeText) const;

private:
    FindKind mKind;
    QString mText;
    QByteArray mAscii; // the text in lower case, when it is all ASCII
};

// The next node of `kind` whose text holds `text` (case ignored), scanning the
// nodes (in the order they were added) after `selected` first and then from
// the first node round to `selected` itself; `selected` -1 scans from the first.
std::optional<qsizetype> FindNextNode(const QList<FindCandidate>& nodes, qsizetype selected, const QString& text,
                                      FindKind kind);

// The input boxes of the finds.
QString FindPromptTitle(FindKind kind);
QString FindPrompt(FindKind kind);
inline const QString kFindSongTitle = QStringLiteral("Find a song and go to it now");
inline const QString kFindSongPrompt = QStringLiteral("Type any part of a song title, then press the OK button.");

Message FindNotFound(FindKind kind, const QString& text);
Message SongNotFound(const QString& text);
Message NotFoundInFilteredList();

// One track whose title holds the searched text.
struct SongMatch {
    qint64 albumId = 0;
    qint64 trackId = 0;
    QString songTitle;
    QString albumTitle;
    qint64 artistId = 0;
};

// The typed song text as the search uses it: double quotes removed.
QString SongSearchText(const QString& typed);

// The LIKE pattern of a song text: the text anywhere in the title. A text
// without wildcards matches only itself; one with * ? # or [ keeps them as
// wildcards.
QString SongPattern(const QString& text);

// The part of the active filter the song search adds: "And " and the filter's
// condition, or nothing without a filter or when the filter names artist
// columns (the search does not join the artist table). The filter's values
// are bound only with its part.
QString SongFilterPart(const QString& filterWhere);

// Every track whose title matches, under the filter (its clause and the
// values bound to it), by song title and then album title in the program's
// order of texts.
std::optional<Error> FindSongs(const QSqlDatabase& db, const QString& text, const QString& filterWhere,
    const QVariantList& filterValues, QList<SongMatch>& matches);

// The song chooser's texts.
QString SongChooserHeading(const QString& text, qsizetype count);
QString SongChooserLine(const SongMatch& match);
// "Artist: " and the name (with "The " when set) of an artist, "" when there is none.
QString ChooserArtistText(const QSqlDatabase& db, qint64 artistId);

} // namespace alv
