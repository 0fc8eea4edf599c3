#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

class URLLink;

// The CDDB window: how the program uses the lookup service, with a link to the
// service's own pages.
class frmAboutCDDB : public QDialog, public SingleInstance<frmAboutCDDB> {
    Q_OBJECT

public:

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    URLLink* URLLink1;
    QPushButton* OKButton;

private:
    friend class SingleInstance<frmAboutCDDB>;
    explicit frmAboutCDDB(QWidget* parent = nullptr);
    void Form_Load();
    void OKButton_Click();
};

} // namespace alv
