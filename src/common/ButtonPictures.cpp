/*
 * Draws the button icons as vector shapes, so that they can be painted at whatever size is asked
 * for. ButtonPicture looks a name up in a table of drawing functions and wraps the one found in an
 * icon engine, which maps the 100 x 100 square of the drawing onto the target rectangle and calls
 * it. The functions share one painter state: helpers such as Disc and Plus leave their pen and
 * brush set, so a drawing has to set its own again after calling them. Later shapes cover earlier
 * ones, which makes the order of the calls part of the picture.
 */
#include "common/ButtonPictures.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace alv {

namespace {

// Draws into a 100 x 100 square scaled to the requested rectangle.
using Drawing = std::function<void(QPainter&)>;

class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(Drawing drawing) : mDrawing(std::move(drawing)) { }

    // Width and height are scaled apart, so a rectangle that is not square stretches the picture.
    // At 25 x 25 the factor is 0.25 and the point (40, 80) lands 10 right and 20 down from the
    // corner. The save and restore keep the drawing's transform, pen and opacity from reaching
    // whatever the caller paints next.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 100.0, rect.height() / 100.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        mDrawing(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined until filled, and the drawings leave much of the
        // square unpainted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(mDrawing); }

private:
    Drawing mDrawing;
};

const QColor kOutline(60, 60, 70);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kBlue(50, 100, 190);

// The width is in units of the 100 x 100 square and scales with the picture: the default 4 is one
// pixel wide in a 25 pixel icon.
QPen Outline(double width = 4)
{
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Disc(QPainter& p, QPointF centre, double radius)
{
    // The focal point lies a third of the radius up and to the left of the centre, which puts the
    // highlight there: for centre (42, 42) and radius 36 it is (30, 30).
    QRadialGradient shine(centre, radius, centre - QPointF(radius / 3, radius / 3));
    shine.setColorAt(0, QColor(250, 250, 255));
    shine.setColorAt(0.6, QColor(200, 205, 220));
    shine.setColorAt(1, QColor(160, 170, 190));
    p.setPen(Outline());
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius / 4, radius / 4);
}

// Here `size` is the radius of the green disc. With 20 the white bars reach 10 from the centre and
// are about 7.7 thick, so even with their round caps they end near 14, inside the disc.
void Plus(QPainter& p, QPointF centre, double size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(centre, size, size);
    p.setPen(QPen(Qt::white, size / 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(size / 2, 0), centre + QPointF(size / 2, 0));
    p.drawLine(centre - QPointF(0, size / 2), centre + QPointF(0, size / 2));
}

void Details(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 6, 58, 78));
    p.setPen(Outline(5));
    for (double y : { 22.0, 36.0, 50.0 })
        p.drawLine(QPointF(24, y), QPointF(62, y));
    p.setPen(QPen(kBlue, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(74, 74), QPointF(92, 92));
    // The lens comes after the page and the handle. Its fill is partly transparent, so the text
    // lines still show through, and its rim covers the handle's start, which lies about 17 from
    // the lens centre against a radius of 18.
    p.setPen(QPen(kBlue, 6));
    p.setBrush(QColor(220, 235, 255, 200));
    p.drawEllipse(QPointF(62, 62), 18, 18);
}

void AutoInput(QPainter& p)
{
    Disc(p, QPointF(42, 42), 36);
    p.setPen(QPen(kBlue, 4));
    p.setBrush(QColor(120, 180, 240));
    const QPointF globe(72, 72);
    p.drawEllipse(globe, 22, 22);
    p.drawEllipse(globe, 9, 22);
    p.drawLine(globe - QPointF(22, 0), globe + QPointF(22, 0));
}

void Play(QPainter& p)
{
    Disc(p, QPointF(42, 50), 38);
    QPainterPath triangle;
    triangle.moveTo(58, 30);
    triangle.lineTo(96, 54);
    triangle.lineTo(58, 78);
    triangle.closeSubpath();
    // The white edge sets the triangle off from the disc it overlaps.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGreen);
    p.drawPath(triangle);
}

void Resort(QPainter& p)
{
    p.setPen(QPen(kOutline, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 20), QPointF(30, 20));
    p.drawLine(QPointF(10, 48), QPointF(46, 48));
    p.drawLine(QPointF(10, 76), QPointF(62, 76));
    p.setPen(QPen(kBlue, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(82, 10), QPointF(82, 88));
    p.drawPolyline(QPolygonF { QPointF(68, 72), QPointF(82, 88), QPointF(96, 72) });
}

void AddAlbum(QPainter& p)
{
    Disc(p, QPointF(42, 42), 38);
    Plus(p, QPointF(74, 74), 20);
}

void AddArtist(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QPointF(40, 26), 18, 18);
    p.setBrush(kBlue);
    QPainterPath body;
    body.moveTo(8, 92);
    // The curve does not reach its control points: at its middle y is (92 + 3 * 50 + 3 * 50 + 92)
    // / 8 = 60.5, so the shoulders stay clear of the head, which ends at 44.
    body.cubicTo(8, 50, 72, 50, 72, 92);
    body.closeSubpath();
    p.drawPath(body);
    Plus(p, QPointF(76, 70), 20);
}

