// "orvale speciate": loads an .spc file (or a stored hand-off block), runs the
// same sweep as the speciation window's calculation buttons and prints the
// result text, which ends with a note on the points that did not converge.
// It also writes the result table as CSV and draws the result graphs as the
// graph windows do.
#include "SpeciateCommand.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "CliSession.h"
#include "Json.h"
#include "SpeciateConditions.h"
#include "equivane/CalculationProblem.h"
#include "equivane/DiagramKinds.h"
#include "equivane/InputRules.h"
#include "equivane/ProblemFiles.h"
#include "equivane/ResultCsv.h"
#include "equivane/ResultText.h"
#include "equivane/SpecSubs.h"
#ifdef ORVALE_DRAWING
#include "drawing/SpeciatePlot.h"
#endif

namespace orvale {

namespace {

using namespace equivane;

// The graphs --graph draws: the percentage, lg and lg S graphs of every
// sweep, the titration curve of a titration.
const std::vector<DiagramKind> kSweepGraphs = {DiagramKind::Percent, DiagramKind::Lg, DiagramKind::LgS};
const std::vector<DiagramKind> kAllGraphs = {DiagramKind::Percent, DiagramKind::Lg, DiagramKind::LgS,
                                             DiagramKind::TitrationCurve};

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale speciate FILE --mode ph|px|total --from X --to Y --points 101|201\n"
      "                       [--fixed-ph P] [--px-reactant K] --ref R --table percent|actual|lg\n",
      out);
  std::fprintf(out, "                       [--csv FILE] [--plot FILE.png|.svg|.pdf [--graph %s] [--size WxH]]\n",
               diagramKindNames(kAllGraphs).c_str());
  std::fputs(
      "                       [--json]\n"
      "       orvale speciate FILE --mode titration --start-volume V0 --total-h TH\n"
      "                       --titrant NAME=C[,NAME=C...] --from X --to Y --points N [--pkw P] --ref R ...\n"
      "  FILE:  a .spc (or .spd) file, the package's own problem file (.spj) or a PyES project (.json);\n"
      "         what a .spj or PyES file holds (mode, range, points, reference, titration, charges,\n"
      "         ionic strengths, standard deviations) need not be given, and what is given overrides it\n"
      "  ph:    pH from X to Y\n"
      "  px:    pX of reactant K from X to Y at pH P (default 7.0)\n"
      "  total: total of reactant R from 0 to Y mmol/L at pH P (default 7.0)\n"
      "  titration: V0 mL of the problem's solution, holding TH mmol/L of hydrogen (negative: an excess of\n"
      "         base; a reactant counts with the hydrogen of the form it is added in), titrated with X to Y mL\n"
      "         of a titrant of C mmol/L of each reactant NAME (hydrogen negative for a base: 0.1 M NaOH is\n"
      "         hydrogen=-100), N points (1 to 201); water (OH-, lg beta -P, pKw 14.00 unless --pkw) joins\n"
      "         the species unless the problem has a species of hydrogen alone with coefficient -1. Tables\n"
      "         have the volume (mL) and the pH as their first two columns\n"
      "  R, K:  reactant number (1 = first), name or symbol; never hydrogen (NAME may be hydrogen)\n"
      "  Ionic strength (any mode): [--charges z1,z2,...] [--reference-ionic-strength I0]\n"
      "         [--ionic-strength I|auto] [--background IB] [--temperature T] [--activity davies|pyes]\n"
      "         the charges of the reactants before hydrogen, in their order (hydrogen's is +1); the\n"
      "         constants hold at I0 mol/L (default 0) and are corrected to I, or with auto to the\n"
      "         ionic strength of each point (half the sum of c z^2 over the free reactants and species,\n"
      "         plus IB; the CSV then has a column I), by the Davies equation at T degrees C (default\n"
      "         25) or PyES's extended Debye-Hueckel equation; above 0.3 mol/L the result text and the\n"
      "         CSV say that Davies is unreliable there\n"
      "  --sigma S | N=S[,N=S...]: standard deviations of lg beta, S for all constants and solids or by\n"
      "         constant number (x, y, z: the solids); the percent CSV and JSON then have a column\n"
      "         \"<species> sd\" after each species and solid (and the reference reactant): the standard\n"
      "         deviation of its percentage, propagated to first order, the constants taken as independent\n"
      "  --table prints that table's result text; with --csv or --plot it may be left out\n"
      "  --csv:  writes the table (default percent) as comma-separated values, UTF-8, \".\" decimals\n"
      "  --plot: draws the percentage (default), lg or lg S graph, or a titration's titration curve (the pH\n"
      "         against the volume), 800x600 unless --size is given\n"
      "  --json prints the --table table (default percent) as {\"table\": percent|actual|lg, \"columns\": [TITLE, "
      "...],\n"
      "  \"rows\": [[VALUE, ...], ...]} instead of its result text: the columns of the CSV (the x column,\n"
      "  the reactants, the species, the solids, lg S where the table has it, the point's status), one row\n"
      "  per point, every value a number (null where the CSV cell is empty) but the status, a text.\n"
      "  Points that did not converge are named on standard error.\n"
      "  Exit status: 0 done, 1 a problem file that cannot be read or is refused, a file that cannot be\n"
      "  written, or no point converged, 2 bad input.\n",
      out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
  return 2;
}

[[maybe_unused]] bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "WIDTHxHEIGHT", each from 16 to 10000 pixels.
bool parseSize(const std::string& text, int& width, int& height) {
  std::int32_t w = 0, h = 0;
  std::string ignored;
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || !strictInteger(text.substr(0, x), w, ignored) ||
      !strictInteger(text.substr(x + 1), h, ignored) || w < 16 || h < 16 || w > 10000 || h > 10000)
    return false;
  width = w;
  height = h;
  return true;
}

