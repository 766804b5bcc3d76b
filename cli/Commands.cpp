// The commands of orvale, in the order "orvale help" lists them.
#include "Commands.h"
#include "MatchMethods.h"

#include <cstdio>

#include "BrowseCommand.h"
#include "CompareCommand.h"
#include "ConvertCommand.h"
#include "CorrectCommand.h"
#include "ExportCommand.h"
#include "FitCommand.h"
#include "HandoffCommand.h"
#include "ImportCommand.h"
#include "LibraryCommand.h"
#include "LigandsCommand.h"
#include "ListCommand.h"
#include "MakeDbCommand.h"
#include "MatchCommand.h"
#include "MetalsCommand.h"
#include "MolCommand.h"
#include "ReferencesCommand.h"
#include "SpeciateCommand.h"
#ifdef ORVALE_DRAWING
#include "drawing/PrintCommand.h"
#include "drawing/ShowCommand.h"
#endif

namespace orvale {

namespace {

// The drawing commands; an orvale built without drawing lists them but only
// says so.
#ifdef ORVALE_DRAWING
constexpr auto kRunPrint = runPrint;
// With drawing built in, the table calls runPrint and runShow directly. constexpr auto deduces
// plain function pointers, so both branches must give the same pointer type that the table's third
// field takes.
constexpr auto kRunShow = runShow;
#else
// Used for print and show when ORVALE_DRAWING is not defined. The arguments are never looked at,
// so even "orvale print --help" prints only this line. It returns 2, the status other commands
// give for bad input.
int withoutDrawing(const std::vector<std::string>&) {
  // The note goes to standard error and leaves standard output empty.
  std::fputs("orvale: this orvale was built without drawing\n", stderr);
  return 2;
}
// Both names point to the same function, so the print and show entries keep their own usage texts
// while running this one.
constexpr auto kRunPrint = withoutDrawing;
constexpr auto kRunShow = withoutDrawing;
#endif

// Nineteen entries, each brace-initialised with the command name, its usage text and the function
// that runs it. Every usage text ends with "\n", and continuation lines are indented under the
// name. The ligands entry splices ORVALE_MATCH_METHODS between two literals by literal
// concatenation, so that macro from MatchMethods.h must expand to a string literal. Every run
// function takes the argument vector and returns the exit status. The array is constexpr, so every
// function named here must be usable as a constant pointer.
constexpr Command kCommands[] = {
    {"browse",
     "browse --db START_DIR [--edition full|mini] --table experiments|ligands|metals|references|authors\n"
     "         [--order NAME] [--locate TEXT] [--rows N] [--json]\n"
     "      the rows the \"Browse\" page's grid shows from the first position of the order or from\n"
     "      the record the locate box finds (orvale browse --help)\n",
     runBrowse},
    {"compare",
     "compare --db START_DIR --metal A --metal B [--ligand NAME_OR_NUMBER ...] [--constant K1|K2|B2]\n"
     "          [--output ratios|ratios-above-one|higher] [--medium aqueous|non-aqueous]\n"
     "          [--user NAME] [--date TEXT] [--json]\n"
     "      the metal comparison: ratios of two metals' constants in the same reference, or the ligands\n"
     "      with higher constants for the first, as the clipboard gets it (orvale compare --help)\n",
     runCompare},
    {"convert",
     "convert IN OUT\n"
     "      a speciation problem from one file format into another by the extensions: .spc, the own\n"
     "      problem file .spj (JSON), a PyES project .json (orvale convert --help)\n",
     runConvert},
    {"correct",
     "correct ionic --lgk V --temp T --strength I [--type N] [--metal-charge ZM] [--ligand-charge ZL]\n"
     "                [--json]\n"
     "  correct temperature --lgk V --temp T --dh VALUE [--json]\n"
     "      lg K at fifteen ionic strengths (Davies) or at five temperatures (van't Hoff), the tables of\n"
     "      the query program's correction windows (orvale correct --help)\n",
     runCorrect},
    {"export",
     "export --db START_DIR [--edition full|mini] [match options] [--from N --to M] [--user NAME]\n"
     "         [--date TEXT] [--csv | --json]\n"
     "      the text export of list positions N to M (default all) of the list the match options make,\n"
     "      joined with CR LF exactly as the clipboard gets it (orvale export --help)\n",
     runExport},
    {"fit",
     "fit PROBLEM --data CURVE.csv [--start-volume V0 --total-h TH --titrant NAME=C ...] [--e0 E0 --slope S]\n"
     "      [--data ...] [--refine NAME,...] [--json] | fit PROJECT.json|PROBLEM.spj [--refine NAME,...] [--json]\n"
     "      refines lg beta (and totals, E0) from measured titrations, emf or pH against the volume\n"
     "      (orvale fit --help)\n",
     runFit},
    {"handoff",
     "handoff --db START_DIR [--edition full|mini] [match options] --position N\n"
     "      the speciation hand-off block of list position N, as the full display's \"Speciation\" writes it\n"
     "      (orvale handoff --help)\n",
     runHandoff},
    {"import",
     "import FILE|FOLDER... --db START_DIR [--edition full|mini] [--structures names|none] [--json]\n"
     "      text exports (the published PDFs of the original database, our own export files and clipboard\n"
     "      text, folders of them) into a database of either edition (orvale import --help)\n",
     runImport},
    {"ligands",
     "ligands --db START_DIR [--edition full|mini] [--formula TEXT] [--name TEXT] [--cas TEXT]\n"
     "          [--class C] [--method " ORVALE_MATCH_METHODS "] [--answer yes|no|cancel]\n"
     "          [--structure FILE.mol|--smiles TEXT [--exact-bonds]] [--ligand N[,N...]] [--json]\n"
     "      the ligand page's search, then the ligand list; the structure may be a V2000 or V3000 molfile, a\n"
     "      SMILES or an InChI\n"
     "  ligands --db START_DIR [--edition full|mini] --identical FILE|--identical --smiles TEXT [--json]\n"
     "      the ligands that are the structure's compound, found through the identity index\n",
     runLigands},
    {"library",
     "library list LIBRARY.sdf [--json] | library add LIBRARY.sdf MOLFILE [--record N] [--name NAME]\n"
     "  library remove LIBRARY.sdf (NAME | --record N)\n"
     "      the own structure library of the class/structure window (orvale library --help)\n",
     runLibrary},
    {"list",
     "list save|load|merge|sort|protonate --db START_DIR [--edition full|mini] ... FILE.lst [--json]\n"
     "      list files with every specification: saving a matched list, reloading, merging, sorting in\n"
     "      the six orders, protonating (orvale list --help)\n",
     runList},
    {"makedb",
     "makedb [--data DIR] [--no-structures] [--tiny] START_DIR\n"
     "      builds the demo databases of both editions from the source files in DIR\n"
     "      (default: the installed demo data, else the source tree's data/demo) into START_DIR/OrvaleQuery and\n"
     "      START_DIR/Talvex\n"
     "  makedb --synthetic [--seed S] [--experiments N] [--data DIR] START_DIR\n"
     "      builds a full-scale full-edition database into START_DIR/OrvaleQuery\n"
     "      (default 120000 experiments, 9999 ligands, 200 metals, 30000 references)\n",
     runMakeDb},
    {"match",
     "match --db START_DIR [--edition full|mini] [--ligand N,..] [--metal N,.. | --any-metal] ... [--json]\n"
     "      matches specifications against the experiment table as the query program does\n"
     "      (orvale match --help lists every option)\n",
     runMatch},
    {"metals",
     "metals --db START_DIR [--edition full|mini] [--names \"Cu,Zn\"]\n"
     "         [--group hd|lanthanides|alkali|alkaline-earths|own|any] [--own-group CODES] [--json]\n"
     "      the metal page: groups and the metal name search, then the metal list\n",
     runMetals},
    {"mol",
     "mol info FILE [--record N] [--json] | mol match QUERY TARGET [--exact-bonds] [--json]\n"
     "  mol search QUERY --db DIR [--exact-bonds] [--json]\n"
     "  mol draw FILE.mol [--record N] | mol draw --db START_DIR [--edition full|mini] --ligand N\n"
     "           --png|--svg|--pdf OUT [--angle DEG] [--size WxH]\n"
     "      structure reading (V2000 and V3000 molfiles, SMILES, InChI; info also gives the canonical SMILES,\n"
     "      InChI and InChIKey), one sub-structure test, the search over a ligand table, the structure drawing\n"
     "  mol write IN.mol OUT.mol [--record N]\n"
     "      a molfile read as the query program reads it, written by the structure editor's writer\n"
     "  mol edit-script SCRIPT OUT.mol [--clipboard]\n"
     "      replays structure-editor operations (atoms, bonds, rings, chains, groups, charges, deletions,\n"
     "      undo) and writes the editor's molfile (orvale mol edit-script --help gives the syntax)\n",
     runMol},
    {"print",
     "print --db START_DIR [match options] [--select \"1-5,9\"] --pdf FILE [--user NAME] [--date TEXT]\n"
     "      the list, or the positions selected, as the printed list on the pages of a PDF file\n",
     kRunPrint},
    {"references",
     "references --db START_DIR [--journal TEXT] [--author TEXT] [--short-ref TEXT] [--years LOW-HIGH]\n"
     "             [--json]\n"
     "      the reference page's search (full edition), then the reference list\n",
     runReferences},
    {"show",
     "show --db START_DIR [match options] --position N --png FILE [--condensed]\n"
     "      the full display's record of list position N, or the condensed page from N, as a PNG\n",
     kRunShow},
    {"speciate",
     "speciate FILE.spc --mode ph|px|total --from X --to Y --points 101|201 --ref R\n"
     "           --table percent|actual|lg [--fixed-ph P] [--px-reactant K]\n"
     "           [--csv FILE] [--plot FILE.png|.svg|.pdf [--graph percent|lg|lgs]] [--json]\n"
     "  speciate FILE.spc --mode titration --start-volume V0 --total-h TH --titrant NAME=C[,NAME=C...]\n"
     "           --from X --to Y --points N [--pkw P] --ref R --table ...|--csv ...|--plot ... [--graph titration]\n"
     "  speciate ... [--charges z1,z2,...] [--reference-ionic-strength I0] [--ionic-strength I|auto]\n"
     "           [--background IB] [--temperature T] [--activity davies|pyes] [--sigma S|N=S[,N=S...]]\n"
     "      a sweep or titration of the speciation engine: its result text, a table as CSV, a graph\n"
     "      (orvale speciate --help)\n",
     runSpeciate},
};

}  // namespace

// The span covers the static array, so it stays valid for the whole program and its size is the
// number of entries, nineteen.
std::span<const Command> commands() { return kCommands; }

}  // namespace orvale
