// The details window's CD label print: the command with its direction checks,
// and one label per copy on the printer chosen.

#include "details/frmDetails.h"

#include "collection/Database.h"
#include "covers/CdLabelPrint.h"
#include "details/CoverPictures.h"
#include "details/CoverWidgets.h"
#include "drawing/CoverPrintJob.h"
#include "drawing/PrinterCanvas.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

#include <exception>

namespace alv {

namespace {

MoveDirection DirectionOf(const QRadioButton* plus, const QRadioButton* minus)
{
    // Minus is tested first; with neither button checked the result is None. Callers pass right or
    // down as plus, and left or up as minus.
    if (minus->isChecked())
        return MoveDirection::Minus;
    return plus->isChecked() ? MoveDirection::Plus : MoveDirection::None;
}

// A box holding a move: its text sorts after "0" (plain character codes).
bool HoldsMove(const QLineEdit* box)
{
    return box->text() > QStringLiteral("0");
}

} // namespace

// Gathers the label's settings from the page and draws one copy. Errors are caught inside, so a
// failure never reaches the copy loop in cmdPrintCD_Click.
void frmDetails::PrintCdLabel(CoverPrintJob& job)
{
    CdLabelPrintText label;
    // Memorex and CD Stomper share one label layout. With no button checked, the brand stays at
    // the struct's default.
    if (OptAce->isChecked())
        label.brand = LabelBrand::Ace;
    else if (optMemorex->isChecked() || optCdStomper->isChecked())
        label.brand = LabelBrand::Memorex;
    else if (optAvery->isChecked())
        label.brand = LabelBrand::Avery;
    label.leftRight = { txtCdLabelLeftRight->text(), DirectionOf(optCdLabelRight, optCdLabelLeft) };
    label.upDown = { txtCdLabelUpDown->text(), DirectionOf(optCdLabelDown, optCdLabelUp) };
    label.smallTitleFont = cbSmallFontCdTitle->isChecked();
    label.smallSongFont = cbSmallSongFont->isChecked();
    // Despite its name, this box hides the song titles when checked; the track read below is then
    // skipped as well.
    label.hideSongTitles = cbSongTitles->isChecked();
    label.artist = txtAlbumArtist->text();
    label.title = txtTitle->text();
    label.playingTime = txtPlayingTime->text();
    // The picture is used if its panel shows it, or if text is to be printed on top of it;
    // otherwise the label is printed without one.
    if (imgCDLabel->HasPicture() && (ShowsPicture(CoverPanel::Label) || cbCDTextOnPicture->isChecked()))
        label.picture = imgCDLabel->Picture();

    try {
        // An album not yet added has no tracks.
        const std::optional<qint64> id = IdOfKey(mAlbumKey);
        if (!label.hideSongTitles && id && KindOfKey(mAlbumKey) == NodeKind::Album) {
            // Throwing sends a failed read down the same path as a drawing error: abort, then
            // message.
            if (auto error = ReadCoverTracks(gDB, *id, label.tracks))
                throw std::runtime_error(error->description.toStdString());
        }
        DrawCdLabel(job.Page(), label);
    } catch (const std::exception& error) {
        // The half-drawn label goes; the next copy is tried all the same.
        job.Printer().Abort();
        ShowMessage(CdLabelPrintErrorMessage(QString::fromStdString(error.what())));
    }
}

// Both direction checks come before the printer dialog, so a distance without a direction costs no
// print job. For example, "5" with neither left nor right checked stops here and puts the focus in
// that box, while "0" or an empty box needs no direction.
void frmDetails::cmdPrintCD_Click()
{
    if (HoldsMove(txtCdLabelLeftRight) && !optCdLabelLeft->isChecked() && !optCdLabelRight->isChecked()) {
        ShowMessage(CdLabelNoDirectionMessage(false));
        txtCdLabelLeftRight->setFocus();
        return;
    }
    if (HoldsMove(txtCdLabelUpDown) && !optCdLabelUp->isChecked() && !optCdLabelDown->isChecked()) {
        ShowMessage(CdLabelNoDirectionMessage(true));
        txtCdLabelUpDown->setFocus();
        return;
    }
    CoverPrintJob job;
    if (!job.ShowPrinter())
        return;
    // The label is built afresh for each copy, tracks included, so with 3 copies a failure on the
    // second still lets the third be tried.
    for (int copy = 1; copy <= job.Copies(); ++copy)
        PrintCdLabel(job);
}

} // namespace alv
