// The structure drawing: scaling into each kind of picture, the bond shapes,
// the labels with their hydrogens, charges and numbers, and the colours.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "chemcore/Structure.h"
#include "chemdraw/MoleculePainter.h"

using namespace chemdraw;
using chemcore::Structure;

namespace {

struct AtomSpec {
  const char* symbol;
  double x, y;
  int charge = 0;
};
struct BondSpec {
  int first, second, type = 1, stereo = 0;
};

// A structure with its implicit hydrogens, as a read leaves it.
Structure structure(std::initializer_list<AtomSpec> atoms, std::initializer_list<BondSpec> bonds) {
  Structure s;
  for (const AtomSpec& a : atoms) {
    auto& atom = s.atoms[++s.A];
    atom.symbol = a.symbol;
    atom.X = a.x;
    atom.Y = a.y;
    atom.charge = static_cast<std::uint8_t>(a.charge);
    // Valences and weights of the few elements used here.
    const std::string sym = a.symbol;
    if (sym == "C") atom.valences = {0, 4, 0, 0, 0}, atom.group = 4, atom.atomicWeight = 12.011;
    if (sym == "N") atom.valences = {0, 3, 5, 0, 0}, atom.group = 5, atom.atomicWeight = 14.0067;
    if (sym == "O") atom.valences = {0, 2, 0, 0, 0}, atom.group = 6, atom.atomicWeight = 15.9994;
    if (sym == "Cl") atom.valences = {0, 1, 3, 5, 7}, atom.group = 7, atom.atomicWeight = 35.453;
    if (sym == "Cu") atom.valences = {0, 1, 2, 0, 0}, atom.group = 1, atom.atomicWeight = 63.546;
    if (sym == "Fe") atom.valences = {0, 2, 3, 4, 6}, atom.group = 8, atom.atomicWeight = 55.847;
  }
  for (const BondSpec& b : bonds) {
    auto& bond = s.bonds[++s.B];
    bond.first = static_cast<std::uint16_t>(b.first);
    bond.second = static_cast<std::uint16_t>(b.second);
    bond.type = static_cast<std::uint8_t>(b.type);
    bond.stereo = static_cast<std::uint8_t>(b.stereo);
  }
  chemcore::ComputeImplicitHydrogens(s);
  return s;
}

// Three atoms: (0,0), (2,0) and (1,1).
Structure triangle() { return structure({{"C", 0, 0}, {"C", 2, 0}, {"C", 1, 1}}, {{1, 2}, {2, 3}}); }

// Ten atoms along X = 0..9 at Y = 0, the last at Y = 3.
Structure tenAtoms() {
  Structure s = structure({}, {});
  for (int i = 1; i <= 10; ++i) {
    s.A = static_cast<std::uint16_t>(i);
    s.atoms[i].symbol = "C";
    s.atoms[i].X = i - 1;
    s.atoms[i].Y = i == 10 ? 3 : 0;
  }
  return s;
}

QImage whiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

std::vector<DrawnText> draw(MoleculePainter& painter, QImage& image, const Structure& s, PictureKind kind) {
  std::vector<DrawnText> log;
  painter.setTextLog(&log);
  QPainter p(&image);
  painter.MoleculeDraw(p, s, kind, image.rect());
  painter.setTextLog(nullptr);
  return log;
}

const DrawnText* findText(const std::vector<DrawnText>& log, const QString& text, int nth = 0) {
  for (const DrawnText& t : log)
    if (t.text == text && nth-- == 0) return &t;
  return nullptr;
}

// The rules' rounding: to the nearest integer, halves to even.
int rnd(double v) { return static_cast<int>(std::nearbyint(v)); }

// The label font as the rules name it, at a size in points.
QFont labelFont(int size) {
  QFont f(QStringLiteral("TimesNewRoman"), size);
  f.setStyleHint(QFont::Serif);
  return f;
}

bool isBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }
bool isWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

}  // namespace

// ---- scaling ------------------------------------------------------------------

