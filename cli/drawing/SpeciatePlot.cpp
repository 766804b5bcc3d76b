#include "SpeciatePlot.h"

#include <QApplication>
#include <memory>

#include "equivane/plot/ResultPlot.h"

namespace orvale {

namespace {

// Charts are graphics widgets, so they need a QApplication (fonts and
// styles), not only a QGuiApplication; without a display the offscreen
// platform serves.
std::unique_ptr<QApplication> widgetApplication() {
  if (QCoreApplication::instance()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "orvale";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

std::string drawSpeciatePlot(const SpeciatePlot& plot, const equivane::SpeciationProblem& problem,
                             const equivane::SweepSettings& settings, const equivane::EquilibriumSolver& solver,
                             int referenceReactant) {
  using equivane::plot::GraphKind;
  const GraphKind kind = plot.graph == "lg" ? GraphKind::Lg : plot.graph == "lgs" ? GraphKind::LgS : GraphKind::Percent;
  const auto app = widgetApplication();
  const QString message =
      equivane::plot::drawResultPlot({problem, settings, solver, referenceReactant}, kind,
                                     QString::fromStdString(plot.file), QSize(plot.width, plot.height));
  return message.toStdString();
}

}  // namespace orvale
