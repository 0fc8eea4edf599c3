/*
 * Answers requests for files, a font, printer setup or a page range by running Qt's own dialogs.
 * QtCommonDialog::Run picks the dialog by the request's mode; file requests go on to
 * RunFileDialog, which gets its filter list from QtNameFilters. Answers are optionals that stay
 * empty when the user cancels. Printer setup works on the one SharedPrinter, while QtPrintDialog
 * works on the printer its caller hands it.
 */
#include "platform/ui/QtCommonDialog.h"

#include "platform/ui/ModalDialog.h"
#include "platform/ui/Seams.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>

namespace alv {

namespace {

// A run of semicolons and blanks is one separator and empty parts are dropped, so "*.mdb; *.mda;"
// gives just "*.mdb" and "*.mda".
QStringList SplitPatterns(const QString& patterns)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return patterns.split(separators, Qt::SkipEmptyParts);
}

} // namespace

QStringList QtNameFilters(const QString& filter)
{
    QStringList filters;
    for (const auto& [description, patterns] : CommonDialog::ParseFilter(filter)) {
        const QStringList list = SplitPatterns(patterns);
        QString name = description.trimmed();
        // A description that ends with patterns gives way to the patterns
        // really used, so they show once.
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        if (name.endsWith(QLatin1Char(')')) && open >= 0) {
            // Takes the text between the parentheses: for "Database Files (*.mdb)" open is 15 and
            // the size 22, so 5 characters from 16 on give "*.mdb".
            const QStringList shown = SplitPatterns(name.mid(open + 1, name.size() - open - 2));
            const bool same
                = shown.join(QLatin1Char(' ')).compare(list.join(QLatin1Char(' ')), Qt::CaseInsensitive) == 0;
            // Wildcards mark a pattern list even when it differs from the real one: "Pictures
            // (*.bmp)" with *.bmp;*.gif becomes "Pictures (*.bmp *.gif)", while "Text (old)" keeps
            // its parentheses. The comparison above catches lists without wildcards.
            const bool wildcards
                = !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [](const QString& item) {
                      return item.contains(QLatin1Char('*')) || item.contains(QLatin1Char('?'));
                  });
            if (same || wildcards)
                name = name.left(open).trimmed();
        }
        // Qt reads the patterns from the last parentheses, separated by blanks.
        const QString shownPatterns = QLatin1Char('(') + list.join(QLatin1Char(' ')) + QLatin1Char(')');
        filters.append(name.isEmpty() ? shownPatterns : name + QLatin1Char(' ') + shownPatterns);
    }
    return filters;
}

namespace {

std::optional<CommonDialogAnswer> RunFileDialog(const CommonDialogRequest& request)
{
    const bool saving = request.mode == CommonDialogMode::Save;
    OwnedDialog<QFileDialog> dialog(QApplication::activeWindow(), request.title);
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (saving)
        dialog->setFileMode(QFileDialog::AnyFile);
    else if (request.flags & CdlFlags::AllowMultiselect)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else
        dialog->setFileMode(QFileDialog::ExistingFile);
    if (saving && !(request.flags & CdlFlags::OverwritePrompt))
        dialog->setOption(QFileDialog::DontConfirmOverwrite);

    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // filterIndex counts from 1, the list from 0. With three filters, 0 becomes 1 and 7
        // becomes 3, so at() stays in range.
        const int index = qBound(1, request.filterIndex, static_cast<int>(filters.size()));
        dialog->selectNameFilter(filters.at(index - 1));
    }
    const QFileInfo current(request.fileName);
    if (!request.initDir.isEmpty())
        dialog->setDirectory(request.initDir);
    else if (current.isAbsolute())
        dialog->setDirectory(current.absolutePath());
    // Only the name part is selected, as the folder is settled above, where initDir wins over the
    // folder in fileName.
    if (!request.fileName.isEmpty())
        dialog->selectFile(current.fileName());

    // A refused name shows why and asks again, as the dialog stays where it was.
    for (;;) {
        if (dialog.Exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        if (!saving || !(request.flags & CdlFlags::NoReadOnlyReturn))
            break;
        const QString chosen = dialog->selectedFiles().first();
        const ReadOnlyTarget target = ReadOnlySaveTarget(chosen);
        if (target == ReadOnlyTarget::None)
            break;
        ShowMessage(ReadOnlyRefusal(chosen, target, request.title));
    }
    CommonDialogAnswer answer;
    answer.files = dialog->selectedFiles();
    // Back to counting from 1; a selected filter that is not in the list makes indexOf give -1,
    // and so the answer 0.
    answer.filterIndex = filters.isEmpty()
        ? request.filterIndex
        : static_cast<int>(filters.indexOf(dialog->selectedNameFilter())) + 1;
    return answer;
}

} // namespace

QPrinter& SharedPrinter()
{
    // Built on the first call, which must come after the application object exists, as QPrinter
    // needs it.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

std::optional<QList<int>> QtPrintDialog::Run(QPrinter& printer, int pageCount, QWidget* owner)
{
    // A page count of 0 or less counts as one page, so the range given to the dialog never runs
    // backwards.
    const int last = qMax(1, pageCount);
    // Each printout starts from all pages, whatever the last one printed.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    OwnedDialog<QPrintDialog> dialog(&printer, owner ? owner : QApplication::activeWindow());
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(1, last);
    if (dialog.Exec() != QDialog::Accepted)
        return std::nullopt;
    QList<int> pages;
    // The dialog leaves the user's choice in the printer. Ranges are cut to the document: with
    // last at 5, "2-3,5-9" gives 2, 3 and 5. A page-range choice without ranges counts as all
    // pages.
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty()) {
        for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
            for (int page = qMax(1, range.from); page <= qMin(last, range.to); ++page)
                pages.append(page);
    } else {
        for (int page = 1; page <= last; ++page)
            pages.append(page);
    }
    return pages;
}

std::optional<CommonDialogAnswer> QtCommonDialog::Run(const CommonDialogRequest& request)
{
    switch (request.mode) {
    case CommonDialogMode::Open:
    case CommonDialogMode::Save:
        return RunFileDialog(request);
    case CommonDialogMode::Font: {
        OwnedDialog<QFontDialog> dialog(request.font, QApplication::activeWindow());
        if (!request.title.isEmpty())
            dialog->setWindowTitle(request.title);
        if (dialog.Exec() != QDialog::Accepted)
            return std::nullopt;
        CommonDialogAnswer answer;
        answer.font = dialog->selectedFont();
        return answer;
    }
    case CommonDialogMode::PrinterSetup: {
        QPrinter& printer = SharedPrinter();
        // Set before the dialog opens so that it starts from the requested number, at least 1; the
        // user's number is read back from the printer afterwards.
        printer.setCopyCount(qMax(1, request.copies));
        OwnedDialog<QPrintDialog> dialog(&printer, QApplication::activeWindow());
        if (!request.title.isEmpty())
            dialog->setWindowTitle(request.title);
        if (dialog.Exec() != QDialog::Accepted)
            return std::nullopt;
        CommonDialogAnswer answer;
        answer.copies = printer.copyCount();
        return answer;
    }
    }
    // Reached only by a mode without a case above; the caller sees it as a cancel.
    return std::nullopt;
}

} // namespace alv
