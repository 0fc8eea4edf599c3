#include "platform/ui/SystemSeams.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace alv {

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

bool QtDesktop::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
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
