#include "support/WidgetTesting.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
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

} // namespace alv::test
