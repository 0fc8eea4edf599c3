#pragma once

// A track's notes and lyrics on paper: the word wrap and the pages.

#include <QString>

#include <functional>

namespace alv {

class Canvas;

// A text's width in twips in the font the line will be printed in.
using TextMeasure = std::function<double(const QString& text)>;

// Cuts the next printed line off the front of `text` and returns it, without
// line breaks at either end (it may be empty: an empty line of the text). A
// line breaks after a blank, "-" or ")" or at a line break; a word wider than
// `maxWidth` twips is cut after the character that first overflows.
QString NextPrintLine(QString& text, int maxWidth, const TextMeasure& measure);

// What one printout holds, as the Tracks page shows it.
struct NotesLyricsText {
    QString albumArtist;
    QString albumTitle;
    QString title;
    QString duration;
    QString notes;
    QString lyrics;
};

// Draws the pages of one track on `page`: the header (with `today` on the
// first page only), the title line, the notes and then the lyrics, breaking
// to numbered continuation pages. The caller ends the document.
void PrintNotesLyrics(Canvas& page, const NotesLyricsText& track, const QString& today);

} // namespace alv
