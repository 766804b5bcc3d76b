/*
 * Draws the result graph of a solver's sweep into the plot's file at its pixel size through the
 * shared result-plot drawer, returning that drawer's message as a std::string.
 */
#include "SpeciatePlot.h"

#include <QApplication>
#include <memory>

#include "GuiApplication.h"
#include "equivane/plot/ResultPlot.h"

namespace orvale {

std::string drawSpeciatePlot(const SpeciatePlot& plot, const equivane::SpeciationProblem& problem,
                             const equivane::SweepSettings& settings, const equivane::EquilibriumSolver& solver,
                             int referenceReactant) {
  // Charts are graphics widgets: they need a QApplication (fonts and styles).
  const auto app = guiApplication<QApplication>();
  // The returned text is the caller's only sign of failure.
  const QString message =
      equivane::plot::drawResultPlot({problem, settings, solver, referenceReactant}, plot.graph,
                                     QString::fromStdString(plot.file), QSize(plot.width, plot.height));
  return message.toStdString();
}

}  // namespace orvale
