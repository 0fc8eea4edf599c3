#pragma once

// The help texts of the details window's pages. Paragraphs are separated by
// an empty line; `appName` is the product's display name.

#include <QString>

namespace alv {

// The details window's pages, in tab order.
enum class DetailsPage { Artist, Album, Tracks, Misc, FrontCover, BackCover, CdLabel, MusicBrowser };

QString ArtistHelpText(const QString& appName);
QString AlbumHelpText(const QString& appName);
QString TracksHelpText();
QString MiscHelpText();
QString FrontCoverHelpText(const QString& appName);
QString BackCoverHelpText();
QString CdLabelHelpText();
QString MusicBrowserHelpText(const QString& appName);

// The heading of a page's help: its help button's caption without "&", except
// the label page's "CD Label Help".
QString DetailsHelpHeading(DetailsPage page);

// The body of a page's help.
QString DetailsHelpBody(DetailsPage page, const QString& appName);

} // namespace alv
