/*
 * Takes a bench from its command line to its exit code. BenchMain answers the options, makes the
 * application and hands over to RunPasses, which takes the passes over the sizes. A pass with a
 * mode starts this same executable again as "<mode> folder albums"; the child comes through
 * BenchMain too, is known by its three arguments and runs that one size. A result other than 0
 * ends the run and becomes the exit code. The peak and CPU figures come from getrusage and
 * /proc/self, so they tell of the calling process and not of its children.
 */
#include "BenchMain.h"

#include "CollectionGenerator.h"

#include "base/Allocator.h"
#include "collection/Database.h"
#include "common/ProgramInfo.h"
#include "platform/ui/QtSeams.h"
#include "platform/ui/WindowHold.h"
#include "reports/ReportEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

#include <memory>

namespace alv::bench {

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB: 20480 becomes 20.
    return usage.ru_maxrss / 1024.0;
}

bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs makes Linux set VmHWM, which PeakSinceResetMiB reads, back to the
    // present resident size.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

namespace {

// A "Vm...:" figure of /proc/self/status in MiB; -1 when it cannot be read.
double StatusMiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   20480 kB" loses its key and padding, then its unit; "20480" KiB
    // gives 20.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong() / 1024.0;
    return -1;
}

// The handler that QuietMessages passes messages on to; null until UseReportDefinitions has stored
// it, hence the branch to stderr.
QtMessageHandler sQtMessages = nullptr;

void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    if (sQtMessages)
        sQtMessages(type, context, text);
    else
        QTextStream(stderr) << text << Qt::endl;
}

} // namespace

void UseReportDefinitions()
{
    // Call this once per process: a second call would store QuietMessages as its own predecessor,
    // and the next message passed on would recurse without end.
    sQtMessages = qInstallMessageHandler(QuietMessages);
    SetReportDefinitionPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../AlvReports.xml")));
}

double PeakSinceResetMiB()
{
    // Where VmHWM cannot be read, the peak since the start stands in, which a reset may not have
    // lowered.
    const double peak = StatusMiB("VmHWM:");
    return peak < 0 ? PeakMiB() : peak;
}

double ResidentMiB()
{
    const long long bytes = ResidentBytes();
    return bytes > 0 ? bytes / (1024.0 * 1024.0) : -1;
}

double CpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // 2 s and 500000 µs give 2000 + 500 = 2500 ms.
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

Sizes ReadSizes(QStringList args, const QList<int>& defaults)
{
    Sizes sizes;
    // The folder is taken off the list, so what remains is sizes alone; `args` is a copy, and the
    // caller's list stays whole.
    sizes.folder = args.isEmpty() ? QDir::tempPath() : args.takeFirst();
    for (const QString& arg : std::as_const(args))
        sizes.albums.append(arg.toInt());
    if (sizes.albums.isEmpty())
        sizes.albums = defaults;
    return sizes;
}

bool UseGeneratedCollection(const QString& folder, int albums)
{
    QString path;
    if (auto error = GeneratedCollection(folder, albums, path)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return false;
    }
    // Both globals are set only on success; after a failure they keep their former values.
    gDBPath = path;
    gPicturesPath = QDir(folder).filePath(QStringLiteral("Pictures"));
    return true;
}

BenchPass OwnProcess(const QString& mode, RunSize run)
{
    return { mode, std::move(run) };
}

BenchPass ThisProcess(RunSize run)
{
    return { QString(), std::move(run) };
}

BenchPass ChildOnly(const QString& mode, RunSize run)
{
    BenchPass pass { mode, std::move(run) };
    pass.childOnly = true;
    return pass;
}

std::optional<int> AnswerOptions(const QStringList& args, const QString& usage, const QStringList& modes)
{
    // A child's line is let through before any other check, so its folder may even begin with "-".
    if (args.size() == 3 && modes.contains(args.first()))
        return std::nullopt;
    QTextStream err(stderr);
    const auto refuse = [&](const QString& reason) {
        err << reason << Qt::endl << Qt::endl << usage << Qt::endl;
        return 2;
    };
    // A folder whose name begins with "-" is given as "./-name".
    for (const QString& arg : args)
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << usage << Qt::endl;
            return 0;
        }
    for (const QString& arg : args)
        if (arg.size() > 1 && arg.startsWith(QLatin1Char('-')))
            return refuse(QStringLiteral("Unknown option: %1").arg(arg));
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool whole = false;
        // toInt gives 0 for "12x" and for a number too large for an int, so these are refused
        // along with "0".
        if (args.at(i).toInt(&whole) <= 0 || !whole)
            return refuse(QStringLiteral("Not a number of albums: %1").arg(args.at(i)));
    }
    return std::nullopt;
}

