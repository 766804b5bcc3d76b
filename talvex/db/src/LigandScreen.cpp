#include "talvex/db/LigandScreen.h"

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "chemcore/MolfileFields.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace talvex::db {

namespace fs = std::filesystem;
using chemcore::kScreenKeyBytes;

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'L', 'S', 'C', 'R', 'N'};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kRecordBytes = 4 + kScreenKeyBytes;  // the table offset, then the key
// The temporary name the file is written under: an index file name, so that
// reindexing also removes one left behind by an interrupted build.
constexpr const char* kTemporaryFile = "LigScreenNew.nsx";

struct Header {
  std::uint32_t version = 0, recordBytes = 0, records = 0;
  std::uint64_t tableSize = 0, memoSize = 0;
};

void put(unsigned char* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint64_t get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

std::uintmax_t sizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// The ligand table's memo file: the table's name with ".dbt" (or ".fpt").
std::string memoPath(const std::string& tablePath) {
  const std::string base = tablePath.substr(0, tablePath.size() - fs::path(tablePath).extension().string().size());
  for (const char* ext : {".dbt", ".fpt"})
    if (xbase::fileExists(base + ext)) return xbase::findFile(base + ext);
  return {};
}

// What the screen file must record to fit the database's ligand table.
Header expectedHeader(const Database& database) {
  Header h;
  h.version = kFormatVersion;
  h.recordBytes = static_cast<std::uint32_t>(kRecordBytes);
  h.records = static_cast<std::uint32_t>(database.ligands.recordCount());
  const std::string table = database.ligands.path();
  h.tableSize = sizeOf(table);
  const std::string memo = memoPath(table);
  h.memoSize = memo.empty() ? 0 : sizeOf(memo);
  return h;
}

std::array<unsigned char, kHeaderBytes> encodeHeader(const Header& h) {
  std::array<unsigned char, kHeaderBytes> b{};
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  put(b.data() + 8, h.version, 4);
  put(b.data() + 12, h.recordBytes, 4);
  put(b.data() + 16, h.records, 4);
  put(b.data() + 24, h.tableSize, 8);
  put(b.data() + 32, h.memoSize, 8);
  return b;
}

bool sameHeader(const unsigned char* b, const Header& h) {
  return std::memcmp(b, kMagic, sizeof kMagic) == 0 && get(b + 8, 4) == h.version && get(b + 12, 4) == h.recordBytes &&
         get(b + 16, 4) == h.records && get(b + 24, 8) == h.tableSize && get(b + 32, 8) == h.memoSize;
}

std::string screenPath(const Database& database) { return database.path(kLigandScreenFile); }

// Reads the file (its header alone unless whole) when its size and header
// fit the table.
bool readScreenFile(const Database& database, std::vector<unsigned char>& bytes, Header& header, bool whole) {
  if (!database.ligands.isOpen() || !database.structures) return false;
  const std::string path = screenPath(database);
  header = expectedHeader(database);
  const std::uintmax_t size = kHeaderBytes + static_cast<std::uintmax_t>(header.records) * kRecordBytes;
  if (sizeOf(path) != size) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(whole ? static_cast<std::size_t>(size) : kHeaderBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return in && sameHeader(bytes.data(), header);
}

struct StructureFields {
  int atoms, bonds, struc;
  explicit StructureFields(const xbase::Table& t)
      : atoms(t.fieldPos("ATOMS")), bonds(t.fieldPos("BONDS")), struc(t.fieldPos("STRUC")) {}
};

// The key of the current record, and where its connection table begins.
chemcore::ScreenKey keyOf(const xbase::Table& t, const StructureFields& f, chemcore::ConnectionTable& table,
                          std::uint32_t& offset) {
  offset = 0;
  int a = 0, b = 0;
  if (!f.atoms || !f.bonds || !f.struc || t.eof() ||
      !chemcore::FieldInteger(textkit::trimBlanks(t.rawField(f.atoms)), a) ||
      !chemcore::FieldInteger(textkit::trimBlanks(t.rawField(f.bonds)), b) || a <= 0 || b <= 0)
    return {};
  const std::string_view struc = t.memoText(f.struc);
  if (!chemcore::ReadLigandConnectionTable(table, struc, a, b)) return {};
  offset = static_cast<std::uint32_t>(chemcore::storedTableOffset(struc, a, b));
  return chemcore::screenKeyOf(table);
}

}  // namespace

chemcore::ScreenKey ligandScreenKey(const xbase::Table& ligands) {
  auto table = std::make_unique<chemcore::ConnectionTable>();
  std::uint32_t offset = 0;
  return keyOf(ligands, StructureFields(ligands), *table, offset);
}

bool LigandScreen::load(const Database& database) {
  clear();
  std::vector<unsigned char> bytes;
  Header header;
  if (!readScreenFile(database, bytes, header, true)) return false;
  keys_.reserve(header.records);
  offsets_.reserve(header.records);
  for (std::uint32_t r = 0; r < header.records; ++r) {
    const unsigned char* p = bytes.data() + kHeaderBytes + r * kRecordBytes;
    offsets_.push_back(static_cast<std::uint32_t>(get(p, 4)));
    keys_.push_back(chemcore::decodeScreenKey(std::span<const std::uint8_t, kScreenKeyBytes>(p + 4, kScreenKeyBytes)));
  }
  dir_ = database.dir;
  std::error_code ec;
  const std::string path = screenPath(database);
  stamp_ = {sizeOf(path), fs::last_write_time(path, ec), database.ligands.recordCount()};
  return true;
}

bool LigandScreen::refresh(const Database& database) {
  const std::string path = screenPath(database);
  std::error_code ec;
  const Stamp now{sizeOf(path), fs::last_write_time(path, ec), database.ligands.recordCount()};
  if (ec) {
    clear();
    return false;
  }
  if (loaded() && dir_ == database.dir && now == stamp_) return true;
  return load(database);
}

void LigandScreen::clear() {
  keys_.clear();
  keys_.shrink_to_fit();
  offsets_.clear();
  offsets_.shrink_to_fit();
  dir_.clear();
  stamp_ = {};
}

ScreenedStructureTest::ScreenedStructureTest(const xbase::Table& ligands)
    : table_(ligands),
      atoms_(ligands.fieldPos("ATOMS")),
      bonds_(ligands.fieldPos("BONDS")),
      struc_(ligands.fieldPos("STRUC")) {}

bool ScreenedStructureTest::LigandMatches(chemcore::SdfMol& mol, const chemcore::QueryScreen* query,
                                          const LigandScreen* screen, chemcore::BondTypeMatching bonds,
                                          chemcore::SearchWorkspace& work, bool& screenedOut) const {
  screenedOut = false;
  if (table_.eof() || !atoms_ || !bonds_ || !struc_) return false;
  const std::int32_t record = table_.recNo();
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
  if (key) fields.tableOffset = screen->tableOffset(record);
  return chemcore::LigandMatches(mol, "@", fields, bonds, work);
}

bool ligandScreenCurrent(const Database& database) {
  std::vector<unsigned char> bytes;
  Header header;
  return readScreenFile(database, bytes, header, false);
}

bool buildLigandScreen(Database& database, IndexProgress& progress, platform::Dialogs& dialogs, std::string& error) {
  xbase::Table& t = database.ligands;
  const Header header = expectedHeader(database);
  const std::string target =
      xbase::fileExists(database.dir + kLigandScreenFile) ? screenPath(database) : database.dir + kLigandScreenFile;
  progress.message(std::string("Wait - indexing ") + kLigandScreenWhat);
  const auto failed = [&] {
    error = "Cannot write the structure screen " + target;
    return false;
  };
  textkit::ReplacementFile out;
  if (!out.open(target, {.temporary = database.dir + kTemporaryFile})) return failed();
  const auto head = encodeHeader(header);
  out.write(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
  const std::int32_t current = t.recNo();
  const StructureFields fields(t);
  auto table = std::make_unique<chemcore::ConnectionTable>();
  std::array<std::uint8_t, kRecordBytes> record{};
  for (std::int32_t r = 1; r <= static_cast<std::int32_t>(header.records); ++r) {
    std::uint32_t offset = 0;
    const chemcore::ScreenKey key = t.go(r) ? keyOf(t, fields, *table, offset) : chemcore::ScreenKey{};
    put(record.data(), offset, 4);
    chemcore::encodeScreenKey(key, std::span<std::uint8_t, kScreenKeyBytes>(record.data() + 4, kScreenKeyBytes));
    out.write(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
    progress.gauge(r, header.records);
    dialogs.yieldToUi();
  }
  if (current >= 1 && current <= t.recordCount()) {
    t.go(current);
  } else {
    t.last();
    t.skip();
  }
  if (!out.commit()) return failed();
  return true;
}

}  // namespace talvex::db
