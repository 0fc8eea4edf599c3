/*
 * Reads report definitions from XML into ReportLayout objects, then ties the names in their
 * expressions to declared fields or to columns of the record source. The reader goes through the
 * XML once, forwards, and stops at the first error it stores. ReadReportLayout picks one report by
 * name, while ReadReportLayouts takes them all. ReportColumnNames and BindReportLayout work on a
 * finished layout through one shared walk over its expressions, and both let a declared field win
 * over a column of the same name.
 */
#include "reports/ReportDefinition.h"

#include "collection/Snapshot.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

namespace alv {

namespace {

// Bounds that no real layout comes near; they keep a hostile file from
// asking for absurd sizes. A length goes no further than a page holds.
constexpr double kMaxLength = PageTwips::kMost;
// Holds for the detail's columns as well as a group's.
constexpr int kMaxColumns = 20;
constexpr double kMaxPoints = 200;
constexpr std::size_t kMaxGroups = 10;
constexpr std::size_t kMaxFonts = 100;

// Stands in when a report has no font attribute; a font attribute that is blank is refused
// instead.
const QString kDefaultFamily = QStringLiteral("Liberation Sans");

// The Read methods share one stream position: each starts with the reader on its element's start
// tag and, on success, leaves it on the matching end tag. They return false on failure, with the
// reason in mError. One object serves one pass over the XML, as nothing winds it back.
class DefinitionReader {
public:
    explicit DefinitionReader(const QByteArray& xml) : mXml(xml) { }

    // Reads the root and calls `report` at each <report> with its name; the
    // callback reads it (ReadReport) or skips it, and returns false to stop.
    bool ReadReports(const std::function<bool(const QString&)>& report)
    {
        // Steps over what may come before the root, such as the XML declaration and comments.
        if (!NextElement())
            return FailXml();
        if (mXml.name() != QLatin1String("reports"))
            return Fail(QStringLiteral("the file's root element is <%1>, not <reports>").arg(mXml.name()));
        const QXmlStreamAttributes attributes = mXml.attributes();
        for (const QXmlStreamAttribute& a : attributes)
            if (a.name() != QLatin1String("version"))
                return Fail(QStringLiteral("<reports> has no attribute \"%1\"").arg(a.name()));
        // Compared as text, so a missing version or one written "01" is refused as well, and the
        // message shows what was found.
        const QString version = attributes.value(QLatin1String("version")).toString();
        if (version != QString::number(kReportFormatVersion)) {
            mError = Error { ReportError::Definition,
                QStringLiteral(
                    "The report definition file is in format version \"%1\"; this program reads version %2.")
                    .arg(version)
                    .arg(kReportFormatVersion) };
            return false;
        }
        while (NextChild()) {
            if (mXml.name() != QLatin1String("report"))
                return UnknownElement();
            const QString name = mXml.attributes().value(QLatin1String("name")).toString();
            // A callback that stops early is not an error by itself: the result is then true
            // unless the reader stored one. What follows in the file stays unread.
            if (!report(name))
                return !mError;
        }
        if (mXml.hasError())
            FailXml();
        return !mError;
    }

    // Goes on to the current element's end tag, so that the next NextChild finds its sibling and
    // not one of its children.
    void Skip() { mXml.skipCurrentElement(); }

    std::shared_ptr<ReportLayout> ReadReport()
    {
        auto layout = std::make_shared<ReportLayout>();
        mLayout = layout.get();
        mReport = mXml.attributes().value(QLatin1String("name")).toString();
        layout->name = mReport;
        layout->line = Line();
        if (!ReadReportElement())
            return nullptr;
        // With mReport null again, later messages speak of the file and not of this report.
        mLayout = nullptr;
        mReport.clear();
        return layout;
    }

