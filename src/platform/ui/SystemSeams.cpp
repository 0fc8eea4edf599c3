#include "platform/ui/SystemSeams.h"

#include "base/Log.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <memory>

namespace alv {

namespace {

const QString kLauncher = QStringLiteral("xdg-open");
// The most of the launcher's words a message shows.
constexpr qsizetype kMostWords = 500;

// What the launcher said on its error output, or else how it ended.
QString LauncherFailure(const QProcess& process, QIODevice& errorOutput)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return kLauncher + QStringLiteral(" ended abnormally.");
    QString words;
    if (errorOutput.isOpen() && errorOutput.seek(0))
        words = QString::fromLocal8Bit(errorOutput.read(kMostWords * 4)).trimmed();
    if (words.size() > kMostWords)
        words = words.left(kMostWords) + QStringLiteral("...");
    if (!words.isEmpty())
        return words;
    return kLauncher + QStringLiteral(" ended with exit status %1.").arg(process.exitCode());
}

DesktopOpen RunLauncher(const QString& launcher, const QString& argument, int waitMs)
{
    // The error output goes to a file rather than a pipe: a browser that the
    // launcher runs itself keeps it after we have gone, and a pipe with no
    // reader would end it at its next line.
    QTemporaryFile errorOutput(QDir::tempPath() + QStringLiteral("/albumvault-launcher-XXXXXX"));
    auto process = std::make_unique<QProcess>();
    process->setProgram(launcher);
    process->setArguments({ argument });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errorOutput.open() ? errorOutput.fileName() : QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted())
        return { false, kLauncher + QStringLiteral(" could not be started: ") + process->errorString() };

    QEventLoop wait;
    QObject::connect(process.get(), &QProcess::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // Deleting a running QProcess would kill it, and the browser with it.
        QProcess* running = process.release();
        QObject::connect(running, &QProcess::finished, running, [running, argument] {
            if (running->exitStatus() != QProcess::NormalExit || running->exitCode() != 0)
                qCWarning(lcAlv).noquote() << kLauncher << "failed late, with exit status" << running->exitCode()
                                           << "for" << argument;
            running->deleteLater();
        });
        return { true, {} };
    }
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        return { true, {} };
    return { false, LauncherFailure(*process, errorOutput) };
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

QtDesktop::QtDesktop(int waitMs) : mWaitMs(waitMs) { }

DesktopOpen QtDesktop::OpenUrl(const QUrl& url)
{
    DesktopOpen result;
    const QString launcher = QStandardPaths::findExecutable(kLauncher);
    if (!launcher.isEmpty())
        result = RunLauncher(launcher, url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded),
                             mWaitMs);
    else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QDesktopServices::openUrl(url))
        result.opened = true;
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
