/*
 * Supplies the preview window's texts, its save dialog settings and the conversion of its stored
 * numbers. The functions keep no state. SaveReportFilter and SaveFormatFor belong together: the
 * dialog returns the number of the chosen filter entry, and that number is turned into a file
 * format.
 */
#include "reports/PreviewRules.h"

#include "base/Procedures.h"
#include "common/Settings.h"
#include "platform/ui/CommonDialog.h"

#include <QFileInfo>
#include <QStringList>

namespace alv {

QString PreviewHelpHeading()
{
    return QStringLiteral("Print Preview");
}

QString PreviewHelpBody()
{
    const QStringList paragraphs {
        QStringLiteral("You can view any page of this report prior to printing, and ")
            + QStringLiteral(
                "print any page or range of pages.  Scroll through the report using the Previous Page "
                "or Next Page buttons, or with the Page Up and Page Down keys on your keyboard."),
        QStringLiteral(
            "Expand the screen to full-size by double-clicking anywhere on the top title bar of the "
            "window.  ")
            + QStringLiteral(
                "Make the report any size by zooming in or out using the Zoom buttons.  You can also "
                "zoom in and out using your mouse.  ")
            + QStringLiteral("Just double-click your left mouse button anywhere on the report to zoom in, or "
                             "double-click your right mouse button to zoom out.  "),
        QStringLiteral("You can save any report to a file by clicking the ")
            + QStringLiteral("\"Save to file\"")
            + QStringLiteral(
                " button.  You can then choose to save the report as an HTML file that can be viewed ")
            + QStringLiteral(
                "using any Internet browser (like Internet Explorer or Netscape). You can also save "
                "the report as an Adobe PDF file.  ")
            + QStringLiteral(
                "This makes it easy to share your album and song lists in an e-mail or on the web. "),
        QStringLiteral(
            "The buttons at the bottom of the Print Preview screen also let you scroll through pages "
            "of the report, ")
            + QStringLiteral(
                "zoom in or out, and view one or multiple pages of the report at the same time.  A page "
                "counter near the lower left of the window ")
            + QStringLiteral(
                "shows the current page and the total pages.  For example, if it says 2/10 this means "
                "you are currently viewing ")
            + QStringLiteral("page 2 of a 10-page report."),
    };
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

QString PageCounterText(int page, int count, bool complete)
{
    // While the layout runs, the page in view is left out, since the count still grows: 12 pages
    // so far give "Laying out pages… 12" whatever `page` is. Once complete, page 2 of 12 gives
    // "2/12", and no pages give an empty text.
    if (!complete)
        return count > 0 ? QStringLiteral("Laying out pages\u2026 %1").arg(count)
                         : QStringLiteral("Laying out pages\u2026");
    return count > 0 ? QStringLiteral("%1/%2").arg(page).arg(count) : QString();
}

Message RenderFailureMessage(const Error& error)
{
    return Message { {},
        QStringLiteral("Error ") + QString::number(error.number) + QStringLiteral("\r\n")
            + error.description };
}

QString SaveReportDialogTitle()
{
    return QStringLiteral("Save Report as:    (can be saved as HTML or PDF file)");
}

QString SaveReportFilter()
{
    // Pairs of description and pattern, split by "|". Their order sets the entry numbers that
    // SaveFormatFor switches on, so an entry added or moved here needs the same change there.
    return QStringLiteral(
        "Adobe PDF file (*.pdf)|*.pdf|HTML - One file. (*.htm)|*.htm|HTML - A file for each "
        "page of report. (*.htm)|*.htm|HTML - One drill-down file. (*.htm)|*.htm|All Files "
        "(*.*)|*.*");
}

int SaveReportFlags()
{
    return CdlFlags::OverwritePrompt | CdlFlags::HideReadOnly | CdlFlags::NoReadOnlyReturn
        | CdlFlags::Explorer;
}

ReportFileFormat SaveFormatFor(int filterIndex, const QString& fileName)
{
    // The chosen entry wins over the name: entry 1 with "list.htm" is still written as PDF.
    switch (filterIndex) {
    case 1:
        return ReportFileFormat::Pdf;
    case 2:
        return ReportFileFormat::HtmlOneFile;
    case 3:
        return ReportFileFormat::HtmlFilePerPage;
    case 4:
        return ReportFileFormat::HtmlDrillDown;
    default:
        break;
    }
    // Only the part after the last dot counts, in either case: "list.old.HTM" gives "htm" and so
    // one HTML file, while "list" has no suffix and becomes a PDF.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return ReportFileFormat::HtmlOneFile;
    return ReportFileFormat::Pdf;
}

std::optional<double> StoredNumber(const QString& stored)
{
    if (!IsSet(stored) || !IsNumericText(stored))
        return std::nullopt;
    return TrimBlanks(stored).toDouble();
}

QString StoredText(double value)
{
    // Up to 15 significant digits without trailing zeros: 0.1 is stored as "0.1" and 1.50 as
    // "1.5".
    return QString::number(value, 'g', 15);
}

} // namespace alv
