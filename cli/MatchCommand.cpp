// "orvale match": the query program's "Match Specifications" without windows.
// The specifications are filled as the pages would fill them: ligands and
// references by record number, metals by metal number (or any metal ion),
// the experimental details as the details page's controls.
#include "MatchCommand.h"

#include "CliSession.h"
#include "PageOptions.h"

#include <cstdio>
#include <string>

#include "talvex/match/Prf_Code.h"

namespace orvale {

namespace {

using namespace talvex;

void usage() {
  std::fputs(
      "usage: orvale match --db START_DIR [--edition full|mini] [--answer yes|no|cancel]\n"
      "                    [--ligand N[,N...]] [--metal N[,N...] | --any-metal] [--reference N[,N...]]\n"
      "                    [--year-range YEARS]\n"
      "                    [--ligand-formula TEXT] [--ligand-name TEXT] [--ligand-cas TEXT] [--ligand-class C]\n"
      "                    [--ligand-method exact|start|any]\n"
      "                    [--metal-names \"Cu,Zn\"] [--metal-group hd|lanthanides|alkali|alkaline-earths|own|any]\n"
      "                    [--metal-own-group CODES]\n"
      "                    [--journal TEXT] [--author TEXT] [--short-ref TEXT] [--reference-method exact|start|any]\n"
      "                    [--method 1-13] [--medium 1-13] [--conc TEXT] [--calib any|unkn|conc|activ]\n"
      "                    [--temp-kind exact|approx|low|high] [--temp-lo T] [--temp-hi T]\n"
      "                    [--constant K1|K2|B2] [--const-kind exact|approx|low|high] [--const-lo V] [--const-hi V]\n"
      "                    [--comment TEXT] [--flag 1-4] [--iupac-recommended] [--iupac-provisional]\n"
      "  ligands and references by record number, metals by metal number (0 = H+, 1 = D+),\n"
      "  or found by the pages' searches (--ligand-*, --metal-*, --journal, --author, --short-ref),\n"
      "  whose messages go to standard error; --year-range takes every form of the page's year box;\n"
      "  method and medium by their entry in the details page's lists (medium 13 = any aqueous);\n"
      "  the approx forms take the centre in --*-lo and the half-width in --*-hi.\n"
      "  Prints the specification summary with the predicted list length, then the\n"
      "  experiment record numbers in list order, one per line.\n",
      stderr);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale match: %s\n", message.c_str());
  return 2;
}

bool rangeKind(const std::string& s, spec::RangeKind& k) {
  if (s == "exact")
    k = spec::RangeKind::Exact;
  else if (s == "approx")
    k = spec::RangeKind::Approximate;
  else if (s == "low")
    k = spec::RangeKind::Low;
  else if (s == "high")
    k = spec::RangeKind::High;
  else
    return false;
  return true;
}

}  // namespace

int runMatch(const std::vector<std::string>& args) {
  DatabaseOptions options;
  std::vector<int> ligands, metals, references;
  bool anyMetal = false;
  std::string yearRange;
  bool yearRangeGiven = false;
  LigandPageOptions ligandPage;
  MetalPageOptions metalPage;
  ReferencePageOptions referencePage;
  spec::DetailsPage page;

  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    const auto value = [&](std::string& out) { return o.value(out); };
    std::string v, error;
    int n = 0;
    OptionResult r = databaseOption(o, options, error);
    if (r == OptionResult::NotMine)
      r = pageOption(
          o, "ligand-", kLigandOptionNames,
          [&](std::string_view name, const std::string& x, std::string& e) {
            return ligandOption(name, x, ligandPage, e);
          },
          error);
    if (r == OptionResult::NotMine)
      r = pageOption(
          o, "metal-", kMetalOptionNames,
          [&](std::string_view name, const std::string& x, std::string& e) {
            return metalOption(name, x, metalPage, e);
          },
          error);
    if (r == OptionResult::Bad) return fail(error);
    if (r == OptionResult::Taken) continue;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (a == "--ligand") {
      if (!value(v) || !numbers(v, ligands)) return fail("--ligand needs record numbers");
    } else if (a == "--metal") {
      if (!value(v) || !numbers(v, metals)) return fail("--metal needs metal numbers");
    } else if (a == "--any-metal") {
      anyMetal = true;
    } else if (a == "--reference") {
      if (!value(v) || !numbers(v, references)) return fail("--reference needs record numbers");
    } else if (a == "--year-range") {
      ReferencePageOptions years;
      if (!value(v)) return fail("--year-range needs years");
      if (referenceOption("years", v, years, error) == OptionResult::Bad) return fail("--year-range " + error);
      yearRange = years.page.yearText;
      yearRangeGiven = true;
    } else if (a == "--journal" || a == "--author" || a == "--short-ref" || a == "--reference-method") {
      // "--method" is the details page's: the reference page's method is
      // --reference-method here.
      const std::string_view name =
          a == "--reference-method" ? std::string_view("method") : std::string_view(a).substr(2);
      if (!value(v)) return fail(a + " needs a value");
      if (referenceOption(name, v, referencePage, error) == OptionResult::Bad) return fail(a + " " + error);
    } else if (a == "--method") {
      if (!value(v) || !toInt(v, n) || n < 0 || n > 13) return fail("--method is an entry from 1 to 13");
      page.methodEntry = n;
    } else if (a == "--medium") {
      if (!value(v) || !toInt(v, n) || n < 0 || n > 13) return fail("--medium is an entry from 1 to 13");
      page.mediumEntry = n;
    } else if (a == "--conc") {
      if (!value(page.concText)) return fail("--conc needs a text");
    } else if (a == "--calib") {
      if (!value(v)) return fail("--calib needs a value");
      if (v == "any")
        page.calibration = 0;
      else if (v == "unkn")
        page.calibration = 1;
      else if (v == "conc")
        page.calibration = 2;
      else if (v == "activ")
        page.calibration = 3;
      else
        return fail("--calib is any, unkn, conc or activ");
    } else if (a == "--temp-kind") {
      if (!value(v) || !rangeKind(v, page.tempKind)) return fail("--temp-kind is exact, approx, low or high");
    } else if (a == "--temp-lo") {
      if (!value(page.loTempText)) return fail("--temp-lo needs a value");
    } else if (a == "--temp-hi") {
      if (!value(page.hiTempText)) return fail("--temp-hi needs a value");
    } else if (a == "--constant") {
      if (!value(v) || (v != "K1" && v != "K2" && v != "B2")) return fail("--constant is K1, K2 or B2");
      page.constantName = v == "K1" ? 1 : v == "K2" ? 2 : 3;
    } else if (a == "--const-kind") {
      if (!value(v) || !rangeKind(v, page.constKind)) return fail("--const-kind is exact, approx, low or high");
    } else if (a == "--const-lo") {
      if (!value(page.loConstText)) return fail("--const-lo needs a value");
    } else if (a == "--const-hi") {
      if (!value(page.hiConstText)) return fail("--const-hi needs a value");
    } else if (a == "--comment") {
      if (!value(page.comment)) return fail("--comment needs a text");
    } else if (a == "--flag") {
      if (!value(v) || !toInt(v, n) || n < 1 || n > 4) return fail("--flag is 1, 2, 3 or 4");
      page.flags[n - 1] = true;
    } else if (a == "--iupac-recommended") {
      page.iupacRecommended = true;
    } else if (a == "--iupac-provisional") {
      page.iupacProvisional = true;
    } else {
      usage();
      return fail("unknown option \"" + a + "\"");
    }
  }
  if (options.startDir.empty()) {
    usage();
    return fail("--db START_DIR is required");
  }
  if (!metals.empty() && anyMetal) return fail("--metal and --any-metal exclude each other");
  if (page.constantName == 0 &&
      (page.constKind != spec::RangeKind::None || !page.loConstText.empty() || !page.hiConstText.empty()))
    return fail("a constant range needs --constant");
  CliDialogs dialogs(CliDialogs::Stream::Error, "");
  dialogs.answer = options.answer;
  const db::Edition edition = options.edition;
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.startDir, edition, dialogs, error)) return fail(error);
  const session::StartupState& state = opened.state;
  db::Database& database = opened.database;

  QueryState& q = opened.query;
  q.QuietMode = true;
  for (int r : ligands) {
    if (r < 1 || r > state.LigandCount) return fail("no ligand record " + std::to_string(r));
    if (!spec::addLigandRecord(q, database, r, dialogs) && edition == db::Edition::Full && !q.ligands.contains(r))
      std::fprintf(stderr, "orvale match: ligand %d is cited by no experiment and is not listed\n", r);
  }
  // Metal numbers run from 0 to MetalCount, the highest one; a number given
  // twice is taken once, as the lists' rule says.
  for (int m : metals) {
    if (m < 0 || m > state.MetalCount) return fail("no metal number " + std::to_string(m));
    if (!q.metals.contains(m) && !spec::addMetalRecord(q, database, m))
      return fail("metal number " + std::to_string(m) + " cannot be read from the metal table");
  }
  q.AnyMetalIon = anyMetal;
  if (!references.empty() && edition != db::Edition::Full) return fail("the mini edition has no references");
  for (int r : references)
    if (r < 1 || r > state.ReferenceCount || !spec::addReferenceRecord(q, database, r, dialogs))
      return fail("no reference record " + std::to_string(r));
  if (yearRangeGiven) {
    spec::ReferencePage years;
    years.yearText = yearRange;
    spec::yearRangeLeft(q, years, spec::YearSpan{state.OldestYear, state.NewestYear}, dialogs);
  }
  q.QuietMode = false;

  // The pages' searches, as the user would run them before matching.
  if (referencePage.given && edition != db::Edition::Full) return fail("the mini edition has no references");
  if (!runLigandPage(q, database, ligandPage, dialogs)) return 1;
  if (!runMetalPage(q, database, metalPage, dialogs)) return 1;
  if (runReferencePage(q, database, referencePage, dialogs, stderr) == ReferencePageResult::Failed) return 1;

  error.clear();
  if (!match::detailsPageLeft(q, page, &error) && !error.empty()) return fail(error);

  match::refreshSummary(q);
  std::fputs(unixLines(q.SpecSummary).c_str(), stdout);
  std::fputs("\n", stdout);

  const match::MatchResult r = match::matchSpecifications(q, dialogs);
  if (r == match::MatchResult::Failed) return 1;
  for (const auto e : q.experiments.entries) std::printf("%d\n", static_cast<int>(e));
  return 0;
}

}  // namespace orvale
