/*
 * Runs the poppler command-line tools on a PDF and turns their text, XML or SVG output into
 * strings, counts and geometry in points. The readers build their arguments, go through one shared
 * process runner, then pick values out by splitting lines or with regular expressions. A tool that
 * fails records a test failure and yields an empty string, so the readers carry on and hand back
 * empty or zero results. The last functions turn points into millimetres from a chosen origin.
 */
#include "support/PdfTools.h"

#include <QHash>
#include <QPolygonF>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>

namespace alv::test {

namespace {

// The tool's standard output; a tool that is missing or fails fails the test.
QString Run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // False when the program is missing or cannot be launched. QTest::qFail only records the
    // failure and does not leave the calling test, hence the explicit return here and below.
    if (!process.waitForStarted(10000)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 cannot be run (poppler-utils missing?): %2")
                                    .arg(tool, process.errorString())),
            __FILE__, __LINE__);
        return {};
    }
    process.waitForFinished(60000);
    // The exit code means something only after a normal exit, so a crash is tested for separately.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 failed: %3")
                                    .arg(tool, arguments.join(QLatin1Char(' ')),
                                        QString::fromLocal8Bit(process.readAllStandardError()))),
            __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList PdfPages(const QString& pdf, int first, int last)
{
    QStringList arguments { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first) };
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    // A dash as the output file sends the text to standard output, which is what Run returns.
    arguments << pdf << QStringLiteral("-");
    QStringList pages = Run(QStringLiteral("pdftotext"), arguments).split(QLatin1Char('\f'));
    // Two pages come as "A\fB\f" and split into "A", "B" and "". One piece at most is dropped, so
    // a blank last page, which has a form feed of its own, still counts as a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

QString PdfInfo(const QString& pdf, const QString& field)
{
    const QStringList lines = Run(QStringLiteral("pdfinfo"), { pdf }).split(QLatin1Char('\n'));
    // The colon is part of the match, so asking for "Page" does not pick up "Pages: 3". The value
    // is what follows the colon, without its padding.
    for (const QString& line : lines)
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

int PdfPageCount(const QString& pdf)
{
    // An absent field or a failed tool gives "", which toInt turns into 0 pages.
    return PdfInfo(pdf, QStringLiteral("Pages")).toInt();
}

int PdfImageCount(const QString& pdf)
{
    // Two heading lines, then one line an image.
    const QStringList lines = Run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Five lines mean three images. Empty output would give -2, which the lower bound turns into
    // 0.
    return std::max(0, int(lines.size()) - 2);
}

QStringList TextLines(const QString& text, bool squeeze)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Only the right end is cut, so without squeeze the indentation that shows a line's column
        // survives.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // "  Abbey   Road" becomes "Abbey Road" here.
        if (squeeze)
            line = line.trimmed().replace(blanks, QStringLiteral(" "));
        lines.append(line);
    }
    return lines;
}

} // namespace alv::test

namespace alv::test {

namespace {

double Attribute(const QString& element, const QString& name)
{
    // The word boundary keeps a short name from matching the tail of a longer one: "d" does not
    // match inside id="x". An absent attribute captures "", which reads as 0.
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(name));
    return pattern.match(element).captured(1).toDouble();
}

QString TextAttribute(const QString& element, const QString& name)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(name));
    return pattern.match(element).captured(1);
}

QString Unescape(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#34;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand has to come last. Done first, "&amp;lt;" would turn into "&lt;" and then into
    // "<", although the text it stands for is "&lt;".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QStringList PageArguments(int page)
{
    // The same number as first and last page limits the tool to that one page.
    return { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page) };
}

// "matrix(a,b,c,d,e,f)" as a transform; none is the identity.
QTransform Matrix(const QString& element)
{
    static const QRegularExpression pattern(QStringLiteral(
        "transform=\"matrix\\(([-\\d.e]+),([-\\d.e]+),([-\\d.e]+),([-\\d.e]+),([-\\d.e]+),([-\\d.e]+)\\)\""));
    const QRegularExpressionMatch match = pattern.match(element);
    if (!match.hasMatch())
        return {};
    // SVG and QTransform take the six numbers in the same order, with x' = a*x + c*y + e and y' =
    // b*x + d*y + f. So matrix(0.1,0,0,-0.1,0,792) takes (720, 7200) to (72, 72).
    return QTransform(match.captured(1).toDouble(), match.captured(2).toDouble(),
        match.captured(3).toDouble(), match.captured(4).toDouble(), match.captured(5).toDouble(),
        match.captured(6).toDouble());
}

