// Times the catalog tree on generated collections, each figure in a process
// of its own:
// - its rebuild ("Re-sort") against the bare read of the tree's own two scans
//   (every artist in sort-name order, then every album by artist and title,
//   through SQLite's own interface, forward-only, every value touched,
//   nothing kept; bench/BenchReads.h), in the same round; beside it the same
//   rows read as one SQL join, which the tree no longer runs; and one album's
//   tracks loading on a click, with the peak memory of the process;
// - start-up until the main window is shown and idle: its CPU beyond an empty
//   collection's, against the CPU of the two scans' bare read in a process of
//   its own on a fresh connection (as start-up reads them);
// - start-up and a rebuild with the desktop's accessibility bridge and a
//   stand-in screen reader behind it, against without them, both on a virtual
//   display with a session bus of their own (xvfb-run, dbus-run-session and
//   dbus-send from PATH; without them this pass says so and is left out).
//
// Usage: bench_tree [folder] [albums...]      (default 10000 50000)
#include "BenchAccessibility.h"
#include "BenchMain.h"
#include "BenchReads.h"
#include "CollectionGenerator.h"

#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "shared/NodeKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace {

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int RunOne(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    alv::MainWindow& window = alv::MainWindow::Instance(); // its load builds the tree once
    // Shown, so each step pays for the layout and painting it causes, as the user waits for them.
    window.show();
    QApplication::processEvents();

    QList<double> scans, join, rebuild;
    for (int round = 0; round < 3; ++round) {
        const alv::bench::BareRead scansRead = alv::bench::TreeScansRead();
        const alv::bench::BareRead joinRead = alv::bench::TreeJoinRead();
        if (scansRead.ms < 0 || joinRead.ms < 0)
            return 1;
        scans.append(scansRead.ms);
        join.append(joinRead.ms);
        QElapsedTimer timer;
        timer.start();
        window.cmdReloadTree_Click();
        QApplication::processEvents();
        rebuild.append(alv::bench::Ms(timer));
    }
    // One album's tracks on a click: the first album of five artists about the
    // middle, each artist expanded first as the user does to see the album.
    alv::CatalogNode root = window.Tree().Root();
    QList<double> clicks;
    int tracks = 0;
    for (int k = 0; root && k < 5 && root.ChildCount() / 2 + k < root.ChildCount(); ++k) {
        alv::CatalogNode artist = root.Child(root.ChildCount() / 2 + k);
        artist.SetExpanded(true);
        QApplication::processEvents();
        alv::CatalogNode album = artist.Child(0);
        if (!album)
            continue;
        QElapsedTimer click;
        click.start();
        window.Tree().SetCurrent(album);
        QApplication::processEvents();
        clicks.append(alv::bench::Ms(click));
        tracks = album.ChildCount();
    }

    const auto best
        = [](const QList<double>& values) { return *std::min_element(values.cbegin(), values.cend()); };
    QTextStream(stdout) << QStringLiteral(
        "%1 albums: rebuild %2 ms (best %3) against the two scans' bare read %4 ms "
        "(best %5): %6x (best %7); the one SQL join's bare read %8 ms (best %9): "
        "%10x; tracks on click %11 ms (median of %12; %13 tracks), nodes %14, "
        "peak %15 MiB")
                               .arg(albums)
                               .arg(Median(rebuild), 0, 'f', 1)
                               .arg(best(rebuild), 0, 'f', 1)
                               .arg(Median(scans), 0, 'f', 1)
                               .arg(best(scans), 0, 'f', 1)
                               .arg(Median(rebuild) / Median(scans), 0, 'f', 2)
                               .arg(best(rebuild) / best(scans), 0, 'f', 2)
                               .arg(Median(join), 0, 'f', 1)
                               .arg(best(join), 0, 'f', 1)
                               .arg(Median(rebuild) / Median(join), 0, 'f', 2)
                               .arg(Median(clicks), 0, 'f', 2)
                               .arg(clicks.size())
                               .arg(tracks)
                               .arg(window.Tree().Count())
                               .arg(alv::bench::PeakMiB(), 0, 'f', 0)
                        << Qt::endl;
    alv::MainWindow::UnloadInstance();
    return 0;
}

// Start-up until the main window is shown and the events it caused are done,
// as the program starts, then a rebuild. Prints "startup <cpu> ms cpu, ...,
// rebuild <ms> ms".
int StartUp(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    // The bridge connects to the accessibility bus after the application
    // starts; the window is made once it listens, as for a screen reader
    // already running.
    double waitCpu = 0;
    QString bridge;
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        const double before = alv::bench::CpuMs();
        bridge = alv::bench::SwitchBridgeOn(alv::bench::Bridge::Reader);
        waitCpu = alv::bench::CpuMs() - before;
    }
    const double cpuBefore = alv::bench::CpuMs();
    QElapsedTimer wall;
    wall.start();
    alv::MainWindow& window = alv::MainWindow::Instance();
    window.show();
    QApplication::processEvents();
    const double startWall = alv::bench::Ms(wall);
    // The process's own start (the application object) is paid by every size alike.
    const double startCpu = alv::bench::CpuMs() - waitCpu;
    QTextStream out(stdout);
    out << QStringLiteral("%1 albums%2: startup %3 ms cpu (%4 in the window), %5 ms wall")
               .arg(albums)
               .arg(bridge.isEmpty() ? QString() : QStringLiteral(", bridge ") + bridge)
               .arg(startCpu, 0, 'f', 0)
               .arg(startCpu - cpuBefore, 0, 'f', 0)
               .arg(startWall, 0, 'f', 0);
    QElapsedTimer timer;
    timer.start();
    window.cmdReloadTree_Click();
    QApplication::processEvents();
    out << QStringLiteral(", rebuild %1 ms").arg(alv::bench::Ms(timer), 0, 'f', 1) << Qt::endl;
    alv::MainWindow::UnloadInstance();
    return 0;
}

