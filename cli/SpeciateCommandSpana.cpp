// "orvale speciate FILE.dat": the diagram a Spana data file asks for, over
// its own axis and with its own concentrations: a fraction, logarithmic,
// solubility or calculated-pH diagram along the x axis, or a predominance
// area diagram over two axes. Prints the values (or JSON), writes them as
// CSV and draws the diagram.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CliSession.h"
#include "Json.h"
#include "SpeciateCommand.h"
#include "equivane/DiagramKinds.h"
#include "equivane/Predominance.h"
#include "equivane/ResultCsv.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileDiagrams.h"
#ifdef ORVALE_DRAWING
#include <QApplication>

#include "drawing/GuiApplication.h"
#include "equivane/plot/SpanaPlot.h"
#endif

namespace orvale {

namespace {

using namespace equivane;

// The diagrams --graph draws from a data file.
const std::vector<DiagramKind> kDataFileGraphs = {DiagramKind::Percent, DiagramKind::Lg, DiagramKind::LgS,
                                                  DiagramKind::CalculatedPh, DiagramKind::Predominance};

// Prints the synopsis to the given stream: stdout for --help, stderr otherwise. The --graph names
// come from kDataFileGraphs, so the help lists exactly the kinds that the later --graph check
// accepts.
void usage(std::FILE* out = stderr) {
  std::fprintf(out, "usage: orvale speciate FILE.dat [--points N] [--graph %s]\n",
               diagramKindNames(kDataFileGraphs).c_str());
  std::fputs(
      "                       [--grid N] [--largest-share] [--csv FILE] [--plot FILE.png|.svg|.pdf [--size WxH]]\n"
      "                       [--json]\n"
      "  FILE.dat: a Spana/MEDUSA/HYDRA data file; its own plot line and concentrations give the diagram:\n"
      "         the fraction, logarithmic, solubility or calculated-pH diagram along its x axis (N points,\n"
      "         51 unless --points; --graph draws another of these from the same file), or the predominance\n"
      "         area diagram over its two axes on an N x N grid (--grid, 50 unless given), boundaries\n"
      "         refined to 0.01; a solid is shown wherever it is present (Spana's reading) unless\n"
      "         --largest-share. Gases are left out; redox is calculated on the pe scale, Eh and relative\n"
      "         diagrams are refused\n"
      "  --csv:  the values, one row per point (a predominance diagram: x, y and the predominant species'\n"
      "         name per grid point)\n"
      "  --json: {\"diagram\": KIND, \"title\": ..., \"columns\": [...], \"rows\": [[...], ...]} in place of the "
      "table\n"
      "  Exit status: 0 done, 1 a file that cannot be written, 2 bad input (the message names the file,\n"
      "  the line and what was expected).\n",
      out);
}

// Prefixes the message with the command's name on stderr and returns the exit status. The default
// 2 means bad input; a file that cannot be written passes 1, matching the exit statuses in the
// usage text.
int fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "orvale speciate: %s\n", message.c_str());
  return status;
}

// The option values stay as raw text while the arguments are walked, and are checked only after
// the walk ends. width and height are the plot size, 800 x 600 unless --size replaces them.
struct SpanaOptions {
  std::string file, points, graph, grid, csv, plot, size;
  bool json = false, largestShare = false;
  int width = 800, height = 600;
};

