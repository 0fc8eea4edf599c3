/*
 * Feeds the player's track grid from the collection and writes the Skip marks back. A disc's TOC
 * text goes through AlbumsLinkedToToc; with a match the source is bound to that album's rows,
 * otherwise FillPlayTracks writes numbered placeholder rows and the source is bound to those.
 * Binding just stores what to read, so Refresh has to follow before the rows change. ToggleSkip
 * updates the table and ends in Refresh, which resets the model and with it the current cell of a
 * view on it.
 */
#include "playback/PlayTracks.h"

#include "collection/Database.h"
#include "shared/TocText.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace alv {

namespace {

// Column positions come from the table here: the heading set in Refresh counts on TrackID at index
// 1, and kSkipColumn on Skip at index 4.
const QString kPlayTracksSource = QStringLiteral("Select * from tblPlayTracks Order by TrackID");
const QString kAlbumTracksSource = QStringLiteral(
    "Select AlbumID, TrackID, Title, Duration, Skip from tblTracks where AlbumID=? Order by TrackID");

} // namespace

PlayTracksSource::PlayTracksSource(QObject* parent) : QSqlQueryModel(parent)
{
    // No query may outlive its connection (the backup and File commands reopen the collection).
    connect(
        &CollectionSignals::Instance(), &CollectionSignals::AboutToClose, this, [this](const QString& name) {
            if (mTable != Table::None && mDb.connectionName() == name) {
                // The model's query goes first, then the connection handle: a live query or a
                // QSqlDatabase copy would keep the connection in use after it is to be removed.
                clear();
                mTable = Table::None;
                mDb = QSqlDatabase();
            }
        });
}

void PlayTracksSource::BindAlbum(const QSqlDatabase& db, qint32 albumId)
{
    mDb = db;
    mTable = Table::Tracks;
    mAlbumId = albumId;
}

void PlayTracksSource::BindPlayTracks(const QSqlDatabase& db)
{
    mDb = db;
    mTable = Table::PlayTracks;
    // FillPlayTracks writes its rows with AlbumID 1. The number matches that but is not bound, as
    // kPlayTracksSource has no ?.
    mAlbumId = 1;
}

QString PlayTracksSource::RecordSource() const
{
    switch (mTable) {
    case Table::Tracks:
        return kAlbumTracksSource;
    case Table::PlayTracks:
        return kPlayTracksSource;
    case Table::None:
        break;
    }
    return {};
}

// Runs the bound statement and loads the full result. A statement that fails returns before
// setQuery, so the model keeps the rows it had; with nothing bound the model is emptied and that
// counts as success.
std::optional<Error> PlayTracksSource::Refresh()
{
    if (mTable == Table::None) {
        clear();
        return std::nullopt;
    }
    QSqlQuery query(mDb);
    query.setForwardOnly(false);
    const QVariantList values = mTable == Table::Tracks ? QVariantList { mAlbumId } : QVariantList {};
    if (auto error = Exec(query, RecordSource(), values))
        return error;
    setQuery(std::move(query));
    // QSqlQueryModel fetches in blocks when the driver cannot tell the result's size, as with
    // SQLite. Without this loop rowCount() could stop at the first block, and RowOfTrack would
    // miss a later track.
    while (canFetchMore())
        fetchMore();
    if (lastError().isValid())
        return ErrorOf(lastError());
    setHeaderData(1, Qt::Horizontal, QStringLiteral("Track"));
    return std::nullopt;
}

int PlayTracksSource::TrackIdAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return record(row).value(QStringLiteral("TrackID")).toInt();
}

int PlayTracksSource::RowOfTrack(int trackId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (TrackIdAt(row) == trackId)
            return row;
    }
    return -1;
}

bool PlayTracksSource::IsSkipped(int row) const
{
    // The stored value, not the "Yes"/"No" that data() and record() show.
    return row >= 0 && row < rowCount() && IsTrue(QSqlQueryModel::data(index(row, kSkipColumn)));
}

