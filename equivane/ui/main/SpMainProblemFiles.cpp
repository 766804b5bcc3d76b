// The main window's problem files beyond the data file: the package's own
// problem file (.spj) and PyES projects (.json) open by their content, and
// "Save" writes the format the name's extension gives (.spc, .spj, .json),
// with a note on what that format could not hold. Spana data files (.dat)
// open into the grids where they can and always into their diagram window;
// "Add Hydrolysis Species" takes a metal's hydrolysis from them.
#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QStringList>

#include "equivane/HydrolysisSpecies.h"
#include "equivane/ProblemFiles.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileProblem.h"
#include "main/fmSpMain.h"
#include "results/SpanaDiagramWindow.h"
#include "titration/TitrationDataWindow.h"

namespace {

std::string enginePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What the window tells after a file was taken: the notes, one a line.
std::string notesText(const std::vector<std::string>& notes) {
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : "\n") + note;
  return text;
}

}  // namespace

bool TSpMain::isProblemDocument(const QString& path) {
  const std::optional<equivane::ProblemFormat> format = equivane::formatForExtension(enginePath(path));
  if (format && *format != equivane::ProblemFormat::Spc) return true;
  // A JSON file under another name is still read by its content.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray start = f.read(256).trimmed();
  return start.startsWith('{');
}

bool TSpMain::openProblemDocument(const QString& path) {
  equivane::ProblemDocument document;
  document.settings = pending_;
  const equivane::FileOutcome outcome = equivane::openProblemFile(enginePath(path), document);
  if (!outcome.ok) {
    inform(outcome.message, platform::Severity::Error);
    return false;
  }
  takeDocument(document, path);
  if (!outcome.notes.empty()) inform(notesText(outcome.notes));
  return true;
}

void TSpMain::takeDocument(const equivane::ProblemDocument& document, const QString& path) {
  session_->problem = document.problem;
  session_->problem.fromDatabase = false;
  pending_ = document.settings;
  pyesOrigin_ = document.pyesOrigin;
  session_->referenceReactant = document.referenceReactant;
  // The file's range and points are the next calculation's.
  if (pending_.mode == equivane::CalculationMode::PhRange || pending_.mode == equivane::CalculationMode::PxRange) {
    rangeX0_ = pending_.x0;
    rangeX1_ = pending_.x0 + (pending_.points - 1) * pending_.dx;
  }
  datapointsLabel_->setText(QString::number(pending_.points));
  titrationData_->setData(document.potentiometry);
  shownAfterOpening(path);
}

equivane::ProblemDocument TSpMain::documentToSave(bool& ok) {
  ok = false;
  equivane::ProblemDocument document;
  equivane::SweepSettings settings = session_->calculationDone ? session_->settings : pending_;
  // A titration being set up is saved as it stands in its panel.
  if (titrationPanel_->isVisible()) {
    if (const std::string message = readTitrationPanel(settings); !message.empty()) {
      inform(message, platform::Severity::Error);
      return document;
    }
  }
  document.problem = session_->problem;
  if (const std::string message = equivane::establishExactValues(document.problem); !message.empty()) {
    inform(message, platform::Severity::Error);
    return document;
  }
  document.settings = settings;
  document.referenceReactant = session_->referenceReactant;
  document.pyesOrigin = pyesOrigin_;
  document.potentiometry = titrationData_->data();
  ok = true;
  return document;
}

bool TSpMain::saveProblemDocument(const QString& path) {
  bool ok = false;
  equivane::ProblemDocument document = documentToSave(ok);
  if (!ok) return false;
  const equivane::FileOutcome outcome = equivane::saveProblemFile(enginePath(path), document);
  if (!outcome.ok) {
    inform(outcome.message, platform::Severity::Error);
    return false;
  }
  session_->problem.fileName = enginePath(path);
  saveAction_->setEnabled(true);
  datafilelabel_->setText(QFileInfo(path).fileName());
  if (!outcome.notes.empty()) inform(notesText(outcome.notes));
  return true;
}

// ---- Spana data files ----

bool TSpMain::isSpanaPath(const QString& path) {
  return path.endsWith(QString::fromLatin1(equivane::kSpanaExtension), Qt::CaseInsensitive);
}

