// The optional companion programs of the speciation program: the titration
// simulators and the tutorial.
// They are separate programs, looked for at fixed places relative to the
// current folder and beside the running program.
#pragma once

#include <QString>
#include <QStringList>

namespace equivane::ui {

struct Companion {
  const char* program;  // executable name
  const char* title;    // how the messages name it
  // Places relative to the current folder, in the order they are tried.
  QStringList places;
};

// "acidsim", "metsim", "lessons".
Companion acidsim();
Companion metsim();
Companion lessons();
// The order in which the start-up looks for a companion whose button is
// shown only when it is there.
QStringList startUpPlaces(const Companion& companion);

// The first place that holds an executable file: each place relative to
// `currentDir`, then the program's name in `programDir`. Empty when none.
QString findCompanion(const QStringList& places, const QString& program, const QString& currentDir,
                      const QString& programDir);

// The message shown when a companion is asked for and is not there.
QString missingCompanionText(const Companion& companion);

}  // namespace equivane::ui
