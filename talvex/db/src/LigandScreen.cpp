/*
 * Keeps a screen key and a connection-table offset for every ligand record, so a structure search
 * can reject ligands from the stored key before their memo is read. buildLigandScreen writes one
 * record per ligand record, in record order, holding the offset and the encoded key from keyOf.
 * load decodes them into two parallel vectors. ScreenedStructureTest tests the query against the
 * stored key first, then runs the full match on the current record, passing the stored offset when
 * the screen supplied a key.
 */
#include "talvex/db/LigandScreen.h"

#include <array>
#include <memory>

#include "LigandFile.h"
#include "chemcore/MolfileFields.h"
#include "textkit/Text.h"

namespace talvex::db {

using chemcore::kScreenKeyBytes;

namespace {

// Records are not sorted: record i of the file belongs to ligand record i + 1.
constexpr std::size_t kRecordBytes = 4 + kScreenKeyBytes;  // the table offset, then the key
constexpr detail::LigandFileKind kScreenFile{
    kLigandScreenFile, "LigScreenNew.nsx",    {'O', 'R', 'V', 'L', 'S', 'C', 'R', 'N'}, 1, kRecordBytes,
    kLigandScreenWhat, "the structure screen"};

// Field positions are looked up once; a position of 0 marks a missing field and makes keyOf return
// the empty key.
struct StructureFields {
  int atoms, bonds, struc;
  explicit StructureFields(const xbase::Table& t)
      : atoms(t.fieldPos("ATOMS")), bonds(t.fieldPos("BONDS")), struc(t.fieldPos("STRUC")) {}
};

// The key of the current record, and where its connection table begins.
chemcore::ScreenKey keyOf(const xbase::Table& t, const StructureFields& f, chemcore::ConnectionTable& table,
                          std::uint32_t& offset) {
  // offset is reset first, so every early return reports 0 along with the default key.
  offset = 0;
  int a = 0, b = 0;
  if (!f.atoms || !f.bonds || !f.struc || t.eof() ||
      !chemcore::FieldInteger(textkit::trimBlanks(t.rawField(f.atoms)), a) ||
      !chemcore::FieldInteger(textkit::trimBlanks(t.rawField(f.bonds)), b) || a <= 0 || b <= 0)
    return {};
  const std::string_view struc = t.memoText(f.struc);
  if (!chemcore::ReadLigandConnectionTable(table, struc, a, b)) return {};
  // The offset is narrowed to 32 bits to fit the 4-byte slot before the key.
  offset = static_cast<std::uint32_t>(chemcore::storedTableOffset(struc, a, b));
  return chemcore::screenKeyOf(table);
}

}  // namespace

chemcore::ScreenKey ligandScreenKey(const xbase::Table& ligands) {
  // A scratch connection table is made for this one key; the offset keyOf reports is discarded.
  auto table = std::make_unique<chemcore::ConnectionTable>();
  std::uint32_t offset = 0;
  return keyOf(ligands, StructureFields(ligands), *table, offset);
}

bool LigandScreen::load(const Database& database) {
  clear();
  std::vector<unsigned char> bytes;
  if (!detail::readLigandFile(database, kScreenFile, bytes, true)) return false;
  // Every record is decoded with no order check, because records are kept by position rather than
  // searched.
  const std::size_t records = (bytes.size() - detail::kLigandFileHeaderBytes) / kRecordBytes;
  keys_.reserve(records);
  offsets_.reserve(records);
  for (std::size_t r = 0; r < records; ++r) {
    const unsigned char* p = bytes.data() + detail::kLigandFileHeaderBytes + r * kRecordBytes;
    // offsets_ and keys_ grow together, so index i of each belongs to the same ligand record.
    offsets_.push_back(static_cast<std::uint32_t>(detail::get(p, 4)));
    keys_.push_back(chemcore::decodeScreenKey(std::span<const std::uint8_t, kScreenKeyBytes>(p + 4, kScreenKeyBytes)));
  }
  watch_.loaded(database, kLigandScreenFile);
  return true;
}

bool LigandScreen::refresh(const Database& database) {
  return watch_.refresh(
      database, kLigandScreenFile, [&] { return load(database); }, [&] { clear(); });
}

void LigandScreen::clear() {
  keys_.clear();
  keys_.shrink_to_fit();
  offsets_.clear();
  offsets_.shrink_to_fit();
  watch_.forget();
}

ScreenedStructureTest::ScreenedStructureTest(const xbase::Table& ligands)
    : table_(ligands),
      atoms_(ligands.fieldPos("ATOMS")),
      bonds_(ligands.fieldPos("BONDS")),
      struc_(ligands.fieldPos("STRUC")) {}

bool ScreenedStructureTest::LigandMatches(chemcore::SdfMol& mol, const chemcore::QueryScreen* query,
                                          const LigandScreen* screen, chemcore::BondTypeMatching bonds,
                                          chemcore::SearchWorkspace& work, bool& screenedOut) const {
  // screenedOut is set only when the stored key alone rejects the record, so a caller can tell
  // screen rejections from failed full matches.
  screenedOut = false;
  if (table_.eof() || !atoms_ || !bonds_ || !struc_) return false;
  const std::int32_t record = table_.recNo();
  // Screening needs both a screen and a query. Otherwise, or when the screen has no key for this
  // record, key is null and the record goes straight to the full match.
  const chemcore::ScreenKey* key = screen && query ? screen->key(record) : nullptr;
  if (key && !chemcore::screenPasses(*query, *key)) {
    screenedOut = true;
    return false;
  }
  const std::string_view atoms = table_.rawField(atoms_);
  const std::string_view bondsText = table_.rawField(bonds_);
  int a = 0, b = 0;
  // The cheap rejections before the memo is read.
  if (!chemcore::FieldInteger(textkit::trimBlanks(atoms), a) ||
      !chemcore::FieldInteger(textkit::trimBlanks(bondsText), b) || a <= 0 || b <= 0)
    return false;
  chemcore::LigandSearchFields fields{{}, atoms, bondsText, table_.memoText(struc_)};
  // The stored offset is passed only alongside a stored key; otherwise tableOffset keeps its
  // default.
  if (key) fields.tableOffset = screen->tableOffset(record);
  // "@" selects the structure match, as in LigandTableFields::LigandMatches, where any other key
  // is matched against the ligand class.
  return chemcore::LigandMatches(mol, "@", fields, bonds, work);
}

bool ligandScreenCurrent(const Database& database) {
  std::vector<unsigned char> bytes;
  return detail::readLigandFile(database, kScreenFile, bytes, false);
}

bool buildLigandScreen(Database& database, IndexProgress& progress, platform::Dialogs& dialogs, std::string& error) {
  // Field positions, the connection table and the record buffer are made once and reused for every
  // ligand record.
  const StructureFields fields(database.ligands);
  auto table = std::make_unique<chemcore::ConnectionTable>();
  std::array<std::uint8_t, kRecordBytes> record{};
  return detail::buildLigandFile(
      database, progress, dialogs, kScreenFile,
      [&](std::int32_t, std::string& out) {
        std::uint32_t offset = 0;
        const chemcore::ScreenKey key = keyOf(database.ligands, fields, *table, offset);
        detail::put(record.data(), offset, 4);
        chemcore::encodeScreenKey(key, std::span<std::uint8_t, kScreenKeyBytes>(record.data() + 4, kScreenKeyBytes));
        out.append(reinterpret_cast<const char*>(record.data()), record.size());
      },
      {}, error);
}

}  // namespace talvex::db