    std::optional<Error> Failure() const { return mError; }

private:
    // Attributes of the current element, each read once; any left unread is unknown.
    class Attributes {
    public:
        // Copies the attributes and the element's name, because the reader's own change as soon as
        // it moves to the next token. An attribute outside `known` fails at once through the
        // reader, but a constructor can't return that, so callers ask Ok() before they use any
        // value.
        Attributes(DefinitionReader& reader, std::initializer_list<const char*> known)
            : mReader(reader), mAttributes(reader.mXml.attributes()), mElement(reader.mXml.name().toString())
        {
            for (const QXmlStreamAttribute& a : std::as_const(mAttributes)) {
                bool isKnown = false;
                for (const char* k : known)
                    isKnown = isKnown || a.name() == QLatin1String(k);
                if (!isKnown) {
                    mReader.FailAt(mElement, QStringLiteral("unknown attribute \"%1\"").arg(a.name()));
                    return;
                }
            }
        }

        bool Ok() const { return !mReader.mError; }
        bool Has(const char* name) const { return mAttributes.hasAttribute(QLatin1String(name)); }
        QString Text(const char* name, const QString& fallback = {}) const
        {
            return Has(name) ? mAttributes.value(QLatin1String(name)).toString() : fallback;
        }

        // The other checks let an absent attribute pass, so one that must be there is asked for
        // here first.
        bool Required(const char* name)
        {
            if (Has(name))
                return true;
            return Bad(QStringLiteral("the attribute \"%1\" is missing").arg(QLatin1String(name)));
        }

        // An absent attribute succeeds and leaves `value` alone, so what the caller put there
        // beforehand is the default. Length, Whole, Flag and Choice work the same way. Both bounds
        // are themselves allowed.
        bool Number(const char* name, double& value, double min, double max)
        {
            return InRange(name, value, min, max, QStringLiteral("a number from %1 to %2").arg(min).arg(max));
        }

        // A length in twips, no longer than a page holds.
        bool Length(const char* name, double& value, double min = 0)
        {
            return InRange(name, value, min, kMaxLength,
                QStringLiteral("a length from %1 to %2 twips, the 45.5 inches a report page holds")
                    .arg(min)
                    .arg(kMaxLength));
        }

        bool Whole(const char* name, int& value, int min, int max)
        {
            // Starts from the present value so that an absent attribute brings it back unchanged.
            double number = value;
            if (!Number(name, number, min, max))
                return false;
            // The range has been checked by now, so the cast to int fits. For columns, "2.5" lies
            // between 1 and 20 but becomes 2, which differs, and is refused; "3.0" passes as 3.
            if (number != double(int(number)))
                return Bad(QStringLiteral("\"%1\" is not a valid %2 (a whole number)")
                               .arg(Text(name), QLatin1String(name)));
            value = int(number);
            return true;
        }

        bool Flag(const char* name, bool& value)
        {
            if (!Has(name))
                return true;
            const QString text = Text(name);
            if (text != QLatin1String("0") && text != QLatin1String("1"))
                return Bad(
                    QStringLiteral("\"%1\" is not a valid %2 (0 or 1)").arg(text, QLatin1String(name)));
            value = text == QLatin1String("1");
            return true;
        }

        // One of `choices`; `value` becomes its index.
        bool Choice(const char* name, int& value, std::initializer_list<const char*> choices)
        {
            if (!Has(name))
                return true;
            const QString text = Text(name);
            QStringList names;
            int index = 0;
            for (const char* c : choices) {
                if (text == QLatin1String(c)) {
                    // The position in `choices` is the result: with { "left", "right", "center" },
                    // "center" gives 2. Callers build on these numbers, so reordering a list
                    // changes what a file means.
                    value = index;
                    return true;
                }
                names.append(QStringLiteral("\"%1\"").arg(QLatin1String(c)));
                ++index;
            }
            return Bad(QStringLiteral("\"%1\" is not a valid %2 (%3)")
                           .arg(text, QLatin1String(name), names.join(QStringLiteral(" or "))));
        }

        // An absent attribute is parsed as empty text; callers that can't do without it ask
        // Required first.
        bool Expression(const char* name, ReportExpr& expr, bool aggregates)
        {
            if (auto error = ParseReportExpr(Text(name), aggregates, expr))
                return Bad(QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(name), Text(name), *error));
            return true;
        }

        bool OptionalExpression(const char* name, std::optional<ReportExpr>& expr, bool aggregates)
        {
            if (!Has(name))
                return true;
            // Created before the parse, which writes into it. An absent attribute leaves it empty,
            // and that is how ForEachExpr knows there is nothing to visit.
            expr.emplace();
            return Expression(name, *expr, aggregates);
        }

