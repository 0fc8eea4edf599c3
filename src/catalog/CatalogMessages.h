#pragma once

#include "platform/ui/Message.h"

namespace alv {

// The root's "&Details": where to click, and the collection's counts.
Message DetailsStatistics(const QString& dbPath, qint32 artists, qint32 albums, qint32 tracks);

// A failure of AddAlbumNode or AddTrackNode ("AddAlbumNode", "AddTrackNode").
Message NodeRoutineError(const QString& description, const QString& routine);

Message NoArtistOrAlbumSelected();

// Add Album with an album or a track selected: the album goes to `artistName`
// (the artist node's text without its letter prefix). Yes adds.
Message AboutToAddAlbumBy(const QString& artistName, bool trackSelected);
// Add Album with no artist to add to.
Message NoArtistSelectedForAlbum();
// After a new album was saved: "Add tracks?".
Message AddTracksQuestion();

// Help > "&View Help File..." when the page is missing or nothing opens it.
Message HelpFileNotFound(const QString& path);
Message HelpFileCannotBeOpened(const QString& path);

// The heading and body of Help > "&Using Albumvault...".
QString UsingHelpHeading(const QString& appName);
QString UsingHelpBody(const QString& appName);

// The tree's own descriptions of a failed node operation.
inline const QString kElementNotFound = QStringLiteral("Element not found");
inline const QString kKeyNotUnique = QStringLiteral("Key is not unique in collection");

} // namespace alv
