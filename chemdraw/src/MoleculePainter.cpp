/*
 * Draws a chemical structure with Qt in several kinds of picture. ToScale maps the structure's
 * coordinates into the picture's box and stores rounded screen positions in pos_. bondDraw,
 * drawAtoms and atomNumeration then paint in that order, all reading those positions. The fonts
 * are built by fontsFor and cached in fonts_, and current_ points at the set used by the drawing
 * in progress. ToScale and EditorDraw clear current_ so that the next step fetches fonts for its
 * own device. All text goes through textOut, which can also append each piece it draws to a log.
 */
#include "chemdraw/MoleculePainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <optional>

namespace chemdraw {

using chemcore::Structure;
using chemcore::StructureAtom;

namespace {

// v rounded to the nearest integer, halves to even (the default rounding
// mode), as an int; values beyond any picture are held at a large bound.
int rnd(double v) {
  // A NaN or infinity becomes 0, so the cast below always gets a finite value.
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  // The clamp comes before the cast because converting a double outside int's range is undefined.
  // Halves go to even: 2.5 becomes 2 and 3.5 becomes 4.
  return static_cast<int>(std::clamp(r, -1.0e9, 1.0e9));
}

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kPurple(128, 0, 128);

// The offsets perpendicular to a bond of angle a = arctan k for an offset h.
struct Offsets {
  // Both offsets are magnitudes and are never negative; the caller picks their signs from the
  // bond's slope.
  int dx = 0, dy = 0;
};
Offsets perpendicular(double k, double h) {
  const double a = std::atan(k);
  // 0.5 is added before rounding. For k = 1 and h = 2.5: 0.707 * 2.5 + 0.5 = 2.27, which rounds to
  // 2 for each offset.
  return {rnd(std::fabs(std::sin(a)) * h + 0.5), rnd(std::fabs(std::cos(a)) * h + 0.5)};
}

// The spacings of one kind of picture.
int wedgeHalfWidth(PictureKind kind, const ViewSettings& v) {  // horizontal and vertical wedges
  // Small pictures use a fixed 2 pixels whatever the settings; the printer multiplies SB by 8.
  if (isSmall(kind)) return 2;
  return isPrinter(kind) ? 8 * v.SB : v.SB;
}
double wedgeOffset(PictureKind kind, const ViewSettings& v) {  // oblique wedges
  if (isSmall(kind)) return 1 + 0.5;
  // For SB 3 on screen this is rnd(1.5) + 0.5 = 2.5; on the printer it is rnd(12) + 0.5 = 12.5.
  return (isPrinter(kind) ? rnd(8.0 * v.SB / 2) : rnd(v.SB / 2.0)) + 0.5;
}
int doubleShift(PictureKind kind, const ViewSettings& v) {
  if (isSmall(kind)) return 1;
  // DT 9 on screen gives rnd(4.5) = 4, because halves round to even.
  return isPrinter(kind) ? rnd(8.0 * v.DT / 2) : rnd(v.DT / 2.0);
}
int tripleShift(PictureKind kind, const ViewSettings& v) {  // horizontal and vertical
  if (isSmall(kind)) return 2;
  return isPrinter(kind) ? 8 * v.DT : v.DT;
}
double tripleOffset(PictureKind kind, const ViewSettings& v) {  // oblique
  if (isSmall(kind)) return 1 + 0.5;
  return (isPrinter(kind) ? rnd(8.0 * v.DT / 2) : rnd(v.DT / 2.0)) + 0.5;
}

// Atom numbers are 1-based; index 0 of the position arrays is never a real atom.
bool validAtom(const StructureSlots& s, int atom) { return atom >= 1 && atom <= s.A; }
// An atom or one of the further points bonds may end at.
bool validEnd(const StructureSlots& s, int atom) { return atom >= 1 && atom <= s.A + std::max(0, s.bondEnds); }

// The hetero atoms that carry a colour and hydrogen labels; the editor leaves
// out the metals.
bool labelledHetero(const std::string& symbol, PictureKind kind) {
  // The order matters: the last three symbols are the metals that the editor cuts off with end -
  // 3.
  static const char* const kSymbols[] = {"N", "O", "S", "P", "F", "Cl", "Br", "I", "H", "Cu", "Ni", "Ag"};
  const auto end = isEditor(kind) ? std::end(kSymbols) - 3 : std::end(kSymbols);
  return std::any_of(std::begin(kSymbols), end, [&](const char* s) { return symbol == s; });
}

}  // namespace

// The spacings are held within the limits the rules allow, for example clampDT(12) = 9.
int clampDT(int value) { return std::clamp(value, kMinDT, kMaxDT); }
int clampSB(int value) { return std::clamp(value, kMinSB, kMaxSB); }

// Any symbol not listed is black. Silver's colour equals the background white, so drawAtoms swaps
// it for grey.
QColor atomColour(std::string_view symbol) {
  if (symbol == "N") return {0, 0, 255};
  if (symbol == "O") return {255, 0, 0};
  if (symbol == "S") return {128, 128, 0};
  if (symbol == "P") return {255, 0, 255};
  if (symbol == "F" || symbol == "Cl" || symbol == "Br" || symbol == "I" || symbol == "Ni") return {0, 128, 0};
  if (symbol == "H") return {0, 128, 128};
  if (symbol == "Cu") return {0, 255, 255};
  if (symbol == "Ag") return {255, 255, 255};
  return kBlack;
}

// In the editor, the one-character charges get a trailing space. Codes outside 1..7 give an empty
// string, and chargeDraw then draws nothing.
QString chargeText(int chargeCode, PictureKind kind) {
  const bool editor = isEditor(kind);
  switch (chargeCode) {
    case 1: return QStringLiteral("3+");
    case 2: return QStringLiteral("2+");
    case 3: return editor ? QStringLiteral("+ ") : QStringLiteral("+");
    case 4: return editor ? QStringLiteral(". ") : QStringLiteral(".");
    case 5: return editor ? QStringLiteral("- ") : QStringLiteral("-");
    case 6: return QStringLiteral("2-");
    case 7: return QStringLiteral("3-");
    default: return {};
  }
}

// A and B are capped at chemcore's capacities, so loops up to A or B stay inside the arrays. The
// slots point into s, so they are usable only while s lives.
StructureSlots StructureSlots::of(const Structure& s) {
  return {std::min<int>(s.A, chemcore::kMaxAtoms), std::min<int>(s.B, chemcore::kMaxBonds), s.atoms.data(),
          s.bonds.data()};
}

// The first point is the wedge's tip and the base is centred on the second point. For SB 3 in the
// main view, (10,50)→(60,50) gives base corners (60,53) and (60,47).
std::array<QPoint, 3> wedgeTriangle(QPoint first, QPoint second, PictureKind kind, const ViewSettings& v) {
  const int x1 = first.x(), y1 = first.y(), x2 = second.x(), y2 = second.y();
  if (y1 == y2) {
    const int w = wedgeHalfWidth(kind, v);
    return {first, QPoint(x2, y2 + w), QPoint(x2, y2 - w)};
  }
  if (x1 == x2) {
    const int w = wedgeHalfWidth(kind, v);
    return {first, QPoint(x2 + w, y2), QPoint(x2 - w, y2)};
  }
  // The slope is taken in screen coordinates. x1 ≠ x2 is guaranteed here because the vertical case
  // has already returned.
  const double k = static_cast<double>(y1 - y2) / (x1 - x2);
  const Offsets o = perpendicular(k, wedgeOffset(kind, v));
  // When k < 0, both offsets take the same sign: (10,50)→(50,10) gives (52,12) and (48,8).
  if (k < 0) return {first, QPoint(x2 + o.dx, y2 + o.dy), QPoint(x2 - o.dx, y2 - o.dy)};
  return {first, QPoint(x2 + o.dx, y2 - o.dy), QPoint(x2 - o.dx, y2 + o.dy)};
}

std::vector<QLine> multipleBondLines(QPoint first, QPoint second, int bondType, PictureKind kind,
                                     const ViewSettings& v) {
  // Types 2 and 7 are double and type 3 is triple; any other type gives no lines.
  const bool isDouble = bondType == 2 || bondType == 7;
  if (!isDouble && bondType != 3) return {};
  const int x1 = first.x(), y1 = first.y(), x2 = second.x(), y2 = second.y();
  const auto shifted = [&](int dx, int dy) { return QLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy); };
  std::vector<QLine> lines;
  // A triple bond starts with its centre line. A double bond has none, so its two lines straddle
  // the bond.
  if (!isDouble) lines.push_back(QLine(first, second));  // the triple bond's centre line
  if (y1 == y2 || x1 == x2) {
    const int w = isDouble ? doubleShift(kind, v) : tripleShift(kind, v);
    if (y1 == y2) {
      lines.push_back(shifted(0, w));
      lines.push_back(shifted(0, -w));
    } else {
      lines.push_back(shifted(w, 0));
      lines.push_back(shifted(-w, 0));
    }
    return lines;
  }
  const double k = static_cast<double>(y1 - y2) / (x1 - x2);
  // The double bond's oblique h is the shift less 0.5, which perpendicular adds back. For DT 3:
  // rnd(1.5) − 0.5 = 1.5, and rnd(0.707 * 1.5 + 0.5) = 2.
  const double h = isDouble ? doubleShift(kind, v) - 0.5 : tripleOffset(kind, v);
  const Offsets o = perpendicular(k, h);
  if (k < 0) {
    lines.push_back(shifted(o.dx, o.dy));
    lines.push_back(shifted(-o.dx, -o.dy));
  } else {
    lines.push_back(shifted(o.dx, -o.dy));
    lines.push_back(shifted(-o.dx, o.dy));
  }
  return lines;
}

