#pragma once

// The cover pictures of an album on the details window's picture pages: the
// panels, their messages, and reading, deleting and shrinking picture files.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QImage>
#include <QString>

#include <optional>

namespace alv {

// The four picture panels; Front and Inside share the Front Cover page.
enum class CoverPanel { Front, Inside, Back, Label };

// The letter of the panel's picture file (F, I, B, C).
QChar CoverLetter(CoverPanel panel);
// "Front", "Inside", "Back": the name the cover popup records (the label has none).
QString PopupCoverName(CoverPanel panel);

// The open dialog's filter and title for Get Picture.
QString PictureFileFilter();
QString PictureFileDialogTitle();

// "Nothing on the Clipboard that can be pasted." titled "Nothing to paste".
Message NothingToPaste();
// Show Picture with an empty image: the front, inside and label text, or the back's.
Message NoImageToDisplay(CoverPanel panel);
// "Failed to save the ... picture to the file: '<path>'", no title.
Message PictureSaveFailed(CoverPanel panel, const QString& path);
// Before deleting a picture file that other albums name too: "The picture is
// also used by the album "<title>". Delete it for both albums?", naming the
// first of them, with how many more there are.
Message SharedPictureQuestion(CoverPanel panel, const QString& albumTitle, qsizetype otherAlbums);

// Reads a picture file (JPEG, BMP, GIF and whatever else the reader knows).
// A file cut short or damaged so that only part of the picture can be read,
// and a picture too large for the reader, are refused with a text naming the
// file; any other failure gives the reader's own error text. `picture` is
// unchanged on failure.
[[nodiscard]] std::optional<Error> ReadPictureFile(const QString& path, QImage& picture);
// The texts of those two refusals.
QString PictureCutShort(const QString& path);
QString PictureTooLarge(const QString& path, QSize size);

// Deletes a picture file when there is one; an error when it stays.
[[nodiscard]] std::optional<Error> DeletePictureFile(const QString& path);

// The thumbnail of a front picture: stretched, smoothly, to `side` pixels square.
QImage Thumbnail(const QImage& front, int side);

} // namespace alv
