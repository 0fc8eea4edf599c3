/*
 * Checks how the notes and lyrics of a track are cut into lines and spread over pages.
 * NextPrintLine takes one line off the front of a text and is tried on its own with a simple
 * measure; PrintNotesLyrics is then run on a FakeCanvas, and its recorded page breaks and texts
 * are examined. The line cases come first, since the page counts depend on them.
 */
#include "covers/NotesPrint.h"

#include "support/FakeCanvas.h"

#include <QTest>

using namespace alv;
using namespace alv::test;

// The word wrap of the notes printout, with a measure of 100 twips a
// character, and its page breaks on a recording canvas.
class tst_NotesPrint : public QObject {
    Q_OBJECT

private slots:
    void cutsLines_data();
    void cutsLines();
    void breaksPagesOnlyForTextLeft_data();
    void breaksPagesOnlyForTextLeft();
    void titleLine_data();
    void titleLine();
};

namespace {

// At 100 twips a character, a width of 800 holds eight characters, so the cases can be counted by
// hand.
double FixedWidth(const QString& text)
{
    return 100.0 * text.size();
}

// Every line NextPrintLine cuts until the text is used up.
QStringList AllLines(QString text, int width)
{
    QStringList lines;
    for (int guard = 0; !text.isEmpty() && guard < 100; ++guard)
        lines.append(NextPrintLine(text, width, FixedWidth));
    return lines;
}

} // namespace

void tst_NotesPrint::cutsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    // The 11th character overflows, so the line goes back to the last blank. The rest also has 11
    // characters, but there the overflow comes at the very last one, so it stays whole and runs
    // 100 twips over.
    QTest::newRow("break at a blank, blank trimmed")
        << "hello world again" << 1000 << QStringList { "hello", "world again" };
    // The ninth character overflows and the hyphen is the last place to break; unlike a blank, it
    // is kept.
    QTest::newRow("hyphen stays at the line end")
        << "well-known fact" << 800 << QStringList { "well-", "known", "fact" };
    QTest::newRow("parenthesis stays at the line end")
        << "f(x)yz abcdef" << 500 << QStringList { "f(x)", "yz", "abcdef" };
    QTest::newRow("CR LF CR LF gives one empty line")
        << "ab\r\n\r\ncd" << 1000 << QStringList { "ab", "", "cd" };
    QTest::newRow("LF line ends") << "one\ntwo" << 1000 << QStringList { "one", "two" };
    // With no place to break, the cut comes after the sixth character, the one that passed 500, so
    // a line can be one character too wide.
    QTest::newRow("long word cut after the overflowing character")
        << "abcdefghijklmnop" << 500 << QStringList { "abcdef", "ghijkl", "mnop" };
    QTest::newRow("stopping at the last character takes the whole rest")
        << "abc defgh" << 800 << QStringList { "abc defgh" };
    QTest::newRow("trailing blanks dropped") << "ab cd   " << 1000 << QStringList { "ab cd" };
    // An empty line must still use up its line break, or the text would never get shorter.
    QTest::newRow("a leading line break prints an empty line") << "\r\nx" << 1000 << QStringList { "", "x" };
}

void tst_NotesPrint::cutsLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(AllLines(text, width), lines);
}

void tst_NotesPrint::breaksPagesOnlyForTextLeft_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<int>("pages");

    // 10-point lines of 230 twips: 55 fit between the header and the footer.
    QStringList shortLines;
    for (int i = 1; i <= 300; ++i)
        shortLines.append(QStringLiteral("line %1").arg(i));
    // 55 lines a page leave 25 of the 300 for a sixth page. CR LF must count as one break, or this
    // row would need more pages than the LF one.
    QTest::newRow("300 CR LF lines") << QString() << shortLines.join(QStringLiteral("\r\n")) << 6;
    QTest::newRow("300 LF lines") << QString() << shortLines.join(u'\n') << 6;
    // Only line breaks left when the page is full: no page for them.
    QTest::newRow("line breaks at the end")
        << QString() << shortLines.mid(0, 55).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") << 1;
    // Notes that end at the foot of a page: the lyrics start on the next.
    for (const auto& [count, pages] : { std::pair { 52, 1 }, { 53, 2 }, { 54, 2 }, { 55, 2 } })
        QTest::addRow("notes of %d lines, then lyrics", count)
            << shortLines.mid(0, count).join(QStringLiteral("\r\n")) << QStringLiteral("lyric one\r\nlyric two")
            << pages;
}

void tst_NotesPrint::breaksPagesOnlyForTextLeft()
{
    QFETCH(QString, notes);
    QFETCH(QString, lyrics);
    QFETCH(int, pages);
    FakeCanvas page;
    NotesLyricsText track;
    track.albumArtist = QStringLiteral("Artist");
    track.albumTitle = QStringLiteral("Album");
    track.title = QStringLiteral("Song");
    track.notes = notes;
    track.lyrics = lyrics;
    PrintNotesLyrics(page, track, QStringLiteral("1/2/26"));

    // A page break is recorded between pages, not after the last, so there is one fewer than there
    // are pages, while the page numbers below match the full count.
    QCOMPARE(page.OfKind(FakeCanvas::Op::Kind::Page).size(), pages - 1);
    QStringList numbers;
    for (const FakeCanvas::Op& op : page.OfKind(FakeCanvas::Op::Kind::Text)) {
        if (op.text.startsWith(QLatin1String("Page ")))
            numbers.append(op.text);
        // Nothing but the page number under the footer rule.
        else
            QVERIFY2(op.from.y() + FakeCanvas::LineHeightOf(10) <= 14300, qPrintable(op.text));
    }
    QCOMPARE(numbers.size(), pages);
    QCOMPARE(numbers.last(), QStringLiteral("Page %1").arg(pages));
}

void tst_NotesPrint::titleLine_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("duration") << "3:59" << QStringList { "Title: Song", "       (3:59)" };
    // A single blank counts as no duration, but the test is for exactly that: two blanks are
    // printed between the parentheses.
    QTest::newRow("blank duration") << " " << QStringList { "Title: Song" };
    QTest::newRow("two blanks count as a duration") << "  " << QStringList { "Title: Song", "       (  )" };
}

// The title in bold, the duration after it in the regular face.
void tst_NotesPrint::titleLine()
{
    QFETCH(QString, duration);
    QFETCH(QStringList, texts);
    FakeCanvas page;
    NotesLyricsText track;
    track.title = QStringLiteral("Song");
    track.duration = duration;
    PrintNotesLyrics(page, track, QStringLiteral("1/2/26"));

    QStringList printed;
    for (const FakeCanvas::Op& op : page.OfKind(FakeCanvas::Op::Kind::Text)) {
        // Skips the header and footer texts. What remains is the title and, if there is one, the
        // duration in parentheses.
        if (!op.text.contains(u'(') && !op.text.startsWith(QLatin1String("Title")))
            continue;
        printed.append(op.text);
        QCOMPARE(op.bold, op.text.startsWith(QLatin1String("Title")));
        // The duration starts where the title ends: 11 characters at 10 points are 1100 twips, so
        // it stands at 1700. The gap between them comes from the seven blanks in its own text.
        QCOMPARE(op.from.x(), op.bold ? 600 : 600 + FakeCanvas::WidthOf(QStringLiteral("Title: Song"), 10));
    }
    QCOMPARE(printed, texts);
}

QTEST_GUILESS_MAIN(tst_NotesPrint)
#include "tst_NotesPrint.moc"
