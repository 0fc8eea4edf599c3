#include "collection/ConvertDB.h"
#include "common/frmSplash.h"
#include "common/frmWait.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/cddb/ISecretStore.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WindowHold.h"
#include "platform/ui/SingleInstance.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace alv;
using namespace alv::test;

using Wait = std::function<void()>;
Q_DECLARE_METATYPE(Wait)

namespace {

// A window whose handler waits, then goes on with its own controls, as the
// program's handlers do after a lookup or a slow step.
class Waiter : public QDialog, public SingleInstance<Waiter> {
public:
    QPushButton* cmdWait = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblAfter = nullptr;
    bool closedDuringTheWait = false;

private:
    friend class SingleInstance<Waiter>;

    explicit Waiter(Wait wait) : mWait(std::move(wait))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        cmdWait = new QPushButton(QStringLiteral("Wait"), this);
        cmdClose = new QPushButton(QStringLiteral("Close"), this);
        lblAfter = new QLabel(this);
        layout->addWidget(cmdWait);
        layout->addWidget(cmdClose);
        layout->addWidget(lblAfter);
        connect(cmdWait, &QPushButton::clicked, this, [this] {
            mWaiting = true;
            mWait();
            mWaiting = false;
            lblAfter->setText(QStringLiteral("The wait is over."));
        });
        connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    }

    void closeEvent(QCloseEvent* event) override
    {
        closedDuringTheWait = closedDuringTheWait || mWaiting;
        QDialog::closeEvent(event);
    }

    Wait mWait;
    bool mWaiting = false;
};

// Another window, whose command unloads the waiting one.
class Unloader : public QWidget {
public:
    Unloader() : cmdUnload(new QPushButton(QStringLiteral("Unload"), this))
    {
        connect(cmdUnload, &QPushButton::clicked, this, [] { Waiter::UnloadInstance(); });
    }
    QPushButton* cmdUnload;
};

// Presses `button` as a screen reader does and lets the button's own short
// delay pass before the wait, so the press lands inside the wait.
void PressBeforeTheWait(QPushButton& button)
{
    test::PressByAccessibility(button);
    QThread::msleep(300);
}

// Waits as HttpCddbControl's requests do, on a server that answers late.
void CddbRequest()
{
    LoopbackCddbServer server;
    server.Answer({ QStringLiteral("202 No match for disc ID 0a000b01.") }, 600);
    QSettings settings;
    settings.setValue(QStringLiteral("CDDB/Server"), server.QueryUrl());
    settings.setValue(QStringLiteral("CDDB/Timeout"), 10);
    MemorySecretStore secrets;
    HttpCddbControl control(secrets);
    (void)control.LookupMediaByToc(QStringLiteral("150 15000 30000"), 0);
}

} // namespace

using Goes = std::function<void(Waiter&)>;
Q_DECLARE_METATYPE(Goes)

// A screen reader can close a window, or run another window's command that
// unloads it, while a handler of that window waits in a nested event loop.
// The window goes only once the handler has returned.
class tst_NestedWait : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init() { mSeams = std::make_unique<FakeSeams>(); }
    void cleanup();
    void windowGoesOnlyAfterItsHandlerWaited_data();
    void windowGoesOnlyAfterItsHandlerWaited();
    void goesWithAnotherEventQueuedForIt_data();
    void goesWithAnotherEventQueuedForIt();
    void goingWindowAnswersNothing();
    void windowMadeSinceTheWaitBeganGoesAtOnce_data();
    void windowMadeSinceTheWaitBeganGoesAtOnce();
    void closedAsItsBoxEndsIsNotHandedOut();

private:
    std::unique_ptr<FakeSeams> mSeams;
};

void tst_NestedWait::cleanup()
{
    Waiter::UnloadInstance();
    ProcessDeletes();
    mSeams.reset();
}

void tst_NestedWait::windowGoesOnlyAfterItsHandlerWaited_data()
{
    QTest::addColumn<Wait>("wait");
    QTest::addColumn<bool>("byOtherWindow");
    // A single pass of processEvents() runs the press, and the delete the
    // close asks for waits for the next pass: a slow step soon makes one.
    const QList<std::pair<const char*, Wait>> waits {
        { "CDDB request", &CddbRequest },
        { "wait window",
            [] {
                frmWait::Instance().ShowAndRepaint();
                frmWait::Instance().ShowAndRepaint();
                frmWait::UnloadInstance();
            } },
        { "splash",
            [] {
                frmSplash::Instance().ShowAndRepaint();
                frmSplash::UnloadInstance();
            } },
        { "schema upgrade",
            [] {
                TestCollection collection;
                ConvertDB(collection.Db());
                ConvertDB(collection.Db());
            } },
        { "processEvents",
            [] {
                ProcessEventsHeld();
                ProcessEventsHeld();
            } },
        { "dialog",
            [] {
                QDialog dialog;
                QTimer::singleShot(500, &dialog, &QDialog::accept);
                RunModal(dialog);
            } },
    };
    for (const auto& [name, wait] : waits) {
        QTest::addRow("%s, its own Close", name) << wait << false;
        QTest::addRow("%s, unloaded by another window", name) << wait << true;
    }
}

