/*
 * Builds the keys, tags and captions of the catalog tree's nodes, and takes the keys and tags
 * apart again. Builders and parsers go in pairs and must change together: KeyPattern has to match
 * what the key builders write, and AlbumTagOf puts in the blank that PictureKeyOfTag looks for.
 * LetterPrefix pads its text by measured width, with the measure passed in, else the installed
 * one, else the application font. The installed measure is a single value shared by every caller.
 */
#include "shared/NodeKeys.h"

#include "base/Procedures.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace alv {

QString ArtistKey(qint64 artistId)
{
    return QStringLiteral("ArtistID=") + QString::number(artistId);
}

QString AlbumKey(qint64 albumId)
{
    return QStringLiteral("AlbumID=") + QString::number(albumId);
}

QString TrackKey(qint64 trackId, qint64 albumId)
{
    // The two blanks before "and" are part of the key: KeyPattern expects exactly them.
    return QStringLiteral("TrackID=") + QString::number(trackId) + QStringLiteral("  and AlbumID=")
        + QString::number(albumId);
}

NodeKind KindOfKey(const QString& key)
{
    // Only the prefix is looked at, so a key that IdOfKey rejects can still get a kind here.
    if (key.startsWith(QLatin1String("Artist")))
        return NodeKind::Artist;
    if (key.startsWith(QLatin1String("Album")))
        return NodeKind::Album;
    if (key.startsWith(QLatin1String("Track")))
        return NodeKind::Track;
    return NodeKind::Root;
}

namespace {
const QRegularExpression& KeyPattern()
{
    // At most 18 digits are accepted, so the numbers always fit a qint64 and the conversions
    // cannot overflow.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:ArtistID=(-?\d{1,18})|AlbumID=(-?\d{1,18})|TrackID=(-?\d{1,18})  and AlbumID=(-?\d{1,18}))$)"));
    return pattern;
}
} // namespace

std::optional<qint64> IdOfKey(const QString& key)
{
    const QRegularExpressionMatch match = KeyPattern().match(key);
    if (!match.hasMatch())
        return std::nullopt;
    // Only one alternative of the pattern can match, so at most one of groups 1 to 3 holds text.
    // "TrackID=7  and AlbumID=40" fills groups 3 and 4 and gives 7 here.
    for (int group = 1; group <= 3; ++group)
        if (match.capturedLength(group) > 0)
            return match.captured(group).toLongLong();
    return std::nullopt;
}

std::optional<qint64> AlbumIdOfTrackKey(const QString& key)
{
    const QRegularExpressionMatch match = KeyPattern().match(key);
    if (!match.hasMatch() || match.capturedLength(4) == 0)
        return std::nullopt;
    return match.captured(4).toLongLong();
}

QString ArtistNodeText(const QString& letterPrefix, const QVariant& the, const QVariant& artist)
{
    const QString name = NullToBlankText(artist);
    // An empty text or a single blank sorts no higher than " " and so adds no article.
    const bool hasThe = NullToBlankText(the) > QStringLiteral(" ");
    // Made in one piece: a build makes one for every artist.
    QString text;
    text.reserve(letterPrefix.size() + (hasThe ? 4 : 0) + name.size());
    text += letterPrefix;
    if (hasThe)
        text += QLatin1String("The ");
    text += name;
    return text;
}

QString AlbumTag(const QVariant& titleUId)
{
    return AlbumTagOf(NullToBlankText(titleUId));
}

QString AlbumTagOf(const QString& pictureKey)
{
    return QStringLiteral("tblAlbums ") + pictureKey;
}

QString TrackNodeText(qint64 trackId, const QVariant& title)
{
    // Pads numbers to three places so that they line up: 7 gives "  7: ", 40 gives " 40: ".
    const QString pad = trackId < 10 ? QStringLiteral("  ") : trackId < 100 ? QStringLiteral(" ") : QString();
    return pad + QString::number(trackId) + QStringLiteral(": ") + NullToBlankText(title);
}

QString PictureKeyOfTag(const QString& tag)
{
    const qsizetype blank = tag.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : tag.mid(blank + 1);
}

TwipsMeasure TwipsMeasureForFont(const QFont& font)
{
    // The font is captured by value, so the measure may outlive the caller's font.
    return [font](const QString& text) {
        const QFontMetrics metrics(font);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        return metrics.horizontalAdvance(text) * (1440.0 / dpi);
    };
}

namespace {
TwipsMeasure sMeasure;
}

void SetLetterPrefixMeasure(TwipsMeasure measure)
{
    sMeasure = std::move(measure);
}

TwipsMeasure CurrentLetterPrefixMeasure()
{
    if (sMeasure)
        return sMeasure;
    // Fonts need a GUI application. Without one every width is 0, and LetterPrefix then adds four
    // blanks.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return TwipsMeasureForFont(QGuiApplication::font());
    return [](const QString&) { return 0.0; };
}

// The view points into sortName's own text, so it must not outlive that string.
QStringView PrefixLetter(const QString& sortName)
{
    if (sortName.isEmpty())
        return {};
    // A surrogate pair is kept whole; half of one would not be a character.
    const qsizetype length = sortName.at(0).isHighSurrogate() && sortName.size() > 1 ? 2 : 1;
    return QStringView(sortName).left(length);
}

QString LetterPrefix(const QString& sortName, const TwipsMeasure& measure)
{
    QString prefix = PrefixLetter(sortName).toString().toUpper();
    prefix += QLatin1Char(':');

    const double width = measure ? measure(prefix) : CurrentLetterPrefixMeasure()(prefix);

    int blanks = 0;
    // Widths may be fractional: 100.5 meets no branch and keeps 0 blanks. At 96 dpi a text of 9
    // pixels is 135 twips and gets three, one of 10 pixels is 150 and gets two.
    if (width <= 100)
        blanks = 4;
    else if (width >= 101 && width <= 140)
        blanks = 3;
    else if (width >= 141 && width <= 200)
        blanks = 2;
    else if (width >= 201)
        blanks = 1;
    return prefix + QString(blanks, QLatin1Char(' '));
}

} // namespace alv
