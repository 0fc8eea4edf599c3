#include "platform/ui/CommonDialog.h"

#include "platform/ui/Seams.h"

#include <QFileInfo>

#include <utility>

namespace alv {

bool CommonDialog::Show(CommonDialogMode mode)
{
    CommonDialogRequest request;
    request.mode = mode;
    // A title names the one dialog it was set for: the next, of whatever
    // kind, shows its own title or the desktop's default.
    request.title = std::exchange(DialogTitle, QString());
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.initDir = InitDir;
    request.fileName = FileName;
    request.flags = Flags;
    request.copies = Copies;
    request.font = Font;

    const std::optional<CommonDialogAnswer> answer = CommonDialogBackend().Run(request);
    if (!answer)
        return false;

    switch (mode) {
    case CommonDialogMode::Open:
    case CommonDialogMode::Save:
        if (answer->files.isEmpty())
            return false;
        mFiles = answer->files;
        FileName = mFiles.first();
        FilterIndex = answer->filterIndex;
        break;
    case CommonDialogMode::Font:
        Font = answer->font;
        break;
    case CommonDialogMode::PrinterSetup:
        Copies = answer->copies;
        break;
    }
    return true;
}

QString CommonDialog::FileTitle() const
{
    return FileName.isEmpty() ? QString() : QFileInfo(FileName).fileName();
}

QStringList CommonDialog::FileNames() const
{
    // A caller may have set FileName since the last dialog; that name wins.
    if (!mFiles.isEmpty() && mFiles.first() == FileName)
        return mFiles;
    return FileName.isEmpty() ? QStringList() : QStringList{FileName};
}

namespace {

bool WritableByMode(const QFileInfo& info)
{
    return info.isWritable() && info.permission(QFileDevice::WriteOwner);
}

} // namespace

ReadOnlyTarget ReadOnlySaveTarget(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() && !WritableByMode(file))
        return ReadOnlyTarget::File;
    const QFileInfo folder(file.absolutePath());
    if (folder.isDir() && !WritableByMode(folder))
        return ReadOnlyTarget::Folder;
    return ReadOnlyTarget::None;
}

Message ReadOnlyRefusal(const QString& path, ReadOnlyTarget target, const QString& title)
{
    const QString why = target == ReadOnlyTarget::File
        ? QStringLiteral("\r\nThis file is set to read-only.\r\nTry again with a different file name.")
        : QStringLiteral("\r\nThis folder is read-only, so nothing can be saved in it.\r\nTry again with a "
                         "different folder.");
    return Message { title, path + why, MsgIcon::Exclamation, MsgButtons::OkOnly, 1 };
}

QList<QPair<QString, QString>> CommonDialog::ParseFilter(const QString& filter)
{
    QList<QPair<QString, QString>> pairs;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append({parts.at(i), parts.at(i + 1)});
    return pairs;
}

} // namespace alv
