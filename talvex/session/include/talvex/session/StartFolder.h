// The query program's start folder: the folder that holds its database folder
// ("OrvaleQuery" or "Talvex"). The query program and orvale find it by this
// one rule.
#pragma once

#include <string>

namespace talvex::session {

// Where the start folder is looked for.
struct StartFolderPlaces {
  std::string current;   // the current folder
  std::string userData;  // the user's data folder of the package: $XDG_DATA_HOME/orvale, ~/.local/share/orvale
  std::string demo;      // the demo databases: the installed package's, else the build tree's (may be empty)
};

// The places of the running program: the current folder, the user's data
// folder, and <prefix>/share/orvale/demo when the program runs from <prefix>/bin
// of an installed package, else `buildDemo`.
StartFolderPlaces startFolderPlaces(const std::string& buildDemo);

struct StartFolder {
  std::string folder;   // no trailing "/"
  bool found = false;   // the folder holds the database folder
  bool copied = false;  // the demo database was copied into the user's data folder just now
};

// The current folder when it holds the database folder; else the user's data
// folder, into which the demo database (with the files beside it, such as the
// pre-drawn structures' templates.sdf) is copied on first use so that its
// index files can be written there; the copy is made under a temporary name
// first, so a copy cut short is never taken for a database. The current
// folder, not found, when there is no database at all ("Use Database" then
// says what is missing).
StartFolder databaseStartFolder(const std::string& databaseFolder, const StartFolderPlaces& places);

}  // namespace talvex::session
