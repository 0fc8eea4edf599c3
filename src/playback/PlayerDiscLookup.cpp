#include "playback/PlayerDiscLookup.h"

#include "collection/Database.h"
#include "lookup/DiscInfo.h"
#include "lookup/DiscLookup.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"

#include <QSqlQuery>

namespace alv {

namespace {

constexpr qsizetype kTitleLength = 255; // tblPlayTracks.Title

std::optional<ICddbDisc> Fail(const QString& description)
{
    Hourglass::SetNormal();
    ShowMessage(LookupErrorMessage(description));
    return std::nullopt;
}

// An empty disc for the TOC, filled in by the user and sent; none when the
// user does not ask for the submission or it fails (then the user is told).
// A submission once sent is told, even to a user who closed the player meanwhile.
std::optional<ICddbDisc> SubmittedDisc(ICddbControl& control, const QString& toc)
{
    if (ShowMessage(SubmitNoMatchQuestion()) != MsgResult::Yes)
        return std::nullopt;
    CddbOutcome<ICddbDisc> created = control.CreateDiscFromToc(toc, QString(), QString());
    if (created.Failed())
        return Fail(created.error->description);
    if (!(control.ShowDiscInfoDialog(created.value, kCddbDialogEdit) & kCddbSubmitRequested))
        return std::nullopt;
    const CddbOutcome<QString> sent = control.SubmitDisc(created.value, 0);
    if (sent.Failed())
        return Fail(sent.error->description);
    ShowMessage(DiscSubmittedMessage());
    Hourglass::SetBusy();
    return created.value;
}

std::optional<ICddbDisc> LookUp(const QString& toc)
{
    // Asked under the normal pointer: it may open the registration dialog.
    if (!CheckCddbRegistration()) {
        ShowMessage(DiscInfoNotRegisteredMessage());
        return std::nullopt;
    }

    ICddbControl& control = Control();
    Hourglass::SetBusy();
    const CddbOutcome<int> found = control.LookupMediaByToc(toc, 0);
    if (found.Failed())
        return Fail(found.error->description);
    switch (found.value) {
    case kCddbExact: {
        const QList<ICddbDisc> match = control.GetMatchResult();
        if (!match.isEmpty())
            return match.first();
        break;
    }
    case kCddbNoMatch:
        Hourglass::SetNormal();
        return SubmittedDisc(control, toc);
    case kCddbFuzzy: {
        const std::optional<ICddbDisc> chosen = control.ShowFuzzyMatchDialog(control.GetMatchResult());
        if (!chosen) {
            Hourglass::SetNormal();
            ShowMessage(FuzzyMatchCancelledMessage());
            return std::nullopt;
        }
        const CddbOutcome<ICddbDisc> full = FullDiscOf(control, *chosen);
        if (full.Failed())
            return Fail(full.error->description);
        return full.value;
    }
    default:
        break;
    }
    return Fail(QStringLiteral("The CDDB service sent no information for this disc"));
}

} // namespace

std::optional<ICddbDisc> LookUpPlayerDisc(QString toc, const QObject& player)
{
    if (toc.isEmpty()) {
        ShowMessage(PlayerNoDiscMessage());
        return std::nullopt;
    }
    // Once the player has gone, nothing more is sent, asked or told for it.
    const ServedWindow served(player);
    std::optional<ICddbDisc> disc = LookUp(toc);
    if (!IsGoing(&player))
        return disc;
    Hourglass::SetNormal();
    return std::nullopt;
}

std::optional<Error> FillPlayTrackTitles(const ICddbDisc& disc)
{
    return InTransaction(gDB, [&]() -> std::optional<Error> {
        QSqlQuery rows(gDB);
        rows.setForwardOnly(true);
        if (auto error
            = Exec(rows, QStringLiteral("SELECT AlbumID, TrackID FROM tblPlayTracks ORDER BY TrackID")))
            return error;
        QList<QVariantList> keys;
        while (keys.size() < disc.Tracks.size() && rows.next())
            keys.append({ rows.value(0), rows.value(1) });
        if (auto error = ErrorAfterRows(rows))
            return error;
        rows.finish();

        // The table has no key: a row is known by its album and track number.
        QSqlQuery update(gDB);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (auto error = Exec(update,
                    QStringLiteral("UPDATE tblPlayTracks SET Title = ? WHERE AlbumID = ? AND TrackID = ?"),
                    { disc.Tracks.at(i).Title.left(kTitleLength), keys.at(i).at(0), keys.at(i).at(1) }))
                return error;
        }
        return std::nullopt;
    });
}

Message PlayerNoDiscMessage()
{
    Message message = NoDiscMessage();
    message.icon = MsgIcon::Exclamation;
    return message;
}

Message DiscAddedMessage()
{
    return Message { QString(), QStringLiteral("Disc added.") };
}

} // namespace alv
