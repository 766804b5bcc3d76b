// The per-ligand test of the ligand search: a class code in CLASS, or the
// query structure in the ligand's stored connection table, with the cheap
// rejections first.
#include "chemcore/Substructure.h"

#include <algorithm>

#include "textkit/Text.h"

namespace chemcore {

bool LigandMatches(SdfMol& mol, std::string_view key, const LigandSearchFields& fields, BondTypeMatching bonds,
                   SearchWorkspace& work) {
  if (key != "@") return !key.empty() && fields.classText.find(key) != std::string_view::npos;
  if (!mol.searchRefusal.empty()) return false;
  int atoms = 0, bondCount = 0;
  if (!FieldInteger(textkit::trimBlanks(fields.atoms), atoms) ||
      !FieldInteger(textkit::trimBlanks(fields.bonds), bondCount))
    return false;
  if (atoms <= 0 || bondCount <= 0) return false;
  // A table that cannot hold the query (too small, too few atoms of an
  // element) is not read further.
  const bool read = fields.tableOffset <= fields.struc.size()
                        ? ReadLigandConnectionTableFor(mol.QueryConnectionTable, mol.LigandConnectionTable,
                                                       fields.struc.substr(fields.tableOffset), 0, 0)
                        : ReadLigandConnectionTableFor(mol.QueryConnectionTable, mol.LigandConnectionTable,
                                                       fields.struc, atoms, bondCount);
  if (!read) return false;
  // A ring of the query needs a ring of the ligand. The ligand has at least
  // bonds - atoms + 1 rings, so only a ligand below that is counted exactly.
  const ConnectionTable& target = mol.LigandConnectionTable;
  const int queryRings = CycleRank(mol.QueryConnectionTable);
  if (queryRings > 0 && target.M / 2 - target.N + 1 < queryRings && CycleRank(target) < queryRings) return false;
  return SubstructureMatch(mol.QueryConnectionTable, target, bonds, work) == SubstructureResult::Yes;
}

}  // namespace chemcore

namespace chemcore {

std::size_t storedTableOffset(std::string_view struc, int atomCount, int bondCount) {
  // Lines end at LF, as the stored-table reader reads them.
  std::size_t pos = 0;
  for (long n = static_cast<long>(std::max(atomCount, 0)) + std::max(bondCount, 0); n > 0 && pos < struc.size(); --n) {
    const std::size_t end = struc.find('\n', pos);
    pos = end == std::string_view::npos ? struc.size() : end + 1;
  }
  return pos;
}

}  // namespace chemcore
