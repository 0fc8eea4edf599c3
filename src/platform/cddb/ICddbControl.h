#pragma once

#include "platform/cddb/CddbTypes.h"

#include <functional>

class QObject;

namespace alv {

// The CDDB client control: looks discs up on the service by their TOC, reads
// full records, shows its own dialogs and submits discs. One program-wide
// instance is reached through Control(); tests install a fake.
//
// Calls that talk to the service block until it answers or the time-out ends;
// meanwhile windows are repainted but take no user input. A failure comes back
// as the outcome's error (kCddbErrInvalidToc for a TOC the checks or the
// service reject); nothing is thrown.
//
// A command that is no longer wanted (ServedWindow: its window has gone) is
// sent nothing: a request it would send, or whose answer comes after its
// window went, gives CddbNotWantedError() without the answer being read, and
// the control's dialogs are not shown (Cancel). A submission once sent is the
// user's: it marks its command as owing its outcome (ServedWindow::Owe), and
// its answer is given.
class ICddbControl {
public:
    virtual ~ICddbControl() = default;

    // Start-up and shut-down.
    virtual void SetClientInfo(const QString& clientId, const QString& clientTag, const QString& clientVersion,
                               const QString& regString) = 0;
    // The window that owns the control's dialogs (a QWidget); flags are unused.
    virtual void SetParentWindow(QObject* window, int flags) = 0;
    virtual ICddbOptions GetOptions() = 0;
    virtual void SetOptions(const ICddbOptions& options) = 0;
    virtual void Shutdown() = 0;

    // 0 only asks (nonzero = registered); 1 runs the registration dialog first.
    virtual int CheckRegistration(int flags) = 0;
    virtual CddbUserInfo GetUserInfo() = 0;
    // Edits the user's data; on OK stores it and returns 1, else 0.
    virtual int ShowUserInfoDialog(CddbUserInfo& info, int flags) = 0;

    // kCddbExact, kCddbFuzzy or kCddbNoMatch.
    virtual CddbOutcome<int> LookupMediaByToc(const QString& toc, int flags) = 0;
    // After kCddbExact the one full disc; after kCddbFuzzy the candidates in
    // the server's order (title, artist, ids and category only); else none.
    virtual QList<ICddbDisc> GetMatchResult() = 0;
    // The chosen candidate, or none when the user cancels.
    virtual std::optional<ICddbDisc> ShowFuzzyMatchDialog(const QList<ICddbDisc>& candidates) = 0;
    // The complete record of a candidate that has a MediaId.
    virtual CddbOutcome<ICddbDisc> GetFullDiscInfo(const ICddbDisc& candidate, int flags) = 0;
    virtual CddbOutcome<ICddbDisc> GetDiscByIds(const QString& mediaId, const QString& muiId, const QString& unused1,
                                                const QString& unused2, int flags) = 0;

    // An empty disc with one track for each track of the TOC.
    virtual CddbOutcome<ICddbDisc> CreateDiscFromToc(const QString& toc, const QString& unused1,
                                                     const QString& unused2) = 0;
    // Mode kCddbDialogView shows the disc; kCddbDialogEdit lets the user change
    // it in place. The result has kCddbSubmitRequested when the user chose Submit.
    virtual int ShowDiscInfoDialog(ICddbDisc& disc, int mode) = 0;
    // Sends the disc; the value is the service's answer to an accepted submission.
    virtual CddbOutcome<QString> SubmitDisc(const ICddbDisc& disc, int flags) = 0;

    // The categories as main genres and the genre texts of the records read so far.
    virtual ICddbGenreList GetGenreList(int flags) = 0;

    // Opens the service's web page for the disc (a web search without ids);
    // an error when the desktop cannot open it. The desktop's launcher may
    // fail only after this has returned: then `failedLater` gets the error,
    // from the event loop (it should hold values only).
    [[nodiscard]] virtual std::optional<Error> ShowMusicBrowser(const std::optional<ICddbDisc>& disc,
                                                                const std::optional<ICddbDisc>& unused, int flags,
                                                                const std::function<void(const Error&)>& failedLater)
        = 0;
};

// What a request of a command that is no longer wanted gives (kCddbErrNotWanted).
Error CddbNotWantedError();

// The program-wide control (the main window's Control). Until one is
// installed, the real control on the network is created on first use.
// SetControl(nullptr) goes back to it; the installer keeps ownership.
ICddbControl& Control();
void SetControl(ICddbControl* control);

// The client id and tag passed to SetClientInfo at start-up; the client id
// also names the cache folder.
QString CddbClientId();
QString CddbClientTag();

// The control's private cache folder for this user.
QString CddbCacheFolder();

// Deletes the regular files directly in the cache folder. A missing folder, a
// folder that is not this user's own, or a file that cannot be deleted is
// passed over silently.
void EmptyCddbCache();

} // namespace alv