// Accepts only text that is entirely an integer within [low, high]. With 2..max, "51" gives 51;
// "51x" fails because stol used 2 of 3 characters; "1" fails below the low bound. stol's
// exceptions become false, and value is untouched on any failure.
bool positive(const std::string& text, int low, int high, int& value) {
  try {
    std::size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size() || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Writes either JSON or a fixed-width table. Each row is x followed by one value per series. At a
// point that did not converge, every series value is null in JSON or blank in the table, so each
// row keeps the same number of columns. The solid bands come after the rows.
void printSweep(const SpanaSweepResult& r, bool json) {
  if (json) {
    json::Writer w;
    w.beginObject().key("diagram").text(diagramKindInfo(r.kind).name).key("title").text(r.title);
    std::vector<std::string> columns{r.xTitle};
    for (const SpanaSeries& s : r.series) columns.push_back(s.name);
    w.key("columns").texts(columns).key("rows").beginArray();
    for (std::size_t p = 0; p < r.x.size(); ++p) {
      w.beginArray().real(r.x[p]);
      // The conditional only chooses which Writer call to make; its result is discarded.
      for (const SpanaSeries& s : r.series) r.converged[p] ? w.real(s.y[p]) : w.null();
      w.endArray();
    }
    w.endArray().key("solids").beginArray();
    for (const SpanaSolidBand& b : r.solidBands)
      w.beginObject().key("name").text(b.name).key("from").real(b.from).key("to").real(b.to).endObject();
    w.endArray().endObject().print();
    return;
  }
  std::printf("%s\n%s against %s\n", r.title.c_str(), r.yTitle.c_str(), r.xTitle.c_str());
  // The headers are cut to 10 and 12 characters so that they line up with the %10.4f and %12.5g
  // columns below.
  std::printf("%10s", r.xTitle.substr(0, 10).c_str());
  for (const SpanaSeries& s : r.series) std::printf(" %12s", s.name.substr(0, 12).c_str());
  std::printf("\n");
  for (std::size_t p = 0; p < r.x.size(); ++p) {
    std::printf("%10.4f", r.x[p]);
    for (const SpanaSeries& s : r.series) r.converged[p] ? std::printf(" %12.5g", s.y[p]) : std::printf(" %12s", "");
    std::printf("\n");
  }
  for (const SpanaSolidBand& b : r.solidBands) std::printf("%s present from %g to %g\n", b.name.c_str(), b.from, b.to);
  if (r.failedPoints() > 0) std::printf("Did not converge at %d points\n", r.failedPoints());
}

// JSON lists every grid cell, y in the outer loop and x in the inner one, so the rows number
// grid*grid in y-major order. The table instead prints one summary line per labelled region.
void printPredominance(const PredominanceResult& r, bool json) {
  if (json) {
    json::Writer w;
    w.beginObject().key("diagram").text("predominance").key("title").text(r.title);
    w.key("rule").text(predominanceRuleText(r.rule)).key("species").texts(r.species);
    w.key("columns").texts({r.xAxis.title, r.yAxis.title, "predominant"}).key("rows").beginArray();
    for (int iy = 0; iy < r.grid; ++iy)
      for (int ix = 0; ix < r.grid; ++ix) {
        w.beginArray().real(r.xs[static_cast<std::size_t>(ix)]).real(r.ys[static_cast<std::size_t>(iy)]);
        // A negative species index for a cell is written as null rather than looked up as a name.
        r.at(ix, iy) < 0 ? w.null() : w.text(r.name(ix, iy));
        w.endArray();
      }
    w.endArray().key("boundary").beginArray();
    for (const PredominanceBoundaryPoint& b : r.boundary) {
      w.beginArray().real(b.x).real(b.y);
      // Each side of a boundary point is an index into r.species, or null when it is negative.
      b.first < 0 ? w.null() : w.text(r.species[static_cast<std::size_t>(b.first)]);
      b.second < 0 ? w.null() : w.text(r.species[static_cast<std::size_t>(b.second)]);
      w.endArray();
    }
    w.endArray().endObject().print();
    return;
  }
  std::printf("%s\nPredominance of %s (%s): %s against %s, %d x %d points\n", r.title.c_str(), r.mainComponent.c_str(),
              predominanceRuleText(r.rule), r.yAxis.title.c_str(), r.xAxis.title.c_str(), r.grid, r.grid);
  // Each label gives a species, the number of grid cells it holds and a position to place its
  // name, not the individual cells.
  for (const PredominanceLabel& l : predominanceLabels(r))
    std::printf("%-24s %5d points, around %s %.3g, %s %.3g\n", r.species[static_cast<std::size_t>(l.species)].c_str(),
                l.cells, r.xAxis.title.c_str(), l.x, r.yAxis.title.c_str(), l.y);
  if (r.failedPoints > 0) std::printf("Did not converge at %d points\n", r.failedPoints);
}

}  // namespace

// Walks the options, checks the numbers and the size, reads the file, chooses between a
// predominance grid and a sweep, computes it, then writes the CSV, draws the plot and prints, in
// that order.
int runSpeciateSpana(const std::vector<std::string>& args) {
  SpanaOptions o;
  OptionWalker walker(args);
  while (walker.next()) {
    const std::string& a = walker.option();
    bool ok = true;
    if (a == "--points")
      ok = walker.value(o.points);
    else if (a == "--graph")
      ok = walker.value(o.graph);
    else if (a == "--grid")
      ok = walker.value(o.grid);
    else if (a == "--csv")
      ok = walker.value(o.csv);
    else if (a == "--plot")
      ok = walker.value(o.plot);
    else if (a == "--size")
      ok = walker.value(o.size);
    else if (a == "--json")
      o.json = true;
    else if (a == "--largest-share")
      o.largestShare = true;
    else if (a == "--help" || a == "-h")
      return usage(stdout), 0;
    else if (!a.empty() && a[0] != '-' && o.file.empty())
      o.file = a;
    else
      ok = false;
    // An unknown option, or an option missing its value, prints the usage and exits with 2.
    if (!ok) return usage(), 2;
  }
  if (o.file.empty()) return usage(), 2;
  SpanaSweepOptions sweepOptions;
  PredominanceOptions gridOptions;
  // An option not given leaves the default held by the option struct; a given one must lie within
  // its range.
  if (!o.points.empty() && !positive(o.points, 2, kSpanaMaxPoints, sweepOptions.points))
    return fail("--points is a number of points from 2 to " + std::to_string(kSpanaMaxPoints));
  if (!o.grid.empty() && !positive(o.grid, 2, 2000, gridOptions.grid))
    return fail("--grid is a number of points along each axis from 2 to 2000");
  if (o.largestShare) gridOptions.rule = PredominanceRule::LargestShare;
  if (!o.size.empty()) {
    // The size is split at the first 'x' or 'X': "1024x768" gives 1024 by 768, each side from 16
    // to 10000.
    const std::size_t x = o.size.find_first_of("xX");
    if (x == std::string::npos || !positive(o.size.substr(0, x), 16, 10000, o.width) ||
        !positive(o.size.substr(x + 1), 16, 10000, o.height))
      return fail("the size is WIDTHxHEIGHT in pixels");
  }
  std::optional<DiagramKind> kind;
  if (!o.graph.empty()) {
    // The name must be a known kind and also one of kDataFileGraphs; otherwise the message lists
    // the accepted names.
    kind = diagramKindFromName(o.graph);
    if (!kind || std::find(kDataFileGraphs.begin(), kDataFileGraphs.end(), *kind) == kDataFileGraphs.end())
      return fail("--graph of a data file is one of " + diagramKindNames(kDataFileGraphs));
  }
#ifndef ORVALE_DRAWING
  // Without drawing support, --plot is refused before the file is even read.
  if (!o.plot.empty()) return fail("this orvale was built without drawing");
#endif

  SpanaSystem system;
  // The reader's own message, naming the file and line, is returned with status 2.
  if (const SpanaOutcome read = readSpanaFile(o.file, system); !read) return fail(read.message);
  // An explicit --graph decides. Otherwise the file's plot line decides, and a file without a plot
  // line or with another diagram goes to the sweep.
  const bool predominance =
      kind ? *kind == DiagramKind::Predominance : system.plot && system.plot->diagram == SpanaDiagram::Predominance;
  if (predominance) {
    PredominanceResult r;
    if (const SpanaOutcome done = computePredominance(system, o.file, gridOptions, r); !done) return fail(done.message);
    // The CSV is written before the plot; a failed write returns 1 without drawing or printing.
    if (!o.csv.empty())
      if (std::string message = saveText(o.csv, predominanceCsv(r)); !message.empty()) return fail(message, 1);
#ifdef ORVALE_DRAWING
    if (!o.plot.empty()) {
      // The application lives to the end of the block. guiApplication gives null when one already
      // exists.
      const auto app = guiApplication<QApplication>();
      const QString message = plot::drawPredominance(r, QString::fromStdString(o.plot), QSize(o.width, o.height));
      // A drawing message starting with "Unknown" counts as bad input (2); any other counts as a
      // write failure (1).
      if (!message.isEmpty()) return fail(message.toStdString(), message.startsWith("Unknown") ? 2 : 1);
    }
#endif
    // --json always prints; otherwise output prints only when neither --csv nor --plot was given.
    // "--csv out.csv" alone prints nothing.
    if (o.json || (o.csv.empty() && o.plot.empty())) printPredominance(r, o.json);
    return 0;
  }
  // An empty kind leaves computeSpanaSweep to take the diagram from the file.
  sweepOptions.kind = kind;
  SpanaSweepResult r;
  if (const SpanaOutcome done = computeSpanaSweep(system, o.file, sweepOptions, r); !done) return fail(done.message);
  if (!o.csv.empty())
    if (std::string message = saveText(o.csv, spanaSweepCsv(r)); !message.empty()) return fail(message, 1);
#ifdef ORVALE_DRAWING
  if (!o.plot.empty()) {
    const auto app = guiApplication<QApplication>();
    const QString message = plot::drawSpanaSweep(r, QString::fromStdString(o.plot), QSize(o.width, o.height));
    if (!message.isEmpty()) return fail(message.toStdString(), message.startsWith("Unknown") ? 2 : 1);
  }
#endif
  if (o.json || (o.csv.empty() && o.plot.empty())) printSweep(r, o.json);
  return 0;
}

}  // namespace orvale
