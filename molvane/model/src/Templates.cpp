// Rings, chains and groups: the template file, loading a record, placing an
// addition and joining it to the structure.
#include "molvane/Templates.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

#include "chemcore/Elements.h"
#include "chemcore/MolfileFields.h"
#include "textkit/Text.h"

namespace molvane {

namespace {

using Complex = std::complex<double>;

// Generates a built-in SD template text and splits any SD text into records at "$$$$" lines. It
// parses one record's counts, atom and bond lines into an EditorTemplate, then positions it in
// work coordinates: scaled, centred, attached at an atom or fused onto a bond. JointMolTPL merges
// the result into an EditorStructure, fusing atoms that overlap on screen. Template bond ends
// above kStructureAtomOffset name structure atoms, and templateRecord's numbers depend on the
// record order of buildTemplates. kFileBond is the bond length of every generated record.
constexpr double kFileBond = 1.5;  // bond length of the shipped templates

// Coordinates are in file units; charge is written unchanged into the molfile charge column, which
// loadRecord accepts only as 0 to 7.
struct TemplateAtom {
  double x;
  double y;
  const char* symbol;
  int charge;
};
// Ends are 1-based atom numbers within the same record.
struct TemplateBond {
  int first;
  int second;
  int type;
};

// Writes one V2000 record: name, program and blank lines, counts, atom and bond blocks, "M  END"
// and the "$$$$" line at which loadText splits records.
void appendRecord(std::string& out, const std::string& name, const std::vector<TemplateAtom>& atoms,
                  const std::vector<TemplateBond>& bonds) {
  char buffer[128];
  out += name + "\n  Molvane\n\n";
  std::snprintf(buffer, sizeof buffer, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(), bonds.size());
  out += buffer;
  for (const TemplateAtom& a : atoms) {
    // Adding 0.0 turns a rounded -0.0 into 0.0. The layout puts x in columns 1-10, y in 11-20, the
    // symbol at 32-34 and the charge at 37-39, the columns loadRecord reads.
    std::snprintf(buffer, sizeof buffer, "%10.4f%10.4f    0.0000 %-3s 0%3d  0  0  0  0  0  0  0  0  0  0\n", a.x + 0.0,
                  a.y + 0.0, a.symbol, a.charge);
    out += buffer;
  }
  for (const TemplateBond& b : bonds) {
    // Ends in columns 1-6, type in 7-9 and a zero stereo field in 10-12, matching loadRecord's
    // bond fields.
    std::snprintf(buffer, sizeof buffer, "%3d%3d%3d  0\n", b.first, b.second, b.type);
    out += buffer;
  }
  out += "M  END\n$$$$\n";
}

// A ring of n atoms with bond length 1.5: atom 1 at the top, clockwise.
std::vector<TemplateAtom> ringAtoms(int n) {
  // Circumradius of a regular n-gon with side 1.5: for n = 6, sin(30°) = 0.5 gives radius 1.5.
  // Rounding to four decimals matches the written precision.
  const double radius = kFileBond / (2 * std::sin(std::numbers::pi / n));
  std::vector<TemplateAtom> atoms;
  for (int k = 0; k < n; ++k) {
    // Angles start at 90° and fall by 360/n each step; for n = 4 they are 90°, 0°, -90° and -180°.
    const double a = std::numbers::pi / 2 - 2 * std::numbers::pi * k / n;
    atoms.push_back(
        {std::round(radius * std::cos(a) * 1e4) / 1e4, std::round(radius * std::sin(a) * 1e4) / 1e4, "C", 0});
  }
  return atoms;
}

std::vector<TemplateBond> ringBonds(int n, bool alternating) {
  std::vector<TemplateBond> bonds;
  // Bond k joins atoms k and k%n+1, so bond n closes the ring back to atom 1; with alternating
  // set, the odd bonds are double, for n = 6 bonds 1, 3 and 5.
  for (int k = 1; k <= n; ++k) bonds.push_back({k, k % n + 1, alternating && k % 2 == 1 ? 2 : 1});
  return bonds;
}

std::string buildTemplates() {
  std::string out;
  // Rings of 3 to 30 atoms become records 1 to 28, the n - 2 that templateRecord uses.
  for (int n = 3; n <= 30; ++n) appendRecord(out, "Ring " + std::to_string(n), ringAtoms(n), ringBonds(n, false));
  const double dx = kFileBond * std::cos(std::numbers::pi / 6);
  // Chains become records 29 to 35 (n + 25). Each bond spans x 1.299 and y 0.75, and sqrt(1.6875 +
  // 0.5625) = 1.5, giving a zigzag of standard bonds.
  for (int n = 4; n <= 10; ++n) {
    std::vector<TemplateAtom> atoms;
    std::vector<TemplateBond> bonds;
    for (int k = 0; k < n; ++k) atoms.push_back({std::round(k * dx * 1e4) / 1e4, k % 2 ? 0.75 : 0.0, "C", 0});
    for (int k = 1; k < n; ++k) bonds.push_back({k, k + 1, 1});
    appendRecord(out, "Chain " + std::to_string(n), atoms, bonds);
  }
  // Record 36 onwards is the groups, in the order of the groupStatusText and groupHint tables;
  // templateRecord maps a group to 36 plus its value.
  appendRecord(out, "Phenyl", ringAtoms(6), ringBonds(6, true));
  {
    auto atoms = ringAtoms(5);  // N1 (attachment), C2, N3, C4, C5
    atoms[0].symbol = "N";
    atoms[2].symbol = "N";
    appendRecord(out, "Imidazole", atoms, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}});
  }
  // Naphthalene, atom 1 next to the ring fusion (atoms 5 and 10).
  appendRecord(out, "Naphthalene",
               {{0, 1.5, "C", 0},
                {-1.299, 0.75, "C", 0},
                {-1.299, -0.75, "C", 0},
                {0, -1.5, "C", 0},
                {1.299, -0.75, "C", 0},
                {2.598, -1.5, "C", 0},
                {3.8971, -0.75, "C", 0},
                {3.8971, 0.75, "C", 0},
                {2.598, 1.5, "C", 0},
                {1.299, 0.75, "C", 0}},
               {{1, 2, 2},
                {2, 3, 1},
                {3, 4, 2},
                {4, 5, 1},
                {5, 6, 1},
                {6, 7, 2},
                {7, 8, 1},
                {8, 9, 2},
                {9, 10, 1},
                {10, 1, 1},
                {5, 10, 2}});
  // Iminodiacetic acid, attached at the nitrogen.
  appendRecord(out, "IDA",
               {{0, 0, "N", 0},
                {-1.299, -0.75, "C", 0},
                {-2.598, 0, "C", 0},
                {-2.598, 1.5, "O", 0},
                {-3.8971, -0.75, "O", 0},
                {1.299, -0.75, "C", 0},
                {2.598, 0, "C", 0},
                {2.598, 1.5, "O", 0},
                {3.8971, -0.75, "O", 0}},
               {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}, {1, 6, 1}, {6, 7, 1}, {7, 8, 2}, {7, 9, 1}});
  appendRecord(out, "Sulfonic acid", {{0, 0, "S", 0}, {0, 1.5, "O", 0}, {1.5, 0, "O", 0}, {0, -1.5, "O", 0}},
               {{1, 2, 2}, {1, 3, 2}, {1, 4, 1}});
  appendRecord(out, "Phosphonic acid", {{0, 0, "P", 0}, {0, 1.5, "O", 0}, {1.5, 0, "O", 0}, {0, -1.5, "O", 0}},
               {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}});
  // Charge codes 3 and 5 read as 1+ and 1- in chargeStatusText.
  appendRecord(out, "Nitro", {{0, 0, "N", 3}, {1.299, 0.75, "O", 0}, {1.299, -0.75, "O", 5}}, {{1, 2, 2}, {1, 3, 1}});
  appendRecord(out, "Carboxyl", {{0, 0, "C", 0}, {1.299, 0.75, "O", 0}, {1.299, -0.75, "O", 0}},
               {{1, 2, 2}, {1, 3, 1}});
  return out;
}

