/*
 * Parses the expressions and "{...}" templates of a layout into trees and evaluates them against a
 * row, the named fields and a range of rows. ExprParser builds the tree, ParseReportTemplate cuts
 * a text into literal parts and placeholders, and EvalReportExpr walks the tree and gives a
 * QVariant, which ReportValueText turns into print. A bare or bracketed name is parsed as a Name,
 * which evaluates to Null, so names must be bound to a Column or Field and its index before
 * evaluation; CollectNames hands them out for that. Parse functions return an error text, or
 * nothing on success. The shortcuts that read a column straight from its cell must write what the
 * general path would.
 */
#include "reports/ReportExpression.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "collection/Snapshot.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <cmath>

namespace alv {

namespace {

// Deeper nesting than any layout needs; it keeps a hostile file from
// exhausting the stack.
constexpr int kMaxDepth = 40;
// Chained operators nest without brackets: a cap on the parts bounds the
// tree's depth as well as its size.
constexpr int kMaxNodes = 1000;

// A recursive descent parser with one method for each precedence. From loosest to tightest: "&",
// then "+" and "-", then "*" and "/", then the unary minus, then a single value, name, call or
// bracket. So "1 + 2 & 'x'" adds first and gives "3x". One parser serves one text, as its position
// and part count are not reset.
class ExprParser {
public:
    // The parser keeps only a view, so the text must outlive it.
    ExprParser(QStringView text, bool allowAggregates) : mText(text), mAggregates(allowAggregates) { }

    std::optional<QString> Parse(ReportExpr& expr)
    {
        SkipBlanks();
        if (AtEnd())
            return QStringLiteral("an empty expression");
        if (!ParseConcat(expr, 0))
            return mError;
        SkipBlanks();
        // Whatever the grammar could not use is an error: "1 2" stops after the 1 and reports the
        // 2.
        if (!AtEnd())
            return QStringLiteral("\"%1\" is not understood").arg(mText.mid(mPos).toString());
        return std::nullopt;
    }

private:
    bool AtEnd() const { return mPos >= mText.size(); }
    // At the end this gives a null QChar, which equals none of the grammar's signs, so callers can
    // compare without a bounds check first.
    QChar Peek() const { return AtEnd() ? QChar() : mText.at(mPos); }
    void SkipBlanks()
    {
        while (!AtEnd() && mText.at(mPos).isSpace())
            ++mPos;
    }
    // Callers pass the false straight up without failing again, so the innermost message is the
    // one Parse returns.
    bool Fail(const QString& error)
    {
        mError = error;
        return false;
    }
    // Blanks are skipped even when the sign is not there. That is why "sum (x)" with a gap is
    // still read as a call.
    bool Take(QChar c)
    {
        SkipBlanks();
        if (Peek() != c)
            return false;
        ++mPos;
        return true;
    }

    // Counts a part of the tree; false once there are too many.
    bool Counted()
    {
        // Operators, unary minuses and each entry to ParsePrimary count: "a + b" is three parts,
        // and "(a)" is two, though the bracket leaves no node.
        if (++mNodes <= kMaxNodes)
            return true;
        return Fail(QStringLiteral("the expression has more than %1 parts").arg(kMaxNodes));
    }

    static ReportExpr Binary(ReportExpr::Kind kind, ReportExpr&& left, ReportExpr&& right)
    {
        ReportExpr node;
        node.kind = kind;
        // Evaluation relies on this order: args[0] is the left operand and args[1] the right one,
        // which matters for Sub, Div and Concat.
        node.args.push_back(std::move(left));
        node.args.push_back(std::move(right));
        return node;
    }

    struct BinaryOperator {
        QChar sign;
        ReportExpr::Kind kind;
    };
    using OperandParser = bool (ExprParser::*)(ReportExpr& out, int depth);

    // The one of `operators` next in the text, taken; none when there is none.
    const BinaryOperator* TakeOperator(std::initializer_list<BinaryOperator> operators)
    {
        // The returned pointer leads into the caller's braced list, which lives until the
        // ParseFromLeft call it was passed to has returned.
        for (const BinaryOperator& op : operators)
            if (Take(op.sign))
                return &op;
        return nullptr;
    }

