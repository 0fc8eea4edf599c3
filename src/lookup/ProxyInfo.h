#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace alv {

class LeaveChecks;

// Proxy Settings: the proxy host, port, user name and password the CDDB
// control goes through. The values live in the control's option set only.
class ProxyInfo : public QDialog, public SingleInstance<ProxyInfo> {
    Q_OBJECT

public:

    QLabel* lblProxyFound;
    QLabel* lblHostPort;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* host;
    QLineEdit* port;
    QLineEdit* username;
    QLineEdit* password;
    QPushButton* Command1;
    QPushButton* Command2;

public slots:
    void Command1_Click();

protected:
    void done(int result) override;

private:
    friend class SingleInstance<ProxyInfo>;
    explicit ProxyInfo(QWidget* parent = nullptr);
    void Form_Load();
    void Command2_Click();
    // True when the port passes; otherwise shows the refusal and keeps the focus in the box.
    bool port_Validate();

    LeaveChecks* mLeaveChecks;
    bool mPasswordEdited = false; // typed into since the window opened
};

} // namespace alv
