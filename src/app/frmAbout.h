#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

class URLLink;

// The about window: title, version, description and the two web links.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    static frmAbout& Instance();
    static bool IsLoaded();
    static void UnloadInstance();

    // Shows the window modally over `owner`; it unloads when closed.
    void ShowModal(QWidget* owner);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* imgLogo = nullptr;
    URLLink* URLLink1 = nullptr;
    URLLink* URLLink2 = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    explicit frmAbout(QWidget* parent = nullptr);
    void Form_Load();
    void cmdOK_Click();
};

} // namespace alv
