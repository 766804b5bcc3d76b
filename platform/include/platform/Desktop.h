// Starting the desktop's tools and opening help pages.
#pragma once

#include <QString>

namespace platform {

// The desktop's text editor (through the desktop's "open" on a new or given
// text file). Without a file it opens the notes file (notesFile), made empty
// when it is not there. Returns false when nothing could be started.
bool startTextEditor(const QString& file = {});
// The user's own scratch file for notes: orvale-notes.txt in the user's
// runtime folder ($XDG_RUNTIME_DIR), else in the user's cache folder
// (~/.cache/orvale); never in the shared temporary folder.
QString notesFile();
// Removes the notes file when nothing was written into it; the program calls
// it when it ends (startTextEditor arranges that). Notes the user wrote stay
// until the runtime folder goes with the session.
void removeEmptyNotesFile();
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
