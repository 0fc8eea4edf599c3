#pragma once

#include "drawing/DeviceCanvas.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

class QPrinter;

namespace alv {

// A document that could not be begun or a page that could not be added.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The printer as a canvas, with the origin at the printable area's top left.
// A document begins with the first drawing after the canvas is made or a
// document ended, and is printed once (copy count 1). When the printer writes
// a file, the first document goes to its name and later ones to "name-2.pdf",
// "name-3.pdf" and so on, so none overwrites the last; the printer gets its
// own name back when the canvas goes. Failures throw PrintError.
class PrinterCanvas : public DeviceCanvas {
public:
    explicit PrinterCanvas(QPrinter& printer);
    // An open document is ended (printed).
    ~PrinterCanvas() override;

    // Discards the open document, half drawn, if there is one. A document
    // that fails to end is discarded the same way.
    void Abort();
    bool InDocument() const { return mPainter != nullptr; }
    // The files written so far, in order (none for a real printer).
    const QStringList& Files() const { return mFiles; }
    int Documents() const { return mDocuments; }

    QPrinter& Printer() const { return mPrinter; }

protected:
    QPaintDevice& Device() const override;
    QPainter& Painter() override;
    QRectF SurfaceRect() override;
    void StartNewPage() override;
    void EndDocument() override;
    void ApplyOrientation(PageOrientation orientation) override;
    PageOrientation CurrentOrientation() const override;

private:
    QString DocumentFileName(int document) const;
    // Forgets the document just begun, removing its file.
    void DiscardDocument();

    QPrinter& mPrinter;
    QString mFileName; // the printer's own output file, "" for a real printer
    QStringList mFiles;
    int mDocuments = 0;
    std::unique_ptr<QPainter> mPainter;
};

} // namespace alv
