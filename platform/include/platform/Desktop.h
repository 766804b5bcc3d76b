// Starting the desktop's tools and opening help pages.
#pragma once

#include <QString>

namespace platform {

// The desktop's text editor (through the desktop's "open" on a new or given
// text file). Returns false when nothing could be started.
bool startTextEditor(const QString& file = {});
// The first calculator found on the program search path (gnome-calculator,
// kcalc, galculator, xcalc); empty when there is none.
QString findCalculator();
bool startCalculator();
// A program next to the running one or on the search path, started without
// waiting; false when it is not there.
bool startProgram(const QString& name);
// A companion program's path: in the folder the user located it in (may be
// empty), beside the running program, at the path the build put it (may be
// empty), then on the program search path; empty when it is nowhere.
QString findCompanion(const QString& name, const QString& locatedDir, const QString& buildPath);
// The file exists and may be run.
bool isRunnable(const QString& path);

// The package's data: <prefix>/share/orvale when the program runs from
// <prefix>/bin of an installed package, else empty (the build tree).
QString installedDataFolder();
// A help file (its name in any case): in the help folder beside the program,
// in the installed package's help folder, else in `sourceHelpFolder` (the
// build tree's folder of help pages, for programs run from the build tree);
// empty when it is nowhere.
QString helpFile(const QString& name, const QString& sourceHelpFolder);
// The folder that holds help files, by the same search (for a program that
// opens several of them).
QString helpFolder(const QString& sourceHelpFolder);

// The start folder of the query program: the folder that holds its database
// folder (`databaseFolder`, "OrvaleQuery" or "Talvex"). The current folder
// when it holds one; else the user's data folder ($XDG_DATA_HOME/orvale,
// ~/.local/share/orvale), into which the demo database (installed, or
// `buildDemoFolder` of the build tree) is copied on first use so that its
// indexes can be written. The current folder when there is no database at
// all ("Use Database" then says what is missing). `copied` tells whether the
// demo database was copied just now.
QString databaseStartFolder(const QString& databaseFolder, const QString& buildDemoFolder, bool* copied = nullptr);

// Opens an HTML help file at a topic (its anchor) in the program's own help
// window (HelpWindow); an empty topic opens the contents. Returns false only
// when the file is missing.
bool openHelp(const QString& htmlFile, const QString& topic = {});

}  // namespace platform

#include <QIcon>

namespace platform {
// An icon of the desktop's theme (Adwaita when the desktop names none), by
// its standard name; the symbolic variant when the plain one is missing.
QIcon themeIcon(const QString& name);
}  // namespace platform
