/*
 * Builds the demo databases from the source data files: it reads the demo dataset first, then
 * writes one of two things. With --synthetic it writes a single generated full-edition database.
 * Otherwise it writes a full-edition database, a mini-edition subset that cross-references the
 * full data, and the templates file. Options are read in one pass. Bad input prints the usage and
 * exits 2, while a read or write failure exits 1. Each database written prints one summary line;
 * the synthetic run also prints the elapsed seconds.
 */
#include "MakeDbCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CliSession.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/spec/ClassStructure.h"

namespace orvale {

using namespace talvex::demodb;
using talvex::db::Edition;

namespace {

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale makedb [--data DIR] [--no-structures] [--tiny] START_DIR\n"
      "       orvale makedb --synthetic [--seed S] [--experiments N] [--data DIR] [--no-structures] START_DIR\n"
      "  builds the demo databases of both editions from the source files in DIR (default: the installed\n"
      "  package's share/orvale/data, else the source tree's data/demo) into START_DIR/OrvaleQuery and\n"
      "  START_DIR/Talvex, with the class/structure window's templates.sdf beside them; --tiny takes\n"
      "  the first few ligands only (for tests);\n"
      "  --no-structures leaves the structure fields out. --synthetic builds a full-scale full-edition\n"
      "  database into START_DIR/OrvaleQuery (default 120000 experiments, 9999 ligands, 200 metals,\n"
      "  30000 references). Prints one line per database written; makes files, so it has no --json.\n"
      "  Exit status: 0 written, 1 the data cannot be read or a table cannot be written, 2 bad input.\n",
      out);
}

// The demo data: those of the installed package (<prefix>/share/orvale/data
// beside <prefix>/bin/orvale), else the source tree's.
std::string defaultDataFolder() {
  // The running program is resolved through /proc/self/exe, so /usr/bin/orvale leads to
  // /usr/share/orvale/data. That folder is used only if it holds ligands.tsv; errors land in ec
  // and nothing throws.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto installed = self.parent_path().parent_path() / "share" / "orvale" / "data";
    if (std::filesystem::exists(installed / "ligands.tsv", ec)) return installed.string();
  }
  return ORVALE_DEMO_DATA_DIR;
}

// Bad input: the usage, then the message.
int bad(const std::string& message) {
  usage();
  std::fprintf(stderr, "orvale makedb: %s\n", message.c_str());
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale makedb: %s\n", message.c_str());
  return 1;
}

// Accepts only a base-10 text that strtoll consumes to its end: "12" gives true, while "12x" and
// "" give false.
bool parseNumber(const std::string& s, long long& v) {
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

}  // namespace

int runMakeDb(const std::vector<std::string>& args) {
  std::string dataDir = defaultDataFolder();
  std::string out;
  bool synthetic = false, tiny = false, structures = true;
  long long seed = 1, experiments = 120000;
  OptionWalker o(args);
  // --help anywhere prints the usage and exits 0, even after other options have been read.
  while (o.next()) {
    const std::string& a = o.option();
    std::string text;
    const auto value = [&](long long& v) { return o.value(text) && parseNumber(text, v); };
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    if (a == "--synthetic")
      synthetic = true;
    else if (a == "--tiny")
      tiny = true;
    else if (a == "--no-structures")
      structures = false;
    else if (a == "--data" && o.value(text))
      dataDir = text;
    else if (a == "--seed") {
      if (!value(seed)) return bad("--seed needs a number");
    } else if (a == "--experiments") {
      // The count must be 1..999999, which also keeps the int cast below within range.
      if (!value(experiments) || experiments < 1 || experiments > 999999)
        return bad("--experiments needs a number from 1 to 999999");
    } else if (!a.empty() && a[0] == '-')
      return bad("unknown option " + a);
    else if (out.empty())
      out = a;
    else
      return bad("more than one start folder given");
  }
  if (out.empty()) return bad("no start folder given");

  Dataset demo;
  std::string error;
  // The demo data are read in both modes, because the synthetic data reuse the demo ligands.
  if (!readDemoData(dataDir, demo, error)) return fail(error);
  const std::filesystem::path start(out);
  const auto t0 = std::chrono::steady_clock::now();

  if (synthetic) {
    const SyntheticSize size = syntheticSizeFor(static_cast<int>(experiments));
    const Dataset data = syntheticData(static_cast<std::uint64_t>(seed), size, demo.ligands);
    WriteOptions o;
    o.edition = Edition::Full;
    o.withStructures = structures;
    const std::string folder = (start / "OrvaleQuery").string();
    if (!writeDatabase(data, folder, o, error)) return fail(error);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %zu experiments, %zu ligands, %zu metals, %zu references (%.2f s)\n", folder.c_str(),
                data.experiments.size(), data.ligands.size(), data.metals.size() - 3, data.references.size(), s);
    return 0;
  }

  // --tiny keeps the first 6 ligands. The mini subset is taken from that reduced set, so both
  // editions shrink together.
  const Dataset full = tiny ? firstLigands(demo, 6) : demo;
  const Dataset mini = miniSubset(full);
  WriteOptions fo;
  fo.edition = Edition::Full;
  fo.withStructures = structures;
  const std::string fullFolder = (start / "OrvaleQuery").string();
  if (!writeDatabase(full, fullFolder, fo, error)) return fail(error);
  WriteOptions mo;
  mo.edition = Edition::Mini;
  mo.withStructures = structures;
  // The mini writer reads the full dataset through this pointer for its cross-references; full
  // stays alive until the end of the function.
  mo.fullForCrossReference = &full;
  const std::string miniFolder = (start / "Talvex").string();
  if (!writeDatabase(mini, miniFolder, mo, error)) return fail(error);
  // The ten pre-drawn query structures of the class/structure window, in the
  // start folder beside the database folders.
  if (structures && !talvex::spec::writeTemplatesFile((start / "templates.sdf").string(), error)) return fail(error);
  // One line per database in the order they were written: the full edition with references, then
  // the mini edition.
  std::printf("%s: %zu experiments, %zu ligands, %zu references\n", fullFolder.c_str(), full.experiments.size(),
              full.ligands.size(), full.references.size());
  std::printf("%s: %zu experiments, %zu ligands\n", miniFolder.c_str(), mini.experiments.size(), mini.ligands.size());
  return 0;
}

}  // namespace orvale