// What the command line asks for, as given; the plot's size once checked.
struct SpeciateOptions {
  std::string file, mode, from, to, points, fixedPh = "7.0", pxReactant, ref, table, csv, plot, graph = "percent", size;
  ConditionOptions conditions;
  bool json = false;
  bool pointsFromFile = false;  // the point count a problem file gave, any from 1 to 201
  int width = 800, height = 600;
};

// Reads the options; a status to end with after --help or a bad option.
std::optional<int> readOptions(const std::vector<std::string>& args, SpeciateOptions& s) {
  const std::pair<std::string_view, std::string*> valued[] = {
      {"--mode", &s.mode},     {"--from", &s.from},        {"--to", &s.to},
      {"--points", &s.points}, {"--fixed-ph", &s.fixedPh}, {"--px-reactant", &s.pxReactant},
      {"--ref", &s.ref},       {"--table", &s.table},      {"--csv", &s.csv},
      {"--plot", &s.plot},     {"--graph", &s.graph},      {"--size", &s.size}};
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    const auto named = std::find_if(std::begin(valued), std::end(valued), [&](const auto& v) { return v.first == a; });
    bool ok = true;
    if (named != std::end(valued))
      ok = o.value(*named->second);
    else if (const OptionResult condition = conditionOption(o, s.conditions); condition != OptionResult::NotMine)
      ok = condition == OptionResult::Taken;
    else if (a == "--json")
      s.json = true;
    else if (a == "--help" || a == "-h")
      return usage(stdout), 0;
    else if (!a.empty() && a[0] != '-' && s.file.empty())
      s.file = a;
    else
      ok = false;
    if (!ok) return usage(), 2;
  }
  if (s.json && s.table.empty()) s.table = "percent";
  return std::nullopt;
}

// The graph --graph names (the names and aliases of the diagram kinds).
std::optional<DiagramKind> graphKind(const std::string& name, bool titration) {
  const std::optional<DiagramKind> kind = diagramKindFromName(name);
  const std::vector<DiagramKind>& kinds = titration ? kAllGraphs : kSweepGraphs;
  if (kind && std::find(kinds.begin(), kinds.end(), *kind) != kinds.end()) return kind;
  return std::nullopt;
}

