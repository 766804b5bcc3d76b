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
#include <string>
#include <string_view>
#include <utility>

#include "CliSession.h"
#include "Json.h"
#include "equivane/InputRules.h"
#include "equivane/ResultCsv.h"
#include "equivane/SpecSubs.h"
#ifdef ORVALE_DRAWING
#include "drawing/SpeciatePlot.h"
#endif

namespace orvale {

namespace {

using namespace equivane;

void usage(std::FILE* out = stderr) {
  std::fputs(
      "usage: orvale speciate FILE.spc --mode ph|px|total --from X --to Y --points 101|201\n"
      "                       [--fixed-ph P] [--px-reactant K] --ref R --table percent|actual|lg\n"
      "                       [--csv FILE] [--plot FILE.png|.svg|.pdf [--graph percent|lg|lgs] [--size WxH]]\n"
      "                       [--json]\n"
      "  ph:    pH from X to Y\n"
      "  px:    pX of reactant K from X to Y at pH P (default 7.0)\n"
      "  total: total of reactant R from 0 to Y mmol/L at pH P (default 7.0)\n"
      "  R, K:  reactant number (1 = first), name or symbol; never hydrogen\n"
      "  --table prints that table's result text; with --csv or --plot it may be left out\n"
      "  --csv:  writes the table (default percent) as comma-separated values, UTF-8, \".\" decimals\n"
      "  --plot: draws the percentage (default), lg or lg S graph, 800x600 unless --size is given\n"
      "  --json prints the --table table (default percent) as {\"table\": percent|actual|lg, \"columns\": [TITLE, "
      "...],\n"
      "  \"rows\": [[VALUE, ...], ...]} instead of its result text: the columns of the CSV (the x column,\n"
      "  the reactants, the species, the solids, lg S where the table has it, the point's status), one row\n"
      "  per point, every value a number (null where the CSV cell is empty) but the status, a text.\n"
      "  Exit status: 0 done, 1 a problem file that cannot be read or is refused, or a file that cannot\n"
      "  be written, 2 bad input.\n",
      out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
  return 2;
}

// A reactant other than hydrogen by number, name or symbol; 0 when none fits.
int findReactant(const SpeciationProblem& p, const std::string& text) {
  std::int32_t number = 0;
  std::string ignored;
  if (strictInteger(text, number, ignored)) return number >= 1 && number < p.n ? number : 0;
  for (int k = 1; k < p.n; ++k)
    if (p.reactants[k].name == text) return k;
  if (text.size() == 1)
    for (int k = 1; k < p.n; ++k)
      if (p.reactants[k].symbol == text[0]) return k;
  return 0;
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

}  // namespace

int runSpeciate(const std::vector<std::string>& args) {
  std::string file, mode, from, to, points, fixedPh = "7.0", pxReactant, ref, table, csv, plot, graph = "percent", size;
  bool json = false;
  const std::pair<std::string_view, std::string*> valued[] = {
      {"--mode", &mode},     {"--from", &from},        {"--to", &to},
      {"--points", &points}, {"--fixed-ph", &fixedPh}, {"--px-reactant", &pxReactant},
      {"--ref", &ref},       {"--table", &table},      {"--csv", &csv},
      {"--plot", &plot},     {"--graph", &graph},      {"--size", &size}};
  OptionWalker o(args);
  while (o.next()) {
    const std::string& a = o.option();
    const auto named = std::find_if(std::begin(valued), std::end(valued), [&](const auto& v) { return v.first == a; });
    bool ok = true;
    if (named != std::end(valued))
      ok = o.value(*named->second);
    else if (a == "--json")
      json = true;
    else if (a == "--help" || a == "-h")
      return usage(stdout), 0;
    else if (!a.empty() && a[0] != '-' && file.empty())
      file = a;
    else
      ok = false;
    if (!ok) return usage(), 2;
  }
  if (json && table.empty()) table = "percent";
  const bool tableOptional = !csv.empty() || !plot.empty();
  if (file.empty() || (mode != "ph" && mode != "px" && mode != "total") || to.empty() ||
      (mode != "total" && from.empty()) || (points != "101" && points != "201") || ref.empty() ||
      (table != "percent" && table != "actual" && table != "lg" && !(table.empty() && tableOptional)) ||
      (mode == "px" && pxReactant.empty()) || (graph != "percent" && graph != "lg" && graph != "lgs"))
    return usage(), 2;
  int width = 800, height = 600;
  if (!size.empty() && !parseSize(size, width, height)) return fail("the size is WIDTHxHEIGHT in pixels");
  if (!plot.empty()) {
#ifdef ORVALE_DRAWING
    if (!endsWith(plot, ".png") && !endsWith(plot, ".svg") && !endsWith(plot, ".pdf"))
      return fail("the plot is a .png, .svg or .pdf file");
#else
    return fail("this orvale was built without drawing");
#endif
  }

  // The problem, with its numbers established as when the grids are read.
  SpeciationProblem problem;
  // A problem file that cannot be read or holds values the grids refuse is a refused file: status 1.
  if (const ReadOutcome read = readFile(problem, file); !read.ok) return fail(read.message), 1;
  if (std::string message = establishValues(problem); !message.empty()) return fail(message), 1;

  SweepSettings settings;
  settings.points = points == "101" ? 101 : 201;
  std::string message;
  double x0 = 0.0, x1 = 0.0, ph = 7.0;
  if (!from.empty() && !strictReal(from, x0, message)) return fail(message);
  if (!strictReal(to, x1, message)) return fail(message);
  if (!strictReal(fixedPh, ph, message)) return fail(message);
  const int reference = findReactant(problem, ref);
  if (reference == 0) return fail("no reactant \"" + ref + "\" besides hydrogen");

  // The main window's checks of "Calculate" and their messages. The window
  // offers the total mode only with a second reactant besides hydrogen; that
  // refusal comes after the one for a problem without constants.
  if (mode == "total") {
    if (problem.nSpec >= 1 && !secondReactantModes(problem)) return fail(kTwoReactantsText);
    if (std::string refusal = concentrationRefusal(problem, ph); !refusal.empty()) return fail(refusal);
    if (x0 != 0.0) return fail("--from must be 0 in the total mode");
    settings.mode = CalculationMode::TotalConcentration;
    settings.variedReactant = reference;
    settings.fixedPh = ph;
    settings.x0 = 0.0;
    settings.dx = stepSize(0.0, x1, settings.points);
  } else {
    settings.mode = mode == "ph" ? CalculationMode::PhRange : CalculationMode::PxRange;
    // 0 when the pX reactant is not found, which is told after the checks of the range.
    const int pxNumber = mode == "px" ? findReactant(problem, pxReactant) : 0;
    if (std::string refusal = rangeRefusal(problem, settings.mode, x0, x1, reference, pxNumber); !refusal.empty())
      return fail(refusal);
    settings.x0 = x0;
    settings.dx = stepSize(x0, x1, settings.points);
    if (mode == "px") {
      if (pxNumber == 0) return fail("no reactant \"" + pxReactant + "\" besides hydrogen");
      settings.pxReactant = pxNumber;
      settings.fixedPh = ph;
    }
  }

  if (std::string warning = buildFormulas(problem); !warning.empty())
    std::fprintf(stderr, "orvale speciate: %s\n", warning.c_str());
  writeImage(problem);

  auto solver = std::make_unique<EquilibriumSolver>();
  if (const SweepOutcome sweep = solver->runSweep(problem, settings); !sweep) return fail(sweep.message);
  if (!csv.empty()) {
    const CsvTable which = table == "actual" ? CsvTable::Actual : table == "lg" ? CsvTable::Lg : CsvTable::Percent;
    if (std::string message = saveText(csv, resultCsv(problem, settings, *solver, which, reference));
        !message.empty()) {
      std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
      return 1;
    }
  }
#ifdef ORVALE_DRAWING
  if (!plot.empty()) {
    const SpeciatePlot picture{plot, graph, width, height};
    if (std::string message = drawSpeciatePlot(picture, problem, settings, *solver, reference); !message.empty()) {
      std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
      return 1;
    }
  }
#endif
  if (table.empty()) return 0;
  if (json) {
    const CsvTable which = table == "actual" ? CsvTable::Actual : table == "lg" ? CsvTable::Lg : CsvTable::Percent;
    const auto rows = json::csvRows(resultCsv(problem, settings, *solver, which, reference));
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
    return 0;
  }

  auto derived = std::make_unique<DerivedTable>();
  NumberFormat format = NumberFormat::Fixed;
  if (table == "percent") {
    solver->derivePercent(reference, *derived);
  } else if (table == "actual") {
    solver->deriveActual(reference, *derived);
    format = NumberFormat::Exponent;
  } else {
    solver->deriveLg(*derived);
  }
  for (const std::string& line : writeResultText(problem, solver->result(), *derived, reference, format))
    std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace orvale
