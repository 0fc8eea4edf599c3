#pragma once

// The cover pictures of an album on the details window's picture pages: the
// panels, their messages, and deleting and shrinking picture files (they are
// read by covers/ReadPicture.h).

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

// Deletes a picture file when there is one; an error when it stays.
[[nodiscard]] std::optional<Error> DeletePictureFile(const QString& path);

// The thumbnail of a front picture: stretched, smoothly, to `side` pixels square.
QImage Thumbnail(const QImage& front, int side);

} // namespace alv
