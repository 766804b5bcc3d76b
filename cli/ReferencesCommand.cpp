// "orvale references": the reference page's search without windows. Each box
// takes its option's text one key at a time through the box's key rules, so
// the command accepts exactly what the page can hold; the author window, when
// a search shows it, lists its authors and accepts them all.
#include "ReferencesCommand.h"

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

void usage() {
  std::fputs(
      "usage: orvale references --db START_DIR [--edition full] [--journal TEXT] [--author TEXT]\n"
      "                         [--short-ref TEXT] [--years LOW-HIGH] [--method exact|start|any]\n"
      "                         [--answer yes|no]\n"
      "  the full edition's reference search as the \"Specify References\" page runs it;\n"
      "  years in any form the page's year box takes (1990, 1990-94, 1990~5, 1990+-5, -1960, 1995-).\n"
      "  Prints each message as \"message: TEXT\", the authors the author window offers as\n"
      "  \"author: LINE\" (all of them are accepted), then the summary and the list lines.\n",
      stderr);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale references: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runReferences(const std::vector<std::string>& args) {
  std::string startDir;
  ReferencePageOptions page;
  std::optional<platform::Answer> answer;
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
      db::Edition edition{};
      if (!value(v) || !editionOf(v, edition)) return fail("--edition is full or mini");
      if (edition == db::Edition::Mini) return fail("the mini edition has no references");
    } else if (a == "--answer") {
      platform::Answer given{};
      if (!value(v) || !answerOf(v, given)) return fail("--answer is yes or no");
      answer = given;
    } else if (a.rfind("--", 0) == 0 && isOneOf(std::string_view(a).substr(2), kReferenceOptionNames)) {
      if (!value(v)) return fail(a + " needs a value");
      if (referenceOption(std::string_view(a).substr(2), v, page, error) == OptionResult::Bad)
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
  CliDialogs dialogs(CliDialogs::Stream::Output, "message: ");
  dialogs.answer = answer;
  CliDatabase opened;
  std::string error;
  if (!opened.open(startDir, db::Edition::Full, dialogs, error)) {
    if (xbase::fileExists(startDir + "/" + db::editionInfo(db::Edition::Mini).programName))
      return fail("the mini edition has no references");
    return fail(error);
  }
  QueryState& q = opened.query;
  page.given = true;  // an empty page says so itself
  switch (runReferencePage(q, opened.database, page, dialogs, stdout)) {
    case ReferencePageResult::NothingToMatch: return 2;
    case ReferencePageResult::Failed: return 1;
    case ReferencePageResult::NotGiven:
    case ReferencePageResult::Searched: break;
  }
  std::printf("%s\n", unixLines(q.references.summaryText).c_str());
  for (const auto& line : q.references.lines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
