/*
 * Checks how a front cover sheet is put together and where its texts, boxes and pictures land. One
 * test turns the user's choices into a list of drawing steps; the drawing tests call the layout
 * functions on a FakeCanvas and compare the recorded operations with positions worked out from
 * kOrigin or, for the previews, from the canvas corner. A long track list may have to ask before
 * it goes on, so the tests with 60 and 70 tracks create FakeSeams before they draw. The track
 * reader runs against a TestCollection database.
 */
#include "covers/FrontCoverLayout.h"

#include "support/FakeCanvas.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"

#include <QImage>
#include <QTest>

using namespace alv;
using alv::test::FakeCanvas;
using Kind = FakeCanvas::Op::Kind;

// The front sheet's make-up and its text layouts, drawn on a recording canvas
// whose characters are half their point size wide (in twips, 10 a point).
class tst_FrontCoverLayout : public QObject {
    Q_OBJECT

private slots:
    void choosesStepsOfASheet_data();
    void choosesStepsOfASheet();
    void placesBoxAndPictures();
    void drawsFrontCover();
    void drawsNoFrontCoverWhenTracksStartThere();
    void drawsInsideCover();
    void movesToInsideColumnFromFront();
    void pausesBetweenPages_data();
    void pausesBetweenPages();
    void drawsPreviews();
    void readsTracksByAlbum();
};

namespace {

// In twips, 1440 to the inch: 5 mm is 283.5 and 12 mm is 680.3, kept as whole numbers. Since
// neither is zero, a drawing call that forgets to add the origin shows up in both directions.
const QPoint kOrigin(283, 680); // 5 mm right, 12 mm down

QString At(const QString& text, double x, double y)
{
    return QStringLiteral("%1@%2,%3").arg(text, QString::number(x, 'f', 1), QString::number(y, 'f', 1));
}

// Each text drawn, as "text@x,y".
QStringList Texts(const FakeCanvas& canvas)
{
    QStringList texts;
    for (const FakeCanvas::Op& op : canvas.OfKind(Kind::Text))
        texts << At(op.text, op.from.x(), op.from.y());
    return texts;
}

// The names are indexed by the enumerator's value, so their order must follow FrontSheetStep. A
// step added in the middle of the enum needs its name at the same place here.
QString StepNames(const QList<FrontSheetStep>& steps)
{
    static const QStringList names { "box", "slim", "front", "inside", "text front", "text inside" };
    QStringList parts;
    for (FrontSheetStep step : steps)
        parts << names.at(int(step));
    return parts.join(QStringLiteral(", "));
}

// Filled by position, so the values depend on the field order of FrontCoverTexts. The empty one is
// the label; a test that needs other texts changes its own copy.
FrontCoverTexts Album()
{
    return { QStringLiteral("The Band"), QStringLiteral("Songs"), QStringLiteral("2001"), QString(),
        QStringLiteral("CAT-1"), QStringLiteral("45:30") };
}

// Numbers run from 1 and no track has an artist of its own. The default duration has four
// characters, which matters because the x position of a duration depends on its length.
QList<CoverTrack> Tracks(int count, const QString& duration = QStringLiteral("3:00"))
{
    QList<CoverTrack> tracks;
    for (int i = 1; i <= count; ++i)
        tracks.append({ i, QStringLiteral("Song %1").arg(i), QString(), duration });
    return tracks;
}

// Expected positions take the line height from the canvas itself, so a change to the fake's font
// metrics moves both sides of a comparison.
double Line(double points)
{
    return FakeCanvas::LineHeightOf(points);
}

} // namespace