std::string fileMessage(std::string_view pattern, std::string_view name) {
  std::string text(pattern);
  // The pattern must contain "%s"; only its first occurrence is replaced.
  text.replace(text.find("%s"), 2, name);
  return text;
}

std::string readerError(int code, int line) {
  return std::string(chemcore::ReaderMessage(code)) + ": line " + std::to_string(line);
}

Complex at(const EditorAtom& a) { return {a.workX, a.workY}; }

void place(EditorAtom& a, Complex z) { a.setWork(z.real(), z.imag()); }

// Smallest distance from z to the structure's atoms.
double clearance(const EditorStructure& s, Complex z) {
  // Starting at 1e300 makes an empty structure report huge clearance, so any position counts as
  // free.
  double best = 1e300;
  for (const EditorAtom& a : s.atoms) best = std::min(best, std::abs(at(a) - z));
  return best;
}

}  // namespace

// Gives the 1-based record in the built-in text: a ring of 6 gives 4, a chain of 6 gives 31. Sizes
// are clamped, so a ring of 40 gives 28 (Ring 30).
int templateRecord(const TemplateChoice& c) {
  switch (c.kind) {
    case TemplateChoice::Kind::Ring: return std::clamp(c.size, 3, 30) - 2;
    case TemplateChoice::Kind::Chain: return std::clamp(c.size, 4, 10) + 25;
    case TemplateChoice::Kind::Group: return 36 + static_cast<int>(c.group);
  }
  return 1;
}

