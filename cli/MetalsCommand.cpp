// "orvale metals": the page "Specify Metals" driven from options. Each --group
// ticks a group box, "any" ticks "Any Metal Ion", --names types the names into
// the name box (through its key filter) and clicks "Search", in the order the
// options are given. The own group is the one --own-group sets, read by the
// rules of the settings file's "Metals" key.
#include "MetalsCommand.h"

#include "CliSession.h"

#include <cstdio>
#include <string>

#include "talvex/spec/MetalSearch.h"

namespace orvale {

namespace {

using namespace talvex;

void usage() {
  std::fputs(
      "usage: orvale metals --db START_DIR [--edition full|mini] [--names \"Cu,Zn\"]\n"
      "                     [--group hd|lanthanides|alkali|alkaline-earths|own|any] [--own-group CODES]\n"
      "                     [--answer yes|no]\n"
      "  --group may be given more than once; groups and names are applied in the order given.\n"
      "  --own-group sets the own metal group (two-character metal codes, optionally between\n"
      "  slashes as the settings file keeps them); --answer answers the page's questions.\n"
      "  Prints every message as \"message: ...\", then the summary, then the metal list's lines.\n",
      stderr);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale metals: %s\n", message.c_str());
  return 2;
}

struct Step {
  enum class Kind { Group, AnyMetalIon, Names } kind = Kind::Group;
  spec::MetalGroup group = spec::MetalGroup::HydrogenDeuterium;
  std::string names;
};

bool groupOf(const std::string& text, Step& step) {
  using spec::MetalGroup;
  step.kind = Step::Kind::Group;
  if (text == "hd")
    step.group = MetalGroup::HydrogenDeuterium;
  else if (text == "lanthanides")
    step.group = MetalGroup::Lanthanides;
  else if (text == "alkali")
    step.group = MetalGroup::AlkaliMetals;
  else if (text == "alkaline-earths")
    step.group = MetalGroup::AlkalineEarths;
  else if (text == "own")
    step.group = MetalGroup::OwnMetals;
  else if (text == "any")
    step.kind = Step::Kind::AnyMetalIon;
  else
    return false;
  return true;
}

// The names as the name box takes them, key by key.
bool typedNames(const std::string& text, std::string& box) {
  spec::MetalPage page;
  for (char c : text) {
    if (spec::metalNameKeyPress(page, c) != spec::MetalNameKey::Accept || c == spec::kBackspaceKey) return false;
    page.sMetName += c;
  }
  box = page.sMetName;
  return true;
}

}  // namespace

int runMetals(const std::vector<std::string>& args) {
  std::string startDir, ownSetting;
  db::Edition edition = db::Edition::Full;
  std::vector<Step> steps;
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
    } else if (a == "--names") {
      Step step;
      step.kind = Step::Kind::Names;
      if (!value(v) || !typedNames(v, step.names))
        return fail("--names takes letters, digits, blanks and ( ) + , - only");
      steps.push_back(step);
    } else if (a == "--group") {
      Step step;
      if (!value(v) || !groupOf(v, step))
        return fail("--group is hd, lanthanides, alkali, alkaline-earths, own or any");
      steps.push_back(step);
    } else if (a == "--own-group") {
      if (!value(ownSetting)) return fail("--own-group needs metal codes");
    } else if (a == "--answer") {
      platform::Answer answer{};
      if (!value(v) || !answerOf(v, answer) || answer == platform::Answer::Cancel) return fail("--answer is yes or no");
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
  if (steps.empty()) return fail("give --names or --group");

  CliDialogs openDialogs(CliDialogs::Stream::Error, "");
  CliDatabase opened;
  std::string error;
  if (!opened.open(startDir, edition, openDialogs, error)) return fail(error);
  QueryState& q = opened.query;
  const std::string ownGroup = spec::ownMetalGroupFromSetting(ownSetting);
  spec::MetalPage page;
  spec::metalsEnter(q, page);
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Group:
        (void)spec::metalGroupClicked(q, opened.database, page, step.group, true, ownGroup, dialogs);
        break;
      case Step::Kind::AnyMetalIon: (void)spec::anyMetalIonClicked(q, page, true, dialogs); break;
      case Step::Kind::Names: {
        page.sMetName = step.names;
        const spec::MetalSearchResult r = spec::metalNameSearch(q, opened.database, page, dialogs);
        if (r.outcome == spec::MetalSearchOutcome::NoTextIndex) return 1;
        break;
      }
    }
  }
  std::printf("%s\n", unixLines(q.metals.summaryText).c_str());
  for (const std::string& line : q.metals.lines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
