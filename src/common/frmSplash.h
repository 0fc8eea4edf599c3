#pragma once

#include "platform/ui/SingleInstance.h"

#include <QWidget>

class QFrame;
class QLabel;

namespace alv {

// The splash window shown while the program starts. Start-up shows it with
// ShowAndRepaint and unloads it with UnloadInstance (harmless when the user
// has closed it already); a key press or a click on it unloads it at once.
class frmSplash : public QWidget, public SingleInstance<frmSplash> {
    Q_OBJECT

public:

    // Shows the window without waiting and paints it before the caller goes on.
    void ShowAndRepaint();

    QFrame* Frame1 = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblLoading = nullptr;
    QLabel* imgLogo = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmSplash>;
    explicit frmSplash(QWidget* parent = nullptr);
    void Form_Load();
    void Form_KeyPress();
    void Frame1_Click();
    void Unload();
};

} // namespace alv