// The bare read of the tree's two scans on a fresh connection, as start-up
// makes them. Prints "scans <cpu> ms cpu, <wall> ms wall".
int Scans(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    if (auto error = alv::OpenCollection(gDBPath, gDB)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return 1;
    }
    const alv::bench::BareRead read = alv::bench::TreeScansRead();
    alv::CloseCollection(gDB);
    if (read.ms < 0)
        return 1;
    QTextStream(stdout) << QStringLiteral("%1 albums: scans %2 ms cpu, %3 ms wall\n")
                               .arg(albums)
                               .arg(read.cpuMs, 0, 'f', 1)
                               .arg(read.ms, 0, 'f', 1);
    return 0;
}

std::optional<double> RunScans(const QString& folder, int albums)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--scans"), folder, QString::number(albums) });
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QTextStream(stdout) << output;
    static const QRegularExpression figure(QStringLiteral(R"(scans ([\d.]+) ms cpu)"));
    const QRegularExpressionMatch match = figure.match(output);
    if (child.exitCode() != 0 || !match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

// The figures a child printed: its start-up CPU and its rebuild.
struct StartFigures {
    double cpu = 0;
    double rebuild = 0;
};

enum class Session { Offscreen, Desktop, DesktopWithReader };

std::optional<StartFigures> RunStartUp(const QString& folder, int albums, Session session)
{
    QStringList command;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    if (session != Session::Offscreen) {
        command = alv::bench::DesktopSessionLauncher();
        if (command.isEmpty())
            return std::nullopt;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (session == Session::DesktopWithReader)
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    }
    command << QCoreApplication::applicationFilePath() << QStringLiteral("--startup") << folder
            << QString::number(albums);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(environment);
    child.start(command.takeFirst(), command);
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QTextStream(stdout) << output;
    static const QRegularExpression figures(QStringLiteral(R"(startup (\d+) ms cpu.*rebuild ([\d.]+) ms)"));
    const QRegularExpressionMatch match = figures.match(output);
    if (child.exitCode() != 0 || !match.hasMatch())
        return std::nullopt;
    if (session == Session::DesktopWithReader && !output.contains(QStringLiteral("bridge on")))
        return std::nullopt;
    return StartFigures{match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// Start-up against an empty collection, then with the bridge and a stand-in
// screen reader against without them, on the same kind of virtual display.
int CompareStartUps(const QString& folder, int albums)
{
    const std::optional<StartFigures> empty = RunStartUp(folder, 0, Session::Offscreen);
    const std::optional<StartFigures> full = RunStartUp(folder, albums, Session::Offscreen);
    const std::optional<double> scans = RunScans(folder, albums);
    if (!empty || !full || !scans)
        return 1;
    QTextStream out(stdout);
    out << QStringLiteral(
        "%1 albums: startup cpu %2 ms beyond an empty collection's, against the two scans' bare "
        "read %3 ms cpu: %4x (the whole start-up %5x an empty collection's)")
               .arg(albums)
               .arg(full->cpu - empty->cpu, 0, 'f', 0)
               .arg(*scans, 0, 'f', 1)
               .arg((full->cpu - empty->cpu) / *scans, 0, 'f', 2)
               .arg(full->cpu / empty->cpu, 0, 'f', 2)
        << Qt::endl;
    const std::optional<StartFigures> off = RunStartUp(folder, albums, Session::Desktop);
    const std::optional<StartFigures> on = RunStartUp(folder, albums, Session::DesktopWithReader);
    if (!off || !on) {
        out << QStringLiteral("(no accessibility bridge comes up here: AT-SPI's wants xvfb-run, dbus-run-session "
                              "and dbus-send)")
            << Qt::endl;
        return 0;
    }
    out << QStringLiteral("%1 albums, accessibility bridge with a stand-in screen reader against off: startup cpu "
                          "%2x, rebuild %3x")
               .arg(albums)
               .arg(on->cpu / off->cpu, 0, 'f', 2)
               .arg(on->rebuild / off->rebuild, 0, 'f', 2)
        << Qt::endl;
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_tree [folder] [albums...]\n"
    "Times the catalog tree's rebuild, a click to an album's tracks and start-up, on\n"
    "collections of the given sizes (default 10000 50000 albums) generated in folder\n"
    "(default: the temporary folder).");

} // namespace

int main(int argc, char* argv[])
{
    using namespace alv::bench;
    return BenchMain(argc, argv,
        { .usage = kUsage,
            .passes
            = { OwnProcess(QStringLiteral("--one"), RunOne), ChildOnly(QStringLiteral("--startup"), StartUp),
                ChildOnly(QStringLiteral("--scans"), Scans), ThisProcess(CompareStartUps) } });
}
