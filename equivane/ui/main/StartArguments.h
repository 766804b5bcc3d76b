// The speciation program's command line: a hand-off block from a file in
// place of the clipboard, or a data file to open.
//
//   equivane                  the hand-off from the clipboard, if it holds one
//   equivane --handoff FILE   the hand-off block held in FILE
//   equivane FILE             opens the data file FILE (.spc, or .spd holding a block)
//   equivane ... --print-grids   prints what the three grids hold after the start, and ends
#pragma once

#include <QString>
#include <QStringList>

namespace equivane::ui {

struct StartRequest {
  QString handoffFile;
  QString dataFile;
  bool printGrids = false;
  QString error;  // what is wrong with the command line; empty when nothing is
};

inline constexpr const char* kUsageText = "usage: equivane [--handoff FILE | FILE] [--print-grids]";

// `arguments` without the program's own name.
StartRequest parseStartArguments(const QStringList& arguments);

}  // namespace equivane::ui