        bool Template(const char* name, ReportTemplate& text)
        {
            if (auto error = ParseReportTemplate(Text(name), text))
                return Bad(QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(name), Text(name), *error));
            return true;
        }

        bool Bad(const QString& text) { return mReader.FailAt(mElement, text); }

    private:
        bool InRange(const char* name, double& value, double min, double max, const QString& range)
        {
            if (!Has(name))
                return true;
            bool ok = false;
            // Reads a decimal point whatever the locale, so "1,5" is refused. Blanks around the
            // number are dropped.
            const double number = Text(name).trimmed().toDouble(&ok);
            // "nan" and "inf" read as numbers, and nan passes any comparison.
            if (!ok || !std::isfinite(number) || number < min || number > max)
                return Bad(QStringLiteral("\"%1\" is not a valid %2 (%3)")
                               .arg(Text(name), QLatin1String(name), range));
            value = number;
            return true;
        }

        DefinitionReader& mReader;
        QXmlStreamAttributes mAttributes;
        QString mElement;
    };

    int Line() const { return int(mXml.lineNumber()); }

    // The next start element anywhere; false at the end or on an error.
    bool NextElement()
    {
        while (!mXml.atEnd()) {
            mXml.readNext();
            if (mXml.isStartElement())
                return true;
        }
        return false;
    }

    // The next child element of the current one; false at its end tag, on
    // an error (mError set) or on text between the elements.
    bool NextChild()
    {
        // Ends the callers' loops after a failure deeper down. As false can mean the end tag or an
        // error, a caller must look at mError after its loop before it reports success.
        if (mError)
            return false;
        while (!mXml.atEnd()) {
            mXml.readNext();
            if (mXml.isStartElement())
                return true;
            // Taken for the end tag of the parent. This holds only if the previous child was read
            // to its own end tag; a child left half read would end the parent's loop too early.
            if (mXml.isEndElement())
                return false;
            // Line breaks and indentation between elements are let through; any other text is
            // refused, with at most its first 40 characters quoted.
            if (mXml.isCharacters() && !mXml.isWhitespace()) {
                Fail(QStringLiteral("text \"%1\" stands outside an attribute")
                         .arg(mXml.text().trimmed().left(40)));
                return false;
            }
        }
        if (mXml.hasError())
            FailXml();
        return false;
    }

    bool FailXml()
    {
        // An error stored earlier is closer to the cause and is kept.
        if (mError)
            return false;
        if (!mXml.hasError()) {
            mError = Error { ReportError::Definition,
                QStringLiteral("The report definition file holds no <reports> element.") };
            return false;
        }
        mError = Error { ReportError::Definition,
            QStringLiteral("The report definition file is not well-formed XML: %1 (line %2).")
                .arg(mXml.errorString())
                .arg(mXml.lineNumber()) };
        return false;
    }

    QString Where(const QString& element) const
    {
        // Inside a report the message leads with the report's name, as a file can hold many; the
        // line number is where the reader stands now.
        if (mReport.isNull())
            return QStringLiteral("The report definition file, line %1, <%2>").arg(Line()).arg(element);
        return QStringLiteral("Report \"%1\", line %2, <%3>").arg(mReport).arg(Line()).arg(element);
    }

    // Keeps the first error and always returns false, so that a check can fail with one return
    // statement. Later failures are mostly results of the first and would hide it.
    bool FailAt(const QString& element, const QString& text)
    {
        if (!mError)
            mError = Error { ReportError::Definition,
                Where(element) + QStringLiteral(": ") + text + QLatin1Char('.') };
        return false;
    }

    bool Fail(const QString& text) { return FailAt(mXml.name().toString(), text); }

    bool UnknownElement()
    {
        if (mError)
            return false;
        const QString element = mXml.name().toString();
        const QString text = QStringLiteral("unknown element <%1>.").arg(element);
        if (mReport.isNull())
            mError = Error { ReportError::Definition,
                QStringLiteral("The report definition file, line %1: %2").arg(Line()).arg(text) };
        else
            mError = Error { ReportError::Definition,
                QStringLiteral("Report \"%1\", line %2: %3").arg(mReport).arg(Line()).arg(text) };
        return false;
    }

