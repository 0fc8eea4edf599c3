// Lays a prepared report out on pages: walks the rows group by group and
// places each band where it fits, breaking pages and columns. The rows come
// from the record source as the walk needs them, in the order of the
// layout's sort keys; a source that turns out not to be in that order is
// read whole and sorted, and the layout starts again.

#include "reports/ReportEngine.h"

#include "covers/PictureFiles.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportPage.h"
#include "reports/ReportSort.h"
#include "reports/ReportText.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace alv {

namespace {

// A band evaluated for one row: its drawing relative to its own top left
// corner, and its height.
struct LaidBand {
    double height = 0;
    QVector<ReportOp> ops;
    QVector<ReportPageText> pageTexts;
    ReportBandMark::Kind kind = ReportBandMark::Kind::Detail;
    quint8 level = 0;
    int topGroup = -1;
    bool repeated = false;
    double width = 0;
};

// The report's layout; an empty one for a report that was never prepared.
const ReportLayout& LayoutOf(const PreparedReport& report)
{
    static const ReportLayout none;
    return report.layout ? *report.layout : none;
}

bool SectionHasAggregate(const ReportSection& section)
{
    for (const ReportBand& band : section.bands) {
        if (band.hideIfBlank && band.hideIfBlank->HasAggregate())
            return true;
        for (const ReportItem& item : band.items) {
            if (item.hideIfBlank && item.hideIfBlank->HasAggregate())
                return true;
            for (const ReportTemplatePart& part : item.value.parts)
                if (part.kind == ReportTemplatePart::Kind::Value && part.expr.HasAggregate())
                    return true;
        }
    }
    return false;
}

// Whether the rows can be laid out as they come: they come in the order of
// the first sort key (or the layout sorts nothing), and nothing on every
// page, nor the report's own header and footer, totals the whole report.
bool CanStream(const PreparedReport& report)
{
    if (!report.stream || !report.layout)
        return false;
    const ReportLayout& layout = *report.layout;
    if (!layout.sorts.empty() && !report.stream->IsOrdered())
        return false;
    return !SectionHasAggregate(layout.reportHeader) && !SectionHasAggregate(layout.pageHeader)
        && !SectionHasAggregate(layout.pageFooter) && !SectionHasAggregate(layout.reportFooter);
}

double Total(const std::vector<LaidBand>& bands)
{
    double sum = 0;
    for (const LaidBand& band : bands)
        sum += band.height;
    return sum;
}

} // namespace

struct ReportLayouter::Impl {
    Impl(const PreparedReport& prepared, const PaperSetup& paper, ReportPagesFor use, ReportPages& pages,
        bool stream);

    // --- evaluating bands
    ReportEvalContext Context(int position, int scopeBegin, int scopeEnd) const;
    bool LayBand(const ReportBand& band, const ReportEvalContext& context, double regionWidth, LaidBand& out);
    void LayText(const ReportItem& item, const ReportEvalContext& context, double regionWidth, LaidBand& out,
        double& grownBottom);
    std::vector<LaidBand> LaySection(const ReportSection& section, ReportBandMark::Kind kind, int level,
        const ReportEvalContext& context, double regionWidth);
    LaidBand LayDetailRow(int position, int scopeBegin, int scopeEnd, double regionWidth)
    {
        LaidBand cell;
        LayDetailRow(position, scopeBegin, scopeEnd, regionWidth, cell);
        return cell;
    }
    // The same into `cell`, whose room is reused.
    void LayDetailRow(int position, int scopeBegin, int scopeEnd, double regionWidth, LaidBand& cell);
    // Cells [0, count) in rows of `columns`, cell i in row i % rows (down) or i / columns (across).
    std::vector<LaidBand> Composite(const std::vector<LaidBand>& cells, int count, int rows, bool across);
    double CompositeHeight(const std::vector<LaidBand>& cells, int count, int rows) const;

    // --- the rows
    // Whether the row at `position` exists, reading up to it when the rows stream.
    bool Available(int position);
    void ReadBlock();
    void OrderBlock(int begin, int end);
    bool ReadAllRows();
    void DropPassedRows();
    // Has the reader merge in the rows the stream sets aside.
    void MergeAside();

    // --- the walk over the rows
    void Start();
    int GroupEnd(int level, int position, int limit);
    void OpenLevel(int level);
    void CloseLevel(int level);
    void Detail();
    void FlushRun(bool final);
    // One step of the walk: the rows it placed (a whole group kept together counts all its own).
    int NextRows();
    int PlaceWholeGroup(int level);
    void PlaceGroupBlock(int level);
    void BuildGroup(int level, int begin, int end, double regionWidth, std::vector<LaidBand>& out);
    void Finish();
    // The rows are no longer needed once the pages are done.
    void Release()
    {
        mReader.Close();
        mReport.rows = Snapshot();
        mOrder = {};
        mBlocks = {};
        mBreakLevel = {};
        mRun = {};
        mPending = {};
        mCell = LaidBand();
        mAggregates.Clear();
    }