TEST(ToScale, PositionsInEachKindOfPicture) {
  const Structure small = triangle(), ten = tenAtoms();
  struct Case {
    const char* what;
    const Structure* s;
    PictureKind kind;
    QRect rect;
    int margin;
    int x1, y1, x2, y2, x3, y3;  // atoms 1, 2 and 3 (tenAtoms: atoms 1, 10 and 2)
  };
  const Case cases[] = {
      // F = 0.5, e = 20 (at least), box 20..180 x 20..130, scale 80, centre 0.9 * 200, 0.1 * 150.
      {"main view, 3 atoms", &small, PictureKind::MainView, QRect(0, 0, 400, 300), 20, 100, 175, 260, 175, 180, 95},
      // F = 0.9, e = 27, box 27..333 x 27..243, scale 34, centre 180, 135, base line 270.
      {"main view, 10 atoms", &ten, PictureKind::MainView, QRect(0, 0, 400, 300), 27, 27, 186, 333, 84, 61, 186},
      // e = 90 / 15 = 6, box 6..114 x 6..84, scale 54, base line 90.
      {"small picture", &small, PictureKind::SmallPicture, QRect(0, 0, 120, 90), 6, 6, 72, 114, 72, 60, 18},
      // m = 0.2: e = 36, box 36..144 both ways, scale 12, base line 180.
      {"title", &ten, PictureKind::Title, QRect(0, 0, 200, 200), 36, 36, 108, 144, 72, 48, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoleculePainter painter;
    painter.ToScale(*c.s, c.kind, c.rect);
    const ScreenPositions& p = painter.positions();
    EXPECT_EQ(p.margin, c.margin);
    const int third = c.s->A == 10 ? 2 : 3, second = c.s->A == 10 ? 10 : 2;
    EXPECT_EQ(p.x[1], c.x1);
    EXPECT_EQ(p.y[1], c.y1);
    EXPECT_EQ(p.x[second], c.x2);
    EXPECT_EQ(p.y[second], c.y2);
    EXPECT_EQ(p.x[third], c.x3);
    EXPECT_EQ(p.y[third], c.y3);
  }
}

// Small and large structures share the main view's centre: 45 % of the width
// and of the height.
TEST(ToScale, MainViewCentreIsFortyFivePercentForAnySize) {
  for (const Structure& s : {triangle(), tenAtoms()}) {
    MoleculePainter painter;
    painter.ToScale(s, PictureKind::MainView, QRect(0, 0, 600, 500));
    const auto& p = painter.positions();
    int minX = 1 << 30, maxX = -minX, minY = minX, maxY = -minX;
    for (int i = 1; i <= s.A; ++i) {
      minX = std::min(minX, p.x[i]), maxX = std::max(maxX, p.x[i]);
      minY = std::min(minY, p.y[i]), maxY = std::max(maxY, p.y[i]);
    }
    EXPECT_NEAR((minX + maxX) / 2.0, 270, 1) << s.A << " atoms";
    EXPECT_NEAR((minY + maxY) / 2.0, 225, 1) << s.A << " atoms";
  }
}

TEST(ToScale, PrinterFillsThePrintRectangle) {
  MoleculePainter painter;
  painter.setPrintRectangle({100, 200, 800, 600});
  painter.ToScale(triangle(), PictureKind::Printer, QRect(0, 0, 5000, 7000));
  const auto& p = painter.positions();
  // Scale 400 (the width limits); y = top + bottom - (scale * Y + offY).
  EXPECT_EQ(p.x[1], 100);
  EXPECT_EQ(p.y[1], 700);
  EXPECT_EQ(p.x[2], 900);
  EXPECT_EQ(p.x[3], 500);
  EXPECT_EQ(p.y[3], 300);
}

TEST(ToScale, RoundsHalvesToEven) {
  MoleculePainter painter;
  // Main view of a small structure: e = 0.1 * 0.5 * 500 = 25; the box's
  // right edge rnd(0.5 * 599 - 25) = rnd(274.5) = 274.
  painter.ToScale(triangle(), PictureKind::MainView, QRect(0, 0, 599, 500));
  EXPECT_EQ(painter.positions().margin, 25);
  EXPECT_EQ(painter.positions().right, 274);
}

TEST(ToScale, DegenerateStructuresAndPicturesDoNotFail) {
  MoleculePainter painter;
  // No atoms: F = 0.05 and nothing drawn.
  Structure empty;
  QImage image = whiteImage(200, 150);
  const auto log = draw(painter, image, empty, PictureKind::MainView);
  EXPECT_DOUBLE_EQ(painter.positions().fill, 0.05);
  EXPECT_TRUE(log.empty());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_TRUE(isWhite(image, x, y));
  // One atom (no extent in either direction), a picture smaller than its
  // margins, a bond to an atom that does not exist.
  Structure one = structure({{"O", 5, 5}}, {{1, 7}});
  for (const QRect& r : {QRect(0, 0, 200, 150), QRect(0, 0, 3, 3), QRect(0, 0, 0, 0)}) {
    QImage tiny = whiteImage(std::max(1, r.width()), std::max(1, r.height()));
    QPainter p(&tiny);
    painter.MoleculeDraw(p, one, PictureKind::MainView, r);
    painter.MoleculeDraw(p, one, PictureKind::SmallPicture, r);
  }
  painter.ToScale(one, PictureKind::SmallPicture, QRect(0, 0, 120, 90));
  EXPECT_EQ(painter.positions().x[1], 60);
  EXPECT_EQ(painter.positions().y[1], 45);
}

// ---- bonds ----------------------------------------------------------------------

TEST(BondShapes, WedgeCorners) {
  ViewSettings v;  // SB = 3
  ViewSettings v2;
  v2.SB = 2;
  ViewSettings v4;
  v4.SB = 4;
  struct Case {
    const char* what;
    QPoint first, second;
    PictureKind kind;
    const ViewSettings* settings;
    QPoint c1, c2;
  };
  const Case cases[] = {
      {"horizontal", {10, 50}, {60, 50}, PictureKind::MainView, &v, {60, 53}, {60, 47}},
      {"vertical", {30, 10}, {30, 60}, PictureKind::MainView, &v, {33, 60}, {27, 60}},
      // 45 degrees: h = rnd(1.5) + 0.5 = 2.5, offsets rnd(0.707 * 2.5 + 0.5) = 2.
      {"45 degrees, k > 0", {10, 10}, {50, 50}, PictureKind::MainView, &v, {52, 48}, {48, 52}},
      {"45 degrees, k < 0", {10, 50}, {50, 10}, PictureKind::MainView, &v, {52, 12}, {48, 8}},
      {"title as main view", {10, 50}, {60, 50}, PictureKind::Title, &v, {60, 53}, {60, 47}},
      {"SB 2", {10, 50}, {60, 50}, PictureKind::MainView, &v2, {60, 52}, {60, 48}},
      // SB 4: h = 2 + 0.5 again.
      {"SB 4, 45 degrees", {10, 10}, {50, 50}, PictureKind::MainView, &v4, {52, 48}, {48, 52}},
      {"small picture", {10, 50}, {60, 50}, PictureKind::SmallPicture, &v, {60, 52}, {60, 48}},
      // h = 1 + 0.5: rnd(0.707 * 1.5 + 0.5) = 2.
      {"small picture, 45 degrees", {10, 10}, {50, 50}, PictureKind::SmallPicture, &v, {52, 48}, {48, 52}},
      {"printer", {100, 500}, {600, 500}, PictureKind::Printer, &v, {600, 524}, {600, 476}},
      // h = rnd(12) + 0.5: rnd(0.707 * 12.5 + 0.5) = 9.
      {"printer, 45 degrees", {100, 100}, {500, 500}, PictureKind::Printer, &v, {509, 491}, {491, 509}},
  };
  for (const Case& c : cases) {
    const auto t = wedgeTriangle(c.first, c.second, c.kind, *c.settings);
    EXPECT_EQ(t[0], c.first) << c.what;
    EXPECT_EQ(t[1], c.c1) << c.what;
    EXPECT_EQ(t[2], c.c2) << c.what;
  }
}

TEST(BondShapes, DoubleAndTripleLines) {
  ViewSettings v;  // DT = 3
  ViewSettings v9;
  v9.DT = 9;
  const QPoint a(10, 50), b(60, 50), c(10, 10), d(50, 50);
  struct Case {
    const char* what;
    QPoint first, second;
    int type;
    PictureKind kind;
    const ViewSettings* settings;
    std::vector<QLine> lines;
  };
  const Case cases[] = {
      // r = rnd(1.5) = 2.
      {"double, horizontal", a, b, 2, PictureKind::MainView, &v, {QLine(10, 52, 60, 52), QLine(10, 48, 60, 48)}},
      {"double-or-aromatic, vertical",
       {30, 10},
       {30, 60},
       7,
       PictureKind::MainView,
       &v,
       {QLine(32, 10, 32, 60), QLine(28, 10, 28, 60)}},
      // h = 2 - 0.5: rnd(0.707 * 1.5 + 0.5) = 2, k > 0.
      {"double, 45 degrees", c, d, 2, PictureKind::MainView, &v, {QLine(12, 8, 52, 48), QLine(8, 12, 48, 52)}},
      // r = rnd(4.5) = 4, not 5.
      {"double, DT 9", a, b, 2, PictureKind::MainView, &v9, {QLine(10, 54, 60, 54), QLine(10, 46, 60, 46)}},
      {"triple, horizontal",
       a,
       b,
       3,
       PictureKind::MainView,
       &v,
       {QLine(10, 50, 60, 50), QLine(10, 53, 60, 53), QLine(10, 47, 60, 47)}},
      // h = 2 + 0.5: offsets 2.
      {"triple, 45 degrees",
       c,
       d,
       3,
       PictureKind::MainView,
       &v,
       {QLine(10, 10, 50, 50), QLine(12, 8, 52, 48), QLine(8, 12, 48, 52)}},
      {"double, small picture", a, b, 2, PictureKind::SmallPicture, &v, {QLine(10, 51, 60, 51), QLine(10, 49, 60, 49)}},
      {"triple, small picture",
       a,
       b,
       3,
       PictureKind::SmallPicture,
       &v,
       {QLine(10, 50, 60, 50), QLine(10, 52, 60, 52), QLine(10, 48, 60, 48)}},
      // Printer: rnd(8 * 3 / 2) = 12 and 8 * 3 = 24.
      {"double, printer", a, b, 2, PictureKind::Printer, &v, {QLine(10, 62, 60, 62), QLine(10, 38, 60, 38)}},
      {"triple, printer",
       a,
       b,
       3,
       PictureKind::Printer,
       &v,
       {QLine(10, 50, 60, 50), QLine(10, 74, 60, 74), QLine(10, 26, 60, 26)}},
      {"single", a, b, 1, PictureKind::MainView, &v, {}},
      {"aromatic", a, b, 4, PictureKind::MainView, &v, {}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(multipleBondLines(k.first, k.second, k.type, k.kind, *k.settings), k.lines) << k.what;
}

// The drawn wedge: black down to its base corners, white beyond them; a
// hashed wedge is silver on screen and an outline on the printer.
TEST(BondDraw, WedgesAsDrawn) {
  MoleculePainter painter;
  painter.settings.hydrogenMode = HydrogenMode::Off;  // no labels on the two carbons
  // Ten atoms make the main view use the whole picture; the wedge is 1 -> 2.
  Structure s = tenAtoms();
  s.B = 1;
  s.bonds[1] = {1, 2, 1, 1};
  QImage image = whiteImage(400, 300);
  draw(painter, image, s, PictureKind::MainView);
  const auto& p = painter.positions();
  ASSERT_EQ(p.y[1], p.y[2]);
  const int x2 = p.x[2], y2 = p.y[2];
  EXPECT_TRUE(isBlack(image, x2, y2 + 3));
  EXPECT_TRUE(isBlack(image, x2, y2 - 3));
  EXPECT_TRUE(isWhite(image, x2, y2 + 4));
  EXPECT_TRUE(isWhite(image, x2, y2 - 4));
  EXPECT_TRUE(isBlack(image, x2 - 3, y2 + 1));  // filled inside

  s.bonds[1].stereo = 6;
  image = whiteImage(400, 300);
  draw(painter, image, s, PictureKind::MainView);
  EXPECT_EQ(image.pixel(x2 - 3, y2 + 1), qRgb(192, 192, 192));
  EXPECT_EQ(image.pixel(x2, y2 + 3), qRgb(192, 192, 192));

  painter.setPrintRectangle({0, 0, 400, 300});
  image = whiteImage(400, 300);
  draw(painter, image, s, PictureKind::Printer);
  const int px2 = painter.positions().x[2], py2 = painter.positions().y[2];
  EXPECT_TRUE(isBlack(image, px2, py2 + 24));
  EXPECT_TRUE(isWhite(image, px2 - 3, py2 + 1));  // the outline only
}

// Aromatic bonds are dotted and the ring gets no circle.
TEST(BondDraw, AromaticRingIsDottedWithoutCircle) {
  Structure benzene = structure(
      {{"C", 1, 0}, {"C", 0.5, 0.866}, {"C", -0.5, 0.866}, {"C", -1, 0}, {"C", -0.5, -0.866}, {"C", 0.5, -0.866}},
      {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}});
  MoleculePainter painter;
  QImage image = whiteImage(300, 300);
  const auto log = draw(painter, image, benzene, PictureKind::SmallPicture);
  EXPECT_TRUE(log.empty());  // aromatic carbons carry no hydrogens, so no labels
  const auto& p = painter.positions();
  // Along the horizontal bond 2-3: some pixels black, some white.
  ASSERT_EQ(p.y[2], p.y[3]);
  int black = 0, white = 0;
  for (int x = std::min(p.x[2], p.x[3]) + 1; x < std::max(p.x[2], p.x[3]); ++x)
    (isBlack(image, x, p.y[2]) ? black : white)++;
  EXPECT_GT(black, 10);
  EXPECT_GT(white, 10);
  // Inside the ring, within half its radius of the centre: nothing.
  const int cx = (p.x[1] + p.x[4]) / 2, cy = (p.y[2] + p.y[5]) / 2, r = (p.x[1] - p.x[4]) / 4;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) ASSERT_TRUE(isWhite(image, x, y)) << x << "," << y;
}

// ---- labels -----------------------------------------------------------------------

// Ethanol: the methyl carbon is "C", "H" and subscript 3 with the hydrogens on
// its left (its neighbour lies to its right); the CH2 is not labelled; the
// OH's neighbour lies to its left, so "H" follows "O".
TEST(DrawAtoms, MethylAndHydroxyl) {
  const Structure ethanol = structure({{"C", 0, 0}, {"C", 1, 0.5}, {"O", 2, 0}}, {{1, 2}, {2, 3}});
  MoleculePainter painter;
  QImage image = whiteImage(400, 300);
  const auto log = draw(painter, image, ethanol, PictureKind::MainView);
  std::vector<QString> texts;
  for (const auto& t : log) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<QString>{"C", " ", "H", "3", "O", " ", "H"}));

  const auto& p = painter.positions();
  const QFontMetrics fm(labelFont(10), &image);
  const int wW = fm.horizontalAdvance(QLatin1Char('W')), wH = fm.horizontalAdvance(QLatin1Char('H')), hH = fm.height();
  // The label: (x - rnd(0.33 wW), y - rnd(0.5 hH)).
  EXPECT_EQ(log[0].topLeft, QPoint(p.x[1] - rnd(0.33 * wW), p.y[1] - rnd(0.5 * hH)));
  // More than one hydrogen on the left: x - rnd(2.3 wH); the count after it.
  const int xH = p.x[1] - rnd(2.3 * wH);
  EXPECT_EQ(log[2].topLeft.x(), xH);
  EXPECT_EQ(log[3].topLeft, QPoint(xH + rnd(0.9 * wH) + 1, log[2].topLeft.y() + rnd(0.3 * hH)));
  // After the O: x + rnd(0.6 width of "O").
  EXPECT_EQ(log[6].topLeft.x(), p.x[3] + rnd(0.6 * fm.horizontalAdvance(QLatin1Char('O'))));
  EXPECT_EQ(log[4].colour, QColor(255, 0, 0));
  EXPECT_EQ(log[6].colour, QColor(0, 0, 0));  // H labels are black
}

