// Times the program's searches on generated collections, each against the
// plainest read of the same rows in the same round: a statement of the
// bench's own, with SQLite's own LIKE and comparisons where the program
// matches with its own function, prepared and stepped through SQLite's C
// API, forward-only, every value touched, nothing kept (bench/BenchReads.h).
// The yardstick and the program take turns at going first, round by round,
// so neither reads after the other has warmed the cache for it.
//
// - The filtered rebuild of the tree: the genre, the blank genre and a text
//   in each text field of the Filter dialog, and both quick filters through
//   their menu commands; the yardstick is one join of artists and albums
//   (and the tracks where the condition looks at them) in the tree's order,
//   for a quick filter after its read of the newest value. A dialog's search
//   is timed as the user pays it: the dialog opened over the shown window
//   through its menu command, its fields filled, then from the click on OK
//   until the event loop is idle with the dialog gone and the rebuilt tree
//   painted; a quick filter from its command until the same. Both from the
//   whole tree, as a user first filters it (the drop of the whole tree
//   included); then the rebuild alone again from the filtered tree it made,
//   and "Re-sort" back to the whole collection against the bare read of the
//   whole tree's two scans.
// - Find a Song (the search behind the command), and Find an Artist and Find
//   an Album through F3 for a text no node holds, so each looks through the
//   whole tree; the yardstick reads the tracks, artists or albums whose
//   column holds the text.
// - The Find menu's three reports, prepared and laid out whole on the
//   paper the preview takes; the yardstick reads the columns each lays out
//   in the order of its first sort key.
//
// Five rounds; each ratio is the program's time over the yardstick's of the
// same round (their median and range shown), beside the best times and the
// median ratio of CPU time. Nothing is done to the heap inside a timed step:
// each pays for what the step before left, as a user does. Each size runs in
// a process of its own.
//
// Usage: bench_filter [folder] [albums...]      (default 10000 50000)
// BENCH_FILTERS, a comma-separated list of the cases' names below (as
// "song title,artist name"), times only those. "bench_filter --read folder
// albums" reads the yardsticks of those cases once each, in a process of its
// own, for a probe of the real program (bench/probe_filter.sh).
#include "BenchMain.h"
#include "BenchReads.h"
#include "CollectionGenerator.h"
#include "PaintWatch.h"

#include "catalog/Filter.h"
#include "catalog/FilterBuilder.h"
#include "catalog/QuickFilters.h"
#include "catalog/MainWindow.h"
#include "catalog/frmFilter.h"
#include "collection/Database.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSources.h"
#include "shared/Finds.h"
#include "support/WidgetTesting.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

using alv::FilterQuery;
using alv::bench::BareRead;

enum class Kind { Tree, FindSong, FindArtist, FindAlbum, Report };

// One statement of a yardstick, in its own words.
struct Statement {
    QString sql;
    QVariantList values;
};

struct Case {
    QString name;
    Kind kind = Kind::Tree;
    FilterQuery filter; // the tree's filter
    void (alv::MainWindow::*command)() = nullptr; // a quick filter's menu command
    QString text; // what a find or a report looks for
    QString report;
    alv::ReportSource (*source)(const QString& text) = nullptr;
    QList<Statement> yardstick;
    std::optional<alv::FilterChoices> dialog {}; // what the Filter dialog is filled with
};

const QString kJoin = QStringLiteral(
    "SELECT tblArtists.ArtistID, tblArtists.Artist, tblArtists.The, tblArtists.SortName, tblAlbums.AlbumID, "
    "tblAlbums.Title, tblAlbums.TitleUId FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = "
    "tblAlbums.ArtistID ");
const QString kInnerTracks = QStringLiteral("INNER JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID ");
const QString kLeftTracks = QStringLiteral("LEFT JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID ");
const QString kTreeOrder = QStringLiteral(
    " ORDER BY tblArtists.SortName, tblArtists.ArtistID, tblAlbums.Title, tblAlbums.AlbumID");

