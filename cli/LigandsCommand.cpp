// "orvale ligands": the query program's ligand search without windows. The
// options go through the same rules as the page's boxes (characters a box
// does not accept are dropped, lengths cut), so the command line holds only
// what the page could.
#include "LigandsCommand.h"

#include "CliSession.h"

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
  spec::LigandPage page;
  CliDialogs dialogs(CliDialogs::Stream::Output, "message: ");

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
    } else if (a == "--db") {
      if (!value(startDir)) return fail("--db needs a folder");
    } else if (a == "--edition") {
      if (!value(v) || !editionOf(v, edition)) return fail("--edition is full or mini");
    } else if (a == "--formula") {
      if (!value(v)) return fail("--formula needs a text");
      page.sEmpFrm = spec::ligandBoxText(spec::LigandBox::EmpFrm, v);
    } else if (a == "--name") {
      if (!value(v)) return fail("--name needs a text");
      page.sName = spec::ligandBoxText(spec::LigandBox::Name, v);
    } else if (a == "--cas") {
      if (!value(v)) return fail("--cas needs a text");
      page.sCAS = spec::ligandBoxText(spec::LigandBox::Cas, v);
    } else if (a == "--class") {
      if (!value(v) || v.size() != 1 || v == " " || !spec::chooseLigandClass(page, v[0]))
        return fail("--class is one class code: 3-9 or A-Y");
    } else if (a == "--method") {
      if (!value(v)) return fail("--method needs a value");
      if (v == "exact")
        page.matchMethod = spec::MatchMethod::Exact;
      else if (v == "start")
        page.matchMethod = spec::MatchMethod::Start;
      else if (v == "any")
        page.matchMethod = spec::MatchMethod::Any;
      else
        return fail("--method is exact, start or any");
    } else if (a == "--answer") {
      platform::Answer answer;
      if (!value(v) || !answerOf(v, answer)) return fail("--answer is yes, no or cancel");
      dialogs.answer = answer;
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
  const spec::LigandSearchResult r = spec::LigDoNewClick(q, opened.database, page, dialogs);
  if (r == spec::LigandSearchResult::Failed) return 1;
  std::fputs(unixLines(q.ligands.summaryText).c_str(), stdout);
  std::fputs("\n", stdout);
  for (const std::string& line : q.ligands.lines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