TEST(DrawAtoms, TerminalHydroxylWithItsNeighbourOnTheRightReadsHO) {
  const Structure s = structure({{"O", 0, 0}, {"C", 1, 0.5}, {"C", 2, 0}, {"C", 3, 0.5}}, {{1, 2}, {2, 3}, {3, 4}});
  MoleculePainter painter;
  QImage image = whiteImage(400, 300);
  const auto log = draw(painter, image, s, PictureKind::MainView);
  const DrawnText* o = findText(log, "O");
  const DrawnText* h = findText(log, "H");
  ASSERT_TRUE(o && h);
  EXPECT_LT(h->topLeft.x() + 5, o->topLeft.x());
  EXPECT_EQ(h->topLeft.y(), o->topLeft.y());
}

TEST(DrawAtoms, ChargesFollowTheLabelOrTheHydrogen) {
  // H3N+-CH2-C(=O)-O-: the ammonium charge after its "H3", the carboxylate's
  // after the O; Cu2+ and Fe3+ as lone ions.
  const Structure s = structure(
      {{"N", 0, 0, 3}, {"C", 1, 0.5}, {"C", 2, 0}, {"O", 2, -1}, {"O", 3, 0.5, 5}, {"Cu", 5, 0, 2}, {"Fe", 6, 0, 1}},
      {{1, 2}, {2, 3}, {3, 4, 2}, {3, 5}});
  MoleculePainter painter;
  QImage image = whiteImage(500, 300);
  const auto log = draw(painter, image, s, PictureKind::MainView);
  const auto& p = painter.positions();
  const QFontMetrics charge(labelFont(9), &image);  // rnd(0.9 * 10)
  const int dx = rnd(0.165 * charge.horizontalAdvance(QLatin1Char('W')));
  const int dy = rnd(0.25 * charge.height()) + rnd(0.4 * charge.height());
  const int wH = charge.horizontalAdvance(QLatin1Char('H'));

  const DrawnText* plus = findText(log, "+");
  ASSERT_NE(plus, nullptr);
  // NH3+: N with one bond, neighbour on the right: H on the left, charge
  // straight after the symbol.
  EXPECT_EQ(plus->topLeft, QPoint(p.x[1] + charge.horizontalAdvance(QLatin1Char('N')) - dx, p.y[1] - dy));
  EXPECT_EQ(plus->pointSize, 9);
  const DrawnText* minus = findText(log, "-");
  ASSERT_NE(minus, nullptr);
  EXPECT_EQ(minus->topLeft, QPoint(p.x[5] + charge.horizontalAdvance(QLatin1Char('O')) - dx, p.y[5] - dy));
  ASSERT_NE(findText(log, "2+"), nullptr);
  ASSERT_NE(findText(log, "3+"), nullptr);
  EXPECT_EQ(findText(log, "Cu")->colour, QColor(0, 255, 255));
  EXPECT_EQ(findText(log, "Fe")->colour, QColor(0, 0, 0));

  // An ammonium whose neighbour is on its left: "H3", then the charge after
  // it, its box clear of the count.
  const Structure right = structure({{"C", 0, 0}, {"C", 1, 0.5}, {"N", 2, 0, 3}}, {{1, 2}, {2, 3}});
  const auto log2 = draw(painter, image, right, PictureKind::MainView);
  const auto& q = painter.positions();
  // The last "3" is the ammonium's count (the methyl's comes first).
  const auto last = std::find_if(log2.rbegin(), log2.rend(), [](const DrawnText& t) { return t.text == "3"; });
  ASSERT_NE(last, log2.rend());
  const DrawnText* count = &*last;
  const QFontMetrics label(labelFont(10), &image);
  const int countEnd = count->topLeft.x() + label.horizontalAdvance(QStringLiteral("3"));
  EXPECT_EQ(findText(log2, "+")->topLeft.x(),
            std::max(q.x[3] + charge.horizontalAdvance(QLatin1Char('N')) - dx + wH, countEnd));
  EXPECT_GE(findText(log2, "+")->topLeft.x(), countEnd);
}