    // Operands joined by `operators` of one precedence, grouped from the left:
    // "a - b - c" is "(a - b) - c".
    bool ParseFromLeft(
        ReportExpr& out, int depth, std::initializer_list<BinaryOperator> operators, OperandParser operand)
    {
        if (!(this->*operand)(out, depth))
            return false;
        // The loop passes the same depth on, so a long chain never trips kMaxDepth, although each
        // turn puts the tree one level deeper. Only the part count limits it.
        while (const BinaryOperator* op = TakeOperator(operators)) {
            if (!Counted())
                return false;
            ReportExpr right;
            if (!(this->*operand)(right, depth))
                return false;
            // The tree so far becomes the left child of a new node. For "8 - 3 - 2" that gives (8
            // - 3) - 2 = 3; recursing on the right would give 7.
            out = Binary(op->kind, std::move(out), std::move(right));
        }
        return true;
    }

    bool ParseConcat(ReportExpr& out, int depth)
    {
        // Brackets and call arguments come back in through here with depth + 1, so this check
        // stops them from nesting without end.
        if (depth > kMaxDepth)
            return Fail(QStringLiteral("the expression is nested too deeply"));
        return ParseFromLeft(
            out, depth, { { QLatin1Char('&'), ReportExpr::Kind::Concat } }, &ExprParser::ParseAdditive);
    }

    bool ParseAdditive(ReportExpr& out, int depth)
    {
        return ParseFromLeft(out, depth,
            { { QLatin1Char('+'), ReportExpr::Kind::Add }, { QLatin1Char('-'), ReportExpr::Kind::Sub } },
            &ExprParser::ParseTerm);
    }

    bool ParseTerm(ReportExpr& out, int depth)
    {
        return ParseFromLeft(out, depth,
            { { QLatin1Char('*'), ReportExpr::Kind::Mul }, { QLatin1Char('/'), ReportExpr::Kind::Div } },
            &ExprParser::ParseUnary);
    }

    bool ParseUnary(ReportExpr& out, int depth)
    {
        // A run of minus signs calls this method again without passing through ParseConcat, so it
        // needs its own depth check.
        if (depth > kMaxDepth)
            return Fail(QStringLiteral("the expression is nested too deeply"));
        if (Take(QLatin1Char('-'))) {
            if (!Counted())
                return false;
            ReportExpr operand;
            if (!ParseUnary(operand, depth + 1))
                return false;
            // The minus takes only the next unary operand, so "-2 * 3" is "(-2) * 3".
            out = ReportExpr();
            out.kind = ReportExpr::Kind::Negate;
            out.args.push_back(std::move(operand));
            return true;
        }
        return ParsePrimary(out, depth);
    }

    bool ParsePrimary(ReportExpr& out, int depth)
    {
        if (!Counted())
            return false;
        SkipBlanks();
        out = ReportExpr();
        const QChar c = Peek();
        // Reached when an operator or an opening bracket is the last thing in the text, as in "1
        // +".
        if (c.isNull())
            return Fail(QStringLiteral("the expression ends too soon"));
        // Brackets only steer the grouping: the inner tree is put in `out` directly, with no node
        // for the pair.
        if (c == QLatin1Char('(')) {
            ++mPos;
            if (!ParseConcat(out, depth + 1))
                return false;
            if (!Take(QLatin1Char(')')))
                return Fail(QStringLiteral("a \"(\" without its \")\""));
            return true;
        }
        if (c == QLatin1Char('\''))
            return ParseString(out);
        if (c.isDigit() || c == QLatin1Char('.'))
            return ParseNumber(out);
        if (c == QLatin1Char('[')) {
            // A bracketed name runs to the next "]" and may hold blanks or signs, which are kept
            // as written. There is no way to write a "]" inside it, and "[]" is refused.
            const qsizetype close = mText.indexOf(QLatin1Char(']'), mPos + 1);
            if (close < 0 || close == mPos + 1)
                return Fail(QStringLiteral("a \"[\" without a name and its \"]\""));
            out.kind = ReportExpr::Kind::Name;
            out.text = mText.mid(mPos + 1, close - mPos - 1).toString();
            mPos = close + 1;
            return true;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = mPos;
            while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == QLatin1Char('_')))
                ++mPos;
            const QString name = mText.mid(start, mPos - start).toString();
            // Only the "(" tells a function from a name, so a column called "count" can still be
            // used bare.
            if (Take(QLatin1Char('(')))
                return ParseCall(name, out, depth);
            out.kind = ReportExpr::Kind::Name;
            out.text = name;
            return true;
        }
        return Fail(QStringLiteral("\"%1\" is not understood").arg(c));
    }

