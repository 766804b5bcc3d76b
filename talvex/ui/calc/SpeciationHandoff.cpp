/*
 * Locates the speciation program, builds the handoff block for one experiment and starts the
 * program detached with that block. When the program is not found, the user is asked for its
 * folder. The block goes on the clipboard, and also into QueryProgram::handoffFile when that is
 * set. Every failure is reported through program.dialogs, and the caller gets true only when a
 * process was started.
 */
#include "calc/SpeciationHandoff.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/calc/Handoff.h"
#include "textkit/ReplacementFile.h"

namespace {

const QString kProgram = QStringLiteral("equivane");

}  // namespace

QString findEquivane(const QueryProgram& program) {
  return platform::findCompanion(kProgram, program.equivaneDir, program.equivaneBuildPath);
}

bool handOffToSpeciation(QueryProgram& program, std::int32_t record, QWidget* parent) {
  QString path = findEquivane(program);
  if (path.isEmpty()) {
    path = platform::chooseFileToOpen(parent, QStringLiteral("Speciation program not found"), program.equivaneDir,
                                      QStringLiteral("Speciation program (equivane)"));
    if (path.isEmpty()) return false;
    // The chosen folder is remembered before the runnable check, so it is kept even when the check
    // fails. Whatever file the user picked, the program run is kProgram in that folder.
    program.equivaneDir = QFileInfo(path).absolutePath();
    path = QDir(program.equivaneDir).filePath(kProgram);
    if (!platform::isRunnable(path)) return false;
  }
  talvex::calc::HandoffBlock block;
  std::string error;
  if (!talvex::calc::buildHandoffBlock(program.database, record, program.dialogs, block, error)) {
    program.dialogs.inform(error, platform::Severity::Warning);
    return false;
  }
  // The wait cursor covers only the clipboard, file and start steps. It is restored before any
  // dialog opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString text = platform::fromStored(block.text());
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
  QStringList arguments;
  // With no handoff file there is nothing to write, so starting depends only on startDetached.
  bool written = true;
  if (!program.handoffFile.isEmpty()) {
    textkit::WriteError failure;
    written = textkit::replaceFile(QFile::encodeName(program.handoffFile).toStdString(), text.toUtf8().toStdString(),
                                   failure);
    arguments << QStringLiteral("--handoff") << program.handoffFile;
  }
  // Short-circuit: the program is not started when the file write failed.
  const bool started = written && QProcess::startDetached(path, arguments);
  QApplication::restoreOverrideCursor();
  // A write failure takes precedence over a start failure. Either way the clipboard was already
  // filled above, which the start-failure message relies on.
  if (!written)
    program.dialogs.inform(
        "The data for the speciation program cannot be written to " + program.handoffFile.toStdString() + ".",
        platform::Severity::Warning);
  else if (!started)
    program.dialogs.inform("The speciation program " + path.toStdString() +
                               " cannot be started. The data are on the ClipBoard: start it yourself to use them.",
                           platform::Severity::Warning);
  return started;
}