// The columns front and inside tell whether that panel has a picture. In picture mode the box is a
// step of its own and a panel without a picture gets its text step instead. Without picture mode
// there is no box step, because the text functions draw their own boxes.
void tst_FrontCoverLayout::choosesStepsOfASheet_data()
{
    QTest::addColumn<bool>("frontOnly");
    QTest::addColumn<bool>("slim");
    QTest::addColumn<bool>("tracksOnFront");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("steps");

    QTest::newRow("both pictures") << false << false << false << true << true << "box, front, inside";
    QTest::newRow("both, front only") << true << false << false << true << true << "box, front";
    QTest::newRow("both, slim") << false << true << false << true << true << "box, slim, front, inside";
    QTest::newRow("front picture only")
        << false << false << false << true << false << "box, front, text inside";
    QTest::newRow("front picture, front only") << true << false << false << true << false << "box, front";
    QTest::newRow("inside picture only")
        << false << false << false << false << true << "box, text front, inside";
    // The inside picture is not printed here, yet it still puts the sheet in picture mode: "box"
    // comes before "text front", unlike in the front-only row without pictures.
    QTest::newRow("inside picture, front only")
        << true << false << false << false << true << "box, text front";
    // Starting the tracks on the front wins over both pictures. "text front" stays in the list,
    // but with this choice DrawFrontCoverText draws nothing, so the panel is left to the inside
    // text.
    QTest::newRow("tracks on front over pictures")
        << false << false << true << true << true << "text front, text inside";
    QTest::newRow("no picture shown, slim")
        << false << true << false << false << false << "slim, text front, text inside";
    QTest::newRow("no picture, front only") << true << false << false << false << false << "text front";
    // The inside text stays in spite of front only, since that step is the one that draws the
    // tracks on the front panel.
    QTest::newRow("front only, tracks on front")
        << true << false << true << false << false << "text front, text inside";
}

void tst_FrontCoverLayout::choosesStepsOfASheet()
{
    QFETCH(bool, frontOnly);
    QFETCH(bool, slim);
    QFETCH(bool, tracksOnFront);
    QFETCH(bool, front);
    QFETCH(bool, inside);
    QFETCH(QString, steps);

    const FrontSheetChecks checks { frontOnly, slim, tracksOnFront, false };
    // The mode is worked out first and handed on, so a wrong answer from either function shows as
    // a wrong list of steps.
    const bool pictures = IsFrontPictureMode(checks, front, inside);
    QCOMPARE(StepNames(FrontSheetSteps(checks, pictures, front, inside)), steps);
}

void tst_FrontCoverLayout::placesBoxAndPictures()
{
    QCOMPARE(FrontSheetOrigin(0, 0, false), QPoint(0, 0));
    QCOMPARE(FrontSheetOrigin(0, 0, true), QPoint(200, 0));
    // 50 mm is 2834.6 twips and comes to 2834; the flag adds 200 across, which gives 3034. A
    // negative distance moves the sheet up.
    QCOMPARE(FrontSheetOrigin(50, -12, true), QPoint(3034, -680));

    FakeCanvas both;
    DrawFrontSheetBox(both, kOrigin, false);
    DrawFrontSheetPicture(both, kOrigin, QImage(30, 20, QImage::Format_RGB32), false);
    DrawFrontSheetPicture(both, kOrigin, QImage(30, 20, QImage::Format_RGB32), true);
    // The sheet starts 900 twips right of the origin and is two squares of 6840 wide: 1183 + 6840
    // = 8023 is the fold, and 8023 + 6840 = 14863 the right edge.
    const QList<FakeCanvas::Op> boxes = both.OfKind(Kind::Box);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].from, QPointF(1183, 680));
    QCOMPARE(boxes[0].to, QPointF(14863, 7520));
    const QList<FakeCanvas::Op> lines = both.OfKind(Kind::Line);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].from, QPointF(8023, 680));
    QCOMPARE(lines[0].to, QPointF(8023, 7520));
    // A picture starts 5 twips inside the top and left lines of its panel and ends on the far
    // edges. The 30 by 20 image fills 6835 by 6835, so its proportions are not kept.
    const QList<FakeCanvas::Op> pictures = both.OfKind(Kind::Picture);
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures[0].from, QPointF(1188, 685));
    QCOMPARE(pictures[0].to, QPointF(8023, 7520));
    QCOMPARE(pictures[1].from, QPointF(8028, 685));
    QCOMPARE(pictures[1].to, QPointF(14863, 7520));

    // For the front alone, the box ends where the fold would be and no fold line is drawn.
    FakeCanvas front;
    DrawFrontSheetBox(front, kOrigin, true);
    QCOMPARE(front.OfKind(Kind::Line).size(), 0);
    QCOMPARE(front.OfKind(Kind::Box)[0].to, QPointF(8023, 7520));
}