    bool ParseString(ReportExpr& out)
    {
        ++mPos;
        QString text;
        for (;;) {
            if (AtEnd())
                return Fail(QStringLiteral("a text without its closing quote"));
            const QChar c = mText.at(mPos++);
            // A quote ends the text unless another follows at once. A doubled one is skipped once
            // and falls through to the append, so 'It''s' gives It's.
            if (c == QLatin1Char('\'')) {
                if (Peek() != QLatin1Char('\''))
                    break;
                ++mPos;
            }
            text.append(c);
        }
        out.kind = ReportExpr::Kind::Text;
        out.text = text;
        return true;
    }

    bool ParseNumber(ReportExpr& out)
    {
        const qsizetype start = mPos;
        while (!AtEnd() && (Peek().isDigit() || Peek() == QLatin1Char('.')))
            ++mPos;
        bool ok = false;
        const double number = mText.mid(start, mPos - start).toDouble(&ok);
        if (!ok)
            return Fail(
                QStringLiteral("\"%1\" is not a number").arg(mText.mid(start, mPos - start).toString()));
        out.kind = ReportExpr::Kind::Number;
        out.number = number;
        return true;
    }

    // Called with the "(" already taken. A ")" right after it means no arguments; otherwise every
    // comma must be followed by an expression, so a trailing comma fails.
    bool ParseCall(const QString& name, ReportExpr& out, int depth)
    {
        std::vector<ReportExpr> args;
        if (!Take(QLatin1Char(')'))) {
            for (;;) {
                ReportExpr arg;
                if (!ParseConcat(arg, depth + 1))
                    return false;
                args.push_back(std::move(arg));
                if (Take(QLatin1Char(')')))
                    break;
                if (!Take(QLatin1Char(',')))
                    return Fail(QStringLiteral("a \"(\" without its \")\""));
            }
        }
        struct Function {
            const char* name;
            ReportExpr::Kind kind;
            int minArgs;
            int maxArgs;
            bool aggregate;
        };
        // The argument counts checked here let EvalReportExpr index args without testing their
        // size. Names are compared without regard to case.
        static const Function functions[] = {
            { "withoutThe", ReportExpr::Kind::WithoutThe, 1, 1, false },
            { "iif", ReportExpr::Kind::Iif, 3, 3, false },
            { "sum", ReportExpr::Kind::Sum, 1, 1, true },
            { "count", ReportExpr::Kind::Count, 0, 1, true },
        };
        for (const Function& f : functions) {
            if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0)
                continue;
            // The wording below knows three shapes only: exactly three, exactly one, and none or
            // one. A function with another count needs its own text here.
            if (int(args.size()) < f.minArgs || int(args.size()) > f.maxArgs)
                return Fail(QStringLiteral("%1() takes %2")
                                .arg(QLatin1String(f.name),
                                    f.minArgs == 3               ? QStringLiteral("three values")
                                        : f.minArgs == f.maxArgs ? QStringLiteral("one value")
                                                                 : QStringLiteral("no value or one")));
            if (f.aggregate && !mAggregates)
                return Fail(QStringLiteral("%1() cannot be used here").arg(QLatin1String(f.name)));
            // An inner aggregate would run over the same whole scope again for each row of the
            // outer one. The opposite nesting is fine: iif() may hold a sum, and sum() may hold an
            // iif().
            for (const ReportExpr& arg : args)
                if (f.aggregate && arg.HasAggregate())
                    return Fail(
                        QStringLiteral("%1() cannot hold another sum or count").arg(QLatin1String(f.name)));
            out.kind = f.kind;
            out.args = std::move(args);
            return true;
        }
        return Fail(QStringLiteral("there is no function %1()").arg(name));
    }

    QStringView mText;
    qsizetype mPos = 0;
    bool mAggregates;
    int mNodes = 0;
    QString mError;
};

