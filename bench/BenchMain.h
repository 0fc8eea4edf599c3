#pragma once

#include "platform/ui/CommonDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QElapsedTimer;

namespace alv::bench {

// Peak resident memory of this process so far, in MiB.
double PeakMiB();

// Puts the peak of resident memory back to what is resident now (nothing is
// handed back first), so that PeakSinceResetMiB tells the peak of what
// follows; false where the system cannot.
bool ResetPeak();
// Peak resident memory since the last ResetPeak (or since the start), and
// resident memory now, in MiB.
double PeakSinceResetMiB();
double ResidentMiB();
// For the benches that open reports: the report definitions copied beside the
// program, one folder up from it, and the offscreen platform's note on every
// window's size hints kept out of the output.
void UseReportDefinitions();
// The CPU time (user and system) this process has used so far, in ms.
double CpuMs();

// Milliseconds since `timer` started.
double Ms(const QElapsedTimer& timer);

// The command line "[folder] [albums...]" after the program's name: the folder
// (the temporary folder when none is given) and the sizes (`defaults` when none
// is given).
struct Sizes {
    QString folder;
    QList<int> albums;
};
Sizes ReadSizes(QStringList args, const QList<int>& defaults);

// Points gDBPath at the generated collection of `albums` albums in `folder`
// (generated first when needed) and gPicturesPath at the folder's "Pictures",
// as the windows expect; false, with the reason on stderr, when it cannot.
bool UseGeneratedCollection(const QString& folder, int albums);

// What a bench runs for one size, and its exit code.
using RunSize = std::function<int(const QString& folder, int albums)>;

struct BenchPass {
    // Each size runs in a process of its own, started as "<mode> folder albums",
    // so its peak memory belongs to it; empty: every size in this process.
    QString mode;
    RunSize run;
    // Only for a process of its own: the platform plugin it runs on (empty:
    // offscreen), the program and arguments it is started through (its own
    // command line after them; empty: started directly), and what it adds to
    // the environment ("NAME=value").
    QString platform {};
    QStringList launcher {};
    QStringList environment {};
    // The sizes it runs at, of those given; every size when unset.
    std::function<bool(int albums)> runsAt {};
    // Run only when a child is started with its mode, by another pass.
    bool childOnly = false;
};

// Each size in a process of its own, started as "<mode> folder albums".
BenchPass OwnProcess(const QString& mode, RunSize run);
// Every size in this process.
BenchPass ThisProcess(RunSize run);
// One size in a process of its own, started by another pass as "<mode> folder albums".
BenchPass ChildOnly(const QString& mode, RunSize run);

struct BenchOptions {
    // What --help prints: "Usage: <bench> ..." and what the bench does.
    QString usage {};
    // A QApplication (offscreen unless QT_QPA_PLATFORM names another platform)
    // with the Qt seams installed; otherwise a QCoreApplication.
    bool widgets = true;
    // gAppName set as the program sets it.
    bool appName = true;
    QList<int> defaultSizes { 10000, 50000 };
    // Makes the folder's "Pictures" before the first size.
    bool picturesFolder = true;
    // Run once the application exists, before anything else.
    std::function<void()> setUp {};
    // In order, each over every size; stops at the first that fails.
    QList<BenchPass> passes {};
};

// Answers the options of a bench's command line (the arguments after the
// program's name) before anything starts: --help or -h prints `usage` on
// stdout and gives 0; any other option, or a size that is not a positive whole
// number, prints the reason and `usage` on stderr and gives 2. Nothing: the
// bench goes on. A child started as "<mode> folder albums", with one of
// `modes`, always goes on.
std::optional<int> AnswerOptions(const QStringList& args, const QString& usage, const QStringList& modes = {});

// The main() of a bench: answers its options, then reads "[folder]
// [albums...]" and runs the passes, or, started as "<mode> folder albums",
// that pass's one size.
int BenchMain(int argc, char* argv[], const BenchOptions& options);

// The save dialog, answered in every round with the same file.
class SaveAnswer : public ICommonDialogBackend {
public:
    QString path;
    int filterIndex = 1;
    std::optional<CommonDialogAnswer> Run(const CommonDialogRequest&) override
    {
        return CommonDialogAnswer { { path }, filterIndex, {}, 1 };
    }
};

} // namespace alv::bench
