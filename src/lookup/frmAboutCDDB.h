#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

// The CDDB window: how the program uses the lookup service, with a link to the
// service's own pages.
class frmAboutCDDB : public QDialog {
    Q_OBJECT

public:
    static frmAboutCDDB& Instance();
    static bool IsLoaded();
    static void UnloadInstance();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* URLLink1;
    QPushButton* OKButton;

private:
    explicit frmAboutCDDB(QWidget* parent = nullptr);
    void Form_Load();
    void OKButton_Click();
    void URLLink1_Click();
};

} // namespace alv
