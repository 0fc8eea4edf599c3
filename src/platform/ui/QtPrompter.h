#pragma once

#include "platform/ui/IPrompter.h"

class QWidget;

namespace alv {

// Message and input boxes as Qt dialogs, owned by the active window.
class QtPrompter : public IPrompter {
public:
    MsgResult ShowMessage(const Message& message) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
};

} // namespace alv
