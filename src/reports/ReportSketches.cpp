/*
 * Draws miniature sample reports from lists of recorded steps. The builder functions write their
 * steps with the chaining calls of Sketch, and one table, filled at its first use, keeps the lists
 * in the order of the sketch numbers. Drawing looks a number up there and replays its steps on a
 * canvas; steps that depend on the current position are worked out only then, since the height of
 * a line is not known while recording. The outermost function supplies a white image and scales
 * twips to its pixels.
 */
#include "reports/ReportSketches.h"

#include "common/DesignUnits.h"
#include "drawing/Canvas.h"
#include "drawing/PainterCanvas.h"

#include <QList>
#include <QPainter>

#include <array>
#include <optional>
#include <vector>

namespace alv {

namespace {

// One drawing step of a sketch, in twips.
struct SketchStep {
    // The kind decides which of the fields below are read; the others keep their defaults. A new
    // kind needs its own case in DrawReportSketch, or its steps draw nothing.
    enum class Kind {
        Print, // text, staying on the line
        PrintLine, // text, ending it
        NewLine,
        SetX, // x
        SetPosition, // (x, y)
        MoveDown, // x, and y moved on by y (upwards when negative)
        BoldOn,
        BoldOff,
        Font, // text is the face, x the points
        Line, // (x, y) to (x2, y2)
        Box, // (x, y) to (x2, y2)
        BoxBelow, // (x, current y) to (x2, current y + y2)
    };
    // The steps are written as brace lists, so the order of these fields matters: kind, text, x,
    // y, x2, y2. A font step { Font, "Arial", 8 } puts its 8 points into x, and steps without a
    // text pass {} to reach the numbers.
    Kind kind;
    QString text;
    double x = 0;
    double y = 0;
    double x2 = 0;
    double y2 = 0;
};

// A text at an x; a negative x prints at the position as it is.
struct Cell {
    double x;
    QString text;
};

// Every value is a ready-made text, and an empty one leaves its column blank, because Row() passes
// over it. Brace lists fill the fields in this order, so six texts swapped among themselves would
// compile and land in the wrong columns.
struct Album {
    QString title, media, year, time, rating, slot;
};

QString TrackLine(int number, const QString& title)
{
    // The number is padded with a space to two places, so 3 gives " 3: " and 12 gives "12: ". The
    // title is filled in last, so a percent sign in it is not taken for a place marker.
    return QStringLiteral("%1: %2").arg(number, 2).arg(title);
}

// An empty rating is dropped from the line by Row(). An empty time is not, since Tracks() puts a
// space before it.
struct Track {
    int number;
    QString title, time, rating;
};

// Builds a sketch's steps with the elements the sketches share.
class Sketch {
public:
    std::vector<SketchStep> steps;

    // With a negative x no SetX step is recorded, and the text goes on where the step before it
    // left the position. That is how a price follows its label in AlbumPrices().
    Sketch& Put(double x, const QString& text)
    {
        SetX(x);
        steps.push_back({ SketchStep::Kind::Print, text });
        return *this;
    }
    Sketch& PutLine(double x, const QString& text)
    {
        SetX(x);
        steps.push_back({ SketchStep::Kind::PrintLine, text });
        return *this;
    }
    // The cells with a text, the last one ending the line.
    Sketch& Row(const std::vector<Cell>& cells)
    {
        // Empty cells are taken out first, so that the last cell with a text ends the line, not
        // the last one given. An album with a rating but no slot thus ends its line at the rating.
        // If no cell has a text, nothing is recorded, not even a line end; a wanted empty line
        // needs Blank().
        std::vector<Cell> shown;
        for (const Cell& cell : cells)
            if (!cell.text.isEmpty())
                shown.push_back(cell);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (i + 1 < shown.size())
                Put(shown[i].x, shown[i].text);
            else
                PutLine(shown[i].x, shown[i].text);
        }
        return *this;
    }
    Sketch& Blank()
    {
        steps.push_back({ SketchStep::Kind::NewLine, {} });
        return *this;
    }
    Sketch& Bold(bool on)
    {
        steps.push_back({ on ? SketchStep::Kind::BoldOn : SketchStep::Kind::BoldOff, {} });
        return *this;
    }
    Sketch& Font(const QString& face, double points)
    {
        steps.push_back({ SketchStep::Kind::Font, face, points });
        return *this;
    }
    Sketch& MoveTo(double x, double y)
    {
        steps.push_back({ SketchStep::Kind::SetPosition, {}, x, y });
        return *this;
    }
    // The distance is kept as given and added to the canvas's y at drawing time, whereas x is
    // absolute.
    Sketch& MoveDown(double x, double dy)
    {
        steps.push_back({ SketchStep::Kind::MoveDown, {}, x, dy });
        return *this;
    }
    Sketch& Box(double x1, double y1, double x2, double y2)
    {
        steps.push_back({ SketchStep::Kind::Box, {}, x1, y1, x2, y2 });
        return *this;
    }
    Sketch& BoxBelow(double x1, double x2, double height)
    {
        // The 0 only fills the place of y, which this kind does not read. The height travels in y2
        // and is added to the y that the canvas has when the box is drawn.
        steps.push_back({ SketchStep::Kind::BoxBelow, {}, x1, 0, x2, height });
        return *this;
    }