    // --- placing on pages
    // A place moved by `by`. The farthest place of what is drawn is kept: a
    // page holds places only up to PageTwips::kMost, and one past it fails
    // the layout rather than being drawn at the edge.
    double Shifted(double place, double by)
    {
        const double to = place + by;
        mReach = std::max(mReach, to);
        return to;
    }
    // Fails the layout, and drops its pages, when a place went past what a
    // page holds or the texts past what the report's texts hold; whether it
    // did.
    bool RefuseWhatPagesCannotHold();
    double PendingHeight() const { return Total(mPending); }
    double ColumnTop() const { return mColumns > 1 ? mColumnTop : mBodyTop; }
    bool ColumnEmpty() const { return mY <= ColumnTop() + 0.01; }
    double RegionWidth() const { return mColumns > 1 ? mColumnWidth : mBodyWidth; }
    void PlaceBands(std::vector<LaidBand>& bands, bool together);
    // One band, placed as PlaceBands places one.
    void PlaceBand(const LaidBand& band);
    // A new column or page where `height` and the headers waiting to keep
    // with it do not fit in what is left (and would in a new one); then
    // places those headers.
    void MakeRoom(double height);
    void PlaceOne(const LaidBand& band);
    void PlaceAt(const LaidBand& band, double x, double y);
    void FlushPending();
    void Advance();
    void NewPage();
    void StartPage();
    void PlaceRepeatedHeaders();
    void FinishPage();
    double GroupColumnWidth(const ReportGroup& group) const
    {
        return group.columnWidth > 0 ? group.columnWidth : mBodyWidth / group.columns;
    }
    // A detail row's width in a region: one column's when the rows run in columns.
    double DetailCellWidth(double regionWidth) const
    {
        const int columns = mLayout.detailColumns;
        if (columns <= 1)
            return regionWidth;
        return mLayout.detailColumnWidth > 0 ? mLayout.detailColumnWidth : regionWidth / columns;
    }
    void StartColumns(int level);
    void EndColumns();

    PreparedReport mReport;
    const ReportLayout& mLayout;
    std::shared_ptr<const ReportFonts> mFonts;
    std::shared_ptr<ReportTexts> mTexts = std::make_shared<ReportTexts>();
    ReportTextMeasure mMeasure;
    std::vector<QString> mFieldValues;
    QString mText; // the text of the item being laid out
    QString mPicturesFolder; // only ever the one the program gives
    std::shared_ptr<ReportBandMarks> mBandMarks; // packed, for pages the preview keeps
    int mRowCount = 0; // in order so far, when the rows stream
    int mGroupCount = 0;

    // Rows read as the walk goes: the source gives them in the order of the
    // first sort key, and each block of rows alike in it is sorted here.
    bool mStreaming = false;
    ReportRowReader mReader;
    int mBlockBegin = 0; // the first row read but not yet in order
    int mBlockAfter = 0; // how the first key of the block before compared with this block's
    std::vector<std::pair<int, int>> mBlocks; // each block's first position and first row
    std::size_t mKeptBlock = 0; // the block of the first position still needed
    bool mRowsEnded = true;
    bool mDisordered = false; // the source's order disagrees: start again, sorting
    bool mAsideMerged = true;
    bool mRestart = false; // a row set aside belongs among rows laid out: start again, streaming
    std::optional<ReportRowOrder> mRowOrder;

    std::vector<int> mOrder; // position -> row
    mutable ReportAggregates mAggregates; // over positions of mOrder
    std::vector<quint8> mBreakLevel; // the outermost group that changes at a position

    double mPageWidth = 0, mPageHeight = 0, mLeft = 0, mBodyWidth = 0;
    std::optional<Error> mPaperRefused; // a paper larger than a page holds
    double mReach = 0; // the farthest place laid out, across or down
    double mFooterHeight = 0, mBottom = 0;
    double mBodyHeight = 0; // of an empty page, for the lines a growing text may take

    std::shared_ptr<ReportPage> mPage;
    double mY = 0;
    double mBodyTop = 0;
    bool mPageHasBody = false;

    // The columns whole groups flow in (mColumns > 1 while they do).
    int mColumns = 1;
    int mColumnLevel = -1;
    double mColumnWidth = 0;
    int mColumn = 0;
    double mColumnTop = 0;
    double mColumnBottom = 0; // the lowest any column reached on this page

    std::vector<LaidBand> mPending; // headers that keep with what follows
    std::vector<LaidBand> mRun; // detail cells waiting for their columns
    LaidBand mCell; // the detail row being placed, when it runs in one column
    double mRunHeight = 0;

    int mOpenLevels = 0;
    std::vector<int> mGroupBegin, mGroupEnd;
    int mTopGroup = -1;
    int mPosition = 0;

    bool mStarted = false;
    bool mBusy = true;
    bool mCancelled = false;
    std::optional<Error> mFailure;
    ReportPages& mPages;
};

ReportLayouter::Impl::Impl(const PreparedReport& prepared, const PaperSetup& paper, ReportPagesFor use,
    ReportPages& pages, bool stream)
    : mReport(prepared)
    , mLayout(LayoutOf(prepared))
    , mFonts(MakeReportFonts(mLayout.fonts))
    , mMeasure(*mFonts)
    , mBandMarks(use == ReportPagesFor::Painting ? std::make_shared<ReportBandMarks>() : nullptr)
    , mStreaming(stream && CanStream(prepared))
    , mPages(pages)
{
    for (qsizetype i = 0; i < mLayout.fields.size(); ++i)
        mFieldValues.push_back(mReport.fields.value(mLayout.fields.at(i), mLayout.fieldValues.at(i)));
    mPicturesFolder = mReport.fields.value(QStringLiteral("PicturePath"));
    mRowCount = mReport.rows.RowCount();
    mGroupCount = int(mLayout.groups.size());
    mGroupBegin.assign(std::size_t(mGroupCount), 0);
    mGroupEnd.assign(std::size_t(mGroupCount), 0);

    mPaperRefused = CheckReportPaper(mLayout.name, paper);
    const QSizeF size = PaperTwips(paper);
    mPageWidth = size.width();
    mPageHeight = size.height();
    mLeft = mLayout.marginLeft;
    mBodyWidth = std::max(1.0, mPageWidth - mLayout.marginLeft - mLayout.marginRight);
}

ReportEvalContext ReportLayouter::Impl::Context(int position, int scopeBegin, int scopeEnd) const
{
    ReportEvalContext context;
    context.rows = &mReport.rows;
    context.fields = &mFieldValues;
    context.order = mOrder.data();
    context.row = position >= 0 && position < mRowCount ? mOrder[std::size_t(position)] : -1;
    context.scopeBegin = scopeBegin;
    context.scopeEnd = scopeEnd;
    context.aggregates = &mAggregates;
    return context;
}