// The LIKE pattern of a text anywhere in a column.
QString Anywhere(const QString& text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The join of artists and albums, `tracks` joined, where `condition` holds.
Statement TreeJoin(const QString& tracks, const QString& condition, const QVariantList& values)
{
    return { kJoin + tracks + QStringLiteral("WHERE ") + condition + kTreeOrder, values };
}

FilterQuery DialogFilter(alv::FilterChoices choices)
{
    return alv::BuildFilter(choices).query;
}

alv::FilterChoices TextChoices(alv::FilterField field, const QString& text)
{
    alv::FilterChoices choices;
    choices.searchText = text;
    choices.field = field;
    return choices;
}

alv::FilterChoices GenreChoices(const QString& genre)
{
    alv::FilterChoices choices;
    choices.genre = genre;
    return choices;
}

// A search of the Filter dialog, run through the dialog.
Case FromDialog(const QString& name, const alv::FilterChoices& choices, const Statement& yardstick)
{
    Case one;
    one.name = name;
    one.filter = DialogFilter(choices);
    one.yardstick = { yardstick };
    one.dialog = choices;
    return one;
}

FilterQuery QuickFilter(std::optional<alv::Error> (*read)(const QSqlDatabase&, std::optional<FilterQuery>&))
{
    std::optional<FilterQuery> filter;
    if (read(gDB, filter) || !filter)
        return {};
    return *filter;
}

// A text search of one column of the albums.
Case AlbumColumn(const QString& name, alv::FilterField field, const QString& column, const QString& text)
{
    return FromDialog(
        name, TextChoices(field, text), TreeJoin({}, column + QStringLiteral(" LIKE ?"), { Anywhere(text) }));
}

QList<Case> Cases()
{
    using alv::FilterField;
    const QString song = QStringLiteral("Moon River");
    const QString artist = QStringLiteral("Blue Sky");
    const QString missing = QStringLiteral("Purple Haze");
    const FilterQuery lastSession = QuickFilter(&alv::LastSessionFilter);
    const FilterQuery recent = QuickFilter(&alv::RecentAlbumsFilter);
    const QString trackColumns
        = QStringLiteral("tblTracks.TrackID, tblTracks.Duration, tblAlbums.Jukebox_Slot ");
    const QString songsFrom
        = QStringLiteral("FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID ");
    return {
        FromDialog(QStringLiteral("genre"), GenreChoices(alv::bench::kCommonGenre),
            TreeJoin({}, QStringLiteral("tblAlbums.Genre = ?"), { alv::bench::kCommonGenre })),
        FromDialog(QStringLiteral("blank genre"), GenreChoices(QStringLiteral(" ")),
            TreeJoin({},
                QStringLiteral("(tblAlbums.Genre = ' ' OR tblAlbums.Genre = '' OR tblAlbums.Genre IS NULL)"),
                {})),
        AlbumColumn(
            QStringLiteral("album title"), FilterField::AlbumTitle, QStringLiteral("tblAlbums.Title"), song),
        FromDialog(QStringLiteral("artist name"), TextChoices(FilterField::ArtistName, artist),
            TreeJoin(kLeftTracks,
                QStringLiteral("(tblArtists.Artist LIKE ? OR tblTracks.ArtistFullName LIKE ?)"),
                { Anywhere(artist), Anywhere(artist) })),
        FromDialog(QStringLiteral("song title"), TextChoices(FilterField::SongTitle, song),
            TreeJoin(kInnerTracks, QStringLiteral("tblTracks.Title LIKE ?"), { Anywhere(song) })),
        FromDialog(QStringLiteral("notes"), TextChoices(FilterField::Notes, song),
            TreeJoin(kLeftTracks,
                QStringLiteral(
                    "(tblTracks.Notes LIKE ? OR tblAlbums.Notes LIKE ? OR tblArtists.Notes LIKE ?)"),
                { Anywhere(song), Anywhere(song), Anywhere(song) })),
        FromDialog(QStringLiteral("composer"), TextChoices(FilterField::Composer, song),
            TreeJoin(kLeftTracks, QStringLiteral("(tblAlbums.Composer LIKE ? OR tblTracks.Composer LIKE ?)"),
                { Anywhere(song), Anywhere(song) })),
        AlbumColumn(QStringLiteral("user field 1"), FilterField::UserField1,
            QStringLiteral("tblAlbums.UserField1"), QStringLiteral("Moon")),
        AlbumColumn(QStringLiteral("user field 2"), FilterField::UserField2,
            QStringLiteral("tblAlbums.UserField2"), song),
        AlbumColumn(QStringLiteral("slot"), FilterField::Slot, QStringLiteral("tblAlbums.Jukebox_Slot"),
            QStringLiteral("12")),
        AlbumColumn(QStringLiteral("label"), FilterField::Label, QStringLiteral("tblAlbums.Label"),
            QStringLiteral("Label 12")),
        AlbumColumn(QStringLiteral("catalog number"), FilterField::CatNum,
            QStringLiteral("tblAlbums.CatalogNumber"), QStringLiteral("ALV-0012")),
        { QStringLiteral("last session"), Kind::Tree, lastSession,
            &alv::MainWindow::mnuSearchShowLastAlbumsAdded_Click, {}, {}, nullptr,
            { { QStringLiteral("SELECT max(LookupSessionID) FROM tblAlbums"), {} },
                TreeJoin({}, QStringLiteral("tblAlbums.LookupSessionID = ?"), lastSession.values) } },
        { QStringLiteral("recently added"), Kind::Tree, recent,
            &alv::MainWindow::mnuSearchShowRecentAlbumsAdded_Click, {}, {}, nullptr,
            { { QStringLiteral("SELECT max(DateAdded) FROM tblAlbums"), {} },
                TreeJoin({}, QStringLiteral("tblAlbums.DateAdded BETWEEN ? AND ?"), recent.values) } },
        { QStringLiteral("find a song"), Kind::FindSong, {}, nullptr, song, {}, nullptr,
            { { QStringLiteral(
                    "SELECT tblTracks.AlbumID, tblTracks.TrackID, tblTracks.Title, tblAlbums.Title, "
                    "tblAlbums.ArtistID FROM tblAlbums INNER JOIN tblTracks ON tblAlbums.AlbumID = "
                    "tblTracks.AlbumID WHERE tblTracks.Title LIKE ?"),
                { Anywhere(song) } } } },
        { QStringLiteral("find an artist"), Kind::FindArtist, {}, nullptr, missing, {}, nullptr,
            { { QStringLiteral("SELECT ArtistID, The, Artist FROM tblArtists WHERE Artist LIKE ?"),
                { Anywhere(missing) } } } },
        { QStringLiteral("find an album"), Kind::FindAlbum, {}, nullptr, missing, {}, nullptr,
            { { QStringLiteral("SELECT AlbumID, Title FROM tblAlbums WHERE Title LIKE ?"),
                { Anywhere(missing) } } } },
        { QStringLiteral("songs report"), Kind::Report, {}, nullptr, song,
            QStringLiteral("Tracks by Track Title"), &alv::TrackTitleSource,
            { { QStringLiteral(
                    "SELECT tblTracks.Title, tblArtists.SortName, tblArtists.The, tblArtists.Artist, "
                    "tblAlbums.Title, ")
                    + trackColumns + songsFrom + kInnerTracks
                    + QStringLiteral("WHERE tblTracks.Title LIKE ? ORDER BY tblTracks.Title"),
                { Anywhere(song) } } } },
        { QStringLiteral("artist songs report"), Kind::Report, {}, nullptr, artist,
            QStringLiteral("Find All Songs by Artist"), &alv::ArtistSongsSource,
            { { QStringLiteral(
                    "SELECT CASE WHEN tblTracks.ArtistFullName > '' THEN tblTracks.ArtistFullName ELSE "
                    "tblArtists.Artist END AS Name, tblArtists.The, tblTracks.Title, tblAlbums.Title, ")
                    + trackColumns + songsFrom + kLeftTracks
                    + QStringLiteral("WHERE tblArtists.Artist LIKE ? OR tblTracks.ArtistFullName LIKE ? "
                                     "ORDER BY Name"),
                { Anywhere(artist), Anywhere(artist) } } } },
        { QStringLiteral("composer songs report"), Kind::Report, {}, nullptr, song,
            QStringLiteral("Songs by Composer"), &alv::ComposerSongsSource,
            { { QStringLiteral("SELECT CASE WHEN tblTracks.Composer > ' ' THEN tblTracks.Composer ELSE "
                               "tblAlbums.Composer END AS Composer, tblTracks.Title, tblAlbums.Title, "
                               "tblArtists.The, tblArtists.Artist, ")
                    + trackColumns + songsFrom + kLeftTracks
                    + QStringLiteral("WHERE tblTracks.Composer LIKE ? OR tblAlbums.Composer LIKE ? "
                                     "ORDER BY Composer"),
                { Anywhere(song), Anywhere(song) } } } },
    };
}

// A time, wall and CPU.
struct Timed {
    double ms = -1;
    double cpuMs = 0;
};

template <typename Step> Timed Time(const Step& step)
{
    const double cpu = alv::bench::CpuMs();
    QElapsedTimer timer;
    timer.start();
    if (!step())
        return {};
    return { alv::bench::Ms(timer), alv::bench::CpuMs() - cpu };
}

Timed ReadYardstick(const Case& one, qint64& rows)
{
    Timed total { 0, 0 };
    rows = 0;
    for (const Statement& statement : one.yardstick) {
        const BareRead read = alv::bench::ReadBare(statement.sql, statement.values);
        if (read.ms < 0)
            return {};
        total.ms += read.ms;
        total.cpuMs += read.cpuMs;
        rows = read.rows;
    }
    return total;
}

// Lets the events a step left run out, as a user's pause would, so that the
// next step (the yardstick or the program) does not pay for them.
void Settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

// Stands as the selected tag until a rebuild replaces it: still there after
// a step, the step rebuilt nothing.
const QString kNotRebuilt = QStringLiteral("not rebuilt");

// One filtered rebuild, with the events it causes; false when the tree was not filtered.
bool Rebuild(alv::MainWindow& window, const Case& one)
{
    window.SetSelectedTag(kNotRebuilt);
    bool matched = true;
    if (one.command) {
        (window.*one.command)();
    } else if (auto error = window.FilteredTreeRebuild(one.filter, matched)) {
        QTextStream(stderr) << one.name << ": " << error->description << Qt::endl;
        return false;
    }
    QApplication::processEvents();
    if (!matched || window.SelectedTag() == kNotRebuilt || window.Filter().where.isEmpty()) {
        QTextStream(stderr) << one.name << ": the tree was not filtered" << Qt::endl;
        return false;
    }
    return true;
}

// The Filter dialog's fields as the user fills them.
void Fill(alv::frmFilter& dialog, const alv::FilterChoices& choices)
{
    if (!choices.genre.isEmpty())
        dialog.cmbGenre->setCurrentIndex(dialog.cmbGenre->findText(choices.genre));
    dialog.txtTextSearch->setText(choices.searchText);
    dialog.FieldOptions()[std::size_t(choices.field)]->setChecked(true);
}

// A search as the user runs it: the Filter dialog opened through the menu
// over the shown window, its fields filled, and OK clicked once the dialog
// is idle; timed from the click until the event loop is idle with the dialog
// gone and the rebuilt tree painted. A quick filter is timed from its command
// until the same. False when the tree was not filtered.
bool AsTheUserRuns(alv::MainWindow& window, const Case& one, Timed& timed)
{
    window.SetSelectedTag(kNotRebuilt);
    const QTreeView* view = alv::test::Child<QTreeView>(window, QStringLiteral("tvwDB"));
    bool filled = false, clicked = false, painted = false, ended = false;
    double cpu = 0;
    QElapsedTimer timer;
    const auto start = [&] {
        cpu = alv::bench::CpuMs();
        timer.start();
        clicked = true;
    };
    const alv::bench::PaintWatch watch(
        [&](QWidget* widget) { return clicked && widget == view->viewport(); }, [&] { painted = true; });
    QEventLoop idle;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection onIdle
        = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &idle, [&] {
              if (clicked) {
                  const bool dialogGone
                      = !alv::frmFilter::IsLoaded() || !alv::frmFilter::Instance().isVisible();
                  if (!ended && painted && dialogGone) {
                      timed = { alv::bench::Ms(timer), alv::bench::CpuMs() - cpu };
                      ended = true;
                      idle.quit();
                  }
                  return;
              }
              if (!one.dialog || !alv::frmFilter::IsLoaded() || !alv::frmFilter::Instance().isVisible())
                  return;
              alv::frmFilter& dialog = alv::frmFilter::Instance();
              if (!filled) {
                  Fill(dialog, *one.dialog);
                  filled = true;
                  return;
              }
              // Idle again once filled: the click, from the event loop as a user's comes.
              QTimer::singleShot(0, dialog.cmdOK, [&, button = dialog.cmdOK] {
                  if (clicked)
                      return;
                  start();
                  button->click();
              });
          });
    if (one.dialog) {
        alv::test::Child<QAction>(window, QStringLiteral("mnuEditFilter"))->trigger(); // returns once closed
    } else {
        start();
        (window.*one.command)();
    }
    if (!ended) {
        QTimer::singleShot(600000, &idle, [&] { idle.quit(); });
        idle.exec();
    }
    QObject::disconnect(onIdle);
    if (!ended || window.SelectedTag() == kNotRebuilt || window.Filter().where.isEmpty()) {
        QTextStream(stderr) << one.name << ": the tree was not filtered" << Qt::endl;
        if (alv::frmFilter::IsLoaded())
            alv::frmFilter::UnloadInstance();
        return false;
    }
    return true;
}

