#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

namespace alv {

// Checks a box when the focus leaves it for another control of its window, as
// the old Validate event did: a check that refuses (it shows its own message)
// keeps the focus in the box. The focus going to a message box or another
// window checks nothing, so the check's own message never checks again. A
// button that acts on the boxes runs CheckFocused() first, since a click does
// not always take the focus.
class LeaveChecks : public QObject {
public:
    explicit LeaveChecks(QObject* parent = nullptr);

    // The check returns true when the box may be left.
    void Add(QWidget* box, std::function<bool()> check);

    // Runs the check of the box that has the focus, if it has one; false when
    // it refused (the focus then stays in the box).
    bool CheckFocused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Run(QWidget* box);

    QHash<QWidget*, std::function<bool()>> mChecks;
    bool mChecking = false;
};

} // namespace alv