void ReportLayouter::Impl::LayText(const ReportItem& item, const ReportEvalContext& context,
    double regionWidth, LaidBand& out, double& grownBottom)
{
    const ReportFonts::Font& font = mFonts->fonts.at(item.font);
    const double boxWidth = item.w >= 0 ? item.w : std::max(0.0, regionWidth - item.x);
    const double lineHeight = item.h >= 0 ? item.h : font.lineHeight;
    ReportOp op;
    op.kind = ReportOp::Kind::Text;
    op.align = quint8(item.align);
    op.font = quint16(item.font);
    op.x = float(item.x);
    op.y = float(item.y);
    op.w = float(boxWidth);
    op.h = float(lineHeight);

    if (item.value.hasPageParts) {
        ReportPageText text;
        for (const ReportTemplatePart& part : item.value.parts) {
            text.pieces.append(EvalReportTemplatePart(part, context));
            text.kinds.append(part.kind == ReportTemplatePart::Kind::Page ? 1
                    : part.kind == ReportTemplatePart::Kind::Pages        ? 2
                                                                          : 0);
        }
        op.kind = ReportOp::Kind::PageText;
        op.text = quint32(out.pageTexts.size());
        out.pageTexts.append(text);
        out.ops.append(op);
        return;
    }

    // One column's text is read where the rows hold it; any other is
    // written into one text kept for the purpose, so a row's values make no
    // text of their own on their way into the report's texts.
    QString& built = mText;
    QStringView text;
    bool inBuilt = false;
    if (const std::optional<QStringView> lone = ReportColumnText(item.value, context)) {
        text = *lone;
    } else {
        built.resize(0);
        AppendReportTemplate(item.value, context, built);
        text = built;
        inBuilt = true;
    }
    if (item.canGrow) {
        const int maxLines = std::max(1, int((mBodyHeight - item.y) / font.lineHeight));
        const QStringList lines = mMeasure.Wrap(item.font, text, boxWidth, maxLines);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).isEmpty())
                continue;
            op.y = Shifted(item.y, i * font.lineHeight);
            op.text = mTexts->Add(lines.at(i));
            op.width = float(mMeasure.Width(item.font, lines.at(i)));
            out.ops.append(op);
        }
        const double height = std::max(lineHeight, double(lines.size()) * font.lineHeight);
        grownBottom = std::max(grownBottom, item.y + height);
        return;
    }

    // Most texts are of plain characters: measured, cut and found among the
    // texts kept in one pass over them.
    if (!item.leader) {
        qsizetype fit = 0;
        double width = 0;
        ReportTextKey key;
        if (mMeasure.FitPlainLength(item.font, text, boxWidth, fit, width, key) && fit <= 0xFFFF) {
            if (fit == 0)
                return;
            op.text = mTexts->Add(text.left(fit), key);
            op.width = float(width);
            out.ops.append(op);
            return;
        }
    }

    // One line: line ends and tabs print as blanks. Looked for first, as
    // the text is mostly the rows' own, used as it is unless it is changed.
    const auto control
        = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (control != text.cend()) {
        if (!inBuilt) {
            built.resize(0);
            built.append(text);
            inBuilt = true;
        }
        for (QChar& c : built)
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        text = built;
    }
    double width = 0;
    const qsizetype fit = mMeasure.FitLength(item.font, text, boxWidth, width);
    if (fit < text.size())
        text = text.left(fit);
    if (item.leader) {
        const double blank = mMeasure.Width(item.font, u" ");
        const double dot = mMeasure.Width(item.font, u".");
        const int dots = dot > 0 ? int((boxWidth - width - blank) / dot) : 0;
        if (dots > 0) {
            QString led = text.toString() + QLatin1Char(' ') + QString(dots, QLatin1Char('.'));
            built.swap(led);
            text = built;
            width += blank + dots * dot;
        }
    }
    if (text.isEmpty())
        return;
    op.text = mTexts->Add(text);
    op.width = float(width);
    out.ops.append(op);
}

bool ReportLayouter::Impl::LayBand(
    const ReportBand& band, const ReportEvalContext& context, double regionWidth, LaidBand& out)
{
    if (band.hideIfBlank && IsBlankReportExpr(*band.hideIfBlank, context))
        return false;
    out.ops.reserve(qsizetype(band.items.size()));
    out.width = regionWidth;
    double bottom = band.height >= 0 ? band.height : 0;
    double grownBottom = 0;
    for (const ReportItem& item : band.items) {
        if (item.hideIfBlank && IsBlankReportExpr(*item.hideIfBlank, context))
            continue;
        ReportOp op;
        switch (item.kind) {
        case ReportItem::Kind::Text:
            LayText(item, context, regionWidth, out, grownBottom);
            if (band.height < 0)
                bottom = std::max(
                    bottom, item.y + (item.h >= 0 ? item.h : mFonts->fonts.at(item.font).lineHeight));
            continue;
        case ReportItem::Kind::Line:
            op.kind = ReportOp::Kind::Line;
            op.x = float(item.x);
            op.y = float(item.y);
            op.w = float(item.x2);
            op.h = float(item.y2);
            op.width = float(item.penWidth);
            if (band.height < 0)
                bottom = std::max({ bottom, item.y, item.y2 });
            break;
        case ReportItem::Kind::Box:
        case ReportItem::Kind::Picture:
            op.kind = item.kind == ReportItem::Kind::Box ? ReportOp::Kind::Box : ReportOp::Kind::Picture;
            op.x = float(item.x);
            op.y = float(item.y);
            op.w = float(item.w >= 0 ? item.w : std::max(0.0, regionWidth - item.x));
            op.h = float(std::max(0.0, item.h));
            op.width = float(item.penWidth);
            if (band.height < 0)
                bottom = std::max(bottom, item.y + op.h);
            if (item.kind == ReportItem::Kind::Picture) {
                // An unsafe key, or a file that is missing or cannot be
                // read, leaves the box empty.
                const QString path = PictureFilePath(
                    mPicturesFolder, ReportValueText(EvalReportExpr(item.key, context)), item.letter);
                if (path.isEmpty())
                    continue;
                const QFileInfo info(path);
                if (!info.isFile() || !info.isReadable())
                    continue;
                op.text = mTexts->Add(path);
            }
            break;
        }
        out.ops.append(std::move(op));
    }
    out.height = std::max(bottom, grownBottom);
    return true;
}

