// Development tool: writes PNG pictures of "Titration Data" and "Refinement
// Results" after refining glycine from the README's example curve
// (docs/examples/glycine-titration.csv), for looking at them. Usage:
// grab_refinement OUT_FOLDER (QT_SCALE_FACTOR=1.25 for a 120 dots-per-inch
// screen).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>

#include "equivane/SpecSubs.h"
#include "platform/GrabTool.h"
#include "titration/TitrationDataWindow.h"

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  const QString out = platform::grabFolder(argc, argv);
  // The README's start values: lg beta 9.0 and 12.5.
  equivane::SpeciationProblem problem;
  if (!equivane::readSpcText(problem, "glycine\n2\ngly\n1.0\n2\n9.0, 1, 1\n12.5, 1, 2\n0\n").ok ||
      !equivane::establishValues(problem).empty())
    return 1;
  problem.titration.startVolume = 25.0;
  problem.titration.totalHydrogenMmol = 3.0;
  problem.reactants[2].titrantMmol = -100.0;
  platform::SilentDialogs dialogs;
  TitrationDataWindow panel(problem, dialogs);
  panel.chooseCsv = [] { return QStringLiteral(ORVALE_SOURCE_DIR "/docs/examples/glycine-titration.csv"); };
  panel.showPanel();
  panel.findChild<QPushButton*>(QStringLiteral("ReadCsv"))->click();
  panel.findChild<QLineEdit*>(QStringLiteral("EmfSigmaEdit"))->setText(QStringLiteral("0.1"));
  panel.findChild<QPushButton*>(QStringLiteral("RefineBtn"))->click();
  if (!panel.results().isVisible()) {
    std::fputs("grab_refinement: the refinement was refused\n", stderr);
    return 1;
  }
  QApplication::processEvents();
  platform::savePicture(panel, out + QStringLiteral("/titration_data.png"));
  platform::savePicture(panel.results(), out + QStringLiteral("/refinement_results.png"));
  return 0;
}
