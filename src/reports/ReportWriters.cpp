// The report saved as a PDF file or as HTML.

#include "reports/ReportEngine.h"

#include "base/Log.h"
#include "reports/ReportPage.h"
#include "reports/ReportPageFiles.h"
#include "reports/ReportPainter.h"
#include "reports/ReportText.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace alv {

namespace {

// A file a stop leaves half written (a QSaveFile's temporary file), whose
// space the file system can take a while to free as its name goes: a handle
// of it kept while the name goes, closed beside the windows. Declared before
// the file, so that it goes after it.
class FreedBeside {
public:
    FreedBeside() = default;
    FreedBeside(const FreedBeside&) = delete;
    FreedBeside& operator=(const FreedBeside&) = delete;
    ~FreedBeside() { CloseBeside(mHandle); }
    void Keep(const QSaveFile& file)
    {
        if (mHandle < 0 && file.handle() >= 0)
            mHandle = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    }

private:
    int mHandle = -1;
};

// Puts a written file on disk before it takes its name (commit() would do
// it too, with the windows waiting); the user may stop the save meanwhile,
// up to the moment it is given its name. Where it replaces a large earlier
// file, the system frees that file's pages as part of the rename, which
// takes a while: the windows go on answering meanwhile, told it is finishing.
std::optional<Error> FinishFile(
    QSaveFile& file, const QString& path, int pages, const WriteProgress& progress)
{
    if (progress) {
        // A flush that a stop leaves to end beside the windows, on a handle of its own.
        const int own = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
        const bool flushed = own < 0
            || WaitOrLeave(
                [own] {
                    (void)::fsync(own);
                    ::close(own);
                },
                [&] { return progress(pages, pages); });
        if (!flushed || !progress(kWriteFinishing, pages)) {
            file.cancelWriting();
            return ReportStoppedError(path);
        }
    }
    bool committed = false;
    WaitAnswering([&file, &committed] { committed = file.commit(); },
        progress ? std::function<void()>([&] { (void)progress(kWriteFinishing, pages); })
                 : std::function<void()>());
    if (!committed)
        return ReportWriteError(path, file.errorString());
    return std::nullopt;
}

// --- HTML -----------------------------------------------------------------

// HTML written out as UTF-8 a block at a time, so a large report is never
// held whole as one text. Most of it is ASCII markup and Latin-1 texts,
// written straight into the block's bytes; other texts go through QString.
class HtmlStream {
public:
    explicit HtmlStream(QIODevice& device) : mDevice(&device) { mBytes.resize(kBlock + kRoom); }
    // Goes on into another file, with the same block (a file for each page).
    void Restart(QIODevice& device)
    {
        mDevice = &device;
        mUsed = 0;
        mOk = true;
    }
    // ASCII only.
    HtmlStream& operator<<(QLatin1StringView ascii)
    {
        char* out = Room(ascii.size());
        std::memcpy(out, ascii.data(), std::size_t(ascii.size()));
        return Done(out + ascii.size());
    }
    HtmlStream& operator<<(const QByteArray& utf8)
    {
        char* out = Room(utf8.size());
        std::memcpy(out, utf8.constData(), std::size_t(utf8.size()));
        return Done(out + utf8.size());
    }
    HtmlStream& operator<<(const QString& text) { return *this << text.toUtf8(); }
    HtmlStream& Number(qint64 number)
    {
        char* out = Room(24);
        return Done(WriteNumber(out, number));
    }
    // A place or length in CSS pixels, as Px() writes it.
    HtmlStream& Px(double twips)
    {
        char* out = Room(48);
        return Done(WritePx(out, twips));
    }
    // A text's span: its font, place and alignment, then the text escaped
    // as QString::toHtmlEscaped escapes it; a Latin-1 text is written
    // straight from its bytes, a wider one goes through QString.
    HtmlStream& Span(const ReportOp& op, double ox, double oy, QLatin1StringView latin1, const QString* wide)
    {
        char* out = Room(kMostMarkup + (wide ? 0 : latin1.size() * 6));
        out = Put(out, "<span class=\"f");
        out = WriteNumber(out, op.font);
        out = Put(out, "\" style=\"left:");
        out = WritePx(out, op.x - ox);
        out = Put(out, ";top:");
        out = WritePx(out, op.y - oy);
        if (op.align != 0) {
            out = Put(out, ";width:");
            out = WritePx(out, op.w);
            out = op.align == 1 ? Put(out, ";text-align:right") : Put(out, ";text-align:center");
        }
        out = Put(out, "\">");
        if (wide) {
            Done(out);
            return Escaped(QStringView(*wide), QLatin1StringView("</span>\n"));
        }
        out = WriteEscaped(out, latin1);
        return Done(Put(out, "</span>\n"));
    }
    // A Latin-1 text escaped as QString::toHtmlEscaped escapes it.
    HtmlStream& Escaped(QLatin1StringView text)
    {
        char* out = Room(text.size() * 6);
        return Done(WriteEscaped(out, text));
    }
    // Markup of a line or a box that comes again at the same place (a rule
    // under every page's heading) made once: `make` gives it as a QString.
    template <class Make> HtmlStream& Repeated(const ReportOp& op, double ox, double oy, Make make)
    {
        const std::array<double, 7> key { op.x, op.y, op.w, op.h, op.width, ox, oy };
        Memo& memo = mMemos[op.kind == ReportOp::Kind::Line ? 0 : 1];
        if (!memo.set || memo.key != key) {
            memo.bytes = make().toUtf8();
            memo.key = key;
            memo.set = true;
        }
        return *this << memo.bytes;
    }
    // A wider text: made UTF-8 together with what follows it, so that a
    // surrogate cut off at its end comes out as it would in one text.
    HtmlStream& Escaped(QStringView text, QLatin1StringView after)
    {
        QString html = text.toString().toHtmlEscaped();
        html += after;
        return *this << html;
    }
    // False once a write has failed.
    bool Flush()
    {
        if (mUsed > 0) {
            mOk = mOk && mDevice->write(mBytes.data(), mUsed) == mUsed;
            mUsed = 0;
        }
        return mOk;
    }

