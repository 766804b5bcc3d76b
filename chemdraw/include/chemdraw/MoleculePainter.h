// Drawing a structure as a 2-D line drawing — bonds as lines, wedges and
// dotted lines, atoms as element labels with hydrogens and charges — with
// QPainter on any paint device: a picture on screen, an image, the printer, a
// PDF or SVG file. One painter serves every picture of the program; the kind
// of picture chooses the scaling, spacing and font rules.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chemcore/Structure.h"

class QPainter;
class QPaintDevice;

namespace chemdraw {

// The pictures a structure is drawn on.
enum class PictureKind {
  MainView,      // the structure viewer's large picture (also "orvale mol draw")
  SmallPicture,  // thumbnails: the viewer's, the full displays', the class pictures
  // A picture laid out and labelled as a small one whose label size and bond
  // spacings grow with its bonds, from the small picture's up to the main
  // view's (the class/structure window's query structure).
  FittedPicture,
  Printer,  // the print rectangle on a printer page: spacings 8 times the screen's
  Title,    // the title window's rotating molecule
  Editor,   // the structure editor's drawing area: each atom's X and Y are its pixels there
};

// A printer surface never sets a colour: labels, numbers and wedges are drawn
// in the default black.
constexpr bool isPrinter(PictureKind k) { return k == PictureKind::Printer; }
// The main view, the printer and the title follow the main view's font and
// spacing rules; small pictures have their own.
constexpr bool isSmall(PictureKind k) { return k == PictureKind::SmallPicture; }
// Small and fitted pictures share the layout (a margin of a fifteenth, the
// drawing centred) and what is labelled (no hydrogen labels, charges raised
// by half a line).
constexpr bool hasSmallLayout(PictureKind k) {
  return k == PictureKind::SmallPicture || k == PictureKind::FittedPicture;
}
// A fitted picture reaches the main view's label size and spacings when its
// bonds are this long (logical pixels); shorter bonds shrink them in
// proportion, down to the small picture's.
inline constexpr double kFittedFullBond = 40;
// The editor draws as the main view does, with its own label colours and
// charge texts, and places charges as the printer does.
constexpr bool isEditor(PictureKind k) { return k == PictureKind::Editor; }

enum class HydrogenMode {
  Labels = 1,   // labels on terminal and hetero atoms
  Off = 2,      // no hydrogen labels
  Reduced = 3,  // reduced fonts, no hydrogen labels
};

inline constexpr int kMinDT = 2, kMaxDT = 9;  // multiple-bond spacing, pixels
inline constexpr int kMinSB = 2, kMaxSB = 4;  // stereo bond width, pixels
int clampDT(int value);
int clampSB(int value);

// The view settings of the structure pictures (program-wide; the viewer's
// controls change them).
struct ViewSettings {
  HydrogenMode hydrogenMode = HydrogenMode::Labels;
  bool colourAtoms = true;
  int DT = 3;  // multiple-bond spacing, 2-9
  int SB = 3;  // stereo bond width, 2-4
  int labelFontSize = 10;
  QString labelFontName = QStringLiteral("TimesNewRoman");
  bool atomNumbering = false;

  bool operator==(const ViewSettings&) const = default;
};

// The label colour of an element symbol when atoms are coloured (black for
// every symbol without a colour of its own).
QColor atomColour(std::string_view symbol);

// The rectangle of the printer page the structure is printed in, in printer
// pixels.
struct PrintRectangle {
  int left = 0, top = 0, width = 0, height = 0;
};

// What ToScale computed for the last drawing: every atom's position in
// picture pixels and the scaling behind them.
struct ScreenPositions {
  std::vector<int> x, y;                         // 1-based like the atoms (slot 0 unused)
  double fill = 0;                               // fill factor F
  int margin = 0;                                // e
  int left = 0, right = 0, top = 0, bottom = 0;  // the drawing box
  double scale = 0, offX = 0, offY = 0;
  int baseLine = 0;
  double bondLength = 0;  // the median bond's length in pixels
};

// A text the painter drew, for tests: where its cell's top-left corner is,
// its colour and its size in points.
struct DrawnText {
  QString text;
  QPoint topLeft;
  QColor colour;
  int pointSize = 0;
};

// Where ChargeDraw puts the charge: after the symbol (0) or after an "H"
// that follows the symbol (1).
enum class ChargePlacement { AfterSymbol = 0, AfterHydrogen = 1 };

// The geometry of one bond, from the two atoms' picture positions.
// The three corners of a wedge: its point at the first atom, then the two
// base corners beside the second atom.
std::array<QPoint, 3> wedgeTriangle(QPoint first, QPoint second, PictureKind kind, const ViewSettings& settings);
// The lines of a double (2, 7) or triple (3) bond; empty for other types.
std::vector<QLine> multipleBondLines(QPoint first, QPoint second, int bondType, PictureKind kind,
                                     const ViewSettings& settings);

// The text of a charge code: 1 "3+", 2 "2+", 3 "+", 4 ".", 5 "-", 6 "2-",
// 7 "3-"; empty for anything else. The editor writes the one-character texts
// with a blank after them ("+ ", ". ", "- ").
QString chargeText(int chargeCode, PictureKind kind = PictureKind::MainView);

// Atoms and bonds held in slots of any capacity, 1-based (slot 0 unused): a
// Structure's, or the structure editor's, which holds more than a Structure.
struct StructureSlots {
  int A = 0, B = 0;
  const chemcore::StructureAtom* atoms = nullptr;  // atoms[1..A]
  const chemcore::StructureBond* bonds = nullptr;  // bonds[1..B]
  // Points after the atoms (atoms[A+1..A+bondEnds]) that bonds may end at but
  // that are neither labelled nor numbered: an addition's bond to an atom of
  // the structure it is placed on.
  int bondEnds = 0;

