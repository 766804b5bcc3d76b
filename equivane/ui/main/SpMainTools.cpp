// The main window's tools: the calculator, the companion programs, help,
// the about box and the instructions.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "correct/CorrectionWindows.h"
#include "main/Companions.h"
#include "main/InputGrid.h"
#include "main/fmSpMain.h"
#include "platform/Desktop.h"

namespace {

// The help file: "Equivane.html" (any case) in the help folder beside the
// program, in the installed package, else in the source tree.
QString helpFile() { return platform::helpFile(QStringLiteral("Equivane.html"), QStringLiteral(ORVALE_HELP_DIR)); }

}  // namespace

// Hides each of the three companion buttons whose program cannot be found. The lookup searches the
// companion's start-up places, the current folder and the program's folder, and a button stays
// shown only when it returns a non-empty path. It works through toolActions_, so it must run after
// the tool bar is built.
void TSpMain::showCompanionButtons() {
  using namespace equivane::ui;
  const QString current = QDir::currentPath();
  const QString programDir = QCoreApplication::applicationDirPath();
  const auto present = [&](const Companion& c) {
    return !findCompanion(startUpPlaces(c), QString::fromLatin1(c.program), current, programDir).isEmpty();
  };
  setToolVisible("HLTitns", present(acidsim()));
  setToolVisible("MLTitns", present(metsim()));
  setToolVisible("LessonsTut", present(lessons()));
}

// Searches again at each click, here with the companion's own places, rather than trusting the
// button's visibility. An empty path reports the missing companion and starts nothing.
void TSpMain::startCompanion(const equivane::ui::Companion& companion) {
  const QString path = equivane::ui::findCompanion(companion.places, QString::fromLatin1(companion.program),
                                                   QDir::currentPath(), QCoreApplication::applicationDirPath());
  if (path.isEmpty()) {
    inform(equivane::ui::missingCompanionText(companion).toStdString());
    return;
  }
  // The wait cursor covers only the start and is restored before any warning, so the message box
  // never shows a busy cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool started = platform::startProgram(path);
  QApplication::restoreOverrideCursor();
  if (!started)
    inform(
        QStringLiteral("%1 (%2) could not be started.").arg(QString::fromLatin1(companion.title), path).toStdString(),
        platform::Severity::Warning);
}

// Gathers what the correction windows start from: the lg text of the chosen constants row, the
// problem's title and, when possible, that species' formula. With no problem shown or no species,
// the seed comes back empty.
CorrectionSeed TSpMain::correctionSeed() {
  CorrectionSeed seed;
  if (!problemShown_ || session_->problem.nSpec < 1) return seed;
  const equivane::TextGrid grid = konsGrid_->textGrid();
  // Rows below 1 or past the end fall back to row 1. With five rows, a current row of 0 or 7 gives
  // row 1, and a current row of 3 stays 3.
  const int row = konsGrid_->currentRow() >= 1 && konsGrid_->currentRow() < grid.rowCount ? konsGrid_->currentRow() : 1;
  // A grid of one row, or of fewer than two columns, still yields a seed, but one without lg text,
  // title or species.
  if (row >= grid.rowCount || grid.colCount < 2) return seed;
  seed.lgText = grid.at(row, 1);
  seed.title = edit1_->text().toStdString();
  // The species' formula from the grid as it stands, read into a copy: the
  // problem itself changes only when a calculation reads the grids.
  equivane::SpeciationProblem p = session_->problem;
  // The formula is taken only when readGrid's result is empty and the row is one of the copy's
  // nSpec species. buildFormulas fills the copy's formulas, and its own result is not used.
  if (equivane::readGrid(p, grid, konsGrid_->kind()).empty() && row <= p.nSpec) {
    (void)equivane::buildFormulas(p);
    seed.species = p.constants[row].formula;
  }
  return seed;
}

// Both correction buttons open their window from the same seed.
void TSpMain::TempVarBtnClick() { hoffcor_->open(correctionSeed()); }
void TSpMain::SpeedButton9Click() { davcor_->open(correctionSeed()); }
void TSpMain::LessonsTutClick() { startCompanion(equivane::ui::lessons()); }
void TSpMain::HLTitnsClick() { startCompanion(equivane::ui::acidsim()); }
void TSpMain::MLTitnsClick() { startCompanion(equivane::ui::metsim()); }

void TSpMain::SpeedButton7Click() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool started = platform::startCalculator();
  QApplication::restoreOverrideCursor();
  if (!started) inform("No calculator was found: install gnome-calculator, kcalc, galculator or xcalc.");
}

void TSpMain::SpeedButton5Click() {
  const QString file = helpFile();
  // A help file that is not found and one that fails to open give the same warning.
  if (file.isEmpty() || !platform::openHelp(file))
    inform("The help file Equivane.html was not found in the help folder.", platform::Severity::Warning);
}

void TSpMain::infobtnClick() {
  inform(
      "Equivane - Speciation - Calculation and Display\r\n"
      "Version 1.0\r\n"
      "\r\n"
      "Species distribution of metal ions and ligands in solution, calculated from overall formation constants "
      "and solubility products.\r\n"
      "Part of the Orvale package for solution chemists.");
}

// Shows the mode area too, even before a problem exists; HideInst puts that back.
void TSpMain::ShowInstClick() {
  instructions_->show();
  modeArea_->show();
}

void TSpMain::HideInstClick() {
  instructions_->hide();
  // Before a problem exists the start picture stands alone again.
  modeArea_->setVisible(problemShown_);
}