// ---- fonts ------------------------------------------------------------------

// One font with the metrics the rules measure: the width of "W" and of "H",
// the height of "H" (a text cell's height) and the ascent.
struct MoleculePainter::Face {
  // The metrics are measured against the device, so widths follow its resolution. The initialisers
  // rely on font being declared before metrics.
  Face(const QString& family, int pointSize, const QPaintDevice* device)
      : font(makeFont(family, pointSize)),
        metrics(font, device),
        wW(metrics.horizontalAdvance(QLatin1Char('W'))),
        wH(metrics.horizontalAdvance(QLatin1Char('H'))),
        hH(metrics.height()),
        ascent(metrics.ascent()) {}

  static QFont makeFont(const QString& family, int pointSize) {
    QFont f(family);
    f.setStyleHint(QFont::Serif);
    // At least 1 point, because sizes scaled down with rnd can reach 0.
    f.setPointSize(std::max(1, pointSize));
    return f;
  }

  QFont font;
  QFontMetrics metrics;
  int wW, wH, hH, ascent;
};

// The fonts of one kind of picture on one device, built once and kept while
// the settings, the kind and the device's resolution stay the same.
struct MoleculePainter::Fonts {
  // Any field that differs from the cached key rebuilds every face.
  struct Key {
    QString family;
    int size = 0;
    HydrogenMode mode = HydrogenMode::Labels;
    bool small = false;
    int dpiX = 0, dpiY = 0;
    bool operator==(const Key&) const = default;
  };
  Key key;
  // The faces are optional only so they can be emplaced later: Face has no default constructor.
  std::optional<Face> label, charge, number;
};

