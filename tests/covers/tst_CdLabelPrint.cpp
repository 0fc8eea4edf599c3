#include "covers/CdLabelPrint.h"

#include "support/FakeCanvas.h"

#include <QTest>

using namespace alv;
using namespace alv::test;

// One printed label on a recording canvas (Arial 10 bold is 100 twips a
// character, Arial 8 80): where broken lines, song lines and columns go.
class tst_CdLabelPrint : public QObject {
    Q_OBJECT

private slots:
    void breaksAndColumns();
};

namespace {

// The first text op that is `text`.
FakeCanvas::Op TextOp(const FakeCanvas& page, const QString& text)
{
    for (const FakeCanvas::Op& op : page.OfKind(FakeCanvas::Op::Kind::Text))
        if (op.text == text)
            return op;
    return {};
}

} // namespace

void tst_CdLabelPrint::breaksAndColumns()
{
    CdLabelPrintText label;
    label.artist = QStringLiteral("A").repeated(45); // 4500: wider than 4100, no blank
    label.title = QStringLiteral("Help!");
    label.playingTime = QStringLiteral("50:01");
    for (int number = 1; number <= 13; ++number)
        label.tracks.append({ number, QStringLiteral("Song%1").arg(number), QString(), QString() });
    label.tracks[0].title = QStringLiteral("Long ") + QStringLiteral("b").repeated(30) + QStringLiteral(" c");
    label.tracks[12].number = 123;
    FakeCanvas page;
    DrawCdLabel(page, label);

    // The broken artist: what stays under the limit at XB, the rest 200 left.
    const FakeCanvas::Op first = TextOp(page, QStringLiteral("A").repeated(40));
    QCOMPARE(first.from, QPointF(3600, 1700));
    QCOMPARE(TextOp(page, QStringLiteral("AAAAA")).from.x(), 3400.0);
    // The title fits: centred on XC.
    QCOMPARE(TextOp(page, QStringLiteral("Help!")).from.x(), 5770 - 250.0);

    // A broken song: both lines at XS + 300, the second cut to 27 characters.
    QCOMPARE(TextOp(page, QStringLiteral("  1:")).from, QPointF(2600, 3200));
    QCOMPARE(TextOp(page, QStringLiteral("Long ")).from, QPointF(2900, 3200));
    const FakeCanvas::Op second = TextOp(page, QStringLiteral("b").repeated(27));
    QCOMPARE(second.from.x(), 2900.0);
    QCOMPARE(second.points, 8.0);
    QVERIFY(!second.bold);

    // 13 tracks: 4, then the middle column lower, then the last.
    QCOMPARE(TextOp(page, QStringLiteral("Song5")).from, QPointF(2600 + 2250 + 300, 3200 + 2050));
    QCOMPARE(TextOp(page, QStringLiteral("Song9")).from, QPointF(2600 + 4480 + 300, 3200));
    QCOMPARE(TextOp(page, QStringLiteral("123:")).from.x(), 2600 + 4480.0);
    const FakeCanvas::Op total = TextOp(page, QStringLiteral("Total Time 50:01"));
    QCOMPARE(total.from.x(), 2600 + 4480.0);
    QCOMPARE(total.from.y(),
        TextOp(page, QStringLiteral("Song12")).from.y() + 2 * FakeCanvas::LineHeightOf(8) + 50);
    QCOMPARE(page.OfKind(FakeCanvas::Op::Kind::Document).size(), 1);
}

QTEST_GUILESS_MAIN(tst_CdLabelPrint)
#include "tst_CdLabelPrint.moc"
