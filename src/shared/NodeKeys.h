#pragma once

// The node convention of the catalog tree. A node's key is an SQL condition on
// the table holding its rows ("ArtistID=7", "AlbumID=40", "TrackID=7  and
// AlbumID=40"), built here from integers only; its tag names its kind
// ("tblArtists", "tblAlbums <picture key>", "tblTracks").

#include "base/Procedures.h"

#include <QFont>
#include <QString>
#include <QVariant>

#include <optional>

namespace alv {

enum class NodeKind { Root, Artist, Album, Track };

QString ArtistKey(qint64 artistId);
QString AlbumKey(qint64 albumId);
QString TrackKey(qint64 trackId, qint64 albumId);

// The kind told by the key's first characters; an empty key is the root.
NodeKind KindOfKey(const QString& key);

// The id after the first "=" of an artist or album key; for a track key the
// track number. None when the key is not in its exact form.
std::optional<qint64> IdOfKey(const QString& key);
// The album id of a track key.
std::optional<qint64> AlbumIdOfTrackKey(const QString& key);

// Texts and tags.
QString ArtistNodeText(const QString& letterPrefix, const QVariant& the, const QVariant& artist);
QString AlbumTag(const QVariant& titleUId);
QString AlbumTagOf(const QString& pictureKey);
QString TrackNodeText(qint64 trackId, const QVariant& title);
// The picture key of an album tag: the text after its first blank.
QString PictureKeyOfTag(const QString& tag);

constexpr const char* kArtistTag = "tblArtists";
constexpr const char* kTrackTag = "tblTracks";

// Measures in the given font at the primary screen's resolution (15 twips a
// pixel at 96 dpi). Needs a running QGuiApplication.
TwipsMeasure TwipsMeasureForFont(const QFont& font);

// The measure LetterPrefix uses when none is passed; without one installed, the
// application font (the main window's own font) is measured.
void SetLetterPrefixMeasure(TwipsMeasure measure);
// The measure LetterPrefix uses when none is passed.
TwipsMeasure CurrentLetterPrefixMeasure();

// The prefix of an artist node: the sort name's first character in upper case,
// ":" and one to four blanks by the width of that text (<= 100 twips four,
// 101-140 three, 141-200 two, >= 201 one; a width between bands gets none).
QString LetterPrefix(const QString& sortName, const TwipsMeasure& measure = {});
// The sort name's first character, which alone decides its letter prefix.
QStringView PrefixLetter(const QString& sortName);

} // namespace alv