// The straight subpaths of an SVG path ("M x y L x y ... Z"); curves end the
// subpath they are in, since Qt writes lines and boxes as M/L paths.
QList<QPolygonF> Subpaths(const QString& data, bool& closed)
{
    QList<QPolygonF> paths;
    const QStringList tokens = data.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    closed = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        // The bound makes sure both coordinates are there. "M 10 20 L 30 20 Z" gives one subpath
        // of two points and sets closed. Other tokens, such as a curve's letter and numbers, are
        // stepped over one by one and add no point.
        if ((token == QLatin1String("M") || token == QLatin1String("L")) && i + 2 < tokens.size()) {
            const QPointF point(tokens[i + 1].toDouble(), tokens[i + 2].toDouble());
            if (token == QLatin1String("M"))
                paths.append(QPolygonF());
            // An L before the first M has no subpath to join and is dropped.
            if (!paths.isEmpty())
                paths.last().append(point);
            i += 2;
        } else if (token == QLatin1String("Z")) {
            // One flag serves the whole path data, however many subpaths it has.
            closed = true;
        }
    }
    return paths;
}

bool IsBox(const QPolygonF& path)
{
    if (path.size() < 4)
        return false;
    const QRectF bounds = path.boundingRect();
    // qFuzzyCompare is relative and hardly ever matches against 0, so both sides are moved up by 1
    // to let an edge at x = 0 compare properly.
    for (const QPointF& point : path)
        if (!qFuzzyCompare(point.x() + 1, bounds.left() + 1)
            && !qFuzzyCompare(point.x() + 1, bounds.right() + 1))
            return false;
    // Without width or height the outline is flat, and the caller then takes it as line segments.
    return bounds.width() > 0 && bounds.height() > 0;
}

} // namespace

