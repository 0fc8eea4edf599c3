// The report saved as a PDF file or as HTML.

#include "reports/ReportEngine.h"

#include "base/Log.h"
#include "reports/ReportPage.h"
#include "reports/ReportPageFiles.h"
#include "reports/ReportPainter.h"
#include "reports/ReportText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace alv {

namespace {

// --- HTML -----------------------------------------------------------------

// HTML written out as UTF-8 a block at a time, so a large report is never
// held whole as one text.
class HtmlStream {
public:
    explicit HtmlStream(QIODevice& device) : mDevice(device) { mText.reserve(kBlock + 4096); }
    HtmlStream& operator<<(const QString& text)
    {
        mText += text;
        if (mText.size() >= kBlock)
            Flush();
        return *this;
    }
    // False once a write has failed.
    bool Flush()
    {
        if (!mText.isEmpty()) {
            const QByteArray bytes = mText.toUtf8();
            mOk = mOk && mDevice.write(bytes) == bytes.size();
            mText.truncate(0);
        }
        return mOk;
    }

private:
    static constexpr qsizetype kBlock = 1 << 16;
    QIODevice& mDevice;
    QString mText;
    bool mOk = true;
};

// Pictures are embedded at twice their size on a 96 dpi screen.
constexpr double kHtmlPictureScale = 2;

QString Px(double twips)
{
    QString text = QString::number(twips / 15.0, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text + QStringLiteral("px");
}

void AppendPx(QString& html, double twips)
{
    const QString number = QString::number(twips / 15.0, 'f', 1);
    html += number.endsWith(QLatin1String(".0")) ? QStringView(number).chopped(2) : QStringView(number);
    html += QLatin1String("px");
}

// As QString::toHtmlEscaped, written on the end of `html`.
void AppendEscaped(QString& html, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case '<':
            entity = QLatin1String("&lt;");
            break;
        case '>':
            entity = QLatin1String("&gt;");
            break;
        case '&':
            entity = QLatin1String("&amp;");
            break;
        case '"':
            entity = QLatin1String("&quot;");
            break;
        default:
            continue;
        }
        html += text.mid(from, i - from);
        html += entity;
        from = i + 1;
    }
    html += text.mid(from);
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString CssFamily(const QString& family)
{
    QString safe;
    for (QChar c : family)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-'))
            safe.append(c);
    const bool serif = family.contains(QLatin1String("Serif"), Qt::CaseInsensitive)
        || family.contains(QLatin1String("Times"), Qt::CaseInsensitive)
        || family.contains(QLatin1String("Georgia"), Qt::CaseInsensitive);
    return QStringLiteral("\"%1\",%2")
        .arg(safe, serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
}

QString Head(const QString& title, const ReportFonts* fonts, const QString& extraCss)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + Escaped(title) + QStringLiteral("</title>\n<style>\n")
        + QStringLiteral("body{margin:16px;color:#000;background:#fff}\n"
                         ".b{position:relative}\n"
                         ".page{position:relative;margin:0 0 16px;border:1px solid #bbb;overflow:hidden}\n"
                         "span,img,div.x,svg{position:absolute}\n"
                         "span{white-space:pre}\n"
                         "div.x{box-sizing:border-box;border-style:solid;border-color:#000}\n"
                         "nav{margin:0 0 8px}\n");
    if (fonts)
        for (qsizetype i = 0; i < fonts->fonts.size(); ++i) {
            const ReportFonts::Font& font = fonts->fonts.at(i);
            html += QStringLiteral(
                ".f%1{font-family:%2;font-size:%3;line-height:%4;font-weight:%5;font-style:%6}\n")
                        .arg(i)
                        .arg(CssFamily(font.family), Px(font.points * 20), Px(font.lineHeight),
                            font.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                            font.italic ? QStringLiteral("italic") : QStringLiteral("normal"));
        }
    html += extraCss;
    html += QStringLiteral("</style>\n</head>\n<body>\n");
    return html;
}

const QString kTail = QStringLiteral("</body>\n</html>\n");

QString PictureHtml(const ReportPage& page, const ReportOp& op, double ox, double oy)
{
    const QRectF box(op.x - ox, op.y - oy, op.w, op.h);
    const QSize pixels(int(op.w / 15 * kHtmlPictureScale), int(op.h / 15 * kHtmlPictureScale));
    const QImage image = LoadReportPicture(page.Text(op), pixels);
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    const QRectF place = FitPicture(box, QSizeF(image.size()));
    return QStringLiteral(
        "<img alt=\"\" src=\"data:image/jpeg;base64,%1\" style=\"left:%2;top:%3;width:%4;height:%5\">")
        .arg(QString::fromLatin1(jpeg.toBase64()), Px(place.x()), Px(place.y()), Px(place.width()),
            Px(place.height()));
}

// The ops of one band or page, placed relative to (ox, oy).
QString OpsHtml(const ReportPage& page, int first, int count, double ox, double oy, int pageNumber, int pages)
{
    QString html;
    for (int i = first; i < first + count; ++i) {
        const ReportOp& op = page.ops.at(i);
        switch (op.kind) {
        case ReportOp::Kind::Text:
        case ReportOp::Kind::PageText: {
            double width = 0;
            const QString text = op.kind == ReportOp::Kind::Text
                ? page.Text(op)
                : ReportPageTextShown(ReportPageMeasure(page), page, op, pageNumber - 1, pages, width);
            // Written piece by piece: a text per op is the most a page holds.
            html += QLatin1String("<span class=\"f");
            html += QString::number(op.font);
            html += QLatin1String("\" style=\"left:");
            AppendPx(html, op.x - ox);
            html += QLatin1String(";top:");
            AppendPx(html, op.y - oy);
            if (op.align != 0) {
                html += QLatin1String(";width:");
                AppendPx(html, op.w);
                html += op.align == 1 ? QLatin1String(";text-align:right") : QLatin1String(";text-align:center");
            }
            html += QLatin1String("\">");
            AppendEscaped(html, text);
            html += QLatin1String("</span>\n");
            break;
        }
        case ReportOp::Kind::Line: {
            const double left = std::min(op.x, op.w) - ox;
            const double top = std::min(op.y, op.h) - oy;
            html += QStringLiteral(
                "<svg style=\"left:%1;top:%2;overflow:visible\" width=\"1\" height=\"1\">"
                "<line x1=\"%3\" y1=\"%4\" x2=\"%5\" y2=\"%6\" stroke=\"#000\" stroke-width=\"%7\"/></svg>\n")
                        .arg(Px(left), Px(top))
                        .arg((op.x - ox - left) / 15)
                        .arg((op.y - oy - top) / 15)
                        .arg((op.w - ox - left) / 15)
                        .arg((op.h - oy - top) / 15)
                        .arg(std::max(op.width / 15.0, 0.5));
            break;
        }
        case ReportOp::Kind::Box:
            html += QStringLiteral(
                "<div class=\"x\" style=\"left:%1;top:%2;width:%3;height:%4;border-width:%5\"></div>\n")
                        .arg(Px(op.x - ox), Px(op.y - oy), Px(op.w), Px(op.h),
                            Px(std::max<double>(op.width, 15)));
            break;
        case ReportOp::Kind::Picture:
            html += PictureHtml(page, op, ox, oy);
            break;
        }
    }
    return html;
}

void WriteBand(
    HtmlStream& out, const ReportPage& page, const ReportBandMark& band, int pageNumber, int pages)
{
    out << QStringLiteral("<div class=\"b\" style=\"height:%1\">\n").arg(Px(band.h))
        << OpsHtml(page, band.firstOp, band.opCount, band.x, band.y, pageNumber, pages)
        << QStringLiteral("</div>\n");
}

QString BandPlainText(const ReportPage& page, const ReportBandMark& band)
{
    QStringList texts;
    for (int i = band.firstOp; i < band.firstOp + band.opCount; ++i)
        if (page.ops.at(i).kind == ReportOp::Kind::Text)
            texts.append(page.Text(page.ops.at(i)));
    return texts.join(QStringLiteral("  "));
}

bool InFlow(const ReportBandMark& band)
{
    return band.kind != ReportBandMark::Kind::PageHeader && band.kind != ReportBandMark::Kind::PageFooter
        && !band.repeated;
}

// The whole report as one flowing page: the page header once, then every
// band in reading order (columns one under the other); each outermost group
// folds open under its header in the drill-down form.
void WriteFlowing(HtmlStream& out, const ReportPages& pages, const QString& title, bool drillDown)
{
    const int count = int(pages.size());
    out << Head(title, pages.isEmpty() ? nullptr : pages.first()->fonts.get(),
        QStringLiteral("details{margin:0}\nsummary{cursor:pointer}\n"));
    if (!pages.isEmpty()) {
        const ReportPage& first = *pages.first();
        for (const ReportBandMark& band : first.bands)
            if (band.kind == ReportBandMark::Kind::PageHeader)
                WriteBand(out, first, band, 1, count);
    }
    int open = -1;
    for (int p = 0; p < count; ++p) {
        const ReportPage& page = *pages.at(p);
        for (const ReportBandMark& band : page.bands) {
            if (!InFlow(band))
                continue;
            const bool grouped = drillDown && band.topGroup >= 0
                && band.kind != ReportBandMark::Kind::ReportHeader
                && band.kind != ReportBandMark::Kind::ReportFooter;
            if (drillDown && open >= 0 && (!grouped || band.topGroup != open)) {
                out << QStringLiteral("</details>\n");
                open = -1;
            }
            if (grouped && open < 0) {
                open = band.topGroup;
                out << QStringLiteral("<details><summary>") << Escaped(BandPlainText(page, band))
                    << QStringLiteral("</summary>\n");
                if (band.kind == ReportBandMark::Kind::GroupHeader && band.level == 0)
                    continue; // its text is the summary
            }
            WriteBand(out, page, band, p + 1, count);
        }
    }
    if (open >= 0)
        out << QStringLiteral("</details>\n");
    out << kTail;
}

std::optional<Error> WriteFlowingFile(
    const QString& path, const ReportPages& pages, const QString& title, bool drillDown)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportWriteError(path, file.errorString());
    HtmlStream out(file);
    WriteFlowing(out, pages, title, drillDown);
    if (!out.Flush() || !file.flush() || !file.commit())
        return ReportWriteError(path, file.errorString());
    return std::nullopt;
}

