// Times cataloging a folder of music files into one album: 2,000 small files
// (nine in ten MP3 with an ID3v1 tag, the rest WMA with their attributes and
// a disc table of contents) made with the tests' fixture makers. Against the
// bare cost of opening each file once with TagLib and reading its tag and
// properties, in the same run: the folder listing, the run into one album and
// the album row (not the tree rebuild, which bench_tree measures).
//
// Usage: bench_musiccatalog [folder]
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "collection/Database.h"
#include "playback/FolderFiles.h"
#include "playback/MusicCatalog.h"
#include "support/MusicFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <taglib/asffile.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>

namespace {

using alv::Error;
using alv::bench::Ms;

// Also the pass mark of a run: Catalog fails unless this many tracks were added. The names pad the
// index to four digits, which holds up to 9999 files before sorting by name stops following the
// index.
constexpr int kFiles = 2000;

// The content follows from the index alone, so every run of the program times the same set. Both
// formats take band and album from the index, modulo 37 and 53: file 100 is by Band 26 (100 - 74)
// on Album 47 (100 - 53).
void MakeFiles(const QString& folder)
{
    // Ascending offsets, all below the 215000 passed along with them; the WMA files share this one
    // table.
    const QList<quint32> starts { 150, 20000, 41000, 60500, 83000, 101000, 125000, 149000, 170000, 196000 };
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Picks 9, 19, up to 1999: 200 WMA files, which leaves 1,800 MP3 files.
        if (i % 10 == 9) {
            alv::test::WmaFixture wma;
            wma.title = QStringLiteral("Song %1").arg(i);
            wma.author = QStringLiteral("Band %1").arg(i % 37);
            wma.attributes = {
                { QStringLiteral("WM/AlbumTitle"), QStringLiteral("Album %1").arg(i % 53) },
                { QStringLiteral("WM/Year"), QStringLiteral("1999") },
                { QStringLiteral("WM/TrackNumber"), quint32(i % 9 + 1) },
                { QStringLiteral("WM/MCDI"), alv::test::WmaMcdi(starts, 215000) },
            };
            wma.lengthMs = 201000;
            wma.size = 4000;
            alv::test::WriteWma(QDir(folder).filePath(QStringLiteral("track%1.wma").arg(i, 4, 10, QLatin1Char('0'))), wma);
        } else {
            alv::test::Mp3Fixture mp3;
            mp3.frames = 4;
            // Sizes run from 6000 to 9626 bytes: the largest MP3 has i % 100 = 98, as 99 goes to
            // the WMA branch.
            mp3.size = 6000 + 37 * (i % 100);
            mp3.trailer = alv::test::Id3v1Trailer("Song " + n, "Band " + QByteArray::number(i % 37),
                "Album " + QByteArray::number(i % 53), "1999", "ripped " + n);
            alv::test::WriteMp3(QDir(folder).filePath(QStringLiteral("track%1.mp3").arg(i, 4, 10, QLatin1Char('0'))), mp3);
        }
    }
}

// Each file opened once by TagLib, its tag and properties read.
double BareReads(const QString& folder)
{
    // Listed before the timer starts, so the bare figure holds no directory reading; Catalog times
    // its own listing separately.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QElapsedTimer timer;
    timer.start();
    // Both sums exist to be checked after the loop: they show that the tags and properties were
    // really read, and keep the reads from being work without a result.
    qint64 seconds = 0;
    int tagged = 0;
    for (const QString& name : names) {
        // TagLib takes a byte path here, so the name is encoded the way Qt encodes file names for
        // the system.
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        if (name.endsWith(QLatin1String(".mp3"))) {
            // The second argument makes the constructor read the audio properties as well, so
            // opening the file is already most of the measured work. The ASF branch passes the
            // same arguments to keep the two alike.
            TagLib::MPEG::File file(path.constData(), true, TagLib::AudioProperties::Average);
            // Null when the file has no ID3v1 tag; such a file is then missing from the tagged
            // count.
            if (const TagLib::ID3v1::Tag* tag = file.ID3v1Tag())
                tagged += !tag->title().isEmpty();
            if (const auto* properties = file.audioProperties())
                seconds += properties->lengthInSeconds();
        } else {
            // Whatever doesn't end in .mp3 is taken for WMA, which holds because the folder
            // contains only what MakeFiles wrote.
            TagLib::ASF::File file(path.constData(), true, TagLib::AudioProperties::Average);
            if (const TagLib::ASF::Tag* tag = file.tag())
                tagged += !tag->title().isEmpty() && tag->attributeListMap().contains("WM/MCDI");
            if (const auto* properties = file.audioProperties())
                seconds += properties->lengthInSeconds();
        }
    }
    // Taken before the check, so that writing the message can't add to the time.
    const double ms = Ms(timer);
    // A mismatch is only reported, on stderr; the time is still returned and used.
    if (tagged != names.size() || seconds <= 0)
        QTextStream(stderr) << "bare reads: " << tagged << " tags of " << names.size() << Qt::endl;
    return ms;
}

