// "orvale list": the list operations of the "Experiment List" page without
// windows. "save" matches as "orvale match" does and writes the list file;
// the others read a list file (reloading it as the program does), work on it
// and print the specification summary and the experiment record numbers,
// writing the result to --out when given.
#include "ListCommand.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "CliSession.h"
#include "Json.h"
#include "MatchOptions.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/match/ListOperations.h"

namespace orvale {

namespace {

using namespace talvex;
namespace fs = std::filesystem;

// The match options' lines come from matchOptionsUsage and are spliced between save's first and
// last usage lines.
void usage(std::FILE* out = stderr) {
  std::fputs(("usage: orvale list save --db START_DIR [--edition full|mini] [--answer yes|no|cancel]\n" +
              matchOptionsUsage(18) +
              "                  --out FILE.lst [--user NAME] [--date TEXT] [--json]\n"
              "       orvale list load --db START_DIR [--edition full|mini] FILE.lst [--out FILE.lst] [--json]\n"
              "       orvale list merge --db START_DIR [--edition full|mini] [--answer yes|no] FILE.lst FILE.lst...\n"
              "                  [--out FILE.lst] [--json]\n"
              "       orvale list sort --db START_DIR [--edition full|mini] [--answer yes|no] FILE.lst\n"
              "                  --order lmr|mlr|lrm|rlm|rml|k1|1-6 [--out FILE.lst] [--json]\n"
              "       orvale list protonate --db START_DIR [--edition full|mini] [--answer yes|no] FILE.lst\n"
              "                  [--out FILE.lst] [--json]\n"
              "  save: matches as \"orvale match\" does and writes the list with every specification.\n"
              "  load: reloads a list file as \"Reload Experiment List\" does; merge: reloads the first file\n"
              "  and merges the others into it, then sorts in the last chosen order; sort: sorts in one of\n"
              "  the six orders (ligand/metal/reference ..., k1 = log K1 descending); protonate: adds H+\n"
              "  and the list's references and matches again (full edition).\n"
              "  Each prints the specification summary, then the experiment record numbers in list order;\n"
              "  --out writes the result as a list file. A list of more than 1000 experiments is sorted\n"
              "  only with --answer yes.\n"
              "  --json (every action) prints {\"summary\": TEXT, \"experiments\": [RECORD, ...]} instead.\n"
              "  Exit status: 0 done, 1 refused (a damaged or foreign list file, nothing matched),\n"
              "  2 bad input.\n")
                 .c_str(),
             out);
}

// Failures reported here are bad input (2). Refusals such as a damaged list file instead return 1
// directly.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale list: %s\n", message.c_str());
  return 2;
}

// Maps "lmr" to 1 up to "k1" to 6, in the listed order; a text "1" to "6" maps to itself. Anything
// else, including empty text, gives 0, which sort rejects.
int orderOf(const std::string& text) {
  static const char* const names[] = {"lmr", "mlr", "lrm", "rlm", "rml", "k1"};
  for (int i = 0; i < 6; ++i)
    if (text == names[i]) return i + 1;
  int n = 0;
  return toInt(text, n) && n >= 1 && n <= 6 ? n : 0;
}

// The summary goes through unixLines in both forms, followed by the experiment record numbers in
// list order.
void printList(const QueryState& q, bool json) {
  if (json) {
    json::Writer w;
    w.beginObject().key("summary").text(unixLines(q.SpecSummary)).key("experiments").beginArray();
    for (const auto e : q.experiments.entries) w.integer(e);
    w.endArray().endObject().print();
    return;
  }
  std::printf("%s\n", unixLines(q.SpecSummary).c_str());
  for (const auto e : q.experiments.entries) std::printf("%d\n", static_cast<int>(e));
}

// The work table of a sort goes to a folder of this run's own.
struct WorkFolder {
  // The process id in the name keeps parallel runs apart; for example pid 4242 gives
  // orvale-list-4242 under the temp folder. create_directories here throws on failure.
  fs::path path = fs::temp_directory_path() / ("orvale-list-" + std::to_string(::getpid()));
  WorkFolder() { fs::create_directories(path); }
  // Removal takes an error_code so that the destructor never throws; a folder that cannot be
  // removed is left behind silently.
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

// Reads the options and opens the database, matching first for save. Loads the list files, applies
// sort or protonate, writes --out when given, and prints the result.
int runList(const std::vector<std::string>& args) {
  // No arguments print the usage to standard error and exit 2; --help or -h print it to standard
  // output and exit 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    usage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string action = args[0];
  if (action != "save" && action != "load" && action != "merge" && action != "sort" && action != "protonate") {
    usage();
    return fail("unknown action \"" + action + "\"");
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  MatchOptions options;
  std::vector<std::string> files;
  std::string out, orderText;
  HeaderOptions headerOptions;
  const bool save = action == "save";
  bool json = false;
  // Returns Taken, Bad with error set (a missing value falls through to the final Bad), or NotMine
  // so that readCommandOptions handles the shared database options. For actions other than save, a
  // bare argument is a list file; for save, leftover options go to matchOption.
  const auto own = [&](OptionWalker& o, std::string& error) {
    const std::string& a = o.option();
    if (a == "--json") {
      json = true;
      return OptionResult::Taken;
    }
    if (a == "--out") {
      if (o.value(out)) return OptionResult::Taken;
      error = "--out needs a file";
    } else if (save && (a == "--user" || a == "--date")) {
      return headerOption(o, headerOptions, error);
    } else if (a == "--order" && action == "sort") {
      if (o.value(orderText)) return OptionResult::Taken;
      error = "--order needs an order";
    } else if (!save && !a.starts_with("--")) {
      files.push_back(a);
      return OptionResult::Taken;
    } else if (save) {
      return matchOption(o, options, error);
    } else {
      return OptionResult::NotMine;
    }
    return OptionResult::Bad;
  };
  if (const auto status = readCommandOptions(rest, options.database, own, usage, fail)) return *status;
  if (save && out.empty()) return fail("save needs --out FILE.lst");
  if (!save && files.empty()) return fail(action + " needs a list file");
  if (action == "merge" && files.size() < 2) return fail("merge needs two list files or more");
  if (action != "merge" && files.size() > 1) return fail(action + " takes one list file");
  const int order = orderOf(orderText);
  // orderText stays empty for the other actions, so order is 0 there and only sort requires it.
  if (action == "sort" && order == 0) return fail("--order needs lmr, mlr, lrm, rlm, rml, k1 or 1-6");

  // Messages go to standard error with no prefix, leaving standard output for the result alone.
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  dialogs.answer = options.database.answer;
  CliDatabase opened;
  match::ListFilePages pages;
  if (save) {
    if (const auto status = openAndMatch(options, opened, dialogs, "list", fail)) return *status;
  } else {
    std::string error;
    if (!opened.open(options.database.startDir, options.database.edition, dialogs, error)) return fail(error);
  }
  // The work folder lives until runList returns, so any return path removes it. WorkPath gets a
  // trailing slash because it is used as a folder prefix.
  WorkFolder work;
  opened.state.WorkPath = work.path.string() + "/";
  QueryState& q = opened.query;

  // The first file is reloaded and each further one merged into it; any outcome other than Loaded
  // exits 1. Only the first file's pages are kept, and they are used when writing --out.
  for (std::size_t i = 0; i < files.size(); ++i) {
    match::ListFileReading reading;
    const auto mode = i == 0 ? match::ListLoadMode::Reload : match::ListLoadMode::Merge;
    if (match::loadListFile(q, files[i], mode, dialogs, reading) != match::ListLoadResult::Loaded) return 1;
    if (i == 0) pages = reading.pages;
  }
  if (action == "sort") {
    const auto r = match::sortExperimentList(q, order, dialogs);
    if (r == match::SortResult::Failed || r == match::SortResult::Cancelled) return 1;
  } else if (action == "protonate") {
    // Protonating is refused on the mini edition as bad input (2); a failed match after
    // protonating exits 1.
    if (opened.state.Edition != db::Edition::Full) return fail("protonate works on the full edition's lists");
    if (match::protonateExperimentList(q, dialogs) == match::ProtonateResult::MatchFailed) return 1;
  }

  if (!out.empty()) {
    match::ListFileHeader header;
    header.dateText = headerOptions.dateText();
    header.versionLine = opened.state.VersionLine;
    header.user = headerOptions.userName(opened.state.UserName);
    std::string error;
    // A write failure is printed here and exits 1, because fail would return 2. Nothing is printed
    // on standard output in that case.
    if (!match::writeListFile(out, match::listFileLines(q, pages, header), error)) {
      std::fprintf(stderr, "orvale list: %s\n", error.c_str());
      return 1;
    }
  }
  printList(q, json);
  return 0;
}

}  // namespace orvale