    // The text of `twips` / 15 with one decimal, as QString::number(.., 'f', 1)
    // gives it, without a trailing ".0", and "px". Places are whole twips
    // (all but a picture's): their tenths are round(2n / 3), never a tie, so
    // they are counted without a double's text.
    static char* WritePx(char* out, double twips)
    {
        if (twips >= 0 && twips < 1e9 && double(quint32(twips)) == twips) {
            const quint32 tenths = (quint32(twips) * 2 + 1) / 3;
            out = std::to_chars(out, out + 16, tenths / 10).ptr;
            if (tenths % 10 != 0) {
                *out++ = '.';
                *out++ = char('0' + tenths % 10);
            }
        } else {
            QByteArray number = QByteArray::number(twips / 15.0, 'f', 1);
            if (number.endsWith(".0"))
                number.chop(2);
            std::memcpy(out, number.constData(), std::size_t(number.size()));
            out += number.size();
        }
        return Put(out, "px");
    }

private:
    static constexpr qsizetype kBlock = 1 << 16;
    static constexpr qsizetype kRoom = 4096;
    static constexpr qsizetype kMostMarkup = 256; // a span's markup around its text

    // Space for `most` more bytes at the end.
    char* Room(qsizetype most)
    {
        if (mUsed + most > qsizetype(mBytes.size()))
            mBytes.resize(std::size_t(mUsed + most + kRoom));
        return mBytes.data() + mUsed;
    }
    HtmlStream& Done(char* end)
    {
        mUsed = end - mBytes.data();
        if (mUsed >= kBlock)
            Flush();
        return *this;
    }
    template <std::size_t N> static char* Put(char* out, const char (&ascii)[N])
    {
        std::memcpy(out, ascii, N - 1);
        return out + N - 1;
    }
    static char* WriteEscaped(char* out, QLatin1StringView text)
    {
        for (const char ch : text) {
            const uchar c = uchar(ch);
            switch (c) {
            case '<':
                out = Put(out, "&lt;");
                break;
            case '>':
                out = Put(out, "&gt;");
                break;
            case '&':
                out = Put(out, "&amp;");
                break;
            case '"':
                out = Put(out, "&quot;");
                break;
            default:
                if (c < 0x80) {
                    *out++ = ch;
                } else {
                    *out++ = char(0xC0 | (c >> 6));
                    *out++ = char(0x80 | (c & 0x3F));
                }
            }
        }
        return out;
    }
    static char* WriteNumber(char* out, qint64 number) { return std::to_chars(out, out + 24, number).ptr; }

