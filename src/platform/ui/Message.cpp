/*
 * Holds the rules of message boxes apart from any window: which buttons a set has, which one is
 * the default, and how an empty title is filled in. The product name is shared state that
 * WithTitle reads at each call, so it has to be set before the first message is titled.
 */
#include "platform/ui/Message.h"

#include <QList>

namespace alv {

QList<MsgResult> ButtonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkOnly: return {MsgResult::Ok};
    case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    // Reached only by a value outside the enum.
    return {MsgResult::Ok};
}

MsgResult DefaultResult(const Message& message)
{
    const QList<MsgResult> results = ButtonsOf(message.buttons);
    // For YesNo, default 2 gives index 1, No; 0 or 3 falls back to Yes.
    const int index = message.defaultButton - 1;
    return (index >= 0 && index < results.size()) ? results.at(index) : results.first();
}

namespace {
QString sProductName;
} // namespace

void SetMessageProductName(const QString& name)
{
    sProductName = name;
}

Message WithTitle(Message message)
{
    if (message.title.isEmpty())
        message.title = sProductName;
    return message;
}

Message ErrorMessage(const Error& error)
{
    return Message{QString(), error.description};
}

QString Describe(const Message& message)
{
    // Indexed by the value of MsgIcon, so the order must match that enum.
    static const char* const icons[] = {"none", "critical", "question", "exclamation", "information"};
    return QStringLiteral("[%1] title=\"%2\" buttons=%3 default=%4 text=\"%5\"")
        .arg(QLatin1String(icons[static_cast<int>(message.icon)]), message.title)
        .arg(static_cast<int>(message.buttons))
        .arg(message.defaultButton)
        .arg(message.text);
}

} // namespace alv
