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
    CommonDialog& dialog = CmDialog1();
    dialog.Filter = ExportDialogFilter();
    dialog.Flags = kExportDialogFlags;
    dialog.DialogTitle = ExportDialogTitle();
    dialog.InitDir = ProgramFolder();
    dialog.FileName = kExportDefaultName;
    // The file type stays the one the dialog returned last.
    if (!dialog.ShowSave())
        return;
    const ExportLayout layout = ExportLayoutOf(dialog.FilterIndex);
    const QString chosen = dialog.FileName;
    const QString path = ExportFileName(chosen, layout);
    // The dialog asked about the name it confirmed; a file of the name written asks here.
    if (path != chosen && QFileInfo::exists(path)
        && ShowMessage(ExportReplaceQuestion(path)) != MsgResult::Yes)
        return;
    if (ExportDropsFilter(layout, mFilterWhere))
        ShowMessage(AllAlbumsExported());

    Hourglass::SetBusy();
    ExportResult result;
    const std::optional<Error> error
        = ExportCollection(gDB, layout, mFilterWhere, mFilterValues, path, result);
    Hourglass::SetNormal();
    if (error)
        ShowMessage(ErrorMessage(*error));
    else if (result.written)
        ShowMessage(ExportFinished(result.lines, path));
}

} // namespace alv
