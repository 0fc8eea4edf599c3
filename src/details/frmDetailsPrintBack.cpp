// The details window's back tray card: printing it alone or over the back
// picture, the slim case's spine strip, and the Back Cover page's preview.

#include "details/frmDetails.h"

#include "collection/Database.h"
#include "common/Options.h"
#include "covers/TrayCard.h"
#include "details/CoverPictures.h"
#include "details/CoverWidgets.h"
#include "details/frmSpineEdit.h"
#include "drawing/CoverPrintJob.h"
#include "drawing/DeviceCanvas.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace alv {

namespace {

const QString kEditSpine = QStringLiteral("Edit Spine");

// The spine offsets as stored now; a missing row moves nothing.
std::optional<Error> ReadSpineOffsets(SpineOffsets& offsets)
{
    std::optional<Error> error;
    const std::optional<OptionRow> row = ReadOption(gDB, QStringLiteral("Spine"), &error);
    if (error)
        return error;
    offsets = SpineOffsetsFromRow(row);
    return std::nullopt;
}

} // namespace

std::optional<Error> frmDetails::BackCoverText(TrayCardText& card)
{
    card = {};
    card.artist = txtBackCoverArtist->text();
    card.album = txtBackCoverAlbum->text();
    card.slot = txtJukeboxSlot->text();
    card.total = txtPlayingTime->text();
    card.spineText = mSpineText;
    card.hideSongTitles = cbHideSongTitlesBackCover->isChecked();
    card.hideTrackArtists = cbHideTrackArtists->isChecked();
    card.smallPrint = cbSmallPrint->isChecked();
    // An album not yet added has no tracks.
    const std::optional<qint64> id = IdOfKey(mAlbumKey);
    if (!id || KindOfKey(mAlbumKey) != NodeKind::Album)
        return std::nullopt;
    return ReadCoverTracks(gDB, *id, card.tracks);
}

void frmDetails::PrintDefaultBackCover()
{
    CoverPrintJob job;
    if (!job.ShowPrinter())
        return;
    // Like a printing error, a failed read ends the command silently.
    TrayCardText card;
    SpineOffsets spine;
    if (BackCoverText(card) || ReadSpineOffsets(spine))
        return;
    const QPoint origin = TrayCardOrigin(gBackCoverAdjustX, gBackCoverAdjustY);
    job.PrintCopies([&](Canvas& page, int) { DrawTrayCard(page, card, origin, spine); });
}

void frmDetails::PrintDefaultBackCover(Canvas& page)
{
    // The calling job's trap ends the command.
    TrayCardText card;
    SpineOffsets spine;
    if (auto error = BackCoverText(card))
        throw std::runtime_error(error->description.toStdString());
    if (auto error = ReadSpineOffsets(spine))
        throw std::runtime_error(error->description.toStdString());
    DrawTrayCard(page, card, TrayCardOrigin(gBackCoverAdjustX, gBackCoverAdjustY), spine);
}

void frmDetails::PrintSlimSpine(Canvas& page)
{
    DrawSlimSpine(page, gFrontCoverAdjustX, gFrontCoverAdjustY, mSpineText);
}

void frmDetails::cmdPrintBackCover_Click()
{
    const bool textOnPicture = cbBackCoverTextOnPicture->isChecked();
    // With no picture to print the card goes alone, through its own dialog,
    // even when "Print text on picture" stayed checked.
    if (!imgBackCover->HasPicture() || !(textOnPicture || ShowsPicture(CoverPanel::Back))) {
        PrintDefaultBackCover();
        return;
    }
    CoverPrintJob job;
    if (!job.ShowPrinter())
        return;
    const QImage picture = imgBackCover->Picture();
    const QPoint origin = TrayCardOrigin(gBackCoverAdjustX, gBackCoverAdjustY);
    job.PrintCopies([&](Canvas& page, int) {
        page.PaintPicture(picture, QRectF(origin, QSizeF(kTrayCardWidth, kTrayCardHeight)));
        if (textOnPicture)
            PrintDefaultBackCover(page);
    });
}

void frmDetails::EditSpineText()
{
    // Only an album key names a row of tblAlbums; an artist or track key's
    // number would pick another album.
    const bool onAlbum = KindOfKey(mAlbumKey) == NodeKind::Album;
    frmSpineEdit::Open(
        this, onAlbum ? IdOfKey(mAlbumKey) : std::nullopt, mSpineText, [this](const QString& spine) {
            mSpineText = spine;
            picBackCover->Clear();
            ShowBackCoverText();
        });
}

void frmDetails::cmdDefaultBackCover_Click()
{
    // Pressed after the preview was drawn, the button edits the spine text.
    if (mSpineEditOffered && !frmSpineEdit::IsLoaded())
        EditSpineText();
    else
        ShowBackCoverText();
}

void frmDetails::ShowBackCoverText()
{
    const bool editing = frmSpineEdit::IsLoaded();
    TrayCardText card;
    if (auto error = BackCoverText(card)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    {
        ImageCanvas box(picBackCover->Canvas());
        DrawBackPreview(box, card);
    }
    picBackCover->update();

    ShowPanel(CoverPanel::Back, false);
    cmdClearBackCover->setEnabled(true);
    cmdPrintBackCover->setEnabled(true);
    cmdShowBackPicture->setEnabled(imgBackCover->HasPicture());
    if (imgBackCover->HasPicture() && !editing)
        cmdShowBackPicture->setFocus();
    mSpineEditOffered = true;
    cmdDefaultBackCover->setText(kEditSpine);
    cmdDefaultBackCover->setToolTip(QStringLiteral("Change the text displayed on the cover spine."));
    for (LineControl* line : { Line1, Line2, Line3 })
        line->show();
}

void frmDetails::cbHideSongTitlesBackCover_Click()
{
    ShowBackCoverText();
}

} // namespace alv