    // -1 when the layout has too many fonts already.
    int FontIndex(const ReportFontSpec& font)
    {
        // Equal fonts share one entry, and items hold its index, so the list may only grow at its
        // end. The report's default font counts towards the limit: with 100 different fonts
        // listed, one more gives -1, while a font already there is still found.
        for (std::size_t i = 0; i < mLayout->fonts.size(); ++i)
            if (mLayout->fonts[i] == font)
                return int(i);
        if (mLayout->fonts.size() >= kMaxFonts)
            return -1;
        mLayout->fonts.push_back(font);
        return int(mLayout->fonts.size()) - 1;
    }

    bool ReadReportElement()
    {
        Attributes a(*this, { "name", "font", "size", "margins" });
        if (!a.Ok() || !a.Required("name"))
            return false;
        mDefaultFont.family = a.Text("font", kDefaultFamily);
        // The size in points for a report that gives none; the size attribute below overwrites it.
        mDefaultFont.points = 9;
        if (mDefaultFont.family.trimmed().isEmpty())
            return a.Bad(QStringLiteral("the font has no name"));
        if (!a.Number("size", mDefaultFont.points, 1, kMaxPoints))
            return false;
        if (a.Has("margins")) {
            // One length serves all four sides: "720" gives 720 everywhere, and "1440 720 1440
            // 360" gives left, top, right and bottom in that order. A part that is no valid length
            // ends the loop, which leaves fewer values than parts and so fails the check below.
            // Two or three lengths fail it too, as does an empty attribute.
            const QStringList parts = a.Text("margins").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVector<double> values;
            for (const QString& part : parts) {
                bool ok = false;
                const double value = part.toDouble(&ok);
                if (!ok || !std::isfinite(value) || value < 0 || value > kMaxLength)
                    break;
                values.append(value);
            }
            if (values.size() != parts.size() || (values.size() != 1 && values.size() != 4))
                return a.Bad(QStringLiteral("\"%1\" is not a valid margins (one length, or four: left top "
                                            "right bottom, each from 0 to %2 twips)")
                                 .arg(a.Text("margins"))
                                 .arg(kMaxLength));
            if (values.size() == 1)
                values = { values[0], values[0], values[0], values[0] };
            mLayout->marginLeft = values[0];
            mLayout->marginTop = values[1];
            mLayout->marginRight = values[2];
            mLayout->marginBottom = values[3];
        }
        // Goes in before any item is read, so the default font has index 0 and text without a font
        // of its own finds it there.
        mLayout->fonts.push_back(mDefaultFont);

        QSet<QString> seen;
        while (NextChild()) {
            const QString element = mXml.name().toString();
            // Fields, sorts and groups may repeat; a second section of the same kind would add its
            // bands to the first, so it is refused.
            const bool once = element != QLatin1String("field") && element != QLatin1String("sort")
                && element != QLatin1String("group");
            if (once && seen.contains(element))
                return Fail(QStringLiteral("<%1> comes more than once").arg(element));
            seen.insert(element);
            bool ok = false;
            if (element == QLatin1String("field"))
                ok = ReadField();
            else if (element == QLatin1String("sort"))
                ok = ReadSort();
            else if (element == QLatin1String("group"))
                ok = ReadGroup();
            else if (element == QLatin1String("detail"))
                ok = ReadDetail();
            else if (element == QLatin1String("reportHeader"))
                ok = ReadSection(mLayout->reportHeader, {});
            else if (element == QLatin1String("pageHeader"))
                ok = ReadSection(mLayout->pageHeader, {});
            else if (element == QLatin1String("reportFooter"))
                ok = ReadSection(mLayout->reportFooter, {});
            else if (element == QLatin1String("pageFooter"))
                ok = ReadSection(mLayout->pageFooter, {});
            else
                return UnknownElement();
            // The method that failed has stored the error already.
            if (!ok)
                return false;
        }
        return !mError;
    }