void tst_FrontCoverLayout::drawsFrontCover()
{
    // 12-point bold is 120 twips a character: 53 fit in 6400, 52 in 6300.
    FrontCoverTexts texts = Album();
    // The first line takes 49 characters up to the blank after "Past". With "The " it would have
    // 53, or 6360 twips, so the title breaks before that word and the blank stays at the line end.
    texts.album = QStringLiteral("A Very Long Album Title That Goes On And On Past The Edge Of It");
    // A label of a single blank counts as none, so no text is expected for it.
    texts.label = QStringLiteral(" ");
    FakeCanvas canvas;
    DrawFrontCoverText(canvas, kOrigin, texts, {});

    const double artistY = 680 + 700;
    const double albumY = artistY + 2 * Line(12);
    // The year is one line and 600 twips below the album's first line. A second title line does
    // not push it down: the preview expects the same distance after a title of one line.
    const double yearY = albumY + Line(12) + 400 + 200;
    QCOMPARE(Texts(canvas),
        QStringList({ At("The Band", 1383, artistY),
            At("A Very Long Album Title That Goes On And On Past ", 1483, albumY),
            At("The Edge Of It", 1483, albumY + Line(12)), At("Year: 2001", 1783, yearY),
            At("Catalog #: CAT-1", 1783, yearY + Line(10) + 200) }));
    const QList<FakeCanvas::Op> text = canvas.OfKind(Kind::Text);
    QVERIFY(text[0].bold && text[0].points == 12 && text[0].face == QLatin1String("Arial"));
    // The year is at index 3 because the wrapped album title takes two entries.
    QVERIFY(!text[3].bold && text[3].points == 10 && text[3].face == QLatin1String("Arial"));
    QCOMPARE(canvas.OfKind(Kind::Box)[0].to, QPointF(14863, 7520));
    QCOMPARE(canvas.OfKind(Kind::Line).size(), 1);

    FakeCanvas frontOnly;
    DrawFrontCoverText(frontOnly, kOrigin, Album(), { true, false, false, false });
    QCOMPARE(frontOnly.OfKind(Kind::Box)[0].to, QPointF(8023, 7520));
    QCOMPARE(frontOnly.OfKind(Kind::Line).size(), 0);
}

void tst_FrontCoverLayout::drawsNoFrontCoverWhenTracksStartThere()
{
    FakeCanvas canvas;
    // The third flag starts the tracks on the front panel. Not even the box may be drawn here,
    // since DrawInsideCoverText draws the front box in that case.
    DrawFrontCoverText(canvas, kOrigin, Album(), { false, false, true, false });
    QVERIFY(canvas.ops.isEmpty());
}

void tst_FrontCoverLayout::drawsInsideCover()
{
    FrontCoverTexts texts = Album();
    texts.artist = QString(54, QLatin1Char('A')); // 6480 twips at 12 points: the header drops to 8
    QList<CoverTrack> tracks = Tracks(3);
    tracks[0].artist = QStringLiteral("Guest");
    // The line breaks after the blank, and the duration belongs beside the last line of the title,
    // not the first.
    tracks[1].title = QString(50, QLatin1Char('x')) + QStringLiteral(" the end"); // 5800 twips at 10 points
    // Five characters start further left than four: 5900 twips into the column instead of 6010.
    tracks[2].duration = QStringLiteral("10:05");
    FakeCanvas canvas;
    QVERIFY(DrawInsideCoverText(canvas, kOrigin, texts, tracks, {}));

    const double x = 283 + 7850;
    const double top = 680 + 150;
    // Two header lines at 8 points, then an empty line at the list's 10 points.
    const double list = top + 2 * Line(8) + Line(10);
    const double row = Line(10);
    QCOMPARE(Texts(canvas),
        QStringList({ At(texts.artist, x, top), At("Songs", x, top + Line(8)), At("  1:", x + 50, list),
            At("Song 1 - Guest", x + 430, list), At("3:00", x + 6010, list), At("  2:", x + 50, list + row),
            At(QString(50, QLatin1Char('x')) + " ", x + 430, list + row),
            At("the end", x + 430, list + 2 * row), At("3:00", x + 6010, list + 2 * row),
            At("  3:", x + 50, list + 3 * row), At("Song 3", x + 430, list + 3 * row),
            At("10:05", x + 5900, list + 3 * row), At("Total time: 45:30", x + 4810, list + 4 * row) }));
    const QList<FakeCanvas::Op> text = canvas.OfKind(Kind::Text);
    QVERIFY(text[0].bold && text[0].points == 8);
    QVERIFY(!text[2].bold && text[2].points == 10 && text[2].face == QLatin1String("Arial"));
    QVERIFY(text.last().bold);
    // Only the inside panel is boxed; no front box, no fold.
    const QList<FakeCanvas::Op> boxes = canvas.OfKind(Kind::Box);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].from, QPointF(8023, 680));
    QCOMPARE(boxes[0].to, QPointF(14863, 7520));

    // No tracks and no total: the header alone.
    FakeCanvas empty;
    texts.playingTime = QStringLiteral(" ");
    // The blank playing time drops the total, and front only drops the inside box, while the
    // header is still drawn.
    QVERIFY(DrawInsideCoverText(empty, kOrigin, texts, {}, { true, false, false, false }));
    QCOMPARE(empty.OfKind(Kind::Text).size(), 2);
    QCOMPARE(empty.OfKind(Kind::Box).size(), 0);
}

