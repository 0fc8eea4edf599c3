#pragma once

#include <QWidget>

class QLabel;

namespace alv {

// "Please wait..." without title bar, shown by a command before slow work and
// unloaded by the code that finishes the work. It does nothing by itself.
class frmWait : public QWidget {
    Q_OBJECT

public:
    static frmWait& Instance();
    static bool IsLoaded();
    static void UnloadInstance();

    // Shows the window without waiting and paints it before the caller goes on.
    void ShowAndRepaint();

    QLabel* lblWait = nullptr;

private:
    explicit frmWait(QWidget* parent = nullptr);
};

} // namespace alv
