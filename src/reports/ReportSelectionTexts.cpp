/*
 * Puts together the wording for the Reports window on demand: three warnings, which go through one
 * helper so that they share the exclamation icon, and a help text in two parts, heading and body.
 * The functions keep no state and build their result anew at each call, so they can be called in
 * whatever order suits.
 */
#include "reports/ReportSelectionTexts.h"

#include <QStringList>

namespace alv {

namespace {

// Both arguments have the same type, so swapping them compiles without complaint: the title comes
// first, the text second. The bytes are read as UTF-8, so letters beyond ASCII may stand in the
// literals.
Message Warning(const char* title, const char* text)
{
    return Message { QString::fromUtf8(title), QString::fromUtf8(text), MsgIcon::Exclamation };
}

} // namespace

Message NoReportSelectedMessage()
{
    return Warning("No report selected", "You must select a report from the list.");
}

Message NoAlbumsToPrintMessage()
{
    return Warning(
        "No albums to print", "Your selection criteria resulted in no albums being selected to print.");
}

Message NoAlbumsCheckedMessage()
{
    return Warning("No Albums Selected.",
        "You indicated you want to select albums to print, but no albums have a checkmark next to them.");
}

QString ReportSelectionHelpHeading()
{
    return QStringLiteral("Selecting Reports and Albums to Print");
}

QString ReportSelectionHelpBody()
{
    // A comma between elements starts a new paragraph, while "+" only joins pieces of the same
    // one. Pieces are joined with nothing between them, so a piece that stops in mid-sentence has
    // to carry its own space at the seam.
    const QStringList paragraphs {
        QStringLiteral("First, select the report from list on the left.  As you select ")
            + QStringLiteral("each report, a rough example of that report is displayed to the right of the "
                             "list.  Change the report title before printing if desired.  ")
            + QStringLiteral(
                "Each album included in the report is displayed in the Album Selection at the lower right "
                "of the screen."),
        QStringLiteral("Next, select any criteria if you want to limit the report to include only a certain ")
            + QStringLiteral("music Genre, Media Type, Album Location, or Album Rating.  As you select any "
                             "of these items, ")
            + QStringLiteral(
                "the actual albums that meet your criteria are displayed in the Album Selection on "
                "the lower right section of the screen."),
        QStringLiteral(
            "Finally, if you want to include or exclude individual albums, indicate this by clicking ")
            + QStringLiteral("one of those choices at the top of the Album Selection part of the screen, and "
                             "then place a checkmark next to each ")
            + QStringLiteral("album you want to include or exclude in the report."),
        QStringLiteral("When selecting individual albums, make sure this is the LAST thing you do before ")
            + QStringLiteral(
                "printing the report.  If you select another report or change the report criteria, ")
            + QStringLiteral("all the checkmarks are removed. "),
        QStringLiteral(
            "These selections allow you to easily print just one album, all your albums, or any number you "
            "choose."),
        QStringLiteral("Press the Preview Report button after making your selections, to view the report.  "
                       "You can then print it if desired."),
        QStringLiteral("To view reports showing songs by a certain artist or composer, select the ")
            + QStringLiteral("\"Find\"")
            + QStringLiteral(" menu on the main screen.  That menu also finds specified song titles and "
                             "displays them in a report."),
    };
    // The blank line goes between paragraphs only: seven paragraphs get six separators, and the
    // text does not end in a line break.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

} // namespace alv
