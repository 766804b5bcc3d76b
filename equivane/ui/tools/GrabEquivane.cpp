// Development tool: writes PNG pictures of the speciation program's main
// window and its Spana diagram window, for looking at them. Usage:
// grab_equivane OUT_FOLDER (run it with QT_SCALE_FACTOR=1.25, or
// QT_FONT_DPI=120, for a 120 dots-per-inch screen). The fraction diagram of
// the shared Copper(II) hydrolysis file is grabbed where ../shared (or
// ORVALE_SHARED_DIR) holds it.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "equivane/testing/SpanaSystems.h"
#include "correct/CorrectionWindows.h"
#include "main/fmSpMain.h"
#include "platform/GrabTool.h"
#include "platform/HelpWindow.h"
#include "results/SpanaDiagramWindow.h"

namespace {

// A metal experiment with the ligand's protonation constants, as the query
// program hands it over.
const char* const kBlock =
    "FullOrvale\r\nGlycine (aminoacetic acid)\r\nCu 2+\r\n8.15\r\n15.03\r\n\r\n\r\n\r\n\r\n"
    " 25.0 C, I = 0.1 M KNO3 \r\n glass electrode \r\n"
    "H+\r\n9.57\r\n12.00\r\n\r\n\r\n\r\n\r\n 25.0 C, I = 0.1 M KNO3 \r\n  \r\n";

// Iron(III) with sulfate: pH against lg total sulfate, 10 uM iron.
const char* const kIronSulfate =
    " 3, 9, 1, 0,\n"
    "H+\nFe 3+\nSO4 2-\n"
    "HSO4 -, 1.99, 1, 0, 1\n"
    "Fe(SO4) +, 4.04, 0, 1, 1\nFe(SO4)2 -, 5.38, 0, 1, 2\nFe(HSO4) 2+, 4.47, 1, 1, 1\n"
    "Fe(OH) 2+, -2.2, -1, 1, 0\nFe(OH)2 +, -5.71, -2, 1, 0\nFe(OH)4 -, -21.6, -4, 1, 0\n"
    "Fe2(OH)2 4+, -2.91, -2, 2, 0\nFe3(OH)4 5+, -6.3, -4, 3, 0\n"
    "Fe(OH)3 (s), -3.5, -3, 1, 0\n"
    "SO4 2-, H+, Fe 3+,\nLAV, 0 -6\nT, 1e-5\nLTV, -4 0\nFe(III)-SO4-H2O\n";

void grab(QWidget& window, const QString& folder, const char* name) {
  QApplication::processEvents();
  const QString file = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  platform::savePicture(window, file);
}

}  // namespace

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  const QString out = platform::grabFolder(argc, argv);

  platform::SilentDialogs dialogs;
  TSpMain window(dialogs);
  window.show();
  grab(window, out, "equivane_empty");

  if (window.startWithHandoff(kBlock) != equivane::HandoffResult::Loaded) {
    std::fprintf(stderr, "the hand-off block did not load\n");
    return 1;
  }
  grab(window, out, "equivane_handoff");
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("inputdata"));
  pages->setCurrentIndex(1);
  grab(window, out, "equivane_constants");
  pages->setCurrentIndex(2);
  window.SolubilBtnClick();
  grab(window, out, "equivane_solubility");
  window.SolubilBtnClick();
  pages->setCurrentIndex(0);

  window.CalcpHClick();
  grab(window, out, "equivane_ph_panel");
  window.pHRangeBtnClick();
  grab(window, out, "equivane_calculated");
  window.pXBtnClick();
  grab(window, out, "equivane_px_panel");
  window.pXacceptClick();
  grab(window, out, "equivane_px_range");
  window.CalcReactClick();
  grab(window, out, "equivane_conc_panel");
  window.pXCancelBtnClick();
  window.TitrationBtnClick();
  grab(window, out, "equivane_titration_panel");
  window.TitrationCancelBtnClick();
  window.PrecisionMenuClick();
  window.ShowInstClick();
  grab(window, out, "equivane_precision");

  // The corrections on the problem's second constant (lg beta of AB2).
  pages->setCurrentIndex(1);
  auto* constants = window.findChild<QTableWidget*>(QStringLiteral("KonsGrid"));
  constants->setCurrentCell(2, 1);
  window.TempVarBtnClick();
  window.hoffcor().findChild<QLineEdit*>(QStringLiteral("DHEdit"))->setText(QStringLiteral("-50.0"));
  window.hoffcor().CalcDHClick();
  grab(window.hoffcor(), out, "equivane_hoffcor");
  window.SpeedButton9Click();
  window.davcor().findChild<QLineEdit*>(QStringLiteral("Iedit"))->setText(QStringLiteral("0.1"));
  window.davcor().CalcI0Click();
  grab(window.davcor(), out, "equivane_davcor");
  window.hoffcor().close();
  window.davcor().close();

  // Spana data files: the predominance diagrams and a fraction diagram.
  QTemporaryDir files;
  const auto write = [&](const char* name, const char* text) {
    const QString path = files.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
    return path;
  };
  window.openDataFile(write("CuNH3.dat", equivane::testing::kCopperAmmoniaFull));
  window.spanaDiagram().resize(900, 640);
  grab(window.spanaDiagram(), out, "equivane_spana_cu_nh3");
  if (!window.spanaDiagram()
           .exportGraph(QDir(out).filePath(QStringLiteral("equivane_spana_cu_nh3_export.png")))
           .isEmpty())
    std::fprintf(stderr, "the predominance diagram was not exported\n");
  window.spanaDiagram().findChild<QComboBox*>(QStringLiteral("SolidRuleBox"))->setCurrentIndex(1);
  grab(window.spanaDiagram(), out, "equivane_spana_cu_nh3_largest_share");
  window.openDataFile(write("FeSO4.dat", kIronSulfate));
  grab(window.spanaDiagram(), out, "equivane_spana_fe_so4");
  const char* shared = std::getenv("ORVALE_SHARED_DIR");
  const QString copper = QString::fromLocal8Bit(shared ? shared : ORVALE_SOURCE_DIR "/../shared") +
                         QStringLiteral("/formats/spana/files/Copper(II).dat");
  if (QFile::exists(copper)) {
    window.openDataFile(copper);
    grab(window.spanaDiagram(), out, "equivane_spana_copper_fraction");
    grab(window, out, "equivane_spana_copper_grids");
  } else {
    std::fprintf(stderr, "no shared Copper(II).dat at %s: its diagram is left out\n", qPrintable(copper));
  }
  window.spanaDiagram().hide();

  // The help window the help button opens.
  window.SpeedButton5Click();
  grab(platform::HelpWindow::instance(), out, "equivane_help");
  return 0;
}
