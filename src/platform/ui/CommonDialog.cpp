/*
 * Runs a common dialog through the current backend and records in mLast what it ended with.
 * Separate helpers check a save target for write access, word the refusal, and split filter
 * strings.
 */
#include "platform/ui/CommonDialog.h"

#include "platform/ui/Seams.h"

#include <QFileInfo>

namespace alv {

std::optional<CommonDialogAnswer> CommonDialog::Show(const CommonDialogRequest& request)
{
    std::optional<CommonDialogAnswer> answer = CommonDialogBackend().Run(request);
    mLast.flags = request.flags;
    switch (request.mode) {
    case CommonDialogMode::Open:
    case CommonDialogMode::Save:
        // An answer without files counts as a cancel, so files.first() below has an element to
        // return.
        if (answer && answer->files.isEmpty())
            answer.reset();
        mLast.initDir = request.initDir;
        mLast.fileName = answer ? answer->files.first() : request.fileName;
        // After a cancel the filter index of the earlier dialog stays.
        if (answer)
            mLast.filterIndex = answer->filterIndex;
        break;
    case CommonDialogMode::PrinterSetup:
        mLast.copies = answer ? answer->copies : request.copies;
        break;
    case CommonDialogMode::Font:
        break;
    }
    return answer;
}

namespace {

// For root, isWritable can be true whatever the mode says; the owner's write bit still marks such
// a file as read-only.
bool WritableByMode(const QFileInfo& info)
{
    return info.isWritable() && info.permission(QFileDevice::WriteOwner);
}

} // namespace

ReadOnlyTarget ReadOnlySaveTarget(const QString& path)
{
    const QFileInfo file(path);
    // A file that does not exist yet is judged by its folder alone.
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
    // An unpaired last part is dropped: "Text|*.txt|All" gives only the pair Text and *.txt.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append({parts.at(i), parts.at(i + 1)});
    return pairs;
}

} // namespace alv
