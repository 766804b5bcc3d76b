/*
 * Maps a structure's identity key to the ligand records carrying it, using a file of (key, record
 * number) entries sorted by key. buildLigandIdentity computes each record's key with
 * ligandIdentityKey and sorts the entries before they are written. load reads them all into
 * memory, rejects an unsorted file, and find binary-searches the result. refresh reloads only when
 * the watched file or table has changed.
 */
#include "talvex/db/LigandIdentity.h"

#include <algorithm>

#include "LigandFile.h"
#include "chemcore/Identity.h"
#include "chemcore/MolfileFields.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace talvex::db {

namespace {

// 12 bytes per entry, so the entry count is (file size - 64) / 12.
constexpr std::size_t kEntryBytes = 8 + 4;  // the key, then the record number
constexpr detail::LigandFileKind kIdentityFile{
    kLigandIdentityFile, "LigIdentNew.nsx",   {'O', 'R', 'V', 'L', 'I', 'D', 'N', 'T'}, 1, kEntryBytes,
    kLigandIdentityWhat, "the identity index"};

}  // namespace

bool LigandIdentity::load(const Database& database) {
  clear();
  std::vector<unsigned char> bytes;
  // clear runs first, so a file that fails to read leaves no entries and a forgotten watch.
  if (!detail::readLigandFile(database, kIdentityFile, bytes, true)) return false;
  const std::size_t count = (bytes.size() - detail::kLigandFileHeaderBytes) / kEntryBytes;
  entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = bytes.data() + detail::kLigandFileHeaderBytes + i * kEntryBytes;
    // Entries keep file order, which the build's sort makes key order, then record order.
    entries_.emplace_back(detail::get(p, 8), static_cast<std::int32_t>(detail::get(p + 8, 4)));
  }
  // A damaged order would hide entries from the look-up: such a file is not used.
  if (!std::is_sorted(entries_.begin(), entries_.end())) {
    clear();
    return false;
  }
  // The watch is stamped only once the file passed every check, including the order check.
  watch_.loaded(database, kLigandIdentityFile);
  return true;
}

bool LigandIdentity::refresh(const Database& database) {
  return watch_.refresh(
      database, kLigandIdentityFile, [&] { return load(database); }, [&] { clear(); });
}

void LigandIdentity::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  watch_.forget();
}

std::vector<std::int32_t> LigandIdentity::find(std::uint64_t key) const {
  std::vector<std::int32_t> records;
  // Key 0 is what ligandIdentityKey gives records without usable structure data, so such records
  // are never returned even though they have entries.
  if (key == 0) return records;
  // Record numbers start at 1, so (key, 0) sorts before every entry with that key and lower_bound
  // lands on the first of them. Entries (5,3),(7,2),(7,9),(8,1) and key 7 give records 2 and 9.
  auto at = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key, std::int32_t{0}));
  for (; at != entries_.end() && at->first == key; ++at) records.push_back(at->second);
  return records;
}

std::uint64_t ligandIdentityKey(const xbase::Table& ligands) {
  const int atoms = ligands.fieldPos("ATOMS"), bonds = ligands.fieldPos("BONDS"), struc = ligands.fieldPos("STRUC");
  int a = 0, b = 0;
  // The end of the table, a missing ATOMS, BONDS or STRUC field, or counts that do not parse all
  // give key 0.
  if (ligands.eof() || !atoms || !bonds || !struc ||
      !chemcore::FieldInteger(textkit::trimBlanks(ligands.rawField(atoms)), a) ||
      !chemcore::FieldInteger(textkit::trimBlanks(ligands.rawField(bonds)), b))
    return 0;
  return chemcore::identityKeyOfStored(ligands.memoText(struc), a, b);
}

bool ligandIdentityCurrent(const Database& database) {
  std::vector<unsigned char> bytes;
  return detail::readLigandFile(database, kIdentityFile, bytes, false);
}

bool buildLigandIdentity(Database& database, IndexProgress& progress, platform::Dialogs& dialogs, std::string& error) {
  return detail::buildLigandFile(
      database, progress, dialogs, kIdentityFile,
      [&](std::int32_t record, std::string& out) {
        unsigned char entry[kEntryBytes];
        // The table is already on record r, so the key comes from the current record; past the end
        // it is 0.
        detail::put(entry, ligandIdentityKey(database.ligands), 8);
        detail::put(entry + 8, static_cast<std::uint64_t>(record), 4);
        out.append(reinterpret_cast<const char*>(entry), kEntryBytes);
      },
      [](std::string& body) {
        // In order of key, then record: the records are fixed-size entries.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> entries(body.size() / kEntryBytes);
        const auto* p = reinterpret_cast<const unsigned char*>(body.data());
        for (std::size_t i = 0; i < entries.size(); ++i)
          entries[i] = {detail::get(p + i * kEntryBytes, 8),
                        static_cast<std::uint32_t>(detail::get(p + i * kEntryBytes + 8, 4))};
        // Pairs sort by key, then by record number, the order load insists on; they are written
        // back in place, so the body keeps its size.
        std::sort(entries.begin(), entries.end());
        auto* q = reinterpret_cast<unsigned char*>(body.data());
        for (std::size_t i = 0; i < entries.size(); ++i) {
          detail::put(q + i * kEntryBytes, entries[i].first, 8);
          detail::put(q + i * kEntryBytes + 8, entries[i].second, 4);
        }
      },
      error);
}

}  // namespace talvex::db
