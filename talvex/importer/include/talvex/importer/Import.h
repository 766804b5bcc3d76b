// Importing text exports into a database of either edition: the published
// exports of the original database (PDF prints of its text export), text
// files of our own export and the clipboard text, and folders of them.
//
// Experiments keep their original record numbers; ligands are taken once by
// accession number, references once by code, metals as written. A second
// import into the same folder adds what is new. The database is built in a
// new folder beside the target, with its index files, and swapped in at the
// end: a failure or a cancel leaves the target exactly as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "talvex/db/Tables.h"

namespace talvex::importer {

enum class StructureMode {
  Names,  // structures made from the ligands' names where OPSIN reads them
  None,
};

struct ImportOptions {
  db::Edition edition = db::Edition::Full;
  StructureMode structures = StructureMode::Names;
  // The command that runs OPSIN (names on standard input, SMILES out); empty:
  // Java with Debian's opsin.jar, where both are installed.
  std::vector<std::string> opsinCommand;
};

struct SectionReport {
  std::string where;  // line of its header
  std::string title;  // its summary line naming the metal, as written
  int declared = -1;  // from the header; -1 when the text has none
  int read = 0;       // experiment lines read
  int imported = 0;
  int alreadyPresent = 0;  // the same experiment is stored already
  int differing = 0;       // stored already with other content (kept as stored)
  bool cutAtLimit = false;
};

struct FileReport {
  std::string file;
  bool pdf = false;
  std::string edition;  // "full" or "mini": the export's edition
  std::vector<SectionReport> sections;
  int ligandsNew = 0, ligandsReused = 0;
  int metalsNew = 0, metalsReused = 0;
  int referencesNew = 0, referencesReused = 0;
  std::vector<std::string> unplaced;  // "page 3, line 7: why: the line"
  std::vector<std::string> notes;     // what the reader noticed beyond unplaced lines
  double seconds = 0;
};

struct Conflict {
  std::string file, where;
  int record = 0;
  std::string incoming, stored;  // the two experiments' texts
};

struct StructureReport {
  bool tried = false;
  bool available = false;  // OPSIN could be run
  std::string note;        // why there are no structures
  int ligands = 0;         // new ligands without a structure
  int fromNames = 0;       // named as they stand
  int fromPieces = 0;      // named by a synonym piece of the name
};

struct ImportReport {
  std::string database;  // the database folder
  std::vector<FileReport> files;
  std::vector<Conflict> conflicts;
  StructureReport structures;
  // The database after the import.
  int experiments = 0, ligands = 0, metals = 0, references = 0, authors = 0;
  double seconds = 0;
  bool cancelled = false;
  std::string error;         // the import did not happen; the target is as it was
  bool writeFailed = false;  // the error is the new database's writing, not the input
};

struct ImportProgress {
  // The file being read (1-based of total); also the steps after reading ("writing tables", "indexing").
  std::function<void(const std::string& what, int done, int total)> step;
  // Asked between steps and while reading; true stops the import.
  std::function<bool()> cancelRequested;
};

// The files an input names: a file itself, or a folder's *.pdf and *.txt
// files in name order. False with a message for an input that is missing.
[[nodiscard]] bool exportFiles(const std::vector<std::string>& inputs, std::vector<std::string>& files,
                               std::string& error);

// Imports the files into startDir/OrvaleQuery (full) or startDir/Talvex
// (mini). False with report.error (or report.cancelled) when nothing was
// changed.
[[nodiscard]] bool importExports(const std::vector<std::string>& inputs, const std::string& startDir,
                                 const ImportOptions& options, const ImportProgress& progress, ImportReport& report);

// The report as lines of UTF-8 text (per file and section, then totals).
std::vector<std::string> reportLines(const ImportReport& report);

}  // namespace talvex::importer
