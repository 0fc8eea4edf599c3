// The details window's front sheet: the front and inside covers printed side
// by side from the pictures or as text, and the Front Cover page's text
// previews.

#include "details/frmDetails.h"

#include "collection/Database.h"
#include "common/Options.h"
#include "covers/FrontCoverLayout.h"
#include "details/CoverPictures.h"
#include "details/CoverWidgets.h"
#include "details/DetailsWidgets.h"
#include "drawing/CoverPrintJob.h"
#include "drawing/DeviceCanvas.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace alv {

namespace {

FrontCoverTexts CoverTexts(const frmDetails& w)
{
    // The values are matched to the struct's fields by position. All six are strings, so a swapped
    // pair would still compile and print in the wrong place.
    return { w.txtFrontCoverArtist->text(), w.txtFrontCoverAlbum->text(), w.txtYear->text(),
        w.cmbLabel->currentText(), w.txtCatalogNumber->text(), w.txtPlayingTime->text() };
}

FrontSheetChecks SheetChecks(const frmDetails& w)
{
    // Also matched by position, here with four booleans, so the order must follow the struct's
    // declaration.
    return { w.cbPrintFrontCoverOnly->isChecked(), w.cbSlimJewelCase->isChecked(),
        w.cbPrintTracksOnFrontCover->isChecked(), w.cbNoPrintTrackArtist->isChecked() };
}

QPoint SheetOrigin(const frmDetails& w)
{
    // The pictures, the cut box and the text covers all take their origin from here, which keeps
    // them aligned on the sheet. The slim case setting is part of the calculation, so the origin
    // must be worked out again when that box changes.
    return FrontSheetOrigin(gFrontCoverAdjustX, gFrontCoverAdjustY, w.cbSlimJewelCase->isChecked());
}

// The album's tracks; an album not yet added has none.
std::optional<Error> AlbumTracks(const QString& albumKey, QList<CoverTrack>& tracks)
{
    // Clearing first means that the early return for a new album hands back an empty list, not the
    // caller's old tracks. An empty result means success, so such an album is not an error.
    tracks.clear();
    const std::optional<qint64> id = IdOfKey(albumKey);
    if (!id || KindOfKey(albumKey) != NodeKind::Album)
        return std::nullopt;
    return ReadCoverTracks(gDB, *id, tracks);
}

} // namespace

// The page must already have its box layout when this runs, because the grid is attached to that
// layout at the end. The four boxes must exist before SheetChecks or SheetOrigin is called.
void frmDetails::BuildFrontPrintChecks()
{
    QWidget* page = frameFrontCover;
    cbPrintFrontCoverOnly
        = Named(new QCheckBox(QStringLiteral("Only print front cover"), page), "cbPrintFrontCoverOnly");
    cbSlimJewelCase = Named(new QCheckBox(QStringLiteral("Slim jewel case"), page), "cbSlimJewelCase");
    cbPrintTracksOnFrontCover = Named(
        new QCheckBox(QStringLiteral("Start track list on front cover"), page), "cbPrintTracksOnFrontCover");
    cbNoPrintTrackArtist
        = Named(new QCheckBox(QStringLiteral("Hide track artists"), page), "cbNoPrintTrackArtist");
    auto* checks = new QGridLayout;
    checks->addWidget(cbPrintFrontCoverOnly, 0, 0);
    checks->addWidget(cbSlimJewelCase, 1, 0);
    checks->addWidget(cbPrintTracksOnFrontCover, 0, 1);
    checks->addWidget(cbNoPrintTrackArtist, 1, 1);
    // The empty third column takes the spare width, so the two columns of boxes stay together at
    // the left.
    checks->setColumnStretch(2, 1);
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout()))
        layout->addLayout(checks);
}

