#pragma once

// Reading back the PDF files the program writes, through the poppler tools
// (pdftotext, pdfinfo, pdfimages). A missing tool fails the test: it is
// installed by scripts/setup, and a check that quietly did nothing would hide
// that.

#include <QString>
#include <QStringList>

namespace alv::test {

// The text of pages first..last (0: to the end) as "pdftotext -layout" lays
// it out, one string per page.
QStringList PdfPages(const QString& pdf, int first = 1, int last = 0);
// One field of "pdfinfo" ("Pages", "Title", ...), or "" when it is absent.
QString PdfInfo(const QString& pdf, const QString& field);
int PdfPageCount(const QString& pdf);
// How many images "pdfimages -list" lists.
int PdfImageCount(const QString& pdf);

// The lines of a page's text with their trailing blanks removed and blank
// lines dropped; each line's inner runs of blanks squeezed to one blank when
// `squeeze` is set.
QStringList TextLines(const QString& text, bool squeeze = true);

} // namespace alv::test