void tst_FrontCoverLayout::movesToInsideColumnFromFront()
{
    // 60 tracks in "Small Fonts" 6: the front column takes what fits above
    // its bottom, the inside column the rest, without a pause; printing the
    // front cover only, the inside column has no box.
    alv::test::FakeSeams seams;
    FakeCanvas canvas;
    QVERIFY(DrawInsideCoverText(canvas, kOrigin, Album(), Tracks(60), { true, false, true, false }));
    QVERIFY(seams.prompter.messages.isEmpty());
    QCOMPARE(canvas.OfKind(Kind::Box).size(), 1);
    QCOMPARE(canvas.OfKind(Kind::Box)[0].to, QPointF(8023, 7520));

    QList<FakeCanvas::Op> numbers;
    for (const FakeCanvas::Op& op : canvas.OfKind(Kind::Text))
        if (op.text.endsWith(QLatin1Char(':')))
            numbers << op;
    QCOMPARE(numbers.size(), 60);
    qsizetype moved = 0;
    // Track numbers stand 50 twips into their column, so this x marks the front column, and the
    // count stops at the first number drawn elsewhere.
    while (numbers[moved].from.x() == 283 + 1050)
        ++moved;
    QVERIFY(moved > 0 && moved < 60);
    // A row may start as low as 6480 twips below the origin, here 7160. The last row in front must
    // keep to that, and one more line must pass it, or the column was left too early.
    QVERIFY(numbers[moved - 1].from.y() <= 680 + 6480);
    QVERIFY(numbers[moved - 1].from.y() + Line(6) > 680 + 6480);
    // The inside column starts again at the top margin of 150, with no header repeated above the
    // tracks.
    QCOMPARE(numbers[moved].from, QPointF(283 + 7900, 680 + 150));
    QCOMPARE(numbers[moved].face, QStringLiteral("Small Fonts"));
    QCOMPARE(numbers.last().from.x(), 283 + 7900);
    QCOMPARE(canvas.OfKind(Kind::Text).last().from.x(), 283 + 7850 + 5295); // total of "45:30", 60 tracks
}

void tst_FrontCoverLayout::pausesBetweenPages_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The list starts on the inside panel, and 70 tracks overrun it. The page is ended and the answer
// decides whether the rest follows on the front panel of a new one; the return value passes that
// answer on.
void tst_FrontCoverLayout::pausesBetweenPages()
{
    QFETCH(bool, goOn);
    alv::test::FakeSeams seams;
    seams.prompter.answers = { goOn ? MsgResult::Ok : MsgResult::Cancel };
    FakeCanvas canvas;
    QCOMPARE(DrawInsideCoverText(canvas, kOrigin, Album(), Tracks(70), {}), goOn);

    QCOMPARE(seams.prompter.messages, QList<Message>({ PrintNextPageQuestion() }));
    QCOMPARE(seams.prompter.messages[0].buttons, MsgButtons::OkCancel);
    // The Document operation marks the end of the first page, and it is recorded on Cancel too.
    // These titles take one line, so a duration just before it proves that the page ended after a
    // complete track.
    qsizetype end = 0;
    while (canvas.ops[end].kind != Kind::Document)
        ++end;
    const FakeCanvas::Op lastBefore = canvas.ops[end - 1];
    QCOMPARE(lastBefore.from.x(), 283 + 7850 + 6010); // a duration ended the page's last line
    const QList<FakeCanvas::Op> after = canvas.ops.mid(end + 1);
    if (!goOn) {
        QVERIFY(after.isEmpty());
        return;
    }
    // Landscape is set again before the first text of the new page, and the font chosen for the
    // list carries over to it.
    QCOMPARE(after[0].kind, Kind::Orientation);
    QCOMPARE(after[0].orientation, PageOrientation::Landscape);
    QCOMPARE(after[1].kind, Kind::Text);
    QCOMPARE(after[1].from, QPointF(283 + 1050, 680 + 150));
    QCOMPARE(after[1].face, QStringLiteral("Small Fonts"));
    QCOMPARE(after[1].points, 6.0);
    QCOMPARE(after.last().text, QStringLiteral("Total time: 45:30"));
    QCOMPARE(after.last().from.x(), 283 + 1000 + 5295);
    QCOMPARE(canvas.OfKind(Kind::Document).size(), 1); // the job ends the second one
    for (const FakeCanvas::Op& op : after)
        QVERIFY(op.kind != Kind::Box);
}

