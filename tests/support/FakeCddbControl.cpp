/*
 * Answers CDDB calls from fields the test sets and logs them, with both fakes registered from
 * constructor to destructor. Lookups, the submission and most of the control's dialogs first ask
 * ServedWindow::Wanted() and otherwise return a cancel or a not-wanted error. Scripted callbacks
 * run in the middle of a call, before its result fields are read, so a callback can still change
 * the answer. FakeCddbDialogs keeps its own records and does not write to the control's `calls`.
 */
#include "support/FakeCddbControl.h"

#include "platform/cddb/CddbProtocol.h"
#include "platform/ui/NestedWait.h"

namespace alv::test {

FakeCddbControl::FakeCddbControl()
{
    SetControl(this);
}

FakeCddbControl::~FakeCddbControl()
{
    SetControl(nullptr);
}

void FakeCddbControl::SetClientInfo(const QString& id, const QString&, const QString&, const QString&)
{
    calls.append(QStringLiteral("SetClientInfo(%1)").arg(id));
}

void FakeCddbControl::SetParentWindow(QObject*, int)
{
    calls.append(QStringLiteral("SetParentWindow"));
}

ICddbOptions FakeCddbControl::GetOptions()
{
    calls.append(QStringLiteral("GetOptions"));
    ICddbOptions copy = options;
    copy.ProxyPassword.reset(); // never handed out
    return copy;
}

void FakeCddbControl::SetOptions(const ICddbOptions& value)
{
    calls.append(QStringLiteral("SetOptions"));
    // A value without a password keeps the stored one. GetOptions strips it, so handing its copy
    // back here would otherwise erase it. A present but empty password does replace it.
    const std::optional<QString> password = value.ProxyPassword ? value.ProxyPassword : options.ProxyPassword;
    options = value;
    options.ProxyPassword = password;
}

void FakeCddbControl::Shutdown()
{
    calls.append(QStringLiteral("Shutdown"));
}

int FakeCddbControl::CheckRegistration(int flags)
{
    calls.append(QStringLiteral("CheckRegistration(%1)").arg(flags));
    // Only flags 1 for an unregistered user plays the dialog. Its outcome stays in `registered`,
    // so this same call already returns the new state.
    if (flags == 1 && !registered && ServedWindow::Wanted())
        registered = registersInDialog;
    return registered ? 1 : 0;
}

CddbUserInfo FakeCddbControl::GetUserInfo()
{
    calls.append(QStringLiteral("GetUserInfo"));
    return userInfo;
}

int FakeCddbControl::ShowUserInfoDialog(CddbUserInfo& info, int)
{
    if (!ServedWindow::Wanted())
        return 0;
    calls.append(QStringLiteral("ShowUserInfoDialog"));
    // Plays a user who accepts the data as it came in; GetUserInfo gives it back from then on.
    userInfo = info;
    return 1;
}

CddbOutcome<int> FakeCddbControl::LookupMediaByToc(const QString& toc, int)
{
    if (!ServedWindow::Wanted())
        return CddbOutcome<int>{0, CddbNotWantedError()};
    calls.append(QStringLiteral("LookupMediaByToc(%1)").arg(toc));
    if (onLookup)
        onLookup(toc);
    // Asked again because onLookup may have ended the command. The answer is then dropped before
    // lookupError or lookupResult is looked at, but the call stays in the log.
    if (!ServedWindow::Wanted())
        return CddbOutcome<int>{0, CddbNotWantedError()};
    if (lookupError)
        return CddbOutcome<int>{0, lookupError};
    return CddbOutcome<int>{lookupResult, std::nullopt};
}

QList<ICddbDisc> FakeCddbControl::GetMatchResult()
{
    calls.append(QStringLiteral("GetMatchResult"));
    return matches;
}

std::optional<ICddbDisc> FakeCddbControl::ShowFuzzyMatchDialog(const QList<ICddbDisc>& candidates)
{
    if (!ServedWindow::Wanted())
        return std::nullopt;
    calls.append(QStringLiteral("ShowFuzzyMatchDialog"));
    // An index outside the list counts as Cancel, like no choice: with two candidates 0 and 1
    // choose, 2 gives nothing.
    if (!fuzzyChoice || *fuzzyChoice < 0 || *fuzzyChoice >= candidates.size())
        return std::nullopt;
    return candidates.at(*fuzzyChoice);
}

CddbOutcome<ICddbDisc> FakeCddbControl::GetFullDiscInfo(const ICddbDisc& candidate, int)
{
    if (!ServedWindow::Wanted())
        return CddbOutcome<ICddbDisc>{{}, CddbNotWantedError()};
    calls.append(QStringLiteral("GetFullDiscInfo(%1)").arg(candidate.MediaId));
    // A candidate without an entry in `fullDiscs` comes back as it was given, so this call does
    // not fail for an unknown id, whereas GetDiscByIds does.
    return CddbOutcome<ICddbDisc>{fullDiscs.value(candidate.MediaId, candidate), std::nullopt};
}

CddbOutcome<ICddbDisc> FakeCddbControl::GetDiscByIds(const QString& mediaId, const QString& muiId, const QString&,
                                                     const QString&, int)
{
    if (!ServedWindow::Wanted())
        return CddbOutcome<ICddbDisc>{{}, CddbNotWantedError()};
    calls.append(QStringLiteral("GetDiscByIds(%1,%2)").arg(mediaId, muiId));
    if (!fullDiscs.contains(mediaId))
        return CddbOutcome<ICddbDisc>::Fail(kCddbErrServer, QStringLiteral("No such CDDB entry."));
    return CddbOutcome<ICddbDisc>{fullDiscs.value(mediaId), std::nullopt};
}

CddbOutcome<ICddbDisc> FakeCddbControl::CreateDiscFromToc(const QString& toc, const QString&, const QString&)
{
    calls.append(QStringLiteral("CreateDiscFromToc(%1)").arg(toc));
    return EmptyDiscForToc(toc);
}

int FakeCddbControl::ShowDiscInfoDialog(ICddbDisc& disc, int mode)
{
    if (!ServedWindow::Wanted())
        return 0;
    calls.append(QStringLiteral("ShowDiscInfoDialog(%1)").arg(mode));
    // Has to come before editDisc, which changes the same object through the reference. The caller
    // keeps that edit whatever discInfoResult says.
    shownDiscs.append(disc);
    shownModes.append(mode);
    if (editDisc)
        editDisc(disc);
    return discInfoResult;
}

CddbOutcome<QString> FakeCddbControl::SubmitDisc(const ICddbDisc& disc, int)
{
    if (!ServedWindow::Wanted())
        return CddbOutcome<QString>{{}, CddbNotWantedError()};
    calls.append(QStringLiteral("SubmitDisc"));
    // Owed before onSubmit runs, so the debt stands even if the callback ends the command or
    // submitError is set. Unlike in a lookup, Wanted() is not asked again afterwards.
    ServedWindow::Owe();
    if (onSubmit)
        onSubmit();
    if (submitError)
        return CddbOutcome<QString>{{}, submitError};
    // Reached only without a submitError, so a failed submission shows in `calls` but not here.
    submitted.append(disc);
    return CddbOutcome<QString>{QStringLiteral("OK, submission has been sent."), std::nullopt};
}

ICddbGenreList FakeCddbControl::GetGenreList(int)
{
    calls.append(QStringLiteral("GetGenreList"));
    if (!genres.Genres.isEmpty())
        return genres;
    ICddbGenreList list;
    list.Genres = CddbCategoryGenres();
    return list;
}

std::optional<Error> FakeCddbControl::ShowMusicBrowser(const std::optional<ICddbDisc>& disc,
    const std::optional<ICddbDisc>&, int flags, const std::function<void(const Error&)>& failedLater)
{
    calls.append(QStringLiteral("ShowMusicBrowser(%1)").arg(flags));
    browsed.append(disc);
    // Kept so that the test can call it after this method has returned, to play a browser that
    // fails late. The next call overwrites it.
    browserFailedLater = failedLater;
    return browserError;
}

FakeCddbDialogs::FakeCddbDialogs()
{
    SetCddbDialogs(this);
}

FakeCddbDialogs::~FakeCddbDialogs()
{
    SetCddbDialogs(nullptr);
}

std::optional<int> FakeCddbDialogs::ChooseMatch(const QList<ICddbDisc>& candidates, QObject*)
{
    offered.append(candidates);
    return choice;
}

int FakeCddbDialogs::ShowDiscInfo(ICddbDisc& disc, int mode, const ICddbGenreList&, QObject*)
{
    discInfoModes.append(mode);
    if (editDisc)
        editDisc(disc);
    return discInfoResult;
}

bool FakeCddbDialogs::EditUserInfo(CddbUserInfo& info, QObject*)
{
    // Copied before the callback and the scripted answer, so the record holds what the dialog was
    // opened with.
    userInfoShown.append(info);
    if (onUserInfo)
        onUserInfo();
    // Cancel leaves the caller's `info` untouched.
    if (!userInfo)
        return false;
    info = *userInfo;
    return true;
}

ICddbDisc SampleDisc(const QString& artist, const QString& fullName)
{
    ICddbDisc disc;
    disc.Artist = artist;
    disc.ArtistNameInfo.Text = fullName;
    disc.Title = QStringLiteral("Night Songs");
    // Must agree with the titles below and with the TOC, whose four numbers are three track starts
    // and the end. At 75 frames a second, (13650 - 150) / 75 = 180 seconds, the 3:00 of the first
    // track.
    disc.NumTracks = 3;
    for (const char* title : {"Opening", "Lanterns", "Closing"}) {
        ICddbTrack track;
        track.Title = QString::fromLatin1(title);
        disc.Tracks.append(track);
    }
    disc.MediaId = QStringLiteral("rock 0a0b0c03");
    disc.MuiId = QStringLiteral("0a0b0c03");
    disc.GenreId = QStringLiteral("rock/Chamber Pop");
    disc.Year = QStringLiteral("1999");
    disc.Revision = QStringLiteral("2");
    disc.Toc = kSampleToc;
    return disc;
}

} // namespace alv::test