MoleculePainter::MoleculePainter() = default;
MoleculePainter::~MoleculePainter() = default;

// Small pictures ignore the settings, with a fixed family, size 6 and Labels mode. A null device
// counts as 96 dpi. A rebuild replaces the object, so a pointer kept from an earlier call refers
// to the old set.
const MoleculePainter::Fonts& MoleculePainter::fontsFor(const QPaintDevice* device) {
  Fonts::Key key;
  const ViewSettings& v = rules();
  key.small = isSmall(kind_);
  key.family = key.small ? QStringLiteral("TimesNewRoman") : v.labelFontName;
  key.size = key.small ? 6 : v.labelFontSize;
  key.mode = key.small ? HydrogenMode::Labels : v.hydrogenMode;
  key.dpiX = device ? device->logicalDpiX() : 96;
  key.dpiY = device ? device->logicalDpiY() : 96;
  if (fonts_ && fonts_->key == key) return *fonts_;
  auto f = std::make_unique<Fonts>();
  f->key = key;
  if (key.small) {
    f->label.emplace(key.family, 6, device);
    f->charge.emplace(key.family, 5, device);
    f->number.emplace(key.family, 6, device);
  } else {
    const int size = key.size;
    const bool reduced = key.mode == HydrogenMode::Reduced;
    // Reduced mode with size 10 gives labels of rnd(6.67) = 7 and charges of 5; otherwise charges
    // are rnd(9) = 9. Size 14 gives numbers of rnd(12.6) = 13.
    f->label.emplace(key.family, reduced ? rnd(2.0 / 3.0 * size) : size, device);
    f->charge.emplace(key.family, reduced ? rnd(0.5 * size) : rnd(0.9 * size), device);
    f->number.emplace(key.family, rnd(0.9 * size), device);
  }
  fonts_ = std::move(f);
  return *fonts_;
}

