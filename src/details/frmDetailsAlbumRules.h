#pragma once

// Shared by the two files of the album pages: the boxes' editing rules and
// the few widget helpers both need.

#include "base/Error.h"

#include <QComboBox>

#include <functional>
#include <optional>

namespace alv {

class LeaveChecks;
class frmDetails;

// A list-only combo box that asks before its list drops down and before a
// typed character reaches it; a refusal drops the key or keeps the list shut.
class GuardedComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    std::function<bool()> mayDropDown;
    std::function<bool()> mayType;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Connects the editing rules of the album and Misc. pages: change flags from
// the user's edits, the rating, the genre and sub-genre rules and the checks
// made when the focus leaves a box.
void ConnectAlbumRules(frmDetails& window, LeaveChecks& leaveChecks);

// Loads the sub-genres of `genre` into the sub-genre box, nothing selected.
std::optional<Error> LoadSubGenres(frmDetails& window, const QString& genre);

} // namespace alv
