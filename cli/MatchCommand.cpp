// "orvale match": the query program's "Match Specifications" without windows.
// The specifications are filled as the pages would fill them: ligands and
// references by record number, metals by metal number (or any metal ion),
// the experimental details as the details page's controls.
#include "MatchCommand.h"

#include "CliSession.h"
#include "Json.h"
#include "MatchOptions.h"

#include <cstdio>
#include <string>

namespace orvale {

namespace {

using namespace talvex;

// Appends " [--json]" to the shared first usage line, then adds this command's output and
// exit-status lines; writes to standard error unless another stream is passed.
void usage(std::FILE* out = stderr) {
  std::fputs((matchCommandUsage("match", " [--json]") +
              "  Prints the specification summary with the predicted list length, then the\n"
              "  experiment record numbers in list order, one per line.\n"
              "  --json prints {\"summary\": TEXT, \"experiments\": [RECORD, ...]} instead.\n"
              "  Exit status: 0 experiments found, 1 none found (or a search failed), 2 bad input.\n")
                 .c_str(),
             out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale match: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runMatch(const std::vector<std::string>& args) {
  MatchOptions options;
  bool json = false;
  // This command takes only --json itself; every other option goes to matchOption, which fills
  // `options` and returns NotMine for an option it does not know.
  const auto own = [&](OptionWalker& o, std::string& error) {
    if (o.option() != "--json") return matchOption(o, options, error);
    json = true;
    return OptionResult::Taken;
  };
  // A status comes back when reading ends the command early, as for help or a bad option;
  // otherwise the options are complete.
  if (const auto status = readCommandOptions(args, options.database, own, usage, fail)) return *status;
  std::string error;
  if (!checkMatchOptions(options, error)) return fail(error);
  // Dialog text goes to standard error with no prefix, keeping standard output for the summary and
  // the list.
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  dialogs.answer = options.database.answer;
  CliDatabase opened;
  if (!opened.open(options.database.startDir, options.database.edition, dialogs, error)) return fail(error);

  match::MatchResult result{};
  std::string summary;
  // With --json no stream is passed, so the JSON document is the only standard output; the summary
  // is still captured in `summary`.
  switch (runMatchOptions(opened, options, dialogs, error, result, json ? nullptr : stdout, &summary)) {
    case MatchRun::BadInput: return fail(error);
    case MatchRun::Failed: return 1;
    case MatchRun::Matched: break;
  }
  const auto& entries = opened.query.experiments.entries;
  if (json) {
    json::Writer w;
    w.beginObject().key("summary").text(summary).key("experiments").beginArray();
    for (const auto e : entries) w.integer(e);
    w.endArray().endObject().print();
  } else {
    for (const auto e : entries) std::printf("%d\n", static_cast<int>(e));
  }
  // Exits with 1 when the matcher ran but found no experiments, as the usage says.
  return entries.empty() ? 1 : 0;
}

}  // namespace orvale
