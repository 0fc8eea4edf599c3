#include "reports/ReportEngine.h"

#include "base/Log.h"
#include "covers/ReadPicture.h"
#include "reports/ReportPage.h"
#include "reports/ReportPainter.h"
#include "reports/ReportText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMutex>
#include <QPainter>
#include <QRawFont>
#include <QSet>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace alv {

namespace {

// Pictures are drawn at no more than this many dots an inch.
constexpr double kPictureDpi = 300;

} // namespace

// Texts of characters below U+0300 that a font has are drawn as its glyphs
// side by side, each moved on by its advance: what drawText gives for them
// with kerning off, and what the layout measured, without shaping every text
// of a document again; the texts that follow one another in one font are
// drawn together. A face the system makes bold or slanted itself, and
// characters drawText hides, are left to drawText.
class ReportGlyphs {
public:
    explicit ReportGlyphs(const ReportFonts& fonts) : mMeasure(fonts)
    {
        for (const ReportFonts::Font& font : fonts.fonts)
            mFaces.push_back(std::make_unique<Face>(font.font));
    }

    ReportTextMeasure& Measure() { return mMeasure; }

    // Adds the text to the glyphs waiting to be drawn (a run of texts in one
    // font is drawn at once); false when it needs shaping, or a character
    // the font lacks.
    template <typename Chars> bool Add(QPainter& painter, int font, const QPointF& baseline, Chars text)
    {
        Face& face = *mFaces[std::size_t(font)];
        if (!face.raw.isValid())
            return false;
        if (font != mFont)
            Flush(painter);
        const qsizetype start = mIndexes.size();
        double x = baseline.x();
        for (const auto character : text) {
            const char16_t c = QChar(character).unicode();
            if (c >= kSimple || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || face.Glyph(c) == 0) {
                mIndexes.resize(start);
                mPositions.resize(start);
                return false;
            }
            mIndexes.append(face.glyphs[c]);
            mPositions.append(QPointF(x, baseline.y()));
            x += mMeasure.Advance(font, c);
        }
        mFont = font;
        return true;
    }

    void Flush(QPainter& painter)
    {
        if (!mIndexes.isEmpty()) {
            mRun.setRawFont(mFaces[std::size_t(mFont)]->raw);
            mRun.setGlyphIndexes(mIndexes);
            mRun.setPositions(mPositions);
            painter.drawGlyphRun(QPointF(0, 0), mRun);
            mIndexes.clear();
            mPositions.clear();
        }
        mFont = -1;
    }

private:
    static constexpr char16_t kSimple = 0x300;
    static constexpr quint32 kNotLookedUp = 0xFFFFFFFF;
    struct Face {
        explicit Face(const QFont& font) : raw(QRawFont::fromFont(font))
        {
            glyphs.fill(kNotLookedUp);
            const bool slanted = font.style() != QFont::StyleNormal;
            if (raw.isValid()
                && (raw.weight() < font.weight() - 100 || (raw.style() != QFont::StyleNormal) != slanted))
                raw = QRawFont();
        }
        // The glyph, 0 for none.
        quint32 Glyph(char16_t c)
        {
            if (glyphs[c] == kNotLookedUp) {
                const QChar character(c);
                quint32 glyph = 0;
                int count = 1;
                if (!raw.glyphIndexesForChars(&character, 1, &glyph, &count) || count != 1)
                    glyph = 0;
                glyphs[c] = glyph;
            }
            return glyphs[c];
        }
        QRawFont raw;
        std::array<quint32, kSimple> glyphs;
    };
    ReportTextMeasure mMeasure; // the advances the layout measured
    std::vector<std::unique_ptr<Face>> mFaces;
    QList<quint32> mIndexes;
    QList<QPointF> mPositions;
    int mFont = -1; // of the glyphs waiting
    QGlyphRun mRun;
};

namespace {

ReportGlyphs& GlyphsOf(const ReportFonts& fonts)
{
    if (!fonts.glyphs)
        fonts.glyphs = std::make_shared<ReportGlyphs>(fonts);
    return *fonts.glyphs;
}

} // namespace

ReportTextMeasure& ReportPageMeasure(const ReportPage& page)
{
    return GlyphsOf(*page.fonts).Measure();
}