// A value as a number for arithmetic; Null and text that is no number give none.
std::optional<double> ToNumber(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (IsReportNumber(value))
        return value.toDouble();
    // Text is a number by the program's one rule: no exponents, nan or inf.
    const QString text = value.toString();
    if (!IsNumericText(text))
        return std::nullopt;
    return TrimBlanks(text).toDouble();
}

// Whole numbers below 1e15 print as plain digits; the rest get 15 significant digits, which hides
// binary noise: 0.1 + 0.2 prints as 0.3. The finite and size tests come first because the cast to
// qint64 is only defined for values that fit. 1e15 itself prints as 1e+15.
QString NumberText(double number)
{
    if (std::isfinite(number) && std::fabs(number) < 1e15 && number == std::floor(number))
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

QString CurrencyText(double amount)
{
    QString digits = QString::number(std::fabs(amount), 'f', 2);
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    // Commas go in from the right, so the positions still to come do not shift. "1234567.50" has
    // its point at 7: inserting at 4 and then at 1 gives "1,234,567.50". Stopping above 0 keeps
    // "123.00" from getting a leading comma.
    for (qsizetype i = point - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    // Judged after rounding, so -0.001 prints as $0.00 and not as -$0.00.
    const bool negative = amount < 0 && digits != QLatin1String("0.00");
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QVariant Arithmetic(ReportExpr::Kind kind, const QVariant& a, const QVariant& b)
{
    const std::optional<double> x = ToNumber(a);
    const std::optional<double> y = ToNumber(b);
    // One operand that is no number makes the whole result Null: 5 + Null is Null, not 5.
    if (!x || !y)
        return {};
    switch (kind) {
    case ReportExpr::Kind::Add:
        return *x + *y;
    case ReportExpr::Kind::Sub:
        return *x - *y;
    case ReportExpr::Kind::Mul:
        return *x * *y;
    default:
        // The default case is Div. Dividing by zero gives Null, which prints as nothing, rather
        // than an infinity.
        if (*y == 0)
            return {};
        return *x / *y;
    }
}

// A whole number's digits, as QString::number writes them.
void AppendDigits(qint64 number, QString& out)
{
    // The digits are filled in from the end of the buffer. The longest number, the lowest qint64,
    // takes 20 characters with its sign.
    char digits[24];
    int at = sizeof digits;
    // The sign is dropped in unsigned arithmetic because the lowest qint64 has no positive
    // counterpart in its own type.
    quint64 rest = number < 0 ? 0 - quint64(number) : quint64(number);
    // The body runs at least once, so that 0 writes "0" and not an empty text.
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0)
        digits[--at] = '-';
    out += QLatin1StringView(digits + at, qsizetype(sizeof digits) - at);
}

// A column's value as its placeholder writes it, read where the rows hold
// it: a text as it is, a whole number as its digits. What takes more than
// that is written as any value is.
void AppendValuePart(const ReportTemplatePart& part, const ReportEvalContext& context, QString& out)
{
    // `part.expr` must be a Column here. A negative row means there is no current row, as it does
    // in EvalReportExpr.
    if (context.row < 0)
        return; // Null
    const SnapshotCell cell = context.rows->Cell(context.row, part.expr.index);
    if (part.format == ReportFormat::None) {
        switch (cell.type) {
        case SnapshotCell::Type::Null:
            return;
        case SnapshotCell::Type::Integer:
            AppendDigits(cell.integer, out);
            return;
        case SnapshotCell::Type::Real:
            out += NumberText(cell.real);
            return;
        case SnapshotCell::Type::Text:
            out += cell.text;
            return;
        default:
            break;
        }
    } else if (part.format == ReportFormat::Right2 && cell.type == SnapshotCell::Type::Integer
        && cell.integer > -1000000000000000 && cell.integer < 1000000000000000) {
        // Exactly as a whole number in a double: no rounding to do.
        if (cell.integer >= 0 && cell.integer < 10)
            out += QLatin1Char(' ');
        // Only 0 to 9 are padded above: 7 becomes " 7", while -5 is two characters wide already.
        // From 1e15 on NumberText no longer writes plain digits, so those values are left to
        // ReportValueText.
        AppendDigits(cell.integer, out);
        return;
    }
    // Takes the other formats, numbers outside the shortcut and cell types without a case of their
    // own, so a new format works here without being added above.
    out += ReportValueText(cell.ToVariant(), part.format);
}

} // namespace

bool ReportExpr::HasAggregate() const
{
    // Looks through the whole tree, so ParseCall also finds a sum hidden inside an iif() or a
    // bracket.
    if (kind == Kind::Sum || kind == Kind::Count)
        return true;
    for (const ReportExpr& arg : args)
        if (arg.HasAggregate())
            return true;
    return false;
}

void ReportExpr::CollectNames(std::vector<ReportExpr*>& names)
{
    // The pointers lead into the tree itself, so a caller can rebind the nodes in place. They go
    // stale once the tree is moved, copied over or given other args. Nodes already bound are
    // listed too.
    if (kind == Kind::Name || kind == Kind::Column || kind == Kind::Field)
        names.push_back(this);
    for (ReportExpr& arg : args)
        arg.CollectNames(names);
}

std::optional<QString> ParseReportExpr(QStringView text, bool allowAggregates, ReportExpr& expr)
{
    // Parsing writes into `expr` as it goes, so after an error it may hold part of a tree and must
    // not be used.
    expr = ReportExpr();
    return ExprParser(text, allowAggregates).Parse(expr);
}

// Doubled braces stand for themselves, so "{{{Title}}}" becomes the literal "{", the value Title
// and the literal "}". After an error `result` holds only the parts before the bad one.
std::optional<QString> ParseReportTemplate(QStringView text, ReportTemplate& result)
{
    result = ReportTemplate();
    QString literal;
    // Gathers neighbouring literal characters into one part and never adds an empty one. So
    // "{Title}" is exactly one part, which ReportColumnText depends on.
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        ReportTemplatePart part;
        part.literal = literal;
        result.parts.push_back(std::move(part));
        literal.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                literal.append(c);
                i += 2;
                continue;
            }
            return QStringLiteral("a \"}\" without its \"{\" (write \"}}\" for the brace itself)");
        }
        if (c != QLatin1Char('{')) {
            literal.append(c);
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal.append(c);
            i += 2;
            continue;
        }
        // The placeholder runs to the first "}" outside a quoted text; its
        // format follows the last "|" outside one.
        qsizetype end = i + 1;
        qsizetype bar = -1;
        bool quoted = false;
        // A doubled quote flips `quoted` twice and leaves it as it was, so {'it''s }'} ends at the
        // last brace. Only quotes are tracked: a "|" or "}" inside a [name] still counts as the
        // template's own.
        for (; end < text.size(); ++end) {
            const QChar d = text.at(end);
            if (d == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && d == QLatin1Char('|'))
                bar = end;
            else if (!quoted && d == QLatin1Char('}'))
                break;
        }
        if (end >= text.size())
            return QStringLiteral("a \"{\" without its \"}\" (write \"{{\" for the brace itself)");
        // For "{Price|currency}" the bar is at 6 and the end at 15, so this takes the 5 characters
        // "Price" and the format below the 8 of "currency".
        const QStringView inner = text.mid(i + 1, (bar < 0 ? end : bar) - i - 1);
        ReportTemplatePart part;
        part.kind = ReportTemplatePart::Kind::Value;
        if (bar >= 0) {
            // Format names are matched with their case, and a bar with nothing after it is an
            // unknown format, not a missing one.
            const QString format = text.mid(bar + 1, end - bar - 1).trimmed().toString();
            static const std::pair<const char*, ReportFormat> formats[] = {
                { "currency", ReportFormat::Currency },
                { "date", ReportFormat::Date },
                { "datetime", ReportFormat::DateTime },
                { "yesno", ReportFormat::YesNo },
                { "right2", ReportFormat::Right2 },
            };
            bool known = false;
            for (const auto& [name, value] : formats)
                if (format == QLatin1String(name)) {
                    part.format = value;
                    known = true;
                }
            if (!known)
                return QStringLiteral("there is no format \"%1\"").arg(format);
        }
        const QString trimmed = inner.trimmed().toString();
        // These two words are taken before the expression parser sees them, and with their exact
        // case. A column of that name has to be written [Page].
        if (trimmed == QLatin1String("Page") || trimmed == QLatin1String("Pages")) {
            part.kind = trimmed == QLatin1String("Page") ? ReportTemplatePart::Kind::Page
                                                         : ReportTemplatePart::Kind::Pages;
            result.hasPageParts = true;
        } else if (auto error = ParseReportExpr(inner, true, part.expr)) {
            return QStringLiteral("{%1}: %2").arg(inner.toString(), *error);
        }
        // The literal before the placeholder has to go in first, or the parts would be out of
        // order.
        flushLiteral();
        result.parts.push_back(std::move(part));
        i = end + 1;
    }
    flushLiteral();
    return std::nullopt;
}

