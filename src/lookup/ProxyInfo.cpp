/*
 * Shows the proxy values of the CDDB control and writes them back when OK is pressed. Form_Load
 * copies the control's options into the boxes and adds a hint when the system has a proxy setting.
 * Command1_Click checks the port, changes a fresh copy of the options and hands it to the control;
 * Cancel writes nothing. The password takes a separate path, because the window tracks whether it
 * was typed into instead of showing the stored one.
 */
#include "lookup/ProxyInfo.h"

#include "base/Procedures.h"
#include "lookup/CddbService.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

ProxyInfo::ProxyInfo(QWidget* parent)
    : QDialog(parent, DialogFlags())
    , lblProxyFound(new QLabel(this))
    , lblHostPort(new QLabel(this))
    , Label1(new QLabel(QStringLiteral("Proxy Host"), this))
    , Label2(new QLabel(QStringLiteral("Port"), this))
    , Label3(new QLabel(QStringLiteral("User Name"), this))
    , Label4(new QLabel(QStringLiteral("Password"), this))
    , Label5(new QLabel(this))
    , host(new QLineEdit(this))
    , port(new QLineEdit(this))
    , username(new QLineEdit(this))
    , password(new QLineEdit(this))
    , Command1(new QPushButton(QStringLiteral("OK"), this))
    , Command2(new QPushButton(QStringLiteral("Cancel"), this))
    , mLeaveChecks(new LeaveChecks(this))
{
    setObjectName(QStringLiteral("ProxyInfo"));
    setWindowTitle(QStringLiteral("Proxy Settings"));
    // The window deletes itself once closed, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{lblProxyFound, "lblProxyFound"},
                                {lblHostPort, "lblHostPort"}, {Label1, "Label1"}, {Label2, "Label2"},
                                {Label3, "Label3"}, {Label4, "Label4"}, {Label5, "Label5"}, {host, "host"},
                                {port, "port"}, {username, "username"}, {password, "password"},
                                {Command1, "Command1"}, {Command2, "Command2"}})
        widget->setObjectName(QLatin1String(name));

    lblProxyFound->setText(QStringLiteral("Albumvault detected the following values for your proxy settings.  If you "
                                          "are having trouble connecting to CDDB, type these values into the boxes "
                                          "below and press the OK button."));
    lblProxyFound->setWordWrap(true);
    lblHostPort->setTextFormat(Qt::PlainText); // the hint comes from the environment
    QFont bold = lblHostPort->font();
    bold.setBold(true);
    lblHostPort->setFont(bold);
    lblHostPort->setStyleSheet(QStringLiteral("color: #000080;"));
    // Both hint labels stay hidden unless Form_Load finds a proxy setting to show.
    lblProxyFound->setVisible(false);
    lblHostPort->setVisible(false);
    Label5->setText(QStringLiteral("If you are getting an HTTP error, try putting the number 80 in the Port field, and "
                                   "leave the other fields blank.  Also try 8080 and 8880 in the Port field."));
    Label5->setWordWrap(true);
    password->setEchoMode(QLineEdit::Password);
    Command1->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(host, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(port, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(username, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(password, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProxyFound);
    layout->addWidget(lblHostPort);
    layout->addLayout(grid);
    layout->addWidget(Label5);
    layout->addLayout(buttons);

    mLeaveChecks->Add(port, [this] { return port_Validate(); });
    // textEdited fires for typing but not for setText or clear, so the clear() in Form_Load does
    // not count as a change of the password.
    connect(password, &QLineEdit::textEdited, this, [this] { mPasswordEdited = true; });
    connect(Command1, &QPushButton::clicked, this, &ProxyInfo::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ProxyInfo::Command2_Click);

    // Runs before the size is worked out below, because a visible hint makes the window taller.
    Form_Load();

    // The wrapped texts need their height at this width: the window opens at it and gets no smaller.
    const int width = std::max(440, minimumSizeHint().width());
    setMinimumSize(width, heightForWidth(width));
    resize(minimumSize());
    KeepFixedSize(*this);
}

void ProxyInfo::Form_Load()
{
    const ICddbOptions options = Control().GetOptions();
    host->setText(options.ProxyServer);
    username->setText(options.ProxyUserName);
    port->setText(QString::number(options.ProxyPort));
    password->clear();

    const QString hint = ProxyHintText(SystemProxySetting());
    if (!hint.isEmpty()) {
        lblProxyFound->setVisible(true);
        lblHostPort->setVisible(true);
        lblHostPort->setText(hint);
    }
    Hourglass::SetNormal();
}

// Works on a copy of the text, which CheckPortText may rewrite; the box is set again just when the
// copy came back different. This serves both as the leave check of the port box and as the first
// step of OK.
bool ProxyInfo::port_Validate()
{
    QString text = port->text();
    if (!CheckPortText(text)) {
        ShowMessage(PortMustBeNumericMessage());
        return false;
    }
    if (text != port->text())
        port->setText(text);
    return true;
}

void ProxyInfo::Command1_Click()
{
    // Enter can press the default button while the cursor is still in the port box, so the port is
    // checked here too.
    if (!port_Validate()) {
        port->setFocus();
        return;
    }
    // Starting from the control's present options keeps the settings that this window has no box
    // for.
    ICddbOptions options = Control().GetOptions();
    options.ProxyServer = host->text();
    options.ProxyUserName = username->text();
    // A text that gives no whole number, such as an empty box, is stored as port 0.
    options.ProxyPort = TextToWhole(port->text()).value_or(0);
    // The box never shows the stored password: left untouched it keeps it, edited it replaces it
    // (emptied, it removes it).
    options.ProxyPassword = mPasswordEdited ? std::optional<QString>(password->text()) : std::nullopt;
    Control().SetOptions(options);
    accept();
}

void ProxyInfo::Command2_Click()
{
    reject();
}

// OK, Cancel and the window's close button all end here, so the cursor is put back on each way
// out.
void ProxyInfo::done(int result)
{
    Hourglass::SetNormal();
    QDialog::done(result);
}

} // namespace alv