// The QString for each symbol is converted once and kept in symbols_, found by a linear search.
const QString& MoleculePainter::symbolText(const std::string& symbol) {
  for (const auto& [s, text] : symbols_)
    if (s == symbol) return text;
  symbols_.emplace_back(symbol, QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size())));
  return symbols_.back().second;
}

// Being const, this cannot add to the cache, so an unseen symbol is converted on each call.
int MoleculePainter::symbolWidth(const Face& face, const std::string& symbol) const {
  for (const auto& [s, text] : symbols_)
    if (s == symbol) return face.metrics.horizontalAdvance(text);
  return face.metrics.horizontalAdvance(QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size())));
}

// Text with the cell's top-left corner at (x, y), on an opaque white
// background unless it is told to be transparent.
void MoleculePainter::textOut(QPainter& painter, const Face& face, int x, int y, const QString& text,
                              const QColor& colour, Background background) {
  // The printer draws all text in black, whatever colour the caller asks for.
  const QColor& c = isPrinter(kind_) ? kBlack : colour;
  if (background == Background::Opaque)
    painter.fillRect(QRect(x, y, face.metrics.horizontalAdvance(text), face.hH), kWhite);
  // The font is set only when it differs from the painter's current font.
  if (painter.font() != face.font) painter.setFont(face.font);
  painter.setPen(c);
  // drawText takes the baseline, so adding the ascent turns the cell's top into the baseline.
  painter.drawText(x, y + face.ascent, text);
  // The log records the colour actually used, after the printer's override.
  if (log_) log_->push_back({text, QPoint(x, y), c, face.font.pointSize()});
}

// ---- the drawing steps --------------------------------------------------------

void MoleculePainter::MoleculeDraw(QPainter& painter, const Structure& s, PictureKind kind, const QRect& rect) {
  // ToScale runs even with no atoms, so the positions and fill are reset before the early return.
  ToScale(s, kind, rect);
  if (s.A == 0) return;
  const StructureSlots held = StructureSlots::of(s);
  // save and restore keep this drawing's pen, brush and font changes from reaching the caller.
  painter.save();
  bondDraw(painter, held);
  drawAtoms(painter, held);
  // Numbers are drawn only in the main view and the printer.
  if (settings.atomNumbering && (kind == PictureKind::MainView || kind == PictureKind::Printer))
    atomNumeration(painter, held);
  painter.restore();
}

// Every field back to its start, with room for the atoms' positions (the
// arrays keep their memory from one drawing to the next).
void MoleculePainter::resetPositions(int atoms) {
  // The arrays are moved out, the struct is reset, and the arrays are moved back, so their
  // capacity is kept. They get atoms + 1 entries for 1-based indexing.
  std::vector<int> x = std::move(pos_.x), y = std::move(pos_.y);
  pos_ = ScreenPositions{};
  x.assign(static_cast<std::size_t>(atoms) + 1, 0);
  y.assign(x.size(), 0);
  pos_.x = std::move(x);
  pos_.y = std::move(y);
}

void MoleculePainter::EditorDraw(QPainter& painter, const StructureSlots& s) {
  kind_ = PictureKind::Editor;
  // The editor positions the extra bond-end points as well as the atoms, taking coordinates as
  // pixels at scale 1.
  const int points = std::max(0, s.A) + std::max(0, s.bondEnds);
  resetPositions(points);
  pos_.scale = 1;
  for (int i = 1; i <= points; ++i) {
    pos_.x[static_cast<std::size_t>(i)] = rnd(s.atoms[i].X);
    pos_.y[static_cast<std::size_t>(i)] = rnd(s.atoms[i].Y);
  }
  // Clearing current_ makes drawAtoms fetch fonts for this painter's device.
  current_ = nullptr;
  if (s.A <= 0) return;
  painter.save();
  bondDraw(painter, s);
  drawAtoms(painter, s);
  if (settings.atomNumbering) atomNumeration(painter, s);
  painter.restore();
}

