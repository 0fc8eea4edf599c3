// Times search and replace over the track titles of a generated collection
// (50,000 albums, about 750,000 tracks): counting and replacing a word found in
// a tenth of the titles, against a bare read of the column plus a bare update
// of those rows by rowid in one transaction, in the same run. It works on a
// copy of the generated file, which stays as it was.
//
// Usage: bench_replace [folder] [albums]      (default 50000)
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "catalog/TextReplace.h"
#include "collection/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

namespace {

using alv::Error;
using alv::bench::Ms;

// Best times over the rounds for one of the two contestants. The fields start at 1e18 so that the
// first round always replaces them.
struct Times {
    double first = 1e18; // count, or the bare read
    double second = 1e18; // replace, or the bare update
    double total = 1e18;
    qint64 rows = 0;
    // Each minimum is kept on its own: rounds of 100 + 500 and 120 + 450 leave 100, 450 and 570,
    // not 550. The row count is just the latest, as the rounds should agree on it.
    void Keep(double a, double b, qint64 n)
    {
        first = qMin(first, a);
        second = qMin(second, b);
        total = qMin(total, a + b);
        rows = n;
    }
};

// Counts first, then replaces with the same field and words, so the count can be checked against
// the rows changed. Times are kept only when both steps succeed and agree.
std::optional<Error> Ours(QSqlDatabase& db, const QString& find, const QString& replacement, Times& times)
{
    const alv::TextField titles { QStringLiteral("tblTracks"), QStringLiteral("Title") };
    qint64 rows = 0;
    QElapsedTimer timer;
    timer.start();
    if (auto error = alv::CountReplaced(db, titles, find, replacement, rows))
        return error;
    const double count = Ms(timer);
    timer.start();
    QList<qint64> changed;
    if (auto error = alv::ReplaceInFields(db, { titles }, find, replacement, &changed))
        return error;
    // One field was passed, so its count is the first entry; value(0) gives 0 if the list is
    // empty.
    if (changed.value(0) != rows)
        return Error { 1, QStringLiteral("counted %1 rows, changed %2").arg(rows).arg(changed.value(0)) };
    times.Keep(count, Ms(timer), rows);
    return std::nullopt;
}

// The yardstick for Ours, doing the same search in plain code. The new titles are already built
// during the read, so the second time covers only the writing. It holds all matching rows in
// memory between the two steps.
std::optional<Error> Bare(QSqlDatabase& db, const QString& find, const QString& replacement, Times& times)
{
    QElapsedTimer timer;
    timer.start();
    QList<QPair<qint64, QString>> found;
    {
        // The inner block ends this query before the updates begin, so no open read on tblTracks
        // overlaps the transaction. Forward only spares Qt from caching rows already passed.
        QSqlQuery read(db);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT rowid, Title FROM tblTracks")))
            return alv::ErrorOf(read);
        while (read.next()) {
            QString title = read.value(1).toString();
            // Ignoring case is essential here: the search word is "breeze", while the titles hold
            // "Breeze".
            if (title.contains(find, Qt::CaseInsensitive))
                found.append(
                    { read.value(0).toLongLong(), title.replace(find, replacement, Qt::CaseInsensitive) });
        }
    }
    const double readMs = Ms(timer);
    timer.start();
    // One transaction for all rows, since otherwise each update would be committed by itself and
    // the commits would swamp the time. The statement is prepared once and only bound anew per
    // row.
    auto error = alv::InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery update(db);
        if (!update.prepare(QStringLiteral("UPDATE tblTracks SET Title = ? WHERE rowid = ?")))
            return alv::ErrorOf(update);
        for (const auto& [rowid, title] : std::as_const(found)) {
            // Bound by position, so the order must follow the placeholders: title, then rowid.
            update.addBindValue(title);
            update.addBindValue(rowid);
            if (!update.exec())
                return alv::ErrorOf(update);
        }
        return std::nullopt;
    });
    if (error)
        return error;
    // Read after InTransaction has returned, so the time includes the commit.
    times.Keep(readMs, Ms(timer), found.size());
    return std::nullopt;
}

