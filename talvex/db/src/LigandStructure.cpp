/*
 * Reads the structure of the ligand table's current record into chemcore's molecule types and
 * matches that record against a query. LigandTableFields caches the positions of the ATOMS, BONDS,
 * STRUC, OLDLIGID and CLASS fields at construction. Each method then works on whatever record the
 * table is on, treating the end of the table or missing structure fields as no structure.
 */
#include "talvex/db/LigandStructure.h"

#include "textkit/Text.h"
#include "xbase/Table.h"

namespace talvex::db {

using namespace chemcore;
using textkit::trimBlanks;

LigandTableFields::LigandTableFields(const xbase::Table& table)
    : table_(table),
      atoms_(table.fieldPos("ATOMS")),
      bonds_(table.fieldPos("BONDS")),
      struc_(table.fieldPos("STRUC")),
      oldLigId_(table.fieldPos("OLDLIGID")),
      class_(table.fieldPos("CLASS")) {}

void LigandTableFields::LoadLigandStructure(SdfMol& mol, const MessageSink& sink) const {
  // With no structure fields or no current record, an empty structure flagged NoStructure replaces
  // the previous one; LoadedLigandId is left as it was.
  if (!hasStructures() || table_.eof()) {
    mol.CurrentStructure.A = 0;
    mol.CurrentStructure.B = 0;
    mol.CurrentStructure.NoStructure = true;
    return;
  }
  const std::string id(trimBlanks(table_.rawField(oldLigId_)));
  // The reload is skipped when the same non-blank OLDLIGID is already loaded; a blank id always
  // reloads.
  if (!id.empty() && id == mol.CurrentStructure.LoadedLigandId) return;
  const std::string atoms(table_.rawField(atoms_));
  int a = 0;
  // Without a usable positive atom count, only the id and the atom text are passed, and the bonds
  // and memo are not read.
  if (!FieldInteger(trimBlanks(atoms), a) || a <= 0) {
    chemcore::LoadLigandStructure(mol, {id, atoms, {}, {}}, sink);
    return;
  }
  const std::string bonds(table_.rawField(bonds_));
  const std::string struc = table_.field(struc_);
  chemcore::LoadLigandStructure(mol, {id, atoms, bonds, struc}, sink);
}

bool LigandTableFields::ReadLigandConnectionTable(SdfMol& mol) const {
  if (!hasStructures() || table_.eof()) return false;
  int a = 0, b = 0;
  // Counts that do not parse give false before the memo is read; zero counts still reach the
  // parser.
  if (!FieldInteger(trimBlanks(table_.rawField(atoms_)), a) || !FieldInteger(trimBlanks(table_.rawField(bonds_)), b))
    return false;
  return chemcore::ReadLigandConnectionTable(mol.LigandConnectionTable, table_.memoText(struc_), a, b);
}

bool LigandTableFields::LigandMatches(SdfMol& mol, std::string_view key, BondTypeMatching bonds,
                                      SearchWorkspace& work) const {
  if (table_.eof()) return false;
  // Any key but "@" is matched against the CLASS field and needs no structure fields; a table
  // without CLASS matches nothing.
  if (key != "@") {
    if (!class_) return false;
    return chemcore::LigandMatches(mol, key, {table_.rawField(class_), {}, {}, {}}, bonds, work);
  }
  if (!hasStructures()) return false;
  const std::string_view atoms = table_.rawField(atoms_);
  const std::string_view bondsText = table_.rawField(bonds_);
  int a = 0, b = 0;
  // The cheap rejections before the memo is read.
  if (!FieldInteger(trimBlanks(atoms), a) || !FieldInteger(trimBlanks(bondsText), b) || a <= 0 || b <= 0) return false;
  return chemcore::LigandMatches(mol, key, {{}, atoms, bondsText, table_.memoText(struc_)}, bonds, work);
}

}  // namespace talvex::db