// The find of `one`'s kind run once through its command, `one.text` typed
// into it: the text and kind F3 repeats. It finds nothing and says so,
// answered at once. False when the window did not keep them.
bool TypeFind(alv::MainWindow& window, const Case& one)
{
    class Typing : public alv::IPrompter {
    public:
        explicit Typing(const QString& text) : mText(text) { }
        alv::MsgResult ShowMessage(const alv::Message&) override { return alv::MsgResult::Ok; }
        QString InputBox(const QString&, const QString&, const QString&) override { return mText; }

    private:
        QString mText;
    };
    alv::IPrompter& answers = alv::Prompter();
    Typing typing(one.text);
    alv::SetPrompter(&typing);
    const alv::FindKind kind = one.kind == Kind::FindArtist ? alv::FindKind::Artist : alv::FindKind::Album;
    if (kind == alv::FindKind::Artist)
        window.mnuFindArtistGoTo_Click();
    else
        window.mnuFindAlbumGoTo_Click();
    alv::SetPrompter(&answers);
    if (window.Finds().text != one.text || window.Finds().kind != kind) {
        QTextStream(stderr) << one.name << ": the find was not typed" << Qt::endl;
        return false;
    }
    return true;
}

// F3 for a find of `kind` from the root, the text already typed.
bool FindAgain(alv::MainWindow& window, const Case&)
{
    window.Form_KeyDown(114);
    QApplication::processEvents();
    return true;
}

