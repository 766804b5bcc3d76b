// "orvale references": the reference page's search without windows. Each box
// takes its option's text one key at a time through the box's key rules, so
// the command accepts exactly what the page can hold; the author window, when
// a search shows it, lists its authors and accepts them all.
#include "ReferencesCommand.h"

#include "CliSession.h"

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

// The box text as the page's key rules let it be typed; false (with the
// refused position) when a character would be refused.
bool typeInto(spec::ReferenceBox box, const std::string& text, std::string& typed, std::string& error) {
  typed.clear();
  for (char c : text) {
    const auto taken = spec::referenceBoxKey(box, typed, c);
    if (!taken || *taken == spec::kBackspaceKey || *taken == spec::kEnterKey || *taken == spec::kEscapeKey) {
      error = "\"" + text + "\": the character at position " + std::to_string(typed.size() + 1) + " is not accepted";
      return false;
    }
    typed += *taken;
  }
  return true;
}

// The author window of the command: every offered author is accepted.
struct AcceptingAuthorsWindow : spec::AuthorsWindow {
  AcceptingAuthorsWindow(spec::Specifications& s, db::Database& d, platform::Dialogs& dialogs)
      : s_(s), d_(d), dialogs_(dialogs) {}
  void showModal(spec::AuthorsWindowState& state) override {
    for (const auto& line : state.lines) std::printf("author: %s\n", line.c_str());
    spec::acceptAuthors(s_, d_, state, dialogs_);
  }

 private:
  spec::Specifications& s_;
  db::Database& d_;
  platform::Dialogs& dialogs_;
};

}  // namespace

int runReferences(const std::vector<std::string>& args) {
  std::string startDir;
  spec::ReferencePage page;
  std::optional<platform::Answer> answer;
  struct BoxOption {
    const char* name;
    spec::ReferenceBox box;
    std::string* text;
  };
  const BoxOption boxes[] = {{"--journal", spec::ReferenceBox::Journal, &page.journal},
                             {"--author", spec::ReferenceBox::Author, &page.author},
                             {"--short-ref", spec::ReferenceBox::ShortRef, &page.shortRef},
                             {"--years", spec::ReferenceBox::YearRange, &page.yearText}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    }
    if (a == "--db") {
      if (!value(startDir)) return fail("--db needs a folder");
      continue;
    }
    if (a == "--edition") {
      db::Edition edition{};
      if (!value(v) || !editionOf(v, edition)) return fail("--edition is full or mini");
      if (edition == db::Edition::Mini) return fail("the mini edition has no references");
      continue;
    }
    if (a == "--method") {
      if (!value(v)) return fail("--method is exact, start or any");
      if (v == "exact")
        page.method = spec::MatchMethod::Exact;
      else if (v == "start")
        page.method = spec::MatchMethod::Start;
      else if (v == "any")
        page.method = spec::MatchMethod::Any;
      else
        return fail("--method is exact, start or any");
      continue;
    }
    if (a == "--answer") {
      platform::Answer given{};
      if (!value(v) || !answerOf(v, given)) return fail("--answer is yes or no");
      answer = given;
      continue;
    }
    const BoxOption* option = nullptr;
    for (const auto& b : boxes)
      if (a == b.name) option = &b;
    if (!option) {
      usage();
      return fail("unknown option \"" + a + "\"");
    }
    std::string error;
    if (!value(v)) return fail(std::string(option->name) + " needs a text");
    if (!typeInto(option->box, v, *option->text, error)) return fail(std::string(option->name) + " " + error);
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
  AcceptingAuthorsWindow window(q, opened.database, dialogs);
  spec::AuthorsWindowState authorsState;
  const spec::YearSpan span{opened.state.OldestYear, opened.state.NewestYear};
  const spec::ReferenceSearchResult r =
      spec::searchReferences(q, opened.database, span, page, authorsState, window, dialogs);
  if (r.outcome == spec::ReferenceSearchOutcome::NothingToMatch) return 2;
  if (r.outcome == spec::ReferenceSearchOutcome::Failed) return 1;
  std::printf("%s\n", unixLines(q.references.summaryText).c_str());
  for (const auto& line : q.references.lines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