void MoleculePainter::ToScale(const Structure& s, PictureKind kind, const QRect& rect) {
  kind_ = kind;
  const int atoms = std::min<int>(s.A, chemcore::kMaxAtoms);
  resetPositions(atoms);
  // R and B are absolute edges, not sizes; with a rect at the origin they equal the width and
  // height.
  const int L = rect.x(), T = rect.y(), R = rect.x() + rect.width(), B = rect.y() + rect.height();

  // Fill and margin factors.
  double F = atoms == 0 ? 0.05 : (atoms < 10 ? 0.5 : 0.9);
  double m = 0.1;
  // The title always uses a fill of 0.9 for any nonempty structure, with twice the margin factor.
  if (kind == PictureKind::Title) {
    F = atoms == 0 ? 0.05 : 0.9;
    m = 0.2;
  }
  // d is the smaller of the two far edges.
  const int d = std::min(R, B);
  int e = 0;
  switch (kind) {
    case PictureKind::MainView:
    case PictureKind::Title:
    case PictureKind::Editor:
      // The margin is at least 20 pixels. For 400×300 with 3 atoms: rnd(0.1 * 0.5 * 300) = 15,
      // which becomes 20; right = rnd(200 − 20) = 180 and bottom = rnd(150 − 20) = 130.
      e = std::max(20, rnd(m * F * d));
      pos_.left = L + e;
      pos_.right = rnd(R * F - e);
      pos_.top = T + e;
      pos_.bottom = rnd(B * F - e);
      break;
    case PictureKind::Printer:
      // The printer ignores rect and fills print_, so its margin stays 0.
      pos_.left = print_.left;
      pos_.right = print_.left + print_.width;
      pos_.top = print_.top;
      pos_.bottom = print_.top + print_.height;
      break;
    case PictureKind::SmallPicture:
    case PictureKind::FittedPicture:
      // For a 120×90 picture, e = 90 / 15 = 6, giving the box 6..114 × 6..84.
      e = rnd(d / 15.0);
      pos_.left = L + e;
      pos_.right = R - e;
      pos_.top = T + e;
      pos_.bottom = B - e;
      break;
  }
  pos_.fill = F;
  pos_.margin = e;

  // Scale: the smaller of the two directions' (sx when equal). A box turned
  // inside out by a picture too small for its margins scales to a point.
  const chemcore::Extent ext = atoms > 0 ? chemcore::CoordinateExtent(s, 1, atoms) : chemcore::Extent{};
  // Negative spans are clamped to 0, so an inside-out box gives scale 0 and every atom lands on
  // one point.
  const double spanX = std::max(0, pos_.right - pos_.left), spanY = std::max(0, pos_.bottom - pos_.top);
  // With no extent in a direction, the span itself is the scale; any scale puts the coincident
  // atoms in the same place.
  const double sx = ext.maxX == ext.minX ? spanX : spanX / (ext.maxX - ext.minX);
  const double sy = ext.maxY == ext.minY ? spanY : spanY / (ext.maxY - ext.minY);
  // The triangle in 400×300 has spans 160 and 110 and extents 2 and 1, so sx = 80, sy = 110 and
  // the scale is 80.
  pos_.scale = sx <= sy ? sx : sy;

  // Centre: a small molecule in the main view (or the title) sits in the
  // box of the reduced fill factor.
  const bool offCentre =
      (kind == PictureKind::MainView && atoms < 10) || (kind == PictureKind::Title && atoms <= 9 && atoms > 0);
  // For three atoms in 400×300: cx = 0.9 * 200 = 180 and cy = 0.1 * 150 = 15.
  const double cx = offCentre ? 0.9 * (pos_.left + pos_.right) : 0.5 * (pos_.left + pos_.right);
  const double cy = offCentre ? 0.1 * (pos_.top + pos_.bottom) : 0.5 * (pos_.top + pos_.bottom);
  // These offsets put the midpoint of the extent on (cx, cy).
  pos_.offX = cx - pos_.scale * (ext.minX + ext.maxX) / 2;
  pos_.offY = cy - pos_.scale * (ext.minY + ext.maxY) / 2;
  // y is flipped as baseLine − v. In the same case baseLine = 150 and offY = 15 − 80 * 0.5 = −25,
  // so an atom at Y = 0 lands at y = 175.
  pos_.baseLine = e + pos_.bottom;

  for (int i = 1; i <= atoms; ++i) {
    const StructureAtom& a = s.atoms[static_cast<std::size_t>(i)];
    pos_.x[static_cast<std::size_t>(i)] = rnd(pos_.scale * a.X + pos_.offX);
    const int v = rnd(pos_.scale * a.Y + pos_.offY);
    // The printer flips within the print rectangle instead: top + bottom − v.
    pos_.y[static_cast<std::size_t>(i)] = isPrinter(kind) ? pos_.top + pos_.bottom - v : pos_.baseLine - v;
  }
  // This must come after the positions, because fitToBonds reads the scale and the size of the
  // position array.
  fitToBonds(s);
  current_ = nullptr;
}

