// The editor's structure: building, hit tests, deletion, geometry and the
// derived chemistry.
#include "molvane/EditorStructure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "chemcore/Elements.h"

namespace molvane {

namespace {

// Keeps the editor's drawn structure and derives its chemistry through the core's structure
// record. Atoms and bonds are numbered from 1, and each atom has work (drawing), screen (rounded
// pixel) and save coordinates. recomputeChemistry first fills element data from the element table.
// It then has the core compute hydrogens, bond order sums, the element list and the molecular
// weight, in one pass when the structure fits the record and in pieces otherwise, and finally
// records the work-coordinate extent. Deletion, rotation, translation and scaling change the atoms
// and then call it so that the derived values follow the edit. toCoreStructure and
// fromCoreStructure convert to and from the core record, and MolScaleToSave and MolScale map
// between work and save coordinates.
constexpr std::size_t idx(int k) { return static_cast<std::size_t>(k); }

// The core record used for the chemistry; large, so kept once per thread.
chemcore::Structure& workRecord() {
  // One record per thread, allocated on the heap on first use and reused by every later call on
  // that thread; callers overwrite A, B and the slots they use before each core call.
  static thread_local std::unique_ptr<chemcore::Structure> record = std::make_unique<chemcore::Structure>();
  return *record;
}

// Only the element fields the core needs to count hydrogens; coordinates, stereo and derived
// values are left as they were in the record.
void copyElementData(const EditorAtom& from, chemcore::StructureAtom& to) {
  to.symbol = from.symbol;
  to.charge = from.charge;
  to.valences = from.valences;
  to.group = from.group;
  to.atomicWeight = from.atomicWeight;
}

// A bond end as a core atom number: atoms outside the structure (template ends
// naming structure atoms) become 0, which counts for the other end only.
std::uint16_t coreEnd(int end, int atomCount) {
  // For example, with 5 atoms an end of 7 gives 0 and an end of 3 gives 3.
  return end >= 1 && end <= atomCount ? static_cast<std::uint16_t>(end) : std::uint16_t{0};
}

// Hydrogens of structures beyond the core record's capacity: the atoms in
// pieces, each atom with its own bonds (the other end 0), so that every piece
// fits the record.
void piecewiseHydrogens(EditorStructure& s) {
  chemcore::Structure& r = workRecord();
  const int n = s.atomCount();
  // Index 0 stays unused so that atom numbers index directly; a bond whose ends are equal is
  // listed once for that atom.
  std::vector<std::vector<const EditorBond*>> bondsOf(idx(n + 1));
  for (const EditorBond& b : s.bonds) {
    if (b.first >= 1 && b.first <= n) bondsOf[b.first].push_back(&b);
    if (b.second >= 1 && b.second <= n && b.second != b.first) bondsOf[b.second].push_back(&b);
  }
  // Each pass takes a run of consecutive atoms [start, end) into the record, numbered 1.. within
  // the run, and computes their hydrogens before moving on.
  int start = 1;
  while (start <= n) {
    int atoms = 0;
    int bonds = 0;
    int end = start;
    // An atom with more bonds than the record holds already has more bond
    // orders than any valence; the first kMaxBonds of them decide as well.
    while (end <= n && atoms < chemcore::kMaxAtoms &&
           bonds + std::min<int>(static_cast<int>(bondsOf[idx(end)].size()), chemcore::kMaxBonds) <=
               chemcore::kMaxBonds) {
      // An atom's capped bond count is at most kMaxBonds, so even from an empty run the first atom
      // always fits; every pass therefore takes at least one atom and the outer loop ends.
      ++atoms;
      bonds += std::min<int>(static_cast<int>(bondsOf[idx(end)].size()), chemcore::kMaxBonds);
      ++end;
    }
    r.A = static_cast<std::uint16_t>(atoms);
    r.B = static_cast<std::uint16_t>(bonds);
    int b = 0;
    for (int k = start; k < end; ++k) {
      const int local = k - start + 1;
      copyElementData(s.atom(k), r.atoms[idx(local)]);
      int taken = 0;
      for (const EditorBond* bond : bondsOf[idx(k)]) {
        // Bonds past the first kMaxBonds of an atom are left out here, matching the count added to
        // bonds above.
        if (taken++ == chemcore::kMaxBonds) break;
        auto& cb = r.bonds[idx(++b)];
        cb.first = static_cast<std::uint16_t>(local);
        // The other end is 0 so that each copy adds its order only to this atom, even when the
        // real partner lies in the same run.
        cb.second = 0;
        cb.type = bond->type;
      }
    }
    chemcore::ComputeImplicitHydrogens(r);
    for (int k = start; k < end; ++k) {
      // Local slot k - start + 1 holds atom k; for example, with start 40, atom 41 sits in slot 2.
      s.atom(k).hydrogens = r.atoms[idx(k - start + 1)].hydrogens;
      s.atom(k).bondOrderSum = r.atoms[idx(k - start + 1)].bondOrderSum;
    }
    start = end;
  }
}

// The element list of a structure beyond the record's capacity: the order is
// the core's, found from one atom per distinct symbol (in order of first
// appearance, without hydrogens of their own), the counts are tallied here.
void piecewiseElementList(EditorStructure& s) {
  std::vector<chemcore::ElementCount> tally;
  int hydrogens = 0;
  for (const EditorAtom& a : s.atoms) {
    // Only the first two characters of a symbol are tallied, so symbols that differ after them
    // share one entry.
    const std::string symbol = a.symbol.substr(0, 2);
    auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& e) { return e.symbol == symbol; });
    if (it == tally.end())
      tally.push_back({symbol, 1});
    else
      ++it->count;
    // Implicit hydrogens of every atom are added to a single "H" entry below, together with any
    // explicit hydrogen atoms.
    hydrogens += a.hydrogens;
  }
  auto h = std::find_if(tally.begin(), tally.end(), [](const auto& e) { return e.symbol == "H"; });
  if (h != tally.end())
    h->count = static_cast<std::int16_t>(h->count + hydrogens);
  else if (hydrogens > 0)
    tally.push_back({"H", static_cast<std::int16_t>(hydrogens)});