// The song find as the tree's Find menu runs it, within the tree's filter.
bool FindSongs(const alv::MainWindow& window, const Case& one, qint64& found)
{
    QList<alv::SongMatch> matches;
    if (auto error = alv::FindSongs(gDB, one.text, window.Filter().where, window.Filter().values, matches)) {
        QTextStream(stderr) << one.name << ": " << error->description << Qt::endl;
        return false;
    }
    found = matches.size();
    return true;
}

bool LayOutReport(const Case& one, alv::ReportPages& pages)
{
    alv::PreparedReport prepared;
    if (auto error
        = alv::PrepareReport(gDB, one.report, one.source(one.text), one.report, gPicturesPath, prepared)) {
        QTextStream(stderr) << one.name << ": " << error->description << Qt::endl;
        return false;
    }
    const QPageLayout layout = alv::SharedPrinter().pageLayout();
    if (auto error = alv::LayoutReport(prepared, alv::PaperSetup { layout.pageSize(), layout.orientation() },
            pages, alv::ReportPagesFor::Painting)) {
        QTextStream(stderr) << one.name << ": " << error->description << Qt::endl;
        return false;
    }
    return true;
}

// Ratios of the rounds: median, lowest, highest.
struct Ratios {
    QList<double> values;
    void Add(double program, double yardstick) { values.append(program / yardstick); }
    double Median() const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
    }
    QString Text() const
    {
        if (values.isEmpty())
            return QStringLiteral("-");
        const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
        return QStringLiteral("%1x (%2-%3)")
            .arg(Median(), 0, 'f', 2)
            .arg(*low, 0, 'f', 2)
            .arg(*high, 0, 'f', 2);
    }
};