    bool ReadField()
    {
        Attributes a(*this, { "name", "value" });
        if (!a.Ok() || !a.Required("name"))
            return false;
        const QString name = a.Text("name");
        // Kept to plain names, so "Total_2" passes while "2nd" and "Album Name" are refused. The
        // pattern is static and so built once.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!plain.match(name).hasMatch())
            return a.Bad(
                QStringLiteral("\"%1\" is not a valid field name (letters, digits and \"_\")").arg(name));
        if (name == QLatin1String("Page") || name == QLatin1String("Pages"))
            return a.Bad(QStringLiteral("\"%1\" is the page number's own name").arg(name));
        if (mLayout->fields.contains(name))
            return a.Bad(QStringLiteral("the field \"%1\" is named twice").arg(name));
        // The pictures' folder is the program's own, never the file's.
        if (name == QLatin1String("PicturePath") && a.Has("value"))
            return a.Bad(QStringLiteral("the field \"PicturePath\" takes no value (the program sets it)"));
        // The two lists grow together: a field's index in one finds its starting value in the
        // other. A field without a value gets an empty text and not a missing entry.
        mLayout->fields.append(name);
        mLayout->fieldValues.append(a.Text("value", QStringLiteral("")));
        return NoChildren();
    }

    bool ReadSort()
    {
        Attributes a(*this, { "by", "order" });
        ReportSort sort;
        sort.line = Line();
        int order = 0;
        // The order of the tests matters: unknown attributes come first, then the missing one, and
        // only then is the expression parsed. The first to fail ends the chain and gives the
        // message.
        if (!a.Ok() || !a.Required("by") || !a.Expression("by", sort.by, false)
            || !a.Choice("order", order, { "ascending", "descending" }))
            return false;
        sort.byText = a.Text("by").trimmed();
        // 1 is the place of "descending" among the choices; without the attribute, order stays 0
        // and the sort ascends.
        sort.descending = order == 1;
        mLayout->sorts.push_back(std::move(sort));
        return NoChildren();
    }

    bool ReadGroup()
    {
        Attributes a(*this, { "by", "pageBreak", "keepTogether", "columns", "columnWidth" });
        ReportGroup group;
        group.line = Line();
        // Checked before the push, so a tenth group is still taken and an eleventh is not.
        if (mLayout->groups.size() >= kMaxGroups)
            return Fail(QStringLiteral("a layout takes at most %1 groups").arg(kMaxGroups));
        if (!a.Ok() || !a.Required("by") || !a.Expression("by", group.by, false)
            || !a.Flag("pageBreak", group.pageBreak) || !a.Flag("keepTogether", group.keepTogether)
            || !a.Whole("columns", group.columns, 1, kMaxColumns)
            || !a.Length("columnWidth", group.columnWidth, 1))
            return false;
        group.byText = a.Text("by").trimmed();
        // Set before the header is read, so a group header stays with what follows it unless its
        // keepWithNext is "0".
        group.header.keepWithNext = true;
        bool header = false;
        bool footer = false;
        while (NextChild()) {
            const QString element = mXml.name().toString();
            // An unknown element is bound to `footer` here, which does no harm because the next
            // test returns before anything is written through the reference.
            bool& seen = element == QLatin1String("header") ? header : footer;
            if (element != QLatin1String("header") && element != QLatin1String("footer"))
                return UnknownElement();
            if (seen)
                return Fail(QStringLiteral("<%1> comes more than once").arg(element));
            seen = true;
            // Only a header may carry keepWithNext and repeat; the empty list makes any attribute
            // on a footer an unknown one.
            const bool ok = element == QLatin1String("header")
                ? ReadSection(group.header, { "keepWithNext", "repeat" })
                : ReadSection(group.footer, {});
            if (!ok)
                return false;
        }
        if (mError)
            return false;
        // Added only when its children have been read without error, so the groups stand in the
        // order of the file.
        mLayout->groups.push_back(std::move(group));
        return true;
    }

