#include "support/WidgetTesting.h"

#include "catalog/CatalogTree.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWidget>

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

QStringList Children(QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

QStringList TreeTexts(CatalogTree& tree, QTreeWidgetItem* node, const QString& indent)
{
    tree.MakeAlbums(node);
    QStringList lines{indent + node->text(0)};
    for (int i = 0; i < node->childCount(); ++i)
        lines += TreeTexts(tree, node->child(i), indent + QStringLiteral("  "));
    return lines;
}

} // namespace alv::test
