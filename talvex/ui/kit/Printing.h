// Printing from the query program's windows: the printer chosen in the print
// dialog, or a PDF file where no printer is installed.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "talvex/render/RecordPainter.h"

class QPrinter;
class QWidget;
class QueryProgram;

// Where a print job goes, without a dialog: QueryProgram::printToFile when
// set (tests, scripts); else what "Printer Setup" chose (a printer or a PDF
// file); else the default printer; only with no printer installed is the user
// asked for a PDF file.
enum class PrintTarget { GivenPdfFile, ChosenInSetup, DefaultPrinter, AskPdfFile };
PrintTarget printTarget(bool printerChosen, bool printersInstalled, bool printToFileSet);

// Sets up `printer` for a job by printTarget. False when the user cancelled
// the PDF file question.
bool choosePrinter(QueryProgram& program, QWidget* parent, QPrinter& printer);

// "Printer Setup": the system's print dialog chooses the printer and page, or
// a PDF file, for the jobs that follow; with no printer installed, a PDF file.
void printerSetup(QueryProgram& program, QWidget* parent);

// The specification summary as the printed header's lines.
std::vector<std::string> summaryLines(const std::string& summary);

// Prints list positions first .. last as the printed list (hourglass
// meanwhile). False when cancelled or when printing failed (reported).
bool printExperiments(QueryProgram& program, QWidget* parent, int first, int last,
                      const talvex::render::PrintHeaders& headers);
// The same for several ranges of list positions as one job (one header on
// the first page, the closing sections after the last range).
bool printExperiments(QueryProgram& program, QWidget* parent, const std::vector<talvex::display::PrintRange>& ranges,
                      const talvex::render::PrintHeaders& headers);
