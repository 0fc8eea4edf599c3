/*
 * Turns the front sheet's check boxes into an ordered list of steps, and draws the boxes, pictures
 * and texts for them in twips from a shared origin. The text functions work with the canvas's
 * current font and position, so a font has to be set before a text is measured, and the order of
 * the print calls is the layout. DrawInsideCoverText also breaks the track list into columns and
 * pages, and reports when the user stops it. The previews use their box's own coordinates and draw
 * no panels.
 */
#include "covers/FrontCoverLayout.h"

#include "covers/CoverText.h"
#include "platform/ui/Seams.h"

#include <QImage>

namespace alv {

namespace {

// The edges depend on one another: 900 + 6840 = 7740 is the fold, and 7740 + 6840 = 14580 is the
// right edge. Changing the panel's side means changing both.
constexpr int kPanel = 6840; // each panel's side
constexpr int kFrontLeft = 900;
constexpr int kFold = 7740;
constexpr int kInsideRight = 14580;
// The text columns start just inside their panels, 100 twips from the front's left edge and 110
// from the fold.
constexpr int kFrontColumn = 1000;
constexpr int kInsideColumn = 7850;
constexpr int kListBottom = 6480; // a track starting below this goes to the next column

// Prints a text fitted to `width`, its broken rest on the next line from
// `edge`; the last line stays open unless `endLast`.
void PrintFitted(Canvas& canvas, const QString& text, double width, double edge, bool endLast = false)
{
    // Measures with the font set at the moment of the call, so the caller must choose face, size
    // and weight first.
    const FittedText fitted
        = FitText(text, width, [&canvas](const QString& s) { return canvas.TextWidth(s); });
    if (fitted.broken) {
        canvas.PrintLine(fitted.first);
        // Only the rest is placed here; the first line starts wherever the caller has set the
        // position.
        canvas.SetX(edge);
    }
    const QString& last = fitted.broken ? fitted.rest : fitted.first;
    if (endLast)
        canvas.PrintLine(last);
    else
        canvas.Print(last);
}

// Left and right are offsets from the origin, and the height is one panel's side, so the same call
// frames one panel or both together.
void Panel(Canvas& page, QPoint origin, int left, int right)
{
    page.Box(QPointF(origin.x() + left, origin.y()), QPointF(origin.x() + right, origin.y() + kPanel));
}

} // namespace

QPoint FrontSheetOrigin(int adjustXmm, int adjustYmm, bool slim)
{
    return QPoint(MillimetresToTwips(adjustXmm) + (slim ? 200 : 0), MillimetresToTwips(adjustYmm));
}

bool IsFrontPictureMode(const FrontSheetChecks& checks, bool frontShown, bool insideShown)
{
    return !checks.tracksOnFront && (frontShown || insideShown);
}

// In picture mode a cover without a shown picture falls back to its text. With a slim case, both
// covers wanted and only the inside picture shown, the steps are CutBox, SlimSpine, TextFront,
// InsidePicture.
QList<FrontSheetStep> FrontSheetSteps(
    const FrontSheetChecks& checks, bool pictureMode, bool frontShown, bool insideShown)
{
    using Step = FrontSheetStep;
    QList<Step> steps;
    if (!pictureMode) {
        if (checks.slim)
            steps << Step::SlimSpine;
        steps << Step::TextFront;
        // With the track list on the front, TextInside is needed even for a front-only print,
        // because DrawInsideCoverText is what draws that list; DrawFrontCoverText draws nothing
        // then.
        if (checks.tracksOnFront || !checks.frontOnly)
            steps << Step::TextInside;
        return steps;
    }
    steps << Step::CutBox;
    if (checks.slim)
        steps << Step::SlimSpine;
    if (frontShown) {
        steps << Step::FrontPicture;
        if (!checks.frontOnly)
            steps << (insideShown ? Step::InsidePicture : Step::TextInside);
    } else {
        steps << Step::TextFront;
        // No test of insideShown is needed: IsFrontPictureMode requires one shown picture, and
        // here it is not the front one.
        if (!checks.frontOnly)
            steps << Step::InsidePicture;
    }
    return steps;
}

void DrawFrontSheetBox(Canvas& page, QPoint origin, bool frontOnly)
{
    if (frontOnly) {
        Panel(page, origin, kFrontLeft, kFold);
        return;
    }
    Panel(page, origin, kFrontLeft, kInsideRight);
    page.Line(QPointF(origin.x() + kFold, origin.y()), QPointF(origin.x() + kFold, origin.y() + kPanel));
}

void DrawFrontSheetPicture(Canvas& page, QPoint origin, const QImage& picture, bool inside)
{
    const int left = (inside ? kFold : kFrontLeft) + 5;
    // The side is reduced by 5, not 10, so the far edges meet the panel's own: 905 + 6835 = 7740.
    page.PaintPicture(picture, QRectF(origin.x() + left, origin.y() + 5, kPanel - 5, kPanel - 5));
}

void DrawFrontCoverText(
    Canvas& page, QPoint origin, const FrontCoverTexts& texts, const FrontSheetChecks& checks)
{
    if (checks.tracksOnFront)
        return;
    const int x0 = origin.x();
    const int y0 = origin.y();
    // Text mode has no CutBox step, so the frame has to come from here.
    DrawFrontSheetBox(page, origin, checks.frontOnly);

    page.SetFont(QStringLiteral("Arial"), 12);
    page.SetBold(true);
    page.SetPosition(x0 + 1100, y0 + 700);
    PrintFitted(page, texts.artist, 6400, x0 + 1100);
    // PrintFitted left the artist's line open: the first call ends it and the second adds an empty
    // line.
    page.PrintLine();
    page.PrintLine();
    page.SetX(x0 + 1200);
    PrintFitted(page, texts.album, 6300, x0 + 1200);

    page.SetFont(page.Face(), 10);
    page.SetCurrentY(page.CurrentY() + 400);
    for (const QString& line : FrontCoverDetailLines(texts.year, texts.label, texts.catalogNumber)) {
        page.SetX(x0 + 1500);
        page.SetCurrentY(page.CurrentY() + 200);
        page.PrintLine(line);
    }
}

bool DrawInsideCoverText(Canvas& page, QPoint origin, const FrontCoverTexts& texts,
    const QList<CoverTrack>& tracks, const FrontSheetChecks& checks)
{
    const int x0 = origin.x();
    const int y0 = origin.y();
    int column = kInsideColumn;
    // True while the inside column is still free on this page, so a full front column continues
    // there before a new page is needed.
    bool columnLeft = false;
    if (checks.tracksOnFront) {
        Panel(page, origin, kFrontLeft, kFold);
        column = kFrontColumn;
        columnLeft = true;
    }
    if (!checks.frontOnly)
        Panel(page, origin, kFold, kInsideRight);

    page.SetFont(QStringLiteral("Arial"), 12);
    page.SetBold(true);
    page.SetPosition(x0 + column, y0 + 150);
    // Both lines are measured in 12-point bold, and one that is too wide shrinks both to 8 points,
    // since neither is broken here.
    if (page.TextWidth(texts.artist) > 6400 || page.TextWidth(texts.album) > 6400) {
        page.SetFont(page.Face(), 8);
        page.SetBold(true);
    }
    page.PrintLine(texts.artist);
    page.SetX(x0 + column);
    page.PrintLine(texts.album);
    page.SetFont(page.Face(), 10);
    page.PrintLine();

    const int count = int(tracks.size());
    const CoverFont listFont = InsideListFont(count);
    page.SetFont(listFont.face, listFont.points);
    for (const CoverTrack& track : tracks) {
        // Only the start of a track is tested, so one starting at exactly 6480 still prints here.
        // The 360 twips left to the panel's bottom at 6840 take its lines.
        if (page.CurrentY() > y0 + kListBottom) {
            if (columnLeft) {
                column = kInsideColumn;
                columnLeft = false;
            } else {
                // The document is ended before the question, so the finished side can come out and
                // be turned over while the message waits.
                page.EndDoc();
                if (ShowMessage(PrintNextPageQuestion()) != MsgResult::Ok)
                    return false;
                // The next page uses 6 points whatever InsideListFont chose, and starts in the
                // front column with the inside one free, even if the first page had only the
                // inside column. No panels are drawn on it.
                page.SetOrientation(PageOrientation::Landscape);
                page.SetFont(page.Face(), 6);
                column = kFrontColumn;
                columnLeft = true;
            }
            page.SetPosition(x0 + column + 50, y0 + 150);
        }
        page.SetX(x0 + column + 50);
        page.Print(TrackNumberText(track.number));
        page.SetX(x0 + column + 430);
        // A broken title continues under its own start, and its last line stays open so that the
        // duration prints beside it.
        PrintFitted(page, TrackListTitle(track.title, track.artist, texts.artist, checks.hideTrackArtists),
            5460, x0 + column + 430);
        page.SetX(x0 + column + InsideDurationOffset(track.duration, count));
        page.PrintLine(track.duration);
    }

    if (!IsBlank(texts.playingTime)) {
        page.SetX(x0 + column + InsideTotalOffset(texts.playingTime, count));
        page.SetBold(true);
        page.PrintLine(QStringLiteral("Total time: ") + texts.playingTime);
    }
    return true;
}

void DrawFrontPreview(Canvas& box, const FrontCoverTexts& texts)
{
    box.Clear();
    box.SetFont(QStringLiteral("Arial"), 8);
    box.SetBold(true);
    box.SetPosition(200, 700);
    box.PrintLine(texts.artist);
    box.PrintLine();
    box.SetX(300);
    box.PrintLine(texts.album);
    box.SetFont(QStringLiteral("Small Fonts"), 6.75);
    box.SetCurrentY(box.CurrentY() + 400);
    for (const QString& line : FrontCoverDetailLines(texts.year, texts.label, texts.catalogNumber)) {
        box.SetX(600);
        box.SetCurrentY(box.CurrentY() + 200);
        box.PrintLine(line);
    }
}

void DrawInsidePreview(Canvas& box, const FrontCoverTexts& texts, const QList<CoverTrack>& tracks)
{
    box.Clear();
    box.SetFont(QStringLiteral("Small Fonts"), 6.75);
    box.SetBold(true);
    box.SetPosition(10, 10);
    box.PrintLine(texts.artist);
    box.SetX(10);
    box.PrintLine(texts.album);
    box.SetBold(false);
    for (const CoverTrack& track : tracks) {
        box.SetX(10);
        box.Print(TrackNumberText(track.number));
        box.SetX(240);
        // No duration follows in the preview, so the title's last line is ended here; otherwise
        // the next track would print on the same line.
        PrintFitted(box, track.title, 3680, 240, true);
    }
}

Message PortraitQuestion()
{
    return { QStringLiteral("Print Front Cover in Portrait Orientation?"),
        QStringLiteral("Since you are printing ONLY the Front Cover, you can print in either Portrait or "
                       "Landscape orientation.  Clicking the Yes button will print Portrait; clicking the No "
                       "button will print Landscape.\r\n\r\nDo you want to print in PORTRAIT orientation?"),
        MsgIcon::None, MsgButtons::YesNoCancel, 1 };
}

// DrawInsideCoverText goes on only after Ok; with another answer it returns false and the
// remaining tracks are not printed.
Message PrintNextPageQuestion()
{
    return { QStringLiteral("Print next page?"),
        QStringLiteral("Press the OK button to print the next page of this cover.  This pause gives you the "
                       "opportunity to flip the same sheet of paper over to print the opposite side."),
        MsgIcon::None, MsgButtons::OkCancel, 1 };
}

} // namespace alv