  chemcore::Structure& r = workRecord();
  // The record holds one atom per distinct symbol, so that the core only has to order the symbols;
  // the counts come from the tally.
  r.A = static_cast<std::uint16_t>(tally.size());
  r.B = 0;
  for (std::size_t i = 0; i < tally.size(); ++i) {
    auto& atom = r.atoms[i + 1];
    atom.symbol = tally[i].symbol;
    atom.charge = 0;
    atom.valences = {};
    atom.atomicWeight = 99;  // no hydrogens of its own
  }
  chemcore::BuildElementList(r);
  s.ElementList.clear();
  s.MolecularWeight = 0;
  for (const auto& e : r.ElementList) {
    auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.symbol == e.symbol; });
    // Symbols the core lists but the tally lacks, or whose count is 0, are skipped; the output
    // follows the core's order.
    if (it == tally.end() || it->count == 0) continue;
    s.ElementList.push_back(*it);
    // A symbol without an element number adds nothing to the weight but still appears in the list.
    if (const int row = chemcore::elementNumber(it->symbol))
      s.MolecularWeight += it->count * chemcore::ElementTable()[idx(row)].atomicWeight;
  }
}

void updateScreen(EditorStructure& s) {
  for (auto& a : s.atoms) {
    a.screenX = roundPixel(a.workX);
    a.screenY = roundPixel(a.workY);
  }
}

double bondLengthOf(const EditorStructure& s, const EditorBond& b, bool save) {
  const EditorAtom& p = s.atom(b.first);
  const EditorAtom& q = s.atom(b.second);
  return save ? std::hypot(p.saveX - q.saveX, p.saveY - q.saveY) : std::hypot(p.workX - q.workX, p.workY - q.workY);
}

}  // namespace