std::string_view whatNowNotice(const TemplateChoice& c) {
  switch (c.kind) {
    case TemplateChoice::Kind::Ring: return "0 What now ?";
    case TemplateChoice::Kind::Chain: return "1 What now ?";
    case TemplateChoice::Kind::Group: return "2 What now ?";
  }
  return "";
}

std::string_view groupStatusText(Group g) {
  static constexpr std::string_view kTexts[8] = {
      "Draw phenyl ring : move mouse over window and press the left mouse button.",
      "Draw imidazolyl ring : move mouse over window and press the left mouse button.",
      "Draw naphthyl ring : move mouse over window and press the left mouse button.",
      "Draw IDA : move mouse over window and press the left mouse button.",
      "Draw sulfonic acid : move mouse over window and press the left mouse button.",
      "Draw phosphonic acid : move mouse over window and press the left mouse button.",
      "Draw nitro : move mouse over window and press the left mouse button.",
      "Draw carboxyl : move mouse over window and press the left mouse button."};
  // The group's value must lie in 0-7, as the table has no range check.
  return kTexts[static_cast<int>(g)];
}

std::string_view groupHint(Group g) {
  static constexpr std::string_view kHints[8] = {
      "Click here to select a phenyl ring - click on window to draw the ring",
      "Click here to select an imidazole ring - click on window to draw the ring",
      "Click here to select a naphthalene ring - click on window to draw the ring",
      "Click here to select an IDA ring - click on window to draw the ring",
      "Click here to select sulfonic acid - click on window to draw it",
      "Click here to select phosphonic acid - click on window to draw it",
      "Click here to select nitro - click on window to draw it",
      "Click here to select carboxyl - click on window to draw it"};
  return kHints[static_cast<int>(g)];
}

const std::string& builtInTemplatesText() {
  // Built on the first call and kept for the program's life.
  static const std::string text = buildTemplates();
  return text;
}

bool TemplateLibrary::loadFile(const std::string& path, std::string& error) {
  // Only the part after the last slash or backslash is kept, and it is used only in messages.
  const std::string name =
      path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Emptied before the error so records from an earlier file do not remain.
    records_.clear();
    warning_.clear();
    error = fileMessage("The requested file '%s' does not exist.", name);
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return loadText(text, name, error);
}

