#pragma once

// Helpers for tests that drive windows.

#include "catalog/CatalogTree.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QWidget;

namespace alv {

class MainWindow;
class frmDetails;
struct MainWindowRoles;

// How a failed comparison of catalog nodes shows them: key and text.
char* toString(const CatalogNode& node);

} // namespace alv

namespace alv::test {

// Presses `button` as a screen reader does, through its accessible press
// action: the press lands after the button's own short delay, at a later run
// of the event loop.
void PressByAccessibility(QAbstractButton& button);

// Runs `work` on the next modal window once it is up, then closes that window
// if the work left it open, so a failed check cannot hang the test.
void WhenModal(std::function<void(QWidget*)> work);

// Closes the next modal window, which must be a report preview, once it has
// made its pages; `owner` is set to the window it was opened over.
void ClosePreviewWhenDone(QWidget*& owner);

// The control of `window` with the object name `name`; a name the window does
// not have ends the test at once.
template <class T>
T* Child(const QObject& window, const QString& name)
{
    T* child = window.findChild<T*>(name);
    if (!child)
        qFatal("%s has no %s", qPrintable(window.objectName()), qPrintable(name));
    return child;
}

// Lets windows closed from their own handlers go.
void ProcessDeletes();

// What a help window shows: its heading, its body and the body's point size.
struct HelpPage {
    QString heading;
    QString body;
    qreal bodySize = 0;
};
HelpPage ShownHelp(const QWidget* help);

// The texts of a combo box's items, in order.
QStringList Items(const QComboBox* box);
// The texts of a list's rows, in order.
QStringList Lines(const QListWidget* list);

// The texts of a tree node's children.
QStringList Children(CatalogNode node);

// The catalog tree below `node` as text: each node, its children indented.
// The albums a build still holds as rows are made first, so all of it shows.
QStringList TreeTexts(CatalogTree& tree, CatalogNode node, const QString& indent = {});

// How many nodes have a text containing `text`.
int NodesContaining(CatalogTree& tree, const QString& text);

// Checks that the window's labels and buttons, `count` of them, are shown
// whole and inside it.
void CheckCaptionsShowWhole(QWidget& window, int count);

// The details window opened from `roles` on the album their tree has
// selected, on the page whose tab reads `caption`.
frmDetails& OpenAlbumDetails(const MainWindowRoles& roles, const QString& caption);

// Filters the main window's tree to the albums of `genre` (" Where
// tblAlbums.Genre=? "), as the Filter dialog leaves it; false when the
// rebuild fails or matches nothing.
bool ShowGenre(MainWindow& window, const QString& genre);

// Turns the details window to the page whose tab reads `caption`.
void ShowPage(frmDetails& window, const QString& caption);

} // namespace alv::test
