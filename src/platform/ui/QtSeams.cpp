/*
 * Hands the Qt-backed implementations to the seams' setters, so that later calls through the
 * accessors reach them instead of the fallbacks.
 */
#include "platform/ui/QtSeams.h"

#include "platform/cdaudio/QtSoundOutput.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/Seams.h"
#include "platform/ui/SystemSeams.h"

namespace alv {

void InstallQtSeams()
{
    // Static because the setters store bare pointers, which must stay valid after this function
    // returns.
    static QtPrompter prompter;
    static QtCommonDialog dialogs;
    static QtPrintDialog printDialog;
    static QtDesktop desktop;
    static QtClipboard clipboard;
    static SystemClock clock;
    SetPrompter(&prompter);
    SetCommonDialogBackend(&dialogs);
    SetPrintDialog(&printDialog);
    SetDesktop(&desktop);
    SetClipboard(&clipboard);
    SetClock(&clock);
    InstallQtSoundOutput();
}

} // namespace alv
