#pragma once

#include "platform/ui/SingleInstance.h"

#include <QWidget>

class QLabel;

namespace alv {

// "Please wait..." without title bar, shown by a command before slow work and
// unloaded by the code that finishes the work. It does nothing by itself.
class frmWait : public QWidget, public SingleInstance<frmWait> {
    Q_OBJECT

public:

    // Shows the window without waiting and paints it before the caller goes on;
    // nothing for a command that is no longer wanted (ServedWindow).
    void ShowAndRepaint();

    QLabel* lblWait = nullptr;

private:
    friend class SingleInstance<frmWait>;
    explicit frmWait(QWidget* parent = nullptr);
};

} // namespace alv