void Catalog(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(26, 78), 15, 11);
    p.drawEllipse(QPointF(74, 68), 15, 11);
    p.setPen(QPen(kOutline, 7, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(38, 78), QPointF(38, 14));
    p.drawLine(QPointF(86, 68), QPointF(86, 6));
    p.setPen(Qt::NoPen);
    // The beam is filled with the brush still set from the note heads. It is 16 high and covers
    // the tops of both stems, hiding their flat ends.
    QPainterPath beam;
    beam.moveTo(35, 10);
    beam.lineTo(89, 2);
    beam.lineTo(89, 18);
    beam.lineTo(35, 26);
    beam.closeSubpath();
    p.drawPath(beam);
}

void Delete(QPainter& p)
{
    p.setPen(QPen(kRed, 16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(82, 82));
    p.drawLine(QPointF(82, 18), QPointF(18, 82));
}

// All measures follow from `size`, with `head` the centre of the note's head. For head (30, 70)
// and size 26 the stem stands at x 41.7, just inside the head's right edge at 44.3, and rises from
// y 70 to 18, where the flag starts.
void Note(QPainter& p, QPointF head, double size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(head, size * 0.55, size * 0.4);
    p.setPen(QPen(kOutline, size / 4, Qt::SolidLine, Qt::FlatCap));
    const QPointF top(head.x() + size * 0.45, head.y() - size * 2);
    p.drawLine(QPointF(top.x(), head.y()), top);
    p.drawLine(top, top + QPointF(size * 0.6, size * 0.5));
}

void AddTrack(QPainter& p)
{
    Note(p, QPointF(30, 70), 26);
    Plus(p, QPointF(74, 74), 20);
}

void MoveTracks(QPainter& p)
{
    p.setPen(QPen(kOutline, 9, Qt::SolidLine, Qt::RoundCap));
    for (double y : { 20.0, 50.0, 80.0 })
        p.drawLine(QPointF(10, y), QPointF(56, y));
    p.setPen(QPen(kBlue, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(80, 12), QPointF(80, 88));
    p.drawPolyline(QPolygonF { QPointF(68, 26), QPointF(80, 12), QPointF(92, 26) });
    p.drawPolyline(QPolygonF { QPointF(68, 74), QPointF(80, 88), QPointF(92, 74) });
}

void Print(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 8, 48, 34));
    p.setBrush(QColor(190, 195, 205));
    // Drawn over the sheet above, whose last 4 units it hides, so the paper seems to go into the
    // printer. The lower sheet follows and lies over the body, as if coming out.
    p.drawRoundedRect(QRectF(8, 38, 84, 36), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 62, 48, 30));
    p.setPen(Outline(3));
    for (double y : { 72.0, 82.0 })
        p.drawLine(QPointF(34, y), QPointF(66, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(80, 48), 4, 4);
}

void Collapse(QPainter& p)
{
    p.setPen(QPen(kOutline, 4, Qt::DotLine));
    p.drawLine(QPointF(24, 40), QPointF(24, 84));
    p.drawLine(QPointF(24, 84), QPointF(60, 84));
    p.setPen(Outline());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 8, 32, 32));
    p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 24), QPointF(32, 24));
    p.setPen(Outline(8));
    p.drawLine(QPointF(52, 24), QPointF(92, 24));
    p.drawLine(QPointF(68, 84), QPointF(92, 84));
}

void Close(QPainter& p)
{
    p.setPen(QPen(kRed, 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // An arc open at the top (angles in 1/16 degree), and the bar through the gap.
    p.drawArc(QRectF(14, 16, 72, 72), 120 * 16, -240 * 16);
    p.drawLine(QPointF(50, 8), QPointF(50, 48));
}

} // namespace

QIcon ButtonPicture(const QString& name)
{
    static const QHash<QString, void (*)(QPainter&)> drawings = {
        { QStringLiteral("details"), Details },
        { QStringLiteral("autoinput"), AutoInput },
        { QStringLiteral("play"), Play },
        { QStringLiteral("resort"), Resort },
        { QStringLiteral("addalbum"), AddAlbum },
        { QStringLiteral("addartist"), AddArtist },
        { QStringLiteral("catalog"), Catalog },
        { QStringLiteral("delete"), Delete },
        { QStringLiteral("collapse"), Collapse },
        { QStringLiteral("close"), Close },
        { QStringLiteral("addtrack"), AddTrack },
        { QStringLiteral("movetracks"), MoveTracks },
        { QStringLiteral("print"), Print },
    };
    // The match is exact, case included, and an unknown name gives a null icon. The table is built
    // on the first call, and a new picture needs an entry there besides its function.
    const auto found = drawings.constFind(name);
    if (found == drawings.constEnd())
        return {};
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new DrawnIconEngine(*found));
}

} // namespace alv