// Results are keyed by the node's address and the range, not by the rows or their order. One cache
// therefore fits one tree that stays in place and one row order. A stored Null is a result;
// nullptr means not worked out yet.
const QVariant* ReportAggregates::Find(const ReportExpr* expr, int begin, int end) const
{
    const auto it = mValues.find({ expr, begin, end });
    return it == mValues.end() ? nullptr : &it->second;
}

void ReportAggregates::Store(const ReportExpr* expr, int begin, int end, const QVariant& value)
{
    mValues[{ expr, begin, end }] = value;
}

// `rows` must be set when a Column is read with a row of 0 or more, and `fields` when a Field is
// read. Neither pointer is tested.
QVariant EvalReportExpr(const ReportExpr& expr, const ReportEvalContext& context)
{
    switch (expr.kind) {
    case ReportExpr::Kind::Number:
        return expr.number;
    case ReportExpr::Kind::Text:
        return expr.text;
    case ReportExpr::Kind::Name:
        return {};
    case ReportExpr::Kind::Column:
        if (context.row < 0)
            return {};
        return context.rows->Value(context.row, expr.index);
    case ReportExpr::Kind::Field:
        return context.fields->at(std::size_t(expr.index));
    case ReportExpr::Kind::Add:
    case ReportExpr::Kind::Sub:
    case ReportExpr::Kind::Mul:
    case ReportExpr::Kind::Div:
        return Arithmetic(
            expr.kind, EvalReportExpr(expr.args[0], context), EvalReportExpr(expr.args[1], context));
    case ReportExpr::Kind::Negate: {
        const std::optional<double> x = ToNumber(EvalReportExpr(expr.args[0], context));
        return x ? QVariant(-*x) : QVariant();
    }
    case ReportExpr::Kind::Concat:
        // Both sides become text first and Null becomes an empty one, so 1 & 2 is "12" and a
        // missing value does not blank out its neighbour.
        return ReportValueText(EvalReportExpr(expr.args[0], context))
            + ReportValueText(EvalReportExpr(expr.args[1], context));
    case ReportExpr::Kind::WithoutThe: {
        const QVariant value = EvalReportExpr(expr.args[0], context);
        if (value.isNull() || IsReportNumber(value))
            return value;
        const QString text = value.toString();
        // The blank belongs to the test, so "Them" stays whole. The word is dropped once only:
        // "The The" becomes "The".
        if (text.startsWith(QLatin1String("The "), Qt::CaseInsensitive))
            return text.mid(4);
        return text;
    }
    case ReportExpr::Kind::Iif: {
        // True: a number other than 0, or any other value that is not blank.
        const QVariant test = EvalReportExpr(expr.args[0], context);
        const bool yes = IsReportNumber(test) ? test.toDouble() != 0 : !IsBlankReportValue(test);
        // Only the chosen branch is evaluated.
        return EvalReportExpr(expr.args[yes ? 1 : 2], context);
    }
    case ReportExpr::Kind::Sum:
    case ReportExpr::Kind::Count: {
        // A group's total asked for on many rows is summed once and then looked up. Without a
        // cache each request reads the whole scope again.
        if (context.aggregates)
            if (const QVariant* known = context.aggregates->Find(&expr, context.scopeBegin, context.scopeEnd))
                return *known;
        ReportEvalContext each = context;
        double sum = 0;
        qint64 count = 0;
        // The scope is half open and counts places in `order` when there is one, row numbers
        // otherwise. With the order 4, 2, 7 and a scope from 1 to 3, rows 2 and 7 are read. An
        // empty scope gives 0 for both functions, not Null.
        for (int p = context.scopeBegin; p < context.scopeEnd; ++p) {
            each.row = context.order ? context.order[p] : p;
            // count() without a value counts the rows themselves; count(x) leaves out those where
            // x is Null.
            if (expr.args.empty()) {
                ++count;
                continue;
            }
            const QVariant value = EvalReportExpr(expr.args[0], each);
            if (expr.kind == ReportExpr::Kind::Count) {
                // Only Null is left out: an empty text in a row is still counted.
                count += value.isNull() ? 0 : 1;
            } else if (const std::optional<double> x = ToNumber(value)) {
                // Null and text that is no number are skipped, unlike in Arithmetic, where one of
                // them makes the result Null.
                sum += *x;
            }
        }
        const QVariant value = expr.kind == ReportExpr::Kind::Count ? QVariant(count) : QVariant(sum);
        if (context.aggregates)
            context.aggregates->Store(&expr, context.scopeBegin, context.scopeEnd, value);
        return value;
    }
    }
    return {};
}

