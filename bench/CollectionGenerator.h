#pragma once

#include "base/Error.h"

#include <QString>

#include <optional>

namespace alv::bench {

// Writes a collection of `albums` albums (about 15 tracks each, one artist per
// two albums, one record label per ten albums) into a new, upgraded collection
// file at `path`, in one transaction.
std::optional<Error> GenerateCollection(const QString& path, int albums);

} // namespace alv::bench