  static StructureSlots of(const chemcore::Structure& s);
};

class MoleculePainter {
 public:
  MoleculePainter();
  ~MoleculePainter();
  MoleculePainter(const MoleculePainter&) = delete;
  MoleculePainter& operator=(const MoleculePainter&) = delete;

  ViewSettings settings;
  // The pen of the bonds and the fill of "up" wedges. The editor draws its
  // structure olive while an addition is being placed.
  QColor bondColour = QColor(0, 0, 0);

  // The print rectangle, used by pictures of the printer kind.
  void setPrintRectangle(const PrintRectangle& r) { print_ = r; }
  const PrintRectangle& printRectangle() const { return print_; }

  // ToScale for the picture, then BondDraw, DrawAtoms and, for the main view
  // and the printer when numbering is on, AtomNumeration. The picture is not
  // cleared first. rect is the picture's client rectangle.
  void MoleculeDraw(QPainter& painter, const chemcore::Structure& s, PictureKind kind, const QRect& rect);

  // The editor's drawing (PictureKind::Editor): every atom at its own X and
  // Y, rounded, then BondDraw, DrawAtoms and, when numbering is on,
  // AtomNumeration. The picture is not cleared first.
  void EditorDraw(QPainter& painter, const StructureSlots& s);

  // The steps. ToScale must come first; the others draw with its positions.
  void ToScale(const chemcore::Structure& s, PictureKind kind, const QRect& rect);
  void BondDraw(QPainter& painter, const chemcore::Structure& s);
  void DrawAtoms(QPainter& painter, const chemcore::Structure& s);
  void HydrogDraw(QPainter& painter, const chemcore::Structure& s, int atom);
  void ChargeDraw(QPainter& painter, const chemcore::Structure& s, int atom, ChargePlacement placement);
  void AtomNumeration(QPainter& painter, const chemcore::Structure& s);

  const ScreenPositions& positions() const { return pos_; }
  PictureKind kind() const { return kind_; }
  // What the drawing after ToScale uses: the settings, or a fitted
  // picture's, with the label size and spacings its bonds allow.
  const ViewSettings& drawnSettings() const { return rules(); }

  // Tests: every text drawn from now on is appended here (null: none).
  void setTextLog(std::vector<DrawnText>* log) { log_ = log; }

 private:
  struct Face;
  struct Fonts;
  const Fonts& fontsFor(const QPaintDevice* device);
  enum class Background { Opaque, Transparent };
  void textOut(QPainter& painter, const Face& face, int x, int y, const QString& text, const QColor& colour,
               Background background = Background::Opaque);
  int symbolWidth(const Face& face, const std::string& symbol) const;
  void resetPositions(int atoms);
  void bondDraw(QPainter& painter, const StructureSlots& s);
  void drawAtoms(QPainter& painter, const StructureSlots& s);
  void hydrogDraw(QPainter& painter, const StructureSlots& s, int atom);
  // `after`: the charge starts no further left (the end of a hydrogen count).
  void chargeDraw(QPainter& painter, const StructureSlots& s, int atom, ChargePlacement placement, int after = 0);
  void atomNumeration(QPainter& painter, const StructureSlots& s);
  const QString& symbolText(const std::string& symbol);

  void fitToBonds(const chemcore::Structure& s);
  // The rules of the drawing in progress: a fitted picture's own settings,
  // spaced as the main view; every other kind's are the settings and its own.
  const ViewSettings& rules() const { return kind_ == PictureKind::FittedPicture ? drawn_ : settings; }
  PictureKind spacingKind() const { return kind_ == PictureKind::FittedPicture ? PictureKind::MainView : kind_; }

  PictureKind kind_ = PictureKind::MainView;
  ViewSettings drawn_;  // a fitted picture's settings
  PrintRectangle print_;
  ScreenPositions pos_;
  std::unique_ptr<Fonts> fonts_;
  const Fonts* current_ = nullptr;  // the fonts of the drawing in progress
  std::vector<std::pair<std::string, QString>> symbols_;
  std::vector<DrawnText>* log_ = nullptr;
};

}  // namespace chemdraw