// Bonds with an end outside 1..atomCount are ignored. With three or more lengths the shortest and
// the longest are dropped: for lengths 1, 2, 3 and 10 the result is (16 - 1 - 10) / 2 = 2.5. With
// one or two lengths it is their plain mean, and 0 when there are none.
double typicalBondLength(const EditorStructure& s, Coordinates which) {
  const bool save = which == Coordinates::Save;
  std::vector<double> lengths;
  for (const EditorBond& b : s.bonds)
    if (b.first >= 1 && b.first <= s.atomCount() && b.second >= 1 && b.second <= s.atomCount())
      lengths.push_back(bondLengthOf(s, b, save));
  if (lengths.empty()) return 0;
  double sum = 0;
  for (double l : lengths) sum += l;
  if (lengths.size() < 3) return sum / static_cast<double>(lengths.size());
  const auto [lo, hi] = std::minmax_element(lengths.begin(), lengths.end());
  return (sum - *lo - *hi) / static_cast<double>(lengths.size() - 2);
}

int roundPixel(double v) { return static_cast<int>(std::lround(v)); }

// Keeps the screen position in step with the work position; code that sets workX or workY directly
// must update screenX and screenY itself.
void EditorAtom::setWork(double x, double y) {
  workX = x;
  workY = y;
  screenX = roundPixel(x);
  screenY = roundPixel(y);
}

// Resets every field, including header, extent, element list and weight, to a default-constructed
// structure.
void EditorStructure::clear() { *this = EditorStructure{}; }

void recomputeChemistry(EditorStructure& s) {
  const auto& table = chemcore::ElementTable();
  for (EditorAtom& a : s.atoms) {
    const int row = chemcore::elementNumber(a.symbol);
    // A symbol with no element number (0) gets empty valences, group 0 and weight 0.
    a.valences = row ? table[idx(row)].valences : std::array<std::uint8_t, 5>{};
    a.group = row ? table[idx(row)].group : std::uint8_t{0};
    a.atomicWeight = row ? table[idx(row)].atomicWeight : 0.0;
  }
  const int n = s.atomCount();
  // The whole structure fits the record; otherwise the piecewise path computes hydrogens per run
  // of atoms and tallies the element list itself.
  if (n <= chemcore::kMaxAtoms && s.bondCount() <= chemcore::kMaxBonds) {
    chemcore::Structure& r = workRecord();
    r.A = static_cast<std::uint16_t>(n);
    r.B = static_cast<std::uint16_t>(s.bondCount());
    for (int k = 1; k <= n; ++k) copyElementData(s.atom(k), r.atoms[idx(k)]);
    for (int k = 1; k <= s.bondCount(); ++k) {
      const EditorBond& b = s.bond(k);
      auto& cb = r.bonds[idx(k)];
      cb.first = coreEnd(b.first, n);
      cb.second = coreEnd(b.second, n);
      cb.type = b.type;
    }
    chemcore::BuildElementList(r);
    for (int k = 1; k <= n; ++k) {
      s.atom(k).hydrogens = r.atoms[idx(k)].hydrogens;
      s.atom(k).bondOrderSum = r.atoms[idx(k)].bondOrderSum;
    }
    s.ElementList = r.ElementList;
    s.MolecularWeight = r.MolecularWeight;
  } else {
    piecewiseHydrogens(s);
    piecewiseElementList(s);
  }
  // The extent stays default-constructed for an empty structure; otherwise it is the bounding box
  // of the work coordinates.
  s.extent = {};
  if (n > 0) {
    const EditorAtom& a = s.atom(1);
    s.extent = {a.workX, a.workX, a.workY, a.workY};
    for (const EditorAtom& b : s.atoms) {
      s.extent.minX = std::min(s.extent.minX, b.workX);
      s.extent.maxX = std::max(s.extent.maxX, b.workX);
      s.extent.minY = std::min(s.extent.minY, b.workY);
      s.extent.maxY = std::max(s.extent.maxY, b.workY);
    }
  }
}