std::vector<LaidBand> ReportLayouter::Impl::LaySection(const ReportSection& section,
    ReportBandMark::Kind kind, int level, const ReportEvalContext& context, double regionWidth)
{
    std::vector<LaidBand> bands;
    for (const ReportBand& band : section.bands) {
        LaidBand laid;
        laid.kind = kind;
        laid.level = quint8(std::max(0, level));
        laid.topGroup = mTopGroup;
        if (LayBand(band, context, regionWidth, laid))
            bands.push_back(std::move(laid));
    }
    return bands;
}

void ReportLayouter::Impl::LayDetailRow(
    int position, int scopeBegin, int scopeEnd, double regionWidth, LaidBand& cell)
{
    // The bands of one row stay together, as one cell of its columns.
    cell.ops.clear();
    cell.pageTexts.clear();
    cell.height = 0;
    cell.kind = ReportBandMark::Kind::Detail;
    cell.level = quint8(std::max(0, mGroupCount - 1));
    cell.topGroup = mTopGroup;
    cell.repeated = false;
    cell.width = regionWidth;
    const ReportEvalContext context = Context(position, scopeBegin, scopeEnd);
    if (mLayout.detail.bands.size() == 1) {
        // Laid straight into the cell: a hidden band leaves it empty.
        (void)LayBand(mLayout.detail.bands.front(), context, regionWidth, cell);
        return;
    }
    for (const ReportBand& band : mLayout.detail.bands) {
        LaidBand laid;
        if (!LayBand(band, context, regionWidth, laid))
            continue;
        for (ReportOp op : std::as_const(laid.ops)) {
            op.y = Shifted(op.y, cell.height);
            if (op.kind == ReportOp::Kind::Line)
                op.h = Shifted(op.h, cell.height);
            if (op.kind == ReportOp::Kind::PageText)
                op.text += quint32(cell.pageTexts.size());
            cell.ops.append(op);
        }
        cell.pageTexts += laid.pageTexts;
        cell.height += laid.height;
    }
}

std::vector<LaidBand> ReportLayouter::Impl::Composite(
    const std::vector<LaidBand>& cells, int count, int rows, bool across)
{
    const int columns = mLayout.detailColumns;
    const double pitch = cells.empty()
        ? 0
        : (mLayout.detailColumnWidth > 0 ? mLayout.detailColumnWidth : cells.front().width);
    std::vector<LaidBand> result(static_cast<std::size_t>(rows));
    for (int i = 0; i < count; ++i) {
        const int row = across ? i / columns : i % rows;
        const int column = across ? i % columns : i / rows;
        const LaidBand& cell = cells[std::size_t(i)];
        LaidBand& line = result[std::size_t(row)];
        if (line.ops.isEmpty() && line.height == 0) {
            line.kind = cell.kind;
            line.level = cell.level;
            line.topGroup = cell.topGroup;
            line.width = pitch * columns;
        }
        for (ReportOp op : cell.ops) {
            op.x = Shifted(op.x, column * pitch);
            if (op.kind == ReportOp::Kind::Line)
                op.w = Shifted(op.w, column * pitch);
            if (op.kind == ReportOp::Kind::PageText)
                op.text += quint32(line.pageTexts.size());
            line.ops.append(op);
        }
        line.pageTexts += cell.pageTexts;
        line.height = std::max(line.height, cell.height);
    }
    return result;
}

double ReportLayouter::Impl::CompositeHeight(const std::vector<LaidBand>& cells, int count, int rows) const
{
    double total = 0;
    for (int row = 0; row < rows; ++row) {
        double height = 0;
        for (int i = row; i < count; i += rows)
            height = std::max(height, cells[std::size_t(i)].height);
        total += height;
    }
    return total;
}

// --- the walk over the rows -------------------------------------------------

void ReportLayouter::Impl::Start()
{
    if (!mReport.layout) {
        mFailure = Error { ReportError::Layout, QStringLiteral("No report has been prepared.") };
        mBusy = false;
        return;
    }
    if (mPaperRefused) {
        mFailure = mPaperRefused;
        mBusy = false;
        return;
    }
    if (mStreaming) {
        mRowOrder.emplace(mLayout, mFieldValues);
        if (auto error = mReport.stream->Open(mReader, mReport.rows)) {
            mFailure = error;
            mBusy = false;
            return;
        }
        mAsideMerged = mReport.stream->AsideRead();
        mRowsEnded = false;
        Available(0);
    } else {
        if (mReport.stream && !ReadAllRows())
            return;
        SortReportRows(mLayout, mReport.rows, mFieldValues, mOrder, mBreakLevel);
    }

    // The page footer's height is fixed: the body ends above it.
    const ReportEvalContext none = Context(-1, 0, mRowCount);
    mFooterHeight
        = Total(LaySection(mLayout.pageFooter, ReportBandMark::Kind::PageFooter, 0, none, mBodyWidth));
    mBottom = mPageHeight - mLayout.marginBottom - mFooterHeight;
    StartPage();
    if (mBottom - mBodyTop < 1) {
        mFailure = Error { ReportError::Layout,
            QStringLiteral(
                "Report \"%1\": its margins, page header and page footer leave no room on the page.")
                .arg(mLayout.name) };
        mPages.clear();
        mPage.reset();
        mBusy = false;
        mReader.Close(); // the statement and the cache it was lent
        return;
    }
    mBodyHeight = mBottom - mBodyTop;
    std::vector<LaidBand> header = LaySection(
        mLayout.reportHeader, ReportBandMark::Kind::ReportHeader, 0, Context(0, 0, mRowCount), mBodyWidth);
    PlaceBands(header, false);
}

