#include "MolCommand.h"
#include "MolEditCommands.h"
#include "textkit/Text.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "chemcore/ConnectionTable.h"
#include "talvex/db/LigandStructure.h"
#include "chemcore/SdfMol.h"
#include "chemcore/Substructure.h"
#include "talvex/db/Tables.h"
#include "xbase/Table.h"

#ifdef ORVALE_DRAWING
#include "drawing/MolDrawCommand.h"
#endif

namespace orvale {

namespace {

constexpr const char* kUsage =
    "usage: orvale mol info FILE [--record N]\n"
    "       orvale mol match QUERY TARGET [--exact-bonds]\n"
    "       orvale mol search QUERY --db DIR [--exact-bonds]\n"
    "       orvale mol draw FILE|--db DIR --ligand N --png|--svg|--pdf OUT (orvale mol draw --help)\n"
    "       orvale mol write IN.mol OUT.mol [--record N]\n"
    "       orvale mol edit-script SCRIPT OUT.mol [--clipboard] (orvale mol edit-script --help)\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// What the query structure is read for: a structure too large to search for
// is still shown.
enum class QueryUse { Show, Search };

// Reads a molfile as the query structure; prints the reader's message, on
// stderr when the read fails or the search is refused.
bool readQuery(chemcore::SdfMol& mol, const std::string& path, int record, QueryUse use) {
  const chemcore::ReadResult r = chemcore::ReadSdfRecord(mol, path, record);
  const bool usable = r.ok && (use == QueryUse::Show || mol.searchRefusal.empty());
  if (!r.message.empty()) std::fprintf(usable ? stdout : stderr, "%s\n", r.message.c_str());
  if (!r.ok && r.message.empty()) std::fprintf(stderr, "%s: no structure in record %d\n", path.c_str(), record);
  return usable;
}

int info(const std::vector<std::string>& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--record")) return usage();
  int record = 1;
  if (args.size() == 4 && (!chemcore::FieldInteger(args[3], record) || record < 1)) return usage();
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!readQuery(*mol, args[1], record, QueryUse::Show)) return 1;
  const chemcore::Structure& s = mol->CurrentStructure;
  std::printf("name: %s\n", s.StructureName.c_str());
  std::printf("atoms: %d\nbonds: %d\n", s.A, s.B);
  std::printf("elements:");
  for (const auto& e : s.ElementList) std::printf(" %s %d", e.symbol.c_str(), e.count);
  std::printf("\nmolecular weight: %.4f\n", s.MolecularWeight);
  std::printf("atom symbol charge hydrogens\n");
  for (int i = 1; i <= s.A; ++i) {
    const auto& a = s.atoms[static_cast<std::size_t>(i)];
    std::printf("%4d %-6s %6d %9d\n", i, a.symbol.c_str(), a.charge, a.hydrogens);
  }
  return 0;
}

int match(const std::vector<std::string>& args) {
  if (args.size() != 3 && !(args.size() == 4 && args[3] == "--exact-bonds")) return usage();
  const auto bonds = args.size() == 4 ? chemcore::BondTypeMatching::Exact : chemcore::BondTypeMatching::Any;
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!readQuery(*mol, args[1], 1, QueryUse::Search)) return 1;

  // The target's connection table as the database stores it.
  std::ifstream in(args[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Cannot open the file %s\n", args[2].c_str());
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<chemcore::MolRecord> records;
  std::string error;
  chemcore::ConnectionTable built;
  if (!chemcore::splitSdRecords(text, records, error) || records.empty() ||
      !chemcore::buildConnectionTable(records[0], built, error)) {
    std::fprintf(stderr, "%s: %s\n", args[2].c_str(), error.empty() ? "no structure" : error.c_str());
    return 1;
  }
  const std::string stored = chemcore::storedStructureText(records[0], built);
  if (!chemcore::ReadLigandConnectionTable(mol->LigandConnectionTable, stored,
                                           static_cast<int>(records[0].atomLines.size()),
                                           static_cast<int>(records[0].bondLines.size()))) {
    std::fprintf(stderr, "%s: the stored connection table cannot be read\n", args[2].c_str());
    return 1;
  }
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  const auto result = chemcore::SubstructureMatch(mol->QueryConnectionTable, mol->LigandConnectionTable, bonds, *work);
  std::printf("%s\n", std::string(chemcore::ResultWord(result)).c_str());
  return 0;
}

// The structure-bearing ligand table in DIR itself or in the edition folder
// below it (a start folder made by "orvale makedb").
std::string findLigandTable(const std::string& dir) {
  namespace fs = std::filesystem;
  using talvex::db::Edition;
  for (Edition e : {Edition::Full, Edition::Mini}) {
    const std::string file = talvex::db::ligandTableFile(e, true);
    for (const fs::path& p : {fs::path(dir) / file, fs::path(dir) / talvex::db::editionInfo(e).programName / file})
      if (xbase::fileExists(p.string())) return xbase::findFile(p.string());
  }
  return {};
}

int search(const std::vector<std::string>& args) {
  std::string query, dir;
  auto bonds = chemcore::BondTypeMatching::Any;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--db" && i + 1 < args.size())
      dir = args[++i];
    else if (args[i] == "--exact-bonds")
      bonds = chemcore::BondTypeMatching::Exact;
    else if (query.empty())
      query = args[i];
    else
      return usage();
  }
  if (query.empty() || dir.empty()) return usage();
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!readQuery(*mol, query, 1, QueryUse::Search)) return 1;
  const std::string path = findLigandTable(dir);
  if (path.empty()) {
    std::fprintf(stderr, "No ligand table with structures in %s\n", dir.c_str());
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  xbase::Table table;
  if (!table.open(path)) {
    std::fprintf(stderr, "%s\n", table.lastError().c_str());
    return 1;
  }
  const talvex::db::LigandTableFields fields(table);
  if (!fields.hasStructures()) {
    std::fprintf(stderr, "%s has no structure fields\n", path.c_str());
    return 1;
  }
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  std::vector<std::int32_t> found;
  std::int32_t visited = 0;
  for (table.first(); !table.eof(); table.skip()) {
    ++visited;
    if (fields.LigandMatches(*mol, "@", bonds, *work)) found.push_back(table.recNo());
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  for (std::int32_t rec : found) {
    table.go(rec);
    std::printf("%6d  %-6s  %s\n", rec, std::string(textkit::trimBlanks(table.field("OLDLIGID"))).c_str(),
                std::string(textkit::trimBlanks(table.field("SH_NAME"))).c_str());
  }
  std::printf("%zu of %d ligands match (%.2f ms)\n", found.size(), visited, ms);
  return 0;
}

}  // namespace

int runMol(const std::vector<std::string>& args) {
  if (args.empty()) return usage();
  if (args[0] == "info") return info(args);
  if (args[0] == "match") return match(args);
  if (args[0] == "search") return search(args);
  if (args[0] == "write") return runMolWrite(args);
  if (args[0] == "edit-script") return runMolEditScript(args);
  if (args[0] == "draw") {
#ifdef ORVALE_DRAWING
    return runMolDraw(args);
#else
    std::fputs("orvale was built without drawing\n", stderr);
    return 2;
#endif
  }
  return usage();
}

}  // namespace orvale
