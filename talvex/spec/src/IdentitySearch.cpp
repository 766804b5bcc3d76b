#include "talvex/spec/IdentitySearch.h"

#include <memory>

#include "chemcore/Identity.h"
#include "chemformats/Identifiers.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/spec/ClassStructure.h"

namespace talvex::spec {

chemformats::Identifiers ligandIdentifiers(db::Database& database, std::int32_t record) {
  chemformats::Identifiers none;
  none.message = "no structure";
  if (!database.ligands.isOpen() || !database.ligands.go(record)) return none;
  const db::LigandTableFields fields(database.ligands);
  if (!fields.hasStructures()) return none;
  auto ligand = std::make_unique<chemcore::SdfMol>();
  fields.LoadLigandStructure(*ligand, {});
  if (ligand->CurrentStructure.NoStructure) return none;
  return chemformats::identifiersOf(ligand->CurrentStructure);
}

std::string identicalLigandsText(int found, int same) {
  if (found == 0) return kNoIdenticalLigandText;
  std::string text = found == 1 ? std::string("1 ligand of the database is this compound")
                                : std::to_string(found) + " ligands of the database are this compound";
  if (same == found)
    text += found == 1 ? ", with the same InChIKey" : ", all with the same InChIKey";
  else if (same == 0)
    text += ", in another form (charge, isotopes or stereo differ)";
  else
    text += ", " + std::to_string(same) + " with the same InChIKey, the others in another form";
  return text;
}

IdentitySearchResult IdenticalBitBtnClick(Specifications& s, db::Database& database, db::LigandIdentity& index,
                                          LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs) {
  IdentitySearchResult result;
  if (s.busy) {
    result.outcome = IdentityOutcome::Busy;
    return result;
  }
  if (!chosenStructure(page, mol, dialogs)) {
    dialogs.inform(kNoStructureChosenText);
    return result;
  }
  if (!index.refresh(database)) {
    dialogs.inform(kNoIdentityIndexText, platform::Severity::Warning);
    result.outcome = IdentityOutcome::NoIndex;
    return result;
  }
  const chemcore::Structure& query = mol.CurrentStructure;
  result.inchiKey = chemformats::identifiersOf(query).inchiKey;
  const std::vector<std::int32_t> records = index.find(chemcore::identityKey(query));
  int same = 0;
  for (std::int32_t r : records) {
    IdenticalLigand found{r, false};
    if (!result.inchiKey.empty()) {
      const chemformats::Identifiers ids = ligandIdentifiers(database, r);
      found.sameInchiKey = ids.ok && ids.inchiKey == result.inchiKey;
    }
    same += found.sameInchiKey ? 1 : 0;
    result.ligands.push_back(found);
  }
  dialogs.inform(identicalLigandsText(static_cast<int>(records.size()), same));
  result.outcome = records.empty() ? IdentityOutcome::NoneFound : IdentityOutcome::Found;
  const int before = s.ligands.count();
  for (const IdenticalLigand& found : result.ligands) (void)addLigandRecord(s, database, found.record, dialogs);
  summarizeSearch(s, ListKind::Ligand, before, "  identical : " + page.classStructure.label, dialogs);
  return result;
}

}  // namespace talvex::spec
