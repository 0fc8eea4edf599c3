#pragma once

// The preview window's texts and the rules it follows that need no widgets.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QString>

#include <optional>

namespace alv {

// The help window's heading and body.
QString PreviewHelpHeading();
QString PreviewHelpBody();

// The page counter under the pages: the page in view and the count ("2/10"),
// nothing for a report without pages, and how many pages there are so far
// while they are still being laid out.
QString PageCounterText(int page, int count, bool complete);

// A report that failed while its pages were laid out: "Error ", the number,
// a line break and the description, without a title.
Message RenderFailureMessage(const Error& error);

// The save dialog: its title, its five entries and its flags (ask before
// replacing a file, no read-only box, refuse a read-only file or folder).
QString SaveReportDialogTitle();
QString SaveReportFilter();
int SaveReportFlags();

enum class ReportFileFormat { Pdf, HtmlOneFile, HtmlFilePerPage, HtmlDrillDown };

// The format of the save dialog's entry (1-based). "All Files (*.*)" (and any
// entry past the four formats) takes it from the name: ".pdf" PDF,
// ".htm"/".html" one HTML file, anything else PDF.
ReportFileFormat SaveFormatFor(int filterIndex, const QString& fileName);

// A number the window stored in the settings; none when nothing is stored or
// the text is not a number.
std::optional<double> StoredNumber(const QString& stored);

// A number as the window stores it: a decimal point whatever the locale.
QString StoredText(double value);

} // namespace alv
