#pragma once

// A report's layout as the definition file describes it (the format is
// written out at the head of data/AlvReports.xml), and its reader.

#include "base/Error.h"
#include "reports/ReportExpression.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace alv {

class Snapshot;

// The version of the format this program reads.
constexpr int kReportFormatVersion = 1;

struct ReportFontSpec {
    QString family;
    double points = 9;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFontSpec&) const = default;
};

struct ReportItem {
    enum class Kind : quint8 { Text, Line, Box, Picture };
    enum class Align : quint8 { Left, Right, Center };
    Kind kind = Kind::Text;
    Align align = Align::Left;
    bool canGrow = false;
    bool leader = false;
    int font = 0; // into ReportLayout::fonts
    // Text, box, picture: the box (w < 0: to the right edge of the band's
    // column; h < 0: one line of the font). Line: from x, y to x2, y2.
    double x = 0, y = 0, w = -1, h = -1;
    double x2 = 0, y2 = 0;
    double penWidth = 15;
    ReportTemplate value;
    std::optional<ReportExpr> hideIfBlank;
    ReportExpr key; // a picture's key
    QChar letter = QLatin1Char('F');
    int line = 0;
    QString element;
};

struct ReportBand {
    double height = -1; // < 0: as tall as its items
    std::optional<ReportExpr> hideIfBlank;
    std::vector<ReportItem> items;
    int line = 0;
};

struct ReportSection {
    std::vector<ReportBand> bands;
    bool keepWithNext = false;
    bool repeat = false;
};

struct ReportSort {
    ReportExpr by;
    QString byText;
    bool descending = false;
    int line = 0;
};

struct ReportGroup {
    ReportExpr by;
    QString byText;
    ReportSection header;
    ReportSection footer;
    bool pageBreak = false;
    bool keepTogether = false;
    int columns = 1;
    double columnWidth = -1;
    int line = 0;
};

enum class ReportFlow : quint8 { Down, Across };

struct ReportLayout {
    QString name;
    int line = 0;
    double marginLeft = 720, marginTop = 720, marginRight = 720, marginBottom = 720;
    QStringList fields; // named fields, set by the program before layout
    QStringList fieldValues;
    std::vector<ReportSort> sorts;
    std::vector<ReportGroup> groups; // outermost first
    ReportSection reportHeader, pageHeader, detail, reportFooter, pageFooter;
    int detailColumns = 1;
    ReportFlow detailFlow = ReportFlow::Down;
    bool detailBalance = true; // down: columns that end on a page are balanced
    double detailColumnWidth = -1;
    std::vector<ReportFontSpec> fonts;

    int FieldIndex(const QString& field) const { return int(fields.indexOf(field)); }
};

// The layout named `name` (exactly) from the text of a definition file.
// Every element and attribute of that layout is checked; the ones before it
// only need to be well-formed.
[[nodiscard]] std::optional<Error> ReadReportLayout(
    const QByteArray& xml, const QString& name, std::shared_ptr<ReportLayout>& layout);

// Every layout of a definition file, each checked in full.
[[nodiscard]] std::optional<Error> ReadReportLayouts(
    const QByteArray& xml, std::vector<std::shared_ptr<ReportLayout>>& layouts);

// The column names the layout reads (its named fields aside).
QStringList ReportColumnNames(ReportLayout& layout);

// Binds the names the layout reads to the named fields and the columns of
// the rows; a name that is neither fails, naming report, line and item.
[[nodiscard]] std::optional<Error> BindReportLayout(ReportLayout& layout, const Snapshot& rows);

} // namespace alv
