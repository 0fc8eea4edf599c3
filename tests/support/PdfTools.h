#pragma once

// Reading back the PDF files the program writes, through the poppler tools
// (pdftotext, pdfinfo, pdfimages, pdftohtml, pdftocairo). A missing tool fails the test: it is
// installed by scripts/setup, and a check that quietly did nothing would hide
// that.

#include <QLineF>
#include <QList>
#include <QRectF>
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

// Geometry below is in points from the page's top left corner, y downwards.

// A page's size as pdfinfo gives it ("792 x 612" for landscape Letter).
QSizeF PdfPageSize(const QString& pdf, int page = 1);

// The words of a page with their boxes ("pdftotext -bbox"). A rotated word's
// box is tall and narrow.
struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> PdfWords(const QString& pdf, int page = 1);
// The first word that is `text`; fails the test when there is none.
PdfWord PdfFindWord(const QList<PdfWord>& words, const QString& text);

// The runs of text of a page with their fonts ("pdftohtml -xml"): the family
// as embedded ("LiberationSans"), the size in points and bold.
struct PdfTextRun {
    QString text;
    QRectF box;
    QString family;
    double points = 0;
    bool bold = false;
};
QList<PdfTextRun> PdfTextRuns(const QString& pdf, int page = 1);

// The lines, boxes and pictures of a page ("pdftocairo -svg"): an outline of
// four sides is a box, any other path its straight segments; a picture is the
// rectangle it is stretched into.
struct PdfShapes {
    QList<QLineF> lines;
    QList<QRectF> boxes;
    QList<QRectF> images;
};
PdfShapes PdfPageShapes(const QString& pdf, int page = 1);

// Points as millimetres measured from `origin` (points): the top left of the
// paint rectangle the printer reports, since Qt rounds margins.
double PointsToMm(double points);
QPointF MmFrom(QPointF points, QPointF origin = {});
QRectF MmFrom(const QRectF& points, QPointF origin = {});

} // namespace alv::test
