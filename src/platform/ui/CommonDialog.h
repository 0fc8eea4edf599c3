#pragma once

#include "platform/ui/Message.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace alv {

enum class CommonDialogMode { Open, Save, Font, PrinterSetup };

// Dialog flags callers set by number; all but HideReadOnly and Explorer change
// what our dialogs do (they never show a read-only box and have one look).
namespace CdlFlags {
constexpr int OverwritePrompt = 0x2;
constexpr int HideReadOnly = 0x4;
constexpr int AllowMultiselect = 0x200;
constexpr int PathMustExist = 0x800;
constexpr int FileMustExist = 0x1000;
constexpr int PrintSetup = 0x40;
constexpr int NoReadOnlyReturn = 0x8000; // a save refuses a read-only file or folder
constexpr int Explorer = 0x80000;
} // namespace CdlFlags

// What makes a save dialog with NoReadOnlyReturn refuse a name: the file
// exists and is read-only, or the folder it would go into is. A missing write
// bit for the owner counts as read-only even where the program's rights would
// let it write.
enum class ReadOnlyTarget { None, File, Folder };
ReadOnlyTarget ReadOnlySaveTarget(const QString& path);

// The message shown before the dialog asks again, titled like the dialog.
Message ReadOnlyRefusal(const QString& path, ReadOnlyTarget target, const QString& title);

// Everything a dialog is shown with, handed whole by each caller.
struct CommonDialogRequest {
    CommonDialogMode mode = CommonDialogMode::Open;
    QString title {};     // empty: the desktop's own
    QString filter {};    // "Text (*.txt)|*.txt|All files (*.*)|*.*"
    int filterIndex = 1;  // 1-based
    QString initDir {};
    QString fileName {};
    int flags = 0;
    int copies = 1;
    QFont font {};
};

// What the user chose; no answer means Cancel.
struct CommonDialogAnswer {
    QStringList files;    // one file, or several for a multi-select open
    int filterIndex = 1;
    QFont font {};
    int copies = 1;
};

// Shows the real dialog (widgets) or answers from a script (tests).
class ICommonDialogBackend {
public:
    virtual ~ICommonDialogBackend() = default;
    virtual std::optional<CommonDialogAnswer> Run(const CommonDialogRequest& request) = 0;
};

// The program's one common dialog. Each Show takes its whole request; what
// a caller means to take from an earlier use it asks for by name.
class CommonDialog {
public:
    // No answer means Cancel (an open or save with no file too); callers then
    // end their command silently.
    std::optional<CommonDialogAnswer> Show(const CommonDialogRequest& request);

    // The last file dialog's file name (the one chosen, else the one offered)
    // and folder, and the file type a file dialog last returned.
    QString LastFileName() const { return mLast.fileName; }
    int LastFilterIndex() const { return mLast.filterIndex; }
    QString LastFolder() const { return mLast.initDir; }
    // The flags of the last dialog of any kind, and the copies of the last
    // printer dialog (asked for, else offered).
    int LastFlags() const { return mLast.flags; }
    int LastCopies() const { return mLast.copies; }

    // The filter as (description, patterns) pairs, e.g. ("Text", "*.txt").
    static QList<QPair<QString, QString>> ParseFilter(const QString& filter);

private:
    CommonDialogRequest mLast;
};

} // namespace alv