    // The heading texts on the first line, and the rule under them.
    Sketch& Heading(const std::vector<Cell>& cells)
    {
        Row(cells);
        // The rule lies at a fixed y of 200, whatever the position, so a heading has to be the
        // first thing in its sketch; further down, its text and its rule would come apart.
        steps.push_back({ SketchStep::Kind::Line, {}, 0, 200, 5265, 200 });
        return *this;
    }
    Sketch& GroupHeading(const QString& label) { return Bold(true).PutLine(50, label).Bold(false); }
    // The owner alone on its line, then a line for each album.
    Sketch& AlbumEntry(double ownerX, const QString& owner, const std::vector<Album>& albums)
    {
        PutLine(ownerX, owner);
        for (const Album& a : albums)
            Row({ { 300, a.title }, { 2700, a.media }, { 3200, a.year }, { 3700, a.time }, { 4200, a.rating },
                { 4700, a.slot } });
        return *this;
    }
    // Track lines with time and rating; the last one goes on with "etc...".
    Sketch& Tracks(const std::vector<Track>& tracks)
    {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const Track& t = tracks[i];
            // The cell at 4600 has a text only on the last track, so on the others Row() drops it
            // and the line ends at the rating, or at the time if there is no rating. An empty list
            // records nothing, and so no "etc..." either.
            Row({ { 500, TrackLine(t.number, t.title) }, { 3750, QLatin1Char(' ') + t.time },
                { 4200, t.rating },
                { 4600, i + 1 == tracks.size() ? QStringLiteral("etc...") : QString() } });
        }
        return *this;
    }
    // Says the list goes on: dots one below the other, then "etc...".
    Sketch& ClosingMark(int dots = 3)
    {
        // The font is not set back, so whatever is added after this mark would also come out in
        // Arial 8. The builders therefore call it as their last step.
        Font(QStringLiteral("Arial"), 8);
        for (int i = 0; i < dots; ++i)
            PutLine(2400, QStringLiteral("."));
        return PutLine(2300, QStringLiteral("etc..."));
    }
    Sketch& ShortClosingMark() { return ClosingMark(1); }

private:
    void SetX(double x)
    {
        // Zero is a real position, the left edge; only values below it mean "stay where you are".
        if (x >= 0)
            steps.push_back({ SketchStep::Kind::SetX, {}, x });
    }
};

// Sample values, all made up.
const QString kHarbor = QStringLiteral("Harbor Lights");
const QString kMara = QStringLiteral("Mara Quinlan");
const QString kOrchard = QStringLiteral("The Tin Orchard");

// It has no slot of its own. Sketches that show one add it through WithSlot(), and the others end
// this album's line at the rating.
const Album kLowTide { QStringLiteral("Low Tide Letters"), QStringLiteral("CD"), QStringLiteral("1994"),
    QStringLiteral("47:12"), QStringLiteral("****"), {} };
const Album kDriftwood { QStringLiteral("Driftwood Hymns"), QStringLiteral("CD"), QStringLiteral("1997"),
    QStringLiteral("44:05"), QStringLiteral("***"), QStringLiteral("0113") };
const Album kCompass { QStringLiteral("Paper Compass"), QStringLiteral("CD"), QStringLiteral("2001"),
    QStringLiteral("52:08"), QStringLiteral("***"), QStringLiteral("0114") };
const Album kMeadow { QStringLiteral("Glass Meadow"), QStringLiteral("LP"), QStringLiteral("1978"),
    QStringLiteral("38:45"), QStringLiteral("*****"), QStringLiteral("0203") };
const Album kRooms { QStringLiteral("Northern Rooms"), QStringLiteral("CD"), QStringLiteral("1983"),
    QStringLiteral("44:30"), QStringLiteral("****"), QStringLiteral("0204") };

// The album is taken by value, so the shared sample stays as it is for the other sketches. An
// empty slot is allowed too: it clears the one the sample has, and the column stays blank on that
// line.
Album WithSlot(Album album, const QString& slot)
{
    album.slot = slot;
    return album;
}

const std::vector<Track> kLowTideTracks {
    { 1, QStringLiteral("Salt on the Window"), QStringLiteral("4:12"), {} },
    { 2, QStringLiteral("Harbor Bells"), QStringLiteral("3:58"), QStringLiteral("***") },
    { 3, QStringLiteral("Cold Water Waltz"), QStringLiteral("5:21"), QStringLiteral("****") },
    { 4, QStringLiteral("Lantern Street"), QStringLiteral("3:07"), QStringLiteral("**") },
};

const std::vector<Cell> kStandardHeading { { 50, QStringLiteral("Artist/Title") },
    { 2650, QStringLiteral("Media") }, { 3200, QStringLiteral("Year") }, { 3670, QStringLiteral("Time") },
    { 4150, QStringLiteral("Rating") }, { 4700, QStringLiteral("Slot") } };

// The standard heading with another first text.
std::vector<Cell> StandardHeading(const QString& first)
{
    // Only the text of the first cell changes, its x of 50 stays. The work is done on a copy,
    // because kStandardHeading is also used directly by other sketches.
    std::vector<Cell> cells = kStandardHeading;
    cells.front().text = first;
    return cells;
}

std::vector<SketchStep> ArtistAlbums()
{
    Sketch s;
    s.Heading(StandardHeading(QStringLiteral("Artist Name / Album Title")));
    s.AlbumEntry(50, kHarbor, { kLowTide });
    s.AlbumEntry(50, kMara, { kCompass });
    s.AlbumEntry(50, kOrchard, { kMeadow, kRooms });
    return s.ClosingMark().steps;
}

std::vector<SketchStep> ArtistAlbumTracks()
{
    Sketch s;
    s.Heading(StandardHeading(QStringLiteral("Artist Name / Album Title")));
    // The tracks land under the last album of the entry, so an entry followed by Tracks() should
    // hold one album. With two, both album lines would come first and the tracks would seem to
    // belong to the second.
    s.AlbumEntry(50, kHarbor, { kLowTide }).Tracks(kLowTideTracks);
    s.AlbumEntry(50, kMara, { kCompass })
        .Tracks({ { 1, QStringLiteral("North by Noon"), QStringLiteral("3:33"), {} },
            { 2, QStringLiteral("Paper Boats"), QStringLiteral("4:44"), {} },
            { 3, QStringLiteral("Kitchen Radio"), QStringLiteral("2:56"), {} } });
    s.AlbumEntry(50, kOrchard, { kMeadow });
    return s.ShortClosingMark().steps;
}

