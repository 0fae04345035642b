// Draws the class library's button pictures (kvadd … kvcopy) as 32×32 PNG
// files into the folder given; scripts/draw-pictures runs it into ui/jpg.
//   ui_draw_pictures FOLDER [SHEET.png]   SHEET: all of them enlarged, to look at
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Shared by the pictures, so changing a value here recolours each one that uses it at the next
// run. Darker outlines are derived with darker(): darker(130) divides the brightness by 1.3.
const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kPaper(0xfb, 0xfc, 0xfe);
const QColor kGreen(0x2e, 0x9d, 0x4f);
const QColor kRed(0xd2, 0x3b, 0x34);
const QColor kBlue(0x2f, 0x6f, 0xc0);
const QColor kAmber(0xe8, 0xa3, 0x1c);

// Round caps reach half the pen width past a line's end points, so coordinates near the edge of
// the 32-unit canvas must leave room for them.
QPen ink(qreal w = 1.6, QColor c = kInk) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet with a folded corner.
void page(QPainter &p, QRectF r)
{
    QPainterPath path;
    // Size of the cut corner. The outline skips the top right corner by this much, and the
    // polyline further down draws the flap inside the cut.
    const qreal f = 6;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(ink(1.4));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f),
                              QPointF(r.right(), r.top() + f)}));
    p.setPen(ink(1.2, QColor(0x9a, 0xa5, 0xb1)));
    // Text lines start 9 below the top, which clears the 6-unit fold, and stop short of the bottom
    // edge. For the page {5, 3, 17, 23} top is 3 and bottom 26, so they fall at y = 12, 16 and 20.
    for (qreal y = r.top() + 9; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - 3.5, y));
}

// The white ring separates the disc from what lies beneath, so the badge must be painted after the
// page or grid and before its sign. Radius 7.5 plus half the pen reaches 8.25 from the centre: at
// 23 that ends at 31.25, just inside the canvas.
void badge(QPainter &p, QPointF c, QColor colour)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(c, 7.5, 7.5);
}

void plus(QPainter &p, QPointF c, qreal r)
{
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
}

void cross(QPainter &p, QPointF c, qreal r, QColor colour = Qt::white, qreal w = 2.4)
{
    p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

// The stroke is laid out around c in proportions of s. With c = (16, 16.5) and s = 6.5 it runs
// from (9.5, 16.5) down to about (13.8, 21) and up to about (22.5, 12).
void check(QPainter &p, QPointF c, qreal s, QColor colour, qreal w)
{
    p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({c + QPointF(-s, 0), c + QPointF(-s / 3, s * 0.7), c + QPointF(s, -s * 0.7)}));
}

// A filled triangle pointing left (dir -1) or right (dir 1).
void triangle(QPainter &p, qreal x, qreal dir)
{
    p.setPen(ink(1.2, kBlue.darker(130)));
    p.setBrush(kBlue);
    // x is the tip, and the base lies 10 units behind it: x = 12 with dir -1 gives a base at 22, x
    // = 20 with dir 1 a base at 10.
    p.drawPolygon(QPolygonF({QPointF(x, 16), QPointF(x - dir * 10, 8), QPointF(x - dir * 10, 24)}));
}

void bar(QPainter &p, qreal x)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue.darker(120));
    // Centred on x and spanning y 8 to 24, the same height as the triangle it stands beside.
    p.drawRoundedRect(QRectF(x - 1.75, 8, 3.5, 16), 1, 1);
}

void grid(QPainter &p, QRectF r, int rows)
{
    p.setPen(ink(1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(QColor(0xd8, 0xe4, 0xf3));
    // The height is split into rows + 1 equal bands, the first being the tinted heading.
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / (rows + 1)));
    const qreal h = r.height() / (rows + 1);
    p.setPen(ink(1.0, QColor(0x9a, 0xa5, 0xb1)));
    // Starts at 2 because the heading's own outline already draws the first divider. For {3, 5,
    // 26, 22} with 4 rows a band is 4.4 high, so the lines fall at 13.8, 18.2 and 22.6.
    for (int i = 2; i <= rows; ++i)
        p.drawLine(QPointF(r.left(), r.top() + h * i), QPointF(r.right(), r.top() + h * i));
    p.drawLine(QPointF(r.left() + r.width() / 3, r.top() + h), QPointF(r.left() + r.width() / 3, r.bottom()));
}

