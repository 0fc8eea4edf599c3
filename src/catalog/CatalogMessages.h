#pragma once

#include "platform/ui/Message.h"

namespace alv {

// The root's "&Details": where to click, and the collection's counts.
Message DetailsStatistics(const QString& dbPath, qint32 artists, qint32 albums, qint32 tracks);

// A failure of AddAlbumNode or AddTrackNode ("AddAlbumNode", "AddTrackNode").
Message NodeRoutineError(const QString& description, const QString& routine);

Message NoArtistOrAlbumSelected();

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