bool TemplateLibrary::loadText(std::string_view text, std::string_view name, std::string& error) {
  records_.clear();
  warning_.clear();
  std::vector<std::string> current;
  int separators = 0;
  for (std::string_view line : textkit::splitLines(text)) {
    // Any line containing "$$$$" ends the current record and is not stored itself.
    if (line.find("$$$$") != std::string_view::npos) {
      // At the separator after kMaxTemplateRecords, reading stops with a warning; the records
      // already stored are kept and the load can still succeed.
      if (++separators == kMaxTemplateRecords + 1) {
        warning_ = "More than 99 structures in template SDF file";
        break;
      }
      records_.push_back(std::move(current));
      current.clear();
    } else {
      current.emplace_back(line);
    }
  }
  // Text after the last separator becomes a record only if some line is non-blank, so a file
  // ending in "$$$$" gets no empty extra record.
  if (separators <= kMaxTemplateRecords &&
      std::any_of(current.begin(), current.end(), [](const std::string& l) { return !textkit::trimBlanks(l).empty(); }))
    records_.push_back(std::move(current));
  if (records_.empty()) {
    error = fileMessage("The requested file '%s' has no templates.", name);
    return false;
  }
  return true;
}

bool TemplateLibrary::loadRecord(int record, EditorTemplate& t, std::string& name, std::string& error) const {
  t.clear();
  name.clear();
  if (record < 1 || record > recordCount()) {
    error = "Your data are not in this file !";
    return false;
  }
  int firstLine = 1;  // line number of the record's first line in the file
  for (int r = 1; r < record; ++r) firstLine += static_cast<int>(records_[static_cast<std::size_t>(r - 1)].size()) + 1;
  const auto& lines = records_[static_cast<std::size_t>(record - 1)];
  // Lines past the record's end read as empty views, so header lookups on a short record stay in
  // range.
  auto line = [&](std::size_t i) -> std::string_view { return i < lines.size() ? lines[i] : std::string_view{}; };
  name = std::string(textkit::trimBlanks(line(0))).substr(0, 80);

  // The counts line is the record's fourth line, index 3, holding atoms in columns 1-3 and bonds
  // in 4-6.
  const int countsAt = firstLine + 3;
  int n = 0;
  int m = 0;
  if (!chemcore::FieldInteger(chemcore::FieldText(line(3), 1, 3), n) || n < 0)
    return error = readerError(1, countsAt), false;
  if (!chemcore::FieldInteger(chemcore::FieldText(line(3), 4, 3), m) || m < 0)
    return error = readerError(2, countsAt), false;
  if (n > kMaxEditorAtoms || m > kMaxEditorBonds) {
    error = "More atoms or bonds than the editor holds: line " + std::to_string(countsAt);
    return false;
  }
  // The record needs four header lines plus n atom and m bond lines; code 1 is reported when the
  // atom block is short, else 2, at the line just past the record.
  if (lines.size() < static_cast<std::size_t>(4 + n + m)) {
    error =
        readerError(lines.size() < static_cast<std::size_t>(4 + n) ? 1 : 2, firstLine + static_cast<int>(lines.size()));
    return false;
  }
  for (int i = 1; i <= n; ++i) {
    // Atom i is at index 3 + i, file line countsAt + i.
    const std::string_view l = line(static_cast<std::size_t>(3 + i));
    const int at = countsAt + i;
    double x = 0, y = 0;
    int charge = 0;
    if (!chemcore::FieldReal(chemcore::FieldText(l, 1, 10), x) ||
        !chemcore::FieldReal(chemcore::FieldText(l, 11, 10), y))
      return error = readerError(10, at), false;
    if (!chemcore::FieldInteger(chemcore::FieldText(l, 37, 3), charge) || charge < 0 || charge > 7)
      return error = readerError(13, at), false;
    EditorAtom a;
    a.symbol = chemcore::FieldText(l, 32, 3);
    // The symbol must be in the element table; elementNumber returning 0 means it is not.
    if (chemcore::elementNumber(a.symbol) == 0) return error = readerError(23, at), false;
    a.charge = static_cast<std::uint8_t>(charge);
    a.setWork(x, y);
    t.atoms.push_back(a);
  }
  for (int i = 1; i <= m; ++i) {
    const std::string_view l = line(static_cast<std::size_t>(3 + n + i));
    const int at = countsAt + n + i;
    int first = 0, second = 0, type = 0, stereo = 0;
    // Both ends must be distinct atoms of this record, and a pair already bonded earlier in the
    // record is rejected.
    if (!chemcore::FieldInteger(chemcore::FieldText(l, 1, 3), first) ||
        !chemcore::FieldInteger(chemcore::FieldText(l, 4, 3), second) || first < 1 || second < 1 || first > n ||
        second > n || first == second || bondBetween(t, first, second))
      return error = readerError(11, at), false;
    if (!chemcore::FieldInteger(chemcore::FieldText(l, 7, 3), type) || type < 1 || type > 8)
      return error = readerError(12, at), false;
    if (!chemcore::FieldInteger(chemcore::FieldText(l, 10, 3), stereo) || stereo < 0 || stereo > 7)
      return error = readerError(21, at), false;
    t.bonds.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second),
                       static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(stereo), 0});
  }
  recomputeChemistry(t);
  return true;
}