    bool ReadDetail()
    {
        Attributes a(*this, { "columns", "flow", "balance", "columnWidth" });
        int flow = 0;
        if (!a.Ok() || !a.Whole("columns", mLayout->detailColumns, 1, kMaxColumns)
            || !a.Choice("flow", flow, { "down", "across" }) || !a.Flag("balance", mLayout->detailBalance)
            || !a.Length("columnWidth", mLayout->detailColumnWidth, 1))
            return false;
        // Without a flow attribute the number stays 0 and the columns run down. The bands are read
        // directly, not through ReadSection, whose own attribute check would refuse the ones the
        // detail takes.
        mLayout->detailFlow = flow == 0 ? ReportFlow::Down : ReportFlow::Across;
        return ReadBands(mLayout->detail);
    }

    bool ReadSection(ReportSection& section, std::initializer_list<const char*> known)
    {
        Attributes a(*this, known);
        // Asks for both flags even where `known` lacks them. There they can't be present, as the
        // check of the attributes has failed already, and so the section keeps its defaults.
        if (!a.Ok() || !a.Flag("keepWithNext", section.keepWithNext) || !a.Flag("repeat", section.repeat))
            return false;
        return ReadBands(section);
    }

    bool ReadBands(ReportSection& section)
    {
        while (NextChild()) {
            if (mXml.name() != QLatin1String("band"))
                return UnknownElement();
            ReportBand band;
            band.line = Line();
            // The band's own attributes must be taken before ReadItems, which moves the reader on
            // to the children.
            Attributes a(*this, { "height", "hideIfBlank" });
            if (!a.Ok() || !a.Length("height", band.height)
                || !a.OptionalExpression("hideIfBlank", band.hideIfBlank, true))
                return false;
            if (!ReadItems(band))
                return false;
            section.bands.push_back(std::move(band));
        }
        return !mError;
    }

    bool ReadItems(ReportBand& band)
    {
        while (NextChild()) {
            const QString element = mXml.name().toString();
            ReportItem item;
            item.line = Line();
            item.element = element;
            bool ok = false;
            if (element == QLatin1String("text"))
                ok = ReadText(item);
            else if (element == QLatin1String("line"))
                ok = ReadLine(item);
            else if (element == QLatin1String("box"))
                ok = ReadBox(item);
            else if (element == QLatin1String("picture"))
                ok = ReadPicture(item);
            else
                return UnknownElement();
            // The item readers look at attributes only and leave the reader on the start tag.
            // NoChildren takes it to the item's end tag; without that, the next NextChild would
            // take this end tag for the band's and drop the items after it.
            if (!ok || !NoChildren())
                return false;
            band.items.push_back(std::move(item));
        }
        return !mError;
    }

    // None of the four is required here, so an absent one keeps the item's default. Boxes and
    // pictures ask for "w" and "h" before they call this.
    bool ReadBoxAttributes(Attributes& a, ReportItem& item)
    {
        return a.Length("x", item.x) && a.Length("y", item.y) && a.Length("w", item.w)
            && a.Length("h", item.h);
    }

    bool ReadText(ReportItem& item)
    {
        Attributes a(*this,
            { "x", "y", "w", "h", "value", "font", "size", "bold", "italic", "align", "canGrow", "leader",
                "hideIfBlank" });
        item.kind = ReportItem::Kind::Text;
        // Starts from the report's font, so that an item with only bold="1" keeps the family and
        // size and differs in weight alone.
        ReportFontSpec font = mDefaultFont;
        font.family = a.Text("font", font.family);
        int align = 0;
        if (!a.Ok() || !ReadBoxAttributes(a, item) || !a.Template("value", item.value)
            || !a.Number("size", font.points, 1, kMaxPoints) || !a.Flag("bold", font.bold)
            || !a.Flag("italic", font.italic) || !a.Choice("align", align, { "left", "right", "center" })
            || !a.Flag("canGrow", item.canGrow) || !a.Flag("leader", item.leader)
            || !a.OptionalExpression("hideIfBlank", item.hideIfBlank, true))
            return false;
        if (font.family.trimmed().isEmpty())
            return a.Bad(QStringLiteral("the font has no name"));
        // The number from Choice goes straight into the enum, so the list of choices above and the
        // values of ReportItem::Align must keep the same order.
        item.align = ReportItem::Align(align);
        item.font = FontIndex(font);
        if (item.font < 0)
            return a.Bad(QStringLiteral("a layout takes at most %1 fonts").arg(kMaxFonts));
        return true;
    }