// The median bond's drawn length; a fitted picture's label size and spacings
// in proportion to it, between the small picture's and the main view's.
void MoleculePainter::fitToBonds(const Structure& s) {
  const StructureSlots held = StructureSlots::of(s);
  const int atoms = static_cast<int>(pos_.x.size()) - 1;
  std::vector<double> lengths;
  for (int b = 1; b <= held.B; ++b) {
    const chemcore::StructureBond& bond = held.bonds[b];
    // Bonds to atoms that have no position are left out of the median.
    if (bond.first < 1 || bond.second < 1 || bond.first > atoms || bond.second > atoms) continue;
    const StructureAtom &a = held.atoms[bond.first], &z = held.atoms[bond.second];
    lengths.push_back(pos_.scale * std::hypot(a.X - z.X, a.Y - z.Y));
  }
  if (!lengths.empty()) {
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    // With an even count this takes the upper middle: of 4 lengths, the one at index 2.
    std::nth_element(lengths.begin(), middle, lengths.end());
    pos_.bondLength = *middle;
  }
  // Only a fitted picture changes drawn_; other kinds keep it as it was.
  if (kind_ != PictureKind::FittedPicture) return;
  // A single atom has no bond to measure: it is labelled as in the main view.
  const double g = lengths.empty() ? 1.0 : std::clamp(pos_.bondLength / kFittedFullBond, 0.0, 1.0);
  const auto grown = [g](int full, int least) { return std::max(least, std::min(full, rnd(full * g))); };
  drawn_ = settings;
  // max with 6 keeps the full size from falling below the smallest label.
  drawn_.labelFontSize = grown(std::max(6, settings.labelFontSize), 6);
  drawn_.DT = grown(settings.DT, kMinDT);
  drawn_.SB = grown(settings.SB, kMinSB);
  drawn_.hydrogenMode = HydrogenMode::Labels;
  drawn_.atomNumbering = false;
}

// These public wrappers cap A and B through StructureSlots::of before drawing.
void MoleculePainter::BondDraw(QPainter& painter, const Structure& s) { bondDraw(painter, StructureSlots::of(s)); }
void MoleculePainter::DrawAtoms(QPainter& painter, const Structure& s) { drawAtoms(painter, StructureSlots::of(s)); }
void MoleculePainter::HydrogDraw(QPainter& painter, const Structure& s, int atom) {
  hydrogDraw(painter, StructureSlots::of(s), atom);
}
void MoleculePainter::ChargeDraw(QPainter& painter, const Structure& s, int atom, ChargePlacement placement) {
  chargeDraw(painter, StructureSlots::of(s), atom, placement);
}
void MoleculePainter::AtomNumeration(QPainter& painter, const Structure& s) {
  atomNumeration(painter, StructureSlots::of(s));
}

void MoleculePainter::bondDraw(QPainter& painter, const StructureSlots& s) {
  // The printer draws bonds in black; the screen uses bondColour.
  const QColor& ink = isPrinter(kind_) ? kBlack : bondColour;
  const QPen solid(ink, 1, Qt::SolidLine);
  QPen dotted(ink, 1, Qt::DotLine);
  painter.setPen(solid);
  painter.setBrush(kWhite);
  const int bonds = s.B;
  const int known = static_cast<int>(pos_.x.size()) - 1;  // atoms with a position
  for (int b = 1; b <= bonds; ++b) {
    const chemcore::StructureBond& bond = s.bonds[b];
    // Both checks must pass: the end has a position, and it lies within the atoms plus the
    // bond-end points.
    if (bond.first > known || bond.second > known) continue;
    if (!validEnd(s, bond.first) || !validEnd(s, bond.second)) continue;
    const QPoint p1(pos_.x[bond.first], pos_.y[bond.first]);
    const QPoint p2(pos_.x[bond.second], pos_.y[bond.second]);
    switch (bond.type) {
      case 1:
      case 5: {
        // Stereo 0 is a plain line. Stereo 1 is filled with the ink, and 6 is silver on screen.
        // Any other value, like 6 on the printer, is a white triangle with an outline.
        if (bond.stereo == 0) {
          painter.drawLine(p1, p2);
          break;
        }
        const auto corners = wedgeTriangle(p1, p2, spacingKind(), rules());
        if (bond.stereo == 1) {
          painter.setBrush(ink);
        } else if (bond.stereo == 6 && !isPrinter(kind_)) {
          // The printer keeps its black pen: there the hashed bond is the
          // outlined triangle.
          painter.setPen(QPen(kSilver, 1));
          painter.setBrush(kSilver);
        }
        painter.drawPolygon(corners.data(), 3);
        // The outline leaves out a segment's last pixel; the corners belong
        // to the wedge.
        painter.drawPoints(corners.data(), 3);
        // The branch above may have changed the pen and brush, so they are restored for the next
        // bond.
        painter.setPen(solid);
        painter.setBrush(kWhite);
        break;
      }
      case 2:
      case 3:
      case 7:
        for (const QLine& l : multipleBondLines(p1, p2, bond.type, spacingKind(), rules())) painter.drawLine(l);
        break;
      case 4:
      case 6:
      case 8:
        // Types 4, 6 and 8 are dotted, and the solid pen is restored afterwards.
        painter.setPen(dotted);
        painter.drawLine(p1, p2);
        painter.setPen(solid);
        break;
      default: break;
    }
  }
}