// Returns false without touching out when the structure exceeds the record's capacity. Work
// coordinates are exported as X and Y, together with the derived values from the last
// recomputeChemistry.
bool toCoreStructure(const EditorStructure& s, chemcore::Structure& out) {
  if (s.atomCount() > chemcore::kMaxAtoms || s.bondCount() > chemcore::kMaxBonds) return false;
  out.clearSlots();
  out.A = static_cast<std::uint16_t>(s.atomCount());
  out.B = static_cast<std::uint16_t>(s.bondCount());
  out.StructureName = s.header.name;
  for (int k = 1; k <= s.atomCount(); ++k) {
    const EditorAtom& a = s.atom(k);
    auto& c = out.atoms[idx(k)];
    copyElementData(a, c);
    c.X = a.workX;
    c.Y = a.workY;
    c.stereoParity = a.stereoParity;
    c.hydrogens = a.hydrogens;
    c.bondOrderSum = a.bondOrderSum;
  }
  for (int k = 1; k <= s.bondCount(); ++k) {
    const EditorBond& b = s.bond(k);
    auto& c = out.bonds[idx(k)];
    c.first = coreEnd(b.first, s.atomCount());
    c.second = coreEnd(b.second, s.atomCount());
    c.type = b.type;
    c.stereo = b.stereo;
  }
  out.ElementList = s.ElementList;
  out.MolecularWeight = s.MolecularWeight;
  return true;
}

void fromCoreStructure(const chemcore::Structure& in, EditorStructure& out) {
  out.clear();
  // The name is cut to 80 characters. Work Y is the negated save Y, so the vertical direction of
  // the two coordinate systems is opposite.
  out.header.name = in.StructureName.substr(0, 80);
  for (int k = 1; k <= in.A; ++k) {
    const auto& c = in.atoms[idx(k)];
    EditorAtom a;
    a.symbol = c.symbol;
    a.charge = c.charge;
    a.stereoParity = c.stereoParity;
    a.saveX = c.X;
    a.saveY = c.Y;
    a.setWork(c.X, -c.Y);
    out.atoms.push_back(a);
  }
  for (int k = 1; k <= in.B; ++k) {
    const auto& c = in.bonds[idx(k)];
    // Bonds are taken over as numbered in the record, with topology 0, and are not checked for
    // range or duplicates.
    out.bonds.push_back({c.first, c.second, c.type, c.stereo, 0});
  }
  // Derives hydrogens, element list, weight and extent from the imported atoms and bonds.
  recomputeChemistry(out);
}

// Returns false once kMaxEditorAtoms atoms exist. The new atom has default element data, and the
// save coordinates of every atom are refitted to include it.
bool AtomInit(EditorStructure& s, PointF at) {
  if (s.atomCount() >= kMaxEditorAtoms) return false;
  EditorAtom a;
  a.setWork(at.x, at.y);
  s.atoms.push_back(a);
  MolScaleToSave(s);
  return true;
}

// Finds a bond in either direction and returns its 1-based number, or 0 when none exists.
int bondBetween(const EditorStructure& s, int i, int j) {
  for (int k = 1; k <= s.bondCount(); ++k) {
    const EditorBond& b = s.bond(k);
    if ((b.first == i && b.second == j) || (b.first == j && b.second == i)) return k;
  }
  return 0;
}

// Returns the new bond's number, which equals the new bond count. It returns 0 for an end outside
// 1..atomCount, a bond from an atom to itself, a full bond list or an existing bond between the
// two atoms.
int addBond(EditorStructure& s, int i, int j, int type, int stereo) {
  if (i < 1 || j < 1 || i > s.atomCount() || j > s.atomCount() || i == j) return 0;
  if (s.bondCount() >= kMaxEditorBonds || bondBetween(s, i, j)) return 0;
  s.bonds.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j), static_cast<std::uint8_t>(type),
                     static_cast<std::uint8_t>(stereo), 0});
  return s.bondCount();
}

// Both points must match atoms' screen positions exactly; when several atoms share a point, the
// lowest-numbered one is used. The result is addBond's result, so 0 means no bond was added.
int BondInit(EditorStructure& s, Point p, Point q) {
  if (p == q) return 0;
  int first = 0;
  int second = 0;
  for (int k = 1; k <= s.atomCount() && (!first || !second); ++k) {
    if (!first && s.atom(k).screen() == p) first = k;
    if (!second && s.atom(k).screen() == q) second = k;
  }
  if (!first || !second) return 0;
  return addBond(s, first, second);
}

// The hit zone is a square of half-width hit around each atom; the lowest-numbered atom inside it
// wins, and 0 means none.
int atomAt(const EditorStructure& s, Point p, int hit) {
  for (int k = 1; k <= s.atomCount(); ++k) {
    const EditorAtom& a = s.atom(k);
    if (std::abs(p.x - a.screenX) <= hit && std::abs(p.y - a.screenY) <= hit) return k;
  }
  return 0;
}

