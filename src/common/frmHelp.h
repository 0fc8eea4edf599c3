#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace alv {

// How large the help body is drawn: its usual 9.75 points, or 8 points for
// the longest texts.
enum class HelpBody { Normal, Small };

// The help window: a heading and a body, shown modally over its opener.
// Closing unloads it, so the next use starts again from the window's own
// texts and its usual font.
class frmHelp : public QDialog, public SingleInstance<frmHelp> {
    Q_OBJECT

public:
    // Shows `heading` and `body` modally over `owner`.
    static void ShowText(
        QWidget* owner, const QString& heading, const QString& body, HelpBody size = HelpBody::Normal);

    QPushButton* OKButton = nullptr;

private:
    friend class SingleInstance<frmHelp>;
    explicit frmHelp(QWidget* parent = nullptr);
    void OKButton_Click();

    QLabel* lblHeading1 = nullptr;
    QLabel* lblBody1 = nullptr;
};

} // namespace alv
