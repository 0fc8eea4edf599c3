/*
 * Asks the CDDB service about a TOC and turns the answer into a saved album, a message and a
 * result number. GetDiscInfoCDDB sets the outputs to their starting values and calls LookUp, which
 * passes an exact or chosen match to AddDiscToDB and sends service errors through Fail. The
 * caller's disc variable holds the match only while it is being saved. FullDiscOf and
 * CheckCddbRegistration also serve the disc commands of the Edit menu.
 */
#include "lookup/DiscLookup.h"

#include "lookup/DiscSave.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"

namespace alv {

namespace {

// For batch number 2 this gives "2nd disc you inserted".
QString InsertedDiscText(qint32 batch)
{
    return QString::number(batch) + OrdinalSuffix(batch) + QStringLiteral(" disc you inserted");
}

// Sorts the error twice: `failure` tells whether the service could be reached, and the return
// value tells whether the TOC was at fault. A refused TOC therefore gives InvalidToc together with
// LookupFailure::Other.
int Fail(const Error& error, qint32 batch, LookupFailure& failure)
{
    Hourglass::SetNormal();
    // A missing registration counts as unreachable too, along with network and server errors.
    const bool serviceDown = error.number == kCddbErrNetwork || error.number == kCddbErrServer
        || error.number == kCddbErrNotRegistered;
    failure = serviceDown ? LookupFailure::Unreachable : LookupFailure::Other;
    if (error.number == kCddbErrInvalidToc) {
        ShowMessage(InvalidTocMessage(batch));
        return static_cast<int>(LookupResult::InvalidToc);
    }
    ShowMessage(LookupErrorMessage(error.description));
    return static_cast<int>(LookupResult::Failed);
}

// The lookup and what follows; the caller empties `cddbDisc`.
int LookUp(const QString& toc, const QString& length, qint32 batch, const BatchSlot& slot,
    std::optional<ICddbDisc>& cddbDisc, DiscNodes& added, LookupFailure& failure)
{
    ICddbControl& control = Control();
    // A disc from an earlier lookup must never be saved under this disc's TOC.
    cddbDisc.reset();
    Hourglass::SetBusy();
    const CddbOutcome<int> found = control.LookupMediaByToc(toc, 0);
    if (found.Failed())
        return Fail(*found.error, batch, failure);

    switch (found.value) {
    case kCddbExact: {
        // An exact result with an empty list leaves `cddbDisc` empty, which AddDiscToDB must be
        // able to take.
        const QList<ICddbDisc> match = control.GetMatchResult();
        if (!match.isEmpty())
            cddbDisc = match.first();
        // The return value of AddDiscToDB is not used, so Saved means that the disc was handed
        // over and not that the rows were written.
        AddDiscToDB(cddbDisc, toc, length, slot, added); // with no disc it reports its own error
        return static_cast<int>(LookupResult::Saved);
    }
    case kCddbNoMatch:
        Hourglass::SetNormal();
        // Outside a batch no box is shown, and the caller learns of the missing match only from
        // the result.
        if (batch > 0)
            ShowMessage(NoMatchForBatchMessage(batch));
        return static_cast<int>(LookupResult::NoMatch);
    case kCddbFuzzy: {
        const std::optional<ICddbDisc> chosen = control.ShowFuzzyMatchDialog(control.GetMatchResult());
        if (!chosen) {
            Hourglass::SetNormal();
            ShowMessage(FuzzyMatchCancelledMessage());
            return static_cast<int>(LookupResult::ChoiceCancelled);
        }
        // The chosen candidate is exchanged for the full disc before saving, so the album is not
        // stored from a mere summary. If that request fails, nothing is saved.
        const CddbOutcome<ICddbDisc> full = FullDiscOf(control, *chosen);
        if (full.Failed())
            return Fail(*full.error, batch, failure);
        cddbDisc = full.value;
        AddDiscToDB(cddbDisc, toc, length, slot, added);
        return static_cast<int>(LookupResult::Saved);
    }
    default:
        return static_cast<int>(LookupResult::Saved);
    }
}

} // namespace

int GetDiscInfoCDDB(QString toc, QString length, qint32 batch, const BatchSlot& slot,
    std::optional<ICddbDisc>& cddbDisc, DiscNodes& added, LookupFailure* failure)
{
    LookupFailure ignored = LookupFailure::None;
    // Lets the code below write the kind of failure without testing the pointer each time. A
    // caller that passed none simply never sees it.
    LookupFailure& kind = failure ? *failure : ignored;
    kind = LookupFailure::None;
    added = DiscNodes();
    if (toc.isEmpty()) {
        kind = LookupFailure::Other;
        ShowMessage(NoDiscMessage());
        return static_cast<int>(LookupResult::Failed);
    }
    const int result = LookUp(toc, length, batch, slot, cddbDisc, added, kind);
    // Covers every result of LookUp in one place, including the unknown code that its switch lets
    // through without resetting the pointer.
    Hourglass::SetNormal();
    cddbDisc.reset();
    return result;
}

CddbOutcome<ICddbDisc> FullDiscOf(ICddbControl& control, const ICddbDisc& candidate)
{
    // A candidate with neither id gives the service nothing to look up, so it is used as it is.
    if (candidate.MediaId.isEmpty() && candidate.MuiId.isEmpty())
        return CddbOutcome<ICddbDisc> { candidate, std::nullopt };
    return control.GetFullDiscInfo(candidate, 0);
}

bool CheckCddbRegistration()
{
    ICddbControl& control = Control();
    // The dialog's own return value is not relied on. The question is put again below, so a
    // cancelled registration gives false.
    if (control.CheckRegistration(0) == 0)
        control.CheckRegistration(1);
    return control.CheckRegistration(0) != 0;
}

QString OrdinalSuffix(qint64 number)
{
    // The sign is dropped and only the last two digits count: 111 leaves 11 and gets "th", while
    // 23 leaves 23 and gets "rd". The teens must be tested before the last digit, or 11 would
    // become "11st".
    const qint64 lastTwo = (number < 0 ? -number : number) % 100;
    if (lastTwo >= 11 && lastTwo <= 19)
        return QStringLiteral("th");
    switch (lastTwo % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

Message NoDiscMessage()
{
    return Message { QStringLiteral("No disc"), QStringLiteral("Make sure there is a disc in the drive.") };
}

Message NoMatchForBatchMessage(qint32 batch)
{
    return Message { QString(),
        QStringLiteral("No match found for the ") + InsertedDiscText(batch) + QLatin1Char('.') };
}

Message FuzzyMatchCancelledMessage()
{
    return Message { QString(), QStringLiteral("Fuzzy match dialog cancelled.") };
}

Message InvalidTocMessage(qint32 batch)
{
    // Without a batch number the text reads "the disc"; with 3 it reads "the 3rd disc you
    // inserted".
    const QString disc = batch < 1 ? QStringLiteral("disc") : InsertedDiscText(batch);
    return Message { QStringLiteral("Invalid TOC on disc"),
        QStringLiteral("CDDB says the ") + disc
            + QStringLiteral(" has an invalid TOC.  This can be due to a CD that does not conform to the "
                             "Redbook audio CD standard, or perhaps your CD drive is having trouble "
                             "correctly reading the disc.  You will have to enter this one disc manually."),
        MsgIcon::Exclamation };
}

Message LookupErrorMessage(const QString& description)
{
    // A full stop is added right after the description, so the description should come without one
    // of its own.
    return Message { QStringLiteral("Error"),
        description
            + QStringLiteral(".\r\nSome general advice: Make sure you are connected to the Internet.  "
                             "If your Internet access uses a proxy server, you must set the proxy "
                             "information by choosing SET PROXY SERVER from the Options menu in "
                             "Albumvault.") };
}

} // namespace alv
