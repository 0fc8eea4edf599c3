#pragma once

#include "platform/ui/Message.h"

namespace alv {

// Shows message boxes and input boxes. Windows never call QMessageBox directly,
// so tests can answer from a script and compare the exact texts.
class IPrompter {
public:
    virtual ~IPrompter() = default;
    // The message arrives with its title already filled in (see ShowMessage).
    virtual MsgResult ShowMessage(const Message& message) = 0;
    // Returns the typed text; Cancel gives an empty text.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
};

} // namespace alv
