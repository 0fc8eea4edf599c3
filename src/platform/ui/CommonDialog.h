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

// Everything a dialog is shown with: a snapshot of the properties at Show time.
struct CommonDialogRequest {
    CommonDialogMode mode = CommonDialogMode::Open;
    QString title;
    QString filter;       // "Text (*.txt)|*.txt|All files (*.*)|*.*"
    int filterIndex = 1;  // 1-based
    QString initDir;
    QString fileName;
    int flags = 0;
    int copies = 1;
    QFont font;
};

// What the user chose; no answer means Cancel.
struct CommonDialogAnswer {
    QStringList files;    // one file, or several for a multi-select open
    int filterIndex = 1;
    QFont font;
    int copies = 1;
};

// Shows the real dialog (widgets) or answers from a script (tests).
class ICommonDialogBackend {
public:
    virtual ~ICommonDialogBackend() = default;
    virtual std::optional<CommonDialogAnswer> Run(const CommonDialogRequest& request) = 0;
};

// The program's one common dialog. Its properties keep their values between
// uses: each caller sets what it needs and inherits the rest from the last
// caller, all but DialogTitle, which every Show takes for its own dialog alone
// (a font or printer dialog after a file dialog is not titled as that was).
// Every Show returns false when the user cancelled; callers then end their
// command silently, and no other property has changed.
class CommonDialog {
public:
    QString DialogTitle;
    QString Filter;
    int FilterIndex = 1;
    QString InitDir;
    QString FileName;     // full path of the chosen file after a Show
    int Flags = 0;
    int Copies = 1;
    QFont Font;

    [[nodiscard]] bool ShowOpen() { return Show(CommonDialogMode::Open); }
    [[nodiscard]] bool ShowSave() { return Show(CommonDialogMode::Save); }
    [[nodiscard]] bool ShowFont() { return Show(CommonDialogMode::Font); }
    [[nodiscard]] bool ShowPrinter() { return Show(CommonDialogMode::PrinterSetup); }

    QString FileTitle() const;      // the chosen file's name without its folder
    QStringList FileNames() const;  // every file of a multi-select open

    // The filter as (description, patterns) pairs, e.g. ("Text", "*.txt").
    static QList<QPair<QString, QString>> ParseFilter(const QString& filter);

private:
    bool Show(CommonDialogMode mode);
    QStringList mFiles;
};

} // namespace alv
