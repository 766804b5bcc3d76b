// Writes the seed corpora of the fuzz targets: make_seeds <folder> creates
// <folder>/table, <folder>/nsx and <folder>/ia with small valid inputs built
// through the engine itself.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "xbase/Fts.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& p, const std::string& bytes) {
  // Truncates so that running the tool again replaces each seed rather than appending to it.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Table target input: length of the table part, memo kind, table, memo file.
std::string tableInput(const std::string& dbf, const std::string& memo, bool fox) {
  std::string out;
  // The table's length goes first as four bytes, lowest first, so the target can split table from
  // memo; a 300-byte table gives 0x2C, 0x01, 0, 0.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((dbf.size() >> (8 * k)) & 0xFF));
  // One byte selects the memo kind, 1 for FoxPro and 0 otherwise, followed by the table and then
  // the memo bytes.
  out.push_back(fox ? 1 : 0);
  return out + dbf + memo;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <folder>\n");
    return 2;
  }
  fs::path root = argv[1];
  for (const char* sub : {"table", "nsx", "ia"}) fs::create_directories(root / sub);
  // The tables and indexes are built here first, and their bytes are then copied into the corpus
  // folders.
  std::string work = fuzzsupport::workDir();

  // Tables: plain, with memo, with deleted records.
  {
    std::string p = work + "/plain.dbf";
    xbase::TableCreator c(p, 4);
    if (!c.addField("NAME", 'C', 8) || !c.addField("K", 'N', 6, 2) || !c.addField("F", 'L', 1) ||
        !c.addField("D", 'D', 8) || !c.finish())
      return 1;
    xbase::Environment env;
    xbase::Table t(env);
    if (!t.open(p, xbase::Share::Exclusive, xbase::Access::ReadWrite)) return 1;
    for (const char* n : {"alpha", "Beta", "gamma"})
      if (!t.appendBlank() || !t.replace(1, n) || !t.replace(2, "-1.5") || !t.replace(3, "T") ||
          !t.replace(4, "19991231"))
        return 1;
    // The file is read only after close, so the seed holds the bytes the table left on disk.
    if (!t.close()) return 1;
    put(root / "table" / "plain", tableInput(readAll(p), "", false));
    std::string del = readAll(p);
    // A 32-byte header, plus 32 bytes for each of the 4 fields, plus one terminator byte gives
    // offset 161, the first record's deletion flag.
    del[32 + 32 * 4 + 1] = '*';
    put(root / "table" / "deleted", tableInput(del, "", false));
  }
  {
    std::string p = work + "/memo.dbf";
    xbase::TableCreator c(p, 2);
    if (!c.addField("ID", 'C', 3) || !c.addField("NOTE", 'M', 10) || !c.finish()) return 1;
    xbase::Environment env;
    xbase::Table t(env);
    if (!t.open(p, xbase::Share::Exclusive, xbase::Access::ReadWrite) || !t.appendBlank() || !t.replace(1, "one") ||
        !t.replace(2, "a memo text") || !t.appendBlank() || !t.replace(1, "two") || !t.replace(2, "second") ||
        !t.close())
      return 1;
    put(root / "table" / "memo", tableInput(readAll(p), readAll(work + "/memo.dbt"), false));
    // The same records read through a FoxPro memo file of 64-byte blocks.
    std::string dbf = readAll(p);
    // The first byte of the table is changed so that it can be paired with the hand-built memo
    // file below.
    dbf[0] = static_cast<char>(0xF5);
    // The memo file has a 512-byte header, and the one memo block is appended after it.
    std::string fpt(512, '\0');
    fpt[3] = 10;
    fpt[7] = 64;
    std::string text = "a memo text";
    // Seven fixed bytes, then a length byte of 11 for this text, then the text itself; the length
    // byte can only hold texts shorter than 256 characters.
    std::string block = std::string("\0\0\0\1\0\0\0", 7) + static_cast<char>(text.size()) + text;
    block.resize(64, '\0');
    put(root / "table" / "foxpro", tableInput(dbf, fpt + block, true));
  }

  // Indexes on the index target's table.
  {
    std::string p = work + "/expt.dbf";
    if (!fuzzsupport::makeIndexTable(p)) return 1;
    xbase::Environment env;
    xbase::Table t(env);
    if (!t.open(p, xbase::Share::Exclusive, xbase::Access::ReadOnly)) return 1;
    // The four keys cover a compound key with Descend, a descending numeric key, a unique key and
    // a conditional key, one index file each.
    struct Seed {
      const char* name;
      const char* key;
      xbase::IndexOptions options;
    } seeds[] = {{"lm", "LIGANDID+METALNUM+Descend(REFYR)", {}},
                 {"numeric", "K1", {.descending = true}},
                 {"unique", "Lower(NAME)", {.unique = true}},
                 {"general", "Trim(NAME)+REFYR", {.condition = "K1 > 0"}}};
    for (const auto& s : seeds) {
      std::string ip = work + "/" + s.name + ".nsx";
      if (!t.createIndex(ip, s.key, s.options)) return 1;
      put(root / "nsx" / s.name, readAll(ip));
    }
    // Both tags go into the same file, which gives a seed with more than one tag.
    std::string mp = work + "/multi.nsx";
    if (!t.createTag(mp, "LM", "LIGANDID+METALNUM") || !t.createTag(mp, "YEAR", "Descend(REFYR)")) return 1;
    put(root / "nsx" / "multi", readAll(mp));
  }

  // Text indexes.
  {
    std::string p = work + "/names.ia";
    const int h = xbase::createTextIndex(p, xbase::LetterCase::Ignored);
    // A negative handle means the text index could not be created.
    if (h < 0) return 1;
    // The empty string puts an entry with no words into the seed.
    for (const char* s : {"Glycine", "2-aminoacetic acid", "", "C6H6 benzene"})
      if (xbase::FtsAdd(h, s) < 0) return 1;
    if (xbase::FtsClose(h) < 0) return 1;
    put(root / "ia" / "names", readAll(p));
  }
  std::printf("seeds written to %s\n", root.string().c_str());
  return 0;
}
