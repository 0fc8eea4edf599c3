#pragma once

#include "platform/ui/CommonDialog.h"
#include "platform/ui/IClipboard.h"
#include "platform/ui/IClock.h"
#include "platform/ui/IDesktop.h"
#include "platform/ui/IPrintDialog.h"
#include "platform/ui/IPrompter.h"

namespace alv {

// The platform seams every window goes through. Each accessor returns the
// installed implementation; until one is installed (or after installing nullptr)
// a quiet fallback answers: messages are logged and answered with their default
// button, dialogs (the print dialog too) cancel, the desktop opens nothing, the clipboard is kept in
// memory, and the clock is the system clock. The installer keeps ownership.
IPrompter& Prompter();
void SetPrompter(IPrompter* prompter);

ICommonDialogBackend& CommonDialogBackend();
void SetCommonDialogBackend(ICommonDialogBackend* backend);

IPrintDialog& PrintDialog();
void SetPrintDialog(IPrintDialog* dialog);

IDesktop& Desktop();
void SetDesktop(IDesktop* desktop);

IClipboard& Clipboard();
void SetClipboard(IClipboard* clipboard);

IClock& Clock();
void SetClock(IClock* clock);

// The main window's common dialog, one object for the whole program.
CommonDialog& CmDialog1();

// Shows a message box through the prompter; an empty title becomes the product
// name. A command that is no longer wanted (ServedWindow) is shown nothing and
// gets UnaskedResult; its input boxes give "".
MsgResult ShowMessage(const Message& message);
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OkOnly,
                 MsgIcon icon = MsgIcon::None, const QString& title = {}, int defaultButton = 1);

// The answer of a box that was not put up: the one that does nothing (Cancel,
// else No, else the first button).
MsgResult UnaskedResult(const Message& message);

// Asks for a text; an empty title becomes the product name. Cancel gives "".
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

// Opening with the desktop. A file or folder must exist; an address opens only
// for http, https and mailto. Each says at once whether the desktop's launcher
// took it, and when not, why (empty when nothing was handed over); a launcher
// that took it and then fails says why through `failed`, later.
DesktopOpen OpenFileWithDesktop(const QString& path, const DesktopFailed& failed = {});
DesktopOpen OpenFolderWithDesktop(const QString& path, const DesktopFailed& failed = {});
DesktopOpen OpenAddressWithDesktop(const QString& address, const DesktopFailed& failed = {});
bool IsOpenableAddress(const QUrl& url);

// A text or message about something the desktop did not open, followed after a
// blank line by the launcher's own words of why, when it gave some.
QString WithLauncherWords(const QString& text, const QString& failure);
Message WithLauncherWords(Message message, const QString& failure);

} // namespace alv
