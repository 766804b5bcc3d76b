/*
 * Writes, checks and tracks the fixed-record files derived from the ligand table. expectedHeader
 * describes the table as it is now. readLigandFile accepts a file only when its size and every
 * header field match that description. buildLigandFile walks every ligand record, lets the caller
 * append each record's bytes, then writes header plus body through a replacement file.
 * LigandFileWatch stamps a file's size, write time and the record count when it is loaded, so
 * refresh skips rereading an unchanged file.
 */
#include "LigandFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "talvex/db/LigandFileWatch.h"
#include "textkit/ReplacementFile.h"

namespace talvex::db::detail {

namespace fs = std::filesystem;

// Writes the low `bytes` bytes of v least significant first: put(p, 0x0102, 2) stores 0x02 then
// 0x01.
void put(unsigned char* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Reassembles the little-endian value put wrote, so get after put with the same count returns v
// cut to that many bytes.
std::uint64_t get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

// A missing or unreadable file reports size 0, the same as an empty one.
std::uintmax_t sizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

namespace {

// The ligand table's memo file: the table's name with ".dbt" (or ".fpt").
std::string memoPath(const std::string& tablePath) {
  // Strips whatever extension the table has, so "Ligef32fs.dbf" tries "Ligef32fs.dbt" then
  // "Ligef32fs.fpt". When neither exists, the empty result makes expectedHeader use memo size 0.
  const std::string base = tablePath.substr(0, tablePath.size() - fs::path(tablePath).extension().string().size());
  for (const char* ext : {".dbt", ".fpt"})
    if (xbase::fileExists(base + ext)) return xbase::findFile(base + ext);
  return {};
}

std::array<unsigned char, kLigandFileHeaderBytes> encodeHeader(const std::array<char, 8>& mark,
                                                               const LigandFileHeader& h) {
  // Value-initialized, so bytes 20 to 23 and 40 to 63, which no field uses, are written as zeros.
  std::array<unsigned char, kLigandFileHeaderBytes> b{};
  std::memcpy(b.data(), mark.data(), mark.size());
  put(b.data() + 8, h.version, 4);
  put(b.data() + 12, h.recordBytes, 4);
  put(b.data() + 16, h.records, 4);
  put(b.data() + 24, h.tableSize, 8);
  put(b.data() + 32, h.memoSize, 8);
  return b;
}

// Compares field by field, so the unused header bytes are never checked.
bool sameHeader(const unsigned char* b, const std::array<char, 8>& mark, const LigandFileHeader& h) {
  return std::memcmp(b, mark.data(), mark.size()) == 0 && get(b + 8, 4) == h.version &&
         get(b + 12, 4) == h.recordBytes && get(b + 16, 4) == h.records && get(b + 24, 8) == h.tableSize &&
         get(b + 32, 8) == h.memoSize;
}

}  // namespace

// The record count and the two sizes tie a file to the table it was built from. Adding records or
// changing the table or memo size makes readLigandFile reject the old file.
LigandFileHeader expectedHeader(const Database& database, const LigandFileKind& kind) {
  LigandFileHeader h;
  h.version = kind.version;
  h.recordBytes = kind.recordBytes;
  // The record count is narrowed to 32 bits to fit its 4-byte slot.
  h.records = static_cast<std::uint32_t>(database.ligands.recordCount());
  const std::string table = database.ligands.path();
  h.tableSize = sizeOf(table);
  const std::string memo = memoPath(table);
  h.memoSize = memo.empty() ? 0 : sizeOf(memo);
  return h;
}

bool readLigandFile(const Database& database, const LigandFileKind& kind, std::vector<unsigned char>& bytes,
                    bool whole) {
  // Without an open ligand table or structure data, no file is accepted.
  if (!database.ligands.isOpen() || !database.structures) return false;
  const LigandFileHeader expected = expectedHeader(database, kind);
  const std::string path = database.path(kind.file);
  // The size is the header plus one fixed record per ligand record. For the identity file with
  // 1000 records that is 64 + 1000 * 12 = 12064 bytes. A file of any other size is rejected before
  // it is opened.
  const std::uintmax_t size =
      kLigandFileHeaderBytes + static_cast<std::uintmax_t>(expected.records) * expected.recordBytes;
  if (sizeOf(path) != size) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reads only the header when whole is false, enough to tell whether the file is current; bytes
  // stays resized even if the function then returns false.
  bytes.resize(whole ? static_cast<std::size_t>(size) : kLigandFileHeaderBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream fails on a short read, so a file that shrank after the size check is rejected too.
  return in && sameHeader(bytes.data(), kind.mark, expected);
}

bool buildLigandFile(Database& database, IndexProgress& progress, platform::Dialogs& dialogs,
                     const LigandFileKind& kind,
                     const std::function<void(std::int32_t record, std::string& out)>& record,
                     const std::function<void(std::string& body)>& finish, std::string& error) {
  xbase::Table& t = database.ligands;
  const LigandFileHeader header = expectedHeader(database, kind);
  // Writes over the file where database.path finds it if it exists, otherwise creates it in the
  // database directory.
  const std::string target =
      xbase::fileExists(database.dir + kind.file) ? database.path(kind.file) : database.dir + kind.file;
  progress.message(std::string("Wait - indexing ") + kind.what);
  std::string body;
  body.reserve(static_cast<std::size_t>(header.records) * header.recordBytes);
  // The loop moves the table, so its position is saved here and restored after the walk.
  const std::int32_t current = t.recNo();
  for (std::int32_t r = 1; r <= static_cast<std::int32_t>(header.records); ++r) {
    // A record go cannot reach leaves the table past its end, where the callback still gets its
    // turn to append bytes for r.
    if (!t.go(r)) {
      t.last();
      t.skip();
    }
    record(r, body);
    progress.gauge(r, header.records);
    // Reports progress and lets the window take its turn after every record.
    dialogs.yieldToUi();
  }
  // A saved position outside 1..recordCount, such as 0 on an empty table, is restored as past the
  // end.
  if (current >= 1 && current <= t.recordCount()) {
    t.go(current);
  } else {
    t.last();
    t.skip();
  }
  // finish sees the whole body before the header is added, so it may reorder records but must keep
  // the body's size.
  if (finish) finish(body);
  const auto head = encodeHeader(kind.mark, header);
  textkit::ReplacementFile out;
  // The header and body go to the temporary file in the database directory; target is replaced
  // only when commit succeeds.
  if (out.open(target, {.temporary = database.dir + kind.temporaryFile})) {
    out.write(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
    out.write(body);
    if (out.commit()) return true;
  }
  // A failure to open, or a failed commit, ends here with the same message naming the file.
  error = std::string("Cannot write ") + kind.noun + " " + target;
  return false;
}

}  // namespace talvex::db::detail

namespace talvex::db {

bool LigandFileWatch::stampOf(const Database& database, std::string_view file, Stamp& stamp) {
  const std::string path = database.path(file);
  std::error_code ec;
  // The record count is part of the stamp, so adding ligand records counts as a change even if the
  // file itself is untouched.
  stamp = {detail::sizeOf(path), std::filesystem::last_write_time(path, ec), database.ligands.recordCount()};
  // Only the write-time lookup's error decides the result; a missing file makes it fail.
  return !ec;
}

void LigandFileWatch::loaded(const Database& database, std::string_view file) {
  // A failed stamp leaves loaded_ false, so the next refresh reloads.
  loaded_ = stampOf(database, file, stamp_);
  dir_ = database.dir;
}

void LigandFileWatch::forget() {
  dir_.clear();
  stamp_ = {};
  loaded_ = false;
}

bool LigandFileWatch::refresh(const Database& database, std::string_view file, const std::function<bool()>& load,
                              const std::function<void()>& clear) {
  Stamp now;
  // A file that cannot be stamped is treated as gone, and the caller's data is cleared.
  if (!stampOf(database, file, now)) {
    clear();
    return false;
  }
  // Same directory and unchanged size, write time and record count mean the loaded data is
  // current, so nothing is read.
  if (loaded_ && dir_ == database.dir && now == stamp_) return true;
  return load();
}

}  // namespace talvex::db
