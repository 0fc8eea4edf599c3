#pragma once

// Helpers for tests that drive windows.

#include <QStringList>

#include <functional>

class QTreeWidgetItem;
class QWidget;

namespace alv::test {

// Runs `work` on the next modal window once it is up, then closes that window
// if the work left it open, so a failed check cannot hang the test.
void WhenModal(std::function<void(QWidget*)> work);

// The texts of a tree node's children.
QStringList Children(QTreeWidgetItem* node);

} // namespace alv::test
