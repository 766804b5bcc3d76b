// "orvale match": the query program's "Match Specifications" without windows.
// The specifications are filled as the pages would fill them: ligands and
// references by record number, metals by metal number (or any metal ion),
// the experimental details as the details page's controls.
#include "MatchCommand.h"

#include "CliSession.h"
#include "MatchOptions.h"

#include <cstdio>
#include <string>

namespace orvale {

namespace {

using namespace talvex;

void usage() {
  std::fputs(
      ("usage: orvale match --db START_DIR [--edition full|mini] [--answer yes|no|cancel]\n" + matchOptionsUsage(20) +
       "  Prints the specification summary with the predicted list length, then the\n"
       "  experiment record numbers in list order, one per line.\n")
          .c_str(),
      stderr);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale match: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runMatch(const std::vector<std::string>& args) {
  MatchOptions options;
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    std::string error;
    const OptionResult r = matchOption(o, options, error);
    if (r == OptionResult::Bad) return fail(error);
    if (r == OptionResult::Taken) continue;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    }
    usage();
    return fail("unknown option \"" + a + "\"");
  }
  if (options.database.startDir.empty()) {
    usage();
    return fail("--db START_DIR is required");
  }
  std::string error;
  if (!checkMatchOptions(options, error)) return fail(error);
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  dialogs.answer = options.database.answer;
  CliDatabase opened;
  if (!opened.open(options.database.startDir, options.database.edition, dialogs, error)) return fail(error);

  match::MatchResult result{};
  switch (runMatchOptions(opened, options, dialogs, error, result, stdout)) {
    case MatchRun::BadInput: return fail(error);
    case MatchRun::Failed: return 1;
    case MatchRun::Matched: break;
  }
  for (const auto e : opened.query.experiments.entries) std::printf("%d\n", static_cast<int>(e));
  return 0;
}

}  // namespace orvale