    struct Memo {
        bool set = false;
        std::array<double, 7> key {};
        QByteArray bytes;
    };
    Memo mMemos[2]; // a line's, a box's

    QIODevice* mDevice;
    std::vector<char> mBytes;
    qsizetype mUsed = 0;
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

constexpr QLatin1StringView kTail("</body>\n</html>\n");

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
void WriteOps(HtmlStream& out, const ReportPage& page, int first, int count, double ox, double oy,
    int pageNumber, int pages)
{
    for (int i = first; i < first + count; ++i) {
        const ReportOp& op = page.ops.at(i);
        switch (op.kind) {
        case ReportOp::Kind::Text:
        case ReportOp::Kind::PageText: {
            if (op.kind == ReportOp::Kind::Text && page.texts) {
                if (const std::optional<QLatin1StringView> latin1 = page.texts->Latin1(op.text)) {
                    out.Span(op, ox, oy, *latin1, nullptr);
                    break;
                }
            }
            double width = 0;
            const QString text = op.kind == ReportOp::Kind::Text
                ? page.Text(op)
                : ReportPageTextShown(ReportPageMeasure(page), page, op, pageNumber - 1, pages, width);
            out.Span(op, ox, oy, {}, &text);
            break;
        }
        case ReportOp::Kind::Line:
            out.Repeated(op, ox, oy, [&op, ox, oy] {
                const double left = std::min(op.x, op.w) - ox;
                const double top = std::min(op.y, op.h) - oy;
                return QStringLiteral(
                    "<svg style=\"left:%1;top:%2;overflow:visible\" width=\"1\" height=\"1\">"
                    "<line x1=\"%3\" y1=\"%4\" x2=\"%5\" y2=\"%6\" stroke=\"#000\" "
                    "stroke-width=\"%7\"/></svg>\n")
                    .arg(Px(left), Px(top))
                    .arg((op.x - ox - left) / 15)
                    .arg((op.y - oy - top) / 15)
                    .arg((op.w - ox - left) / 15)
                    .arg((op.h - oy - top) / 15)
                    .arg(std::max(op.width / 15.0, 0.5));
            });
            break;
        case ReportOp::Kind::Box:
            out.Repeated(op, ox, oy, [&op, ox, oy] {
                return QStringLiteral(
                    "<div class=\"x\" style=\"left:%1;top:%2;width:%3;height:%4;border-width:%5\"></div>\n")
                    .arg(
                        Px(op.x - ox), Px(op.y - oy), Px(op.w), Px(op.h), Px(std::max<double>(op.width, 15)));
            });
            break;
        case ReportOp::Kind::Picture:
            out << PictureHtml(page, op, ox, oy);
            break;
        }
    }
}

void WriteBand(
    HtmlStream& out, const ReportPage& page, const ReportBandMark& band, int pageNumber, int pages)
{
    out << QLatin1StringView("<div class=\"b\" style=\"height:");
    out.Px(band.h) << QLatin1StringView("\">\n");
    WriteOps(out, page, band.firstOp, band.opCount, band.x, band.y, pageNumber, pages);
    out << QLatin1StringView("</div>\n");
}

// The summary of a group in the drill-down form: its first band's texts,
// two blanks apart.
void WriteSummary(HtmlStream& out, const ReportPage& page, const ReportBandMark& band)
{
    out << QLatin1StringView("<details><summary>");
    bool first = true;
    for (int i = band.firstOp; i < band.firstOp + band.opCount; ++i) {
        const ReportOp& op = page.ops.at(i);
        if (op.kind != ReportOp::Kind::Text)
            continue;
        if (!first)
            out << QLatin1StringView("  ");
        first = false;
        if (const std::optional<QLatin1StringView> latin1
            = page.texts ? page.texts->Latin1(op.text) : std::nullopt)
            out.Escaped(*latin1);
        else
            out.Escaped(QStringView(page.Text(op)), {});
    }
    out << QLatin1StringView("</summary>\n");
}

bool InFlow(const ReportBandMark& band)
{
    return band.kind != ReportBandMark::Kind::PageHeader && band.kind != ReportBandMark::Kind::PageFooter
        && !band.repeated;
}

// The whole report as one flowing page: the page header once, then every
// band in reading order (columns one under the other); each outermost group
// folds open under its header in the drill-down form.
// False when `progress` stopped it.
bool WriteFlowing(HtmlStream& out, const ReportPages& pages, const QString& title, bool drillDown,
    const WriteProgress& progress)
{
    const int count = int(pages.size());
    out << Head(title, pages.isEmpty() ? nullptr : pages.first()->fonts.get(),
        QStringLiteral("details{margin:0}\nsummary{cursor:pointer}\n"));
    QVector<ReportBandMark> marks;
    if (!pages.isEmpty()) {
        const ReportPage& first = *pages.first();
        first.Marks(marks);
        for (const ReportBandMark& band : std::as_const(marks))
            if (band.kind == ReportBandMark::Kind::PageHeader)
                WriteBand(out, first, band, 1, count);
    }
    int open = -1;
    for (int p = 0; p < count; ++p) {
        if (progress && !progress(p, count))
            return false;
        const ReportPage& page = *pages.at(p);
        page.Marks(marks);
        for (const ReportBandMark& band : std::as_const(marks)) {
            if (!InFlow(band))
                continue;
            const bool grouped = drillDown && band.topGroup >= 0
                && band.kind != ReportBandMark::Kind::ReportHeader
                && band.kind != ReportBandMark::Kind::ReportFooter;
            if (drillDown && open >= 0 && (!grouped || band.topGroup != open)) {
                out << QLatin1StringView("</details>\n");
                open = -1;
            }
            if (grouped && open < 0) {
                open = band.topGroup;
                WriteSummary(out, page, band);
                if (band.kind == ReportBandMark::Kind::GroupHeader && band.level == 0)
                    continue; // its text is the summary
            }
            WriteBand(out, page, band, p + 1, count);
        }
    }
    if (open >= 0)
        out << QLatin1StringView("</details>\n");
    out << kTail;
    return !progress || progress(count, count);
}

std::optional<Error> WriteFlowingFile(const QString& path, const ReportPages& pages, const QString& title,
    bool drillDown, const WriteProgress& progress)
{
    FreedBeside freed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportWriteError(path, file.errorString());
    HtmlStream out(file);
    if (!WriteFlowing(out, pages, title, drillDown, progress)) {
        freed.Keep(file);
        file.cancelWriting(); // the earlier file stays, and nothing of this one
        return ReportStoppedError(path);
    }
    if (!out.Flush() || !file.flush())
        return ReportWriteError(path, file.errorString());
    std::optional<Error> error = FinishFile(file, path, int(pages.size()), progress);
    if (error && error->number == ReportError::Stopped)
        freed.Keep(file);
    return error;
}

// The pages of a report, each as a file of its own. What every page shares
// (the head, the pages' names in links) is made once for them all.
class PageHtml {
public:
    PageHtml(const ReportPages& pages, const QString& title, const QString& path)
        : mPages(pages), mTitle(title)
    {
        // PageFileName's names, as links: the first the file's own, the
        // others its base name, "-", the number and its suffix.
        const QFileInfo info(path);
        mFirst = Link(info.fileName());
        mBefore = Link(info.completeBaseName() + QStringLiteral("-"));
        mAfter = info.suffix().isEmpty() ? QByteArray() : Link(QStringLiteral(".") + info.suffix());
    }

