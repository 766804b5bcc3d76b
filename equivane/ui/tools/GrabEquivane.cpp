// Development tool: writes PNG pictures of the speciation program's main
// window, for looking at them. Usage: grab_equivane OUT_FOLDER (run it with
// QT_SCALE_FACTOR=1.25, or QT_FONT_DPI=120, for a 120 dots-per-inch screen).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdio>
#include <string>

#include "correct/CorrectionWindows.h"
#include "main/fmSpMain.h"
#include "platform/GrabTool.h"
#include "platform/HelpWindow.h"

namespace {

// A metal experiment with the ligand's protonation constants, as the query
// program hands it over.
const char* const kBlock =
    "FullOrvale\r\nGlycine (aminoacetic acid)\r\nCu 2+\r\n8.15\r\n15.03\r\n\r\n\r\n\r\n\r\n"
    " 25.0 C, I = 0.1 M KNO3 \r\n glass electrode \r\n"
    "H+\r\n9.57\r\n12.00\r\n\r\n\r\n\r\n\r\n 25.0 C, I = 0.1 M KNO3 \r\n  \r\n";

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

  // The help window the help button opens.
  window.SpeedButton5Click();
  grab(platform::HelpWindow::instance(), out, "equivane_help");
  return 0;
}
