#include "BenchAccessibility.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace alv::bench {

namespace {

// Rows added to a list or tree that the reader has yet to read.
struct AddedRows {
    QAccessible::Id object;
    int first;
    int last;
};
QList<AddedRows> sAdded;

// A screen reader reads the rows from its own process once told of them,
// when the program has gone back to its event loop.
void ReadAddedRows()
{
    const QList<AddedRows> added = std::exchange(sAdded, {});
    for (const AddedRows& rows : added) {
        QAccessibleInterface* object = QAccessible::accessibleInterface(rows.object);
        if (!object)
            continue;
        const int end = qMin(rows.last + 1, object->childCount());
        for (int row = rows.first; row < end; ++row)
            if (QAccessibleInterface* child = object->child(row))
                (void)child->text(QAccessible::Name);
    }
}

// What a screen reader does with each event: it names the object; for rows
// added to a list it reads each new row, as it announces them.
void StandInReader(QAccessibleEvent* event)
{
    QAccessibleInterface* object = event->accessibleInterface();
    if (!object)
        return;
    (void)object->text(QAccessible::Name);
    (void)object->role();
    (void)object->state();
    if (event->type() != QAccessible::TableModelChanged)
        return;
    const auto* change = static_cast<const QAccessibleTableModelChangeEvent*>(event);
    if (change->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted) {
        (void)object->childCount();
        return;
    }
    if (sAdded.isEmpty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &ReadAddedRows, Qt::QueuedConnection);
    sAdded.append({QAccessible::uniqueId(object), change->firstRow(), change->lastRow()});
}

} // namespace

QStringList DesktopSessionLauncher()
{
    for (const char* tool : { "xvfb-run", "dbus-run-session", "dbus-send" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return {};
    return { QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"),
        QStringLiteral("-screen 0 1920x1080x24"), QStringLiteral("dbus-run-session"), QStringLiteral("--") };
}

QString SwitchBridgeOn(Bridge bridge)
{
    if (bridge == Bridge::Off || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // A desktop session starts the accessibility bus; Qt's bridge only waits
    // for it to appear.
    QProcess bus;
    bus.setStandardOutputFile(QProcess::nullDevice());
    bus.start(QStringLiteral("dbus-send"),
        { QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
            QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus.GetAddress") });
    bus.waitForFinished(10000);
    QElapsedTimer wait;
    wait.start();
    while (!QAccessible::isActive() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!QAccessible::isActive())
        return {};
    if (bridge == Bridge::AtSpi)
        return QStringLiteral("on, AT-SPI bridge");
    QAccessible::installUpdateHandler(StandInReader);
    return QStringLiteral("on, stand-in screen reader");
}

} // namespace alv::bench