void tst_NestedWait::windowGoesOnlyAfterItsHandlerWaited()
{
    QFETCH(Wait, wait);
    QFETCH(bool, byOtherWindow);
    Unloader other;
    other.show();
    Waiter& shown = Waiter::Instance(wait);
    shown.show();
    const QPointer<Waiter> window(&shown);

    PressBeforeTheWait(byOtherWindow ? *other.cmdUnload : *window->cmdClose);
    window->cmdWait->click();

    // The handler went on with its window, which is closed and waits to go.
    QVERIFY(window);
    QCOMPARE(window->lblAfter->text(), QStringLiteral("The wait is over."));
    QVERIFY(byOtherWindow || window->closedDuringTheWait);
    QVERIFY(!window->isVisible());
    QVERIFY(IsGoing(window));
    QVERIFY(!Waiter::IsLoaded());
    ProcessDeletes();
    QVERIFY(!window);
}

void tst_NestedWait::goesWithAnotherEventQueuedForIt_data()
{
    QTest::addColumn<bool>("timer");
    QTest::newRow("a label's new text") << false;
    QTest::newRow("a zero-time timer aimed at it") << true;
}

// Qt keeps a window's first deleteLater() in mind and may drop a second one:
// the window goes however many events wait for it when the wait ends.
void tst_NestedWait::goesWithAnotherEventQueuedForIt()
{
    QFETCH(bool, timer);
    Waiter& shown = Waiter::Instance(Wait([timer] {
        Waiter& self = Waiter::Instance(Wait());
        const NestedWait wait;
        self.close();
        ProcessDeletes();
        // Still inside the wait: more work for the closed window.
        if (timer)
            QTimer::singleShot(0, &self, [] {});
        else
            self.lblAfter->setText(QStringLiteral("Closed."));
    }));
    shown.show();
    const QPointer<Waiter> window(&shown);
    window->cmdWait->click();
    QVERIFY(window);
    QVERIFY(!Waiter::IsLoaded());
    ProcessDeletes();
    QVERIFY(!window);
    // The next opening makes a new window.
    Waiter& next = Waiter::Instance(Wait());
    QVERIFY(&next != window.data());
}

// A window asked to go answers no press of a screen reader's, nor any of its
// commands, while the windows it owns, a box and a file dialog of its own,
// answer on: the box still waits for its answer.
void tst_NestedWait::goingWindowAnswersNothing()
{
    bool pressed = false;
    Waiter& shown = Waiter::Instance(Wait());
    connect(shown.cmdWait, &QPushButton::clicked, [&pressed] { pressed = true; });
    const QPointer<Waiter> window(&shown);
    auto* command = new QAction(window);
    QDialog* box = new QDialog(window);
    auto* boxCommand = new QAction(box);
    auto* files = new QFileDialog(window);
    files->setOption(QFileDialog::DontUseNativeDialog);
    const auto enabledActions = [files] {
        const QList<QAction*> actions = files->findChildren<QAction*>();
        return std::count_if(actions.cbegin(), actions.cend(), [](QAction* action) { return action->isEnabled(); });
    };
    const auto filesEnabled = enabledActions();
    QVERIFY(filesEnabled > 0);
    QTimer::singleShot(0, box, [&] {
        const auto answered = qScopeGuard([box] { box->accept(); });
        DeleteWhenIdle(window);
        QVERIFY(box->isEnabled());
        QVERIFY(boxCommand->isEnabled());
        QCOMPARE(enabledActions(), filesEnabled);
        QVERIFY(!command->isEnabled());
        QVERIFY(!window->cmdWait->isEnabled());
        PressBeforeTheWait(*window->cmdWait);
        QTest::qWait(50);
    });
    RunModal(*box);
    QVERIFY(!pressed);
    QVERIFY(window);
    ProcessDeletes();
    QVERIFY(!window);
}

void tst_NestedWait::windowMadeSinceTheWaitBeganGoesAtOnce_data()
{
    QTest::addColumn<Goes>("go");
    QTest::newRow("unloaded") << Goes([](Waiter&) { Waiter::UnloadInstance(); });
    QTest::newRow("closed") << Goes([](Waiter& window) {
        window.close();
        ProcessDeletes();
    });
    // As a preview shown from the report window: closed under its own box, it
    // waits for that box, and no longer.
    QTest::newRow("closed under a box of its own") << Goes([](Waiter& window) {
        const QPointer<Waiter> guard(&window);
        QDialog* box = new QDialog(&window);
        QTimer::singleShot(0, box, [&window, box] {
            window.close();
            ProcessDeletes();
            box->accept();
        });
        RunModal(*box);
        QVERIFY(guard);
        ProcessDeletes(); // as the box's caller is back in the wait's event loop
    });
}

// A window made while a wait runs has no handler suspended in it: asked to go
// within that wait, it goes at once, as it would outside any wait.
void tst_NestedWait::windowMadeSinceTheWaitBeganGoesAtOnce()
{
    QFETCH(Goes, go);
    const NestedWait wait;
    Waiter& shown = Waiter::Instance(Wait());
    shown.show();
    const QPointer<Waiter> window(&shown);
    go(shown);
    QVERIFY(!window);
}

// A screen reader's Close and the answer to the window's box can land in one
// pass of the event loop: after the box, the window, closed, is not handed out
// again, though Qt deletes it only later.
void tst_NestedWait::closedAsItsBoxEndsIsNotHandedOut()
{
    Waiter& shown = Waiter::Instance(Wait());
    shown.show();
    const QPointer<Waiter> window(&shown);
    QDialog* box = new QDialog(window);
    QTimer::singleShot(0, box, [&] {
        window->close();
        box->accept();
    });
    RunModal(*box);
    QVERIFY(!Waiter::IsLoaded());
    QVERIFY(&Waiter::Instance(Wait()) != window.data());
    ProcessDeletes();
    QVERIFY(!window);
}

QTEST_MAIN(tst_NestedWait)
#include "tst_NestedWait.moc"
