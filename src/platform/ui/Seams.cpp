/*
 * Keeps one slot for each platform service and routes the program's messages, input boxes and
 * desktop requests through them. An accessor gives the installed implementation or the slot's
 * fallback, so callers need no null check. The helpers below add the shared rules before they
 * reach a service: whether the command is still wanted, which title a box gets, and which paths
 * and addresses may be opened.
 */
#include "platform/ui/Seams.h"

#include "base/Log.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/SystemSeams.h"

#include <QFileInfo>

namespace alv {

namespace {

// Used when no window system is there to ask: records and takes the default.
class LoggingPrompter : public IPrompter {
public:
    MsgResult ShowMessage(const Message& message) override
    {
        qCWarning(lcAlv).noquote() << "message box:" << Describe(message);
        return DefaultResult(message);
    }
    QString InputBox(const QString& prompt, const QString&, const QString&) override
    {
        qCWarning(lcAlv).noquote() << "input box cancelled:" << prompt;
        return {};
    }
};

// Gives the same empty answer as a user's cancel, so callers need no special case for a missing
// window system.
class CancellingDialogs : public ICommonDialogBackend {
public:
    std::optional<CommonDialogAnswer> Run(const CommonDialogRequest&) override { return std::nullopt; }
};

class CancellingPrintDialog : public IPrintDialog {
public:
    std::optional<QList<int>> Run(QPrinter&, int, QWidget*) override { return std::nullopt; }
};

class NoDesktop : public IDesktop {
public:
    DesktopOpen OpenUrl(const QUrl& url, const DesktopFailed&) override
    {
        qCWarning(lcAlv).noquote() << "no desktop to open" << url.toDisplayString();
        // The refusal is complete at once, so the failure callback is not used.
        return { false, QStringLiteral("There is no desktop to open it.") };
    }
};

// Text and image are held apart: setting one leaves the other, and only Clear drops both.
class MemoryClipboard : public IClipboard {
public:
    void Clear() override { mText.clear(); mImage = {}; }
    void SetText(const QString& text) override { mText = text; }
    QString Text() const override { return mText; }
    void SetImage(const QImage& image) override { mImage = image; }
    QImage Image() const override { return mImage; }

private:
    QString mText;
    QImage mImage;
};

// A plain pointer beside a fallback built on the first get(), even when something is installed.
// The installed object is not owned, so it must outlive its use or be replaced first. A reference
// taken from get() before a change still names the former object.
template <typename Interface, typename Fallback>
struct Slot {
    Interface* installed = nullptr;
    Interface& get()
    {
        static Fallback fallback;
        return installed ? *installed : fallback;
    }
};

Slot<IPrompter, LoggingPrompter> sPrompter;
Slot<ICommonDialogBackend, CancellingDialogs> sDialogs;
Slot<IPrintDialog, CancellingPrintDialog> sPrintDialog;
Slot<IDesktop, NoDesktop> sDesktop;
Slot<IClipboard, MemoryClipboard> sClipboard;
// The fallback clock's timer starts when that clock is built, so elapsed times taken before and
// after SetClock have different starting points and must not be compared.
Slot<IClock, SystemClock> sClock;

} // namespace

IPrompter& Prompter() { return sPrompter.get(); }
void SetPrompter(IPrompter* prompter) { sPrompter.installed = prompter; }
ICommonDialogBackend& CommonDialogBackend() { return sDialogs.get(); }
void SetCommonDialogBackend(ICommonDialogBackend* backend) { sDialogs.installed = backend; }
IPrintDialog& PrintDialog()
{
    return sPrintDialog.get();
}
void SetPrintDialog(IPrintDialog* dialog)
{
    sPrintDialog.installed = dialog;
}
IDesktop& Desktop() { return sDesktop.get(); }
void SetDesktop(IDesktop* desktop) { sDesktop.installed = desktop; }
IClipboard& Clipboard() { return sClipboard.get(); }
void SetClipboard(IClipboard* clipboard) { sClipboard.installed = clipboard; }
IClock& Clock() { return sClock.get(); }
void SetClock(IClock* clock) { sClock.installed = clock; }

MsgResult UnaskedResult(const Message& message)
{
    const QList<MsgResult> results = ButtonsOf(message.buttons);
    // The order matters: a box with both Cancel and No gets Cancel. This ignores the message's
    // default button, which LoggingPrompter would take, as that one could start something.
    for (const MsgResult quiet : { MsgResult::Cancel, MsgResult::No }) {
        if (results.contains(quiet))
            return quiet;
    }
    return results.first();
}

CommonDialog& CmDialog1()
{
    static CommonDialog dialog;
    return dialog;
}

MsgResult ShowMessage(const Message& message)
{
    // Tested before the prompter is touched, so an unwanted command neither opens a box nor waits
    // for an answer.
    if (!ServedWindow::Wanted())
        return UnaskedResult(message);
    return Prompter().ShowMessage(WithTitle(message));
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 int defaultButton)
{
    // Message takes the icon before the buttons, the reverse of this function's parameters.
    return ShowMessage(Message{title, text, icon, buttons, defaultButton});
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (!ServedWindow::Wanted())
        return {};
    // WithTitle works on messages, so an empty one is passed through it just to get the title it
    // fills in.
    return Prompter().InputBox(prompt, title.isEmpty() ? WithTitle({}).title : title, defaultText);
}

DesktopOpen OpenFileWithDesktop(const QString& path, const DesktopFailed& failed)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // The path is made absolute because a file URL carries no working directory; fromLocalFile
    // keeps characters such as # and % as part of the name.
    return Desktop().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()), failed);
}

DesktopOpen OpenFolderWithDesktop(const QString& path, const DesktopFailed& failed)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {};
    return Desktop().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()), failed);
}

// Lets through only web addresses with a host and mail addresses with something after "mailto:". A
// file URL is refused here, as is a text without a scheme.
bool IsOpenableAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return false;
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QString WithLauncherWords(const QString& text, const QString& failure)
{
    return failure.isEmpty() ? text : text + QStringLiteral("\n\n") + failure;
}

Message WithLauncherWords(Message message, const QString& failure)
{
    // The message is a copy, so the caller's own stays unchanged; an empty failure leaves the text
    // as it was.
    message.text = WithLauncherWords(message.text, failure);
    return message;
}

DesktopOpen OpenAddressWithDesktop(const QString& address, const DesktopFailed& failed)
{
    // Strict parsing refuses a malformed address instead of repairing it, so blanks around it, as
    // from pasted text, are trimmed first.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!IsOpenableAddress(url))
        return {};
    return Desktop().OpenUrl(url, failed);
}

} // namespace alv
