/*
 * Matches a query molecule against database ligand records one call at a time, counting the
 * records tested and those screened out. The per-table test and the decision to use the screen are
 * rebuilt only when the ligand table changes.
 */
#include "talvex/spec/StructureSearch.h"

namespace talvex::spec {

DatabaseStructureTest::DatabaseStructureTest(chemcore::SdfMol& mol, chemcore::BondTypeMatching bonds,
                                             db::LigandScreen* screen)
    : mol_(mol), bonds_(bonds), screen_(screen), work_(std::make_unique<chemcore::SearchWorkspace>()) {}

bool DatabaseStructureTest::LigandMatches(db::Database& database) {
  xbase::Table& t = database.ligands;
  if (!test_ || testTable_ != &t) {
    test_.emplace(t);
    testTable_ = &t;
    // The screen is used only if the molecule has no search refusal, the screen refreshes, and it
    // then holds as many entries as the table has records.
    useScreen_ =
        screen_ && mol_.searchRefusal.empty() && screen_->refresh(database) && screen_->count() == t.recordCount();
    if (useScreen_) query_ = chemcore::queryScreenOf(mol_.QueryConnectionTable, bonds_);
  }
  ++tested_;
  bool screenedOut = false;
  const bool match = test_->LigandMatches(mol_, useScreen_ ? &query_ : nullptr, useScreen_ ? screen_ : nullptr, bonds_,
                                          *work_, screenedOut);
  if (screenedOut) ++screenedOut_;
  return match;
}

}  // namespace talvex::spec
