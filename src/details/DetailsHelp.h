#pragma once

// The help texts of the details window's pages. Paragraphs are separated by
// an empty line; `appName` is the product's display name.

#include <QString>

namespace alv {

QString ArtistHelpText(const QString& appName);
QString AlbumHelpText(const QString& appName);
QString TracksHelpText();
QString MiscHelpText();
QString FrontCoverHelpText(const QString& appName);
QString BackCoverHelpText();
QString CdLabelHelpText();
QString MusicBrowserHelpText(const QString& appName);

// The heading for the help button's caption: the caption without "&", except
// the label page's "CD Label Help".
QString DetailsHelpHeading(const QString& helpCaption);

// The body for the help button's caption; the two cover pages share a caption,
// so `backCoverShown` tells them apart. Empty for a caption of no page.
QString DetailsHelpBody(const QString& helpCaption, bool backCoverShown, const QString& appName);

} // namespace alv