// One column of the two-column album list, from the top: the artist at
// `artistX`, the rest from `left` on.
void AlbumBlock(Sketch& s, double artistX, double left, const QString& artist, const QString& title,
    const QStringList& tracks, double etcX, const QStringList& details)
{
    // Going back to y 0 is what puts the second column beside the first instead of below it. The
    // artist is then printed with -1, at the x that MoveTo() has just set.
    s.MoveTo(artistX, 0).PutLine(-1, artist).PutLine(left, title);
    // The box is 600 high and the move after it goes up by 450. With the position at the box's
    // lower edge, that leaves 600 - 450 = 150 below its top, so a change to the height needs the
    // same change in that move.
    s.BoxBelow(left, left + 600, 600);
    // "Cover" 150 below the box's top, "Image" under it.
    s.MoveDown(left + 100, -450)
        .PutLine(-1, QStringLiteral("Cover"))
        .PutLine(left + 100, QStringLiteral("Image"));
    // This only adds room below the box's caption. The x of 0 has no effect, since the PutLine()
    // that follows sets its own.
    s.MoveDown(0, 200);
    for (int i = 0; i < tracks.size(); ++i)
        s.PutLine(left + 200, TrackLine(i + 1, tracks[i]));
    // The caller gives this x because the two columns differ. On the left it is 600, 100 to the
    // right of the tracks at 300 + 200; on the right it is 3150, in line with the tracks at 2950 +
    // 200.
    s.PutLine(etcX, QStringLiteral("etc..."));
    for (const QString& line : details)
        s.PutLine(left, line);
}

std::vector<SketchStep> TwoColumnAlbums()
{
    Sketch s;
    AlbumBlock(s, 50, 300, kHarbor, kLowTide.title,
        { QStringLiteral("Salt on the Window"), QStringLiteral("Harbor Bells"),
            QStringLiteral("Cold Water Waltz"), QStringLiteral("Lantern Street") },
        600,
        { QStringLiteral("Year: 1994"), QStringLiteral("Genre: Folk   Acoustic"),
            QStringLiteral("Label: Driftwood Records"), QStringLiteral("Part 1 of 1") });
    // The order of the two blocks does not matter, as both start from the top and use absolute x
    // values. The left one must keep clear of 2650, where this one begins.
    AlbumBlock(s, 2650, 2950, kMara, kCompass.title,
        { QStringLiteral("North by Noon"), QStringLiteral("Paper Boats"), QStringLiteral("Kitchen Radio") },
        3150,
        { QStringLiteral("Year: 2001"), QStringLiteral("Genre: Pop   Singer-Songwriter"),
            QStringLiteral("Label: Northlight"), QStringLiteral("Part 2 of 2") });
    return s.steps;
}

std::vector<SketchStep> AlbumTrackList()
{
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Artist - Album Title/Track Titles") } });
    s.Bold(true).PutLine(50, QStringLiteral("Various Artists - Summer Radio Hits")).Bold(false);
    // The numbers are spread as if three long columns had been cut off: the first row reads 1, 60,
    // 120 and the fourteenth 14, 73, 133. The row of "etc" marks below closes all three columns at
    // once.
    const auto song = [](int n) { return QStringLiteral("Song Title %1").arg(n); };
    for (int i = 1; i <= 14; ++i)
        s.Row({ { 150, song(i) }, { 2000, song(59 + i) }, { 4000, song(119 + i) } });
    const QString etc = QStringLiteral(" ...etc...");
    s.Row({ { 150, etc }, { 2000, etc }, { 4000, etc } });
    return s.steps;
}

std::vector<SketchStep> ComposerAlbums()
{
    Sketch s;
    s.Heading(StandardHeading(QStringLiteral("Composer Name / Album Title")));
    // These albums occur in this sketch only, so they are written in place. The first has an empty
    // slot and its line ends at the rating.
    s.AlbumEntry(50, QStringLiteral("Ada Brennholt"),
        { { QStringLiteral("Winter Preludes"), QStringLiteral("CD"), QStringLiteral("1999"),
            QStringLiteral("61:40"), QStringLiteral("****"), {} } });
    s.AlbumEntry(50, QStringLiteral("Felix Marrow"),
        { { QStringLiteral("Songs for Strings"), QStringLiteral("CD"), QStringLiteral("1991"),
            QStringLiteral("55:02"), QStringLiteral("***"), QStringLiteral("0310") } });
    s.AlbumEntry(50, QStringLiteral("Teodor Lisk"),
        { { QStringLiteral("Harbour Suite"), QStringLiteral("CD"), QStringLiteral("2004"),
              QStringLiteral("48:19"), QStringLiteral("*****"), QStringLiteral("0402") },
            { QStringLiteral("Night Variations"), QStringLiteral("LP"), QStringLiteral("1986"),
                QStringLiteral("42:55"), QStringLiteral("****"), QStringLiteral("0403") } });
    return s.ClosingMark().steps;
}

