#pragma once

// The filter dialog's choices turned into the filter that rebuilds the tree,
// and the dialog's texts.

#include "base/Error.h"
#include "catalog/Filter.h"
#include "platform/ui/Message.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace alv {

// The field a search text is looked for in, in the order the dialog tests them.
enum class FilterField {
    AlbumTitle,
    ArtistName,
    SongTitle,
    Notes,
    Composer,
    UserField1,
    UserField2,
    DateAdded,
    Slot,
    Label,
    CatNum,
    LookupSession,
};

// What the user chose in the dialog, as the controls hold it.
struct FilterChoices {
    QString genre;
    QString subGenre;
    QString mediaType;
    QString location;
    QString rating;
    QString searchText;
    FilterField field = FilterField::SongTitle;
    QDate today = QDate::currentDate(); // a typed day and month without a year is in this year
};

// The outcome of OK before anything is read: the filter, or the message that
// stops it. `searchText` is what the search box holds afterwards (double
// quotes removed once the text counts).
struct FilterBuild {
    FilterQuery query;
    std::optional<Message> refusal;
    QString searchText;
};

// Builds the filter. A search text that is more than a single blank once its
// double quotes are gone replaces the list criteria; else the chosen lists
// give one condition each, joined by "And " in a fixed order (genre,
// sub-genre, media type, location, rating). A blank genre or rating finds the
// albums without one: Null, a single blank or the empty text.
FilterBuild BuildFilter(const FilterChoices& choices);

// The message when a filter finds no album, and the form of an error of OK.
Message FilterNoMatch();
Message FilterErrorMessage(const Error& error);

// The dialog's help.
QString FilterHelpHeading();
QString FilterHelpBody();

// The dialog's lists as the collection holds them, each read list followed by
// its single-blank entry. On an error the lists read before it stay filled.
struct FilterLists {
    QStringList genres;
    QStringList mediaTypes;
    QStringList locations;
};
std::optional<Error> ReadFilterLists(const QSqlDatabase& db, FilterLists& lists);

} // namespace alv
