/*
 * Describes each companion program as an executable name, a title for messages and an ordered list
 * of places relative to the current folder, and finds where one is installed. findCompanion tries
 * each place against the current folder, then the bare name beside the running program.
 * startUpPlaces reorders the same places for the start-up search, and missingCompanionText lists
 * them when nothing is found.
 */
#include "main/Companions.h"

#include <QDir>
#include <QFileInfo>

namespace equivane::ui {

Companion acidsim() {
  return {"acidsim",
          "The acid/base titration simulator",
          {QStringLiteral("acidsim"), QStringLiteral("../equivane/acidsim"), QStringLiteral("equivane/acidsim")}};
}

Companion metsim() {
  return {"metsim",
          "The metal-ligand titration simulator",
          {QStringLiteral("metsim"), QStringLiteral("../equivane/metsim"), QStringLiteral("equivane/metsim")}};
}

Companion lessons() {
  return {"lessons",
          "The speciation tutorial",
          {QStringLiteral("lessons"), QStringLiteral("../tutorials/lessons"), QStringLiteral("tutorials/lessons")}};
}

QStringList startUpPlaces(const Companion& companion) {
  // The start-up looks in the other folders first and in the current folder last.
  QStringList places = companion.places;
  // With current-folder-first places such as {"acidsim", "../equivane/acidsim",
  // "equivane/acidsim"} the result is {"../equivane/acidsim", "equivane/acidsim", "acidsim"}; an
  // empty list is returned as it is.
  if (!places.isEmpty()) places.move(0, places.size() - 1);
  return places;
}

QString findCompanion(const QStringList& places, const QString& program, const QString& currentDir,
                      const QString& programDir) {
  const auto executable = [](const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
  };
  const QDir current(currentDir);
  for (const QString& place : places) {
    // cleanPath folds the "../" segments, and absoluteFilePath leaves an already absolute place
    // unchanged.
    const QString path = QDir::cleanPath(current.absoluteFilePath(place));
    if (executable(path)) return path;
  }
  // An empty programDir skips the search beside the program.
  if (!programDir.isEmpty()) {
    const QString beside = QDir(programDir).absoluteFilePath(program);
    if (executable(beside)) return beside;
  }
  return {};
}

QString missingCompanionText(const Companion& companion) {
  return QStringLiteral("%1 is not installed.\nLooked for: %2 (from the current folder) and %3 beside Equivane.")
      .arg(QString::fromLatin1(companion.title), companion.places.join(QStringLiteral(", ")),
           QString::fromLatin1(companion.program));
}

}  // namespace equivane::ui
