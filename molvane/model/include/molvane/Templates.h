// Ready-made rings, chains and groups: the template file "Molvanetemplates.sdf"
// (records 1-28 rings of 3-30 atoms, 29-35 chains of 4-10 atoms, 36-43 the
// groups), loading one record as the pending addition, and how an addition is
// placed (on empty space, attached to an atom, fused to a bond) and joined to
// the structure on Confirm.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "molvane/EditorStructure.h"

namespace molvane {

inline constexpr std::string_view kTemplateFileName = "Molvanetemplates.sdf";
inline constexpr int kMaxTemplateRecords = 98;

enum class Group { Phenyl, Imidazole, Naphthalene, Ida, SulfonicAcid, PhosphonicAcid, Nitro, Carboxyl };

// Which template a ring, chain or group button stands for.
struct TemplateChoice {
  enum class Kind { Ring, Chain, Group } kind = Kind::Ring;
  int size = 3;  // ring 3-30 atoms, chain 4-10 atoms
  Group group = Group::Phenyl;

  static TemplateChoice ring(int atoms) { return {Kind::Ring, atoms, Group::Phenyl}; }
  static TemplateChoice chain(int atoms) { return {Kind::Chain, atoms, Group::Phenyl}; }
  static TemplateChoice of(Group g) { return {Kind::Group, 0, g}; }
};

// Record number (1-based) of a choice: ring n -> n - 2, chain n -> n + 25,
// groups 36..43. Ring sizes are clamped to 3-30 and chain sizes to 4-10.
int templateRecord(const TemplateChoice& c);
// The notice shown after a template read error: "0 What now ?" (ring),
// "1 What now ?" (chain) or "2 What now ?" (groups).
std::string_view whatNowNotice(const TemplateChoice& c);
// The group button's status text, e.g. "Draw carboxyl : move mouse over window
// and press the left mouse button.", and its hint.
std::string_view groupStatusText(Group g);
std::string_view groupHint(Group g);

// The template file as shipped: the 43 records of rings, chains and groups.
// molvane/model/data/Molvanetemplates.sdf holds the same text.
const std::string& builtInTemplatesText();

// The records of a template file, split at the lines containing "$$$$".
class TemplateLibrary {
 public:
  // Loads the file: "The requested file '<name>' does not exist." when it is
  // missing, "The requested file '<name>' has no templates." when it holds no
  // record. A 99th separator gives the warning "More than 99 structures in
  // template SDF file" (kept in warning()) and records 1-98 remain.
  [[nodiscard]] bool loadFile(const std::string& path, std::string& error);
  // The same over text already in memory; name is used in the messages.
  [[nodiscard]] bool loadText(std::string_view text, std::string_view name, std::string& error);

  int recordCount() const { return static_cast<int>(records_.size()); }
  const std::string& warning() const { return warning_; }

  // load_template_data: reads record (1-based) into t (work positions = file
  // X/Y, not yet scaled; screen positions rounded). The record's trimmed first
  // line is returned in name. A field error gives the reader message with its
  // line number ("Incorrect atom coordinate: line 7"); a record number outside
  // the file, an unknown symbol or a bond naming a missing atom are errors too.
  [[nodiscard]] bool loadRecord(int record, EditorTemplate& t, std::string& name, std::string& error) const;

 private:
  std::vector<std::vector<std::string>> records_;
  std::string warning_;
};

// ---- Placing ---------------------------------------------------------------

// TPLScale: work positions times bondLength / (typical template bond length);
// one atom or no bonds: unchanged.
void TPLScale(EditorTemplate& t, int bondLength);
// TPLScaleByBond: scales by (structure bond's length) / (template's first bond
// length) about the template centre; skipped for a zero-length template bond.
void TPLScaleByBond(EditorTemplate& t, const EditorStructure& s, int bond);
// TransCentrTPL: moves the template so its centre lies at the point.
void TransCentrTPL(EditorTemplate& t, PointF at);

// Attaches the template to a structure atom: template atom 1 is put one bond
// length from the atom and the template turned to point away from it, and a
// single bond (structure atom -> template atom 1) added to the template. The
// direction: to the right of a lone atom, at 120 degrees to a single bond, else
// the middle of the widest free angle between the atom's bonds (of angles
// equally wide, the roomiest); never where the addition would come within half
// a bond length of a structure atom while any direction keeps clear of them.
void attachTemplateToAtom(EditorTemplate& t, const EditorStructure& s, int atom, int bondLength);
// Lays the template's first bond onto a structure bond (its atoms 1 and 2 on
// the bond's first and second atoms), on the side with fewer structure atoms,
// so that Confirm fuses the two atoms.
void fuseTemplateToBond(EditorTemplate& t, const EditorStructure& s, int bond);

// The result of joining a template.
struct JoinResult {
  bool ok = false;
  std::string message;  // why it was refused
  int fusedAtoms = 0;
  int addedAtoms = 0;
  int addedBonds = 0;
};

// JointMolTPL: fuses template atoms lying within hit pixels (x and y) of
// structure atoms, shifts the rest by the rounded mean offset (MoveTPL),
// appends atoms and bonds (a bond between two fused atoms updates the existing
// bond: stereo 0, type 1 if either type is above 3, else the smaller type; it
// is dropped when there is none), runs MolScaleToSave and recomputes. Refused,
// leaving s unchanged, when the result would exceed the capacities.
[[nodiscard]] JoinResult JointMolTPL(EditorStructure& s, const EditorTemplate& t, int hit = 6);

}  // namespace molvane