bool TSpMain::openSpanaFile(const QString& path) {
  const std::string name = enginePath(path);
  equivane::SpanaSystem system;
  if (const equivane::SpanaOutcome read = equivane::readSpanaFile(name, system); !read) {
    inform(read.message, platform::Severity::Error);
    return false;
  }
  equivane::ProblemDocument document;
  document.settings = pending_;
  const equivane::SpanaOutcome made = equivane::problemFromSpana(system, name, document);
  if (made) {
    takeDocument(document, path);
    // Saving goes through "Save As": the data file keeps its own layout
    // unless it is chosen again.
    session_->problem.fileName.clear();
    saveAction_->setEnabled(false);
  }
  const bool drawn = spanaDiagram_->showSystem(system, path);
  if (drawn) {
    spanaDiagram_->show();
    spanaDiagram_->raise();
  }
  if (!made && drawn)
    inform(made.message + ".\nThe file's diagrams are shown; the grids keep the problem they held.");
  else if (!made)
    inform(made.message, platform::Severity::Error);
  return made.ok || drawn;
}

bool TSpMain::saveSpanaFile(const QString& path) {
  bool ok = false;
  const equivane::ProblemDocument document = documentToSave(ok);
  if (!ok) return false;
  equivane::SpanaSystem system;
  equivane::SpanaOutcome outcome = equivane::spanaFromProblem(document, enginePath(path), system);
  if (outcome) outcome = equivane::saveSpanaFile(enginePath(path), system);
  if (!outcome) {
    inform(outcome.message, platform::Severity::Error);
    return false;
  }
  datafilelabel_->setText(QFileInfo(path).fileName());
  return true;
}

// ---- Add Hydrolysis Species ----

void TSpMain::AddHydrolysisClick() {
  if (!problemShown_) return;
  const QString chosen = chooseFile(SpFileDialog::Hydrolysis);
  if (chosen.isEmpty()) return;
  // A file chosen in a folder of data files offers the folder's metals, its own first.
  const QFileInfo info(chosen);
  const QString where = info.isDir() ? chosen : info.absolutePath();
  std::vector<equivane::HydrolysisSource> sources;
  std::vector<std::string> skipped;
  if (const equivane::SpanaOutcome found = equivane::hydrolysisSources(enginePath(where), sources, skipped); !found) {
    inform(found.message, platform::Severity::Error);
    return;
  }
  if (!info.isDir()) {
    std::stable_partition(sources.begin(), sources.end(), [&](const equivane::HydrolysisSource& s) {
      return QFileInfo(QFile::decodeName(s.path.c_str())) == info;
    });
    if (sources.empty() || QFileInfo(QFile::decodeName(sources.front().path.c_str())) != info) {
      // The chosen file offers nothing (or could not be read): say why.
      std::vector<equivane::HydrolysisSource> own;
      const equivane::SpanaOutcome single = equivane::hydrolysisSources(enginePath(chosen), own, skipped);
      inform(single.message, platform::Severity::Error);
      return;
    }
  }
  // The metal: the one of the problem when a file offers it, else the first.
  QStringList items;
  int current = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    items << QStringLiteral("%1   (%2)")
                 .arg(QString::fromStdString(sources[i].metal),
                      QFileInfo(QFile::decodeName(sources[i].path.c_str())).fileName());
  }
  for (std::size_t i = 0; i < sources.size() && current == 0; ++i)
    for (int k = 1; k < session_->problem.n; ++k)
      if (equivane::sameMetalIon(session_->problem.reactants[static_cast<std::size_t>(k)].name, sources[i].metal)) {
        current = static_cast<int>(i);
        break;
      }
  const int picked = chooseItem_ ? chooseItem_(QStringLiteral("Hydrolysis of which metal?"), items, current) : [&] {
    bool ok = false;
    const QString item =
        QInputDialog::getItem(this, QStringLiteral("Add Hydrolysis Species"),
                              QStringLiteral("Hydrolysis of which metal?"), items, current, false, &ok);
    return ok ? static_cast<int>(items.indexOf(item)) : -1;
  }();
  if (picked < 0 || picked >= static_cast<int>(sources.size())) return;
  if (!readGrids()) return;
  const equivane::HydrolysisSource& source = sources[static_cast<std::size_t>(picked)];
  equivane::HydrolysisMerge merge;
  const equivane::SpanaOutcome added =
      equivane::addHydrolysisSpecies(session_->problem, source.system, source.path, source.metal, merge);
  if (!added) {
    inform(added.message, platform::Severity::Warning);
    return;
  }
  fillGrids();
  showSolubilityState();
  updateModeButtons();
  hideRangePanels();
  if (!merge.notes.empty()) inform(notesText(merge.notes));
}
