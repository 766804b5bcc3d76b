// The sub-structure test of a drawn-structure ligand specification ("@")
// over the open ligand table: the ligand at the table's current record is
// passed over when the structure screen shows it cannot contain the query,
// and otherwise searched as LigandMatches does. The hits are the same with
// and without the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "chemcore/SdfMol.h"
#include "chemcore/StructureScreen.h"
#include "chemcore/Substructure.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/spec/LigandSearch.h"

namespace talvex::spec {

class DatabaseStructureTest : public StructureTest {
 public:
  // mol holds the query (its QueryConnectionTable, read by the class/
  // structure window) and lends its LigandConnectionTable to the search.
  // screen may be null; it is brought up to date (or dropped when its file
  // is gone or does not fit) on the first ligand.
  DatabaseStructureTest(chemcore::SdfMol& mol, chemcore::BondTypeMatching bonds, db::LigandScreen* screen = nullptr);

  bool LigandMatches(db::Database& database) override;

  // Ligands tested, and of these the ones the screen passed over.
  std::int64_t tested() const { return tested_; }
  std::int64_t screenedOut() const { return screenedOut_; }
  bool screenUsed() const { return useScreen_; }

 private:
  chemcore::SdfMol& mol_;
  const chemcore::BondTypeMatching bonds_;
  db::LigandScreen* screen_;
  std::unique_ptr<chemcore::SearchWorkspace> work_;
  std::optional<db::ScreenedStructureTest> test_;
  const xbase::Table* testTable_ = nullptr;
  chemcore::QueryScreen query_;
  bool useScreen_ = false;
  std::int64_t tested_ = 0, screenedOut_ = 0;
};

}  // namespace talvex::spec
