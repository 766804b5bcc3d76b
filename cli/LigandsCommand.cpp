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
  DatabaseOptions options;
  LigandPageOptions page;
  const auto end = readCommandOptions(
      args, options,
      [&](OptionWalker& o, std::string& error) {
        return pageOption(
            o, "", kLigandOptionNames,
            [&](std::string_view name, const std::string& v, std::string& e) { return ligandOption(name, v, page, e); },
            error);
      },
      usage, fail);
  if (end) return *end;
  CliDialogs dialogs(CliDialogs::Stream::Output, "message: ");
  dialogs.answer = options.answer;
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.startDir, options.edition, dialogs, error)) return fail(error);
  QueryState& q = opened.query;
  page.given = true;  // an empty page says so itself
  if (!runLigandPage(q, opened.database, page, dialogs)) return 1;
  std::fputs(unixLines(q.ligands.summaryText).c_str(), stdout);
  std::fputs("\n", stdout);
  for (const std::string& line : q.ligands.lines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
