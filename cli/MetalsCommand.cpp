// "orvale metals": the page "Specify Metals" driven from options. Each --group
// ticks a group box, "any" ticks "Any Metal Ion", --names types the names into
// the name box (through its key filter) and clicks "Search", in the order the
// options are given. The own group is the one --own-group sets, read by the
// rules of the settings file's "Metals" key.
#include "MetalsCommand.h"

#include "CliSession.h"
#include "PageOptions.h"

#include <cstdio>
#include <string>

#include "talvex/spec/MetalSearch.h"

namespace orvale {

namespace {

using namespace talvex;

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale metals --db START_DIR [--edition full|mini] [--names \"Cu,Zn\"]\n"
      "                     [--group hd|lanthanides|alkali|alkaline-earths|own|any] [--own-group CODES]\n"
      "                     [--answer yes|no] [--json]\n"
      "  --group may be given more than once; groups and names are applied in the order given.\n"
      "  --own-group sets the own metal group (two-character metal codes, optionally between\n"
      "  slashes as the settings file keeps them); --answer answers the page's questions.\n"
      "  Prints every message as \"message: ...\", then the summary, then the metal list's lines.\n"
      "  --json prints {\"summary\": TEXT, \"metals\": [{\"metal\": NUMBER, \"line\": TEXT}, ...]} instead\n"
      "  and writes the messages to standard error.\n"
      "  Exit status: 0 metals listed, 1 the list stays empty (or the search failed), 2 bad input.\n",
      out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale metals: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runMetals(const std::vector<std::string>& args) {
  DatabaseOptions options;
  MetalPageOptions page;
  bool json = false;
  const auto own = pageCommandOptions(kMetalOptionNames, page, metalOption, json);
  if (const auto status = readCommandOptions(args, options, own, usage, fail)) return *status;
  // The metal page asks only Yes/No questions.
  if (options.answer == platform::Answer::Cancel) return fail("--answer is yes or no");
  if (page.steps.empty()) return fail("give --names or --group");
  CliDialogs dialogs(json ? CliDialogs::Stream::Error : CliDialogs::Stream::Output, "message: ");
  dialogs.answer = options.answer;

  CliDialogs openDialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.startDir, options.edition, openDialogs, error)) return fail(error);
  QueryState& q = opened.query;
  if (!runMetalPage(q, opened.database, page, dialogs)) return 1;
  printPageList(q.metals, json, "metals", "metal");
  return q.metals.empty() && !q.AnyMetalIon ? 1 : 0;
}

}  // namespace orvale