// The listing and the run; the added tracks are taken out again afterwards (untimed).
std::optional<Error> Catalog(QSqlDatabase& db, const QString& folder, const alv::MusicCatalogTarget& target,
    double& listMs, double& runMs)
{
    // The album's playing time from before the run, written back at the end so that the next round
    // starts from the same row. Staying a QVariant, it needs no conversion on the way.
    QVariant before;
    if (auto error = alv::ReadOneValue(db, QStringLiteral("SELECT Total_Playing_Time FROM tblAlbums WHERE AlbumID = ?"),
            before, { target.albumId }))
        return error;
    QElapsedTimer timer;
    timer.start();
    const alv::FolderListing listing = alv::ListFolderFiles(folder, alv::AllFileTypes());
    listMs = Ms(timer);
    if (listing.error)
        return listing.error;
    // Restarts from zero, so the run doesn't include the listing.
    timer.start();
    const alv::MusicCatalogOutcome outcome = alv::CatalogMusicFiles(db, target, listing.files, false);
    runMs = Ms(timer);
    if (outcome.error)
        return outcome.error;
    // A run that skipped files would look faster than it is, so a short count is an error and not
    // a result.
    if (outcome.added != kFiles)
        return Error { 1, QStringLiteral("%1 tracks added").arg(outcome.added) };
    // Takes out only this run's tracks: the path prefix is that of the temporary folder, so tracks
    // the album had before stay. Without this, each round would add to an album 2,000 tracks
    // longer than in the round before.
    if (auto error = alv::Exec(db, QStringLiteral("DELETE FROM tblTracks WHERE AlbumID = ? AND TrackID > 0 AND FileName LIKE ?"),
            { target.albumId, QDir(folder).path() + QStringLiteral("%") }))
        return error;
    return alv::Exec(db, QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time = ? WHERE AlbumID = ?"),
        { before, target.albumId });
}

int Run(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    QTextStream out(stdout);
    // The X's become a unique name, and the folder with its files is deleted when this object goes
    // out of scope, on the error returns too.
    QTemporaryDir files(QDir(folder).filePath(QStringLiteral("music-XXXXXX")));
    if (!files.isValid()) {
        out << "cannot make the music folder" << Qt::endl;
        return 1;
    }
    MakeFiles(files.path());

    QSqlDatabase db;
    if (auto error = alv::OpenCollection(gDBPath, db)) {
        out << error->description << Qt::endl;
        return 1;
    }
    alv::MusicCatalogTarget target;
    QVariant album, artist;
    // Any existing album would do as the target; the highest ID is simply one that is sure to be
    // there in a filled table. Its artist is read from the same row, so the two IDs belong
    // together.
    if (auto error = alv::ReadOneValue(db, QStringLiteral("SELECT max(AlbumID) FROM tblAlbums"), album)) {
        out << error->description << Qt::endl;
        return 1;
    }
    alv::ReadOneValue(db, QStringLiteral("SELECT ArtistID FROM tblAlbums WHERE AlbumID = ?"), artist, { album });
    target.albumId = album.toInt();
    target.artistId = artist.toInt();

    // The first round warms the file cache for both.
    double bare = 1e18, list = 1e18, run = 1e18, total = 1e18;
    for (int round = 0; round < 4; ++round) {
        // The bare reads and the cataloging alternate within a round, so a slow spell of the
        // machine is likely to touch both; the minimum over the rounds then drops it.
        bare = qMin(bare, BareReads(files.path()));
        double listMs = 0, runMs = 0;
        if (auto error = Catalog(db, files.path(), target, listMs, runMs)) {
            out << "failed: " << error->description << Qt::endl;
            alv::CloseCollection(db);
            return 1;
        }
        list = qMin(list, listMs);
        run = qMin(run, runMs);
        // The best sum of one round, not the sum of the best parts: rounds of 10 + 100 and 12 + 90
        // give 10, 90 and 102. The printed listing and run may therefore add up to less than the
        // printed total.
        total = qMin(total, listMs + runMs);
    }
    alv::CloseCollection(db);
    out << QStringLiteral("%1 files into one album of a %2-album collection: listing %3 ms + run %4 ms = %5 ms; "
                          "bare TagLib reads %6 ms; ratio %7; peak %8 MiB")
               .arg(kFiles)
               .arg(albums)
               .arg(list, 0, 'f', 1)
               .arg(run, 0, 'f', 1)
               .arg(total, 0, 'f', 1)
               .arg(bare, 0, 'f', 1)
               .arg(total / bare, 0, 'f', 2)
               .arg(alv::bench::PeakMiB(), 0, 'f', 0)
        << Qt::endl;
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_musiccatalog [folder]\n"
    "Times cataloging a folder of 2,000 music files, made in folder (default: the\n"
    "temporary folder), into one album.");

} // namespace

int main(int argc, char* argv[])
{
    // The usage offers no album count, so the single default size decides how large the collection
    // is.
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .widgets = false,
            .defaultSizes = { 10000 },
            .picturesFolder = false,
            .passes = { alv::bench::ThisProcess(Run) } });
}