void TPLScale(EditorTemplate& t, int bondLength) {
  if (t.atomCount() < 2) return;
  // Factor is target over typical length: a typical 1.5 and a target of 30 give 20. Single atoms
  // and zero lengths are left unscaled.
  const double length = typicalBondLength(t, Coordinates::Work);
  if (length <= 1e-9) return;
  const double factor = bondLength / length;
  for (EditorAtom& a : t.atoms) a.setWork(a.workX * factor, a.workY * factor);
  recomputeChemistry(t);
}

void TPLScaleByBond(EditorTemplate& t, const EditorStructure& s, int bond) {
  if (t.bonds.empty() || bond < 1 || bond > s.bondCount()) return;
  const EditorBond& tb = t.bond(1);
  if (tb.first < 1 || tb.second < 1 || tb.first > t.atomCount() || tb.second > t.atomCount()) return;
  // Template bond 1 is the reference: own 1.5 against a structure bond of 30 scales the template
  // by 20 about its centre.
  const double own = std::abs(at(t.atom(tb.first)) - at(t.atom(tb.second)));
  if (own <= 1e-9) return;
  const EditorBond& sb = s.bond(bond);
  MolSizeScale(t, MolCentre(t), std::abs(at(s.atom(sb.first)) - at(s.atom(sb.second))) / own);
}

void TransCentrTPL(EditorTemplate& t, PointF to) {
  const PointF c = MolCentre(t);
  Translate(t, to.x - c.x, to.y - c.y);
}

