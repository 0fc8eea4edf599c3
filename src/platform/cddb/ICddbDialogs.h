#pragma once

#include "platform/cddb/CddbTypes.h"

class QObject;

namespace alv {

// The control's own dialogs. The control lives in the core library, so the
// windows come from the widget library through this seam; until they are
// installed every dialog cancels.
class ICddbDialogs {
public:
    virtual ~ICddbDialogs() = default;
    // The index of the chosen candidate, or none on Cancel.
    virtual std::optional<int> ChooseMatch(const QList<ICddbDisc>& candidates, QObject* parent) = 0;
    // Shows or edits the disc; returns kCddbSubmitRequested when the user chose Submit.
    virtual int ShowDiscInfo(ICddbDisc& disc, int mode, const ICddbGenreList& genres, QObject* parent) = 0;
    // Edits the registration data; false on Cancel.
    virtual bool EditUserInfo(CddbUserInfo& info, QObject* parent) = 0;
};

ICddbDialogs& CddbDialogs();
void SetCddbDialogs(ICddbDialogs* dialogs);

} // namespace alv
