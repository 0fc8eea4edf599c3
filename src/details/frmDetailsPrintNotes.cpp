// The Tracks page's printout of the current track's notes and lyrics.

#include "details/frmDetails.h"

#include "covers/NotesPrint.h"
#include "drawing/PrinterCanvas.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinter>

#include <exception>

namespace alv {

void frmDetails::cmdPrintNotesLyrics_Click()
{
    HideTrackArtists();
    // It offers the flags and copies its last user left: this printout is one
    // copy whatever it shows.
    CommonDialog& dialog = CmDialog1();
    if (!dialog.Show({ .mode = CommonDialogMode::PrinterSetup,
            .flags = dialog.LastFlags(),
            .copies = dialog.LastCopies() }))
        return;
    QPrinter& printer = SharedPrinter();
    printer.setCopyCount(1);

    const NotesLyricsText track { txtTrackAlbumArtist->text(), txtTrackAlbumTitle->text(),
        txtTrackTitle->text(), txtDuration->text(), txtTrackNotes->toPlainText(), txtLyrics->toPlainText() };
    const QString today = QLocale().toString(Clock().Now().date(), QLocale::ShortFormat);
    // Made after the dialog, so it writes to the file chosen there.
    PrinterCanvas page(printer);
    try {
        PrintNotesLyrics(page, track, today);
        page.EndDoc();
    } catch (const std::exception&) {
        // Silent, as the other print commands: the half-drawn document goes.
        page.Abort();
    }
}

} // namespace alv
