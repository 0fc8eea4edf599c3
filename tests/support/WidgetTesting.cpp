#include "support/WidgetTesting.h"

#include "catalog/MainWindow.h"
#include "details/frmDetails.h"
#include "reports/frmPreview.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace alv {

char* toString(const CatalogNode& node)
{
    if (!node)
        return qstrdup("(no node)");
    const QString shown = QLatin1Char('[') + node.Key() + QStringLiteral("] ") + node.Text();
    return qstrdup(shown.toUtf8().constData());
}

} // namespace alv

namespace alv::test {

void PressByAccessibility(QAbstractButton& button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void WhenModal(std::function<void(QWidget*)> work)
{
    QTimer::singleShot(0, [work] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            WhenModal(work);
            return;
        }
        work(modal);
        if (modal->isVisible())
            modal->close();
    });
}

void ProcessDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ClosePreviewWhenDone(QWidget*& owner)
{
    WhenModal([&owner](QWidget* modal) {
        owner = modal->parentWidget();
        auto* preview = qobject_cast<frmPreview*>(modal);
        QVERIFY(preview);
        QTRY_VERIFY(!preview->IsBusy());
        preview->cmdClose->click();
    });
}

HelpPage ShownHelp(const QWidget* help)
{
    HelpPage page;
    if (const auto* heading = help->findChild<QLabel*>(QStringLiteral("lblHeading1")))
        page.heading = heading->text();
    if (const auto* body = help->findChild<QLabel*>(QStringLiteral("lblBody1"))) {
        page.body = body->text();
        page.bodySize = body->font().pointSizeF();
    }
    return page;
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

QStringList Children(CatalogNode node)
{
    QStringList texts;
    for (int i = 0; node && i < node.ChildCount(); ++i)
        texts.append(node.Child(i).Text());
    return texts;
}

QStringList TreeTexts(CatalogTree& tree, CatalogNode node, const QString& indent)
{
    QStringList lines{indent + node.Text()};
    for (int i = 0; i < node.ChildCount(); ++i)
        lines += TreeTexts(tree, node.Child(i), indent + QStringLiteral("  "));
    return lines;
}

int NodesContaining(CatalogTree& tree, const QString& text)
{
    int count = 0;
    for (CatalogNode node : tree.NodesInOrder())
        count += node.Text().contains(text) ? 1 : 0;
    return count;
}

void CheckCaptionsShowWhole(QWidget& window, int count)
{
    QList<QWidget*> captioned;
    for (QLabel* label : window.findChildren<QLabel*>())
        captioned.append(label);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        captioned.append(button);
    QCOMPARE(captioned.size(), count);
    for (QWidget* widget : std::as_const(captioned)) {
        QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
        QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->objectName()));
        const QRect place(widget->mapTo(&window, QPoint()), widget->size());
        QVERIFY2(window.rect().contains(place), qPrintable(widget->objectName()));
    }
}

frmDetails& OpenAlbumDetails(const MainWindowRoles& roles, const QString& caption)
{
    frmDetails& window = frmDetails::Instance(roles);
    window.mRequest.detailsTable = QStringLiteral("tblAlbums");
    window.show();
    QCoreApplication::processEvents();
    ShowPage(window, caption);
    return window;
}

void ShowPage(frmDetails& window, const QString& caption)
{
    for (int i = 0; i < window.TabStrip->count(); ++i) {
        if (window.TabStrip->tabText(i) == caption)
            window.TabStrip->setCurrentIndex(i);
    }
    QCoreApplication::processEvents();
    QCOMPARE(window.TabStrip->tabText(window.TabStrip->currentIndex()), caption);
}

bool ShowGenre(MainWindow& window, const QString& genre)
{
    FilterQuery filter;
    filter.where = QStringLiteral(" Where tblAlbums.Genre=? ");
    filter.values = { genre };
    bool matched = false;
    return !window.FilteredTreeRebuild(filter, matched) && matched;
}

} // namespace alv::test