void MoleculePainter::drawAtoms(QPainter& painter, const StructureSlots& s) {
  // Fonts are fetched once here for this device; hydrogDraw and chargeDraw then reuse current_.
  current_ = &fontsFor(painter.device());
  const Face& face = *current_->label;
  // The label's cell starts a third of a "W" to the left of the atom point and half a cell above
  // it.
  const int dx = rnd(0.33 * face.wW), dy = rnd(0.5 * face.hH);
  const bool labelsOn = !hasSmallLayout(kind_) && settings.hydrogenMode == HydrogenMode::Labels;
  const int atoms = std::min(s.A, static_cast<int>(pos_.x.size()) - 1);
  for (int i = 1; i <= atoms; ++i) {
    const StructureAtom& a = s.atoms[i];
    const int x = pos_.x[static_cast<std::size_t>(i)], y = pos_.y[static_cast<std::size_t>(i)];
    if (a.symbol == "C") {
      // A carbon is handled only when it is charged or carries 3 or 4 hydrogens. Its "C" is
      // written only when labels are on, but hydrogDraw still runs so that a charge appears.
      if (a.charge == 0 && a.hydrogens != 3 && a.hydrogens != 4) continue;
      if (labelsOn) textOut(painter, face, x - dx, y - dy, symbolText(a.symbol), kBlack);
      hydrogDraw(painter, s, i);
    } else if (labelledHetero(a.symbol, kind_)) {
      // Silver's colour is the picture's white: its label is drawn grey, so that it shows.
      const QColor colour = !settings.colourAtoms            ? kBlack
                            : atomColour(a.symbol) == kWhite ? kGrey
                                                             : atomColour(a.symbol);
      textOut(painter, face, x - dx, y - dy, symbolText(a.symbol), colour);
      hydrogDraw(painter, s, i);
    } else {
      // Other elements get a black symbol and a charge straight after it, with no hydrogen label.
      textOut(painter, face, x - dx, y - dy, symbolText(a.symbol), kBlack);
      chargeDraw(painter, s, i, ChargePlacement::AfterSymbol);
    }
  }
}

