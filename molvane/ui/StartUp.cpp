/*
 * Turns the editor's command-line words into a StartRequest and finds the template file on disk.
 * Parsing stops at the first error, which the caller reports. The template search tries the
 * program folder before the data folder and matches the file name without regard to case.
 */
#include "StartUp.h"

#include <QCoreApplication>
#include <QDir>

#include "molvane/Templates.h"
#include "platform/Desktop.h"

namespace molvane::ui {

StartRequest parseStartArguments(const QStringList& arguments) {
  StartRequest request;
  // The loop ends at the first error, so later words are never read: for "a.mol b.mol --check",
  // parsing fails at b.mol and check stays false.
  for (qsizetype i = 0; i < arguments.size() && request.error.isEmpty(); ++i) {
    const QString& a = arguments[i];
    if (a == QStringLiteral("--check")) {
      request.check = true;
    } else if (a == QStringLiteral("--handoff")) {
      // The following word is taken as the file name through ++i, even when it starts with '-', so
      // it is never read as an option.
      if (i + 1 >= arguments.size())
        request.error = QStringLiteral("--handoff needs the name of the file to write the structure to");
      else if (!request.handoffFile.isEmpty())
        request.error = QStringLiteral("only one --handoff file can be given");
      else
        request.handoffFile = arguments[++i];
    } else if (a.startsWith(QLatin1Char('-'))) {
      request.error = QStringLiteral("unknown option ") + a;
    } else if (request.molFile.isEmpty()) {
      request.molFile = a;
    } else {
      request.error = QStringLiteral("only one molfile can be opened");
    }
  }
  return request;
}

QString findTemplateFile(const QString& programFolder, const QString& dataFolder) {
  const QString name = QString::fromLatin1(kTemplateFileName.data(), static_cast<qsizetype>(kTemplateFileName.size()));
  // Only regular files are listed, so a folder with the template's name does not match. The first
  // folder that holds the file wins.
  for (const QString& folder : {programFolder, dataFolder}) {
    if (folder.isEmpty()) continue;
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
      if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(entry);
  }
  return QDir(programFolder).filePath(name);
}

QString findTemplateFile() {
  return findTemplateFile(QCoreApplication::applicationDirPath(), platform::installedDataFolder());
}

}  // namespace molvane::ui