std::vector<SketchStep> AlbumsByGenre()
{
    Sketch s;
    s.Heading(kStandardHeading);
    s.GroupHeading(QStringLiteral("Genre: Folk"));
    // Owners in a group start at 100, between the group heading at 50 and the titles at 300, so
    // the three levels can be told apart by their indent.
    s.AlbumEntry(100, kHarbor, { WithSlot(kLowTide, QStringLiteral("0112")), kDriftwood });
    s.Blank().GroupHeading(QStringLiteral("Genre: Jazz"));
    s.AlbumEntry(100, QStringLiteral("June Calloway Trio"),
        { { QStringLiteral("Blue Hour Sessions"), QStringLiteral("CD"), QStringLiteral("1962"),
            QStringLiteral("39:50"), QStringLiteral("****"), {} } });
    s.AlbumEntry(100, QStringLiteral("Otis Fairweather"),
        { { QStringLiteral("Late Tram Home"), QStringLiteral("LP"), QStringLiteral("1958"),
            QStringLiteral("36:14"), QStringLiteral("***"), QStringLiteral("0520") } });
    return s.ClosingMark().steps;
}

// Two groups: two artists of one album each, then one artist of two.
std::vector<SketchStep> AlbumsInGroups(const QString& first, const QString& second)
{
    // Both groups use the same sample albums whatever they are called, so one builder serves
    // labels and locations alike; the caller supplies the complete heading, with its "Label: " or
    // "Location: ".
    Sketch s;
    s.Heading(kStandardHeading);
    s.GroupHeading(first);
    s.AlbumEntry(100, kHarbor, { kLowTide });
    s.AlbumEntry(100, kMara, { kCompass });
    s.Blank().GroupHeading(second);
    s.AlbumEntry(100, kOrchard, { kMeadow, kRooms });
    return s.ClosingMark().steps;
}

std::vector<SketchStep> AlbumsByRating()
{
    Sketch s;
    s.Heading(StandardHeading(QStringLiteral("Artist Name/Album Title")));
    s.AlbumEntry(50, kOrchard, { kMeadow });
    // Nothing sorts the samples, so they are listed by falling rating by hand: five stars, four,
    // four, three. The shared kDriftwood has three stars, and the lambda raises a copy to four so
    // that it fits between its neighbours.
    s.AlbumEntry(50, kHarbor, { WithSlot(kLowTide, QStringLiteral("0112")), [] {
                                   Album a = kDriftwood;
                                   a.rating = QStringLiteral("****");
                                   return a;
                               }() });
    s.AlbumEntry(50, kMara, { WithSlot(kCompass, {}) });
    return s.ClosingMark().steps;
}

std::vector<SketchStep> AlbumsBySlot()
{
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Artist/Title") }, { 2680, QStringLiteral("Slot") },
        { 3150, QStringLiteral("Media") }, { 3700, QStringLiteral("Year") },
        { 4170, QStringLiteral("Time") } });
    // AlbumEntry() cannot be used, because here the slot comes straight after the title and the
    // rating is left out. The slot printed is the one in the pair, not the album's own, which lets
    // the samples run from 0120 to 0123 without a gap.
    const auto entry = [&s](const QString& owner, const std::vector<std::pair<Album, QString>>& albums) {
        s.PutLine(50, owner);
        for (const auto& [a, slot] : albums)
            s.Row(
                { { 300, a.title }, { 2700, slot }, { 3200, a.media }, { 3700, a.year }, { 4200, a.time } });
    };
    entry(kHarbor, { { kLowTide, QStringLiteral("0120") } });
    entry(kMara, { { kCompass, QStringLiteral("0121") } });
    entry(kOrchard, { { kMeadow, QStringLiteral("0122") }, { kRooms, QStringLiteral("0123") } });
    return s.ClosingMark().steps;
}

std::vector<SketchStep> AlbumsByTitle()
{
    Sketch s;
    s.Heading(StandardHeading(QStringLiteral("Album Title - Artist Name")));
    // The titles stand in alphabetical order by hand, from "Glass Meadow" to "Paper Compass". A
    // sample added here has to go in its right place, or the sketch no longer shows a list by
    // title.
    const std::vector<std::pair<Album, QString>> albums { { WithSlot(kMeadow, {}), kOrchard },
        { WithSlot(kLowTide, QStringLiteral("0112")), kHarbor }, { kRooms, kOrchard }, { kCompass, kMara } };
    for (const auto& [a, artist] : albums)
        s.Row({ { 50, a.title + QStringLiteral(" - ") + artist }, { 2700, a.media }, { 3200, a.year },
            { 3700, a.time }, { 4200, a.rating }, { 4700, a.slot } });
    return s.ClosingMark().steps;
}

std::vector<SketchStep> AlbumsByYear()
{
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Year / Album Title") }, { 3200, QStringLiteral("Media") },
        { 3670, QStringLiteral("Time") }, { 4150, QStringLiteral("Rating") },
        { 4700, QStringLiteral("Slot") } });
    // The album's own year is not printed on its line; it stands only in the text line above the
    // group. The two are not linked, so an album placed under "Year: 1983" should be a sample of
    // that year.
    const auto album = [&s](const Album& a, const QString& artist) {
        s.Row({ { 300, a.title + QStringLiteral(" by ") + artist }, { 3200, a.media }, { 3700, a.time },
            { 4200, a.rating }, { 4700, a.slot } });
    };
    s.PutLine(50, QStringLiteral("Year: 1983"));
    album(WithSlot(kRooms, {}), kOrchard);
    album({ QStringLiteral("Harvest Wires"), QStringLiteral("LP"), QStringLiteral("1983"),
              QStringLiteral("41:27"), QStringLiteral("**"), QStringLiteral("0207") },
        kOrchard);
    s.Blank().PutLine(50, QStringLiteral("Year: 1994"));
    album(WithSlot(kLowTide, QStringLiteral("0112")), kHarbor);
    album({ QStringLiteral("Quiet Engines"), QStringLiteral("CD"), QStringLiteral("1994"),
              QStringLiteral("50:16"), QStringLiteral("***"), QStringLiteral("0140") },
        kMara);
    return s.ClosingMark().steps;
}

