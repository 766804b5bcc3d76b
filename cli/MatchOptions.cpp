/*
 * Turns command-line options into the four match specifications and runs the matcher over them.
 * matchOption reads one option at a time into a MatchOptions. It offers each option first to the
 * database options and the ligand and metal pages' options, then to its own table.
 * checkMatchOptions refuses combinations that exclude each other before anything is opened.
 * runMatchOptions then fills the opened database's QueryState in a fixed order: records given by
 * number, the year range, the pages' searches, the details page, the summary, and finally the
 * match. openAndMatch chains check, open and run for the commands that go on to work on the
 * matched list.
 */
#include "MatchOptions.h"
#include "MatchMethods.h"

namespace orvale {

namespace {

using namespace talvex;

// Maps the four range words to a RangeKind; any other word returns false and leaves k as it was,
// so RangeKind::None can never be chosen from the command line.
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

// Stores the message and returns Bad, so that each check below can fail in a single return
// expression.
OptionResult bad(std::string& error, const std::string& message) {
  error = message;
  return OptionResult::Bad;
}

}  // namespace

// Every option line after the first starts with `indent` blanks; the last option line adds no
// indent, so the explaining lines keep only their own two blanks.
std::string matchOptionsUsage(std::size_t indent) {
  const std::string in(indent, ' ');
  // ORVALE_MATCH_METHODS is a string literal, so it joins the literals next to it at compile time,
  // before the + operators run.
  return in + "[--ligand N[,N...]] [--metal N[,N...] | --any-metal] [--reference N[,N...]]\n" + in +
         "[--year-range YEARS]\n" + in +
         "[--ligand-formula TEXT] [--ligand-name TEXT] [--ligand-cas TEXT] [--ligand-class C]\n" + in +
         "[--ligand-method " ORVALE_MATCH_METHODS "]\n" + in +
         "[--metal-names \"Cu,Zn\"] [--metal-group hd|lanthanides|alkali|alkaline-earths|own|any]\n" + in +
         "[--metal-own-group CODES]\n" + in +
         "[--journal TEXT] [--author TEXT] [--short-ref TEXT] [--reference-method " ORVALE_MATCH_METHODS "]\n" + in +
         "[--method 1-13] [--medium 1-13] [--conc TEXT] [--calib any|unkn|conc|activ]\n" + in +
         "[--temp-kind exact|approx|low|high] [--temp-lo T] [--temp-hi T]\n" + in +
         "[--constant K1|K2|B2] [--const-kind exact|approx|low|high] [--const-lo V] [--const-hi V]\n" + in +
         "[--comment TEXT] [--flag 1-4] [--iupac-recommended] [--iupac-provisional]\n"
         "  ligands and references by record number, metals by metal number (0 = H+, 1 = D+),\n"
         "  or found by the pages' searches (--ligand-*, --metal-*, --journal, --author, --short-ref),\n"
         "  whose messages go to standard error; --year-range takes every form of the page's year box;\n"
         "  method and medium by their entry in the details page's lists (medium 13 = any aqueous);\n"
         "  the approx forms take the centre in --*-lo and the half-width in --*-hi.\n";
}

// The first line's length becomes the indent: for "match", "usage: orvale match " is 14 + 5 + 1 =
// 20 characters, so the option lines start in column 21 under "--db".
std::string matchCommandUsage(std::string_view command, std::string_view tail) {
  const std::string first = "usage: orvale " + std::string(command) + " ";
  return first + "--db START_DIR [--edition full|mini] [--answer yes|no|cancel]" + std::string(tail) + "\n" +
         matchOptionsUsage(first.size());
}

// Returns NotMine for any other option and Taken only when the value is an integer of at least 1;
// a missing value, a non-integer or 0 gives Bad. The upper bound is checked by the caller once the
// list length is known, with beyondListText's message.
OptionResult listPositionOption(OptionWalker& o, std::string_view option, int& position, std::string& error) {
  if (o.option() != option) return OptionResult::NotMine;
  std::string v;
  if (o.value(v) && toInt(v, position) && position >= 1) return OptionResult::Taken;
  error = std::string(option) + " needs a list position from 1";
  return OptionResult::Bad;
}

// For ("--position", 12, 10) this gives "--position 12 lies beyond the list of 10".
std::string beyondListText(std::string_view option, int position, int count) {
  return std::string(option) + " " + std::to_string(position) + " lies beyond the list of " + std::to_string(count);
}

OptionResult matchOption(OptionWalker& o, MatchOptions& m, std::string& error) {
  // The first handler whose result is not NotMine decides: database options first, then the
  // "ligand-" and "metal-" page options. Only an option none of them claims reaches the checks
  // below.
  OptionResult r = databaseOption(o, m.database, error);
  if (r == OptionResult::NotMine)
    r = pageOption(
        o, "ligand-", kLigandOptionNames,
        [&](std::string_view name, const std::string& x, std::string& e) {
          return ligandOption(name, x, m.ligandPage, e);
        },
        error);
  if (r == OptionResult::NotMine)
    r = pageOption(
        o, "metal-", kMetalOptionNames,
        [&](std::string_view name, const std::string& x, std::string& e) {
          return metalOption(name, x, m.metalPage, e);
        },
        error);
  if (r != OptionResult::NotMine) return r;

  const std::string& a = o.option();
  spec::DetailsPage& page = m.details;
  std::string v;
  int n = 0;
  if (a == "--ligand") {
    if (!o.value(v) || !numbers(v, m.ligands)) return bad(error, "--ligand needs record numbers");
  } else if (a == "--metal") {
    if (!o.value(v) || !numbers(v, m.metals)) return bad(error, "--metal needs metal numbers");
  } else if (a == "--any-metal") {
    m.anyMetal = true;
  } else if (a == "--reference") {
    if (!o.value(v) || !numbers(v, m.references)) return bad(error, "--reference needs record numbers");
  } else if (a == "--year-range") {
    // The value is parsed by the reference page's "years" option, so --year-range takes the same
    // forms as that page; only the resulting yearText is kept. yearRangeGiven marks that the
    // option was given, apart from what text it holds.
    ReferencePageOptions years;
    if (!o.value(v)) return bad(error, "--year-range needs years");
    // referenceOption leaves its message in error; it is prefixed with the option, as in
    // "--year-range " followed by that message.
    if (referenceOption("years", v, years, error) == OptionResult::Bad) return bad(error, "--year-range " + error);
    m.yearRange = years.page.yearText;
    m.yearRangeGiven = true;
  } else if (a == "--journal" || a == "--author" || a == "--short-ref" || a == "--reference-method") {
    // "--method" is the details page's: the reference page's method is
    // --reference-method here.
    const std::string_view name =
        a == "--reference-method" ? std::string_view("method") : std::string_view(a).substr(2);
    if (!o.value(v)) return bad(error, a + " needs a value");
    if (referenceOption(name, v, m.referencePage, error) == OptionResult::Bad) return bad(error, a + " " + error);
  } else if (a == "--method") {
    if (!o.value(v) || !toInt(v, n) || n < 0 || n > 13) return bad(error, "--method is an entry from 1 to 13");
    // The number is stored unchanged as the details page's list entry.
    page.methodEntry = n;
  } else if (a == "--medium") {
    if (!o.value(v) || !toInt(v, n) || n < 0 || n > 13) return bad(error, "--medium is an entry from 1 to 13");
    page.mediumEntry = n;
  } else if (a == "--conc") {
    if (!o.value(page.concText)) return bad(error, "--conc needs a text");
  } else if (a == "--calib") {
    if (!o.value(v)) return bad(error, "--calib needs a value");
    // The calibration codes are 0 to 3, in the order any, unkn, conc, activ.
    if (v == "any")
      page.calibration = 0;
    else if (v == "unkn")
      page.calibration = 1;
    else if (v == "conc")
      page.calibration = 2;
    else if (v == "activ")
      page.calibration = 3;
    else
      return bad(error, "--calib is any, unkn, conc or activ");
  } else if (a == "--temp-kind") {
    if (!o.value(v) || !rangeKind(v, page.tempKind)) return bad(error, "--temp-kind is exact, approx, low or high");
  } else if (a == "--temp-lo") {
    if (!o.value(page.loTempText)) return bad(error, "--temp-lo needs a value");
  } else if (a == "--temp-hi") {
    if (!o.value(page.hiTempText)) return bad(error, "--temp-hi needs a value");
  } else if (a == "--constant") {
    if (!o.value(v) || (v != "K1" && v != "K2" && v != "B2")) return bad(error, "--constant is K1, K2 or B2");
    // K1, K2 and B2 become 1, 2 and 3. 0 stays reserved for "no constant chosen", which
    // checkMatchOptions relies on.
    page.constantName = v == "K1" ? 1 : v == "K2" ? 2 : 3;
  } else if (a == "--const-kind") {
    if (!o.value(v) || !rangeKind(v, page.constKind)) return bad(error, "--const-kind is exact, approx, low or high");
  } else if (a == "--const-lo") {
    if (!o.value(page.loConstText)) return bad(error, "--const-lo needs a value");
  } else if (a == "--const-hi") {
    if (!o.value(page.hiConstText)) return bad(error, "--const-hi needs a value");
  } else if (a == "--comment") {
    if (!o.value(page.comment)) return bad(error, "--comment needs a text");
  } else if (a == "--flag") {
    if (!o.value(v) || !toInt(v, n) || n < 1 || n > 4) return bad(error, "--flag is 1, 2, 3 or 4");
    // Flags accumulate: "--flag 1 --flag 3" sets flags[0] and flags[2], and giving a flag twice
    // changes nothing.
    page.flags[n - 1] = true;
  } else if (a == "--iupac-recommended") {
    page.iupacRecommended = true;
  } else if (a == "--iupac-provisional") {
    page.iupacProvisional = true;
  } else {
    // NotMine lets the caller try its own options, for example runMatch's --json, or report the
    // option as unknown.
    return OptionResult::NotMine;
  }
  return OptionResult::Taken;
}

// Looks only at the options and opens nothing, so it can reject bad combinations before the
// database is opened.
bool checkMatchOptions(const MatchOptions& m, std::string& error) {
  if (!m.metals.empty() && m.anyMetal) {
    error = "--metal and --any-metal exclude each other";
    return false;
  }
  const spec::DetailsPage& page = m.details;
  // With constantName 0, no constant was chosen, so a constant range kind or either bound is
  // refused.
  if (page.constantName == 0 &&
      (page.constKind != spec::RangeKind::None || !page.loConstText.empty() || !page.hiConstText.empty())) {
    error = "a constant range needs --constant";
    return false;
  }
  return true;
}

MatchRun runMatchOptions(CliDatabase& opened, const MatchOptions& m, CliDialogs& dialogs, std::string& error,
                         match::MatchResult& result, std::FILE* summary, std::string* summaryText) {
  const session::StartupState& state = opened.state;
  db::Database& database = opened.database;
  const db::Edition edition = state.Edition;
  QueryState& q = opened.query;
  const auto refuse = [&error](std::string message) {
    error = std::move(message);
    return MatchRun::BadInput;
  };

  // QuietMode is on only while the records given by number and the year range are added, and it is
  // switched off before the pages' searches.
  q.QuietMode = true;
  for (int r : m.ligands) {
    // Ligand records run from 1 to LigandCount. If addLigandRecord fails, the full edition only
    // warns when the record did not get listed, and the loop goes on.
    if (r < 1 || r > state.LigandCount) return refuse("no ligand record " + std::to_string(r));
    if (!spec::addLigandRecord(q, database, r, dialogs) && edition == db::Edition::Full && !q.ligands.contains(r))
      std::fprintf(stderr, "orvale match: ligand %d is cited by no experiment and is not listed\n", r);
  }
  // Metal numbers run from 0 to MetalCount, the highest one; a number given
  // twice is taken once, as the lists' rule says.
  for (int n : m.metals) {
    if (n < 0 || n > state.MetalCount) return refuse("no metal number " + std::to_string(n));
    // The contains check skips a duplicate before the metal table is read again; a metal that
    // cannot be read refuses the whole run.
    if (!q.metals.contains(n) && !spec::addMetalRecord(q, database, n))
      return refuse("metal number " + std::to_string(n) + " cannot be read from the metal table");
  }
  q.AnyMetalIon = m.anyMetal;
  // The metal memo as the page shows it, so that a saved list carries the choice.
  if (q.AnyMetalIon && q.metals.empty()) q.metals.summaryText = spec::kAllMetalIonsText;
  // References given by number, like the reference page's searches below, are refused outside the
  // full edition.
  if (!m.references.empty() && edition != db::Edition::Full) return refuse("the mini edition has no references");
  for (int r : m.references)
    if (r < 1 || r > state.ReferenceCount || !spec::addReferenceRecord(q, database, r, dialogs))
      return refuse("no reference record " + std::to_string(r));
  if (m.yearRangeGiven) {
    spec::ReferencePage years;
    years.yearText = m.yearRange;
    // The year range is read against the database's oldest and newest years.
    spec::yearRangeLeft(q, years, spec::YearSpan{state.OldestYear, state.NewestYear}, dialogs);
  }
  q.QuietMode = false;

  // The pages' searches, as the user would run them before matching.
  if (m.referencePage.given && edition != db::Edition::Full) return refuse("the mini edition has no references");
  // These are copies, because the page runners take non-const options while m is const.
  LigandPageOptions ligandPage = m.ligandPage;
  MetalPageOptions metalPage = m.metalPage;
  ReferencePageOptions referencePage = m.referencePage;
  // The pages run in the order ligand, metal, reference; a failure in any of them ends with
  // Failed, exit status 1.
  if (!runLigandPage(q, database, ligandPage, dialogs)) return MatchRun::Failed;
  if (!runMetalPage(q, database, metalPage, dialogs)) return MatchRun::Failed;
  if (runReferencePage(q, database, referencePage, dialogs, stderr) == ReferencePageResult::Failed)
    return MatchRun::Failed;

  // Cleared so that a false return from detailsPageLeft with no message goes on to the match,
  // while one with a message is bad input.
  error.clear();
  spec::DetailsPage page = m.details;
  if (!match::detailsPageLeft(q, page, &error) && !error.empty()) return MatchRun::BadInput;

  // The summary is refreshed after every page has been applied, so it reflects all four
  // specifications before the matcher runs.
  match::refreshSummary(q);
  if (summary) {
    std::fputs(unixLines(q.SpecSummary).c_str(), summary);
    std::fputs("\n", summary);
  }
  // The same text as the printed summary, without the extra closing "\n".
  if (summaryText) *summaryText = unixLines(q.SpecSummary);

  // Only MatchResult::Failed maps to Failed; every other result is Matched, and `result` holds it
  // for the caller.
  result = match::matchSpecifications(q, dialogs);
  return result == match::MatchResult::Failed ? MatchRun::Failed : MatchRun::Matched;
}

std::optional<int> openAndMatch(const MatchOptions& match, CliDatabase& opened, CliDialogs& dialogs,
                                std::string_view command, const std::function<int(const std::string&)>& fail) {
  std::string error;
  if (!checkMatchOptions(match, error)) return fail(error);
  // The dialogs answer the open's and the pages' questions with the --answer given.
  dialogs.answer = match.database.answer;
  if (!opened.open(match.database.startDir, match.database.edition, dialogs, error)) return fail(error);
  talvex::match::MatchResult result{};
  switch (runMatchOptions(opened, match, dialogs, error, result)) {
    case MatchRun::BadInput: return fail(error);
    case MatchRun::Failed: return 1;
    case MatchRun::Matched: break;
  }
  // An empty list ends the command with status 1. The command name is printed with %.*s because a
  // string_view need not end in a NUL.
  if (opened.query.experiments.empty()) {
    std::fprintf(stderr, "orvale %.*s: the match found no experiments\n", static_cast<int>(command.size()),
                 command.data());
    return 1;
  }
  return std::nullopt;
}

}  // namespace orvale
