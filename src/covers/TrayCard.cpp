#include "covers/TrayCard.h"

#include "base/Procedures.h"
#include "covers/CoverText.h"
#include "drawing/Canvas.h"

namespace alv {

namespace {

// The card's one face, as on the other covers.
const QString kFace = QStringLiteral("Arial");

// A fitted track line: the first part, and on the next line at `edge` the
// rest, which is not measured again.
void PrintFitted(Canvas& page, const QString& text, double width, double edge)
{
    const FittedText fitted = FitText(text, width, [&page](const QString& t) { return page.TextWidth(t); });
    if (!fitted.broken) {
        page.Print(fitted.first);
        return;
    }
    page.PrintLine(fitted.first);
    page.SetX(edge);
    page.Print(fitted.rest);
}

// Twips of `text` at the spines' measuring size (10.06 points bold).
double SpineMeasure(Canvas& page, const QString& text)
{
    page.SetFont(kFace, 10.06);
    page.SetBold(true);
    return page.TextWidth(text);
}

} // namespace

void DrawTrayCard(Canvas& page, const TrayCardText& card, QPoint origin, const SpineOffsets& spine)
{
    const double x0 = origin.x();
    const double y0 = origin.y();
    page.Box({ x0, y0 }, { x0 + kTrayCardWidth, y0 + kTrayCardHeight });
    page.Line({ x0 + kTrayLeftFold, y0 }, { x0 + kTrayLeftFold, y0 + kTrayCardHeight });
    page.Line({ x0 + kTrayRightFold, y0 }, { x0 + kTrayRightFold, y0 + kTrayCardHeight });

    const QString spineText = TrimBlanks(card.spineText);
    const double tppX = page.TwipsPerPixelX();
    const double tppY = page.TwipsPerPixelY();
    const int em = TraySpineEmPixels(tppY);
    const QPoint left = TraySpineAnchors(origin, tppX, tppY, spine, SpineMeasure(page, spineText)).left;
    page.SelectRotatedFont({ 900, em, 0 });
    page.TextOut(left, spineText);
    page.RestoreFont();
    const QPoint right = TraySpineAnchors(origin, tppX, tppY, spine, SpineMeasure(page, spineText)).right;
    page.SelectRotatedFont({ 2700, em, 0 });
    page.TextOut(right, spineText);
    page.RestoreFont();

    if (!IsBlank(card.slot)) {
        page.SetFont(kFace, 8);
        page.SetPosition(x0 + 6350, y0 + 10);
        page.PrintLine(card.slot);
    }

    page.SetFont(kFace, 14);
    page.SetPosition(x0 + 720, y0 + 150);
    page.SetBold(true);
    page.PrintLine(card.artist);
    page.SetX(x0 + 720);
    page.PrintLine(card.album);
    page.SetBold(false);

    if (card.hideSongTitles) {
        page.EndDoc();
        return;
    }

    page.SetFont(kFace, 10);
    page.PrintLine();

    const int count = int(card.tracks.size());
    const CoverFont list = TrayTrackListFont(count, card.smallPrint);
    page.SetFont(list.face, list.points);
    for (const CoverTrack& track : card.tracks) {
        page.SetX(x0 + 720);
        page.Print(TrackNumberText(track.number));
        page.SetX(x0 + 1100);
        PrintFitted(page, TrackListTitle(track.title, track.artist, card.artist, card.hideTrackArtists), 5740,
            x0 + 1100);
        page.SetX(x0 + TrayDurationX(count, card.smallPrint, track.duration));
        page.PrintLine(track.duration);
    }

    if (!IsBlank(card.total)) {
        page.SetX(x0 + TrayTotalX(count, card.smallPrint, card.total));
        page.SetBold(true);
        page.PrintLine(QStringLiteral("Total time: ") + card.total);
    }
    page.EndDoc();
}

void DrawSlimSpine(Canvas& page, qint32 frontAdjustX, qint32 frontAdjustY, const QString& spineText)
{
    const QPoint origin(MillimetresToTwips(frontAdjustX), MillimetresToTwips(frontAdjustY));
    const double x0 = origin.x();
    const double y0 = origin.y();
    page.Box({ x0 + 100, y0 }, { x0 + 1100, y0 + 6840 });
    page.Line({ x0 + 100, y0 + 100 }, { x0 + 1100, y0 + 100 });
    page.Line({ x0 + 100, y0 + 6740 }, { x0 + 1100, y0 + 6740 });
    page.Line({ x0 + 310, y0 + 100 }, { x0 + 310, y0 + 6740 });

    const QString text = TrimBlanks(spineText);
    page.SetFont(kFace, 8);
    page.SetBold(true);
    const double width = page.TextWidth(text);
    page.SelectRotatedFont({ 2700, SlimSpineEmPixels(page.TwipsPerPixelY()), 0 });
    page.TextOut(SlimSpineAnchor(origin, page.TwipsPerPixelX(), page.TwipsPerPixelY(), width), text);
    page.RestoreFont();
}

void DrawBackPreview(Canvas& box, const TrayCardText& card)
{
    box.Clear();
    box.Line({ 190, 0 }, { 190, kPreviewBackHeight });
    box.Line({ 5305, 0 }, { 5305, kPreviewBackHeight });

    // The preview prints the spine text as it is, untrimmed.
    const int em = PreviewSpineEmPixels(box.TwipsPerPixelY());
    box.SelectRotatedFont({ 900, em, 800 });
    box.SetPosition(5, PreviewLeftSpineY(box.TextWidth(card.spineText)));
    box.PrintLine(card.spineText);
    box.RestoreFont();
    box.SelectRotatedFont({ 2700, em, 800 });
    box.SetPosition(5515, PreviewRightSpineY(box.TextWidth(card.spineText)));
    box.PrintLine(card.spineText);
    box.RestoreFont();

    box.SetFont(kFace, 9);
    box.SetPosition(400, 20);
    box.SetBold(true);
    box.PrintLine(card.artist);
    box.SetX(400);
    box.PrintLine(card.album);

    box.SetFont(QStringLiteral("Small Fonts"), 6.75);
    box.PrintLine();
    if (card.hideSongTitles)
        return;
    for (const CoverTrack& track : card.tracks) {
        box.SetX(400);
        box.Print(TrackNumberText(track.number));
        box.SetX(650);
        PrintFitted(box, track.title, 3925, 650);
        box.SetX(IsLongDuration(track.duration) ? 4730 : 4800);
        box.PrintLine(track.duration);
    }
    if (!IsBlank(card.total)) {
        box.SetX(3775);
        box.SetBold(true);
        box.PrintLine(QStringLiteral("Total time: ") + card.total);
    }
}

} // namespace alv
