// "orvale ligands": the query program's ligand search without windows. The
// options go through the same rules as the page's boxes (characters a box
// does not accept are dropped, lengths cut), so the command line holds only
// what the page could.
#include "LigandsCommand.h"

#include "CliSession.h"
#include "PageOptions.h"

#include <cstdio>
#include <string>

#include "talvex/spec/LigandSearch.h"

namespace orvale {

namespace {

using namespace talvex;

void usage() {
  std::fputs(
      "usage: orvale ligands --db START_DIR [--edition full|mini] [--formula TEXT] [--name TEXT] [--cas TEXT]\n"
      "                      [--class C] [--method exact|start|any] [--answer yes|no|cancel]\n"
      "  searches the ligand table as the page \"Specify Ligands\" does; --class takes a class code\n"
      "  (3-9, A-Y). Prints each message as \"message: ...\", then the summary, then the list lines.\n",
      stderr);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale ligands: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runLigands(const std::vector<std::string>& args) {
  std::string startDir;
  db::Edition edition = db::Edition::Full;
  LigandPageOptions page;
  CliDialogs dialogs(CliDialogs::Stream::Output, "message: ");
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v, error;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (a == "--db") {
      if (!value(startDir)) return fail("--db needs a folder");
    } else if (a == "--edition") {
      if (!value(v) || !editionOf(v, edition)) return fail("--edition is full or mini");
    } else if (a == "--answer") {
      platform::Answer answer;
      if (!value(v) || !answerOf(v, answer)) return fail("--answer is yes, no or cancel");
      dialogs.answer = answer;
    } else if (a.rfind("--", 0) == 0 && isOneOf(std::string_view(a).substr(2), kLigandOptionNames)) {
      if (!value(v)) return fail(a + " needs a value");
      if (ligandOption(std::string_view(a).substr(2), v, page, error) == OptionResult::Bad)
        return fail(a + " " + error);
    } else {
      usage();
      return fail("unknown option \"" + a + "\"");
    }
  }
  if (startDir.empty()) {
    usage();
    return fail("--db START_DIR is required");
  }
  CliDatabase opened;
  std::string error;
  if (!opened.open(startDir, edition, dialogs, error)) return fail(error);
  QueryState& q = opened.query;
  page.given = true;  // an empty page says so itself
  if (!runLigandPage(q, opened.database, page, dialogs)) return 1;
  std::fputs(unixLines(q.ligands.summaryText).c_str(), stdout);
  std::fputs("\n", stdout);
  for (const std::string& line : q.ligands.lines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
