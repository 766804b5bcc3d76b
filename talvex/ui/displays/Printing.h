// Printing from the query program's windows: the printer chosen in the print
// dialog, or a PDF file where no printer is installed.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "talvex/render/RecordPainter.h"

class QPrinter;
class QWidget;
class TalvexProgram;

// Sets up `printer`: with TalvexProgram::printToFile set, that PDF file
// without asking; with no printer installed, a PDF file the user names; else
// the print dialog. False when the user cancelled.
bool choosePrinter(TalvexProgram& program, QWidget* parent, QPrinter& printer);

// "Printer Setup": the system's page set-up dialog for the printer the
// print jobs then use; with no printer installed, a message that printing
// goes to a PDF file.
void printerSetup(TalvexProgram& program, QWidget* parent);

// The specification summary as the printed header's lines.
std::vector<std::string> summaryLines(const std::string& summary);

// Prints list positions first .. last as the printed list (hourglass
// meanwhile). False when cancelled or when printing failed (reported).
bool printExperiments(TalvexProgram& program, QWidget* parent, int first, int last,
                      const talvex::render::PrintHeaders& headers);
// The same for several ranges of list positions as one job (one header on
// the first page, the closing sections after the last range).
bool printExperiments(TalvexProgram& program, QWidget* parent, const std::vector<talvex::display::PrintRange>& ranges,
                      const talvex::render::PrintHeaders& headers);