bool ReportLayouter::Impl::Available(int position)
{
    while (position >= mRowCount && !mRowsEnded)
        ReadBlock();
    return position < mRowCount;
}

void ReportLayouter::Impl::ReadBlock()
{
    for (;;) {
        bool read = false;
        if (auto error = mReader.ReadRow(mReport.rows, read)) {
            mFailure = error;
            read = false;
        }
        const int rows = mReport.rows.RowCount();
        if (!read && !mAsideMerged && !mFailure) {
            MergeAside();
            if (!mRestart && mBusy)
                continue;
        }
        if (!read) {
            mRowsEnded = true;
            OrderBlock(mBlockBegin, rows);
            return;
        }
        if (rows - 1 <= mBlockBegin)
            continue;
        if (const int order = mRowOrder->CompareFirstKey(mReport.rows, mBlockBegin, rows - 1)) {
            const int begin = mBlockBegin;
            mBlockBegin = rows - 1;
            OrderBlock(begin, rows - 1);
            mBlockAfter = order;
            return;
        }
    }
}

void ReportLayouter::Impl::OrderBlock(int begin, int end)
{
    if (begin >= end || mDisordered)
        return;
    const std::size_t first = mOrder.size();
    mBlocks.emplace_back(int(first), begin);
    for (int row = begin; row < end; ++row)
        mOrder.push_back(row);
    mRowOrder->Sort(mReport.rows, mOrder.begin() + std::ptrdiff_t(first), mOrder.end());
    // Blocks differ in the first key, which alone then orders them: its
    // comparison as the block's first row came is the blocks' order.
    if (first > 0 && mBlockAfter > 0) {
        // Out of the layout's order: this block belongs before pages already laid out.
        mDisordered = true;
        mRowsEnded = true;
        mReader.Close();
        mOrder.resize(first);
        return;
    }
    for (std::size_t p = first; p < mOrder.size(); ++p)
        mBreakLevel.push_back(
            quint8(p == 0 ? 0 : mRowOrder->BreakLevel(mReport.rows, mOrder[p - 1], mOrder[p])));
    mRowCount = int(mOrder.size());
}

void ReportLayouter::Impl::MergeAside()
{
    mAsideMerged = true;
    if (auto error = mReport.stream->ReadAside()) {
        mFailure = error;
        mBusy = false;
        mRowsEnded = true;
        mReader.Close(); // the statement and the cache it was lent
        return;
    }
    if (!mReport.stream->GiveAside(mReader, mReport.rows)) {
        mRestart = true;
        mRowsEnded = true;
    }
}

bool ReportLayouter::Impl::ReadAllRows()
{
    if (auto error = mReport.stream->ReadAside()) {
        mFailure = error;
        mBusy = false;
        return false;
    }
    if (auto error = mReport.stream->Open(mReader, mReport.rows)) {
        mFailure = error;
        mBusy = false;
        return false;
    }
    for (bool read = true; read;) {
        if (auto error = mReader.ReadRow(mReport.rows, read)) {
            mFailure = error;
            mBusy = false;
            return false;
        }
    }
    mRowCount = mReport.rows.RowCount();
    return true;
}

void ReportLayouter::Impl::DropPassedRows()
{
    // Rows behind the walk are done with, but for the groups still open:
    // their headers repeat on new pages and their footers total them.
    int keep = std::max(0, mPosition - 1);
    for (int level = 0; level < mOpenLevels; ++level)
        keep = std::min(keep, mGroupBegin[std::size_t(level)]);
    // A block's rows are in any order among themselves: its first row stays.
    // What is kept only moves on, so the block it lies in is followed along
    // rather than looked for.
    if (mKeptBlock >= mBlocks.size() || mBlocks[mKeptBlock].first > keep) {
        const auto block = std::upper_bound(mBlocks.begin(), mBlocks.end(), std::make_pair(keep, INT_MAX));
        if (block == mBlocks.begin())
            return;
        mKeptBlock = std::size_t(std::prev(block) - mBlocks.begin());
    }
    while (mKeptBlock + 1 < mBlocks.size() && mBlocks[mKeptBlock + 1].first <= keep)
        ++mKeptBlock;
    mReport.rows.DropBefore(mBlocks[mKeptBlock].second);
}

int ReportLayouter::Impl::GroupEnd(int level, int position, int limit)
{
    int end = position + 1;
    while (end < limit && Available(end) && mBreakLevel[std::size_t(end)] > level)
        ++end;
    return end;
}

void ReportLayouter::Impl::OpenLevel(int level)
{
    const ReportGroup& group = mLayout.groups[std::size_t(level)];
    mGroupBegin[std::size_t(level)] = mPosition;
    mGroupEnd[std::size_t(level)]
        = GroupEnd(level, mPosition, level > 0 ? mGroupEnd[std::size_t(level - 1)] : INT_MAX);
    if (level == 0)
        ++mTopGroup;
    if (group.pageBreak && mPageHasBody)
        NewPage();
    std::vector<LaidBand> header = LaySection(group.header, ReportBandMark::Kind::GroupHeader, level,
        Context(mPosition, mPosition, mGroupEnd[std::size_t(level)]), RegionWidth());
    if (group.header.keepWithNext) {
        for (LaidBand& band : header)
            mPending.push_back(std::move(band));
    } else {
        PlaceBands(header, false);
    }
}

void ReportLayouter::Impl::CloseLevel(int level)
{
    if (level == mGroupCount - 1)
        FlushRun(true);
    if (mColumns > 1 && level < mColumnLevel)
        EndColumns();
    const int begin = mGroupBegin[std::size_t(level)];
    const int end = mGroupEnd[std::size_t(level)];
    std::vector<LaidBand> footer = LaySection(mLayout.groups[std::size_t(level)].footer,
        ReportBandMark::Kind::GroupFooter, level, Context(end - 1, begin, end), RegionWidth());
    PlaceBands(footer, false);
    mOpenLevels = level;
}

