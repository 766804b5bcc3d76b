// Development tool: writes PNG pictures of the speciation program's result
// windows and graphs, and the graph exports (PNG, SVG, PDF), for looking at
// them. Usage: grab_results OUT_FOLDER (QT_SCALE_FACTOR=1.25 for a 120
// dots-per-inch screen).
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <cstdio>
#include <string>

#include "equivane/CalculationProblem.h"
#include "equivane/SpeciationSession.h"
#include "results/ResultWindows.h"
#include "results/ResultsEnvironment.h"
#include "results/ResultsLgGraphs.h"
#include "results/ResultsNewGraphs.h"
#include "results/ResultsTextWindows.h"
#include "platform/GrabTool.h"

namespace {

using namespace equivane;

// Copper, glycine and hydrogen, with copper hydroxide as a solid.
constexpr const char* kCopperGlycine =
    "Cu - glycine with Cu(OH)2\n3\nCu\n1.0\nglycine\n2.5\n6\n"
    "8.1, 1, 1, 0\n15.0, 1, 2, 0\n9.6, 0, 1, 1\n12.0, 0, 1, 2\n-8.0, 1, 0, -1\n-16.2, 1, 0, -2\n"
    "1\n8.67, 1, 0, -2\n";
// An amphoteric hydroxide: the two points exactly at saturation stall.
constexpr const char* kAmphoteric = "amphoteric M(OH)2\n2\nM\n1.0\n2\n-30.0, 1, -3\n-36.0, 1, -4\n1\n11.0, 1, -2\n";

// Reads the text into a fresh problem first, so a text that fails to read leaves the session's
// problem as it was. Returns true only when both the read succeeds and calculate() returns an
// empty value.
bool load(SpeciationSession& s, const char* text, double from = 2.0) {
  SpeciationProblem p;
  if (!readSpcText(p, text).ok) return false;
  s.problem = p;
  // Every problem loaded here gets these same comment lines, including the twelve-species and
  // amphoteric ones.
  s.problem.commentLines = {"Copper(2+) with glycinate, 25 C, I = 0.1 (KNO3)",
                            "Reference: a demonstration problem",
                            "Method: glass electrode",
                            "lg K1 8.1, lg B2 15.0",
                            "Protonation: lg K 9.6, 2.4",
                            "Hydrolysis: lg *K -8.0",
                            "Solubility: lg *Kso 8.67"};
  buildFormulas(s.problem);
  s.settings.mode = CalculationMode::PhRange;
  s.settings.x0 = from;
  s.settings.dx = 0.05;
  // With 201 points at 0.05 apart, the default start of 2.0 runs to 2.0 + 200 × 0.05 = 12.0, and
  // the amphoteric start of 4.0 runs to 14.0.
  s.settings.points = 201;
  s.referenceReactant = 1;
  return s.calculate().empty();
}

// Shows the window and lets pending events run before saving, so the picture holds the laid-out,
// painted window.
void grab(QWidget& w, const QString& file) {
  w.show();
  QApplication::processEvents();
  platform::savePicture(w, file);
}

}  // namespace

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  const QString out = platform::grabFolder(argc, argv);
  auto path = [&](const char* name) { return out + QLatin1Char('/') + QLatin1String(name); };

  SpeciationSession session;
  platform::SilentDialogs dialogs;
  // The windows are built on this session before anything is calculated; every later load() fills
  // that same session.
  ResultWindowSet windows(session, dialogs);
  if (!load(session, kCopperGlycine)) {
    std::fputs("grab_results: the problem did not calculate\n", stderr);
    return 1;
  }

  grab(windows.calculData(), path("calculated_data.png"));
  grab(windows.calculAcData(), path("actual_concentrations.png"));
  grab(windows.calculLgData(), path("lg_data.png"));
  grab(windows.otherData(), path("additional_data.png"));

  TNewGraphs& percent = windows.newGraphs();
  grab(percent, path("percent_graph.png"));
  percent.scrollBar1().setValue(120);
  // Beta editing is opened with the scroll bars moved, grabbed, then cancelled before the pie
  // legend is turned on.
  percent.EditBetasMenuClick();
  percent.scrollBarBn().setValue(80);
  grab(percent, path("percent_editing.png"));
  percent.CancelBetasClick();
  percent.PieLegendMenuClick();
  grab(percent, path("percent_pie_legend.png"));
  percent.Show3DMenuClick();
  grab(percent, path("percent_3d.png"));
  // Show3D and PieLegend are toggles, so the second call of each turns the view off again. The
  // selection pictures that follow show the plain graph.
  percent.Show3DMenuClick();
  percent.PieLegendMenuClick();
  percent.listBoxConc().item(1)->setSelected(true);
  // Each list item is selected and then handed to the click handler, as a user's click would be.
  percent.ListBoxConcClick(1);
  percent.listBoxConc().item(2)->setSelected(true);
  percent.ListBoxConcClick(2);
  grab(percent, path("percent_selection.png"));
  percent.ListBoxConcClick(percent.listBoxConc().count() - 1);
  percent.setBackgroundColour(QColor(255, 255, 200));
  grab(percent, path("percent_coloured_background.png"));
  // The background goes back to white so the panels and exports after it keep the usual look.
  percent.setBackgroundColour(Qt::white);
  percent.ClipboardMenuClick();
  grab(percent, path("percent_clipboard_panel.png"));
  // Each panel is opened, grabbed and closed with its own cancel before the next, so no picture
  // shows two panels.
  percent.ClipCancelBtnClick();
  percent.PrinterMenuClick();
  grab(percent, path("percent_printer_panel.png"));
  percent.CancelClick();
  percent.ZoomgraphsMenuClick();
  grab(percent, path("percent_zoom_panel.png"));
  percent.CancelInstClick();
  // The three files differ only in their suffix. A non-empty message is printed and the tool goes
  // on, so one failed format does not stop the others.
  for (const char* name : {"percent_export.png", "percent_export.svg", "percent_export.pdf"})
    if (const QString message = percent.exportGraph(path(name)); !message.isEmpty())
      std::fprintf(stderr, "%s\n", qPrintable(message));
  percent.hide();
  // The SVG read back, to see what a reader of it sees.
  QSvgRenderer svg(path("percent_export.svg"));
  // The image takes the SVG's own default size and starts white, so transparent parts read back as
  // white.
  QImage back(svg.defaultSize(), QImage::Format_ARGB32);
  back.fill(Qt::white);
  {
    // The painter lives in its own block so that it is destroyed, ending the painting, before the
    // image is saved.
    QPainter painter(&back);
    svg.render(&painter);
  }
  back.save(path("percent_export_svg_read_back.png"));

  TLgGraphs& lg = windows.lgGraphs();
  grab(lg, path("lg_graph.png"));
  lg.Show3DMenuClick();
  grab(lg, path("lg_3d.png"));
  lg.Show3DMenuClick();
  if (const QString message = lg.exportGraph(path("lg_export.svg")); !message.isEmpty())
    std::fprintf(stderr, "%s\n", qPrintable(message));
  lg.hide();
  grab(windows.lgSGraph(), path("lgs_graph.png"));
  windows.hideAll();

  // Twelve species: the pie grows with its legend.
  std::string twelve = "twelve species\n2\nL\n1.0\n12\n";
  // Species j has lg beta j with one L and j − 1 of the second reactant: j = 1 gives "1.0, 1, 0"
  // and j = 12 gives "12.0, 1, 11".
  for (int j = 1; j <= 12; ++j) twelve += std::to_string(j) + ".0, 1, " + std::to_string(j - 1) + "\n";
  twelve += "0\n";
  // A failure is only reported; the grabs below then show whatever the session holds after the
  // call.
  if (!load(session, twelve.c_str())) std::fputs("grab_results: the twelve species did not calculate\n", stderr);
  windows.newGraphs().PieLegendMenuClick();
  grab(windows.newGraphs(), path("percent_pie_legend_12.png"));
  windows.newGraphs().PieLegendMenuClick();
  windows.hideAll();

  // Points that did not converge.
  if (!load(session, kAmphoteric, 4.0)) std::fputs("grab_results: the amphoteric problem did not calculate\n", stderr);
  // The count of failed points goes to stderr to be checked against the failed-point pictures.
  std::fprintf(stderr, "grab_results: %d points did not converge\n", session.solver.result().failedPoints());
  grab(windows.newGraphs(), path("failed_percent_graph.png"));
  grab(windows.lgGraphs(), path("failed_lg_graph.png"));
  grab(windows.calculData(), path("failed_calculated_data.png"));
  if (const QString message = windows.newGraphs().exportGraph(path("failed_export.pdf")); !message.isEmpty())
    std::fprintf(stderr, "%s\n", qPrintable(message));
  windows.hideAll();

  // A titration: 25 mL of copper(II) with glycine and 2 mmol/L of strong
  // acid, titrated with 0.1 M NaOH.
  SpeciationProblem titration;
  // If this text does not read, the session keeps the amphoteric problem and settings, and
  // calculate() below runs on that.
  if (readSpcText(titration,
                  "Cu glycine titrated\n3\nCu\n1.0\ngly\n2.0\n4\n8.1, 1, 1, 0\n15.0, 1, 2, 0\n9.6, 0, 1, 1\n"
                  "12.0, 0, 1, 2\n0\n")
          .ok) {
    session.problem = titration;
    buildFormulas(session.problem);
    session.problem.titration.startVolume = 25.0;
    session.problem.titration.totalHydrogenMmol = 4.0;
    session.problem.reactants[session.problem.n].titrantMmol = -100.0;
    session.settings.mode = CalculationMode::Titration;
    session.settings.x0 = 0.0;
    // 201 points at 0.01 run x from 0.0 to 0.0 + 200 × 0.01 = 2.0.
    session.settings.dx = 0.01;
    session.settings.points = 201;
    session.referenceReactant = 2;
    session.problem = calculationProblem(session.problem, session.settings);  // water joins, as in the window
  }
  // Runs even when the read above failed; a failure is only reported.
  if (!session.calculate().empty()) std::fputs("grab_results: the titration did not calculate\n", stderr);
  grab(windows.newGraphs(), path("titration_percent_graph.png"));
  // Opens the titration curve window, which is grabbed next from the window set.
  windows.newGraphs().TitrationCurveMenuClick();
  grab(windows.titrationCurve(), path("titration_curve.png"));
  windows.hideAll();
  return 0;
}