const QString kUsage = QStringLiteral("Usage: bench_replace [folder] [albums]\n"
    "Times search and replace over the track titles of a collection of the given\n"
    "size (default 50000 albums) generated in folder (default: the temporary folder).");

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // An answer means the arguments were dealt with already, and its value is the exit code;
    // without one the benchmark goes on.
    if (const std::optional<int> answered = alv::bench::AnswerOptions(app.arguments().mid(1), kUsage))
        return *answered;
    const alv::bench::Sizes sizes = alv::bench::ReadSizes(app.arguments().mid(1), { 50000 });
    const QString folder = sizes.folder;
    // Only the first size counts; further ones are ignored.
    const int albums = sizes.albums.first();
    QTextStream out(stdout);

    const QString generated = QDir(folder).filePath(QStringLiteral("bench-%1.mdb").arg(albums));
    // The album count is part of the name, so a file generated earlier for the same size is reused
    // and another size gets its own.
    if (!QFileInfo::exists(generated))
        if (auto error = alv::bench::GenerateCollection(generated, albums)) {
            out << error->description << Qt::endl;
            return 1;
        }
    const QString path = QDir(folder).filePath(QStringLiteral("bench-%1-replace.mdb").arg(albums));
    // QFile::copy doesn't overwrite, so a copy left by an interrupted run has to go first. That
    // there is usually none to remove doesn't matter.
    QFile::remove(path);
    if (!QFile::copy(generated, path)) {
        out << "cannot copy " << generated << Qt::endl;
        return 1;
    }
    QSqlDatabase db;
    if (auto error = alv::OpenCollection(path, db)) {
        out << error->description << Qt::endl;
        return 1;
    }
    // A word in one title of ten that the generator never writes.
    std::optional<Error> error = alv::Exec(
        db, QStringLiteral("UPDATE tblTracks SET Title = Title || ' Zephyr' WHERE rowid % 10 = 0"));
    QSqlQuery count(db);
    // Only for the result line; if the query fails, 0 is printed and the run goes on.
    const qint64 tracks = count.exec(QStringLiteral("SELECT count(*) FROM tblTracks")) && count.next()
        ? count.value(0).toLongLong()
        : 0;
    // Lets go of the finished statement, so it doesn't stay open on the database during the timed
    // runs and the closing.
    count = QSqlQuery();

    // Each run turns the word into the other, so every round finds the same rows.
    Times ours, bare;
    for (int round = 0; round < 3 && !error; ++round) {
        // The order matters: Bare looks for the word that this call has just written, and puts
        // back the one the next round searches for. Swapped, Bare would find no Breeze from this
        // benchmark in the first round.
        error = Ours(db, QStringLiteral("zephyr"), QStringLiteral("Breeze"), ours);
        if (!error)
            error = Bare(db, QStringLiteral("breeze"), QStringLiteral("Zephyr"), bare);
    }
    // Closing and deleting the copy come before the error check, so a failed round cleans up too.
    alv::CloseCollection(db);
    QFile::remove(path);
    if (error) {
        out << "failed: " << error->description << Qt::endl;
        return 1;
    }
    // The placeholders go up to %11; arg() reads two-digit numbers, so %1 doesn't swallow the
    // start of %10. The ratio compares the best whole rounds, and above 1 means slower than the
    // bare work.
    out << QStringLiteral("%1 albums, %2 tracks, %3 titles changed: count %4 ms + replace %5 ms = %6 ms; "
                          "bare read %7 ms + bare update %8 ms = %9 ms; ratio %10; peak %11 MiB")
               .arg(albums)
               .arg(tracks)
               .arg(ours.rows)
               .arg(ours.first, 0, 'f', 0)
               .arg(ours.second, 0, 'f', 0)
               .arg(ours.total, 0, 'f', 0)
               .arg(bare.first, 0, 'f', 0)
               .arg(bare.second, 0, 'f', 0)
               .arg(bare.total, 0, 'f', 0)
               .arg(ours.total / bare.total, 0, 'f', 2)
               .arg(alv::bench::PeakMiB(), 0, 'f', 0)
        << Qt::endl;
    return 0;
}
