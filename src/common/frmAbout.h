#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

class URLLink;

// The about window: title, version, description and the two web links.
class frmAbout : public QDialog, public SingleInstance<frmAbout> {
    Q_OBJECT

public:

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* imgLogo = nullptr;
    URLLink* URLLink1 = nullptr;
    URLLink* URLLink2 = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    friend class SingleInstance<frmAbout>;
    explicit frmAbout(QWidget* parent = nullptr);
    void Form_Load();
    void cmdOK_Click();
};

} // namespace alv
