// Reading the query program's text export back into records: the published
// exports of the original database (printed to PDF), the files and clipboard
// text of our own export, and anything else that writes the same layout.
//
// The reader works on lines in Windows-1252 (the tables' code page: one byte
// a column); where a line came from is kept for the report. Every line is
// either placed into a record, taken as a line of the export's frame
// (headers, column headings, rules, legends) or listed as unplaced.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "talvex/db/Tables.h"

namespace talvex::importer {

// One line of input and where it stands: a line number of a text file, or a
// page and row of a PDF.
struct SourceLine {
  std::string text;  // Windows-1252, without the line break
  int line = 0;      // text file: line from 1; PDF: row on the page from 1
  int page = 0;      // PDF: page from 1; 0 for a text file
};

// "line 12" or "page 3, line 7".
std::string whereText(const SourceLine& l);

struct ExportLigand {
  std::string accession;  // OLDLIGID
  std::string empForm, suffix, shortName, cas;
  std::string name;  // stored line breaks as "\n"
  int line = 0;      // index into the lines read, of the ligand line
};

struct ExportExperiment {
  int record = 0;      // the experiment's record number in the exporting database
  std::string ligand;  // accession number of its ligand
  std::string metal;   // MFORM as written
  char method = ' ';   // 'A'.. or blank
  char medium = ' ';   // 'A'.. or blank
  std::string temp, conc;
  char calib = ' ';
  std::array<bool, 4> flags{};
  char iupac = '#';
  std::string k1, k2, b2;  // as stored: leading blanks kept, trailing ones dropped
  std::array<std::string, 4> beta;
  std::string comm1, comm2;
  std::string year, initials;
  int line = 0;      // index of the experiment line
  std::string text;  // the experiment's lines as read, joined by "\n" (for reports)
};

struct ExportReference {
  std::string year, initials;
  std::string authors;  // as printed (the first 40 characters of the stored authors)
  std::string journal;
  int line = 0;
};

struct ExportSection {
  int declared = -1;  // "Experiment list contains N experiments": N; -1 when the text has no header
  int line = 0;       // index of its first line
  std::vector<ExportExperiment> experiments;
  std::vector<ExportReference> references;
  bool cutAtLimit() const { return declared == 4999; }
};

struct UnplacedLine {
  int line = 0;  // index into the lines read
  std::string why;
};

struct ExportText {
  db::Edition edition = db::Edition::Full;
  bool editionKnown = false;  // a column heading was seen
  std::string dataVersion;    // from "Data version = ..."
  std::vector<ExportSection> sections;
  std::vector<ExportLigand> ligands;  // in the order first met
  std::vector<UnplacedLine> unplaced;
  std::vector<SourceLine> lines;  // the lines read, after rejoining printed continuations
};

struct ReadOptions {
  // Lines of a print were cut at this width and continued on the next printed
  // line (0: lines are whole, as in a text file).
  std::size_t printWidth = 0;
};

// The export in lines. False (with a message naming the file) when the text
// holds no export at all.
[[nodiscard]] bool readExportText(std::vector<SourceLine> lines, const std::string& fileName,
                                  const ReadOptions& options, ExportText& out, std::string& error);

// Lines of a text file's bytes: UTF-8 (with or without its byte-order mark)
// or Windows-1252, line breaks CR LF, LF or CR. False with a message naming
// the file for text in another encoding (UTF-16, UTF-32, bytes that are no
// text).
[[nodiscard]] bool textFileLines(const std::string& bytes, const std::string& fileName, std::vector<SourceLine>& lines,
                                 std::string& error);

// UTF-8 text as Windows-1252; characters the code page lacks become "?" and
// are counted in `lost` when given.
std::string windows1252FromUtf8(std::string_view utf8, int* lost = nullptr);

}  // namespace talvex::importer
