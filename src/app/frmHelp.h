#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

// The help window. A caller fills the heading and the body, may change the
// body's font size, and shows it modally over itself with ShowModal. Closing
// unloads it, so the next use starts again from the design texts and font.
class frmHelp : public QDialog, public SingleInstance<frmHelp> {
    Q_OBJECT

public:
    // Shows `heading` and `body` modally over `owner`.
    static void ShowText(QWidget* owner, const QString& heading, const QString& body);

    QLabel* lblHeading1 = nullptr;
    QLabel* lblBody1 = nullptr;
    QPushButton* OKButton = nullptr;

private:
    friend class SingleInstance<frmHelp>;
    explicit frmHelp(QWidget* parent = nullptr);
    void OKButton_Click();
};

} // namespace alv