std::vector<SketchStep> AlbumPrices()
{
    struct Priced {
        QString owner;
        Album album;
        // Prices are whole cents, so that the sum is exact. No value means that the price is not
        // known: the column stays blank and the album adds nothing to the total, whereas 0 would
        // print as $0.00.
        std::optional<int> cents;
        int quantity;
        QString condition;
    };
    const std::vector<Priced> albums { { kHarbor, kLowTide, 1299, 1, {} }, { kMara, kCompass, 950, 2, {} },
        { kOrchard, kMeadow, 2400, 1, QStringLiteral("Near Mint") },
        { kOrchard, kRooms, std::nullopt, 1, {} } };
    const auto money = [](int cents) {
        // The cents are padded with a zero to two digits: 1299 gives $12.99, 950 gives $9.50, and
        // 1205 would give $12.05 rather than $12.5.
        return QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };

    Sketch s;
    s.Heading({ { 50, QStringLiteral("Artist/Title") }, { 2650, QStringLiteral("Media") },
        { 3200, QStringLiteral("Year") }, { 3670, QStringLiteral("Price") }, { 4150, QStringLiteral("Qty.") },
        { 4500, QStringLiteral("Condition") } });
    int total = 0;
    QString owner;
    for (const Priced& p : albums) {
        // The name is printed only when it differs from the album before, so albums of one owner
        // must stand next to each other in the list. The variable starts empty, which makes the
        // first album print its owner.
        if (p.owner != owner)
            s.PutLine(50, p.owner);
        owner = p.owner;
        s.Row({ { 300, p.album.title }, { 2700, p.album.media }, { 3200, p.album.year },
            { 3700, p.cents ? money(*p.cents) : QString() }, { 4200, QString::number(p.quantity) },
            { 4600, p.condition } });
        // The quantity counts: 1299 + 2 x 950 + 2400 + 0 = 5599, which is shown as $55.99.
        total += p.cents.value_or(0) * p.quantity;
    }
    // The amount is printed with -1 so that it follows its label directly, however wide the label
    // turns out. The line is left open, as nothing comes after it.
    s.Blank().Put(2900, QStringLiteral("Total Price: ")).Put(-1, money(total));
    return s.steps;
}

std::vector<SketchStep> AddedAlbums()
{
    Sketch s;
    s.Heading(
        { { 50, QStringLiteral("Album Title - Artist Name") }, { 2800, QStringLiteral("Date & Time Added") },
            { 4200, QStringLiteral("Location") }, { 4900, QStringLiteral("Slot") } });
    // The time is a finished text that is neither parsed nor sorted. The calls below keep the
    // order by hand: the higher session number first, and within a session the earlier time first.
    const auto added = [&s](const Album& a, const QString& artist, const QString& when, const QString& slot) {
        s.Row({ { 100, a.title + QStringLiteral(", by ") + artist }, { 2730, when },
            { 4250, QStringLiteral("Home") }, { 4900, slot } });
    };
    s.GroupHeading(QStringLiteral("Session: 12"));
    added(kCompass, kMara, QStringLiteral("3/14/2003 9:41:07 PM"), QStringLiteral("0131"));
    added(kRooms, kOrchard, QStringLiteral("3/14/2003 9:42:55 PM"), QStringLiteral("0132"));
    s.Blank().GroupHeading(QStringLiteral("Session: 11"));
    added(kLowTide, kHarbor, QStringLiteral("2/2/2003 8:05:13 AM"), QStringLiteral("0129"));
    added(kMeadow, kOrchard, QStringLiteral("2/2/2003 8:07:40 AM"), QStringLiteral("0130"));
    return s.ClosingMark().steps;
}

std::vector<SketchStep> LoanedAlbums()
{
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Artist/Title") }, { 2650, QStringLiteral("Media") } });
    s.GroupHeading(QStringLiteral("Borrowed"));
    s.PutLine(100, kHarbor).Row({ { 300, kLowTide.title }, { 2700, kLowTide.media } });
    s.PutLine(100, kMara).Row({ { 300, kCompass.title }, { 2700, kCompass.media } });
    s.Blank().GroupHeading(QStringLiteral("Loaned"));
    s.PutLine(100, kOrchard);
    // The borrower goes into a cell of the title's line and the date onto a line of its own at the
    // same x of 3200, so the two read as one note beside the album.
    s.Row({ { 300, kMeadow.title }, { 2700, kMeadow.media },
        { 3200, QStringLiteral("Lent to Dana Whitfield") } });
    s.PutLine(3200, QStringLiteral("on 6/12/03"));
    s.Row({ { 300, kRooms.title }, { 2700, kRooms.media }, { 3200, QStringLiteral("Lent to Sam Okafor") } });
    s.PutLine(3200, QStringLiteral("on 9/3/03"));
    return s.ShortClosingMark().steps;
}

std::vector<SketchStep> FullAlbumData()
{
    Sketch s;
    s.Heading(kStandardHeading);
    s.PutLine(50, kHarbor);
    // The line is written out instead of using AlbumEntry() because the time is left out here. The
    // rating still stands at 4200, under its heading.
    s.Row({ { 300, kLowTide.title }, { 2700, kLowTide.media }, { 3200, kLowTide.year },
        { 4200, kLowTide.rating } });
    s.Tracks(kLowTideTracks);
    s.Font(QStringLiteral("Arial"), 8).PutLine(1500, QStringLiteral("etc..."));
    // A font step holds until the next one, so the small font has to be set again after the Arial
    // "etc...". It is the same face and size that PaintReportSketch() starts with.
    s.Font(QStringLiteral("Small Fonts"), 6.75);
    // From here on the sketch is placed by absolute positions, not by where the tracks ended. The
    // caption starts 150 below the box's top, at 2150, as it does in the two-column sketch.
    s.Box(100, 2000, 700, 2600);
    s.MoveTo(200, 2150).Put(-1, QStringLiteral("Cover"));
    s.MoveTo(200, 2300).PutLine(-1, QStringLiteral("Image"));
    // This goes back up, above the box that has already been drawn, and the lines that follow run
    // down from there past its side. They start at 775 because the box reaches to 700.
    s.MoveTo(300, 1500).PutLine(
        -1, QStringLiteral("Part 1 of 1    Price: $12.99    Location: Home    Label: Driftwood Records"));
    s.Blank().PutLine(775, QStringLiteral("Borrowed from Lena Ruiz on 4/18/02."));
    s.Blank();
    s.PutLine(775, QStringLiteral("Recorded in one take in a harbour church."));
    s.PutLine(775, QStringLiteral("Second pressing; the sleeve has a small tear."));
    s.PutLine(775, QStringLiteral("Bought at the spring record fair."));
    return s.steps;
}