// The options checked before the problem is read: the usage for a missing or
// unknown choice, a message for a bad size or plot file.
std::optional<int> checkOptions(SpeciateOptions& s) {
  const bool tableOptional = !s.csv.empty() || !s.plot.empty();
  const bool titration = s.mode == "titration";
  if (s.file.empty() || (s.mode != "ph" && s.mode != "px" && s.mode != "total" && !titration) || s.to.empty() ||
      (s.mode != "total" && s.from.empty()) ||
      (!titration && !s.pointsFromFile && s.points != "101" && s.points != "201") || (titration && s.points.empty()) ||
      s.ref.empty() ||
      (s.table != "percent" && s.table != "actual" && s.table != "lg" && !(s.table.empty() && tableOptional)) ||
      (s.mode == "px" && s.pxReactant.empty()) || !graphKind(s.graph, titration))
    return usage(), 2;
  if (!s.size.empty() && !parseSize(s.size, s.width, s.height)) return fail("the size is WIDTHxHEIGHT in pixels");
  if (!s.plot.empty()) {
#ifdef ORVALE_DRAWING
    if (!endsWith(s.plot, ".png") && !endsWith(s.plot, ".svg") && !endsWith(s.plot, ".pdf"))
      return fail("the plot is a .png, .svg or .pdf file");
#else
    return fail("this orvale was built without drawing");
#endif
  }
  return std::nullopt;
}

// The problem file, with its numbers established: a .spc file's as when the
// grids are read, a problem file's as they stand. A file that cannot be read
// or holds values the grids refuse is a refused file: status 1. What a file
// could not hold as it stands is told on standard error.
std::optional<int> readProblem(const std::string& file, ProblemDocument& document) {
  const FileOutcome read = openProblemFile(file, document);
  if (!read.ok) return fail(read.message), 1;
  for (const std::string& note : read.notes)
    std::fprintf(stderr, "orvale speciate: %s: %s\n", file.c_str(), note.c_str());
  SpeciationProblem& problem = document.problem;
  const std::string message =
      document.format == ProblemFormat::Spc ? establishValues(problem) : establishExactValues(problem);
  if (!message.empty()) return fail(message), 1;
  return std::nullopt;
}

// The calculation a problem file holds, for the options not given.
void takeFileSettings(const ProblemDocument& document, SpeciateOptions& s) {
  if (document.format == ProblemFormat::Spc) return;
  const SweepSettings& f = document.settings;
  auto text = [](double v) { return formatFixed(v, 0, 10); };
  const std::string mode = calculationModeName(f.mode);
  if (s.mode.empty()) s.mode = mode;
  // The file's range, when it is of the mode asked for.
  if (s.mode == mode) {
    if (s.from.empty()) s.from = text(f.x0);
    if (s.to.empty()) s.to = text(f.x0 + (f.points - 1) * f.dx);
    if (s.points.empty()) {
      s.points = std::to_string(f.points);
      s.pointsFromFile = true;
    }
    if (s.pxReactant.empty() && f.pxReactant > 0) s.pxReactant = std::to_string(f.pxReactant);
    if (f.mode != CalculationMode::PhRange && f.mode != CalculationMode::Titration) s.fixedPh = text(f.fixedPh);
  }
  if (s.ref.empty()) s.ref = std::to_string(document.referenceReactant);
}