namespace {

int RunPasses(const BenchOptions& options, const QStringList& args)
{
    // A child started for one size.
    if (args.size() == 3)
        for (const BenchPass& pass : options.passes)
            if (!pass.mode.isEmpty() && args.first() == pass.mode)
                return pass.run(args.at(1), args.at(2).toInt());

    // Three arguments whose first is no mode come here as well: a folder and two sizes.
    const Sizes sizes = ReadSizes(args, options.defaultSizes);
    if (options.picturesFolder)
        QDir().mkpath(QDir(sizes.folder).filePath(QStringLiteral("Pictures")));
    for (const BenchPass& pass : options.passes) {
        if (pass.childOnly)
            continue;
        for (int albums : sizes.albums) {
            if (pass.runsAt && !pass.runsAt(albums))
                continue;
            if (pass.mode.isEmpty()) {
                // Run in this process, a size shares its peak memory with those before it, unless
                // the pass resets it.
                if (const int result = pass.run(sizes.folder, albums))
                    return result;
                continue;
            }
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Only the first "=" divides: "A=b=c" sets A to "b=c". A setting replaces an inherited
            // one of the same name.
            for (const QString& setting : pass.environment)
                environment.insert(
                    setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
            one.setProcessEnvironment(environment);
            QStringList command = pass.launcher;
            command << QCoreApplication::applicationFilePath() << pass.mode << sizes.folder
                    << QString::number(albums);
            // start() takes the arguments by reference, so it sees the list after takeFirst has
            // shortened it. Without a launcher the first entry is this executable itself.
            one.start(command.takeFirst(), command);
            one.waitForFinished(-1);
            if (one.exitCode() != 0)
                return one.exitCode();
        }
    }
    return 0;
}

// The platform of the pass this process was started for; empty for every
// other.
QByteArray PlatformOf(int argc, char* argv[], const BenchOptions& options)
{
    // Four entries are the program's name, mode, folder and albums. The raw argv is read because
    // the application, which needs the platform, does not exist yet.
    if (argc == 4)
        for (const BenchPass& pass : options.passes)
            if (!pass.mode.isEmpty() && pass.mode == QLatin1String(argv[1]) && !pass.platform.isEmpty())
                return pass.platform.toLatin1();
    return QByteArray();
}

} // namespace

int BenchMain(int argc, char* argv[], const BenchOptions& options)
{
    // --help and a wrong option are answered before any application is
    // made: a bench of widgets would otherwise need a window system for them.
    QStringList modes;
    for (const BenchPass& pass : options.passes)
        if (!pass.mode.isEmpty())
            modes.append(pass.mode);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> answered = AnswerOptions(args, options.usage, modes))
        return *answered;

    TuneAllocator(); // as the program does
    std::unique_ptr<QCoreApplication> app;
    if (options.widgets) {
        // Offscreen unless the pass or the caller names another platform (a
        // bench of the accessibility bridge needs a display).
        if (const QByteArray platform = PlatformOf(argc, argv, options); !platform.isEmpty())
            qputenv("QT_QPA_PLATFORM", platform);
        else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt picks its platform plugin while QApplication is constructed, so QT_QPA_PLATFORM has
        // to be settled above. A child's pass comes first, then the caller's environment, then
        // offscreen.
        app = std::make_unique<QApplication>(argc, argv);
        InstallQtSeams();
        HoldWindowsDuringWaits(); // as the program does
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (options.appName)
        gAppName = QStringLiteral("Albumvault");
    // Runs in each child as well, and only now that the application exists: UseReportDefinitions,
    // for one, needs applicationDirPath().
    if (options.setUp)
        options.setUp();
    return RunPasses(options, QCoreApplication::arguments().mid(1));
}

} // namespace alv::bench
