#include "platform/ui/SystemSeams.h"

#include "base/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

namespace alv {

namespace {

const QString kLauncher = QStringLiteral("xdg-open");
// The most of the launcher's words a message shows, and the most of its error
// output kept: a browser that it runs itself may write there for hours.
constexpr qsizetype kMostWords = 500;
constexpr qsizetype kMostBytes = kMostWords * 4;

// Keeps the last kMostBytes of the launcher's error output.
void KeepLastWords(QProcess& process, QByteArray& said)
{
    said += process.readAllStandardError();
    if (said.size() > kMostBytes)
        said.remove(0, said.size() - kMostBytes);
}

// Why the launcher that ended failed, in its last words on the error output,
// or else how it ended; none when it did not fail.
std::optional<QString> LauncherFailure(const QProcess& process, const QByteArray& said)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return kLauncher + QStringLiteral(" ended abnormally.");
    if (process.exitCode() == 0)
        return std::nullopt;
    QString words = QString::fromLocal8Bit(said).trimmed();
    if (words.size() > kMostWords)
        words = QStringLiteral("...") + words.right(kMostWords);
    if (!words.isEmpty())
        return words;
    return kLauncher + QStringLiteral(" ended with exit status %1.").arg(process.exitCode());
}

// The launchers still running. Never freed: those left running at the
// program's end stay known to the end, rather than lost.
QSet<QProcess*>& RunningLaunchers()
{
    static auto* running = new QSet<QProcess*>;
    return *running;
}

DesktopOpen StartLauncher(const QString& launcher, const QString& argument, const DesktopFailed& failed)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(launcher);
    process->setArguments({ argument });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    // Only until the launcher is running (or could not be run): no event
    // loop runs meanwhile.
    if (!process->waitForStarted())
        return { false, kLauncher + QStringLiteral(" could not be started: ") + process->errorString() };

    // The process deletes itself once the launcher has ended, and never
    // before: deleting a running QProcess kills it, and on a bare desktop
    // xdg-open runs the browser itself until it is closed. So one still
    // running when the program ends is left to run (its object is not freed
    // then, but kept in RunningLaunchers), and the browser with it.
    QProcess* running = process.release();
    RunningLaunchers().insert(running);
    auto said = std::make_shared<QByteArray>();
    QObject::connect(running, &QProcess::readyReadStandardError, running,
                     [running, said] { KeepLastWords(*running, *said); });
    // `finished` comes when the launcher itself ends, even while a browser
    // it started keeps the error output open: what it said by then counts.
    // QProcess closes its end of the pipe then, so a browser that outlives the
    // launcher writes its own words to a closed pipe (browsers ignore SIGPIPE).
    QObject::connect(running, &QProcess::finished, running, [running, said, argument, failed] {
        KeepLastWords(*running, *said);
        const std::optional<QString> failure = LauncherFailure(*running, *said);
        RunningLaunchers().remove(running);
        running->deleteLater();
        if (!failure)
            return;
        qCWarning(lcAlv).noquote() << "the desktop did not open" << argument << "-" << *failure;
        // From the event loop itself rather than inside QProcess's own
        // signal, as the caller may show a message box.
        if (failed)
            QTimer::singleShot(0, [failed, why = *failure] { failed(why); });
    });
    return { true, {} };
}

} // namespace

SystemClock::SystemClock()
{
    mTimer.start();
}

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::ElapsedMs() const
{
    return mTimer.elapsed();
}

void SystemClock::Sleep(qint64 ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

DesktopOpen QtDesktop::OpenUrl(const QUrl& url, const DesktopFailed& failed)
{
    DesktopOpen result;
    const QString launcher = QStandardPaths::findExecutable(kLauncher);
    if (!launcher.isEmpty())
        result = StartLauncher(
            launcher, url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded), failed);
    else
        result.failure = QStringLiteral("No program to open it was found: %1 is not installed.").arg(kLauncher);
    if (!result.opened)
        qCWarning(lcAlv).noquote() << "the desktop did not open" << url.toDisplayString() << "-" << result.failure;
    return result;
}

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::SetText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtClipboard::Text() const
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::SetImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

QImage QtClipboard::Image() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return {};
    return qvariant_cast<QImage>(data->imageData());
}

} // namespace alv