namespace {

// The template turned about its atom 1 so that its body lies along d, atom 1
// one bond length from a in direction d.
std::vector<Complex> attachedPositions(const EditorTemplate& t, Complex a, Complex d, double length) {
  const Complex first = at(t.atom(1));
  const PointF c = MolCentre(t);
  const Complex centre{c.x, c.y};
  Complex turn{1, 0};
  // The unit complex that turns the direction from atom 1 to the centre onto d: a centre straight
  // up (i) with d = 1 gives turn = -i, a 90° clockwise turn. A template whose centre is atom 1 is
  // not turned.
  if (std::abs(centre - first) > 1e-9) turn = d / ((centre - first) / std::abs(centre - first));
  const Complex target = a + length * d;
  std::vector<Complex> positions;
  // Offsets from atom 1 are turned and moved so atom 1 lands at a + length·d.
  for (const EditorAtom& ta : t.atoms) positions.push_back(target + (at(ta) - first) * turn);
  return positions;
}

// The smallest distance from the placed template's atoms to the structure's.
double templateClearance(const EditorStructure& s, const std::vector<Complex>& positions) {
  double best = 1e300;
  for (Complex z : positions) best = std::min(best, clearance(s, z));
  return best;
}

// The directions from atom a to its neighbours, as unit vectors.
std::vector<Complex> neighbourDirections(const EditorStructure& s, int atom) {
  const Complex a = at(s.atom(atom));
  std::vector<Complex> directions;
  for (const EditorBond& b : s.bonds) {
    // The other end of a bond touching atom, or 0 for a bond that does not touch it; zero-length
    // neighbours are dropped below because they have no direction.
    const int other = b.first == atom ? b.second : b.second == atom ? b.first : 0;
    if (other < 1 || other > s.atomCount()) continue;
    const Complex d = at(s.atom(other)) - a;
    if (std::abs(d) > 1e-9) directions.push_back(d / std::abs(d));
  }
  return directions;
}

// A direction a new bond may take from an atom, and the width of the free
// angle it lies in.
struct BondDirection {
  Complex d;
  double width;
};

// Where a new bond from an atom may go: to the right of a lone atom; at 120
// degrees to a single bond, either side (a zigzag); else the middle of each
// free angle between neighbouring bonds.
std::vector<BondDirection> bondDirections(const std::vector<Complex>& neighbours) {
  constexpr double kFull = 2 * std::numbers::pi;
  if (neighbours.empty()) return {{Complex{1, 0}, kFull}};
  if (neighbours.size() == 1) {
    // One turn of 120°; multiplying by its conjugate gives -120°. Both get full width, so they tie
    // and clearance decides between them.
    const Complex turn = std::polar(1.0, kFull / 3);
    return {{neighbours[0] * std::conj(turn), kFull}, {neighbours[0] * turn, kFull}};
  }
  std::vector<double> angles;
  for (Complex u : neighbours) angles.push_back(std::arg(u));
  std::sort(angles.begin(), angles.end());
  std::vector<BondDirection> directions;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const double from = angles[i];
    // The last gap wraps from the largest angle to the smallest plus 360°. Neighbours at 0° and
    // 90° give gaps centred at 45° (width 90°) and 225° (width 270°).
    const double to = i + 1 < angles.size() ? angles[i + 1] : angles[0] + kFull;
    directions.push_back({std::polar(1.0, (from + to) / 2), to - from});
  }
  return directions;
}

}  // namespace

void attachTemplateToAtom(EditorTemplate& t, const EditorStructure& s, int atom, int bondLength) {
  if (t.empty() || atom < 1 || atom > s.atomCount()) return;
  const Complex a = at(s.atom(atom));
  const double L = bondLength;
  auto room = [&](Complex d) { return templateClearance(s, attachedPositions(t, a, d, L)); };

  // The widest free angle first; angles within a degree of the widest count as
  // equally wide (a drawing rounded to pixels is never exactly even), and of
  // those the one whose addition keeps farthest from the structure comes first.
  std::vector<BondDirection> candidates = bondDirections(neighbourDirections(s, atom));
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const BondDirection& x, const BondDirection& y) { return x.width > y.width; });
  constexpr double kDegree = std::numbers::pi / 180;
  const auto widest = std::find_if(candidates.begin(), candidates.end(), [&](const BondDirection& c) {
    // The stable sort put the widest first, so begin up to this point is the group within one
    // degree of it.
    return c.width < candidates.front().width - kDegree;
  });
  std::stable_sort(candidates.begin(), widest,
                   [&](const BondDirection& x, const BondDirection& y) { return room(x.d) > room(y.d); });

  // Never onto an atom: the first direction whose addition keeps half a bond
  // length from every structure atom; failing that, the roomiest direction of
  // those and of every 5 degrees.
  Complex d = candidates.front().d;
  const auto free =
      std::find_if(candidates.begin(), candidates.end(), [&](const BondDirection& c) { return room(c.d) >= L / 2; });
  if (free != candidates.end()) {
    d = free->d;
  } else {
    double best = -1;
    // 72 steps of 5° cover the full circle; their zero width no longer matters here.
    for (int step = 0; step < 72; ++step) candidates.push_back({std::polar(1.0, step * std::numbers::pi / 36), 0});
    for (const BondDirection& c : candidates) {
      // Only a gain above 1e-9 replaces the choice, so of nearly equal directions the earlier one
      // wins.
      if (const double r = room(c.d); r > best + 1e-9) {
        best = r;
        d = c.d;
      }
    }
  }

  const std::vector<Complex> positions = attachedPositions(t, a, d, L);
  for (std::size_t i = 0; i < positions.size(); ++i) place(t.atoms[i], positions[i]);
  // The new bond joins the structure atom, marked by the offset so JointMolTPL maps it back, to
  // template atom 1 as a single bond with stereo 0.
  t.bonds.push_back({static_cast<std::uint16_t>(kStructureAtomOffset + atom), 1, 1, 0, 0});
  recomputeChemistry(t);
}

