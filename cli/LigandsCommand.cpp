// "orvale ligands": the query program's ligand search without windows. The
// options go through the same rules as the page's boxes (characters a box
// does not accept are dropped, lengths cut), so the command line holds only
// what the page could.
#include "LigandsCommand.h"
#include "MatchMethods.h"

#include "CliSession.h"
#include "PageOptions.h"

#include <cstdio>
#include <memory>
#include <string>

#include "chemcore/SdfMol.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/IdentitySearch.h"
#include "talvex/spec/LigandSearch.h"
#include "talvex/spec/StructureSearch.h"
#include "textkit/Text.h"

namespace orvale {

namespace {

using namespace talvex;

// The --method choices are the ORVALE_MATCH_METHODS macro, spliced into the string literal by
// adjacent-literal concatenation.
void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale ligands --db START_DIR [--edition full|mini] [--formula TEXT] [--name TEXT] [--cas TEXT]\n"
      "                      [--class C] [--method " ORVALE_MATCH_METHODS
      "] [--answer yes|no|cancel]\n"
      "                      [--structure FILE.mol|--smiles TEXT [--exact-bonds]] [--ligand N[,N...]] [--json]\n"
      "       orvale ligands --db START_DIR [--edition full|mini] --identical FILE|--identical --smiles TEXT [--json]\n"
      "  searches the ligand table as the page \"Specify Ligands\" does; --class takes a class code\n"
      "  (3-9, A-Y). --structure chooses record 1 of a molfile as the search structure, as the\n"
      "  class/structure window's \"Load Structure From .mol File\" does (any bond type, or the exact\n"
      "  bond type with --exact-bonds); the file may also be a V3000 molfile, a SMILES or an InChI file.\n"
      "  --smiles gives the search structure as text instead: a SMILES or an InChI (--smiles 'OC(=O)CN').\n"
      "  --identical puts the ligands that are the compound of the structure (a file, or --smiles TEXT) on\n"
      "  the list, as the class/structure window's \"Find Identical Ligands\" does: found through the\n"
      "  identity index whatever the drawing or protonation; the message says how many share the\n"
      "  structure's InChIKey. --ligand lists ligand records before the search, as the browse\n"
      "  view does, so that --answer answers the questions about the filled list. Prints each message as\n"
      "  \"message: ...\", then the summary, then the list lines.\n"
      "  --json prints {\"summary\": TEXT, \"ligands\": [{\"record\": N, \"line\": TEXT}, ...]} instead and\n"
      "  writes the messages to standard error.\n"
      "  Exit status: 0 ligands listed, 1 the list stays empty (or the search failed), 2 bad input\n"
      "  (also nothing to search for).\n",
      out);
}

// Every failure reported here is bad input with exit 2. This includes conflicting options, a
// database that cannot be opened and a --ligand record that cannot be listed.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvale ligands: %s\n", message.c_str());
  return 2;
}

}  // namespace

