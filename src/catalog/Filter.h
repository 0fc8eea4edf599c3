#pragma once

// The active filter of the catalog tree: the condition that picked the albums
// shown, kept as its clause text with every value bound in order beside it.

#include "base/Error.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace alv {

// A filter as the tree rebuild runs it.
struct FilterQuery {
    // How the albums of each matching artist are read.
    enum class Albums {
        Condition,  // list criteria and the quick filters: tblAlbums alone
        ArtistName, // text search on artist names: an artist whose own name holds the text gets no album nodes
        TextSearch, // any other text search: tblAlbums left-joined to tblTracks
    };

    QString where;          // " Where " and one condition, each value a "?"
    QVariantList values;    // the values of `where`, in order
    bool withTracks = false; // the artist query's source left-joins tblTracks
    Albums albums = Albums::Condition;
    QString searchText {};   // the cleaned search text (Artist Name: the name test)
    // The clause the album query uses and the tree records; differs from
    // `where` only for a Notes search, which drops the artist notes there.
    QString albumWhere {};
    QVariantList albumValues {};
    // A text search whose one test of the tracks is ORed with the album's or
    // artist's own (the notes, the composer): the tracks' column it tests,
    // which the tree reads apart, once.
    QString trackColumn {};
};

// The tree a filter is applied to.
class IFilteredTree {
public:
    virtual ~IFilteredTree() = default;

    // Rebuilds the tree with the artists and albums `filter` matches and makes
    // it the active filter. Every row is read before the tree changes:
    // `matched` false (no artist) and any error leave the tree, the selected
    // tag and the active filter as they were.
    [[nodiscard]] virtual std::optional<Error> FilteredTreeRebuild(const FilterQuery& filter, bool& matched)
        = 0;
};

} // namespace alv
