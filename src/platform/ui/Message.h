#pragma once

#include "base/Error.h"

#include <QString>

namespace alv {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };

// The button sets of a message box; the results keep the numbers callers compare with.
enum class MsgButtons { OkOnly, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// One message box as the user sees it. An empty title shows the product name.
struct Message {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OkOnly;
    int defaultButton = 1; // 1-based position among the buttons

    bool operator==(const Message&) const = default;
};

// The buttons of a set, left to right.
QList<MsgResult> ButtonsOf(MsgButtons buttons);

// The result of the default button (the first one when the number is out of range).
MsgResult DefaultResult(const Message& message);

// The product name that an empty title shows; the program sets it at start.
void SetMessageProductName(const QString& name);

// The message with an empty title replaced by the product name.
Message WithTitle(Message message);

// An error's description alone, without a title (the box shows the product name).
Message ErrorMessage(const Error& error);

// Readable form for test failures and diagnostics.
QString Describe(const Message& message);

} // namespace alv