// Works out the opposite mark, writes it to the row's table and reads the list again. A stored 0
// gives nowSkipped = true, a non-zero mark gives false. nowSkipped is set before the UPDATE runs,
// so a caller must look at the returned error before relying on it.
std::optional<Error> PlayTracksSource::ToggleSkip(int row, bool& nowSkipped)
{
    if (mTable == Table::None || row < 0 || row >= rowCount())
        return Error { DbError::Failed, QStringLiteral("No current record.") };
    // record() reads through data(), so its Skip field would hold "Yes" or "No". Just the two key
    // fields are taken from it, and the mark comes from IsSkipped.
    const QSqlRecord current = record(row);
    nowSkipped = !IsSkipped(row);
    const QString table
        = mTable == Table::Tracks ? QStringLiteral("tblTracks") : QStringLiteral("tblPlayTracks");
    if (auto error
        = Exec(mDb, QStringLiteral("UPDATE %1 SET Skip=? WHERE AlbumID=? AND TrackID=?").arg(table),
            { JetBool(nowSkipped), current.value(QStringLiteral("AlbumID")),
                current.value(QStringLiteral("TrackID")) }))
        return error;
    // The reset this causes drops a view's current cell; DBGridTracks_ButtonClick puts it back
    // afterwards.
    return Refresh();
}