// The name becomes the file name without its ending. The function may leave pen and brush as it
// likes, since main gives each picture a new painter.
struct Picture {
    const char *name;
    std::function<void(QPainter &)> draw;
};

// The order here is the order on the sheet, whose width follows the number of entries. Within an
// entry later shapes cover earlier ones, so the order of calls matters.
const Picture kPictures[] = {
    {"kvadd", [](QPainter &p) { page(p, {5, 3, 17, 23}); badge(p, {22, 22}, kGreen); plus(p, {22, 22}, 4); }},
    {"kvlocate",
     [](QPainter &p) {
         p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
         // The handle goes first so that the lens, painted next, covers its rounded upper end.
         p.drawLine(QPointF(19, 19), QPointF(27, 27));
         p.setPen(ink(2.2));
         p.setBrush(QColor(0xcf, 0xe3, 0xf7));
         p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
         p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
         // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock; this
         // highlight runs from 100 to 170 degrees, at the upper left.
         p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
     }},
    {"kvedit",
     [](QPainter &p) {
         page(p, {4, 3, 17, 23});
         p.save();
         // Moving before turning keeps the pivot at (20, 18), so the pencil can be drawn upright
         // around the origin. Its point at (0, 8) lands near (14.3, 23.7), at the lower left.
         p.translate(20, 18);
         p.rotate(45);
         p.setPen(ink(1.2));
         p.setBrush(kAmber);
         p.drawRect(QRectF(-2.8, -13, 5.6, 16));
         p.setBrush(QColor(0xf0, 0xd9, 0xb5));
         p.drawPolygon(QPolygonF({QPointF(-2.8, 3), QPointF(2.8, 3), QPointF(0, 8)}));
         p.setBrush(kRed);
         p.drawRect(QRectF(-2.8, -15.5, 5.6, 2.5));
         p.restore();
     }},
    {"kvdelete", [](QPainter &p) { page(p, {5, 3, 17, 23}); badge(p, {22, 22}, kRed); cross(p, {22, 22}, 3.2); }},
    {"kvclose",
     [](QPainter &p) {
         p.setPen(ink(1.4));
         p.setBrush(QColor(0xc9, 0x9a, 0x6b));
         p.drawRect(QRectF(5, 4, 13, 24));
         p.setBrush(kAmber.darker(110));
         p.drawEllipse(QPointF(15, 16.5), 1.3, 1.3);
         p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.drawLine(QPointF(17, 16), QPointF(28, 16));
         p.drawPolyline(QPolygonF({QPointF(24, 11.5), QPointF(28.5, 16), QPointF(24, 20.5)}));
     }},
    {"kvsave",
     [](QPainter &p) {
         QPainterPath body;
         body.moveTo(4, 4);
         body.lineTo(24, 4);
         body.lineTo(28, 8);
         body.lineTo(28, 28);
         body.lineTo(4, 28);
         body.closeSubpath();
         p.setPen(ink(1.4, kBlue.darker(150)));
         p.setBrush(kBlue);
         p.drawPath(body);
         p.setBrush(kPaper);
         p.drawRect(QRectF(8, 4, 14, 9));
         p.setBrush(kBlue.darker(140));
         p.drawRect(QRectF(17, 5.5, 3, 6));
         p.setBrush(QColor(0xe9, 0xee, 0xf4));
         p.drawRect(QRectF(8, 17, 16, 11));
     }},
    {"kvundo",
     [](QPainter &p) {
         p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         // A negative span runs clockwise: from 100 degrees over the right side and the bottom to
         // -150, leaving the left open for the arrowhead.
         p.drawArc(QRectF(7, 8, 19, 17), 100 * 16, -250 * 16);
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawPolygon(QPolygonF({QPointF(3.5, 10), QPointF(12.5, 4.5), QPointF(12.5, 15.5)}));
     }},
    {"kvprint",
     [](QPainter &p) {
         p.setPen(ink(1.3));
         p.setBrush(kPaper);
         p.drawRect(QRectF(9, 3, 14, 9));
         p.setBrush(QColor(0x8c, 0x97, 0xa4));
         p.drawRoundedRect(QRectF(3, 11, 26, 12), 2.5, 2.5);
         p.setBrush(kPaper);
         // Painted after the casing so that the printed sheet lies over its lower edge, while the
         // blank sheet above is tucked behind it.
         p.drawRect(QRectF(9, 19, 14, 10));
         p.setPen(ink(1.0, QColor(0x9a, 0xa5, 0xb1)));
         p.drawLine(QPointF(11.5, 23), QPointF(20.5, 23));
         p.drawLine(QPointF(11.5, 26), QPointF(18, 26));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
     }},
    {"kvsource",
     [](QPainter &p) {
         // a gear: the adjust programs
         p.save();
         p.translate(16, 16);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x6f, 0x7b, 0x89));
         QPainterPath gear;
         // The teeth overlap the disc between radius 6 and 9.5. The default odd-even rule would
         // leave holes there; winding fill merges them into one shape.
         gear.setFillRule(Qt::WindingFill);
         for (int i = 0; i < 8; ++i) {
             QPainterPath tooth;
             tooth.addRoundedRect(QRectF(-2.6, -13, 5.2, 7), 1, 1);
             // The rotation is about the origin, which the translate above has put at the
             // picture's centre; eight steps of 45 degrees close the circle.
             gear.addPath(QTransform().rotate(i * 45).map(tooth));
         }
         gear.addEllipse(QPointF(0, 0), 9.5, 9.5);
         p.drawPath(gear);
         p.setPen(ink(1.2));
         p.setBrush(kPaper);
         p.drawEllipse(QPointF(0, 0), 4, 4);
         p.restore();
     }},
    {"kvtop", [](QPainter &p) { bar(p, 9); triangle(p, 12, -1); }},
    {"kvback", [](QPainter &p) { triangle(p, 11, -1); }},
    {"kvnext", [](QPainter &p) { triangle(p, 21, 1); }},
    {"kvend", [](QPainter &p) { bar(p, 23); triangle(p, 20, 1); }},
    {"kvbrowse", [](QPainter &p) { grid(p, {3, 5, 26, 22}, 4); }},
    {"kvsure",
     [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
         check(p, {16, 16.5}, 6.5, Qt::white, 3.2);
     }},
    {"kvquit",
     [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
         cross(p, {16, 16}, 5.5, Qt::white, 3.2);
     }},
    {"kvinst",
     [](QPainter &p) {
         grid(p, {2, 4, 21, 20}, 3);
         badge(p, {23, 23}, kGreen);
         plus(p, {23, 23}, 4);
     }},
    {"kvcutter",
     [](QPainter &p) {
         // scissors
         p.setPen(ink(2.2, kInk));
         p.setBrush(Qt::NoBrush);
         p.drawLine(QPointF(9, 4), QPointF(21, 21));
         p.drawLine(QPointF(23, 4), QPointF(11, 21));
         p.setPen(ink(2.2, kRed));
         p.setBrush(QColor(0xfb, 0xe3, 0xe1));
         // The finger rings come after the blades and hide their lower ends.
         p.drawEllipse(QPointF(9, 24), 4.5, 4.5);
         p.drawEllipse(QPointF(23, 24), 4.5, 4.5);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         p.drawEllipse(QPointF(16, 12.6), 1.5, 1.5);
     }},
    {"kvcopy", [](QPainter &p) { page(p, {4, 3, 16, 20}); page(p, {12, 9, 16, 20}); }},
};

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object is built, as Qt picks its platform plugin there.
    // With offscreen the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    // Each picture takes a 96-pixel square plus an 8-pixel gap, with 8 more for the left margin:
    // 19 pictures give 1984. The height is 8 + 96 + 8.
    QImage sheet(int(std::size(kPictures)) * 104 + 8, 112, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter sp(&sheet);
    int x = 8;
    for (const Picture &pic : kPictures) {
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before painting; what no shape
        // touches stays transparent in the PNG.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        pic.draw(p);
        // Painting must be finished before the image is saved and copied to the sheet.
        p.end();
        const QString file = out.filePath(QString::fromLatin1(pic.name) + QStringLiteral(".png"));
        // The first failed write ends the run with status 1: files already written stay, the rest
        // and the sheet are not produced. Wrong usage returns 2 instead.
        if (!img.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // Enlarged three times without smoothing, so single pixels can be judged.
        sp.drawImage(QRect(x, 8, 96, 96), img);
        x += 104;
    }
    sp.end();
    // The sheet is composed on every run but written only when a second argument names its file.
    if (argc > 2)
        sheet.save(QString::fromLocal8Bit(argv[2]), "PNG");
    return 0;
}
