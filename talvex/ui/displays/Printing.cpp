/*
 * Keeps the printer and page layout accepted in the page set-up dialog for the rest of the run,
 * and applies them to every later job. A job goes to the printToFile PDF, to a PDF file the user
 * names when no printer is installed, or through the print dialog. printExperiments then scales a
 * painter from 96-per-inch screen units to the printer's resolution. It hands the ranges to the
 * list renderer, which starts pages through the job's newPage callback. Failed jobs are reported
 * with a warning; a cancelled choice returns false silently.
 */
#include "displays/Printing.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#include "program/TalvexProgram.h"
#include "textkit/Text.h"

namespace {

// What "Printer Setup" chose, for the print jobs that follow.
struct PrinterChoice {
  QString printerName;
  QPageLayout layout;
};
// A function-local static, made on the first call and kept until the program ends, so that setup
// and every job share one choice. It stays empty until a setup dialog is accepted.
std::optional<PrinterChoice>& printerChoice() {
  static std::optional<PrinterChoice> choice;
  return choice;
}

}  // namespace

void printerSetup(TalvexProgram& program, QWidget* parent) {
  // With no printer there is nothing for the page set-up dialog to set, so nothing is stored;
  // choosePrinter asks for a PDF file at print time instead.
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    program.dialogs.inform("No printer is installed: printing goes to a PDF file you name when you print.");
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // The dialog opens on the last accepted choice rather than on the system default.
  if (const auto& chosen = printerChoice()) {
    printer.setPrinterName(chosen->printerName);
    printer.setPageLayout(chosen->layout);
  }
  QPageSetupDialog dialog(&printer, parent);
  // Only an accepted dialog replaces the choice; cancelling keeps the earlier one, or none.
  if (dialog.exec() == QDialog::Accepted) printerChoice() = PrinterChoice{printer.printerName(), printer.pageLayout()};
}

bool choosePrinter(TalvexProgram& program, QWidget* parent, QPrinter& printer) {
  // The choice is applied before any PDF decision, so a PDF file also gets the chosen page layout
  // and the print dialog opens on it.
  if (const auto& chosen = printerChoice()) {
    printer.setPrinterName(chosen->printerName);
    printer.setPageLayout(chosen->layout);
  }
  QString file = program.printToFile;
  // printToFile takes precedence: with it set, that file is used without a question even where
  // printers exist. The file question comes only when printToFile is empty and no printer is
  // installed.
  if (file.isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
    file = QFileDialog::getSaveFileName(parent, QStringLiteral("No printer is installed: print to a PDF file"),
                                        QString::fromStdString(program.state.WorkPath),
                                        QStringLiteral("PDF file (*.pdf)"));
    if (file.isEmpty()) return false;
    // "report" becomes "report.pdf"; "REPORT.PDF" is kept as it is, since the test ignores case.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
  }
  // A file from either source reaches this point; the print dialog is only shown when no file was
  // given and a printer exists.
  if (!file.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  }
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

std::vector<std::string> summaryLines(const std::string& summary) {
  std::vector<std::string> lines;
  for (std::string_view line : textkit::splitLines(summary)) lines.emplace_back(line);
  while (!lines.empty() && textkit::trimBlanks(lines.back()).empty()) lines.pop_back();
  return lines;
}

bool printExperiments(TalvexProgram& program, QWidget* parent, int first, int last,
                      const talvex::render::PrintHeaders& headers) {
  // A single range is wrapped as a one-element list, so both overloads print through the same
  // path.
  return printExperiments(program, parent, std::vector<talvex::display::PrintRange>{{first, last}}, headers);
}

bool printExperiments(TalvexProgram& program, QWidget* parent, const std::vector<talvex::display::PrintRange>& ranges,
                      const talvex::render::PrintHeaders& headers) {
  QPrinter printer(QPrinter::HighResolution);
  // A cancelled choice returns before the hourglass and without the failure message.
  if (!choosePrinter(program, parent, printer)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPainter painter;
  bool ok = painter.begin(&printer);
  if (ok) {
    // The page is drawn in the screen's pixels (96 per inch), scaled up.
    const double scale = printer.resolution() / 96.0;
    painter.scale(scale, scale);
    talvex::render::PrintJob job;
    job.painter = &painter;
    job.newPage = [&printer] { return printer.newPage(); };
    // The page height in 96-per-inch units, cut to 17/20 of it. Example: at 1200 dpi the scale is
    // 12.5, and a page rect 13200 device pixels high gives 1056. That becomes 1056 * 17 / 20 = 897
    // in integer arithmetic.
    job.pageLimit = static_cast<int>(printer.pageRect(QPrinter::DevicePixel).height() / scale) * 17 / 20;
    job.font = {QString::fromStdString(program.state.PrintFont), program.state.PrintFontSize};
    // A count of zero from printList counts as a failure.
    ok = talvex::render::printList(job, program.database, program.query.experiments, ranges, headers) > 0;
    // end() runs even when printList failed, so the job is always closed; ok holds only if both
    // succeeded.
    ok = painter.end() && ok;
  }
  // The cursor is restored before the warning, so the message is not shown under the hourglass.
  QApplication::restoreOverrideCursor();
  if (!ok) program.dialogs.inform("The experiments could not be printed.", platform::Severity::Warning);
  return ok;
}
