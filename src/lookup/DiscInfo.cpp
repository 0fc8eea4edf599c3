/*
 * Runs the two disc commands of the Edit menu from the first question to the last message. Both
 * start in PrepareDisc, which confirms, opens the drive, checks registration and reads the TOC, in
 * that order, and hands back a private copy of the TOC. ShowDiscInfoCommand then looks the disc up
 * and shows or offers to submit it, while SubmitDiscCommand creates a disc, has
 * FillDiscFromCollection fill it from the saved album and lets the user send it. Each keeps its
 * disc in a local variable, and a scope guard hands it to the shared context on the way out.
 */
#include "lookup/DiscInfo.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/Options.h"
#include "common/ProgramInfo.h"
#include "lookup/DiscLookup.h"
#include "lookup/GetToc.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"
#include "shared/DiscImageMessages.h"
#include "shared/TocText.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace alv {

namespace {

// Closes both opening questions, so the two commands ask for consent in the same words.
const QString kProceed = QStringLiteral("\r\n\r\nAre you ready to proceed?");

// The steps both commands begin with: the TOC read into the context, or none
// when the command ends there. The command goes on with its own copy: the
// window's can change while the service answers (the player sets it).
std::optional<QString> PrepareDisc(
    DiscCommandContext& context, const Message& question, const Message& notRegistered)
{
    if (ShowMessage(question) != MsgResult::Yes)
        return std::nullopt;
    // A device that is already open is used as it is, so the drive is not opened again for each
    // command.
    if (context.device.Mode() == CdMode::NotOpen) {
        // A device that cannot be opened reports no tracks just below.
        [[maybe_unused]] const std::optional<Error> opened = OpenCdDevice(context.device, gCDDrive);
        ProcessEventsHeld();
    }
    // This one test covers a failed open as well as an empty drive. ImageProblem decides which of
    // the two messages explains it.
    if (context.device.Tracks() == 0) {
        const std::optional<Error> image = context.device.ImageProblem();
        ShowMessage(image ? ImageUnreadableMessage(*image) : DiscNotAvailableMessage());
        return std::nullopt;
    }
    // Registration comes after the disc test, so nobody is led through the registration dialog
    // only to learn that the drive is empty.
    if (!CheckCddbRegistration()) {
        ShowMessage(notRegistered);
        return std::nullopt;
    }
    // The pointer stays busy when this function succeeds, so each caller must set it back to
    // normal on every way out. Only the failed TOC read resets it here.
    Hourglass::SetBusy();
    if (GetTOC(context.device, context.toc, context.length) != 0) {
        Hourglass::SetNormal();
        return std::nullopt;
    }
    return context.toc;
}

// The service's sub-genre matching the album's genre and sub-genre, by exact names.
std::optional<QString> MatchingGenreId(
    const ICddbGenreList& genres, const QString& genre, const QString& subGenre)
{
    // Genres and sub-genres share one flat list, and a top-level genre is the entry whose ParentId
    // is its own Id. With Rock (Id 10, parent 10) and Punk (Id 11, parent 10), the pair "Rock" and
    // "Punk" gives 11.
    const ICddbGenre* parent = nullptr;
    for (const ICddbGenre& entry : genres.Genres) {
        if (entry.Name == genre && entry.ParentId == entry.Id) {
            parent = &entry;
            break;
        }
    }
    if (!parent)
        return std::nullopt;
    // The parent also passes this test, because it is its own parent: an album with "Rock" as both
    // genre and sub-genre can get the id of Rock itself. The parent check keeps out a sub-genre of
    // the same name under another genre.
    for (const ICddbGenre& entry : genres.Genres) {
        if (entry.Name == subGenre && entry.ParentId == parent->Id)
            return entry.Id;
    }
    return std::nullopt;
}

// Overwrites the property only with text that is not blank, so a Null or blank column leaves what
// the service's disc already holds.
void SetWhenFilled(QString& property, const QVariant& field)
{
    const QString text = NullToBlankText(field);
    if (!IsBlank(text))
        property = text;
}

} // namespace

