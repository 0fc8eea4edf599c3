#include "support/WidgetTesting.h"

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

} // namespace alv::test
