/*
 * Prints one label from top to bottom on a page the caller has opened. The brand's positions and
 * the two offsets are worked out first, then the picture, the heading lines, the songs and the
 * total follow. The page carries the current font and print position from step to step, so the
 * order of the calls matters: widths are measured in whatever font is set at that moment.
 */
#include "covers/CdLabelPrint.h"

#include "covers/CoverText.h"
#include "drawing/Canvas.h"

namespace alv {

namespace {

const QString kArial = QStringLiteral("Arial");

// A line centred on `centre` when it is at most `widest`, else broken at
// `brokenX` with its second line 200 twips further left.
void PrintCentredOrBroken(Canvas& page, const QString& text, double widest, double centre, double brokenX)
{
    const double width = page.TextWidth(text);
    if (width <= widest) {
        page.SetX(centre - width / 2);
        page.PrintLine(text);
        return;
    }
    // The measuring function reads the page's current font, so the font and bold setting must be
    // in place before this is called.
    const LabelLines lines
        = BreakLabelLine(text, widest, 0, [&page](const QString& t) { return page.TextWidth(t); });
    page.SetX(brokenX);
    page.PrintLine(lines.first);
    page.SetX(brokenX - 200);
    page.PrintLine(lines.second);
}

} // namespace

void DrawCdLabel(Canvas& page, const CdLabelPrintText& label)
{
    const CdLabelColumn column = CdLabelColumnFor(label.brand);
    const int dx = CdLabelOffsetTwips(label.leftRight);
    const int dy = CdLabelOffsetTwips(label.upDown);

    // The picture goes first so that the texts are printed over it.
    if (label.picture)
        page.PaintPicture(*label.picture,
            QRectF(CdLabelPictureCorner(column, dx, dy), QSizeF(kCdLabelPictureSide, kCdLabelPictureSide)));

    page.SetFont(kArial, label.smallTitleFont ? 8 : 10);
    page.SetBold(true);
    page.SetCurrentY(column.artistTop + dy);
    PrintCentredOrBroken(
        page, label.artist, column.artistWidth, column.centreX + dx, column.brokenArtistX + dx);
    // No vertical position is set here, so the title follows the artist and moves down when the
    // artist took two lines. A broken title starts 200 twips left of a broken artist: for Neato
    // the artist's lines start at 3600 and 3400, the title's at 3400 and 3200.
    PrintCentredOrBroken(
        page, label.title, column.titleWidth, column.centreX + dx, column.brokenArtistX + dx - 200);

    // The document has to be ended on this early way out too.
    if (label.hideSongTitles || label.tracks.isEmpty()) {
        page.EndDoc();
        return;
    }

    // The indent leaves room for the track number and counts against the song's width: with a
    // limit of 1870 and an indent of 300, the title has 1570 twips.
    int indent = 300;
    if (label.smallSongFont) {
        page.SetFont(QStringLiteral("Small Fonts"), 5);
        indent = 200;
    } else {
        page.SetFont(kArial, 8);
    }
    page.SetBold(false);
    const auto measure = [&page](const QString& t) { return page.TextWidth(t); };
    const int count = int(label.tracks.size());
    const int left = column.songsX + dx;
    const int top = column.songsTop + dy;
    int shift = 0;
    page.SetCurrentY(top);
    for (const CoverTrack& track : label.tracks) {
        page.SetX(left + shift);
        page.Print(TrackNumberText(track.number));

        const QString song = LabelSongText(track.title, track.artist, label.artist);
        const int songX = left + indent + shift;
        page.SetX(songX);
        if (page.TextWidth(song) + indent <= column.songLimit) {
            page.PrintLine(TrimBlanks(song));
        } else {
            const LabelLines lines = BreakLabelLine(song, column.songLimit, indent, measure);
            page.PrintLine(lines.first);
            // The second line starts under the first, not under the number. It is cut by
            // characters, not by measured width.
            page.SetX(songX);
            page.PrintLine(lines.second.left(kSongSecondLineLength));
        }

        // The change is made after the track is printed, so it applies from the next one. It goes
        // by the track's number, so gaps in the numbering can move or skip it.
        if (const auto next = LabelColumnAfter(track.number, count)) {
            if (*next == LabelColumn::Middle) {
                // Lower, below the label's hole.
                shift = column.columnShift + 2250;
                page.SetCurrentY(top + 2050);
            } else {
                // The shift is set anew, not added to the middle column's: for Ace the middle is
                // 2250 - 250 = 2000 and the last 4480 - 250 = 4230.
                shift = column.columnShift + 4480;
                page.SetCurrentY(top);
            }
        }
    }

    // The shift and height left by the loop put the total under the last song, in whichever column
    // the list ended.
    if (const auto total = LabelTotalLine(label.playingTime)) {
        page.SetX(left + shift);
        page.SetCurrentY(page.CurrentY() + 50);
        page.PrintLine(*total);
    }
    page.EndDoc();
}

Message CdLabelNoDirectionMessage(bool upDown)
{
    const QString text = upDown
        ? QStringLiteral(
            "You must indicate if you want to move the CD Label Up or Down, or else make it 0 millimeters.")
        : QStringLiteral(
            "You must indicate if you want to move the CD Label to the Left or Right, or else make "
            "it 0 millimeters.");
    return { QStringLiteral("No direction indicated"), text, MsgIcon::Exclamation };
}

Message CdLabelPrintErrorMessage(const QString& description)
{
    return { QStringLiteral("There was a problem printing to your printer."), description };
}

} // namespace alv