QString EvalReportTemplatePart(const ReportTemplatePart& part, const ReportEvalContext& context)
{
    switch (part.kind) {
    case ReportTemplatePart::Kind::Literal:
        return part.literal;
    case ReportTemplatePart::Kind::Value:
        if (part.expr.kind == ReportExpr::Kind::Column) {
            QString text;
            AppendValuePart(part, context, text);
            return text;
        }
        return ReportValueText(EvalReportExpr(part.expr, context), part.format);
    default:
        // Page and Pages parts give nothing here; the caller has to write them itself, and
        // `hasPageParts` tells whether there are some.
        return {};
    }
}

QString EvalReportTemplate(const ReportTemplate& text, const ReportEvalContext& context)
{
    if (text.parts.size() == 1)
        return EvalReportTemplatePart(text.parts.front(), context);
    QString result;
    AppendReportTemplate(text, context, result);
    return result;
}

void AppendReportTemplate(const ReportTemplate& text, const ReportEvalContext& context, QString& out)
{
    // Adds to what `out` already holds. Each branch has to write the same text as
    // EvalReportTemplatePart, because EvalReportTemplate picks one or the other by the number of
    // parts.
    for (const ReportTemplatePart& part : text.parts) {
        switch (part.kind) {
        case ReportTemplatePart::Kind::Literal:
            out += part.literal;
            break;
        case ReportTemplatePart::Kind::Value:
            if (part.expr.kind == ReportExpr::Kind::Column)
                AppendValuePart(part, context, out);
            else
                out += ReportValueText(EvalReportExpr(part.expr, context), part.format);
            break;
        default:
            break;
        }
    }
}

