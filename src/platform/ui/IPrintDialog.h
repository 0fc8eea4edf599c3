#pragma once

#include <QList>

#include <optional>

class QPrinter;
class QWidget;

namespace alv {

// The print dialog: the user picks the printer, set up on `printer`, and which
// of the document's `pageCount` pages to print. The answer is the 1-based
// page numbers in printing order; no answer means Cancel.
class IPrintDialog {
public:
    virtual ~IPrintDialog() = default;
    virtual std::optional<QList<int>> Run(QPrinter& printer, int pageCount, QWidget* owner) = 0;
};

} // namespace alv