void tst_FrontCoverLayout::drawsPreviews()
{
    FrontCoverTexts texts = Album();
    FakeCanvas front;
    DrawFrontPreview(front, texts);
    // The canvas is cleared before anything else, so drawing the preview again leaves no old text
    // behind.
    QCOMPARE(front.ops[0].kind, Kind::Clear);
    const double album = 700 + 2 * Line(8);
    const double year = album + Line(8) + 400 + 200;
    QCOMPARE(Texts(front),
        QStringList({ At("The Band", 200, 700), At("Songs", 300, album), At("Year: 2001", 600, year),
            At("Catalog #: CAT-1", 600, year + Line(6.75) + 200) }));
    QCOMPARE(front.OfKind(Kind::Text)[2].face, QStringLiteral("Small Fonts"));

    // 6.75 points: 67.5 twips a character, 54 fit in 3680.
    QList<CoverTrack> tracks = Tracks(2);
    // 54 characters take 3645 twips and 55 would take 3712.5, so this title without blanks is cut
    // into 54 and 6.
    tracks[0].title = QString(60, QLatin1Char('y'));
    tracks[0].artist = QStringLiteral("Guest");
    tracks[1].duration = QStringLiteral("12:00");
    FakeCanvas inside;
    DrawInsidePreview(inside, texts, tracks);
    // Unlike in print, the list follows the header without an empty line. The preview also leaves
    // out the guest artist, the durations and the total, so none of them is expected below.
    const double list = 10 + 2 * Line(6.75);
    const double row = Line(6.75);
    QCOMPARE(Texts(inside),
        QStringList({ At("The Band", 10, 10), At("Songs", 10, 10 + row), At("  1:", 10, list),
            At(QString(54, QLatin1Char('y')), 240, list), At("yyyyyy", 240, list + row),
            At("  2:", 10, list + 2 * row), At("Song 2", 240, list + 2 * row) }));
    QVERIFY(inside.OfKind(Kind::Text)[0].bold);
    QVERIFY(!inside.OfKind(Kind::Text)[2].bold);
}

void tst_FrontCoverLayout::readsTracksByAlbum()
{
    alv::test::TestCollection collection;
    const int artist = collection.AddArtist(QStringLiteral("The Band"));
    // A track in a second album shows that the reader filters by album.
    const int other = collection.AddAlbum(artist, QStringLiteral("Other"), { QStringLiteral("Elsewhere") });
    const int album = collection.AddAlbum(artist, QStringLiteral("Songs"));
    // Track 2 goes in before track 1, so the result can't be right by insertion order alone. The
    // row of NULLs must come back as empty strings.
    collection.Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistFullName, Duration) "
                                  "VALUES (?, 2, 'Second', 'Guest', '4:00'), (?, 1, NULL, NULL, NULL)"),
        { album, album });

    QList<CoverTrack> tracks;
    // A result that tests as false means success here.
    QVERIFY(!ReadCoverTracks(collection.Db(), album, tracks));
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[0].number, 1);
    QVERIFY(tracks[0].title.isEmpty() && tracks[0].artist.isEmpty() && tracks[0].duration.isEmpty());
    QCOMPARE(tracks[1].title, QStringLiteral("Second"));
    QCOMPARE(tracks[1].artist, QStringLiteral("Guest"));
    // The list still holds two tracks from the first read. A size of 1 afterwards shows that the
    // reader replaces the contents instead of appending.
    QVERIFY(!ReadCoverTracks(collection.Db(), other, tracks));
    QCOMPARE(tracks.size(), 1);
}

// No GUI application is needed, since QImage and the recording canvas work without one. The
// include below must stay, because a Q_OBJECT class declared in a .cpp file needs its moc output
// there.
QTEST_GUILESS_MAIN(tst_FrontCoverLayout)
#include "tst_FrontCoverLayout.moc"