TEST(DrawAtoms, FontsAndColoursOfEachPicture) {
  const Structure s =
      structure({{"C", 0, 0}, {"C", 1, 0.5}, {"O", 2, 0}, {"Cl", 3, 0.5}, {"N", 4, 0, 3}}, {{1, 2}, {2, 3}, {4, 5}});
  MoleculePainter painter;
  QImage image = whiteImage(400, 300);

  // Small pictures: labels in size 6, no hydrogen labels, charges in size 5.
  auto log = draw(painter, image, s, PictureKind::SmallPicture);
  EXPECT_EQ(findText(log, "H"), nullptr);
  EXPECT_EQ(findText(log, "C"), nullptr);
  EXPECT_EQ(findText(log, "O")->pointSize, 6);
  EXPECT_EQ(findText(log, "Cl")->colour, QColor(0, 128, 0));
  EXPECT_EQ(findText(log, "+")->pointSize, 5);

  // Reduced mode: labels rnd(2/3 * 10) = 7, charges rnd(0.5 * 10) = 5, no "H".
  painter.settings.hydrogenMode = HydrogenMode::Reduced;
  log = draw(painter, image, s, PictureKind::MainView);
  EXPECT_EQ(findText(log, "H"), nullptr);
  EXPECT_EQ(findText(log, "O")->pointSize, 7);
  EXPECT_EQ(findText(log, "+")->pointSize, 5);

  // Hydrogen labels off: none, and no "C" for the methyl.
  painter.settings.hydrogenMode = HydrogenMode::Off;
  log = draw(painter, image, s, PictureKind::MainView);
  EXPECT_EQ(findText(log, "H"), nullptr);
  EXPECT_EQ(findText(log, "C"), nullptr);

  // Colours off: every label black. Numbering: purple, one per atom.
  painter.settings = ViewSettings{};
  painter.settings.colourAtoms = false;
  painter.settings.atomNumbering = true;
  painter.settings.labelFontSize = 14;
  log = draw(painter, image, s, PictureKind::MainView);
  EXPECT_EQ(findText(log, "O")->colour, QColor(0, 0, 0));
  EXPECT_EQ(findText(log, "O")->pointSize, 14);
  for (const char* n : {"1", "2", "4", "5"}) {
    ASSERT_NE(findText(log, n), nullptr) << n;
    EXPECT_EQ(findText(log, n)->colour, QColor(128, 0, 128));
    EXPECT_EQ(findText(log, n)->pointSize, 13);  // rnd(0.9 * 14) = 12.6
  }
  // Small pictures and the title are never numbered.
  log = draw(painter, image, s, PictureKind::SmallPicture);
  EXPECT_EQ(findText(log, "1"), nullptr);
  log = draw(painter, image, s, PictureKind::Title);
  EXPECT_EQ(findText(log, "1"), nullptr);
}

