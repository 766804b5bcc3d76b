// The structure editor's structure: atoms and bonds with their screen, work and
// molfile coordinates, the molfile header data, and the data derived from them
// by the chemistry core (implicit hydrogens, element list, molecular weight,
// extent). Also the pending addition (the template) and the geometric
// operations that act on either.
//
// Atoms and bonds are numbered from 1 in creation order; atom k is atoms[k-1].
// Every function here keeps the derived data up to date unless it says
// otherwise (the caller then runs recomputeChemistry).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chemcore/Structure.h"

namespace molvane {

// The editor holds at most this many atoms and bonds; additions beyond them are
// refused.
inline constexpr int kMaxEditorAtoms = 499;
inline constexpr int kMaxEditorBonds = 499;

// A template bond end above this value names a structure atom (value - 1000).
inline constexpr int kStructureAtomOffset = 1000;

// A point of the drawing area, pixels, y downwards.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
struct PointF {
  double x = 0;
  double y = 0;
};

// Rounds a work coordinate to its pixel (halves away from zero).
int roundPixel(double v);

struct EditorAtom {
  int screenX = 0;  // rounded work position, pixels
  int screenY = 0;
  double workX = 0;  // the position all geometric operations act on
  double workY = 0;
  double saveX = 0;  // molfile coordinates, rebuilt by MolScaleToSave
  double saveY = 0;
  double saveZ = 0;
  std::string symbol = "C";        // at most 3 characters
  std::int8_t massDifference = 0;  // -9..99 (two columns)
  std::uint8_t charge = 0;         // molfile charge code: 0 none, 1 +3, 2 +2, 3 +1, 4 radical, 5 -1, 6 -2, 7 -3
  std::uint8_t stereoParity = 0;
  std::uint8_t stereoCareBox = 0;
  std::uint8_t valence = 0;
  std::uint8_t h0Designator = 0;
  std::uint8_t reactionComponentType = 0;
  std::uint8_t reactionComponentNumber = 0;
  // Derived by the chemistry core (recomputeChemistry).
  std::uint8_t hydrogens = 0;
  std::array<std::uint8_t, 5> valences{};
  std::uint8_t group = 0;
  double atomicWeight = 0;
  std::uint8_t bondOrderSum = 0;

  Point screen() const { return {screenX, screenY}; }
  PointF work() const { return {workX, workY}; }
  // Sets the work position and its rounded screen position.
  void setWork(double x, double y);
};

struct EditorBond {
  std::uint16_t first = 0;  // atom numbers; in a template, above 1000 = structure atom
  std::uint16_t second = 0;
  std::uint8_t type = 1;  // molfile bond type 1..8
  std::uint8_t stereo = 0;
  std::uint8_t topology = 0;
};

// The molfile header and counts data kept with the structure for the writer.
struct MolfileHeader {
  std::string name;  // at most 80 characters
  // Line 2: the dimensional codes (columns 21-22 and 23-24), scaling factor,
  // energy (whole parts) and registry number.
  int dimensionalCode = 0;
  int scalingCode = 0;
  long scalingFactor = 0;
  long energy = 0;
  long registryNumber = 0;
  // Counts line after the atom and bond counts, in order: atom lists, obsolete
  // field, chiral flag, stext entries, reaction components, reactants,
  // products, intermediates, property lines.
  std::array<int, 9> counts{};
  std::string version;  // columns 34-39 as read; empty for a new drawing
};

struct EditorStructure {
  std::vector<EditorAtom> atoms;
  std::vector<EditorBond> bonds;
  MolfileHeader header;
  // Derived data.
  std::vector<chemcore::ElementCount> ElementList;
  double MolecularWeight = 0;
  chemcore::Extent extent;  // of the work positions (all 0 without atoms)