// The sweep's settings and the reference reactant, refused with the main
// window's checks of "Calculate" and their messages. The window offers the
// total mode only with a second reactant besides hydrogen; that refusal comes
// after the one for a problem without constants.
std::optional<int> settleSweep(const SpeciateOptions& s, const SpeciationProblem& problem, SweepSettings& settings,
                               int& reference) {
  settings.points = s.points == "101" ? 101 : 201;
  std::string message;
  if (s.pointsFromFile) (void)strictInteger(s.points, settings.points, message);
  double x0 = 0.0, x1 = 0.0, ph = 7.0;
  if (!s.from.empty() && !strictReal(s.from, x0, message)) return fail(message);
  if (!strictReal(s.to, x1, message)) return fail(message);
  if (!strictReal(s.fixedPh, ph, message)) return fail(message);
  reference = findReactant(problem, s.ref);
  if (reference == 0) return fail("no reactant \"" + s.ref + "\" besides hydrogen");

  if (s.mode == "titration") {
    std::int32_t points = 0;
    if (!strictInteger(s.points, points, message) || points < 1 || points > kMaxPoints)
      return fail("--points is a number of points from 1 to " + std::to_string(kMaxPoints));
    if (problem.nSpec < 1) return fail(kNoConstantsText);
    if (points > 1 && x0 >= x1) return fail("The final volume must be more than the first");
    settings.mode = CalculationMode::Titration;
    settings.points = points;
    settings.x0 = x0;
    settings.dx = stepSize(x0, x1, points);
    return std::nullopt;
  }

  if (s.mode == "total") {
    if (problem.nSpec >= 1 && !secondReactantModes(problem)) return fail(kTwoReactantsText);
    if (std::string refusal = concentrationRefusal(problem, ph); !refusal.empty()) return fail(refusal);
    if (x0 != 0.0) return fail("--from must be 0 in the total mode");
    settings.mode = CalculationMode::TotalConcentration;
    settings.variedReactant = reference;
    settings.fixedPh = ph;
    settings.x0 = 0.0;
    settings.dx = stepSize(0.0, x1, settings.points);
    return std::nullopt;
  }
  settings.mode = s.mode == "ph" ? CalculationMode::PhRange : CalculationMode::PxRange;
  // 0 when the pX reactant is not found, which is told after the checks of the range.
  const int pxNumber = s.mode == "px" ? findReactant(problem, s.pxReactant) : 0;
  if (std::string refusal = rangeRefusal(problem, settings.mode, x0, x1, reference, pxNumber); !refusal.empty())
    return fail(refusal);
  settings.x0 = x0;
  settings.dx = stepSize(x0, x1, settings.points);
  if (s.mode == "px") {
    if (pxNumber == 0) return fail("no reactant \"" + s.pxReactant + "\" besides hydrogen");
    settings.pxReactant = pxNumber;
    settings.fixedPh = ph;
  }
  return std::nullopt;
}

// The table --table (or --csv, --json) names; percent when none is named.
CsvTable csvTable(const std::string& table) {
  return table == "actual" ? CsvTable::Actual : table == "lg" ? CsvTable::Lg : CsvTable::Percent;
}

// A finished sweep and what it is printed and written with.
struct Sweep {
  const SpeciationProblem& problem;
  const SweepSettings& settings;
  const EquilibriumSolver& solver;
  int reference;
  const PercentDeviations* deviations;  // when the constants have standard deviations
};

// The table as CSV, with the deviations of the percentages where there are any.
std::string sweepCsv(const Sweep& sweep, CsvTable table) {
  return resultCsv(sweep.problem, sweep.settings, sweep.solver, table, sweep.reference, sweep.deviations);
}

// The CSV file and the graph asked for; a file that cannot be written ends with 1.
std::optional<int> writeFiles(const SpeciateOptions& s, const Sweep& sweep) {
  if (!s.csv.empty()) {
    const std::string csv = sweepCsv(sweep, csvTable(s.table));
    if (std::string message = saveText(s.csv, csv); !message.empty()) {
      std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
      return 1;
    }
  }
#ifdef ORVALE_DRAWING
  if (!s.plot.empty()) {
    const SpeciatePlot picture{s.plot, *graphKind(s.graph, s.mode == "titration"), s.width, s.height};
    if (std::string message = drawSpeciatePlot(picture, sweep.problem, sweep.settings, sweep.solver, sweep.reference);
        !message.empty()) {
      std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
      return 1;
    }
  }
#endif
  return std::nullopt;
}

