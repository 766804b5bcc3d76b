/*
 * Runs the "orvale mol" subcommands: runMol dispatches on the first argument to info, match and
 * search here, and to write, edit-script and draw elsewhere. A structure argument is read as a
 * file when it names a regular file; otherwise it is taken as a SMILES or InChI typed on the
 * command line. info describes the read structure or a database ligand. match puts the target
 * through the stored connection-table form and runs the substructure matcher against the query.
 * search walks every record of the ligand table found by findLigandTable. --json is taken out of
 * the arguments first and switches the output to one JSON document, with the reader's notes sent
 * to standard error.
 */
#include "MolCommand.h"

#include "CliSession.h"
#include "Json.h"
#include "MolEditCommands.h"
#include "textkit/Text.h"

#include <climits>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "chemcore/ConnectionTable.h"
#include "chemcore/MolfileProperties.h"
#include "chemcore/SdfMol.h"
#include "chemcore/Substructure.h"
#include "chemformats/Formats.h"
#include "chemformats/Identifiers.h"
#include "chemformats/ReadStructure.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/db/Tables.h"
#include "xbase/Table.h"

#ifdef ORVALE_DRAWING
#include "drawing/MolDrawCommand.h"
#endif

namespace orvale {

namespace {

// What a SMILES or InChI typed as an argument is called in messages.
constexpr const char* kCommandLinePlace = "the command line";
// The molfile charge code of a doublet radical.
constexpr std::uint8_t kRadicalCode = 4;

constexpr const char* kUsage =
    "usage: orvale mol info FILE [--record N] [--json]\n"
    "       orvale mol info --db DIR [--edition full|mini] --ligand N [--json]\n"
    "       orvale mol match QUERY TARGET [--exact-bonds] [--json]\n"
    "       orvale mol search QUERY --db DIR [--exact-bonds] [--json]\n"
    "       orvale mol draw FILE|--db DIR --ligand N --png|--svg|--pdf OUT (orvale mol draw --help)\n"
    "       orvale mol write IN.mol OUT.mol [--record N] (orvale mol write --help)\n"
    "       orvale mol edit-script SCRIPT OUT.mol [--clipboard] (orvale mol edit-script --help)\n"
    "  A structure (FILE, QUERY, TARGET, IN.mol) is a molfile or SD file (V2000 or V3000), a SMILES file\n"
    "  (one structure a line, a name may follow) or an InChI file; where no such file exists, the\n"
    "  argument itself may be a SMILES or an InChI (orvale mol info 'OC(=O)CN'). Structures without\n"
    "  coordinates are laid out in 2-D.\n"
    "  info: what the structure reader makes of record N (default 1): name, counts, elements, molecular\n"
    "  weight, the atoms (each with its formal charge as a signed number, -3..+3, whether it is a\n"
    "  radical, and its hydrogens), and the canonical SMILES, InChI and InChIKey; with --db the same of the\n"
    "  database's ligand record N, as the structure viewer shows it; match: whether QUERY is a\n"
    "  sub-structure of TARGET: YES, NO, OVER (too many candidates to decide) or ERR;\n"
    "  search: the ligands of the table in DIR (a database or start folder) that hold QUERY.\n"
    "  --json prints instead: info {\"name\": TEXT, \"atoms\": N, \"bonds\": N, \"elements\": [{\"symbol\": TEXT,\n"
    "  \"count\": N}, ...], \"molecular_weight\": NUMBER, \"atom_list\": [{\"atom\": N, \"symbol\": TEXT,\n"
    "  \"charge\": N, \"radical\": true|false, \"hydrogens\": N}, ...], \"smiles\": TEXT, \"inchi\": TEXT, "
    "\"inchikey\": TEXT (each\n"
    "  null when there is none), \"identifiers_message\": TEXT or null, \"message\": TEXT or null}; match\n"
    "  {\"result\": TEXT,\n"
    "  \"match\": true|false}; search {\"hits\": [{\"record\": N, \"id\": TEXT, \"short_name\": TEXT}, ...],\n"
    "  \"searched\": N, \"milliseconds\": NUMBER}. draw and write make files and have no --json.\n"
    "  Exit status: 0 done (info read, YES, ligands found), 1 a result that says no (NO, OVER, ERR,\n"
    "  no ligand found, a file that cannot be read or is refused as a query), 2 bad input.\n";

// Printing to standard output, as for --help, returns 0; any other stream means wrong use and
// returns 2.
int usage(std::FILE* out = stderr) {
  std::fputs(kUsage, out);
  return out == stdout ? 0 : 2;
}

// Takes --json out of the arguments; true when it was there.
bool takeJson(std::vector<std::string>& args) {
  // std::erase removes every "--json", so an argument list that holds it twice still reads as one
  // switch.
  const std::size_t before = args.size();
  std::erase(args, std::string("--json"));
  return args.size() != before;
}

// What the query structure is read for: a structure too large to search for
// is still shown.
enum class QueryUse { Show, Search };

// Reads a molfile as the query structure; prints the reader's message, on
// stderr when the read fails or the search is refused.
// With `message` given, a usable read's message goes there rather than to standard output.
bool readQuery(chemcore::SdfMol& mol, const std::string& path, int record, QueryUse use,
               std::string* message = nullptr) {
  const chemcore::ReadResult r = readStructureArgument(mol, path, record);
  // A read is usable when it succeeded and, for a search, the reader set no searchRefusal; for
  // Show, a structure that is refused for searching is still usable.
  const bool usable = r.ok && (use == QueryUse::Show || mol.searchRefusal.empty());
  // When usable and `message` is given, the note is handed back. Otherwise a non-empty note is
  // printed to standard output if usable, or to standard error if not.
  if (usable && message)
    *message = r.message;
  else if (!r.message.empty())
    std::fprintf(usable ? stdout : stderr, "%s\n", r.message.c_str());
  // A failed read that gives no message of its own still gets a line naming the file and the
  // record.
  if (!r.ok && r.message.empty()) std::fprintf(stderr, "%s: no structure in record %d\n", path.c_str(), record);
  return usable;
}

// "--db DIR [--edition full|mini] --ligand N": the database ligand's structure
// read into mol; 0, or the exit status.
int readDatabaseLigand(const std::vector<std::string>& args, chemcore::SdfMol& mol) {
  std::string dir;
  std::optional<talvex::db::Edition> edition;
  int ligand = 0;
  OptionWalker o(args);
  o.next();  // "info"
  while (o.next()) {
    const std::string option = o.option();
    std::string v;
    // Every option here takes a value, so a missing value is bad input and returns the usage's 2.
    if (!o.value(v)) return usage();
    if (option == "--db") {
      dir = v;
    } else if (option == "--edition") {
      if (v != "full" && v != "mini") return usage();
      edition = v == "full" ? talvex::db::Edition::Full : talvex::db::Edition::Mini;
    } else if (option == "--ligand") {
      // The ligand number must be at least 1, so 0 keeps meaning "--ligand not given".
      if (!chemcore::FieldInteger(v, ligand) || ligand < 1) return usage();
    } else {
      return usage();
    }
  }
  // Both --db and --ligand are required; without --edition, findLigandTable tries both editions.
  if (dir.empty() || ligand == 0) return usage();
  return loadDatabaseLigand(dir, edition, ligand, mol);
}

int info(std::vector<std::string> args) {
  const bool json = takeJson(args);
  auto mol = std::make_unique<chemcore::SdfMol>();
  std::string message;
  // Any "--db" among the arguments selects the database form; everything else is the file form
  // below.
  if (std::find(args.begin(), args.end(), "--db") != args.end()) {
    if (const int status = readDatabaseLigand(args, *mol); status != 0) return status;
  } else {
    // The file form is exactly "info FILE" or "info FILE --record N".
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--record")) return usage();
    int record = 1;
    if (args.size() == 4 && (!chemcore::FieldInteger(args[3], record) || record < 1)) return usage();
    // Reads with QueryUse::Show, so a structure too large to search for is still described.
    if (!readQuery(*mol, args[1], record, QueryUse::Show, json ? &message : nullptr)) return 1;
  }
  const chemcore::Structure& s = mol->CurrentStructure;
  const chemformats::Identifiers ids = chemformats::identifiersOf(s);
  if (json) {
    // The weight as the text form shows it, to four decimals.
    char weightText[32];
    // The weight is formatted to four decimals, for example 75.06667 becomes "75.0667".
    std::snprintf(weightText, sizeof weightText, "%.4f", s.MolecularWeight);
    json::Writer w;
    w.beginObject().key("name").text(s.StructureName).key("atoms").integer(s.A).key("bonds").integer(s.B);
    w.key("elements").beginArray();
    for (const auto& e : s.ElementList)
      w.beginObject().key("symbol").text(e.symbol).key("count").integer(e.count).endObject();
    w.endArray().key("molecular_weight").numberOrText(weightText).key("atom_list").beginArray();
    // Atom indices start at 1 and run to A.
    for (int i = 1; i <= s.A; ++i) {
      const auto& a = s.atoms[static_cast<std::size_t>(i)];
      w.beginObject().key("atom").integer(i).key("symbol").text(a.symbol);
      // The stored charge code is turned into a signed charge; the radical code marks a radical
      // rather than a charge.
      w.key("charge").integer(chemcore::chargeOfCode(a.charge)).key("radical").boolean(a.charge == kRadicalCode);
      w.key("hydrogens").integer(a.hydrogens).endObject();
    }
    // textOrNull writes null for an empty identifier, as the usage promises.
    w.endArray().key("smiles").textOrNull(ids.smiles).key("inchi").textOrNull(ids.inchi);
    w.key("inchikey").textOrNull(ids.inchiKey).key("identifiers_message").textOrNull(ids.message);
    w.key("message").textOrNull(message).endObject().print();
    return 0;
  }
  std::printf("name: %s\n", s.StructureName.c_str());
  std::printf("atoms: %d\nbonds: %d\n", s.A, s.B);
  std::printf("elements:");
  for (const auto& e : s.ElementList) std::printf(" %s %d", e.symbol.c_str(), e.count);
  std::printf("\nmolecular weight: %.4f\n", s.MolecularWeight);
  std::printf("atom symbol charge radical hydrogens\n");
  for (int i = 1; i <= s.A; ++i) {
    const auto& a = s.atoms[static_cast<std::size_t>(i)];
    const int charge = chemcore::chargeOfCode(a.charge);
    // A positive charge gets an explicit sign: 2 prints as "+2", -1 as "-1" and 0 as "0".
    std::printf("%4d %-6s %6s %7s %9d\n", i, a.symbol.c_str(),
                ((charge > 0 ? "+" : "") + std::to_string(charge)).c_str(), a.charge == kRadicalCode ? "yes" : "no",
                a.hydrogens);
  }
  if (!ids.smiles.empty()) std::printf("smiles: %s\n", ids.smiles.c_str());
  // The InChIKey is printed only together with an InChI.
  if (!ids.inchi.empty()) std::printf("inchi: %s\ninchikey: %s\n", ids.inchi.c_str(), ids.inchiKey.c_str());
  if (!ids.message.empty()) std::printf("identifiers: %s\n", ids.message.c_str());
  return 0;
}

int match(std::vector<std::string> args) {
  const bool json = takeJson(args);
  // Valid forms are "match QUERY TARGET", or the same with --exact-bonds as the fourth argument
  // and nowhere else.
  if (args.size() != 3 && !(args.size() == 4 && args[3] == "--exact-bonds")) return usage();
  const auto bonds = args.size() == 4 ? chemcore::BondTypeMatching::Exact : chemcore::BondTypeMatching::Any;
  auto mol = std::make_unique<chemcore::SdfMol>();
  // With --json the reader's note goes to standard error, beside the document.
  std::string message;
  // The query is read for a search, so a refused structure exits with 1.
  if (!readQuery(*mol, args[1], 1, QueryUse::Search, json ? &message : nullptr)) return 1;
  // Only the --json path fills `message`; in text mode readQuery has already printed the note to
  // standard output.
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());