  int atomCount() const { return static_cast<int>(atoms.size()); }
  int bondCount() const { return static_cast<int>(bonds.size()); }
  EditorAtom& atom(int k) { return atoms[static_cast<std::size_t>(k - 1)]; }
  const EditorAtom& atom(int k) const { return atoms[static_cast<std::size_t>(k - 1)]; }
  EditorBond& bond(int k) { return bonds[static_cast<std::size_t>(k - 1)]; }
  const EditorBond& bond(int k) const { return bonds[static_cast<std::size_t>(k - 1)]; }
  bool empty() const { return atoms.empty(); }
  // Atoms, bonds, header and derived data back to the empty state (MolInit).
  void clear();
};

// The pending addition: the same fields. Its bonds may name structure atoms
// (ends above kStructureAtomOffset): an addition attached to an atom carries
// the bond to that atom.
struct EditorTemplate : EditorStructure {};

// ---- Chemistry ------------------------------------------------------------

// Element data, implicit hydrogens, element list, molecular weight and extent
// through the chemistry core. Structures larger than the core's record are
// handled piecewise with the same results. Bond ends naming structure atoms
// (templates) count for the template atom's bond-order sum.
void recomputeChemistry(EditorStructure& s);

// Copies atoms (work positions as X/Y) and bonds into a core record; false when
// the structure exceeds the record's 225 atoms or bonds.
[[nodiscard]] bool toCoreStructure(const EditorStructure& s, chemcore::Structure& out);
// The reverse: the record's atoms, bonds and name; X/Y become the save
// coordinates and the work positions (Y reversed); the chemistry is recomputed.
void fromCoreStructure(const chemcore::Structure& in, EditorStructure& out);

// ---- Building -------------------------------------------------------------

// AtomInit: appends a "C" atom at the point (work and screen), all bytes 0,
// then MolScaleToSave. False at capacity. Chemistry is not recomputed.
[[nodiscard]] bool AtomInit(EditorStructure& s, PointF at);
// BondInit: a bond (type 1, stereo 0) between the first atom whose screen
// position equals p and the first equal to q. Nothing when p == q, when either
// is missing, at capacity, or when the two atoms are bonded already (the query
// program refuses a bond given twice). Returns the new bond number or 0.
int BondInit(EditorStructure& s, Point p, Point q);
// A bond between atoms i and j, same refusals; the new bond number or 0.
int addBond(EditorStructure& s, int i, int j, int type = 1, int stereo = 0);
// The number of the bond between atoms i and j (either order), 0 when none.
int bondBetween(const EditorStructure& s, int i, int j);

// ---- Hit tests ------------------------------------------------------------

// AtomByMouseFix: the first atom with |dx| <= hit and |dy| <= hit of its screen
// position, 0 when none.
int atomAt(const EditorStructure& s, Point p, int hit = 6);
// BondByMouseFix: the same against the rounded midpoint of each bond.
int bondAt(const EditorStructure& s, Point p, int hit = 6);
Point bondMidpoint(const EditorStructure& s, int bond);

// AngleBondConst: the end point of a bond drawn from start towards pointer. On
// an atom: that atom's position; otherwise one bond length from start at the
// pointer's angle rounded to 15 degrees.
Point AngleBondConst(const EditorStructure& s, Point start, Point pointer, int bondLength, int hit = 6);

// ---- Deleting -------------------------------------------------------------

// DeleteAtom: drops the atom's bonds (others keep their order), moves the last
// atom into its slot and renames bond ends accordingly. Recomputes.
void DeleteAtom(EditorStructure& s, int atom);
// DeleteBond: the last bond moves into the deleted bond's slot. Recomputes.
void DeleteBond(EditorStructure& s, int bond);

// ---- Geometry (work positions; screen positions follow) ------------------

PointF MolCentre(const EditorStructure& s);  // mean work position; TPLCentre for a template
void Rotate2D(EditorStructure& s, PointF centre, double angle);
void Translate(EditorStructure& s, double dx, double dy);
void MolSizeScale(EditorStructure& s, PointF centre, double factor);
// Diagonal of the bounding box of the work positions.
double workDiagonal(const EditorStructure& s);
// Which coordinates a measurement uses.
enum class Coordinates { Work, Save };
// The typical bond length: the mean, without the shortest and the longest from
// 3 bonds on; bonds not joining two atoms of s are left out. 0 without bonds.
double typicalBondLength(const EditorStructure& s, Coordinates which);
// SetBondLength: the typical bond length in work coordinates, rounded to whole
// pixels (mean; without the shortest and longest from 3 bonds on); current
// when there are no bonds.
int SetBondLength(const EditorStructure& s, int current);
// MolScaleToSave: save coordinates from the work positions, scaled into a
// 6 x 6 box centred at (3, -3) with Y upwards, Z = 0.
void MolScaleToSave(EditorStructure& s, double boxSize = 6.0);
// MolScale: work and screen positions from the save coordinates, scaled so the
// typical bond is bondLength pixels and centred in a width x height area.
void MolScale(EditorStructure& s, int width, int height, int bondLength);

}  // namespace molvane