// The table's CSV columns and rows as JSON, every cell a number but the status.
void printJson(const std::string& table, const Sweep& sweep) {
  const auto rows = json::csvRows(sweepCsv(sweep, csvTable(table)));
  json::Writer w;
  w.beginObject().key("table").text(table).key("columns").texts(rows.empty() ? std::vector<std::string>() : rows[0]);
  w.key("rows").beginArray();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    w.beginArray();
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (c + 1 == rows[r].size())
        w.text(rows[r][c]);
      else
        w.numberOrText(rows[r][c]);
    }
    w.endArray();
  }
  w.endArray().endObject().print();
}

// The table's result text as the result window shows it.
void printResultText(const std::string& table, const Sweep& sweep) {
  auto derived = std::make_unique<DerivedTable>();
  NumberFormat format = NumberFormat::Fixed;
  if (table == "percent") {
    sweep.solver.derivePercent(sweep.reference, *derived);
  } else if (table == "actual") {
    sweep.solver.deriveActual(sweep.reference, *derived);
    format = NumberFormat::Exponent;
  } else {
    sweep.solver.deriveLg(*derived);
  }
  for (const std::string& line :
       writeResultText(sweep.problem, sweep.solver.result(), *derived, sweep.reference, format))
    std::printf("%s\n", line.c_str());
}

// The points that did not converge, on standard error (the result text also
// ends with them, but a script reading the CSV or JSON sees only the status
// column). A sweep where no point converged has no result: status 1.
int reportFailedPoints(const ResultTable& result) {
  const int failed = result.failedPoints();
  if (failed == 0) return 0;
  for (const std::string& line : convergenceNote(result))
    if (!line.empty()) std::fprintf(stderr, "orvale speciate: %s\n", line.c_str());
  if (failed < result.points) return 0;
  std::fprintf(stderr, "orvale speciate: no point converged\n");
  return 1;
}

}  // namespace

int runSpeciate(const std::vector<std::string>& args) {
  // A Spana data file carries its own diagram and concentrations.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.starts_with("-")) {
      if (a != "--json" && a != "--largest-share" && a != "--help" && a != "-h") ++i;  // its value
      continue;
    }
    if (a.ends_with(".dat") || a.ends_with(".DAT")) return runSpeciateSpana(args);
    break;
  }
  SpeciateOptions options;
  if (const auto status = readOptions(args, options)) return *status;
  if (options.file.empty()) return usage(), 2;
  ProblemDocument document;
  if (const auto status = readProblem(options.file, document)) return *status;
  takeFileSettings(document, options);
  if (const auto status = checkOptions(options)) return *status;
  SpeciationProblem& problem = document.problem;
  if (options.mode == "titration" && document.format == ProblemFormat::Spc && !titrationGiven(options.conditions))
    return fail("a titration of a .spc problem needs --start-volume, --total-h and --titrant");
  if (std::string message = applyConditions(options.conditions, problem); !message.empty()) return fail(message);
  SweepSettings settings;
  int reference = 0;
  if (const auto status = settleSweep(options, problem, settings, reference)) return *status;

  if (std::string warning = buildFormulas(problem); !warning.empty())
    std::fprintf(stderr, "orvale speciate: %s\n", warning.c_str());
  writeImage(problem);
  // In a titration the water species joins the constants.
  problem = calculationProblem(problem, settings);
  auto solver = std::make_unique<EquilibriumSolver>();
  if (const SweepOutcome outcome = solver->runSweep(problem, settings); !outcome) return fail(outcome.message);

  std::unique_ptr<PercentDeviations> deviations;
  if (solver->hasDeviations()) {
    deviations = std::make_unique<PercentDeviations>();
    solver->propagatePercentDeviations(reference, *deviations);
  }
  const Sweep sweep{problem, settings, *solver, reference, deviations.get()};
  if (const auto status = writeFiles(options, sweep)) return *status;
  if (!options.table.empty()) {
    if (options.json)
      printJson(options.table, sweep);
    else
      printResultText(options.table, sweep);
  }
  return reportFailedPoints(solver->result());
}

}  // namespace orvale