void ReportLayouter::Impl::Detail()
{
    const int begin = mGroupCount > 0 ? mGroupBegin[std::size_t(mGroupCount - 1)] : 0;
    const int end = mGroupCount > 0 ? mGroupEnd[std::size_t(mGroupCount - 1)] : mRowCount;
    const int columns = mLayout.detailColumns;
    if (columns == 1) {
        // Row after row in the same room.
        LayDetailRow(mPosition, begin, end, DetailCellWidth(RegionWidth()), mCell);
        if (!mCell.ops.isEmpty() || mCell.height != 0) // else every band is hidden: no line
            PlaceBand(mCell);
        return;
    }
    LaidBand cell = LayDetailRow(mPosition, begin, end, DetailCellWidth(RegionWidth()));
    if (cell.ops.isEmpty() && cell.height == 0)
        return; // every band hidden: the row takes no line and no cell
    mRunHeight += cell.height;
    mRun.push_back(std::move(cell));
    if (mLayout.detailFlow == ReportFlow::Across) {
        if (int(mRun.size()) == columns)
            FlushRun(false);
    } else if (mRunHeight / columns > mBottom - mY) {
        FlushRun(false);
    }
}

void ReportLayouter::Impl::FlushRun(bool final)
{
    if (mRun.empty())
        return;
    const int columns = mLayout.detailColumns;
    if (mLayout.detailFlow == ReportFlow::Across) {
        std::vector<LaidBand> lines
            = Composite(mRun, int(mRun.size()), (int(mRun.size()) + columns - 1) / columns, true);
        PlaceBands(lines, false);
        mRun.clear();
        mRunHeight = 0;
        return;
    }
    // Down the columns: balanced when the rest of the run fits here (or,
    // unbalanced, in one column when it fits in one), else the page filled
    // column by column and the rest carried over.
    const bool balance = mLayout.detailBalance;
    while (!mRun.empty()) {
        const int count = int(mRun.size());
        // None left under a band taller than the page.
        const double room = std::max(0.0, mBottom - mY - PendingHeight());
        const int balanced = balance ? (count + columns - 1) / columns : count;
        if (CompositeHeight(mRun, count, balanced) <= room || (!final && mRunHeight / columns <= room)) {
            if (!final)
                return; // more rows may still come
            std::vector<LaidBand> lines = Composite(mRun, count, balanced, false);
            PlaceBands(lines, false);
            break;
        }
        double tallest = 0;
        for (const LaidBand& cell : mRun)
            tallest = std::max(tallest, cell.height);
        // Balanced, only whole rows; unbalanced, as many rows as fit.
        const int most = balance ? count / columns : count;
        // Compared as doubles: a tiny row height would overflow an int.
        int rows = tallest > 0 && room / tallest < most ? int(room / tallest) : most;
        while (rows < most && CompositeHeight(mRun, std::min(count, (rows + 1) * columns), rows + 1) <= room)
            ++rows;
        if (rows == 0) {
            if (!ColumnEmpty()) {
                Advance(); // the headers waiting go along
                continue;
            }
            rows = 1; // taller than a page: one row anyway
        }
        const int used = std::min(count, rows * columns);
        std::vector<LaidBand> lines = Composite(mRun, used, rows, false);
        PlaceBands(lines, false);
        for (int i = 0; i < used; ++i)
            mRunHeight -= mRun[std::size_t(i)].height;
        mRun.erase(mRun.begin(), mRun.begin() + used);
        if (!mRun.empty())
            Advance();
    }
    mRun.clear();
    mRunHeight = 0;
}

void ReportLayouter::Impl::BuildGroup(
    int level, int begin, int end, double regionWidth, std::vector<LaidBand>& out)
{
    const ReportGroup& group = mLayout.groups[std::size_t(level)];
    for (LaidBand& band : LaySection(
             group.header, ReportBandMark::Kind::GroupHeader, level, Context(begin, begin, end), regionWidth))
        out.push_back(std::move(band));
    if (level + 1 < mGroupCount) {
        for (int p = begin; p < end;) {
            const int next = GroupEnd(level + 1, p, end);
            BuildGroup(level + 1, p, next, regionWidth, out);
            p = next;
        }
    } else {
        const int columns = mLayout.detailColumns;
        const double width = DetailCellWidth(regionWidth);
        std::vector<LaidBand> cells;
        for (int p = begin; p < end; ++p) {
            LaidBand cell = LayDetailRow(p, begin, end, width);
            if (!cell.ops.isEmpty() || cell.height > 0)
                cells.push_back(std::move(cell));
        }
        if (columns > 1 && !cells.empty()) {
            const bool across = mLayout.detailFlow == ReportFlow::Across;
            const int count = int(cells.size());
            cells = Composite(cells, count, (count + columns - 1) / columns, across);
        }
        for (LaidBand& cell : cells)
            out.push_back(std::move(cell));
    }
    for (LaidBand& band : LaySection(group.footer, ReportBandMark::Kind::GroupFooter, level,
             Context(end - 1, begin, end), regionWidth))
        out.push_back(std::move(band));
}

void ReportLayouter::Impl::PlaceGroupBlock(int level)
{
    const ReportGroup& group = mLayout.groups[std::size_t(level)];
    const int begin = mPosition;
    const int end = mGroupEnd[std::size_t(level)];
    if (level == 0)
        ++mTopGroup;
    if (group.pageBreak && mPageHasBody)
        NewPage();
    const bool startColumns = group.columns > 1 && mColumns == 1;
    std::vector<LaidBand> block;
    BuildGroup(level, begin, end, startColumns ? GroupColumnWidth(group) : RegionWidth(), block);
    if (startColumns) {
        // The headers waiting go above the columns, with the first group.
        const double need = PendingHeight() + Total(block);
        if (mY + need > mBottom && !ColumnEmpty() && need <= mBottom - ColumnTop())
            NewPage();
        FlushPending();
        StartColumns(level);
    }
    PlaceBands(block, true);
}

