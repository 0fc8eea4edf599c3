/*
 * Runs a print command in two stages: the dialog fixes the number of copies and the orientation to
 * return to, then each copy is drawn and ended as a document of its own. The canvas is made on
 * first use and shared by the copies. Drawing runs inside one error trap, which turns an exception
 * into an abort and a false result. ShowPrinter belongs before the drawing, because it drops the
 * canvas and with it a document still open there.
 */
#include "drawing/CoverPrintJob.h"

#include "drawing/PrinterCanvas.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"

#include <QPrinter>

#include <exception>

namespace alv {

CoverPrintJob::CoverPrintJob(CommonDialog& dialog, QPrinter& printer) : mDialog(dialog), mPrinter(printer) { }

CoverPrintJob::CoverPrintJob() : CoverPrintJob(CmDialog1(), SharedPrinter()) { }

CoverPrintJob::~CoverPrintJob() = default;

bool CoverPrintJob::ShowPrinter()
{
    const std::optional<CommonDialogAnswer> answer
        = mDialog.Show({ .mode = CommonDialogMode::PrinterSetup, .flags = kFlags, .copies = 1 });
    if (!answer)
        return false;
    // A count below 1 is raised to 1, so PrintCopies enters its loop at least once.
    mCopies = std::max(1, answer->copies);
    mPrinter.setCopyCount(1);
    // A canvas made after the dialog takes the file name chosen in it.
    mCanvas.reset();
    mDialogOrientation = Printer().Orientation();
    return true;
}

PrinterCanvas& CoverPrintJob::Printer()
{
    if (!mCanvas)
        mCanvas = std::make_unique<PrinterCanvas>(mPrinter);
    return *mCanvas;
}

Canvas& CoverPrintJob::Page()
{
    return Printer();
}

bool CoverPrintJob::Run(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception&) {
        // Silent by the convention of the print commands: the copies
        // already ended stay printed, the half-drawn one goes.
        Printer().Abort();
        return false;
    }
}

bool CoverPrintJob::PrintCopies(
    const std::function<void(Canvas&, int)>& drawCopy, std::optional<PageOrientation> orientation)
{
    const bool printed = Run([&] {
        for (int copy = 1; copy <= mCopies; ++copy) {
            if (orientation)
                Page().SetOrientation(*orientation);
            drawCopy(Page(), copy);
            Page().EndDoc();
        }
    });
    // Reached after a trapped error too, since Run returns instead of throwing.
    if (orientation)
        Page().SetOrientation(mDialogOrientation);
    return printed;
}

} // namespace alv
