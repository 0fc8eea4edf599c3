#pragma once

#include "platform/cddb/ICddbControl.h"
#include "platform/cddb/ICddbDialogs.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace alv::test {

// A scripted CDDB control. It installs itself as Control() for its lifetime.
// Every call is logged in `calls` by its name (with the TOC or ids it got).
// As the real control, it sends and shows nothing for a command that is no
// longer wanted (those calls are not logged), drops a lookup's answer when its
// command stops being wanted during `onLookup`, and a submission makes its
// command owe its outcome.
class FakeCddbControl : public ICddbControl {
public:
    FakeCddbControl();
    ~FakeCddbControl() override;
    FakeCddbControl(const FakeCddbControl&) = delete;
    FakeCddbControl& operator=(const FakeCddbControl&) = delete;

    QStringList calls;

    // Registration: `registered` answers CheckRegistration(0); the dialog of
    // CheckRegistration(1) sets it to `registersInDialog`.
    bool registered = true;
    bool registersInDialog = false;
    CddbUserInfo userInfo;

    // Lookup: the result or the error, and what GetMatchResult gives after it.
    int lookupResult = kCddbNoMatch;
    std::function<void(const QString& toc)> onLookup; // may script the answer for this TOC
    std::optional<Error> lookupError;
    QList<ICddbDisc> matches;
    std::optional<int> fuzzyChoice;             // index of the chosen candidate; none = Cancel
    QMap<QString, ICddbDisc> fullDiscs;         // by MediaId, for GetFullDiscInfo and GetDiscByIds

    // Disc information dialog: its result, and an edit it makes to the disc.
    int discInfoResult = 0;
    std::function<void(ICddbDisc&)> editDisc;
    QList<ICddbDisc> shownDiscs;                // as they came into the dialog
    QList<int> shownModes;

    std::optional<Error> submitError;
    std::function<void()> onSubmit; // runs while the submission is sent
    QList<ICddbDisc> submitted;

    QList<std::optional<ICddbDisc>> browsed;    // the disc each ShowMusicBrowser got
    std::optional<Error> browserError;          // what ShowMusicBrowser gives back
    std::function<void(const Error&)> browserFailedLater; // what the last ShowMusicBrowser was given

    ICddbOptions options;
    ICddbGenreList genres;                      // empty: the eleven categories

    void SetClientInfo(const QString& id, const QString& tag, const QString& version, const QString& reg) override;
    void SetParentWindow(QObject* window, int flags) override;
    ICddbOptions GetOptions() override;
    void SetOptions(const ICddbOptions& value) override;
    void Shutdown() override;
    int CheckRegistration(int flags) override;
    CddbUserInfo GetUserInfo() override;
    int ShowUserInfoDialog(CddbUserInfo& info, int flags) override;
    CddbOutcome<int> LookupMediaByToc(const QString& toc, int flags) override;
    QList<ICddbDisc> GetMatchResult() override;
    std::optional<ICddbDisc> ShowFuzzyMatchDialog(const QList<ICddbDisc>& candidates) override;
    CddbOutcome<ICddbDisc> GetFullDiscInfo(const ICddbDisc& candidate, int flags) override;
    CddbOutcome<ICddbDisc> GetDiscByIds(const QString& mediaId, const QString& muiId, const QString&, const QString&,
                                        int flags) override;
    CddbOutcome<ICddbDisc> CreateDiscFromToc(const QString& toc, const QString&, const QString&) override;
    int ShowDiscInfoDialog(ICddbDisc& disc, int mode) override;
    CddbOutcome<QString> SubmitDisc(const ICddbDisc& disc, int flags) override;
    ICddbGenreList GetGenreList(int flags) override;
    std::optional<Error> ShowMusicBrowser(const std::optional<ICddbDisc>& disc, const std::optional<ICddbDisc>&,
                                          int flags, const std::function<void(const Error&)>& failedLater) override;
};

// Scripted answers for the control's own dialogs; installs itself for its lifetime.
class FakeCddbDialogs : public ICddbDialogs {
public:
    FakeCddbDialogs();
    ~FakeCddbDialogs() override;
    FakeCddbDialogs(const FakeCddbDialogs&) = delete;
    FakeCddbDialogs& operator=(const FakeCddbDialogs&) = delete;

    std::optional<int> choice;                        // none = Cancel
    QList<QList<ICddbDisc>> offered;
    int discInfoResult = 0;
    std::function<void(ICddbDisc&)> editDisc;
    QList<int> discInfoModes;
    std::optional<CddbUserInfo> userInfo;             // none = Cancel
    std::function<void()> onUserInfo;                 // runs while that dialog is up
    QList<CddbUserInfo> userInfoShown;

    std::optional<int> ChooseMatch(const QList<ICddbDisc>& candidates, QObject* parent) override;
    int ShowDiscInfo(ICddbDisc& disc, int mode, const ICddbGenreList& genres, QObject* parent) override;
    bool EditUserInfo(CddbUserInfo& info, QObject* parent) override;
};

// A looked-up disc of three tracks with every id set, for saving tests.
inline const QString kSampleToc = QStringLiteral("150 13650 27263 45263"); // 3:00, 3:02, 4:00
ICddbDisc SampleDisc(const QString& artist = QStringLiteral("The Lantern Choir"),
                     const QString& fullName = QStringLiteral("The Lantern Choir"));

} // namespace alv::test