// A fitted picture labels and spaces its bonds as a small picture while they
// are short and as the main view once they are 40 pixels long: a C=O at the
// end of a chain of nine carbons, across pictures of three widths and as a
// small picture of the widest.
TEST(DrawAtoms, FittedPicturesGrowTheirLabelsAndDoubleBondsWithTheDrawing) {
  Structure s = structure({}, {});
  for (int i = 1; i <= 10; ++i) {
    auto& atom = s.atoms[++s.A];
    atom.symbol = i == 10 ? "O" : "C";
    atom.X = i - 1;
    if (i < 10) {
      auto& bond = s.bonds[++s.B];
      bond.first = static_cast<std::uint16_t>(i);
      bond.second = static_cast<std::uint16_t>(i + 1);
      bond.type = i == 9 ? 2 : 1;
    }
  }
  const struct {
    const char* what;
    PictureKind kind;
    int width;      // 90 high: every bond is (width - 12) / 9 pixels long
    int labelSize;  // the O
    int shift;      // the C=O's two lines, above and below the bond
  } cases[] = {
      {"fitted, 12-pixel bonds: the small picture's", PictureKind::FittedPicture, 120, 6, 1},
      {"fitted, 32-pixel bonds: 8 points, DT rnd(2.4) = 2", PictureKind::FittedPicture, 300, 8, 1},
      {"fitted, 43-pixel bonds: the main view's", PictureKind::FittedPicture, 400, 10, 2},
      {"small picture, 43-pixel bonds", PictureKind::SmallPicture, 400, 6, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MoleculePainter painter;
    QImage image = whiteImage(c.width, 90);
    const auto log = draw(painter, image, s, c.kind);
    ASSERT_NE(findText(log, "O"), nullptr);
    EXPECT_EQ(findText(log, "O")->pointSize, c.labelSize);
    EXPECT_EQ(findText(log, "H"), nullptr);  // no hydrogen labels in either
    const auto& at = painter.positions();
    const int x = (at.x[9] + at.x[10]) / 2 - 2, y = at.y[9];
    ASSERT_EQ(y, 45);
    for (int d = 0; d <= 3; ++d) {
      EXPECT_EQ(isBlack(image, x, y - d), d == c.shift) << "above, " << d;
      EXPECT_EQ(isBlack(image, x, y + d), d == c.shift) << "below, " << d;
    }
  }
  // The viewer's settings are the limit: a larger font and wider spacing are reached, not passed.
  MoleculePainter painter;
  painter.settings.labelFontSize = 14;
  painter.settings.DT = 9;
  QImage image = whiteImage(400, 90);
  const auto log = draw(painter, image, s, PictureKind::FittedPicture);
  EXPECT_EQ(findText(log, "O")->pointSize, 14);
  EXPECT_EQ(painter.drawnSettings().DT, 9);
  EXPECT_EQ(painter.settings.labelFontSize, 14);
}

// Numbers sit below and left of their atoms, over the bond ends: they are
// written without a background and erase nothing drawn before them.
TEST(AtomNumeration, NumbersEraseNothing) {
  const Structure s = structure({{"C", 0, 0}, {"O", 1, 0.5}, {"O", 2, 0}, {"C", 1, -0.5}}, {{1, 2}, {2, 3, 2}, {2, 4}});
  MoleculePainter painter;
  painter.settings.hydrogenMode = HydrogenMode::Off;
  QImage plain = whiteImage(400, 300);
  draw(painter, plain, s, PictureKind::MainView);
  painter.settings.atomNumbering = true;
  QImage numbered = whiteImage(400, 300);
  const auto log = draw(painter, numbered, s, PictureKind::MainView);
  ASSERT_NE(findText(log, "4"), nullptr);
  int erased = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) erased += !isWhite(plain, x, y) && isWhite(numbered, x, y);
  EXPECT_EQ(erased, 0);
}