QString PageLink(const QString& path, int number, const QString& caption, bool active)
{
    if (!active)
        return QStringLiteral("<span class=\"n\">%1</span>").arg(caption);
    const QString file = QFileInfo(PageFileName(path, number)).fileName();
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(Escaped(QString::fromLatin1(QUrl::toPercentEncoding(file))), caption);
}

void WritePage(
    HtmlStream& out, const ReportPages& pages, const QString& title, const QString& path, int index)
{
    const int count = int(pages.size());
    const ReportPage& page = *pages.at(index);
    const int number = index + 1;
    out << Head(title, page.fonts.get(),
        QStringLiteral("nav a,nav span.n{margin-right:12px}\nnav span.n{position:static;color:#888}\n"));
    out << QStringLiteral("<nav>") << PageLink(path, 1, QStringLiteral("First"), number > 1)
        << PageLink(path, number - 1, QStringLiteral("Previous"), number > 1)
        << PageLink(path, number + 1, QStringLiteral("Next"), number < count)
        << PageLink(path, count, QStringLiteral("Last"), number < count)
        << QStringLiteral(" Page %1 of %2</nav>\n").arg(number).arg(count);
    out << QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
               .arg(Px(page.width), Px(page.height));
    out << OpsHtml(page, 0, int(page.ops.size()), 0, 0, number, count);
    out << QStringLiteral("</div>\n") << kTail;
}