namespace {

void PaintPicture(QPainter& painter, const ReportPage& page, const ReportOp& op)
{
    const QRectF box(op.x, op.y, op.w, op.h);
    // As many pixels as the device shows, up to kPictureDpi.
    const QRectF onDevice = painter.deviceTransform().mapRect(box);
    const QSize pixels(int(std::ceil(std::min(onDevice.width(), box.width() / 1440 * kPictureDpi))),
        int(std::ceil(std::min(onDevice.height(), box.height() / 1440 * kPictureDpi))));
    const QImage image = LoadReportPicture(page.Text(op), pixels);
    if (image.isNull())
        return; // unreadable: the box stays empty
    painter.drawImage(FitPicture(box, image.size()), image);
}

} // namespace

namespace {

// Whether the refusal of this file, as it is now, is yet to be logged: a page
// is painted again each time it comes into view.
bool FirstRefusal(const QString& path)
{
    static QMutex mutex;
    static QSet<QString> logged;
    const QFileInfo info(path);
    const QString state = path + QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
    const QMutexLocker lock(&mutex);
    if (logged.contains(state))
        return false;
    logged.insert(state);
    return true;
}

} // namespace

QImage LoadReportPicture(const QString& path, const QSize& pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return {};
    QImage picture;
    if (auto error = ReadPictureFile(path, picture, { .upright = true, .fitIn = pixels })) {
        if (FirstRefusal(path))
            qCWarning(lcAlv).noquote() << "The report is printed without a picture:" << error->description;
        return {};
    }
    return picture;
}

QRectF FitPicture(const QRectF& box, const QSizeF& size)
{
    if (size.isEmpty())
        return box;
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.x() + (box.width() - fitted.width()) / 2,
        box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

double ReportTextLeft(const ReportOp& op, double width)
{
    switch (op.align) {
    case 1:
        return op.x + op.w - width;
    case 2:
        return op.x + (op.w - width) / 2;
    default:
        return op.x;
    }
}

QString ReportPageTextShown(ReportTextMeasure& measure, const ReportPage& page, const ReportOp& op, int index,
    int pageCount, double& width)
{
    QString text = page.pageTexts.at(op.text).Text(index + 1, pageCount);
    text.truncate(measure.FitLength(op.font, text, op.w, width));
    return text;
}

void PaintReportPage(QPainter& painter, const ReportPage& page, int index, int pageCount)
{
    if (!page.fonts)
        return;
    const QVector<ReportFonts::Font>& fonts = page.fonts->fonts;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    painter.setPen(pen);
    int font = -1;
    ReportGlyphs& glyphs = GlyphsOf(*page.fonts);
    for (const ReportOp& op : page.ops) {
        if (op.kind != ReportOp::Kind::Text)
            glyphs.Flush(painter); // drawn in the order of the ops
        switch (op.kind) {
        case ReportOp::Kind::Text:
        case ReportOp::Kind::PageText: {
            if (op.font != font) {
                font = op.font;
                painter.setFont(fonts.at(font).font);
            }
            if (op.kind == ReportOp::Kind::Text) {
                const QPointF baseline(ReportTextLeft(op, op.width), op.y + fonts.at(font).ascent);
                // Most texts are Latin-1, read where they are kept: no string
                // is made for each of a report's millions of texts.
                const std::optional<QLatin1StringView> latin1
                    = page.texts ? page.texts->Latin1(op.text) : std::nullopt;
                if (latin1 && glyphs.Add(painter, font, baseline, *latin1))
                    break;
                const QString text = page.Text(op);
                if (latin1 || !glyphs.Add(painter, font, baseline, QStringView(text))) {
                    glyphs.Flush(painter);
                    painter.drawText(baseline, text);
                }
                break;
            }
            double width = 0;
            const QString text = ReportPageTextShown(glyphs.Measure(), page, op, index, pageCount, width);
            painter.drawText(QPointF(ReportTextLeft(op, width), op.y + fonts.at(font).ascent), text);
            break;
        }
        case ReportOp::Kind::Line:
            pen.setWidthF(op.width);
            painter.setPen(pen);
            painter.drawLine(QLineF(op.x, op.y, op.w, op.h));
            break;
        case ReportOp::Kind::Box:
            pen.setWidthF(op.width);
            painter.setPen(pen);
            painter.drawRect(QRectF(op.x, op.y, op.w, op.h));
            break;
        case ReportOp::Kind::Picture:
            PaintPicture(painter, page, op);
            break;
        }
    }
    glyphs.Flush(painter);
    painter.restore();
}

} // namespace alv