QVariant PlayTracksSource::data(const QModelIndex& index, int role) const
{
    // EditRole is covered too because QSqlQueryModel::record() reads its fields with that role.
    // The base class is asked for the stored value; calling data() here would recurse without end.
    if (index.column() == kSkipColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return IsTrue(QSqlQueryModel::data(index, Qt::DisplayRole)) ? QStringLiteral("Yes")
                                                                    : QStringLiteral("No");
    return QSqlQueryModel::data(index, role);
}

std::optional<Error> AlbumsLinkedToToc(const QSqlDatabase& db, const QString& toc, QList<LinkedAlbum>& albums)
{
    albums.clear();
    QSqlQuery query(db);
    // The comparison with '' also drops rows whose TitleUId is Null, since a comparison with Null
    // is not true in SQL.
    if (auto error = Exec(query,
            QStringLiteral("select AlbumID, Title, TitleThe, SpineText, ArtistID, TitleUId from tblAlbums "
                           "where TOC=? And TitleUId > ''"),
            { TocKey(toc) }))
        return error;
    while (query.next()) {
        albums.append({ query.value(0).toInt(), query.value(1).toString(), query.value(3).toString(),
            query.value(4).toInt(), query.value(5).toString() });
    }
    return ErrorAfterRows(query);
}

Message LinkedAlbumsMessage(const QList<LinkedAlbum>& albums)
{
    QString spines;
    for (const LinkedAlbum& album : albums)
        spines += album.spineText.trimmed() + QStringLiteral("\r\n");
    // The count is put in before the spine lines are added, so a "%1" inside a spine text stays as
    // it is.
    return { QStringLiteral("More than one album linked to the current disc."),
        QStringLiteral(
            "You currently have %1 albums linked to this disc.  Read the Help text when viewing any "
            "album data for help on unlinking one of them, or just delete one of these albums.  Here "
            "are the albums linked to this disc:\r\n")
                .arg(albums.size())
            + spines,
        MsgIcon::Exclamation };
}

std::optional<Error> ArtistLineOf(const QSqlDatabase& db, qint32 artistId, std::optional<QString>& line)
{
    line.reset();
    QSqlQuery query(db);
    if (auto error
        = Exec(query, QStringLiteral("select Artist, The from tblArtists where ArtistID=?"), { artistId }))
        return error;
    if (query.next()) {
        const QString artist = query.value(0).toString();
        // The column is just tested for text, and a Null counts as empty: with a mark set,
        // "Strings" becomes "The Strings".
        line = query.value(1).toString().isEmpty() ? artist : QStringLiteral("The ") + artist;
    }
    return ErrorAfterRows(query);
}

std::optional<Error> FillPlayTracks(QSqlDatabase& db, const QString& toc)
{
    const auto offsets = TocOffsets(toc);
    // The offsets hold one entry more than there are tracks, so four offsets make three tracks. A
    // text that gives no offsets makes zero, and the transaction then just empties the table.
    const int tracks = offsets ? int(offsets->size()) - 1 : 0;
    return InTransaction(db, [&]() -> std::optional<Error> {
        if (auto error = Exec(db, QStringLiteral("Delete from tblPlayTracks")))
            return error;
        for (int track = 1; track <= tracks; ++track) {
            // AlbumID is 1 in each row, so within one fill the track number alone tells the rows
            // apart, as ToggleSkip's UPDATE needs. A track whose duration cannot be worked out
            // gets an empty one.
            if (auto error = Exec(db,
                    QStringLiteral("INSERT INTO tblPlayTracks (AlbumID, TrackID, Title, Duration, Skip) "
                                   "VALUES (1, ?, ?, ?, 0)"),
                    { track, QStringLiteral("Track %1").arg(track),
                        TrackDurationText(toc, track).value_or(QString()) }))
                return error;
        }
        return std::nullopt;
    });
}

QString PlayerThumbnailPath(const QString& picturesPath, const QString& pictureKey)
{
    if (pictureKey.isEmpty())
        return {};
    const QFileInfo file(picturesPath + QLatin1Char('/') + pictureKey + QStringLiteral("T.jpg"));
    // isFile() also turns away a folder of that name. A file of 199,999 bytes passes and one of
    // 200,000 does not.
    if (!file.isFile() || file.size() > 199999)
        return {};
    return file.filePath();
}

QString CdPlayHelpHeading()
{
    return QStringLiteral("Playing and Identifying a CD");
}

QString CdPlayHelpBody()
{
    const QString br = QStringLiteral("\r\n");
    const QString paragraph1
        = QStringLiteral("After inserting a CD, press the Play button or "
                         "double-click any track to play it.  The other buttons and the moving "
                         "slider let you position to any point in a song.  You can skip any track by "
                         "changing the value in the SKIP column from No to Yes.  This will be remembered "
                         "the next time you play this CD.");
    const QString paragraph2 = QStringLiteral(
        "If the artist, album, and track names do not appear, this means the disc has "
        "not been previously added to your database.  A button will appear near the bottom of the screen to "
        "allow you to look up this disc on the Internet.  After doing so, "
        "you will then see another button allowing you to add this disc to your database.");
    const QString paragraph3 = QStringLiteral(
        "The other way to add this disc is to go back to the main screen and press the "
        "button that says ADD CDs AUTOMATICALLY.  You can enter many discs at once this way.");
    const QString paragraph4 = QStringLiteral(
        "If you manually added song information for this CD, you can link this CD to "
        "that information.  Just make sure the CD is inserted, then go back to the main "
        "screen and view the Details for that album.  Under the Album tab, you will see a button "
        "that says LINK ALBUM TO DISC (near the center of that screen). "
        "This button only appears for albums that have been manually added.  Press this button, and from "
        "that point on, the player will be able to identify the song titles. ");
    // These lines are joined with single line breaks, unlike the paragraphs, which a blank line
    // parts; the leading blanks indent the steps.
    const QStringList lines5 = {
        QStringLiteral(
            "IF ANOTHER CD PLAYER STARTS AUTOMATICALLY WHEN YOU INSERT A CD, you might want to disable "
            "AutoPlay."),
        QStringLiteral("To do this:"),
        QStringLiteral("     1. Double-click the My Computer icon."),
        QStringLiteral(
            "     2. On the View (or Tools) menu, click Options (or Folder Options), and then click the "
            "File Types tab."),
        QStringLiteral("     3. Click the AudioCD type, and then click Edit (or Advanced)."),
        QStringLiteral("     4. In the Actions list, click Play, and then click Set Default."),
        QStringLiteral(" To temporarily disable AutoPlay, press the SHIFT key when inserting an audio CD."),
        QStringLiteral(" To reenable AutoPlay, repeat steps 1-4."),
        QStringLiteral(
            " You can also turn off the Auto insert notification for your CD-ROM drive.  To do this, "
            "RIGHT-click on your My Computer icon, select Properties, click the Device Manager tab, "
            "double-click on CDROM, double-click on the name of your CD-ROM drive, click the Settings "
            "tab, and remove the checkmark in the Auto insert notification box by clicking on it.  Then "
            "click the OK button.  You will have to reboot your computer before this change takes "
            "effect."),
    };
    const QString gap = br + br;
    return paragraph1 + gap + paragraph2 + gap + paragraph3 + gap + paragraph4 + gap + lines5.join(br);
}

} // namespace alv