// An earlier writer of these pages, stopped part-way, could leave temporary
// files named after a page with six letters or digits added, holding a page
// or nothing (e.g. "pages-10.htm.AzWFyf"). A user's own copy can look just
// the same ("pages.htm.backup"), so they are only named in the log, never
// removed: a crash of this writer leaves nothing of the kind.
void LogEarlierTemporaryPages(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QRegularExpression name(
        QStringLiteral("^%1(-[0-9]+)?%2\\.[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(info.completeBaseName()), QRegularExpression::escape(suffix)));
    const QByteArray pageStart = Head(QString(), nullptr, QString()).left(40).toUtf8();
    const QDir folder = info.dir();
    QStringList found;
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.match(file).hasMatch())
            continue;
        QFile left(folder.filePath(file));
        if (QFileInfo(left).isSymLink() || !left.open(QIODevice::ReadOnly))
            continue;
        const QByteArray start = left.read(pageStart.size());
        if (start.isEmpty() || start == pageStart)
            found.append(QLatin1Char('"') + file + QLatin1Char('"'));
    }
    if (found.isEmpty())
        return;
    constexpr qsizetype kNamed = 10;
    const qsizetype more = found.size() - kNamed;
    if (more > 0)
        found.erase(found.begin() + kNamed, found.end());
    const QString names = found.join(QStringLiteral(", "))
        + (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
    qCWarning(lcAlv).noquote() << "Beside the pages of" << QDir::toNativeSeparators(path)
                               << "are files that an interrupted save of an earlier version may have left;"
                               << "they are not removed, as they may be the user's own:" << names;
}

std::optional<Error> WritePageFiles(const ReportPages& pages, const QString& title, const QString& path)
{
    const std::optional<Error> error
        = SavePageFiles(path, int(pages.size()), [&](int index, QIODevice& file) {
              HtmlStream out(file);
              WritePage(out, pages, title, path, index);
              return out.Flush();
          });
    if (!error)
        LogEarlierTemporaryPages(path);
    return error;
}

} // namespace

std::optional<Error> WriteReportPdf(
    const ReportPages& pages, const PaperSetup& paper, const QString& title, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportWriteError(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1440); // one unit a twip
        writer.setPageLayout(QPageLayout(paper.size, paper.orientation, QMarginsF()));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Albumvault"));
        QPainter painter;
        if (!painter.begin(&writer))
            return ReportWriteError(path, QStringLiteral("the PDF writer cannot start"));
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            PaintReportPage(painter, *pages.at(i), i, int(pages.size()));
        }
        painter.end();
    }
    // The writes are buffered: a full disk shows only when they are flushed,
    // and commit() would not tell.
    if (!file.flush() || !file.commit())
        return ReportWriteError(path, file.errorString());
    return std::nullopt;
}

std::optional<Error> WriteReportHtml(
    const ReportPages& pages, const QString& title, HtmlForm form, const QString& path)
{
    switch (form) {
    case HtmlForm::OneFile:
        return WriteFlowingFile(path, pages, title, false);
    case HtmlForm::DrillDown:
        return WriteFlowingFile(path, pages, title, true);
    case HtmlForm::FilePerPage:
        return WritePageFiles(pages, title, path);
    }
    return std::nullopt;
}

} // namespace alv
