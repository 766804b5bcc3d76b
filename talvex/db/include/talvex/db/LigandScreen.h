// The ligand structure screen: one screen key per ligand record (see
// chemcore/StructureScreen.h) in the file "LigScreen.nsx" beside the index
// files. "Use Database" builds it when it is missing or does not fit the
// ligand table, reindexing deletes it with the index files, and the structure
// search uses it, when it is there and fits, to pass over ligands that cannot
// contain the query without reading their structures. It is never required:
// without it every structure is read.
//
// The file: a header of 64 bytes — "ORVLSCRN", the format version, the record
// size, the number of ligand records and the sizes of the ligand table and
// its memo file it was made from (little-endian) — then one record per
// ligand in record order: where the connection-table section of its STRUC
// memo begins (4 bytes), then its screen key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "chemcore/StructureScreen.h"
#include "chemcore/Substructure.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandFileWatch.h"

namespace talvex::db {

inline constexpr const char* kLigandScreenFile = "LigScreen.nsx";
// The words after "Wait - indexing " while it is built.
inline constexpr const char* kLigandScreenWhat = "ligand file on structures";

// The screen keys of one database's ligand table.
class LigandScreen {
 public:
  // Reads the screen file of the database's open ligand table. False (and
  // empty) when the file is missing, damaged (wrong size or header), or made
  // from another ligand table (another record count or file size).
  bool load(const Database& database);
  // Loads again when the file or the ligand table changed since the last
  // load (a reindex deleted it, "Use Database" wrote it); cheap otherwise.
  // True when the screen is usable.
  bool refresh(const Database& database);
  void clear();

  bool loaded() const { return !keys_.empty(); }
  std::int32_t count() const { return static_cast<std::int32_t>(keys_.size()); }
  // The key of a ligand record (from 1); null when there is none.
  const chemcore::ScreenKey* key(std::int32_t record) const {
    return record >= 1 && record <= count() ? &keys_[static_cast<std::size_t>(record - 1)] : nullptr;
  }
  // Where the connection-table section of the record's STRUC memo begins
  // (chemcore::storedTableOffset); unknown without a key.
  std::size_t tableOffset(std::int32_t record) const {
    return record >= 1 && record <= count() ? offsets_[static_cast<std::size_t>(record - 1)]
                                            : chemcore::LigandSearchFields::kTableOffsetUnknown;
  }

 private:
  std::vector<chemcore::ScreenKey> keys_;
  std::vector<std::uint32_t> offsets_;
  LigandFileWatch watch_;
};

// The screen key of the ligand table's current record: not searchable when
// the record has no atoms or bonds or its stored table cannot be read.
chemcore::ScreenKey ligandScreenKey(const xbase::Table& ligands);

// The per-ligand test of a drawn-structure specification on the ligand
// table's current record, as LigandTableFields::LigandMatches does it, with
// the screen (may be null, or hold no key for the record) passing over a
// ligand that cannot contain the query and leading the reader to its
// connection table. screenedOut is set when the screen passed over it.
class ScreenedStructureTest {
 public:
  explicit ScreenedStructureTest(const xbase::Table& ligands);
  [[nodiscard]] bool LigandMatches(chemcore::SdfMol& mol, const chemcore::QueryScreen* query,
                                   const LigandScreen* screen, chemcore::BondTypeMatching bonds,
                                   chemcore::SearchWorkspace& work, bool& screenedOut) const;

 private:
  const xbase::Table& table_;
  int atoms_ = 0, bonds_ = 0, struc_ = 0;
};

// True when the database folder holds a screen file that fits its open
// ligand table.
bool ligandScreenCurrent(const Database& database);

// Writes the screen file from the open ligand table (through a temporary file
// renamed over it), with the progress text and gauge of index building, the
// window given its turn after each record. False with a message naming the
// file when it cannot be written.
[[nodiscard]] bool buildLigandScreen(Database& database, IndexProgress& progress, platform::Dialogs& dialogs,
                                     std::string& error);

}  // namespace talvex::db