void ShowDiscInfoCommand(DiscCommandContext& context)
{
    // Declared before any box is shown, so it covers the whole command, the questions in
    // PrepareDisc included.
    const ServedWindow served(context.window);
    const std::optional<QString> toc = PrepareDisc(context, DiscInfoQuestion(), DiscInfoNotRegisteredMessage());
    if (!toc)
        return;
    ICddbControl& control = Control();
    // Used for each failure after the TOC is read. It may run when the wait window is already
    // unloaded, so Unload has to accept a second call. The pointer goes back to normal before the
    // box appears.
    auto fail = [&](const Error& error) {
        context.wait.Unload();
        Hourglass::SetNormal();
        ShowMessage(LookupErrorMessage(error.description));
    };

    // The disc is the command's own until it ends: a lookup run meanwhile
    // (the batch entry's) empties the window's.
    std::optional<ICddbDisc> disc;
    context.cddbDisc.reset();
    // Runs on every return below, errors included, and also writes an empty disc. The window thus
    // never keeps a disc from an earlier command once this point is reached, whereas a command
    // that ended in PrepareDisc leaves the old one in place.
    const auto keep = qScopeGuard([&] { context.cddbDisc = disc; });
    context.wait.Show();
    const CddbOutcome<int> found = control.LookupMediaByToc(*toc, 0);
    // Taken down before the result is looked at, because each branch below may open a dialog or a
    // message box.
    context.wait.Unload();
    if (found.Failed())
        return fail(*found.error);

    switch (found.value) {
    case kCddbExact: {
        // Only the first exact match is shown. An empty list shows nothing and leaves the disc
        // empty.
        const QList<ICddbDisc> match = control.GetMatchResult();
        if (!match.isEmpty()) {
            disc = match.first();
            control.ShowDiscInfoDialog(*disc, kCddbDialogView);
        }
        break;
    }
    case kCddbNoMatch: {
        Hourglass::SetNormal();
        if (ShowMessage(SubmitNoMatchQuestion()) != MsgResult::Yes)
            break;
        // The disc is built from the TOC alone here. The collection is not consulted, unlike in
        // SubmitDiscCommand, so the user fills in the dialog from what the control created.
        const CddbOutcome<ICddbDisc> created = control.CreateDiscFromToc(*toc, QString(), QString());
        if (created.Failed())
            return fail(*created.error);
        disc = created.value;
        // The dialog's answer is a set of flags, so the submit flag is tested with a mask and not
        // by equality. Without it the disc is still kept for the window, but nothing is sent and
        // no message appears.
        if (control.ShowDiscInfoDialog(*disc, kCddbDialogEdit) & kCddbSubmitRequested) {
            const CddbOutcome<QString> sent = control.SubmitDisc(*disc, 0);
            if (sent.Failed())
                return fail(*sent.error);
            ShowMessage(DiscSubmittedMessage());
        }
        break;
    }
    case kCddbFuzzy: {
        const std::optional<ICddbDisc> chosen = control.ShowFuzzyMatchDialog(control.GetMatchResult());
        // A cancelled choice returns with no disc set, so the guard empties the window's disc.
        if (!chosen) {
            Hourglass::SetNormal();
            ShowMessage(FuzzyMatchCancelledMessage());
            return;
        }
        // A near match may be only a summary, so the full disc is fetched before it is shown or
        // kept.
        const CddbOutcome<ICddbDisc> full = FullDiscOf(control, *chosen);
        if (full.Failed())
            return fail(*full.error);
        disc = full.value;
        control.ShowDiscInfoDialog(*disc, kCddbDialogView);
        break;
    }
    // A result code not listed above ends the command quietly, with no disc and no message.
    default:
        break;
    }
    Hourglass::SetNormal();
}

