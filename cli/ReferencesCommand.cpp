// "orvale references": the reference page's search without windows. Each box
// takes its option's text one key at a time through the box's key rules, so
// the command accepts exactly what the page can hold; the author window, when
// a search shows it, lists its authors and accepts them all.
#include "ReferencesCommand.h"
#include "MatchMethods.h"

#include "CliSession.h"
#include "PageOptions.h"

#include <cstdio>
#include <optional>
#include <string>

#include "talvex/spec/ReferenceSearch.h"
#include "xbase/Table.h"

namespace orvale {

namespace {

using namespace talvex;

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale references --db START_DIR [--edition full] [--journal TEXT] [--author TEXT]\n"
      "                         [--short-ref TEXT] [--years LOW-HIGH] [--method " ORVALE_MATCH_METHODS
      "]\n"
      "                         [--answer yes|no] [--json]\n"
      "  the full edition's reference search as the \"Specify References\" page runs it;\n"
      "  years in any form the page's year box takes (1990, 1990-94, 1990~5, 1990+-5, -1960, 1995-).\n"
      "  Prints each message as \"message: TEXT\", the authors the author window offers as\n"
      "  \"author: LINE\" (all of them are accepted), then the summary and the list lines.\n"
      "  --json prints {\"summary\": TEXT, \"references\": [{\"record\": N, \"line\": TEXT}, ...]} instead\n"
      "  and writes the messages and author lines to standard error.\n"
      "  Exit status: 0 references listed (or a year range set), 1 the list stays empty (or the search\n"
      "  failed), 2 bad input\n"
      "  (also nothing to search for).\n",
      out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale references: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runReferences(const std::vector<std::string>& args) {
  DatabaseOptions options;
  ReferencePageOptions page;
  bool json = false;
  const auto own = pageCommandOptions(kReferenceOptionNames, page, referenceOption, json);
  if (const auto status = readCommandOptions(args, options, own, usage, fail)) return *status;
  if (options.edition == db::Edition::Mini) return fail("the mini edition has no references");
  CliDialogs dialogs(json ? CliDialogs::Stream::Error : CliDialogs::Stream::Output, "message: ");
  dialogs.answer = options.answer;
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.startDir, db::Edition::Full, dialogs, error)) {
    if (xbase::fileExists(options.startDir + "/" + db::editionInfo(db::Edition::Mini).programName))
      return fail("the mini edition has no references");
    return fail(error);
  }
  QueryState& q = opened.query;
  page.given = true;  // an empty page says so itself
  switch (runReferencePage(q, opened.database, page, dialogs, json ? stderr : stdout)) {
    case ReferencePageResult::NothingToMatch: return 2;
    case ReferencePageResult::Failed: return 1;
    case ReferencePageResult::NotGiven:
    case ReferencePageResult::Searched: break;
  }
  printPageList(q.references, json, "references", "record");
  return q.references.empty() && !q.yearRange.active ? 1 : 0;
}

}  // namespace orvale
