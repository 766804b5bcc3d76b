// The main window's problem files beyond the data file: the package's own
// problem file (.spj) and PyES projects (.json) open by their content, and
// "Save" writes the format the name's extension gives (.spc, .spj, .json),
// with a note on what that format could not hold.
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QStringList>

#include "equivane/ProblemFiles.h"
#include "main/fmSpMain.h"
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
  if (!outcome.notes.empty()) inform(notesText(outcome.notes));
  return true;
}

bool TSpMain::saveProblemDocument(const QString& path) {
  equivane::ProblemDocument document;
  equivane::SweepSettings settings = session_->calculationDone ? session_->settings : pending_;
  // A titration being set up is saved as it stands in its panel.
  if (titrationPanel_->isVisible()) {
    if (const std::string message = readTitrationPanel(settings); !message.empty()) {
      inform(message, platform::Severity::Error);
      return false;
    }
  }
  document.problem = session_->problem;
  if (const std::string message = equivane::establishExactValues(document.problem); !message.empty()) {
    inform(message, platform::Severity::Error);
    return false;
  }
  document.settings = settings;
  document.referenceReactant = session_->referenceReactant;
  document.pyesOrigin = pyesOrigin_;
  document.potentiometry = titrationData_->data();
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