// Gives the text without copying it when the template is a single unformatted text column. No
// result means that this shortcut does not apply, not that the text is empty; the caller then
// evaluates the template. The view owns nothing, so it must not outlive the rows' data.
std::optional<QStringView> ReportColumnText(const ReportTemplate& text, const ReportEvalContext& context)
{
    if (text.parts.size() != 1 || context.row < 0)
        return std::nullopt;
    const ReportTemplatePart& part = text.parts.front();
    if (part.kind != ReportTemplatePart::Kind::Value || part.format != ReportFormat::None
        || part.expr.kind != ReportExpr::Kind::Column)
        return std::nullopt;
    const SnapshotCell cell = context.rows->Cell(context.row, part.expr.index);
    if (cell.type != SnapshotCell::Type::Text)
        return std::nullopt;
    return cell.text; // as AppendValuePart writes it
}

// The answer for a column has to agree with IsBlankReportValue on the same value; reading the cell
// only saves making a QVariant and a text.
bool IsBlankReportExpr(const ReportExpr& expr, const ReportEvalContext& context)
{
    if (expr.kind != ReportExpr::Kind::Column)
        return IsBlankReportValue(EvalReportExpr(expr, context));
    if (context.row < 0)
        return true; // Null
    const SnapshotCell cell = context.rows->Cell(context.row, expr.index);
    switch (cell.type) {
    case SnapshotCell::Type::Null:
    case SnapshotCell::Type::Integer:
        return cell.IsNull();
    case SnapshotCell::Type::Text:
        // Blank means not sorting after a single blank: "" and " " are, "a" is not.
        return !(cell.text.compare(u" ") > 0);
    default:
        return IsBlankReportValue(cell.ToVariant());
    }
}