struct Best {
    double ms = 1e18;
    void Add(double value) { ms = std::min(ms, value); }
};

QString MsText(double ms)
{
    return ms >= 1000 ? QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2)
                      : QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 2 : 1);
}

int RunCase(alv::MainWindow& window, const Case& one, int albums)
{
    Best yardstick, program, fromFiltered, scans, resort;
    Ratios ratio, cpuRatio, filteredRatio, resortRatio;
    qint64 yardRows = 0, programRows = 0;
    if ((one.kind == Kind::FindArtist || one.kind == Kind::FindAlbum) && !TypeFind(window, one))
        return 1;
    for (int round = 0; round < 5; ++round) {
        window.cmdReloadTree_Click();
        Settle();
        const bool yardstickFirst = round % 2 == 0;
        Timed yard;
        if (yardstickFirst && (yard = ReadYardstick(one, yardRows)).ms < 0)
            return 1;
        Timed first, second;
        alv::ReportPages pages;
        switch (one.kind) {
        case Kind::Tree:
            if (!AsTheUserRuns(window, one, first))
                first = {};
            second = Time([&] { return Rebuild(window, one); });
            programRows = window.Tree().Count();
            break;
        case Kind::FindSong:
            first = Time([&] { return FindSongs(window, one, programRows); });
            break;
        case Kind::FindArtist:
        case Kind::FindAlbum:
            first = Time([&] { return FindAgain(window, one); });
            programRows = window.Tree().Count();
            break;
        case Kind::Report:
            first = Time([&] { return LayOutReport(one, pages); });
            programRows = pages.size();
            break;
        }
        if (first.ms < 0 || (one.kind == Kind::Tree && second.ms < 0))
            return 1;
        if (!yardstickFirst && (yard = ReadYardstick(one, yardRows)).ms < 0)
            return 1;
        if (one.kind == Kind::Report) {
            pages.clear();
            alv::ReleaseReportMemory(gDB); // as the preview does once closed
        }
        yardstick.Add(yard.ms);
        program.Add(first.ms);
        ratio.Add(first.ms, yard.ms);
        cpuRatio.Add(first.cpuMs, yard.cpuMs);
        if (one.kind != Kind::Tree)
            continue;
        fromFiltered.Add(second.ms);
        filteredRatio.Add(second.ms, yard.ms);
        // Back to the whole collection, against the whole tree's two scans.
        BareRead scansRead;
        if (!yardstickFirst && (scansRead = alv::bench::TreeScansRead()).ms < 0)
            return 1;
        const Timed back = Time([&] {
            window.cmdReloadTree_Click();
            QApplication::processEvents();
            return true;
        });
        if (yardstickFirst && (scansRead = alv::bench::TreeScansRead()).ms < 0)
            return 1;
        scans.Add(scansRead.ms);
        resort.Add(back.ms);
        resortRatio.Add(back.ms, scansRead.ms);
    }
    const QString found = one.kind == Kind::Tree ? QStringLiteral("%1 nodes").arg(programRows)
        : one.kind == Kind::Report               ? QStringLiteral("%1 pages").arg(programRows)
        : one.kind == Kind::FindSong             ? QStringLiteral("%1 songs").arg(programRows)
                                                 : QStringLiteral("%1 nodes looked through").arg(programRows);
    QString line = QStringLiteral("%1 albums, %2: %3; yardstick %4 (%5 rows); program %6, %7, CPU %8x")
                       .arg(albums)
                       .arg(one.name, found, MsText(yardstick.ms))
                       .arg(yardRows)
                       .arg(MsText(program.ms), ratio.Text())
                       .arg(cpuRatio.Median(), 0, 'f', 2);
    if (one.kind == Kind::Tree)
        line += QStringLiteral(
            "; the rebuild alone from a filtered tree %1, %2; re-sort %3 against the two scans' %4, %5")
                    .arg(MsText(fromFiltered.ms), filteredRatio.Text(), MsText(resort.ms), MsText(scans.ms),
                        resortRatio.Text());
    QTextStream(stdout) << line << Qt::endl;
    return 0;
}

