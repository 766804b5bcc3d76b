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

// The specification summary as the printed header's lines.
std::vector<std::string> summaryLines(const std::string& summary);

// Prints list positions first .. last as the printed list (hourglass
// meanwhile). False when cancelled or when printing failed (reported).
bool printExperiments(TalvexProgram& program, QWidget* parent, int first, int last,
                      const talvex::render::PrintHeaders& headers);