void fuseTemplateToBond(EditorTemplate& t, const EditorStructure& s, int bond) {
  if (bond < 1 || bond > s.bondCount() || t.bonds.empty()) return;
  const EditorBond& sb = s.bond(bond);
  const EditorBond& tb = t.bond(1);
  if (tb.first < 1 || tb.second < 1 || tb.first > t.atomCount() || tb.second > t.atomCount()) return;
  const Complex p1 = at(s.atom(sb.first));
  const Complex p2 = at(s.atom(sb.second));
  const Complex t1 = at(t.atom(tb.first));
  const Complex t2 = at(t.atom(tb.second));
  if (std::abs(t2 - t1) <= 1e-9 || std::abs(p2 - p1) <= 1e-9) return;
  // The complex ratio both scales and turns, so template bond 1 lands exactly on the structure
  // bond and all other atoms follow by the same similarity.
  const Complex factor = (p2 - p1) / (t2 - t1);
  for (EditorAtom& a : t.atoms) place(a, p1 + (at(a) - t1) * factor);

  // Which side of the bond a point lies on.
  const Complex axis = p2 - p1;
  // The sign of the cross product of the axis and z - p1: positive on one side, negative on the
  // other, zero on the line.
  auto side = [&](Complex z) { return (std::conj(axis) * (z - p1)).imag(); };
  const Complex centre{MolCentre(t).x, MolCentre(t).y};
  const double templateSide = side(centre);
  // The structure's side: the atoms next to the bond, else all atoms.
  double structureSide = 0;
  for (const EditorBond& b : s.bonds) {
    for (int end : {sb.first, sb.second}) {
      const int other = b.first == end ? b.second : b.second == end ? b.first : 0;
      // Each neighbour of either end, other than the bond's own atoms, votes ±1; one lying on the
      // line votes -1.
      if (other && other != sb.first && other != sb.second) structureSide += side(at(s.atom(other))) > 0 ? 1 : -1;
    }
  }
  // When the votes cancel or there are no neighbours, all other atoms vote instead.
  if (structureSide == 0)
    for (int k = 1; k <= s.atomCount(); ++k)
      if (k != sb.first && k != sb.second) structureSide += side(at(s.atom(k))) > 0 ? 1 : -1;
  // The template is mirrored only when the structure clearly leans to the side of the template's
  // centre; a tie leaves it as placed.
  if (structureSide != 0 && (structureSide > 0) == (templateSide > 0)) {
    // Mirror the template in the bond.
    const Complex u = axis / std::abs(axis);
    // Turning into the axis frame, conjugating and turning back reflects each atom in the bond
    // line, leaving both bond ends fixed.
    for (EditorAtom& a : t.atoms) place(a, p1 + u * std::conj((at(a) - p1) / u));
  }
  recomputeChemistry(t);
}