// Answers the finds' "Not found" at once, as a user would press OK.
class NotFoundAnswered : public alv::IPrompter {
public:
    alv::MsgResult ShowMessage(const alv::Message&) override { return alv::MsgResult::Ok; }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
};

int RunOne(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    alv::bench::UseReportDefinitions();
    // A find that finds nothing says so: answered at once.
    static NotFoundAnswered answers;
    alv::SetPrompter(&answers);
    alv::MainWindow& window = alv::MainWindow::Instance(); // its load builds the whole tree
    // Shown, so each step pays for the layout and painting it causes, as the user waits for them.
    window.show();
    QApplication::processEvents();

    // Dropping the whole tree: what a filter applied to it pays beyond its reads.
    double drop = 1e18;
    QTreeView* view = alv::test::Child<QTreeView>(window, QStringLiteral("tvwDB"));
    for (int round = 0; round < 5; ++round) {
        window.cmdReloadTree_Click();
        QElapsedTimer timer;
        timer.start();
        view->hide();
        window.Tree().Clear();
        view->show();
        QApplication::processEvents();
        drop = qMin(drop, timer.nsecsElapsed() / 1e6);
    }
    window.cmdReloadTree_Click();
    QTextStream(stdout) << QStringLiteral("%1 albums: whole tree %2 nodes, dropped in %3 ms")
                               .arg(albums)
                               .arg(window.Tree().Count())
                               .arg(drop, 0, 'f', 1)
                        << Qt::endl;

    const QStringList only
        = qEnvironmentVariable("BENCH_FILTERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const Case& one : Cases()) {
        if (!only.isEmpty() && !only.contains(one.name))
            continue;
        if (one.kind == Kind::Tree && one.filter.where.isEmpty()) {
            QTextStream(stderr) << one.name << ": nothing to filter" << Qt::endl;
            return 1;
        }
        if (const int failed = RunCase(window, one, albums))
            return failed;
    }
    QTextStream(stdout)
        << QStringLiteral("%1 albums: peak %2 MiB").arg(albums).arg(alv::bench::PeakMiB(), 0, 'f', 0)
        << Qt::endl;
    alv::MainWindow::UnloadInstance();
    return 0;
}

