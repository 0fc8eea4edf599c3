/*
 * Prints through a painter that exists only while a document is open: the first request for it
 * begins the document, EndDocument finishes it and Abort throws it away. A count of the documents
 * begun gives each output file its number. The printer belongs to the caller, so its file name is
 * remembered at the start and put back at the end.
 */
#include "drawing/PrinterCanvas.h"

#include <QFile>
#include <QPrinter>

namespace alv {

PrinterCanvas::PrinterCanvas(QPrinter& printer) : mPrinter(printer), mFileName(printer.outputFileName())
{
    mPrinter.setFullPage(false);
}

PrinterCanvas::~PrinterCanvas()
{
    // A destructor must not throw, so a failed end only discards the document here, where
    // EndDocument also reports it.
    if (mPainter && !mPainter->end())
        DiscardDocument();
    mPainter.reset();
    mPrinter.setOutputFileName(mFileName);
}

QPaintDevice& PrinterCanvas::Device() const
{
    return mPrinter;
}

QString PrinterCanvas::DocumentFileName(int document) const
{
    if (document <= 1 || mFileName.isEmpty())
        return mFileName;
    const QString number = QStringLiteral("-%1").arg(document);
    // The ending is cut off and put back as it was written: "cover.PDF" gives "cover-2.PDF" for
    // document 2. Other names take the number at their end.
    if (mFileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return mFileName.chopped(4) + number + mFileName.right(4);
    return mFileName + number;
}

QPainter& PrinterCanvas::Painter()
{
    if (mPainter)
        return *mPainter;
    const QString fileName = DocumentFileName(mDocuments + 1);
    if (!mFileName.isEmpty())
        mPrinter.setOutputFileName(fileName);
    // Copies are printed as documents of their own; the printer must not
    // multiply them again.
    mPrinter.setCopyCount(1);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&mPrinter))
        throw PrintError("The printer could not begin a document.");
    PreparePainter(*painter);
    // Stored and counted only once begin has succeeded, so after a failure no document is open and
    // the next attempt gets the same number.
    mPainter = std::move(painter);
    ++mDocuments;
    if (!fileName.isEmpty())
        mFiles.append(fileName);
    return *mPainter;
}

QRectF PrinterCanvas::SurfaceRect()
{
    return QRectF(QPointF(0, 0), mPrinter.pageLayout().paintRectPixels(mPrinter.resolution()).size());
}

void PrinterCanvas::StartNewPage()
{
    // Begins a document if none is open; the new page is then its second.
    Painter();
    if (!mPrinter.newPage())
        throw PrintError("The printer could not start a new page.");
}

void PrinterCanvas::EndDocument()
{
    if (!mPainter)
        return;
    const bool ended = mPainter->end();
    // Dropped before the throw, so an Abort by whoever catches the error finds no open document
    // and does not discard a second one.
    mPainter.reset();
    if (!ended) {
        DiscardDocument();
        throw PrintError("The printer could not end the document.");
    }
}

void PrinterCanvas::Abort()
{
    if (!mPainter)
        return;
    // Aborted before the painter ends, because ending it first would complete the job.
    mPrinter.abort();
    mPainter->end();
    mPainter.reset();
    DiscardDocument();
}

void PrinterCanvas::DiscardDocument()
{
    // A file printer cannot take a job back: the half-written file goes, and
    // its name is free for the next document.
    if (!mFileName.isEmpty() && !mFiles.isEmpty())
        QFile::remove(mFiles.takeLast());
    --mDocuments;
}

void PrinterCanvas::ApplyOrientation(PageOrientation orientation)
{
    mPrinter.setPageOrientation(
        orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PageOrientation PrinterCanvas::CurrentOrientation() const
{
    return mPrinter.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                         : PageOrientation::Portrait;
}

} // namespace alv