Point bondMidpoint(const EditorStructure& s, int bond) {
  const EditorBond& b = s.bond(bond);
  const EditorAtom& p = s.atom(b.first);
  const EditorAtom& q = s.atom(b.second);
  // A .5 midpoint rounds away from zero (lround), for example (3 + 4) / 2 = 3.5 becomes 4.
  return {roundPixel((p.screenX + q.screenX) / 2.0), roundPixel((p.screenY + q.screenY) / 2.0)};
}

// Bonds are hit only near their midpoints, not along their length.
int bondAt(const EditorStructure& s, Point p, int hit) {
  for (int k = 1; k <= s.bondCount(); ++k) {
    const Point m = bondMidpoint(s, k);
    if (std::abs(p.x - m.x) <= hit && std::abs(p.y - m.y) <= hit) return k;
  }
  return 0;
}

// Snaps the pointer to an atom within hit when there is one. Otherwise it returns the end of a
// bond of bondLength from start, with the angle rounded to a 15-degree step. For example, dx 10
// and dy 3 give about 16.7 degrees, which rounds to 15; with length 30 the end is start + (29, 8).
Point AngleBondConst(const EditorStructure& s, Point start, Point pointer, int bondLength, int hit) {
  if (const int a = atomAt(s, pointer, hit)) return s.atom(a).screen();
  const int dx = pointer.x - start.x;
  const int dy = pointer.y - start.y;
  if (dx == 0 && dy == 0) return pointer;
  if (dx == 0) return {start.x, start.y + (dy > 0 ? bondLength : -bondLength)};
  if (dy == 0) return {start.x + (dx > 0 ? bondLength : -bondLength), start.y};
  // The angle is taken in the first quadrant from the absolute offsets, and the signs of dx and dy
  // are restored at the end.
  const double degrees = std::atan2(std::abs(dy), std::abs(dx)) * 180.0 / std::numbers::pi;
  const double a = std::round(degrees / 15.0) * 15.0 * std::numbers::pi / 180.0;
  const int ex = roundPixel(bondLength * std::cos(a));
  const int ey = roundPixel(bondLength * std::sin(a));
  return {start.x + (dx > 0 ? ex : -ex), start.y + (dy > 0 ? ey : -ey)};
}

// The last atom moves into the freed slot and its bonds are renumbered to match. For example,
// deleting atom 2 of 5 makes the old atom 5 the new atom 2. Bonds of the deleted atom are removed
// first, so they cannot be renumbered by mistake.
void DeleteAtom(EditorStructure& s, int atom) {
  if (atom < 1 || atom > s.atomCount()) return;
  std::erase_if(s.bonds, [&](const EditorBond& b) { return b.first == atom || b.second == atom; });
  const int last = s.atomCount();
  if (atom != last) {
    s.atom(atom) = s.atom(last);
    for (EditorBond& b : s.bonds) {
      if (b.first == last) b.first = static_cast<std::uint16_t>(atom);
      if (b.second == last) b.second = static_cast<std::uint16_t>(atom);
    }
  }
  s.atoms.pop_back();
  recomputeChemistry(s);
}

// The last bond moves into the freed slot, so the numbers of bonds held elsewhere are not stable
// across deletion.
void DeleteBond(EditorStructure& s, int bond) {
  if (bond < 1 || bond > s.bondCount()) return;
  s.bond(bond) = s.bonds.back();
  s.bonds.pop_back();
  recomputeChemistry(s);
}

// Plain mean of the work coordinates; an empty structure returns a default-constructed point.
PointF MolCentre(const EditorStructure& s) {
  PointF c;
  if (s.atoms.empty()) return c;
  for (const EditorAtom& a : s.atoms) {
    c.x += a.workX;
    c.y += a.workY;
  }
  c.x /= s.atomCount();
  c.y /= s.atomCount();
  return c;
}

// Turns every atom by angle in radians about centre, using the standard rotation matrix applied to
// work coordinates.
void Rotate2D(EditorStructure& s, PointF centre, double angle) {
  const double c = std::cos(angle);
  const double sn = std::sin(angle);
  for (EditorAtom& a : s.atoms) {
    const double x = a.workX - centre.x;
    const double y = a.workY - centre.y;
    a.setWork(centre.x + c * x - sn * y, centre.y + sn * x + c * y);
  }
  recomputeChemistry(s);
}