struct Song {
    QString line; // the entry's texts as the sketch joins them
    int track;
    QString time, slot;
};

std::vector<SketchStep> SongsInOneLine(const std::vector<Song>& songs)
{
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Track Title, Artist & Album") }, { 3350, QStringLiteral("Track") },
        { 4000, QStringLiteral("Time") }, { 4550, QStringLiteral("Slot") } });
    // There is no owner line here, as the artist and the album are already part of the song's
    // text. The track number is never empty, so it always gets its cell.
    for (const Song& song : songs)
        s.Row({ { 50, song.line }, { 3500, QString::number(song.track) }, { 4100, song.time },
            { 4500, song.slot } });
    return s.ClosingMark().steps;
}

const Song kWaltz { QStringLiteral("Cold Water Waltz - Harbor Lights - Low Tide Letters"), 3,
    QStringLiteral("5:21"), QStringLiteral("A0112") };
const Song kBells { QStringLiteral("Harbor Bells - Harbor Lights - Low Tide Letters"), 2,
    QStringLiteral("3:58"), QStringLiteral("A0112") };
const Song kBoats { QStringLiteral("Paper Boats - Mara Quinlan - Paper Compass"), 7, QStringLiteral("4:44"),
    QStringLiteral("B0114") };
const Song kLantern { QStringLiteral("Lantern Street - Harbor Lights - Low Tide Letters"), 4,
    QStringLiteral("3:07"), QStringLiteral("A0112") };

// Groups of song lines under their owner, each closed by "etc...".
std::vector<SketchStep> SongGroups(
    const std::vector<Cell>& heading, const std::vector<std::pair<QString, std::vector<Song>>>& groups)
{
    Sketch s;
    s.Heading(heading);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The blank line only separates groups: none comes before the first, so its owner follows
        // the heading directly.
        if (g > 0)
            s.Blank();
        s.PutLine(50, groups[g].first);
        // A track number of two digits starts 50 further left, so that its last digit comes out
        // near the single ones: track 11 is printed at 3850, track 3 at 3900.
        for (const Song& song : groups[g].second)
            s.Row({ { 300, song.line }, { song.track >= 10 ? 3850.0 : 3900.0, QString::number(song.track) },
                { 4250, song.time }, { 4800, song.slot } });
        s.PutLine(300, QStringLiteral("etc..."));
    }
    return s.steps;
}

std::vector<SketchStep> SongsByArtist()
{
    return SongGroups(
        { { 50, QStringLiteral("Artist/Track Title - Album") }, { 3700, QStringLiteral("Track") },
            { 4200, QStringLiteral("Time") }, { 4800, QStringLiteral("Slot") } },
        { { kHarbor,
              { { QStringLiteral("Cold Water Waltz - Low Tide Letters"), 3, QStringLiteral("5:21"),
                    QStringLiteral("0112") },
                  { QStringLiteral("Harbor Bells - Low Tide Letters"), 2, QStringLiteral("3:58"),
                      QStringLiteral("0112") },
                  { QStringLiteral("Long Way Round - Driftwood Hymns"), 11, QStringLiteral("4:02"),
                      QStringLiteral("0113") } } },
            { kMara,
                { { QStringLiteral("Kitchen Radio - Paper Compass"), 3, QStringLiteral("2:56"),
                      QStringLiteral("0114") },
                    { QStringLiteral("North by Noon - Paper Compass"), 1, QStringLiteral("3:33"),
                        QStringLiteral("0114") },
                    { QStringLiteral("Paper Boats - Paper Compass"), 7, QStringLiteral("4:44"),
                        QStringLiteral("0114") } } } });
}

std::vector<SketchStep> SongsInThreeColumns()
{
    Sketch s;
    const auto songs = [&s](int count) {
        // Rows are always full, so the count is in effect rounded up to a multiple of three: 9
        // gives three rows and 6 gives two, while 7 would also give three and print titles up to
        // 9.
        for (int first = 1; first <= count; first += 3)
            s.Row({ { 150, QStringLiteral("Song Title %1").arg(first) },
                { 2000, QStringLiteral("Song Title %1").arg(first + 1) },
                { 4000, QStringLiteral("Song Title %1").arg(first + 2) } });
    };
    s.Bold(true).Blank().PutLine(50, kHarbor).Bold(false);
    songs(9);
    // The second artist starts where the blank line left x: at the edge.
    s.Blank().Bold(true).PutLine(-1, kMara).Bold(false);
    songs(6);
    return s.steps;
}

