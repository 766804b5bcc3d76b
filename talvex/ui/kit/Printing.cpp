/*
 * Decides where each print job goes and draws the experiment list onto it. A setup choice (a
 * printer name with its page layout, or a PDF file) is kept in one static for the run. printTarget
 * ranks printToFile, that choice, the default printer and, last, a PDF file question.
 * choosePrinter applies the result to a QPrinter without a print dialog. printExperiments then
 * scales a painter from 96-per-inch units to the printer's resolution and hands the ranges to the
 * list renderer, which starts pages through the job's callback.
 */
#include "kit/Printing.h"

#include <QApplication>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#include "kit/QueryProgram.h"
#include "textkit/Text.h"

namespace {

// What "Printer Setup" chose, for the print jobs that follow: a printer and
// its page, or a PDF file.
struct PrinterChoice {
  QString printerName;
  QPageLayout layout;
  QString pdfFile;
};
// A function-local static shared by printerSetup and choosePrinter, empty until a setup is
// accepted.
std::optional<PrinterChoice>& printerChoice() {
  static std::optional<PrinterChoice> choice;
  return choice;
}

// A PDF file the user names; empty when cancelled.
QString askPdfFile(QueryProgram& program, QWidget* parent, const QString& caption) {
  QString file = QFileDialog::getSaveFileName(parent, caption, QString::fromStdString(program.state.WorkPath),
                                              QStringLiteral("PDF file (*.pdf)"));
  // "report" becomes "report.pdf"; a name already ending in ".PDF" is kept, since the test ignores
  // case.
  if (!file.isEmpty() && !file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
  return file;
}

}  // namespace

// printToFileSet wins even over a setup choice. Example: with no choice and printers installed the
// result is DefaultPrinter. AskPdfFile comes only when all three arguments are false.
PrintTarget printTarget(bool printerChosen, bool printersInstalled, bool printToFileSet) {
  if (printToFileSet) return PrintTarget::GivenPdfFile;
  if (printerChosen) return PrintTarget::ChosenInSetup;
  return printersInstalled ? PrintTarget::DefaultPrinter : PrintTarget::AskPdfFile;
}

void printerSetup(QueryProgram& program, QWidget* parent) {
  // The printer, its page, or a PDF file: chosen once for the jobs that follow.
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    const QString file = askPdfFile(program, parent, QStringLiteral("No printer is installed: print to a PDF file"));
    // The printer name stays empty and the layout is a default QPrinter's, so choosePrinter takes
    // the pdfFile branch. A cancelled file question keeps the earlier choice.
    if (!file.isEmpty()) printerChoice() = PrinterChoice{{}, QPrinter().pageLayout(), file};
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (const auto& chosen = printerChoice()) {
    // An empty name (an earlier PDF choice) leaves the dialog on the default printer but restores
    // the chosen page.
    if (!chosen->printerName.isEmpty()) printer.setPrinterName(chosen->printerName);
    printer.setPageLayout(chosen->layout);
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  if (dialog.exec() != QDialog::Accepted) return;
  // The print dialog can choose PDF output itself. That is stored as a PDF file with the printer
  // name cleared, so at most one of printerName and pdfFile is set.
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  printerChoice() = PrinterChoice{pdf ? QString() : printer.printerName(), printer.pageLayout(),
                                  pdf ? printer.outputFileName() : QString()};
}

bool choosePrinter(QueryProgram& program, QWidget* parent, QPrinter& printer) {
  const auto& chosen = printerChoice();
  QString file;
  switch (
      printTarget(chosen.has_value(), !QPrinterInfo::availablePrinters().isEmpty(), !program.printToFile.isEmpty())) {
    case PrintTarget::GivenPdfFile: file = program.printToFile; break;
    case PrintTarget::ChosenInSetup:
      // The layout applies to both a printer and a PDF target.
      printer.setPageLayout(chosen->layout);
      if (chosen->pdfFile.isEmpty()) {
        printer.setPrinterName(chosen->printerName);
        return true;
      }
      file = chosen->pdfFile;
      break;
    // No printer name is set, which relies on printExperiments passing a freshly constructed
    // QPrinter.
    case PrintTarget::DefaultPrinter: return true;  // a new QPrinter is the default printer
    case PrintTarget::AskPdfFile:
      file = askPdfFile(program, parent, QStringLiteral("No printer is installed: print to a PDF file"));
      if (file.isEmpty()) return false;
      break;
  }
  // Reached by GivenPdfFile, a PDF setup choice and an answered AskPdfFile.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  return true;
}

std::vector<std::string> summaryLines(const std::string& summary) {
  std::vector<std::string> lines;
  for (std::string_view line : textkit::splitLines(summary)) lines.emplace_back(line);
  while (!lines.empty() && textkit::trimBlanks(lines.back()).empty()) lines.pop_back();
  return lines;
}

bool printExperiments(QueryProgram& program, QWidget* parent, int first, int last,
                      const talvex::render::PrintHeaders& headers) {
  return printExperiments(program, parent, std::vector<talvex::display::PrintRange>{{first, last}}, headers);
}

bool printExperiments(QueryProgram& program, QWidget* parent, const std::vector<talvex::display::PrintRange>& ranges,
                      const talvex::render::PrintHeaders& headers) {
  QPrinter printer(QPrinter::HighResolution);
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
    // The page height in 96-per-inch units, cut to 17/20. Example: at 600 dpi the scale is 6.25,
    // and 6600 device pixels give 1056, then 1056 * 17 / 20 = 897.
    job.pageLimit = static_cast<int>(printer.pageRect(QPrinter::DevicePixel).height() / scale) * 17 / 20;
    job.font = {QString::fromStdString(program.state.PrintFont), program.state.PrintFontSize};
    ok = talvex::render::printList(job, program.database, program.query.experiments, ranges, headers) > 0;
    // end() always runs once begin succeeded, so the job is closed even when printList printed
    // nothing.
    ok = painter.end() && ok;
  }
  QApplication::restoreOverrideCursor();
  // A cancelled PDF question already returned false above, without this message.
  if (!ok) program.dialogs.inform("The experiments could not be printed.", platform::Severity::Warning);
  return ok;
}