QSizeF PdfPageSize(const QString& pdf, int page)
{
    const QStringList lines
        = Run(QStringLiteral("pdfinfo"), PageArguments(page) << pdf).split(QLatin1Char('\n'));
    // Given a page range, pdfinfo puts the page number in the line, as in "Page 2 size: 792 x 612
    // pts"; the optional group allows for both forms. It is group 1, so width and height are
    // groups 2 and 3.
    static const QRegularExpression size(
        QStringLiteral("^Page\\s+(\\d+\\s+)?size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = size.match(line);
        if (match.hasMatch())
            return QSizeF(match.captured(2).toDouble(), match.captured(3).toDouble());
    }
    return {};
}

QList<PdfWord> PdfWords(const QString& pdf, int page)
{
    const QString xhtml = Run(QStringLiteral("pdftotext"),
        QStringList { QStringLiteral("-bbox") } + PageArguments(page)
            + QStringList { pdf, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral("<word ([^>]*)>([^<]*)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(xhtml)) {
        const QString attributes = match.captured(1);
        // The tool gives two corners, not a corner and a size, so the box is built from two
        // points. The text is still escaped at this stage.
        words.append({ Unescape(match.captured(2)),
            QRectF(QPointF(Attribute(attributes, QStringLiteral("xMin")),
                       Attribute(attributes, QStringLiteral("yMin"))),
                QPointF(Attribute(attributes, QStringLiteral("xMax")),
                    Attribute(attributes, QStringLiteral("yMax")))) });
    }
    return words;
}

PdfWord PdfFindWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& word : words)
        if (word.text == text)
            return word;
    // Reached only when no word is exactly equal, case included. Listing the words found shows
    // whether the text is missing or was split differently.
    QStringList all;
    for (const PdfWord& word : words)
        all.append(word.text);
    QTest::qFail(qPrintable(QStringLiteral("no word \"%1\" among: %2").arg(text, all.join(QLatin1Char(' ')))),
        __FILE__, __LINE__);
    return {};
}

QList<PdfTextRun> PdfTextRuns(const QString& pdf, int page)
{
    // At zoom 1 the tool's sizes and positions are points.
    const QString xml = Run(QStringLiteral("pdftohtml"),
        QStringList { QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
            QStringLiteral("-zoom"), QStringLiteral("1") }
            + PageArguments(page) + QStringList { pdf });
    static const QRegularExpression fontspec(QStringLiteral("<fontspec ([^>]*)/>"));
    // Text elements name their font by id only, so the font table is built before the runs are
    // read.
    QHash<QString, QPair<QString, double>> fonts;
    for (const QRegularExpressionMatch& match : fontspec.globalMatch(xml)) {
        const QString attributes = match.captured(1);
        fonts.insert(TextAttribute(attributes, QStringLiteral("id")),
            { TextAttribute(attributes, QStringLiteral("family")),
                Attribute(attributes, QStringLiteral("size")) });
    }
    // The content is matched with .* because it may hold nested tags such as <b>. The dot stops at
    // a line break, which keeps a match within one line.
    static const QRegularExpression text(QStringLiteral("<text ([^>]*)>(.*)</text>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QList<PdfTextRun> runs;
    for (const QRegularExpressionMatch& match : text.globalMatch(xml)) {
        const QString attributes = match.captured(1);
        const QString inner = match.captured(2);
        PdfTextRun run;
        // Tags go before unescaping; the other way round, a printed "<x>" would be taken for a tag
        // and lost.
        run.text = Unescape(QString(inner).remove(tags));
        run.box = QRectF(Attribute(attributes, QStringLiteral("left")),
            Attribute(attributes, QStringLiteral("top")), Attribute(attributes, QStringLiteral("width")),
            Attribute(attributes, QStringLiteral("height")));
        // An id without a fontspec gives the default pair, an empty family and 0 points.
        const auto font = fonts.value(TextAttribute(attributes, QStringLiteral("font")));
        run.family = font.first;
        run.points = font.second;
        run.bold = inner.contains(QLatin1String("<b>"));
        runs.append(run);
    }
    return runs;
}

PdfShapes PdfPageShapes(const QString& pdf, int page)
{
    const QString svg = Run(QStringLiteral("pdftocairo"),
        QStringList { QStringLiteral("-svg") } + PageArguments(page)
            + QStringList { pdf, QStringLiteral("-") });
    // Glyph outlines and picture data live in the definitions; what the page
    // draws comes after them.
    const qsizetype defsEnd = svg.indexOf(QLatin1String("</defs>"));
    const QString defs = defsEnd < 0 ? QString() : svg.left(defsEnd);
    const QString body = defsEnd < 0 ? svg : svg.mid(defsEnd);

    PdfShapes shapes;
    static const QRegularExpression path(QStringLiteral("<path ([^>]*)/>"));
    for (const QRegularExpressionMatch& match : path.globalMatch(body)) {
        const QString element = match.captured(1);
        if (!element.contains(QLatin1String("stroke:rgb")))
            continue; // a filled shape, not a line
        const QTransform matrix = Matrix(element);
        bool closed = false;
        for (const QPolygonF& subpath : Subpaths(TextAttribute(element, QStringLiteral("d")), closed)) {
            // Mapped before the box test, so the outline is judged as it lies on the page, and one
            // turned by 90 degrees still counts as a box.
            const QPolygonF points = matrix.map(subpath);
            if (closed && IsBox(points)) {
                shapes.boxes.append(points.boundingRect());
                continue;
            }
            // Starting at 1, a subpath of a single point adds no line; repeated points are skipped
            // so that no line has zero length.
            for (qsizetype i = 1; i < points.size(); ++i)
                if (points[i - 1] != points[i])
                    shapes.lines.append(QLineF(points[i - 1], points[i]));
        }
    }

    static const QRegularExpression image(QStringLiteral("<image ([^>]*)"));
    // Picture sizes come from the definitions and positions from the use elements in the body,
    // joined by id.
    QHash<QString, QSizeF> images;
    for (const QRegularExpressionMatch& match : image.globalMatch(defs)) {
        const QString element = match.captured(1);
        images.insert(TextAttribute(element, QStringLiteral("id")),
            QSizeF(
                Attribute(element, QStringLiteral("width")), Attribute(element, QStringLiteral("height"))));
    }
    static const QRegularExpression use(QStringLiteral("<use ([^>]*)/>"));
    for (const QRegularExpressionMatch& match : use.globalMatch(body)) {
        const QString element = match.captured(1);
        // The reference is "#id"; mid(1) drops the hash. Uses of anything but a picture, such as
        // glyphs, are not in the table and are skipped.
        const QString id = TextAttribute(element, QStringLiteral("xlink:href")).mid(1);
        if (!images.contains(id))
            continue;
        // A 40 x 40 picture under matrix(0.9,0,0,0.9,72,100) becomes a 36 x 36 rectangle at (72,
        // 100).
        shapes.images.append(Matrix(element).mapRect(QRectF(QPointF(0, 0), images.value(id))));
    }
    return shapes;
}

double PointsToMm(double points)
{
    return points * 25.4 / 72.0;
}

QPointF MmFrom(QPointF points, QPointF origin)
{
    // With the origin at (36, 36), the point (108, 72) is 72 and 36 points away, so (25.4, 12.7)
    // mm.
    return QPointF(PointsToMm(points.x() - origin.x()), PointsToMm(points.y() - origin.y()));
}

QRectF MmFrom(const QRectF& points, QPointF origin)
{
    // Both corners are moved by the same origin, so it changes the position but not the size.
    return QRectF(MmFrom(points.topLeft(), origin), MmFrom(points.bottomRight(), origin));
}

} // namespace alv::test