std::vector<SketchStep> SongsByComposer()
{
    return SongGroups(
        { { 50, QStringLiteral("Composer/Track Title - Album - Artist") }, { 3700, QStringLiteral("Track") },
            { 4200, QStringLiteral("Time") }, { 4800, QStringLiteral("Slot") } },
        { { QStringLiteral("Ada Brennholt"),
              { { QStringLiteral("Prelude in Grey - Winter Preludes - Clara Voss"), 1, QStringLiteral("3:40"),
                    QStringLiteral("0301") },
                  { QStringLiteral("Snowlight - Winter Preludes - Clara Voss"), 4, QStringLiteral("2:51"),
                      QStringLiteral("0301") },
                  { QStringLiteral("Thaw - Winter Preludes - Clara Voss"), 12, QStringLiteral("5:09"),
                      QStringLiteral("0301") } } },
            { QStringLiteral("Felix Marrow"),
                { { QStringLiteral("Air for Low Strings - Songs for Strings - Halden Quartet"), 2,
                      QStringLiteral("6:18"), QStringLiteral("0310") },
                    { QStringLiteral("Reel in D - Songs for Strings - Halden Quartet"), 5,
                        QStringLiteral("3:22"), QStringLiteral("0310") } } } });
}

std::vector<SketchStep> SongList()
{
    Sketch s;
    s.Blank();
    const auto song = [](int n) { return QStringLiteral("Song Title %1 - Artist name").arg(n); };
    // The numbers run down the columns, not across: the left one holds 1 to 4 and the right one 5
    // to 8, so the first row shows 1 and 5.
    for (int i = 1; i <= 4; ++i)
        s.Row({ { 150, song(i) }, { 2300, song(i + 4) } });
    return s.steps;
}

// Songs over two lines, the second led out with periods past the right edge.
std::vector<SketchStep> SongsWithLeaders(const QString& lastHeading, const QStringList& lastColumn)
{
    struct Entry {
        QString title, track, slot, owner;
        // Counted for each entry by itself, because the owner texts before the periods differ in
        // width. A changed owner may need another count.
        int periods;
    };
    const std::vector<Entry> entries {
        { QStringLiteral("Cold Water Waltz"), QStringLiteral("3"), QStringLiteral("S112"),
            QStringLiteral("Harbor Lights - Low Tide Letters"), 87 },
        { QStringLiteral("Paper Boats"), QStringLiteral("7"), QStringLiteral("S114"),
            QStringLiteral("Mara Quinlan - Paper Compass"), 93 },
        { QStringLiteral("Orchard Gate"), QStringLiteral("5"), QStringLiteral("S203"),
            QStringLiteral("The Tin Orchard - Glass Meadow"), 94 },
    };
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Track Title / Artist & Album") }, { 3200, QStringLiteral("Track #") },
        { 4000, QStringLiteral("Slot") }, { 4650, lastHeading } });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The last column is matched to the entries by place, without a check, so the caller must
        // pass at least as many texts as there are entries, which is three.
        s.Row({ { 50, e.title }, { 3400, e.track }, { 4000, e.slot }, { 4700, lastColumn[qsizetype(i)] } });
        s.PutLine(300, e.owner + QStringLiteral("  ") + QString(e.periods, QLatin1Char('.')));
    }
    return s.ClosingMark().steps;
}

std::vector<SketchStep> PlayLists(bool withFiles)
{
    struct Entry {
        QString title, time, file;
    };
    const std::vector<Entry> sunday {
        { QStringLiteral("Salt on the Window"), QStringLiteral("4:12"),
            QStringLiteral("~/Music/Harbor Lights/01 Salt on the Window.ogg") },
        { QStringLiteral("North by Noon"), QStringLiteral("3:33"),
            QStringLiteral("~/Music/Mara Quinlan/01 North by Noon.ogg") },
        { QStringLiteral("Glass Meadow"), QStringLiteral("6:02"),
            QStringLiteral("~/Music/The Tin Orchard/03 Glass Meadow.ogg") },
        { QStringLiteral("Harbor Bells"), QStringLiteral("3:58"),
            QStringLiteral("~/Music/Harbor Lights/02 Harbor Bells.ogg") },
    };
    const std::vector<Entry> road {
        { QStringLiteral("Paper Boats"), QStringLiteral("4:44"),
            QStringLiteral("~/Music/Mara Quinlan/07 Paper Boats.ogg") },
        { QStringLiteral("Lantern Street"), QStringLiteral("3:07"),
            QStringLiteral("~/Music/Harbor Lights/04 Lantern Street.ogg") },
        { QStringLiteral("Kitchen Radio"), QStringLiteral("2:56"), {} },
        { QStringLiteral("Late Tram Home"), QStringLiteral("5:40"), {} },
    };
    Sketch s;
    s.Heading({ { 50, QStringLiteral("Play List Name / Song Titles") }, { 3200, QStringLiteral("Time") },
        { 4000, QStringLiteral("Notes") } });
    // The count is given apart from the entries so that a list can be cut short; it must not be
    // larger than the number of entries.
    const auto list = [&](const QString& name, const std::vector<Entry>& entries, std::size_t count) {
        s.PutLine(50, name);
        for (std::size_t i = 0; i < count; ++i) {
            s.Row({ { 300, entries[i].title }, { 3200, entries[i].time } });
            // An entry without a file gets no second line, even in the version with files, as
            // "Kitchen Radio" shows.
            if (withFiles && !entries[i].file.isEmpty())
                s.PutLine(500, entries[i].file);
        }
    };
    list(QStringLiteral("Sunday Morning"), sunday, 4);
    s.Blank();
    // File names take up extra lines, so the second list stops after three entries there: a name,
    // two entries of two lines and one of a single line. Without files all four are shown, and the
    // room left takes an "etc..." as well.
    list(QStringLiteral("Road Trip"), road, withFiles ? 3 : 4);
    if (!withFiles)
        s.Blank().PutLine(300, QStringLiteral("  etc..."));
    return s.steps;
}