    bool Write(int index, QIODevice& file)
    {
        if (mOut)
            mOut->Restart(file);
        else
            mOut.emplace(file);
        HtmlStream& out = *mOut;
        const int count = int(mPages.size());
        const ReportPage& page = *mPages.at(index);
        const int number = index + 1;
        if (!mHead || mHeadFonts != page.fonts.get()) {
            mHeadFonts = page.fonts.get();
            mHead = Head(mTitle, mHeadFonts,
                QStringLiteral(
                    "nav a,nav span.n{margin-right:12px}\nnav span.n{position:static;color:#888}\n"))
                        .toUtf8();
        }
        out << *mHead << QLatin1StringView("<nav>");
        WriteLink(1, QLatin1StringView("First"), number > 1);
        WriteLink(number - 1, QLatin1StringView("Previous"), number > 1);
        WriteLink(number + 1, QLatin1StringView("Next"), number < count);
        WriteLink(count, QLatin1StringView("Last"), number < count);
        out << QLatin1StringView(" Page ");
        out.Number(number) << QLatin1StringView(" of ");
        out.Number(count) << QLatin1StringView("</nav>\n<div class=\"page\" style=\"width:");
        out.Px(page.width) << QLatin1StringView(";height:");
        out.Px(page.height) << QLatin1StringView("\">\n");
        WriteOps(out, page, 0, int(page.ops.size()), 0, 0, number, count);
        out << QLatin1StringView("</div>\n") << kTail;
        return out.Flush();
    }

private:
    static QByteArray Link(const QString& name)
    {
        return Escaped(QString::fromLatin1(QUrl::toPercentEncoding(name))).toUtf8();
    }
    void WriteLink(int number, QLatin1StringView caption, bool active)
    {
        HtmlStream& out = *mOut;
        if (!active) {
            out << QLatin1StringView("<span class=\"n\">") << caption << QLatin1StringView("</span>");
            return;
        }
        out << QLatin1StringView("<a href=\"");
        if (number == 1) {
            out << mFirst;
        } else {
            out << mBefore;
            out.Number(number) << mAfter;
        }
        out << QLatin1StringView("\">") << caption << QLatin1StringView("</a>");
    }

