#pragma once

#include <QMainWindow>

namespace alv {

// The main window: the catalog tree and every command of the program.
class frmDataTree : public QMainWindow {
    Q_OBJECT

public:
    static frmDataTree& Instance();
    static bool IsLoaded();
    static void UnloadInstance();

private:
    explicit frmDataTree(QWidget* parent = nullptr);
};

} // namespace alv
