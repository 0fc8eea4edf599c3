// The report definition reader on hostile files. Every layout the input
// holds is read; each that reads is bound to a few fixed rows, laid out and
// its first page painted, so a layout the reader accepts cannot upset the
// layouter either. A refused file must say why.

#include "collection/Snapshot.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>

#include <cstddef>
#include <cstdint>

namespace {

alv::Snapshot Rows()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    alv::Snapshot rows;
    if (alv::Snapshot::Read(db,
            QStringLiteral(
                "SELECT column1 AS ArtistName, column2 AS SortName, column3 AS Genre, column4 AS AlbumID, "
                "column5 AS Title, column6 AS TrackID, column7 AS TrackTitle, column8 AS Price, "
                "column9 AS Quantity, column10 AS Notes, column11 AS TitleUId, column12 AS DateAdded, "
                "column13 AS Trade FROM (VALUES "
                "('The Band', 'band', 'Rock', 1, 'First', 1, 'One', 9.5, 2, 'a b c d e f g h', 'k1', "
                "'2026-01-02 03:04:05', -1), "
                "('The Band', 'band', 'Rock', 1, 'First', 2, 'Two', 9.5, 2, NULL, 'k1', NULL, 0), "
                "('Émile', 'émile', NULL, 2, '', 1, 'Trois', NULL, NULL, '', '../x', 'soon', 0), "
                "(NULL, NULL, 'Jazz', 3, NULL, NULL, NULL, 'x', 1e300, 'line\nbreak', NULL, '', 1))"),
            {}, rows))
        __builtin_trap();
    return rows;
}

} // namespace

// The system's font configuration keeps a few blocks for the whole run.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_report_definition";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    static const alv::Snapshot rows = Rows();
    Q_UNUSED(app);

    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<std::shared_ptr<alv::ReportLayout>> layouts;
    if (const std::optional<alv::Error> error = alv::ReadReportLayouts(xml, layouts)) {
        if (error->description.isEmpty())
            __builtin_trap(); // a refusal says why
        return 0;
    }
    for (const std::shared_ptr<alv::ReportLayout>& layout : layouts) {
        if (alv::BindReportLayout(*layout, rows))
            continue;
        alv::PreparedReport prepared;
        prepared.name = layout->name;
        prepared.layout = layout;
        prepared.rows = rows;
        prepared.fields.insert(QStringLiteral("TitleLbl"), QStringLiteral("<b>&x"));
        const alv::PaperSetup paper;
        alv::ReportLayouter layouter(prepared, paper);
        for (int steps = 0; layouter.Step(2) && steps < 200; ++steps) { }
        layouter.Cancel();
        if (layouter.Pages().isEmpty())
            continue;
        QImage image(120, 160, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(120 / alv::PaperTwips(paper).width(), 160 / alv::PaperTwips(paper).height());
        alv::PaintReportPage(painter, *layouter.Pages().first(), 0, int(layouter.Pages().size()));
    }
    return 0;
}