void SubmitDiscCommand(DiscCommandContext& context)
{
    const ServedWindow served(context.window);
    const std::optional<QString> toc = PrepareDisc(context, SubmitDiscQuestion(gAppName), SubmitNotRegisteredMessage());
    if (!toc)
        return;
    ICddbControl& control = Control();
    auto fail = [&](const Error& error) {
        context.wait.Unload();
        Hourglass::SetNormal();
        ShowMessage(SubmitErrorMessage(error.description));
    };

    std::optional<ICddbDisc> disc;
    // Unlike in ShowDiscInfoCommand, the window's disc is replaced only once a new one exists. If
    // creating it fails, the earlier disc stays. If filling or sending it fails later, the new
    // disc is still handed over as far as it got.
    const auto keep = qScopeGuard([&] {
        if (disc)
            context.cddbDisc = disc;
    });
    context.wait.Show();
    const CddbOutcome<ICddbDisc> created = control.CreateDiscFromToc(*toc, QString(), QString());
    if (created.Failed())
        return fail(*created.error);
    disc = created.value;
    // Must come before the dialog, so that the user sees and can correct the saved data before
    // anything is sent.
    if (auto error = FillDiscFromCollection(*disc, *toc, control.GetGenreList(0)))
        return fail(*error);
    if (control.ShowDiscInfoDialog(*disc, kCddbDialogEdit) & kCddbSubmitRequested) {
        // The service's refusal is reported, never a success that did not happen.
        const CddbOutcome<QString> sent = control.SubmitDisc(*disc, 0);
        if (sent.Failed())
            return fail(*sent.error);
        ShowMessage(DiscSubmittedMessage());
    }
    context.wait.Unload();
    Hourglass::SetNormal();
}

std::optional<Error> FillDiscFromCollection(ICddbDisc& disc, const QString& toc, const ICddbGenreList& genres)
{
    // Looks up by the key made from the TOC and not by the raw text, the same key SaveDisc stores
    // in the TOC column. When several albums share it, the lowest AlbumID is used.
    QSqlQuery album(gDB);
    if (auto error = Exec(album,
            QStringLiteral(
                "SELECT tblArtists.Artist, tblArtists.FirstName, tblArtists.LastName, tblArtists.The, "
                "tblAlbums.Notes, tblAlbums.Compilation, tblAlbums.Label, tblAlbums.NumberInSet, "
                "tblAlbums.TotalInSet, tblAlbums.Title, tblAlbums.Year, tblAlbums.Genre, "
                "tblAlbums.SubGenre, tblAlbums.AlbumID, tblAlbums.MediaId, tblAlbums.Revision "
                "FROM tblArtists INNER JOIN tblAlbums "
                "ON tblArtists.ArtistID = tblAlbums.ArtistID WHERE tblAlbums.TOC = ? "
                "ORDER BY tblAlbums.AlbumID LIMIT 1"),
            { TocKey(toc) }))
        return error;
    // No saved album is not an error: the disc stays as it was created and the user types the data
    // in.
    if (!album.next())
        return std::nullopt;

    // A Null artist or title reads as blank, so the user can still fill it in the dialog.
    disc.Artist = NullToBlankText(album.value(0));
    disc.ArtistNameInfo.FirstName = NullToBlankText(album.value(1));
    disc.ArtistNameInfo.LastName = NullToBlankText(album.value(2));
    disc.ArtistNameInfo.The = NullToBlankText(album.value(3));
    disc.Notes = NullToBlankText(album.value(4));
    disc.Compilation = IsTrue(album.value(5)) ? -1 : 0;
    disc.Label = NullToBlankText(album.value(6));
    // A Null or zero set number reads as 0 and is left out. The detour through a double drops
    // needless decimals, so 2.0 is sent as "2".
    if (album.value(7).toDouble() > 0)
        disc.NumberInSet = QString::number(album.value(7).toDouble());
    if (album.value(8).toDouble() > 0)
        disc.TotalInSet = QString::number(album.value(8).toDouble());
    disc.Title = NullToBlankText(album.value(9));
    const QString year = NullToBlankText(album.value(10));
    // Text that is not numeric is left out, and a longer number keeps its first four characters,
    // so "19991231" gives "1999".
    if (IsNumericText(year))
        disc.Year = year.left(4);
    const QString genre = NullToBlankText(album.value(11));
    const QString subGenre = NullToBlankText(album.value(12));
    // Both names are needed: the service's id belongs to a sub-genre, and the genre is what tells
    // equal sub-genre names apart.
    if (!IsBlank(genre) && !IsBlank(subGenre)) {
        if (const std::optional<QString> id = MatchingGenreId(genres, genre, subGenre))
            disc.GenreId = *id;
    }

    // An album identified on the service corrects that entry: the submission
    // keeps its category and raises its revision.
    if (const std::optional<CddbEntry> entry = EntryOfMediaId(NullToBlankText(album.value(14)))) {
        // The MediaId is put together again as category, one blank and disc id, while MuiId gets
        // the disc id alone. Without a recognised entry, these fields and the revision keep what
        // the disc came with.
        disc.MediaId = entry->Category + QLatin1Char(' ') + entry->DiscId;
        disc.MuiId = entry->DiscId;
        disc.Revision = NullToBlankText(album.value(15)).trimmed();
    }

    QSqlQuery tracks(gDB);
    // The rows are read once from front to back, so Qt need not cache them.
    tracks.setForwardOnly(true);
    if (auto error = Exec(tracks,
            QStringLiteral("SELECT Title, ArtistFullName, TitleThe, Lyrics, Notes FROM tblTracks "
                           "WHERE AlbumID = ? ORDER BY TrackID"),
            { album.value(13) }))
        return error;
    // Rows and tracks are paired by position and not by TrackID. With 10 saved rows and 12 tracks
    // on the disc, the last two tracks stay as created, and surplus rows are not read.
    for (ICddbTrack& track : disc.Tracks) {
        if (!tracks.next())
            break;
        SetWhenFilled(track.Title, tracks.value(0));
        SetWhenFilled(track.Artist, tracks.value(1));
        SetWhenFilled(track.TitleThe, tracks.value(2));
        SetWhenFilled(track.Lyrics, tracks.value(3));
        SetWhenFilled(track.Notes, tracks.value(4));
    }
    return std::nullopt;
}