// Collects the choices first, then opens the printer dialog, then runs a list of drawing steps for
// each copy. Cancelling either the orientation question or the dialog ends the command with
// nothing printed.
void frmDetails::cmdPrintFrontCover_Click()
{
    const FrontSheetChecks checks = SheetChecks(*this);
    PageOrientation orientation = PageOrientation::Landscape;
    // Only a front cover printed alone can go on a portrait page, so only then is the question
    // asked. No keeps landscape; Cancel drops the whole command.
    if (checks.frontOnly) {
        const MsgResult answer = ShowMessage(PortraitQuestion());
        if (answer == MsgResult::Cancel)
            return;
        if (answer == MsgResult::Yes)
            orientation = PageOrientation::Portrait;
    }
    const QPoint origin = SheetOrigin(*this);
    // A picture prints when the panel holds one and shows it rather than its text.
    const bool front = imgFrontCover->HasPicture() && ShowsPicture(CoverPanel::Front);
    const bool inside = imgInsideCover->HasPicture() && ShowsPicture(CoverPanel::Inside);
    const bool pictures = IsFrontPictureMode(checks, front, inside);

    CoverPrintJob job;
    if (!job.ShowPrinter())
        return;
    // The steps are worked out once and drawn in list order on every copy, later ones painting
    // over earlier ones where they overlap. The two text steps, however, read the page's fields
    // again each time they run.
    const QList<FrontSheetStep> steps = FrontSheetSteps(checks, pictures, front, inside);
    job.PrintCopies(
        [&](Canvas& page, int) {
            for (FrontSheetStep step : steps) {
                switch (step) {
                case FrontSheetStep::CutBox:
                    DrawFrontSheetBox(page, origin, checks.frontOnly);
                    break;
                case FrontSheetStep::SlimSpine:
                    PrintSlimSpine(page);
                    break;
                case FrontSheetStep::FrontPicture:
                    // The last argument picks the half of the sheet: false for the front cover,
                    // true for the inside one. Both use the same origin.
                    DrawFrontSheetPicture(page, origin, imgFrontCover->Picture(), false);
                    break;
                case FrontSheetStep::InsidePicture:
                    DrawFrontSheetPicture(page, origin, imgInsideCover->Picture(), true);
                    break;
                case FrontSheetStep::TextFront:
                    PrintDefaultFrontCover(page);
                    break;
                case FrontSheetStep::TextInside:
                    PrintDefaultInsideCover(page);
                    break;
                }
            }
        },
        orientation);
}

// Draws on the page of a job already running and opens no dialog of its own. It needs no track
// list from the database, so unlike the inside cover it has no read error to throw.
void frmDetails::PrintDefaultFrontCover(Canvas& page)
{
    DrawFrontCoverText(page, SheetOrigin(*this), CoverTexts(*this), SheetChecks(*this));
}

void frmDetails::PrintDefaultInsideCover(Canvas& page)
{
    // The calling job's trap ends the command.
    QList<CoverTrack> tracks;
    // A read error is thrown rather than shown, since this runs inside the job's drawing callback,
    // which has no error result to return.
    if (auto error = AlbumTracks(mAlbumKey, tracks))
        throw std::runtime_error(error->description.toStdString());
    // Cancel at the page pause ends only this cover; the job goes on.
    DrawInsideCoverText(page, SheetOrigin(*this), CoverTexts(*this), tracks, SheetChecks(*this));
}

void frmDetails::cmdDefaultFrontCover_Click()
{
    // The panel is switched to its text side before the preview is drawn into the picture box's
    // image.
    ShowCoverText(CoverPanel::Front);
    {
        // The inner block destroys the canvas before update() asks for a repaint, so drawing on
        // the image has ended by the time it is shown.
        ImageCanvas box(picFrontCover->Canvas());
        DrawFrontPreview(box, CoverTexts(*this));
    }
    picFrontCover->update();
}

void frmDetails::cmdDefaultInsideCover_Click()
{
    ShowCoverText(CoverPanel::Inside);
    QList<CoverTrack> tracks;
    // Here the error is shown directly, as no print job is there to catch it, and the preview is
    // not drawn.
    if (auto error = AlbumTracks(mAlbumKey, tracks)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    {
        ImageCanvas box(picInsideCover->Canvas());
        DrawInsidePreview(box, CoverTexts(*this), tracks);
    }
    picInsideCover->update();
}

} // namespace alv