    const ReportPages& mPages;
    const QString mTitle;
    QByteArray mFirst;
    QByteArray mBefore;
    QByteArray mAfter;
    const ReportFonts* mHeadFonts = nullptr;
    std::optional<QByteArray> mHead;
    std::optional<HtmlStream> mOut;
};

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
    // The folder holds the pages themselves, up to tens of thousands of
    // them: it is gone through unsorted, and only the names found are sorted
    // (as QDir sorts them by default) for the log.
    const QString base = info.completeBaseName();
    QDirIterator files(folder.path(), QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        const QString file = files.nextFileInfo().fileName();
        if (!file.startsWith(base) || !name.match(file).hasMatch())
            continue;
        QFile left(folder.filePath(file));
        if (QFileInfo(left).isSymLink() || !left.open(QIODevice::ReadOnly))
            continue;
        const QByteArray start = left.read(pageStart.size());
        if (start.isEmpty() || start == pageStart)
            found.append(file);
    }
    if (found.isEmpty())
        return;
    std::sort(found.begin(), found.end(),
        [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    constexpr qsizetype kNamed = 10;
    const qsizetype more = found.size() - kNamed;
    if (more > 0)
        found.erase(found.begin() + kNamed, found.end());
    const QString names = QLatin1Char('"') + found.join(QStringLiteral("\", \"")) + QLatin1Char('"')
        + (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
    qCWarning(lcAlv).noquote() << "Beside the pages of" << QDir::toNativeSeparators(path)
                               << "are files that an interrupted save of an earlier version may have left;"
                               << "they are not removed, as they may be the user's own:" << names;
}

// Of how many pages the file starting with `start` is page `number`, as
// PageHtml writes them: its head, then a navigation that ends "Page n of m".
int PageHtmlOf(int number, QByteArrayView start)
{
    static const QByteArray head = Head(QString(), nullptr, QString()).left(40).toUtf8();
    constexpr QByteArrayView kNav("</head>\n<body>\n<nav>");
    constexpr QByteArrayView kPage(" Page ");
    if (!start.startsWith(head))
        return 0;
    const qsizetype nav = start.indexOf(kNav);
    const qsizetype end = nav < 0 ? -1 : start.indexOf(QByteArrayView("</nav>"), nav);
    if (end < 0)
        return 0;
    const QByteArrayView links = start.first(end);
    const qsizetype page = links.lastIndexOf(kPage);
    if (page < nav)
        return 0;
    const QList<QByteArray> numbers = links.sliced(page + kPage.size()).toByteArray().split(' ');
    bool numberRead = false;
    bool countRead = false;
    if (numbers.size() != 3 || numbers.at(1) != "of" || numbers.at(0).toInt(&numberRead) != number)
        return 0;
    const int count = numbers.at(2).toInt(&countRead);
    return numberRead && countRead && count >= number ? count : 0;
}

std::optional<Error> WritePageFiles(
    const ReportPages& pages, const QString& title, const QString& path, const WriteProgress& progress)
{
    PageHtml html(pages, title, path);
    const int count = int(pages.size());
    const std::optional<Error> error = SavePageFiles(
        path, count, [&html](int index, QIODevice& file) { return html.Write(index, file); }, PageHtmlOf,
        progress);
    // A look through a folder of tens of thousands of pages: the windows
    // go on answering meanwhile.
    if (!error)
        WaitAnswering([&path] { LogEarlierTemporaryPages(path); },
            progress ? std::function<void()>([&] { (void)progress(kWriteFinishing, count); })
                     : std::function<void()>());
    return error;
}

} // namespace

std::optional<Error> WriteReportPdf(const ReportPages& pages, const PaperSetup& paper, const QString& title,
    const QString& path, const WriteProgress& progress)
{
    FreedBeside freed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportWriteError(path, file.errorString());
    bool stopped = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1440); // one unit a twip
        writer.setPageLayout(QPageLayout(paper.size, paper.orientation, QMarginsF()));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Albumvault"));
        QPainter painter;
        if (!painter.begin(&writer))
            return ReportWriteError(path, QStringLiteral("the PDF writer cannot start"));
        const int count = int(pages.size());
        for (int i = 0; i < count; ++i) {
            if (progress && !progress(i, count)) {
                stopped = true;
                break;
            }
            if (i > 0)
                writer.newPage();
            PaintReportPage(painter, *pages.at(i), i, count);
        }
        stopped = stopped || (progress && !progress(count, count));
        // What the writer still writes as it ends goes nowhere.
        if (stopped) {
            freed.Keep(file);
            file.cancelWriting();
        }
        painter.end();
    }
    if (stopped)
        return ReportStoppedError(path);
    // The writes are buffered: a full disk shows only when they are flushed,
    // and commit() would not tell.
    if (!file.flush())
        return ReportWriteError(path, file.errorString());
    std::optional<Error> error = FinishFile(file, path, int(pages.size()), progress);
    if (error && error->number == ReportError::Stopped)
        freed.Keep(file);
    return error;
}

std::optional<Error> WriteReportHtml(const ReportPages& pages, const QString& title, HtmlForm form,
    const QString& path, const WriteProgress& progress)
{
    switch (form) {
    case HtmlForm::OneFile:
        return WriteFlowingFile(path, pages, title, false, progress);
    case HtmlForm::DrillDown:
        return WriteFlowingFile(path, pages, title, true, progress);
    case HtmlForm::FilePerPage:
        return WritePageFiles(pages, title, path, progress);
    }
    return std::nullopt;
}

} // namespace alv