JoinResult JointMolTPL(EditorStructure& s, const EditorTemplate& t, int hit) {
  JoinResult result;
  EditorTemplate w = t;
  double offsetX = 0;
  double offsetY = 0;
  const int base = s.atomCount();
  // Each template atom within hit pixels of a structure atom on both screen axes is fused into it,
  // so one structure atom can absorb several template atoms.
  for (int i = 1; i <= base; ++i) {
    const EditorAtom& sa = s.atom(i);
    for (int k = 1; k <= w.atomCount();) {
      const EditorAtom& ta = w.atom(k);
      if (std::abs(ta.screenX - sa.screenX) > hit || std::abs(ta.screenY - sa.screenY) > hit) {
        ++k;
        continue;
      }
      offsetX += sa.screenX - ta.screenX;
      offsetY += sa.screenY - ta.screenY;
      for (EditorBond& b : w.bonds) {
        if (b.first == k) b.first = static_cast<std::uint16_t>(kStructureAtomOffset + i);
        if (b.second == k) b.second = static_cast<std::uint16_t>(kStructureAtomOffset + i);
      }
      // DeleteAtomT: the last template atom takes the slot.
      const int last = w.atomCount();
      if (k != last) {
        // The last atom fills slot k, so its bonds are renumbered to k; since the list changed,
        // the scan restarts at 1.
        w.atom(k) = w.atom(last);
        for (EditorBond& b : w.bonds) {
          if (b.first == last) b.first = static_cast<std::uint16_t>(k);
          if (b.second == last) b.second = static_cast<std::uint16_t>(k);
        }
      }
      w.atoms.pop_back();
      ++result.fusedAtoms;
      k = 1;  // the scan of template atoms restarts
    }
  }
  if (result.fusedAtoms > 0) {  // MoveTPL
    const int dx = roundPixel(offsetX / result.fusedAtoms);
    const int dy = roundPixel(offsetY / result.fusedAtoms);
    // The average screen offset of the fused atoms, rounded by roundPixel, is added to the
    // remaining atoms' work coordinates.
    for (EditorAtom& a : w.atoms) a.setWork(a.workX + dx, a.workY + dy);
  }

  // Built on a copy so s is untouched when the capacity check fails.
  EditorStructure r = s;
  for (const EditorAtom& a : w.atoms) r.atoms.push_back(a);
  // Ends above the offset are structure atoms; other ends are template atoms appended after base:
  // with base 10, template atom 2 maps to 12.
  auto mapped = [&](int end) { return end > kStructureAtomOffset ? end - kStructureAtomOffset : base + end; };
  for (const EditorBond& b : w.bonds) {
    const int p = mapped(b.first);
    const int q = mapped(b.second);
    // Drops bonds whose ends fused into one atom or fell out of range.
    if (p == q || p < 1 || q < 1 || p > r.atomCount() || q > r.atomCount()) continue;
    // A bond between two structure atoms is never added. An existing one is merged: stereo
    // cleared, type 1 if either type is above 3, else the lower, so double with single gives
    // single.
    if (b.first > kStructureAtomOffset && b.second > kStructureAtomOffset) {
      if (const int existing = bondBetween(r, p, q)) {
        EditorBond& e = r.bond(existing);
        e.stereo = 0;
        e.type = e.type > 3 || b.type > 3 ? std::uint8_t{1} : std::min(e.type, b.type);
      }
      continue;
    }
    if (bondBetween(r, p, q)) continue;
    r.bonds.push_back({static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q), b.type, b.stereo, 0});
    ++result.addedBonds;
  }
  if (r.atomCount() > kMaxEditorAtoms || r.bondCount() > kMaxEditorBonds) {
    result.message = "The addition would exceed the editor's capacity of " + std::to_string(kMaxEditorAtoms) +
                     " atoms and " + std::to_string(kMaxEditorBonds) + " bonds";
    // Counts are reset and ok stays false, leaving s as it was.
    result.fusedAtoms = result.addedBonds = 0;
    return result;
  }
  // Only the template atoms that were not fused count as added.
  result.addedAtoms = r.atomCount() - base;
  MolScaleToSave(r);
  recomputeChemistry(r);
  s = std::move(r);
  result.ok = true;
  return result;
}

}  // namespace molvane