    bool ReadLine(ReportItem& item)
    {
        Attributes a(*this, { "x1", "y1", "x2", "y2", "width" });
        item.kind = ReportItem::Kind::Line;
        // A line has no width and height of its own: x and y hold its first end, x2 and y2 the
        // other.
        return a.Ok() && a.Length("x1", item.x) && a.Length("y1", item.y) && a.Length("x2", item.x2)
            && a.Length("y2", item.y2) && a.Number("width", item.penWidth, 0, 1440);
    }

    bool ReadBox(ReportItem& item)
    {
        Attributes a(*this, { "x", "y", "w", "h", "width" });
        item.kind = ReportItem::Kind::Box;
        if (!a.Ok() || !a.Required("w") || !a.Required("h"))
            return false;
        return ReadBoxAttributes(a, item) && a.Number("width", item.penWidth, 0, 1440);
    }

    bool ReadPicture(ReportItem& item)
    {
        Attributes a(*this, { "x", "y", "w", "h", "key", "letter", "hideIfBlank" });
        item.kind = ReportItem::Kind::Picture;
        int letter = 0;
        if (!a.Ok() || !a.Required("w") || !a.Required("h") || !a.Required("key")
            || !ReadBoxAttributes(a, item) || !a.Expression("key", item.key, false)
            || !a.Choice("letter", letter, { "F", "I", "B", "C", "T" })
            || !a.OptionalExpression("hideIfBlank", item.hideIfBlank, true))
            return false;
        // Indexed by the position from Choice, so this text must list the letters in the same
        // order as the choices: "B" is at 2 in both. Without the attribute the position is 0,
        // which gives "F".
        item.letter = QLatin1String("FIBCT").at(letter);
        // Tested while the picture is read, so the field has to come earlier in the file than the
        // section with the picture; declared further down, it is not found yet.
        if (mLayout->FieldIndex(QStringLiteral("PicturePath")) < 0)
            return a.Bad(QStringLiteral("a picture needs the field \"PicturePath\" declared before it"));
        return true;
    }

    // An element that takes no children.
    bool NoChildren()
    {
        // A successful call also moves the reader to the element's end tag, which the caller's own
        // NextChild loop relies on.
        if (NextChild())
            return UnknownElement();
        return !mError;
    }

    QXmlStreamReader mXml;
    ReportLayout* mLayout = nullptr;
    QString mReport; // null outside a report
    ReportFontSpec mDefaultFont;
    std::optional<Error> mError;
};

} // namespace

std::optional<Error> ReadReportLayout(
    const QByteArray& xml, const QString& name, std::shared_ptr<ReportLayout>& layout)
{
    // Cleared first, so that no failure leaves the caller with the layout of an earlier call.
    layout.reset();
    DefinitionReader reader(xml);
    reader.ReadReports([&](const QString& reportName) {
        if (reportName != name) {
            // Other reports are passed over without a look at their contents, so an unknown
            // attribute in one of them does not keep this report from being read. XML that is not
            // well formed before it still does.
            reader.Skip();
            return true;
        }
        layout = reader.ReadReport();
        // Stops whether the report was read or failed: a failure left `layout` null and its reason
        // in the reader, which is asked next.
        return false;
    });
    if (auto error = reader.Failure()) {
        layout.reset();
        return error;
    }
    if (!layout)
        return Error { ReportError::Definition,
            QStringLiteral("The report definition file holds no report named \"%1\".").arg(name) };
    return std::nullopt;
}

std::optional<Error> ReadReportLayouts(
    const QByteArray& xml, std::vector<std::shared_ptr<ReportLayout>>& layouts)
{
    layouts.clear();
    DefinitionReader reader(xml);
    QSet<QString> names;
    // Kept outside the reader, because a callback that returns false only stops the reading and
    // stores no error. Layouts read before the second report of that name stay in `layouts`, as
    // they do on other errors.
    std::optional<Error> duplicate;
    reader.ReadReports([&](const QString& name) {
        if (names.contains(name)) {
            duplicate = Error { ReportError::Definition,
                QStringLiteral("The report definition file holds two reports named \"%1\".").arg(name) };
            return false;
        }
        // Entered before the report is read. Names are compared with their case, so "Albums" and
        // "albums" are two reports.
        names.insert(name);
        std::shared_ptr<ReportLayout> layout = reader.ReadReport();
        if (!layout)
            return false;
        layouts.push_back(std::move(layout));
        return true;
    });
    // When the callback stopped because a layout failed, the reason is here; `duplicate` is then
    // empty.
    if (auto error = reader.Failure())
        return error;
    return duplicate;
}