Message DiscInfoQuestion()
{
    return Message { QStringLiteral("Instructions for Looking-up a disc:"),
        QStringLiteral("This feature will get disc information directly from the CDDB Internet database "
                       "for a CD you insert into your drive, and displays the default CDDB user interface.  "
                       "This requires an active Internet connection, and requires you to have a disc "
                       "currently in your drive.  It does NOT add this information to your local database.  "
                       "To do that, press the \"Add CDs automatically\" button.")
            + kProceed,
        MsgIcon::None, MsgButtons::YesNo, 2 };
}

Message SubmitDiscQuestion(const QString& appName)
{
    return Message { QStringLiteral("Instructions for Submitting a disc:"),
        QStringLiteral("This feature allows you to submit NEW or UPDATED disc information directly to the "
                       "CDDB Internet database, using the default CDDB user interface.  This requires you "
                       "to manually enter track and title information about the CD (unless you already "
                       "saved this information in ")
            + appName
            + QStringLiteral(" and linked this album to the disc), and requires you to have a disc "
                             "currently in your drive.  It does NOT save this information to your local "
                             "database.  To do that, press the \"Add CDs automatically\" button.")
            + kProceed,
        MsgIcon::None, MsgButtons::YesNo, 2 };
}

Message DiscNotAvailableMessage()
{
    return Message { QStringLiteral("Disc not available"),
        QStringLiteral("Disc not inserted or not available for use."), MsgIcon::Exclamation };
}

Message DiscInfoNotRegisteredMessage()
{
    return Message { QStringLiteral("Not registered with CDDB"),
        QStringLiteral("You must register with the CDDB disc recognition service in order to use this "
                       "feature.  It's FREE, and once registered, you won't be bothered again!"),
        MsgIcon::Exclamation };
}

Message SubmitNotRegisteredMessage()
{
    return Message { QStringLiteral("Not registered with CDDB"),
        QStringLiteral("You must register with the CDDB Disc Recognition Service in order to use this "
                       "feature.  It's FREE, and once registered, you won't be bothered again!"),
        MsgIcon::Exclamation };
}

Message SubmitNoMatchQuestion()
{
    return Message { QString(), QStringLiteral("No match found for this disc.  Would you like to submit?"),
        MsgIcon::None, MsgButtons::YesNo };
}

Message DiscSubmittedMessage()
{
    return Message { QString(), QStringLiteral("Disc was submitted.") };
}

Message SubmitErrorMessage(const QString& description)
{
    // There is no heading and no added advice, unlike in LookupErrorMessage, which the other
    // command uses for its failures.
    return Message { QString(), description };
}

} // namespace alv