  // The target's connection table as the database stores it.
  std::string text, place, error;
  if (!structureArgument(args[2], text, place, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The target text, from a file or typed on the command line, is converted to a molfile from its
  // first record; `place` names its source in messages.
  const chemformats::Conversion target = chemformats::toMolfile(text, 1, chemformats::queryCapacity(), place);
  if (!target.ok) {
    std::fprintf(stderr, "%s\n", target.message.c_str());
    return 1;
  }
  std::vector<chemcore::MolRecord> records;
  chemcore::ConnectionTable built;
  // Only the first SD record is used; an empty split counts as "no structure".
  if (!chemcore::splitSdRecords(target.molfile, records, error) || records.empty() ||
      !chemcore::buildConnectionTable(records[0], built, error)) {
    std::fprintf(stderr, "%s: %s\n", args[2].c_str(), error.empty() ? "no structure" : error.c_str());
    return 1;
  }
  // The target is rebuilt from the stored text form and read back as the ligand connection table,
  // so the query is compared with what a database ligand would hold.
  const std::string stored = chemcore::storedStructureText(records[0], built);
  if (!chemcore::ReadLigandConnectionTable(mol->LigandConnectionTable, stored,
                                           static_cast<int>(records[0].atomLines.size()),
                                           static_cast<int>(records[0].bondLines.size()))) {
    std::fprintf(stderr, "%s: the stored connection table cannot be read\n", args[2].c_str());
    return 1;
  }
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  // The result word is printed either way; only Yes exits with 0, while NO, OVER and ERR exit with
  // 1.
  const auto result = chemcore::SubstructureMatch(mol->QueryConnectionTable, mol->LigandConnectionTable, bonds, *work);
  const std::string word(chemcore::ResultWord(result));
  const bool matched = result == chemcore::SubstructureResult::Yes;
  if (json)
    json::Writer().beginObject().key("result").text(word).key("match").boolean(matched).endObject().print();
  else
    std::printf("%s\n", word.c_str());
  return matched ? 0 : 1;
}

int search(std::vector<std::string> args) {
  const bool json = takeJson(args);
  std::string query, dir;
  auto bonds = chemcore::BondTypeMatching::Any;
  OptionWalker o(args);
  o.next();  // "search"
  while (o.next()) {
    const std::string& a = o.option();
    // --db consumes its value, --exact-bonds is a switch, and the first other argument is the
    // query; any further one is wrong use.
    if (a == "--db" && o.value(dir)) continue;
    if (a == "--exact-bonds")
      bonds = chemcore::BondTypeMatching::Exact;
    else if (query.empty())
      query = a;
    else
      return usage();
  }
  if (query.empty() || dir.empty()) return usage();
  auto mol = std::make_unique<chemcore::SdfMol>();
  // With --json the reader's note goes to standard error, beside the document.
  std::string message;
  if (!readQuery(*mol, query, 1, QueryUse::Search, json ? &message : nullptr)) return 1;
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  // Called without an edition, so the full edition's table is tried before the mini edition's.
  const std::string path = findLigandTable(dir);
  if (path.empty()) {
    std::fprintf(stderr, "No ligand table with structures in %s\n", dir.c_str());
    return 1;
  }

  // The time covers opening the table and the walk over it, but not reading the query or printing
  // the hits.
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
  // Counts every record visited and keeps the record number of each one whose structure holds the
  // query.
  for (table.first(); !table.eof(); table.skip()) {
    ++visited;
    if (fields.LigandMatches(*mol, "@", bonds, *work)) found.push_back(table.recNo());
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  // The writer is built in both modes, but only the --json path writes to it and prints it.
  json::Writer w;
  w.beginObject().key("hits").beginArray();
  for (std::int32_t rec : found) {
    // A second pass goes back to each hit to read its id and short name, with blanks trimmed.
    table.go(rec);
    const std::string id(textkit::trimBlanks(table.field("OLDLIGID")));
    const std::string name(textkit::trimBlanks(table.field("SH_NAME")));
    if (json)
      w.beginObject().key("record").integer(rec).key("id").text(id).key("short_name").text(name).endObject();
    else
      std::printf("%6d  %-6s  %s\n", rec, id.c_str(), name.c_str());
  }
  if (json)
    w.endArray().key("searched").integer(visited).key("milliseconds").real(ms).endObject().print();
  else
    std::printf("%zu of %d ligands match (%.2f ms)\n", found.size(), visited, ms);
  // Exits with 1 when no ligand matched.
  return found.empty() ? 1 : 0;
}

}  // namespace

namespace {

// Whether the argument can name a file at all: a path the system takes, no
// part of it longer than a file name may be. A SMILES of 2,000 characters is
// never handed to the file system to be opened.
bool mayNameFile(const std::string& argument) {
  // An empty argument, one of PATH_MAX characters or more, or one holding a NUL is never a file
  // name.
  if (argument.empty() || argument.size() >= PATH_MAX || argument.find('\0') != std::string::npos) return false;
  // Each part between slashes must be at most NAME_MAX characters: with NAME_MAX 255, a
  // 300-character SMILES without a slash fails here.
  for (std::size_t from = 0;;) {
    const std::size_t slash = argument.find('/', from);
    const std::size_t end = slash == std::string::npos ? argument.size() : slash;
    if (end - from > NAME_MAX) return false;
    if (slash == std::string::npos) return true;
    from = slash + 1;
  }
}

bool regularFile(const std::string& argument) {
  if (!mayNameFile(argument)) return false;
  std::error_code ec;
  // The error_code form makes a path the system rejects read as "not a file" instead of throwing.
  return std::filesystem::is_regular_file(argument, ec);
}

}  // namespace

bool structureArgument(const std::string& argument, std::string& text, std::string& place, std::string& error) {
  // A regular file wins even when the argument would also parse as a SMILES; if it cannot be
  // opened, the typed forms are tried next.
  if (regularFile(argument)) {
    std::ifstream in(argument, std::ios::binary);
    if (in) {
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      place = argument;
      return true;
    }
  }
  // The argument's own text is taken only when it is detected as a SMILES or an InChI.
  const chemformats::Format format = chemformats::detectFormat(argument);
  if (format == chemformats::Format::Smiles || format == chemformats::Format::InChI) {
    text = argument;
    place = kCommandLinePlace;
    return true;
  }
  // A plausible file name is reported as a file that cannot be opened; otherwise the message gives
  // the argument's length rather than its text.
  error = mayNameFile(argument) ? "Cannot open the file " + argument
                                : "The argument of " + std::to_string(argument.size()) +
                                      " characters is neither a file name nor a SMILES or an InChI";
  return false;
}

chemcore::ReadResult readStructureArgument(chemcore::SdfMol& mol, const std::string& argument, int record) {
  std::string text, place, error;
  // An existing file is read by its path, so the reader sees the file name and record itself.
  if (regularFile(argument)) return chemformats::ReadStructure(mol, argument, record);
  if (!structureArgument(argument, text, place, error)) {
    // A plausible name that is neither an existing file nor a SMILES or InChI goes to the reader
    // by path, so its message is the reader's own.
    if (mayNameFile(argument)) return chemformats::ReadStructure(mol, argument, record);  // says it cannot open it
    chemcore::ReadResult r;
    r.message = error;
    r.kind = chemcore::MessageKind::Error;
    return r;
  }
  // Typed text is read with `place` set to "the command line" for messages.
  return chemformats::ReadStructureText(mol, place, text, record);
}

std::string findLigandTable(const std::string& dir, std::optional<talvex::db::Edition> edition) {
  namespace fs = std::filesystem;
  using talvex::db::Edition;
  // Full is tried before Mini; a given edition limits the search to that one.
  for (Edition e : {Edition::Full, Edition::Mini}) {
    if (edition && *edition != e) continue;
    const std::string file = talvex::db::ligandTableFile(e, true);
    // For each edition, the table is looked for in the folder itself and then in the edition's
    // program-name subfolder; the first that exists is returned through xbase::findFile.
    for (const fs::path& p : {fs::path(dir) / file, fs::path(dir) / talvex::db::editionInfo(e).programName / file})
      if (xbase::fileExists(p.string())) return xbase::findFile(p.string());
  }
  return {};
}

int loadDatabaseLigand(const std::string& dir, std::optional<talvex::db::Edition> edition, int ligand,
                       chemcore::SdfMol& mol) {
  const std::string path = findLigandTable(dir, edition);
  if (path.empty()) {
    std::fprintf(stderr, "No ligand table with structures in %s\n", dir.c_str());
    return 1;
  }
  xbase::Table table;
  if (!table.open(path)) {
    std::fprintf(stderr, "%s\n", table.lastError().c_str());
    return 1;
  }
  // A record number beyond the table counts as bad input (2), while a table that is missing or
  // cannot be opened gives 1.
  if (ligand > table.recordCount() || !table.go(ligand)) {
    std::fprintf(stderr, "%s has no ligand record %d\n", path.c_str(), ligand);
    return 2;
  }
  const talvex::db::LigandTableFields fields(table);
  // Loader messages go to standard error as "caption: text", or as the text alone when the caption
  // is empty.
  fields.LoadLigandStructure(mol, [](std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "%.*s%s%.*s\n", static_cast<int>(caption.size()), caption.data(), caption.empty() ? "" : ": ",
                 static_cast<int>(text.size()), text.data());
  });
  return 0;
}

int runMol(const std::vector<std::string>& args) {
  if (args.empty()) return usage();
  // Help asked for on its own prints the usage to standard output and exits with 0.
  if (args[0] == "--help" || args[0] == "-h") return usage(stdout);
  // "orvale mol info --help" and its like: the usage of every mol command.
  if ((args[0] == "info" || args[0] == "match" || args[0] == "search") &&
      std::find(args.begin(), args.end(), "--help") != args.end())
    return usage(stdout);
  if (args[0] == "info") return info(args);
  if (args[0] == "match") return match(args);
  if (args[0] == "search") return search(args);
  if (args[0] == "write") return runMolWrite(args);
  if (args[0] == "edit-script") return runMolEditScript(args);
  // Drawing exists only when built with ORVALE_DRAWING; otherwise "draw" exits with 2.
  if (args[0] == "draw") {
#ifdef ORVALE_DRAWING
    return runMolDraw(args);
#else
    std::fputs("orvale was built without drawing\n", stderr);
    return 2;
#endif
  }
  // An unknown subcommand prints the usage to standard error and exits with 2.
  return usage();
}

}  // namespace orvale