int ReportLayouter::Impl::NextRows()
{
    // The groups that end before this row close, those that begin open.
    const int changed = mPosition == 0 ? 0 : mBreakLevel[std::size_t(mPosition)];
    while (mOpenLevels > changed)
        CloseLevel(mOpenLevels - 1);
    while (mOpenLevels < mGroupCount) {
        const int level = mOpenLevels;
        const ReportGroup& group = mLayout.groups[std::size_t(level)];
        if (group.keepTogether || group.columns > 1)
            return PlaceWholeGroup(level);
        OpenLevel(level);
        mOpenLevels = level + 1;
    }
    Detail();
    ++mPosition;
    return 1;
}

int ReportLayouter::Impl::PlaceWholeGroup(int level)
{
    const std::size_t at = std::size_t(level);
    mGroupEnd[at] = GroupEnd(level, mPosition, level > 0 ? mGroupEnd[at - 1] : INT_MAX);
    mGroupBegin[at] = mPosition;
    PlaceGroupBlock(level);
    const int rows = mGroupEnd[at] - mPosition;
    mPosition = mGroupEnd[at];
    return rows;
}

void ReportLayouter::Impl::Finish()
{
    while (mOpenLevels > 0)
        CloseLevel(mOpenLevels - 1);
    if (mGroupCount == 0)
        FlushRun(true);
    if (mColumns > 1)
        EndColumns();
    std::vector<LaidBand> footer = LaySection(mLayout.reportFooter, ReportBandMark::Kind::ReportFooter, 0,
        Context(mRowCount - 1, 0, mRowCount), mBodyWidth);
    PlaceBands(footer, false);
    FlushPending();
    FinishPage();
    mBusy = false;
    Release();
}

// --- placing on pages -------------------------------------------------------

void ReportLayouter::Impl::PlaceBands(std::vector<LaidBand>& bands, bool together)
{
    if (bands.empty())
        return;
    MakeRoom(together ? Total(bands) : bands.front().height);
    for (const LaidBand& band : bands)
        PlaceOne(band);
}

void ReportLayouter::Impl::PlaceBand(const LaidBand& band)
{
    MakeRoom(band.height);
    PlaceOne(band);
}

void ReportLayouter::Impl::MakeRoom(double height)
{
    const double need = PendingHeight() + height;
    if (mY + need > mBottom && !ColumnEmpty() && need <= mBottom - ColumnTop())
        Advance();
    FlushPending();
}

void ReportLayouter::Impl::FlushPending()
{
    if (mPending.empty())
        return;
    std::vector<LaidBand> pending;
    pending.swap(mPending);
    for (const LaidBand& band : pending)
        PlaceOne(band);
}

void ReportLayouter::Impl::PlaceOne(const LaidBand& band)
{
    if (mY + band.height > mBottom && !ColumnEmpty())
        Advance();
    PlaceAt(band, mLeft + (mColumns > 1 ? mColumn * mColumnWidth : 0), mY);
    mY += band.height;
    mColumnBottom = std::max(mColumnBottom, mY);
    mPageHasBody = true;
}

void ReportLayouter::Impl::PlaceAt(const LaidBand& band, double x, double y)
{
    ReportPage& page = *mPage;
    ReportBandMark mark;
    mark.kind = band.kind;
    mark.level = band.level;
    mark.topGroup = band.topGroup;
    mark.repeated = band.repeated;
    mark.x = x;
    mark.y = y;
    mark.w = band.width;
    mark.h = band.height;
    mark.firstOp = int(page.ops.size());
    mark.opCount = int(band.ops.size());
    if (mBandMarks)
        mBandMarks->Add(mark);
    else
        page.bands.append(mark);
    // The band's place and height are kept with it (its height spaces the
    // flowing HTML), but where it ends is not: only what is drawn in it.
    mReach = std::max({ mReach, x, y, band.height });
    const int pageTextBase = int(page.pageTexts.size());
    if (!band.pageTexts.isEmpty())
        page.pageTexts += band.pageTexts;
    // The band's ops go in all at once, then are moved into place.
    const qsizetype first = page.ops.size();
    page.ops.resize(first + band.ops.size());
    ReportOp* to = page.ops.data() + first;
    for (ReportOp op : band.ops) {
        op.x = Shifted(op.x, x);
        op.y = Shifted(op.y, y);
        if (op.kind == ReportOp::Kind::Line) {
            op.w = Shifted(op.w, x);
            op.h = Shifted(op.h, y);
        }
        if (op.kind == ReportOp::Kind::PageText)
            op.text += quint32(pageTextBase);
        *to++ = op;
    }
}

bool ReportLayouter::Impl::RefuseWhatPagesCannotHold()
{
    if (mTexts->Full()) {
        const qint64 mebibytes = mTexts->Bytes() >> 20;
        mFailure = Error { ReportError::Layout,
            QStringLiteral("Report \"%1\" has more text than a report holds (%2). Limit the report to fewer "
                           "albums.")
                .arg(mLayout.name)
                .arg(mebibytes % 1024 == 0 ? QStringLiteral("%1 GiB").arg(mebibytes / 1024)
                                           : QStringLiteral("%1 MiB").arg(mebibytes)) };
    } else if (mReach > PageTwips::kMost) {
        mFailure = Error { ReportError::Layout,
            QStringLiteral("Report \"%1\" reaches %2 twips from the paper's top or left edge; a report page "
                           "holds places up to %3 twips (%4 inches) from them. Its layout in the report "
                           "definition file needs smaller lengths, margins or column widths.")
                .arg(mLayout.name)
                .arg(qint64(std::ceil(mReach)))
                .arg(qint64(PageTwips::kMost))
                .arg(QString::number(PageTwips::kMost / 1440, 'f', 1)) };
    } else {
        return false;
    }
    mPages.clear();
    mPage.reset();
    mBusy = false;
    Release();
    return true;
}