QString ReportValueText(const QVariant& value, ReportFormat format)
{
    // Comes before the formats, so a Null prints as nothing even as yesno, rather than as "No".
    if (value.isNull())
        return {};
    // A value that does not suit its format breaks out of the switch and is printed plain, so
    // nothing is lost: a currency column holding "n/a" shows "n/a". Numeric text is formatted like
    // a number.
    switch (format) {
    case ReportFormat::None:
        break;
    case ReportFormat::Currency:
        if (const std::optional<double> x = ToNumber(value))
            return CurrencyText(*x);
        break;
    case ReportFormat::Date:
    case ReportFormat::DateTime: {
        // A plain number is not read as a date; it is printed as a number.
        if (IsReportNumber(value))
            break;
        const QDateTime when = FromDbDate(value);
        if (!when.isValid())
            break;
        // With AP in the pattern the hour runs on a 12-hour clock: 14:07:09 prints as 2:07:09 PM.
        return when.toString(format == ReportFormat::Date ? QStringLiteral("M/d/yyyy")
                                                          : QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    case ReportFormat::YesNo:
        return IsTrue(value) ? QStringLiteral("Yes") : QStringLiteral("No");
    case ReportFormat::Right2:
        // Rounded to a whole number first, so 7.2 prints as " 7". The padding never cuts: 123
        // keeps its three digits.
        if (const std::optional<double> x = ToNumber(value))
            return NumberText(double(RoundHalfEven(*x))).rightJustified(2, QLatin1Char(' '));
        return value.toString().rightJustified(2, QLatin1Char(' '));
    }
    if (IsReportNumber(value)) {
        // Goes through NumberText so that a fraction prints with the same 15 digits as in
        // AppendValuePart.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return NumberText(value.toDouble());
        return value.toString();
    }
    return value.toString();
}

bool IsBlankReportValue(const QVariant& value)
{
    // A whole number always prints its digits: asked of every track row, so
    // not made into a text to be looked at.
    if (!value.isNull()) {
        // So a 0 is not blank. Doubles and texts take the longer way and are judged by what they
        // would print.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return false;
        default:
            break;
        }
    }
    return IsBlank(ReportValueText(value)); // Null prints as ""
}

} // namespace alv
