#pragma once

// The objects the CDDB control hands out and takes back: discs, tracks,
// credits, full names, genres, the option set and the user's registration.
// They are plain values; a caller that wants "no disc" holds a std::optional.

#include "base/Error.h"

#include <QList>
#include <QString>

#include <optional>

namespace alv {

// Error numbers the control reports. The invalid-TOC number is the one callers
// test for; the others only tell failures apart in diagnostics.
inline constexpr int kCddbErrInvalidToc = static_cast<int>(0x82FB0000u);
inline constexpr int kCddbErrServer = static_cast<int>(0x82FB0001u);     // the service refused
inline constexpr int kCddbErrNetwork = static_cast<int>(0x82FB0002u);    // no answer, time-out, HTTP error
inline constexpr int kCddbErrBadReply = static_cast<int>(0x82FB0003u);   // truncated or malformed answer
inline constexpr int kCddbErrNotRegistered = static_cast<int>(0x82FB0004u);
inline constexpr int kCddbErrBadDisc = static_cast<int>(0x82FB0005u);    // a disc that cannot be read or sent
inline constexpr int kCddbErrNoBrowser = static_cast<int>(0x82FB0006u);  // the desktop opened no web page
inline constexpr int kCddbErrNotWanted = static_cast<int>(0x82FB0007u);  // its command's window has gone

// What kept a lookup from giving a disc: the service could not be reached or
// would not serve (the disc may be looked up later), or anything else, the
// disc's own fault included.
enum class LookupFailure { None, Unreachable, Other };

// Where a batch run files the discs it saves: the jukebox slot, the location
// the user gave and the run's session number. Empty outside a batch run (the
// location then defaults to "Home", the session to 0), so only the discs of a
// run carry its number.
struct BatchSlot {
    QString slot;
    QString location;
    qint32 session = 0;
};

// Lookup results of LookupMediaByToc.
inline constexpr int kCddbNoMatch = 1;
inline constexpr int kCddbFuzzy = 2;
inline constexpr int kCddbExact = 3;

// Disc information dialog: modes and the result bit that asks for submission.
inline constexpr int kCddbDialogView = 1;
inline constexpr int kCddbDialogEdit = 2;
inline constexpr int kCddbSubmitRequested = 0x100;

// A value or the error that stopped the call that should have produced it.
template <typename T>
struct CddbOutcome {
    T value{};
    std::optional<Error> error;

    bool Failed() const { return error.has_value(); }
    static CddbOutcome Fail(int number, const QString& description)
    {
        CddbOutcome outcome;
        outcome.error = Error{number, description};
        return outcome;
    }
};

struct ICddbFullName {
    QString Text;      // the name as the service gives it
    QString FirstName;
    QString LastName;
    QString The;       // "The" when the name begins with that article, else ""

    bool operator==(const ICddbFullName&) const = default;
};

struct ICddbCredit {
    QString RoleId;    // a number as text
    QString Name;

    bool operator==(const ICddbCredit&) const = default;
};

struct ICddbTrack {
    QString Title;
    QString Artist;    // only when the track names its own artist
    QString Notes;
    QString Lyrics;
    QString TitleThe;

    bool operator==(const ICddbTrack&) const = default;
};

struct ICddbDisc {
    QString Title;
    QString Artist;
    QString Label;
    QString Year;
    int NumTracks = 0;
    QString MediaId;   // "category discid"; empty for a disc the service does not know
    QString MuiId;     // the disc id
    QString Notes;
    QString GenreId;   // see ICddbGenreList
    QString Revision;  // the record's revision as text; empty for a new disc
    QString TotalInSet;
    QString NumberInSet;
    QString TitleUId;
    QString TitleSort;
    QString TitleThe;
    int Compilation = 0;
    QList<ICddbCredit> Credits;
    QList<ICddbTrack> Tracks; // in track order
    ICddbFullName ArtistNameInfo;
    QString Toc;       // the TOC text the disc belongs to (track starts, then the lead-out)

    int CreditCount() const { return int(Credits.size()); }
    // 1-based, as callers count credits; an empty credit outside the range.
    ICddbCredit Credit(int index) const { return Credits.value(index - 1); }

    bool operator==(const ICddbDisc&) const = default;
};

// A genre: the service's categories are the main genres (their ParentId is
// their own Id); the genre text of a record is a sub-genre of its category,
// with the Id "category/genre text".
struct ICddbGenre {
    QString Id;
    QString Name;
    QString ParentId;

    bool operator==(const ICddbGenre&) const = default;
};

struct ICddbGenreList {
    QList<ICddbGenre> Genres;

    // The genre with that Id; an empty genre when there is none.
    ICddbGenre GetGenreById(const QString& id) const;
    // The name of the genre with that Id; empty when there is none.
    QString GetGenreName(const QString& id) const;
};

struct ICddbOptions {
    int StartupFlag = 0;       // kept for the caller; has no effect on this client
    QString ProxyServer;       // empty: connect directly
    qint32 ProxyPort = 0;      // 0: the usual proxy port 8080
    QString ProxyUserName;
    // Written only: GetOptions never returns the stored password. Left empty
    // (nullopt) on SetOptions, the stored password stays as it is.
    std::optional<QString> ProxyPassword;

    bool operator==(const ICddbOptions&) const = default;
};

// What the service knows of the user: the e-mail address goes into every
// request's greeting and into submissions; without one the user counts as not
// registered. Server is the service's query address.
struct CddbUserInfo {
    QString Email;
    QString Name;
    QString Server;

    bool operator==(const CddbUserInfo&) const = default;
};

} // namespace alv
