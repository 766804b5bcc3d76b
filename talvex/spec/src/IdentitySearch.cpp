/*
 * Finds database ligands identical to the chosen structure. IdenticalBitBtnClick looks up
 * candidate records by identity key in the index, compares each candidate's InChIKey from its
 * stored structure with the query's, and tries to add each to the ligand list, counting why any is
 * not added. identicalLigandsText turns the counts into the message shown, and summarizeSearch
 * gets the list size from before the additions.
 */
#include "talvex/spec/IdentitySearch.h"

#include <memory>

#include "chemcore/Identity.h"
#include "chemformats/Identifiers.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/spec/ClassStructure.h"

namespace talvex::spec {

// Each failure (table closed, record unreachable, no stored structures, empty structure) returns
// the same "no structure" result.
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

// For 3 found, 2 with the same key, 1 added and 2 already listed, the text reads "3 ligands of the
// database are this compound, 2 with the same InChIKey, the others in another form; 1 added to the
// list (2 already in it)".
std::string identicalLigandsText(int found, int same, const IdenticalLigandsListed& listed) {
  if (found == 0) return kNoIdenticalLigandText;
  std::string text = found == 1 ? std::string("1 ligand of the database is this compound")
                                : std::to_string(found) + " ligands of the database are this compound";
  if (same == found)
    text += found == 1 ? ", with the same InChIKey" : ", all with the same InChIKey";
  else if (same == 0)
    text += ", in another form (charge, isotopes or stereo differ)";
  else
    text += ", " + std::to_string(same) + " with the same InChIKey, the others in another form";
  // When every ligand found was added, no reasons are given.
  if (listed.added == found) return text;
  // Why the list does not hold them all.
  text += listed.added == 0 ? std::string("; none added to the list (")
                            : "; " + std::to_string(listed.added) + " added to the list (";
  std::string reasons;
  // Zero counts are left out, and the rest are joined with commas.
  const auto reason = [&reasons](int n, const char* what) {
    if (n == 0) return;
    if (!reasons.empty()) reasons += ", ";
    reasons += std::to_string(n) + what;
  };
  reason(listed.alreadyListed, " already in it");
  reason(listed.deleted, " deleted");
  reason(listed.uncited, " cited by no experiment");
  reason(listed.noRoom, " not added: the list is full");
  return text + reasons + ")";
}

IdentitySearchResult IdenticalBitBtnClick(Specifications& s, db::Database& database, db::LigandIdentity& index,
                                          LigandPage& page, chemcore::SdfMol& mol, platform::Dialogs& dialogs) {
  IdentitySearchResult result;
  // A busy search returns at once, with no dialog.
  if (s.busy) {
    result.outcome = IdentityOutcome::Busy;
    return result;
  }
  // With no structure chosen, the outcome keeps its default value.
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
    // With no InChIKey for the query, no record counts as the same form, so `same` stays 0.
    if (!result.inchiKey.empty()) {
      const chemformats::Identifiers ids = ligandIdentifiers(database, r);
      found.sameInchiKey = ids.ok && ids.inchiKey == result.inchiKey;
    }
    same += found.sameInchiKey ? 1 : 0;
    result.ligands.push_back(found);
  }
  result.outcome = records.empty() ? IdentityOutcome::NoneFound : IdentityOutcome::Found;
  const int before = s.ligands.count();
  IdenticalLigandsListed listed;
  for (const IdenticalLigand& found : result.ligands) {
    // The checks run in order: a record that cannot be reached or is deleted is counted before the
    // checks for duplicates, room and adding.
    if (!database.ligands.go(found.record) || database.ligands.deleted())
      ++listed.deleted;
    else if (s.ligands.contains(found.record))
      ++listed.alreadyListed;
    else if (s.ligands.full())
      ++listed.noRoom;
    else if (addLigandRecord(s, database, found.record, dialogs))
      ++listed.added;
    else
      ++listed.uncited;  // the full edition lists only ligands an experiment cites
  }
  dialogs.inform(identicalLigandsText(static_cast<int>(records.size()), same, listed));
  // The count taken before the additions goes to summarizeSearch along with the structure's label.
  summarizeSearch(s, ListKind::Ligand, before, "  identical : " + page.classStructure.label, dialogs);
  return result;
}

}  // namespace talvex::spec