void MoleculePainter::hydrogDraw(QPainter& painter, const StructureSlots& s, int atom) {
  // The atom must be a real atom and must have a position.
  if (!validAtom(s, atom) || atom >= static_cast<int>(pos_.x.size())) return;
  // Fonts are fetched here when this is called through the public wrapper without drawAtoms.
  if (!current_) current_ = &fontsFor(painter.device());
  const StructureAtom& a = s.atoms[atom];
  // The atom's bonds and its (last) neighbour.
  int bonds = 0, neighbour = 0;
  const int known = static_cast<int>(pos_.x.size()) - 1;
  for (int b = 1; b <= s.B; ++b) {
    const chemcore::StructureBond& bond = s.bonds[b];
    // other is the bond's far end, or 0 when the bond does not touch this atom.
    const int other = bond.first == atom ? bond.second : (bond.second == atom ? bond.first : 0);
    if (other == 0 || !validEnd(s, other) || other > known) continue;
    ++bonds;
    neighbour = other;
  }
  const int x = pos_.x[static_cast<std::size_t>(atom)], y = pos_.y[static_cast<std::size_t>(atom)];
  // Hydrogens go on the left only when there is exactly one bond and that neighbour lies to the
  // right.
  const bool hLeft = bonds == 1 && x < pos_.x[static_cast<std::size_t>(neighbour)];
  const int h = a.hydrogens;
  int countEnd = 0;  // the right edge of the hydrogen count drawn after the H (NH3)

  if (!hasSmallLayout(kind_) && settings.hydrogenMode == HydrogenMode::Labels && h > 0) {
    const Face& face = *current_->label;
    int xH = x + rnd(0.6 * symbolWidth(face, a.symbol));
    const int yH = y - rnd(0.5 * face.hH);
    // On the left, a single H sits 1.6 "H" widths before the atom and several sit 2.3 widths
    // before, leaving room for the count.
    if (hLeft) xH = x - (h == 1 ? rnd(1.6 * face.wH) : rnd(2.3 * face.wH));
    // The count sits 0.9 "H" widths plus 1 pixel to the right of the H, and 0.3 of a cell lower,
    // as a subscript.
    const int xS = xH + rnd(0.9 * face.wH) + 1, yS = yH + rnd(0.3 * face.hH);
    // The blank's opaque box, one pixel before the H, clears the bond line there.
    textOut(painter, face, xH - 1, yH, QStringLiteral(" "), kBlack);
    textOut(painter, face, xH, yH, QStringLiteral("H"), kBlack);
    if (h > 1) {
      const QString count = QString::number(h);
      textOut(painter, face, xS, yS, count, kBlack);
      // countEnd is kept only for right-hand hydrogens; a count on the left lies before the
      // symbol.
      if (!hLeft) countEnd = xS + face.metrics.horizontalAdvance(count);
    }
  }
  if (a.charge == 0) return;
  // The charge follows the H only when the hydrogens sit on the right; otherwise it follows the
  // symbol.
  chargeDraw(painter, s, atom, h == 0 || hLeft ? ChargePlacement::AfterSymbol : ChargePlacement::AfterHydrogen,
             countEnd);
}

void MoleculePainter::chargeDraw(QPainter& painter, const StructureSlots& s, int atom, ChargePlacement placement,
                                 int after) {
  if (!validAtom(s, atom) || atom >= static_cast<int>(pos_.x.size())) return;
  const StructureAtom& a = s.atoms[atom];
  const QString text = chargeText(a.charge, kind_);
  if (text.isEmpty()) return;
  if (!current_) current_ = &fontsFor(painter.device());
  const Face& face = *current_->charge;
  // The printer, the editor and small pictures raise the charge by half a
  // line, the screen by a quarter.
  const bool wide = hasSmallLayout(kind_) || isPrinter(kind_) || isEditor(kind_);
  // dx and dy are twice as large for wide pictures, measured in the charge font.
  const int dx = wide ? rnd(0.33 * face.wW) : rnd(0.165 * face.wW);
  const int dy = wide ? rnd(0.5 * face.hH) : rnd(0.25 * face.hH);
  // x is the atom's x plus the symbol's width in the charge font, less dx; AfterHydrogen adds one
  // "H" width.
  int x = pos_.x[static_cast<std::size_t>(atom)] + symbolWidth(face, a.symbol) - dx;
  if (placement == ChargePlacement::AfterHydrogen) x += face.wH;
  // The charge's box never covers the hydrogen count ("NH3+").
  x = std::max(x, after);
  // The charge is raised by dy plus 0.4 of a cell above the atom point.
  const int y = pos_.y[static_cast<std::size_t>(atom)] - dy - rnd(0.4 * face.hH);
  textOut(painter, face, x, y, text, kBlack);
}

void MoleculePainter::atomNumeration(QPainter& painter, const StructureSlots& s) {
  if (!current_) current_ = &fontsFor(painter.device());
  const Face& face = *current_->number;
  // Numbers sit two thirds of a "W" to the left of their atom and 0.3 of a cell below it.
  const int dx = 2 * rnd(0.33 * face.wW), dy = rnd(0.3 * face.hH);
  const int atoms = std::min(s.A, static_cast<int>(pos_.x.size()) - 1);
  // The numbers sit below and left of their atoms, over the bond ends: they
  // have no background, so that they cut no bond.
  for (int i = 1; i <= atoms; ++i)
    textOut(painter, face, pos_.x[static_cast<std::size_t>(i)] - dx, pos_.y[static_cast<std::size_t>(i)] + dy,
            QString::number(i), kPurple, Background::Transparent);
}

}  // namespace chemdraw
