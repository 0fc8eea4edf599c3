#pragma once

#include "drawing/Canvas.h"

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace alv {

class CommonDialog;
class PrinterCanvas;

// One print command of the cover pages on the shared printer: the printer
// dialog, then one document per copy on one PrinterCanvas. Cancel and
// printing errors end the command silently.
class CoverPrintJob {
public:
    // The dialog flags of the cover and label commands: no "selection" choice,
    // copies kept with the printer's settings.
    static constexpr int kFlags = 1310724;

    explicit CoverPrintJob(CommonDialog& dialog, QPrinter& printer);
    // CmDialog1() and SharedPrinter().
    CoverPrintJob();
    ~CoverPrintJob();
    CoverPrintJob(const CoverPrintJob&) = delete;
    CoverPrintJob& operator=(const CoverPrintJob&) = delete;

    // The printer dialog with these flags and one copy. False on Cancel: nothing
    // prints. Remembers the printer's orientation after the dialog.
    [[nodiscard]] bool ShowPrinter();
    // The copies asked for in the dialog (1 before it).
    int Copies() const { return mCopies; }

    // The printer's page, for the layouts.
    Canvas& Page();
    PrinterCanvas& Printer();

    // Draws each copy: sets `orientation` when given, runs `drawCopy` (which
    // may end the document itself) and ends the document. Afterwards, and
    // after an error, a given orientation is set back to the dialog's. An
    // error aborts the half-drawn document and returns false; the copies
    // already ended stay printed.
    bool PrintCopies(const std::function<void(Canvas& page, int copy)>& drawCopy,
        std::optional<PageOrientation> orientation = std::nullopt);

    // Runs `body` under the job's error trap: an error aborts the open
    // document and returns false.
    bool Run(const std::function<void()>& body);

private:
    CommonDialog& mDialog;
    QPrinter& mPrinter;
    int mCopies = 1;
    PageOrientation mDialogOrientation = PageOrientation::Portrait;
    std::unique_ptr<PrinterCanvas> mCanvas;
};

} // namespace alv