// Reads the options, checks that they fit together, and opens the database. It lists any --ligand
// records quietly, then runs one of three searches: identical ligands, the page search, or the
// page search with a structure test. It prints the list and derives the exit status from whether
// the list is empty.
int runLigands(const std::vector<std::string>& args) {
  DatabaseOptions options;
  LigandPageOptions page;
  std::string structure, structureText;
  bool exactBonds = false, json = false, identical = false;
  std::vector<int> listed;
  // pageOptions handles the page's box options and --json. The command's own options are tested
  // first in the lambda below, so they never reach it.
  const auto pageOptions = pageCommandOptions(kLigandOptionNames, page, ligandOption, json);
  const auto end = readCommandOptions(
      args, options,
      [&](OptionWalker& o, std::string& error) {
        if (o.option() == "--structure") {
          if (o.value(structure) && !structure.empty()) return OptionResult::Taken;
          error = "--structure needs a molfile";
          return OptionResult::Bad;
        }
        if (o.option() == "--smiles") {
          // A --smiles value of only blanks counts as missing, since trimBlanks leaves it empty.
          if (o.value(structureText) && !textkit::trimBlanks(structureText).empty()) return OptionResult::Taken;
          error = "--smiles needs a SMILES or an InChI";
          return OptionResult::Bad;
        }
        // --identical may take a file as an optional value, stored in the same variable as
        // --structure. If it takes none, the structure must come from --smiles.
        if (o.option() == "--identical") {
          identical = true;
          (void)o.optionalValue(structure);
          return OptionResult::Taken;
        }
        if (o.option() == "--exact-bonds") {
          exactBonds = true;
          return OptionResult::Taken;
        }
        if (o.option() == "--ligand") {
          std::string v;
          // The value must parse as a list of record numbers, for example "12,40"; the range is
          // checked only after the database is open.
          if (o.value(v) && numbers(v, listed)) return OptionResult::Taken;
          error = "--ligand needs record numbers";
          return OptionResult::Bad;
        }
        return pageOptions(o, error);
      },
      usage, fail);
  // readCommandOptions yields an exit status when the command must end already, for example on
  // help or a bad option.
  if (end) return *end;
  const bool structureGiven = !structure.empty() || !structureText.empty();
  if (!structure.empty() && !structureText.empty()) return fail("--structure and --smiles exclude each other");
  if (structureGiven && !page.page.ClassCodes.empty()) return fail("--class and --structure exclude each other");
  if (exactBonds && !structureGiven) return fail("--exact-bonds goes with --structure");
  if (identical && !structureGiven) return fail("--identical needs a structure: a file, or --smiles TEXT");
  // page.given is set by any box option, so "--identical --smiles X --formula C2" is refused here.
  if (identical && (exactBonds || page.given || !listed.empty())) return fail("--identical goes with no other search");
  // With --json, messages go to standard error so that standard output carries only the JSON
  // document.
  CliDialogs dialogs(json ? CliDialogs::Stream::Error : CliDialogs::Stream::Output, "message: ");
  dialogs.answer = options.answer;
  CliDatabase opened;
  std::string error;
  if (!opened.open(options.startDir, options.edition, dialogs, error)) return fail(error);
  QueryState& q = opened.query;
  q.QuietMode = true;
  // Each record must lie in 1..LigandCount and be added; with 500 ligands, "--ligand 501" fails
  // with 2. QuietMode is on only for this listing, so the search below shows its messages.
  for (int r : listed)
    if (r < 1 || r > opened.state.LigandCount || !spec::addLigandRecord(q, opened.database, r, dialogs))
      return fail("ligand " + std::to_string(r) + " cannot be listed");
  q.QuietMode = false;
  // Marking the page as given lets a search with empty boxes run, so the search itself reports
  // that there is nothing to search for.
  page.given = true;  // an empty page says so itself
  bool nothingToMatch = false;
  // The class/structure window's choice: the structure of the file or the text.
  auto mol = std::make_unique<chemcore::SdfMol>();
  spec::LigandPage& p = page.page;
  // The choice reads the file when one was given, and the --smiles text otherwise.
  const auto choose = [&] {
    return structure.empty() ? spec::chooseStructureText(p, *mol, structureText, dialogs)
                             : spec::chooseMolfile(p, *mol, structure, dialogs);
  };
  if (identical) {
    // Then "Find Identical Ligands".
    if (!choose()) return 1;
    db::LigandIdentity index;
    // Only a missing identity index ends with 1 here. Other outcomes fall through to the printed
    // list, whose emptiness decides the status.
    if (spec::IdenticalBitBtnClick(q, opened.database, index, p, *mol, dialogs).outcome ==
        spec::IdentityOutcome::NoIndex)
      return 1;
  } else if (!structureGiven) {
    const spec::LigandSearchResult searched = spec::LigDoNewClick(q, opened.database, p, dialogs);
    if (searched == spec::LigandSearchResult::Failed) return 1;
    // NothingToMatch is remembered so that an empty list exits 2, as bad input, rather than 1.
    nothingToMatch = searched == spec::LigandSearchResult::NothingToMatch;
  } else {
    // Then the bond type set, the window closed, and "Search" with the
    // structure test (and the screen "Use Database" built).
    spec::classStructureFormShow(p, true);
    if (!choose()) return 1;
    p.classStructure.exactBondTypeChosen = exactBonds;
    spec::classStructureFormClose(p, *mol, true, dialogs);
    db::LigandScreen screen;
    // The test keeps a pointer to screen, which stays alive in this block until the search below
    // has returned.
    spec::DatabaseStructureTest test(*mol, p.classStructure.bondTypeMatching, &screen);
    if (spec::LigDoNewClick(q, opened.database, p, dialogs, {&test}) == spec::LigandSearchResult::Failed) return 1;
  }
  // The list is printed in both the JSON and the plain form before the status is chosen: 0 with
  // any ligand, 2 for an empty page search, 1 otherwise.
  printPageList(q.ligands, json, "ligands", "record");
  if (!q.ligands.empty()) return 0;
  return nothingToMatch ? 2 : 1;
}

}  // namespace orvale
