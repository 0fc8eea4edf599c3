/*
 * Writes the collection to a file the user names. The save dialog gives both the name and, through
 * its file type, the layout; the layout may change the name, and a notice appears if it drops the
 * tree's filter. Only then does the export run, under the hourglass, and its outcome is reported.
 */
#include "catalog/frmDataTree.h"

#include "catalog/Export.h"
#include "collection/Database.h"
#include "collection/Paths.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"

#include <QFileInfo>

namespace alv {

void frmDataTree::mnuFileExport_Click()
{
    // It opens on the file type the dialog returned last.
    CommonDialog& dialog = CmDialog1();
    const std::optional<CommonDialogAnswer> answer = dialog.Show({ .mode = CommonDialogMode::Save,
        .title = ExportDialogTitle(),
        .filter = ExportDialogFilter(),
        .filterIndex = dialog.LastFilterIndex(),
        .initDir = ProgramFolder(),
        .fileName = kExportDefaultName,
        .flags = kExportDialogFlags });
    if (!answer)
        return;
    const ExportLayout layout = ExportLayoutOf(answer->filterIndex);
    const QString chosen = answer->files.first();
    // If this turns list into list.txt, the dialog has not asked about list.txt, hence the second
    // question below.
    const QString path = ExportFileName(chosen, layout);
    // The dialog asked about the name it confirmed; a file of the name written asks here.
    if (path != chosen && QFileInfo::exists(path)
        && ShowMessage(ExportReplaceQuestion(path)) != MsgResult::Yes)
        return;
    if (ExportDropsFilter(layout, mFilter.where))
        ShowMessage(AllAlbumsExported());

    Hourglass::SetBusy();
    ExportResult result;
    const std::optional<Error> error
        = ExportCollection(gDB, layout, mFilter.where, mFilter.values, path, result);
    // Set back before either message appears. With no error and nothing written, neither is shown.
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
    else if (result.written)
        ShowMessage(ExportFinished(result.lines, path));
}

} // namespace alv