std::vector<SketchStep> Statistics(const QString& second)
{
    Sketch s;
    // This sketch is a description rather than a miniature: it has no heading, and its text starts
    // at y 900 instead of at the top.
    s.MoveTo(100, 900).PutLine(-1, QStringLiteral("Shows total number of Artists, Albums, and Tracks."));
    s.Blank().PutLine(100, second);
    return s.steps;
}

const std::array<std::vector<SketchStep>, kReportSketchCount>& Sketches()
{
    // The table is built at the first call and kept from then on. The builders copy this file's
    // sample constants, so that first call must come after those have been set up, not from the
    // start-up code of another global. A sketch's number is its place counted from 1, so an entry
    // put in the middle renumbers those after it. Too many entries do not compile; too few leave
    // empty sketches at the end.
    static const std::array<std::vector<SketchStep>, kReportSketchCount> sketches {
        ArtistAlbums(), // 1
        ArtistAlbumTracks(),
        TwoColumnAlbums(),
        AlbumTrackList(),
        ComposerAlbums(), // 5
        AlbumsByGenre(),
        AlbumsInGroups(QStringLiteral("Label: Driftwood Records"), QStringLiteral("Label: Northlight")),
        AlbumsInGroups(
            QStringLiteral("Location: Living Room Shelf"), QStringLiteral("Location: Attic Box 2")),
        AlbumsByRating(),
        AlbumsBySlot(), // 10
        AlbumsByTitle(),
        AlbumsByYear(),
        AlbumPrices(),
        AddedAlbums(),
        LoanedAlbums(), // 15
        FullAlbumData(),
        SongsInOneLine({ kWaltz, kBells, kBoats }),
        SongsByArtist(),
        SongsInThreeColumns(),
        SongsByComposer(), // 20
        SongList(),
        SongsWithLeaders(QStringLiteral("Rating"),
            { QStringLiteral("*****"), QStringLiteral("****"), QStringLiteral("***") }),
        SongsInOneLine({ kLantern, kBells, kBoats }),
        SongsWithLeaders(
            QStringLiteral("BPM"), { QStringLiteral("72"), QStringLiteral("96"), QStringLiteral("128") }),
        PlayLists(false), // 25
        PlayLists(true),
        Statistics(QStringLiteral("Displays number of albums by Genre and Sub-Genre.")),
        Statistics(QStringLiteral("Displays number of albums by Media Type.")),
    };
    return sketches;
}

} // namespace

void DrawReportSketch(Canvas& canvas, int number)
{
    // Numbers start at 1 and the table at 0. The check has to come before the lookup, which does
    // not test its index; a 0, used for "no sketch", draws nothing.
    if (number < 1 || number > kReportSketchCount)
        return;
    using Kind = SketchStep::Kind;
    for (const SketchStep& step : Sketches()[std::size_t(number - 1)]) {
        // Read before the step is carried out, because MoveDown and BoxBelow count from the y that
        // the steps before them have left. From a y of 1000, a MoveDown by -450 goes to 550 and a
        // BoxBelow of height 600 reaches down to 1600.
        const QPointF at = canvas.Position();
        switch (step.kind) {
        case Kind::Print:
            canvas.Print(step.text);
            break;
        case Kind::PrintLine:
            canvas.PrintLine(step.text);
            break;
        case Kind::NewLine:
            canvas.NewLine();
            break;
        case Kind::SetX:
            canvas.SetX(step.x);
            break;
        case Kind::SetPosition:
            canvas.SetPosition(step.x, step.y);
            break;
        case Kind::MoveDown:
            canvas.SetPosition(step.x, at.y() + step.y);
            break;
        case Kind::BoldOn:
        case Kind::BoldOff:
            canvas.SetBold(step.kind == Kind::BoldOn);
            break;
        case Kind::Font:
            // For this kind x holds the size in points, not a position.
            canvas.SetFont(step.text, step.x);
            break;
        case Kind::Line:
            canvas.Line(QPointF(step.x, step.y), QPointF(step.x2, step.y2));
            break;
        case Kind::Box:
            canvas.Box(QPointF(step.x, step.y), QPointF(step.x2, step.y2));
            break;
        case Kind::BoxBelow:
            canvas.Box(QPointF(step.x, at.y()), QPointF(step.x2, at.y() + step.y2));
            break;
        }
    }
}

void PaintReportSketch(QPainter& painter, int number)
{
    // The font and other settings made through the canvas would otherwise stay on the caller's
    // painter.
    painter.save();
    PainterCanvas canvas(painter, QSizeF(kReportSketchWidth, kReportSketchHeight));
    canvas.Clear();
    // This is the font of every sketch until it sets another, so it must be in place before the
    // first step is replayed.
    canvas.SetFont(QStringLiteral("Small Fonts"), 6.75);
    DrawReportSketch(canvas, number);
    painter.restore();
}

QImage RenderReportSketch(int number, double logicalDpi, qreal devicePixelRatio)
{
    const QSize pixels(
        TwipsToPixels(kReportSketchWidth, logicalDpi), TwipsToPixels(kReportSketchHeight, logicalDpi));
    // The size is first worked out in logical pixels and then multiplied by the device ratio, so
    // that the sketch stays sharp on dense screens. At 96 dpi the heading rule of 5265 twips is
    // 351 logical pixels long, and at a ratio of 2 it covers 702 real ones.
    QImage image(pixels * devicePixelRatio, QImage::Format_RGB32);
    // Set before the painter is opened, so that the painter works in logical pixels and the scale
    // below needs to deal with twips alone.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels, so without this the parts no step touches could show
    // anything.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // An inch has 1440 twips, so at 96 dpi this scales by 1/15 and 1440 units become 96 pixels.
    // From here on the painter takes coordinates in twips, as the steps give them.
    painter.scale(logicalDpi / 1440.0, logicalDpi / 1440.0);
    PaintReportSketch(painter, number);
    return image;
}

} // namespace alv