// The printer sets no colour: labels, numbers and charges in black.
TEST(DrawAtoms, PrinterDrawsInBlackOnly) {
  const Structure s = structure({{"C", 0, 0}, {"O", 1, 0.5}, {"N", 2, 0, 3}, {"Cu", 3, 0.5, 2}}, {{1, 2}, {2, 3}});
  MoleculePainter painter;
  painter.settings.atomNumbering = true;
  painter.setPrintRectangle({20, 20, 360, 260});
  QImage image = whiteImage(400, 300);
  const auto log = draw(painter, image, s, PictureKind::Printer);
  ASSERT_FALSE(log.empty());
  for (const auto& t : log) EXPECT_EQ(t.colour, QColor(0, 0, 0)) << t.text.toStdString();
  EXPECT_NE(findText(log, "1"), nullptr);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
    }
}

TEST(MoleculePainter, NoLabelIsDrawnInThePicturesWhite) {
  // The title window's silver complex: Ag+ among nitrogens. Silver's colour
  // is white, the picture's and the label box's: its label is drawn grey.
  Structure s = structure({{"Ag", 0, 0, 3}, {"N", 1, 0}, {"N", -1, 0}}, {{1, 2}, {1, 3}});
  for (const PictureKind kind : {PictureKind::Title, PictureKind::MainView}) {
    MoleculePainter painter;
    QImage image = whiteImage(230, 230);
    const auto log = draw(painter, image, s, kind);
    const DrawnText* silver = findText(log, "Ag");
    ASSERT_NE(silver, nullptr);
    EXPECT_EQ(silver->colour, QColor(128, 128, 128));
    const DrawnText* nitrogen = findText(log, "N");
    ASSERT_NE(nitrogen, nullptr);
    EXPECT_EQ(nitrogen->colour, QColor(0, 0, 255)) << "the other colours stay";
  }
}

