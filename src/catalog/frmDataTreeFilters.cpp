// The main window's Filter menu: the two filters that ask nothing.

#include "catalog/frmDataTree.h"

#include "catalog/QuickFilters.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"

#include <QAction>

namespace alv {

namespace {

using QuickFilterRead = std::optional<Error> (*)(const QSqlDatabase&, std::optional<FilterQuery>&);

// Turns a ready-made query into a filtered tree. The read either fails, finds no filter or returns
// one; only the last touches the tree.
void RunQuickFilter(frmDataTree& window, QuickFilterRead read)
{
    std::optional<FilterQuery> filter;
    if (auto error = read(gDB, filter)) {
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // An empty result is no error: no album qualifies, so the rebuild is skipped.
    if (!filter) {
        Hourglass::SetNormal();
        ShowMessage(NoAlbumsMeetCriteria());
        return;
    }
    Hourglass::SetBusy();
    // Set by the rebuild, because a valid query can still match no album; that gives the same
    // message as having no filter.
    bool matched = false;
    const std::optional<Error> error = window.FilteredTreeRebuild(*filter, matched);
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
    else if (!matched)
        ShowMessage(NoAlbumsMeetCriteria());
}

} // namespace

// Both actions must exist before this runs; each is enabled once its handler is connected.
void frmDataTree::WireFilterCommands()
{
    const auto wire = [this](QAction* action, void (frmDataTree::*slot)()) {
        ConnectCommand(action, slot);
        action->setEnabled(true);
    };
    wire(mnuSearchShowLastAlbumsAdded, &frmDataTree::mnuSearchShowLastAlbumsAdded_Click);
    wire(mnuSearchShowRecentAlbumsAdded, &frmDataTree::mnuSearchShowRecentAlbumsAdded_Click);
}

void frmDataTree::mnuSearchShowLastAlbumsAdded_Click()
{
    // The two commands differ only in the read function they pass.
    RunQuickFilter(*this, &LastSessionFilter);
}

void frmDataTree::mnuSearchShowRecentAlbumsAdded_Click()
{
    RunQuickFilter(*this, &RecentAlbumsFilter);
}

} // namespace alv