namespace {

// Calls `visit` with every expression of the layout, its line and element.
template <typename Visit> void ForEachExpr(ReportLayout& layout, Visit&& visit)
{
    // Template parts of other kinds are passed over, and so is the key of an item that is no
    // picture, since ReadPicture is what fills it. A new expression in a band or an item must be
    // visited here too, or its columns would be neither listed nor bound.
    auto section = [&](ReportSection& s) {
        for (ReportBand& band : s.bands) {
            if (band.hideIfBlank)
                visit(*band.hideIfBlank, band.line, QStringLiteral("band"));
            for (ReportItem& item : band.items) {
                for (ReportTemplatePart& part : item.value.parts)
                    if (part.kind == ReportTemplatePart::Kind::Value)
                        visit(part.expr, item.line, item.element);
                if (item.hideIfBlank)
                    visit(*item.hideIfBlank, item.line, item.element);
                if (item.kind == ReportItem::Kind::Picture)
                    visit(item.key, item.line, item.element);
            }
        }
    };
    // This order, sorts, then groups, then the five sections, is also the order of the names from
    // ReportColumnNames and decides which missing column BindReportLayout reports first.
    for (ReportSort& sort : layout.sorts)
        visit(sort.by, sort.line, QStringLiteral("sort"));
    for (ReportGroup& group : layout.groups) {
        visit(group.by, group.line, QStringLiteral("group"));
        section(group.header);
        section(group.footer);
    }
    for (ReportSection* s : { &layout.reportHeader, &layout.pageHeader, &layout.detail, &layout.reportFooter,
             &layout.pageFooter })
        section(*s);
}

} // namespace

QStringList ReportColumnNames(ReportLayout& layout)
{
    QStringList columns;
    ForEachExpr(layout, [&](ReportExpr& expr, int, const QString&) {
        std::vector<ReportExpr*> names;
        expr.CollectNames(names);
        // A name that no field of the layout has must be a column. It is listed once whatever its
        // case: after "Artist", a later "artist" adds nothing, and the first spelling stays.
        for (const ReportExpr* name : names)
            if (layout.FieldIndex(name->text) < 0 && !columns.contains(name->text, Qt::CaseInsensitive))
                columns.append(name->text);
    });
    return columns;
}

std::optional<Error> BindReportLayout(ReportLayout& layout, const Snapshot& rows)
{
    std::optional<Error> failure;
    ForEachExpr(layout, [&](ReportExpr& expr, int line, const QString& element) {
        // The walk can't be stopped from inside, so after the first failure the remaining visits
        // do nothing and that message is kept.
        if (failure)
            return;
        std::vector<ReportExpr*> names;
        expr.CollectNames(names);
        for (ReportExpr* name : names) {
            // Fields are tried first, as in ReportColumnNames, so a name left out of the column
            // list there is not looked for among the columns here.
            const int field = layout.FieldIndex(name->text);
            if (field >= 0) {
                name->kind = ReportExpr::Kind::Field;
                name->index = field;
                continue;
            }
            const int column = rows.ColumnIndex(name->text);
            if (column < 0) {
                failure = Error { ReportError::Prepare,
                    QStringLiteral("Report \"%1\", line %2, <%3>: the record source has no column \"%4\".")
                        .arg(layout.name)
                        .arg(line)
                        .arg(element, name->text) };
                return;
            }
            // The expression is changed in place and from now on holds a position in `rows`, so
            // the layout fits only record sources with their columns in the same places. After a
            // failure, the expressions visited before it stay bound.
            name->kind = ReportExpr::Kind::Column;
            name->index = column;
        }
    });
    return failure;
}

} // namespace alv
