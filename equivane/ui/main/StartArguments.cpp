/*
 * Reads the command line in one pass into a StartRequest: --handoff takes the next word as its
 * file, --print-grids sets a flag, any other word starting with '-' is an error, and the first
 * plain word is the data file. The first problem stops the pass and is left in error, with the
 * fields read so far.
 */
#include "main/StartArguments.h"

namespace equivane::ui {

StartRequest parseStartArguments(const QStringList& arguments) {
  StartRequest request;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QStringLiteral("--handoff")) {
      if (i + 1 >= arguments.size()) {
        request.error = QStringLiteral("--handoff needs the name of a file holding the block");
        return request;
      }
      if (!request.handoffFile.isEmpty()) {
        request.error = QStringLiteral("only one --handoff file can be given");
        return request;
      }
      // Taking the next word with ++i keeps it from being read as an option or as the data file,
      // even when it starts with '-'.
      request.handoffFile = arguments[++i];
    } else if (a == QStringLiteral("--print-grids")) {
      request.printGrids = true;
    } else if (a.startsWith(QLatin1Char('-'))) {
      request.error = QStringLiteral("unknown option ") + a;
      return request;
    } else if (request.dataFile.isEmpty()) {
      request.dataFile = a;
    } else {
      request.error = QStringLiteral("only one data file can be opened");
      return request;
    }
  }
  if (!request.handoffFile.isEmpty() && !request.dataFile.isEmpty())
    request.error = QStringLiteral("give either --handoff FILE or a data file, not both");
  return request;
}

}  // namespace equivane::ui
