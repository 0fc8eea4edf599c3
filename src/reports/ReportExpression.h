#pragma once

// The values of a report layout: small expressions over the columns of the
// rows and the named fields, and texts with {placeholders} built from them.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace alv {

class Snapshot;
struct SnapshotCell;

// How a placeholder's value is written: "{Price|currency}".
enum class ReportFormat : quint8 { None, Currency, Date, DateTime, YesNo, Right2 };

struct ReportExpr {
    enum class Kind : quint8 {
        Number,
        Text,
        Name,
        Column,
        Field, // leaves; a Name becomes a Column or Field when bound
        Add,
        Sub,
        Mul,
        Div,
        Negate,
        Concat,
        WithoutThe,
        Iif,
        Sum,
        Count,
    };
    Kind kind = Kind::Text;
    int index = -1; // the column or field, once bound
    double number = 0;
    QString text; // a literal, or a name
    std::vector<ReportExpr> args;

    bool HasAggregate() const;
    // The names it reads, in order of appearance.
    void CollectNames(std::vector<ReportExpr*>& names);
};

// Parses an expression; the reason when it is not one. Aggregates (sum,
// count) are refused unless allowed.
std::optional<QString> ParseReportExpr(QStringView text, bool allowAggregates, ReportExpr& expr);

struct ReportTemplatePart {
    enum class Kind : quint8 { Literal, Value, Page, Pages };
    Kind kind = Kind::Literal;
    ReportFormat format = ReportFormat::None;
    QString literal;
    ReportExpr expr;
};

// A text with placeholders: "Page {Page} of {Pages}", "{TrackID|right2}: {TrackTitle}".
struct ReportTemplate {
    std::vector<ReportTemplatePart> parts;
    bool hasPageParts = false;
};

std::optional<QString> ParseReportTemplate(QStringView text, ReportTemplate& result);

// Sums and counts already worked out, by expression and scope: every text of
// a group that shows its total reads it once. Valid while the rows and their
// order stay as they are.
class ReportAggregates {
public:
    const QVariant* Find(const ReportExpr* expr, int begin, int end) const;
    void Store(const ReportExpr* expr, int begin, int end, const QVariant& value);
    void Clear() { mValues.clear(); }

private:
    std::map<std::tuple<const ReportExpr*, int, int>, QVariant> mValues;
};

// Where an expression is evaluated: a row, and the rows aggregates run over
// (positions in `order`, which maps a position to a row of the snapshot).
struct ReportEvalContext {
    const Snapshot* rows = nullptr;
    const std::vector<QString>* fields = nullptr;
    const int* order = nullptr;
    int row = -1; // a row of the snapshot; -1 when there is none
    int scopeBegin = 0;
    int scopeEnd = 0;
    ReportAggregates* aggregates = nullptr; // none: worked out each time
};

QVariant EvalReportExpr(const ReportExpr& expr, const ReportEvalContext& context);
// The template's text; page numbers are left out (the painter adds them).
QString EvalReportTemplate(const ReportTemplate& text, const ReportEvalContext& context);
// One literal or value part's text (empty for a page number).
QString EvalReportTemplatePart(const ReportTemplatePart& part, const ReportEvalContext& context);
// The template's text appended to `out`, page numbers left out: the rows'
// values are written from where they lie, without a value made of each.
void AppendReportTemplate(const ReportTemplate& text, const ReportEvalContext& context, QString& out);
// The template's text where the rows hold it, when it is one column's text
// as it is: valid until more rows are read. None for any other template.
std::optional<QStringView> ReportColumnText(const ReportTemplate& text, const ReportEvalContext& context);

// A value as the report prints it: Null empty, numbers without needless decimals.
QString ReportValueText(const QVariant& value, ReportFormat format = ReportFormat::None);
// Empty, Null or a single blank (not greater than " ").
bool IsBlankReportValue(const QVariant& value);
// The same, for the expression's value in the context's row.
bool IsBlankReportExpr(const ReportExpr& expr, const ReportEvalContext& context);

// Whether a value is a number to reports: a stored number or Boolean is, a
// text never, even "12". Expressions and sort ranks both ask this, so a value
// that adds up as a number also sorts among the numbers. Inline: the sort
// asks it of every key it compares.
inline bool IsReportNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace alv