// The yardsticks of the cases named in BENCH_FILTERS, each read once in this
// process on a fresh connection, as a probe of the real program compares
// with: "<case>: <ms> ms, CPU <ms> ms, <rows> rows".
int ReadYardsticks(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    if (auto error = alv::OpenCollection(gDBPath, gDB)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return 1;
    }
    const QStringList only
        = qEnvironmentVariable("BENCH_FILTERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const Case& one : Cases()) {
        if (!only.contains(one.name))
            continue;
        qint64 rows = 0;
        const Timed read = ReadYardstick(one, rows);
        if (read.ms < 0)
            return 1;
        QTextStream(stdout) << QStringLiteral("%1: %2 ms, CPU %3 ms, %4 rows")
                                   .arg(one.name)
                                   .arg(read.ms, 0, 'f', 1)
                                   .arg(read.cpuMs, 0, 'f', 1)
                                   .arg(rows)
                            << Qt::endl;
    }
    alv::CloseCollection(gDB);
    return 0;
}

const QString kUsage
    = QStringLiteral("Usage: bench_filter [folder] [albums...]\n"
                     "Times the searches (the filter dialog, the Filter menu, the finds and the Find\n"
                     "menu's reports) on collections of the given sizes (default 10000 50000 albums)\n"
                     "generated in folder (default: the temporary folder), each against the plain read\n"
                     "of the same rows. BENCH_FILTERS=\"song title,artist name\" times only the cases\n"
                     "named; \"bench_filter --read folder albums\" reads only their yardsticks, once.");

} // namespace

int main(int argc, char* argv[])
{
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunOne),
                alv::bench::ChildOnly(QStringLiteral("--read"), ReadYardsticks) } });
}
