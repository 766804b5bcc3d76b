// The identity index: the identity key (chemcore/Identity.h) of every ligand
// record, in the file "LigIdent.nsx" beside the index files, so that the
// ligands that are the same compound as a drawn, pasted or loaded structure
// are found in one look-up. "Use Database" builds it with the structure
// screen when it is missing or does not fit the ligand table; reindexing
// deletes it with the index files. Without it no identity search can be made.
//
// The file: the header of the files made from the ligand table (mark
// "ORVLIDNT"), then one entry per ligand record — its key (8 bytes) and its
// record number (4 bytes), little-endian — in order of key, then record;
// ligands without a usable structure have key 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandFileWatch.h"

namespace talvex::db {

inline constexpr const char* kLigandIdentityFile = "LigIdent.nsx";
// The words after "Wait - indexing " while it is built.
inline constexpr const char* kLigandIdentityWhat = "ligand file on identity";

class LigandIdentity {
 public:
  // Reads the index of the database's open ligand table. False (and empty)
  // when the file is missing, damaged or made from another ligand table.
  bool load(const Database& database);
  // Loads again when the file or the ligand table changed since the last
  // load; cheap otherwise. True when the index is usable.
  bool refresh(const Database& database);
  void clear();

  bool loaded() const { return watch_.isLoaded(); }
  // The ligand records whose structure has the key, in record order; none
  // for key 0.
  std::vector<std::int32_t> find(std::uint64_t key) const;

 private:
  std::vector<std::pair<std::uint64_t, std::int32_t>> entries_;  // sorted
  LigandFileWatch watch_;
};

// The identity key of the ligand table's current record, read from its
// stored structure: 0 without a usable one.
std::uint64_t ligandIdentityKey(const xbase::Table& ligands);

// True when the database folder holds an identity index that fits its open
// ligand table.
bool ligandIdentityCurrent(const Database& database);

// Writes the index from the open ligand table (through a temporary file
// renamed over it), with the progress text and gauge of index building, the
// window given its turn after each record. False with a message naming the
// file when it cannot be written.
[[nodiscard]] bool buildLigandIdentity(Database& database, IndexProgress& progress, platform::Dialogs& dialogs,
                                       std::string& error);

}  // namespace talvex::db
