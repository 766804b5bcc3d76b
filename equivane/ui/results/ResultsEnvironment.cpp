/*
 * Holds the shared questions the result windows ask: which printer, or which PDF file to print to;
 * which file to save to, with its suffix made sure; and where CSV text goes. Each question goes
 * through a replaceable hook.
 */
#include "results/ResultsEnvironment.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "equivane/ResultCsv.h"

// Three cases: a preset printToFile prints to that PDF with no question; no preset and no
// installed printer asks for a PDF name; otherwise the print dialog decides. Cancelling any
// question returns false.
bool ResultsEnvironment::choosePrinter(QWidget* parent, QPrinter& printer) {
  QString file = printToFile;
  if (file.isEmpty() && QPrinterInfo::availablePrinters().isEmpty())
    file = askFile(parent, QStringLiteral("No printer is installed: print to a PDF file"),
                   QStringLiteral("PDF file (*.pdf)"), QStringLiteral(".pdf"));
  else if (file.isEmpty()) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  if (file.isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  return true;
}

QString ResultsEnvironment::askFile(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& suffix) {
  if (!saveFileName) return {};
  QString file = saveFileName(parent, caption, filter);
  // The suffix check ignores case: "data" becomes "data.csv", while "DATA.CSV" stays as it is.
  if (!file.isEmpty() && !file.endsWith(suffix, Qt::CaseInsensitive)) file += suffix;
  return file;
}

void ResultsEnvironment::saveCsvAs(QWidget* parent, const QString& caption, const std::string& text) {
  const QString file =
      askFile(parent, caption, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"));
  if (file.isEmpty()) return;
  // saveText returns an empty string on success, so only a non-empty message is reported. A
  // cancelled name returns silently above.
  if (const std::string message = equivane::saveText(file.toStdString(), text); !message.empty())
    dialogs.inform(message, platform::Severity::Error);
}

std::string ResultsEnvironment::recalculate() { return session.recalculate(); }
