#pragma once

// Helpers for tests that drive windows.

#include <QStringList>

#include <functional>

class QTreeWidgetItem;
class QWidget;

namespace alv {
class CatalogTree;
}

namespace alv::test {

// Runs `work` on the next modal window once it is up, then closes that window
// if the work left it open, so a failed check cannot hang the test.
void WhenModal(std::function<void(QWidget*)> work);

// The texts of a tree node's children.
QStringList Children(QTreeWidgetItem* node);

// The catalog tree below `node` as text: each node, its children indented.
// The albums a build still holds as rows are made first, so all of it shows.
QStringList TreeTexts(CatalogTree& tree, QTreeWidgetItem* node, const QString& indent = {});

} // namespace alv::test