void ReportLayouter::Impl::Advance()
{
    if (mColumns > 1 && mColumn + 1 < mColumns) {
        ++mColumn;
        mY = mColumnTop;
        return;
    }
    NewPage();
}

void ReportLayouter::Impl::NewPage()
{
    FinishPage();
    StartPage();
}

void ReportLayouter::Impl::StartPage()
{
    mPage = std::make_shared<ReportPage>();
    mPage->fonts = mFonts;
    mPage->texts = mTexts;
    mPage->width = mPageWidth;
    mPage->height = mPageHeight;
    if (mBandMarks) {
        mPage->packedBands = mBandMarks;
        mBandMarks->StartPage();
    }
    mY = mLayout.marginTop;
    const int position = std::min(mPosition, mRowCount - 1);
    for (const LaidBand& band : LaySection(mLayout.pageHeader, ReportBandMark::Kind::PageHeader, 0,
             Context(position, 0, mRowCount), mBodyWidth)) {
        PlaceAt(band, mLeft, mY);
        mY += band.height;
    }
    PlaceRepeatedHeaders();
    mBodyTop = mY;
    mPageHasBody = false;
    mColumn = 0;
    mColumnTop = mY;
    mColumnBottom = mY;
}

void ReportLayouter::Impl::PlaceRepeatedHeaders()
{
    // Headers marked to repeat head every page their group continues on;
    // one still waiting to be placed goes on this page anyway.
    int waiting = mOpenLevels;
    for (const LaidBand& band : mPending)
        if (band.kind == ReportBandMark::Kind::GroupHeader)
            waiting = std::min(waiting, int(band.level));
    std::vector<LaidBand> headers;
    for (int level = 0; level < waiting; ++level) {
        const ReportGroup& group = mLayout.groups[std::size_t(level)];
        if (!group.header.repeat || (mColumns > 1 && level >= mColumnLevel))
            continue;
        const int begin = mGroupBegin[std::size_t(level)];
        for (LaidBand& band : LaySection(group.header, ReportBandMark::Kind::GroupHeader, level,
                 Context(begin, begin, mGroupEnd[std::size_t(level)]), mBodyWidth)) {
            band.repeated = true;
            headers.push_back(std::move(band));
        }
    }
    // Headers that would leave no room for the body are not repeated: each
    // page would hold them and a single row.
    if (mY + Total(headers) + 1 > mBottom)
        return;
    for (const LaidBand& band : headers) {
        PlaceAt(band, mLeft, mY);
        mY += band.height;
    }
}

void ReportLayouter::Impl::FinishPage()
{
    if (!mPage)
        return;
    const int position = std::min(std::max(mPosition - 1, 0), mRowCount - 1);
    double y = mPageHeight - mLayout.marginBottom - mFooterHeight;
    for (const LaidBand& band : LaySection(mLayout.pageFooter, ReportBandMark::Kind::PageFooter, 0,
             Context(position, 0, mRowCount), mBodyWidth)) {
        PlaceAt(band, mLeft, y);
        y += band.height;
    }
    mPage->ops.squeeze();
    mPage->bands.squeeze();
    if (mBandMarks)
        mPage->packedPlace = mBandMarks->FinishPage();
    mPages.append(std::shared_ptr<const ReportPage>(std::move(mPage)));
    mPage.reset();
}

void ReportLayouter::Impl::StartColumns(int level)
{
    const ReportGroup& group = mLayout.groups[std::size_t(level)];
    mColumns = group.columns;
    mColumnLevel = level;
    mColumnWidth = GroupColumnWidth(group);
    mColumn = 0;
    mColumnTop = mY;
    mColumnBottom = mY;
}

void ReportLayouter::Impl::EndColumns()
{
    mY = std::max(mY, mColumnBottom);
    mColumns = 1;
    mColumnLevel = -1;
    mColumn = 0;
}

// --- the public face ----------------------------------------------------------

ReportLayouter::ReportLayouter(const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use)
    : mReport(report), mPaper(paper), mUse(use), d(std::make_unique<Impl>(mReport, paper, use, mPages, true))
{
}

ReportLayouter::~ReportLayouter() = default;

bool ReportLayouter::Step(int rows)
{
    if (!d->mBusy)
        return false;
    if (!d->mStarted) {
        d->mStarted = true;
        d->Start();
        d->RefuseWhatPagesCannotHold();
        return d->mBusy;
    }
    // The rows set aside take a scan of every key: after page 1, which shows at once.
    if (d->mStreaming && !d->mAsideMerged && !mPages.isEmpty())
        d->MergeAside();
    int done = 0;
    while (d->mBusy && !d->mDisordered && !d->mRestart && d->mReach <= PageTwips::kMost
        && done < std::max(1, rows)) {
        if (!d->Available(d->mPosition)) {
            if (d->mDisordered || d->mRestart)
                break;
            d->Finish();
            break;
        }
        done += d->NextRows();
        if (d->mStreaming)
            d->DropPassedRows();
    }
    if (d->mDisordered || d->mRestart) {
        // The pages so far may be wrong: all of it again, from sorted rows
        // or with the rows set aside merged in from the start.
        const bool stream = !d->mDisordered;
        mPages.clear();
        d = std::make_unique<Impl>(mReport, mPaper, mUse, mPages, stream);
        return true;
    }
    d->RefuseWhatPagesCannotHold();
    return d->mBusy;
}

bool ReportLayouter::IsBusy() const
{
    return d->mBusy;
}

void ReportLayouter::Cancel()
{
    if (!d->mBusy)
        return;
    d->mCancelled = true;
    d->mBusy = false;
    d->FinishPage(); // the page under way is kept with the others
    d->Release();
    if (d->RefuseWhatPagesCannotHold())
        d->mCancelled = false; // a failure all the same, to be told
}

bool ReportLayouter::WasCancelled() const
{
    return d->mCancelled;
}
std::optional<Error> ReportLayouter::Failure() const
{
    return d->mFailure;
}
const ReportPages& ReportLayouter::Pages() const
{
    return d->mPages;
}

} // namespace alv
