// What the files made from the ligand table beside the index files (the
// structure screen, the identity index) share: a header of 64 bytes — an
// 8-byte mark, the format version, the record size, the number of ligand
// records and the sizes of the ligand table and its memo file it was made from
// (little-endian) — then one record per ligand record; the walk over the
// ligand records with the progress of index building; the write through a
// temporary file renamed over the target.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"

namespace talvex::db::detail {

inline constexpr std::size_t kLigandFileHeaderBytes = 64;

// One kind of file.
struct LigandFileKind {
  const char* file;           // "LigScreen.nsx"
  const char* temporaryFile;  // an index file name too, so that reindexing removes one left behind
  std::array<char, 8> mark;   // "ORVLSCRN"
  std::uint32_t version;
  std::uint32_t recordBytes;
  const char* what;  // the words after "Wait - indexing "
  const char* noun;  // "the structure screen", for messages
};

struct LigandFileHeader {
  std::uint32_t version = 0, recordBytes = 0, records = 0;
  std::uint64_t tableSize = 0, memoSize = 0;
};

void put(unsigned char* p, std::uint64_t v, int bytes);
std::uintmax_t sizeOf(const std::string& path);
std::uint64_t get(const unsigned char* p, int bytes);

// What a file of the kind must record to fit the database's open ligand
// table.
LigandFileHeader expectedHeader(const Database& database, const LigandFileKind& kind);

// Reads the file (its header alone unless whole) when the ligand table has
// structures and the file's size and header fit it.
bool readLigandFile(const Database& database, const LigandFileKind& kind, std::vector<unsigned char>& bytes,
                    bool whole);

// Writes the file: "Wait - indexing " + what, then record(r, out) appends the
// recordBytes bytes of ligand record r (from 1; the table is on it, or at its
// end when the record cannot be reached) for every record, the gauge and the
// window's turn after each, the table's position restored after. finish (may
// be empty) may reorder the records' bytes before they are written. False
// with a message naming the file when it cannot be written.
[[nodiscard]] bool buildLigandFile(Database& database, IndexProgress& progress, platform::Dialogs& dialogs,
                                   const LigandFileKind& kind,
                                   const std::function<void(std::int32_t record, std::string& out)>& record,
                                   const std::function<void(std::string& body)>& finish, std::string& error);

}  // namespace talvex::db::detail
