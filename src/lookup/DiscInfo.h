#pragma once

// The Edit menu's two commands on the disc in the drive, through the CDDB
// control's own dialogs: showing what the service knows of the disc, and
// submitting the disc (filled from the collection when it holds the album).
// Neither saves anything in the collection.

#include "platform/cdaudio/ICdDevice.h"
#include "platform/cddb/CddbTypes.h"
#include "platform/ui/Message.h"

#include <QString>

#include <optional>

class QObject;

namespace alv {

// The "Please wait..." window, shown while the service is asked.
class IWaitWindow {
public:
    virtual ~IWaitWindow() = default;
    virtual void Show() = 0;
    virtual void Unload() = 0;
};

// What the commands work on: the main window's CD device, its TOC text and
// disc length (read into them here), its current CDDB disc (set as the
// command ends) and the wait window. The command serves `window`
// (ServedWindow): once that window is going, no further request is sent and
// no box, dialog or wait window shown; a submission once sent is still told.
struct DiscCommandContext {
    ICdDevice& device;
    QString& toc;
    QString& length;
    std::optional<ICddbDisc>& cddbDisc;
    IWaitWindow& wait;
    const QObject& window;
};

// Get Disc Info: looks the disc up and shows the match (or the chosen near
// match) in the disc information dialog; with no match, offers to submit.
void ShowDiscInfoCommand(DiscCommandContext& context);

// Submit Disc: an empty disc from the TOC, filled from the album saved for
// that TOC, edited by the user and sent when the dialog asks for it.
void SubmitDiscCommand(DiscCommandContext& context);

// Fills `disc` from the first album in gDB whose TOC key is that of `toc`, and
// from its tracks in track order. The genre is set only when the album's genre
// and sub-genre both match the service's list; an album identified on the
// service gives its MediaId, disc id and revision. Returns the error of a failed read.
std::optional<Error> FillDiscFromCollection(
    ICddbDisc& disc, const QString& toc, const ICddbGenreList& genres);

Message DiscInfoQuestion();
Message SubmitDiscQuestion(const QString& appName);
// In its place, ImageUnreadableMessage when the drive is a disc image that
// cannot be read.
Message DiscNotAvailableMessage();
Message DiscInfoNotRegisteredMessage();
Message SubmitNotRegisteredMessage();
Message SubmitNoMatchQuestion();
Message DiscSubmittedMessage();
// A failure while submitting: the error's own words.
Message SubmitErrorMessage(const QString& description);

} // namespace alv
