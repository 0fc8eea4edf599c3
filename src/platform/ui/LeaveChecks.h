#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

class QWidget;

namespace alv {

// Checks a box when the focus leaves it for another control of its window: a
// check that refuses (it shows its own message) keeps the focus in the box,
// and the click that moved the focus away does nothing (a check box it landed
// on does not toggle). The focus going to a
// message box or another window checks nothing, so the check's own message
// never checks again. What acts without taking the focus (a button that takes
// the focus only from the keyboard, a tab strip, closing the window) runs
// CheckFocused() first, or is guarded with Guard().
// Drops the rest of the click whose press is being delivered (the press, its
// release), for a check that refused to let the focus go when that press took it.
void DropClickInProgress(QObject* parent);

class LeaveChecks : public QObject {
public:
    explicit LeaveChecks(QObject* parent = nullptr);

    // The check returns true when the box may be left.
    void Add(QWidget* box, std::function<bool()> check);

    // Runs the check of the box that has the focus, if it has one; false when
    // it refused (the focus then stays in the box).
    bool CheckFocused();

    // A press, wheel turn or key on `control` runs CheckFocused() first and
    // is dropped when the check refuses.
    void Guard(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Run(QWidget* box);

    QHash<QWidget*, std::function<bool()>> mChecks;
    QSet<QObject*> mGuarded;
    bool mChecking = false;
};

} // namespace alv