void Translate(EditorStructure& s, double dx, double dy) {
  for (EditorAtom& a : s.atoms) a.setWork(a.workX + dx, a.workY + dy);
  recomputeChemistry(s);
}

// A factor of 2 doubles every atom's distance from centre; centre itself stays fixed.
void MolSizeScale(EditorStructure& s, PointF centre, double factor) {
  for (EditorAtom& a : s.atoms)
    a.setWork(centre.x + (a.workX - centre.x) * factor, centre.y + (a.workY - centre.y) * factor);
  recomputeChemistry(s);
}

// Length of the diagonal of the work-coordinate bounding box; 0 for no atoms.
double workDiagonal(const EditorStructure& s) {
  if (s.atoms.empty()) return 0;
  double minX = s.atoms[0].workX, maxX = minX, minY = s.atoms[0].workY, maxY = minY;
  for (const EditorAtom& a : s.atoms) {
    minX = std::min(minX, a.workX);
    maxX = std::max(maxX, a.workX);
    minY = std::min(minY, a.workY);
    maxY = std::max(maxY, a.workY);
  }
  return std::hypot(maxX - minX, maxY - minY);
}

// Returns the typical work bond length in whole pixels, or current when there are no bonds or the
// length rounds to 0.
int SetBondLength(const EditorStructure& s, int current) {
  if (s.bonds.empty()) return current;
  const int l = roundPixel(typicalBondLength(s, Coordinates::Work));
  return l > 0 ? l : current;
}

// Fits the work coordinates into a boxSize square while keeping the aspect ratio, centred at
// (boxSize/2, -boxSize/2), with save Y as the negated work offset. An axis of zero extent uses
// boxSize as its size, so a single atom gets scale 1 and lands at the centre.
void MolScaleToSave(EditorStructure& s, double boxSize) {
  if (s.atoms.empty()) return;
  double minX = s.atoms[0].workX, maxX = minX, minY = s.atoms[0].workY, maxY = minY;
  for (const EditorAtom& a : s.atoms) {
    minX = std::min(minX, a.workX);
    maxX = std::max(maxX, a.workX);
    minY = std::min(minY, a.workY);
    maxY = std::max(maxY, a.workY);
  }
  const double width = maxX - minX > 0 ? maxX - minX : boxSize;
  const double height = maxY - minY > 0 ? maxY - minY : boxSize;
  const double scale = std::min(boxSize / width, boxSize / height);
  const double midX = (minX + maxX) / 2;
  const double midY = (minY + maxY) / 2;
  for (EditorAtom& a : s.atoms) {
    a.saveX = boxSize / 2 + (a.workX - midX) * scale;
    a.saveY = -boxSize / 2 - (a.workY - midY) * scale;
    a.saveZ = 0;
  }
}

// Scales the save coordinates so that the typical save bond becomes bondLength pixels, centres the
// drawing in width by height, and flips Y through height. Without bonds (b is 0), scale is
// bondLength itself.
void MolScale(EditorStructure& s, int width, int height, int bondLength) {
  if (s.atoms.empty()) return;
  const double b = typicalBondLength(s, Coordinates::Save);
  const double scale = b > 1e-9 ? bondLength / b : bondLength;
  double minX = s.atoms[0].saveX, maxX = minX, minY = s.atoms[0].saveY, maxY = minY;
  for (const EditorAtom& a : s.atoms) {
    minX = std::min(minX, a.saveX);
    maxX = std::max(maxX, a.saveX);
    minY = std::min(minY, a.saveY);
    maxY = std::max(maxY, a.saveY);
  }
  const double midX = (minX + maxX) / 2;
  const double midY = (minY + maxY) / 2;
  for (EditorAtom& a : s.atoms) {
    const int x = roundPixel(width / 2.0 + scale * (a.saveX - midX));
    const int y = height - roundPixel(height / 2.0 + scale * (a.saveY - midY));
    a.setWork(x, y);
  }
  updateScreen(s);
  recomputeChemistry(s);
}

}  // namespace molvane
