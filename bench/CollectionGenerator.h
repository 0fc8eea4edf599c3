#pragma once

#include "base/Error.h"

#include <QString>

#include <optional>

namespace alv::bench {

// Writes a collection of `albums` albums (about 15 tracks each, one artist per
// two albums, one record label per ten albums) into a new, upgraded collection
// file at `path`, in one transaction. The albums vary as the filters and the
// export see them: genres and sub-genres (some Null, " " or ""), media types,
// locations, ratings, slots, lookup sessions, dates added over a year with the
// newest last, notes, compilations with track artists, and a few titles and
// names holding double quotes. Titles, years and track lengths come from a
// random stream of their own, so they stay as collections of older versions
// had them.
std::optional<Error> GenerateCollection(const QString& path, int albums);

// The generated collection of `albums` albums in `folder` ("bench-<albums>.mdb"),
// generated first when the file is missing or was written by an older version
// of the generator.
std::optional<Error> GeneratedCollection(const QString& folder, int albums, QString& path);

// Genres and values the generator uses, for the benches that filter on them.
inline const QString kCommonGenre = QStringLiteral("Rock");

} // namespace alv::bench