TEST(ViewSettings, ColourTableAndClamps) {
  const struct {
    const char* symbol;
    QColor colour;
  } colours[] = {{"N", {0, 0, 255}},  {"O", {255, 0, 0}},   {"S", {128, 128, 0}},  {"P", {255, 0, 255}},
                 {"F", {0, 128, 0}},  {"Cl", {0, 128, 0}},  {"Br", {0, 128, 0}},   {"I", {0, 128, 0}},
                 {"Ni", {0, 128, 0}}, {"H", {0, 128, 128}}, {"Cu", {0, 255, 255}}, {"Ag", {255, 255, 255}},
                 {"C", {0, 0, 0}},    {"Fe", {0, 0, 0}},    {"Co", {0, 0, 0}}};
  for (const auto& c : colours) EXPECT_EQ(atomColour(c.symbol), c.colour) << c.symbol;
  EXPECT_EQ(clampDT(12), 9);
  EXPECT_EQ(clampDT(1), 2);
  EXPECT_EQ(clampDT(5), 5);
  EXPECT_EQ(clampSB(1), 2);
  EXPECT_EQ(clampSB(7), 4);
  EXPECT_EQ(clampSB(3), 3);
  EXPECT_EQ(chargeText(1), "3+");
  EXPECT_EQ(chargeText(4), ".");
  EXPECT_EQ(chargeText(7), "3-");
  EXPECT_EQ(chargeText(0), "");
  EXPECT_EQ(chargeText(8), "");
}
