/*
 * Builds a database folder of one edition from the printed exports given as PDF or text files, or
 * as folders holding them. `importExports` checks the target, then reads every file before
 * anything is written. It merges the existing tables and each file's records through `Merger`,
 * writes and indexes the result in a staging folder, and swaps that in by renaming. Each file adds
 * counts and notes to a shared `ImportReport`, which `reportLines` turns into printable lines.
 * Cancellation is checked between stages, and a stage that fails after writing has begun removes
 * the staging folder.
 */
#include "talvex/importer/Import.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Internal.h"
#include "pdftext/PrintedText.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/importer/ExportReader.h"
#include "talvex/session/UseDatabase.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace talvex::importer {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using textkit::trimmedOfBlanks;

// Elapsed wall time on the monotonic clock as fractional seconds, used for the per-file and total
// timings in the report.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A text of the tables' code page (Windows-1252) in UTF-8, for the report.
std::string utf8(std::string_view windows1252) {
  // Each input byte becomes one code point, so the result is never shorter than the input; bytes
  // below 0x80 come out unchanged.
  std::string out;
  for (const char c : windows1252)
    textkit::appendUtf8(out, textkit::windows1252CodePoint(static_cast<unsigned char>(c)));
  return out;
}

// The widths the tables give the fields an export fills.
struct Width {
  const char* what;
  std::size_t width;
};
// The name field's width depends on the suffix: a name with a suffix gets the full-name width less
// the suffix's 3 characters, and a name without one gets the whole width (see its use in
// `Merger::add`).
constexpr Width kEmpForm{"formula", 20}, kShortName{"short name", 15}, kCas{"CAS number", 11},
    kName{"name", db::kFullNameWidth - 3}, kWholeName{"name", db::kFullNameWidth}, kSuffix{"suffix", 3},
    kAccession{"accession number", 6}, kMetal{"metal", 20}, kTemp{"temperature", 5}, kConc{"ionic strength", 6},
    kConstant{"constant", 6}, kBeta{"constant text", 30}, kComment{"comment", 76}, kJournal{"journal", 40},
    kAuthors{"authors", 100}, kInitials{"initials", 3};

// Messages of "Use Database" while the new folder's index files are built.
struct CollectingDialogs : platform::SilentDialogs {
  // Each `inform` text is joined with "; ", so two messages "a" and "b" read "a; b"; this becomes
  // the failure text when the new folder cannot be opened.
  std::string messages;
  void inform(std::string_view text, platform::Severity) override {
    if (!messages.empty()) messages += "; ";
    messages += std::string(text);
  }
};

struct ReadExport {
  // The file as given, reported with conflicts.
  std::string path;
  // True when the content was recognised as PDF and read through its printed text rather than as
  // plain text lines.
  bool pdf = false;
  // Counted while PDF text is converted from UTF-8; text files are not converted and leave it at
  // zero.
  int charactersLost = 0;  // characters Windows-1252 lacks
  ExportText text;
};

// `out` is reset first, so a failed read leaves no partial data from an earlier call. The whole
// file is loaded into memory and sniffed by content, not by extension, then turned into source
// lines that keep their page and row. Errors come back in `error` with the path in front.
bool readExportFile(const std::string& path, ReadExport& out, std::string& error) {
  out = {};
  out.path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": the file cannot be opened";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string content = bytes.str();
  std::vector<SourceLine> lines;
  ReadOptions options;
  if (pdftext::looksLikePdf(content)) {
    out.pdf = true;
    pdftext::PrintedText printed;
    const pdftext::PdfResult r = pdftext::readPrintedText(content, path, printed);
    if (r.failure != pdftext::PdfFailure::None) {
      error = r.message;
      return false;
    }
    // The widest converted line sets the print width only when it exceeds 77 characters. For
    // example, a widest line of 80 gives a print width of 80, while a widest of 77 keeps the
    // reader's default.
    std::size_t widest = 0;
    for (const auto& l : printed.lines) {
      lines.push_back({windows1252FromUtf8(l.text, &out.charactersLost), l.row, l.page});
      widest = std::max(widest, lines.back().text.size());
    }
    // A line as wide as the print's widest went on in the next printed line.
    if (widest > 77) options.printWidth = widest;
  } else if (!textFileLines(content, path, lines, error)) {
    return false;
  }
  return readExportText(std::move(lines), path, options, out.text, error);
}

// Renders an experiment as one comparable line for conflict checks and reports. `ligand` is a
// 1-based index into `data.ligands` and `metal` is 0-based into `data.metals`; out-of-range values
// print "?". Fields the mini edition lacks appear only when `full` is set, so in the mini edition
// two records differing only there compare equal.
std::string experimentText(const demodb::Experiment& e, const demodb::Dataset& data, bool full) {
  std::string t = "(" + std::to_string(e.record) + ") ligand " +
                  (e.ligand >= 1 && e.ligand <= static_cast<int>(data.ligands.size())
                       ? "(" + data.ligands[static_cast<std::size_t>(e.ligand - 1)].oldLigId + ")"
                       : std::string("?")) +
                  " " +
                  (e.metal >= 0 && e.metal < static_cast<int>(data.metals.size())
                       ? data.metals[static_cast<std::size_t>(e.metal)].formula
                       : std::string("?"));
  if (full) t += std::string(" method ") + e.method + " calib " + e.calib + " eval " + e.iupac;
  t += std::string(" medium ") + e.medium + " temp " + e.temp + " conc " + e.conc;
  if (full) {
    t += " flags ";
    // Flag k prints the k-th letter of "TIHM" when set and '-' otherwise; flags {1,0,0,1} print
    // "T--M".
    for (int k = 0; k < 4; ++k) t += e.flags[k] ? "TIHM"[k] : '-';
    t += " ref " + e.year + e.initials;
  }
  // The export shows K1 and one of B2 and K2 (B2 where it is stored).
  if (!e.k1.empty()) t += " K1=" + e.k1;
  if (!e.b2.empty())
    t += " B2=" + e.b2;
  else if (!e.k2.empty())
    t += " K2=" + e.k2;
  for (const auto& b : e.beta)
    if (!b.empty()) t += " | " + b;
  if (!e.comm1.empty()) t += " | " + e.comm1;
  if (full && !e.comm2.empty()) t += " | " + e.comm2;
  return t;
}

// Folds the records of read exports into a data set.
class Merger {
 public:
  // The constructor indexes the data set already present, keyed by accession, formula,
  // year+initials and record number. With fewer than two metals, the list is replaced by the two
  // hydrogen-isotope entries. `endFile` at the end marks everything already present as from before
  // the first file, so it counts as reused.
  Merger(demodb::Dataset& data, db::Edition edition, ImportReport& report)
      : data_(data), full_(edition == db::Edition::Full), report_(report) {
    if (data_.metals.size() < 2) data_.metals = {{"H ", "H+"}, {"D ", "D+"}};
    for (std::size_t i = 0; i < data_.ligands.size(); ++i) ligands_[data_.ligands[i].oldLigId] = i;
    for (std::size_t i = 0; i < data_.metals.size(); ++i) metals_[data_.metals[i].formula] = static_cast<int>(i);
    for (std::size_t i = 0; i < data_.references.size(); ++i)
      references_[data_.references[i].year + data_.references[i].initials] = i;
    for (std::size_t i = 0; i < data_.experiments.size(); ++i) experiments_[data_.experiments[i].record] = i;
    endFile();
  }

  // Call once per read file, then call `endFile`. Ligands are merged first, so the experiments'
  // accessions can be resolved. Each section's references are merged before its experiments. An
  // experiment whose record number is already stored is never replaced: it counts as already
  // present when its rendered text matches, and otherwise becomes a conflict that keeps the stored
  // version.
  void add(ReadExport& file, FileReport& fr) {
    const ExportText& t = file.text;
    // Lines outside the file's text (negative or past the end) are reported as "end" rather than
    // indexed.
    const auto where = [&](int line) {
      return line >= 0 && line < static_cast<int>(t.lines.size()) ? whereText(t.lines[static_cast<std::size_t>(line)])
                                                                  : std::string("end");
    };
    const auto lineText = [&](int line) {
      return line >= 0 && line < static_cast<int>(t.lines.size()) ? t.lines[static_cast<std::size_t>(line)].text
                                                                  : std::string();
    };
    // Only adds a note when the value is longer than its field; the value itself is stored
    // unchanged.
    const auto tooWide = [&](int line, const Width& w, const std::string& value) {
      if (value.size() <= w.width) return;
      fr.notes.push_back(where(line) + ": the " + w.what + " \"" + utf8(value) + "\" is wider than its field (" +
                         std::to_string(w.width) + " characters): kept to its width");
    };
    for (const UnplacedLine& u : t.unplaced)
      fr.unplaced.push_back(where(u.line) + ": " + u.why + ": " + utf8(lineText(u.line)));
    if (file.charactersLost > 0)
      fr.notes.push_back(std::to_string(file.charactersLost) +
                         " characters the tables' code page (Windows-1252) lacks were stored as \"?\"");
    if (!full_ && t.edition == db::Edition::Full)
      fr.notes.push_back(
          "a full-edition export: the mini edition keeps no method, calibration, data flags, "
          "evaluation, references or second comment line");
    // The first file that names a data version sets it; later files cannot change it.
    if (!t.dataVersion.empty() && dataVersion.empty()) dataVersion = t.dataVersion;

    for (const ExportLigand& l : t.ligands) {
      // A ligand already known is skipped; only ligands stored before this file started count as
      // reused. One added earlier in the same file counts neither way.
      if (ligands_.count(l.accession)) {
        if (ligands_[l.accession] < firstNewLigandOfFile_) ++fr.ligandsReused;
        continue;
      }
      tooWide(l.line, kEmpForm, l.empForm);
      tooWide(l.line, kShortName, l.shortName);
      tooWide(l.line, kCas, l.cas);
      tooWide(l.line, l.suffix.empty() ? kWholeName : kName, l.name);
      tooWide(l.line, kSuffix, l.suffix);
      tooWide(l.line, kAccession, l.accession);
      demodb::Ligand n;
      n.key = l.accession;
      n.oldLigId = l.accession;
      n.empForm = l.empForm;
      n.shortName = l.shortName;
      n.cas = l.cas;
      n.fullName = l.name;
      n.acidForm = l.suffix;
      n.mini = !full_;
      ligands_[l.accession] = data_.ligands.size();
      data_.ligands.push_back(std::move(n));
      ++fr.ligandsNew;
    }

    // Per-file record of the metal formulas met, so `metalNumber` counts each reused metal once
    // per file rather than once per experiment.
    std::map<std::string, bool> metalsSeen;
    for (const ExportSection& s : t.sections) {
      SectionReport sr;
      sr.where = where(s.line);
      sr.declared = s.declared;
      sr.cutAtLimit = s.cutAtLimit();
      sr.read = static_cast<int>(s.experiments.size());
      // The title search needs a declared count (a section header) and at least two lines after
      // the header. It then looks at no more than the five lines that follow it.
      if (s.line >= 0 && s.line + 2 < static_cast<int>(t.lines.size()) && s.declared >= 0) {
        // The summary line naming the metal ("Metal : Cu++") where there is one.
        for (int k = s.line + 1; k < s.line + 6 && k < static_cast<int>(t.lines.size()); ++k) {
          const std::string l = trimmedOfBlanks(t.lines[static_cast<std::size_t>(k)].text);
          if (l.rfind("Metal : ", 0) == 0 || l.find(" metals : ") != std::string::npos) {
            sr.title = l;
            break;
          }
        }
      }
      if (s.declared >= 0 && s.declared != sr.read)
        fr.notes.push_back(sr.where + ": the section declares " + std::to_string(s.declared) + " experiments, " +
                           std::to_string(sr.read) + " were read");
      if (sr.cutAtLimit)
        fr.notes.push_back(sr.where +
                           ": the section holds 4999 experiments, the export's limit: the exporting "
                           "database may hold more for it");
      for (const ExportReference& r : s.references) {
        // The mini edition keeps no references, so the whole list is skipped.
        if (!full_) break;
        const std::string code = r.year + r.initials;
        if (references_.count(code)) {
          // A code added earlier in the same file is not counted again as reused.
          if (!newInFile_.count(code)) ++fr.referencesReused;
          continue;
        }
        tooWide(r.line, kJournal, r.journal);
        tooWide(r.line, kAuthors, r.authors);
        tooWide(r.line, kInitials, r.initials);
        demodb::Reference ref;
        ref.year = r.year;
        ref.initials = r.initials;
        ref.journal = r.journal;
        ref.authorField = r.authors;
        ref.authors = detail::authorNames(r.authors);
        references_[code] = data_.references.size();
        data_.references.push_back(std::move(ref));
        newInFile_.insert(code);
        ++fr.referencesNew;
      }
      for (const ExportExperiment& x : s.experiments) {
        demodb::Experiment e;
        e.record = x.record;
        // `at` rather than `[]`: an accession missing from the map throws instead of inserting a
        // default index. The stored value is 1-based, matching `experimentText`.
        e.ligand = static_cast<int>(ligands_.at(x.ligand)) + 1;
        e.metal = metalNumber(x.metal, fr, metalsSeen);
        tooWide(x.line, kMetal, x.metal);
        tooWide(x.line, kTemp, x.temp);
        tooWide(x.line, kConc, x.conc);
        for (const auto* k : {&x.k1, &x.k2, &x.b2}) tooWide(x.line, kConstant, *k);
        for (const auto& b : x.beta) tooWide(x.line, kBeta, b);
        tooWide(x.line, kComment, x.comm1);
        tooWide(x.line, kComment, x.comm2);
        e.medium = x.medium;
        e.temp = x.temp;
        e.conc = x.conc;
        e.k1 = x.k1;
        e.k2 = x.k2;
        e.b2 = x.b2;
        for (int k = 0; k < 4; ++k) e.beta[k] = x.beta[static_cast<std::size_t>(k)];
        e.comm1 = x.comm1;
        e.mini = !full_;
        if (full_) {
          e.method = x.method;
          e.calib = x.calib;
          for (int k = 0; k < 4; ++k) e.flags[k] = x.flags[static_cast<std::size_t>(k)];
          e.iupac = x.iupac;
          e.year = x.year;
          e.initials = x.initials;
          e.comm2 = x.comm2;
        } else {
          // Mini records keep no evaluation; a blank takes its place.
          e.iupac = ' ';
        }
        const auto known = experiments_.find(e.record);
        // Record numbers are the identity of experiments: a new number is appended and indexed at
        // once. A repeat later in the same run is therefore compared with this copy.
        if (known == experiments_.end()) {
          experiments_[e.record] = data_.experiments.size();
          data_.experiments.push_back(std::move(e));
          ++sr.imported;
          continue;
        }
        const demodb::Experiment& stored = data_.experiments[known->second];
        // Both sides render with the same data set and edition, so the comparison covers exactly
        // the fields `experimentText` shows.
        const std::string incoming = experimentText(e, data_, full_), storedText = experimentText(stored, data_, full_);
        if (incoming == storedText) {
          ++sr.alreadyPresent;
        } else {
          ++sr.differing;
          report_.conflicts.push_back({file.path, where(x.line), e.record, utf8(incoming), utf8(storedText)});
        }
      }
      // A reference the experiments cite that the file does not list (the original export listed the
      // reference its search landed on instead).
      if (full_) {
        // A set, so each missing code is noted once per section, in sorted order.
        std::set<std::string> missing;
        for (const ExportExperiment& x : s.experiments)
          if (!x.year.empty() && !references_.count(x.year + x.initials)) missing.insert(x.year + x.initials);
        for (const auto& code : missing)
          fr.notes.push_back(sr.where + ": experiments cite the reference " + code +
                             ", which no REFERENCES list holds");
      }
      fr.sections.push_back(std::move(sr));
    }
  }

  // The data version the first file to carry one gave; `importExports` uses it only when the
  // existing database has none.
  std::string dataVersion;

 private:
  // Returns the 0-based index of the metal with this exact formula, appending a new one when
  // unknown. A new metal's code is chosen by `detail::metalCode` so that it differs from every
  // code already in the list. It counts as new once and is then not counted as reused in the same
  // file.
  int metalNumber(const std::string& formula, FileReport& fr, std::map<std::string, bool>& seen) {
    const auto it = metals_.find(formula);
    const bool firstTime = !seen.count(formula);
    seen[formula] = true;
    if (it != metals_.end()) {
      // A metal this file added was counted as new when it was added.
      if (firstTime) ++fr.metalsReused;
      return it->second;
    }
    std::vector<std::string> taken;
    for (const auto& m : data_.metals) taken.push_back(m.code);
    data_.metals.push_back({detail::metalCode(formula, taken), formula});
    const int number = static_cast<int>(data_.metals.size()) - 1;
    metals_[formula] = number;
    ++fr.metalsNew;
    return number;
  }

 public:
  // What the next file finds is reused.
  void endFile() {
    // Ligands below this index existed before the next file starts; references it adds are
    // compared against a fresh `newInFile_`.
    firstNewLigandOfFile_ = data_.ligands.size();
    newInFile_.clear();
  }

  // The references in the order of the original reference table: newest year first, then by code.
  void finish() {
    // Year compares as text, descending: "1998" comes before "1985", and within one year initials
    // "AB" come before "CD". Call it once, after the last `add`; it reorders `data_.references`
    // without updating `references_`.
    std::sort(data_.references.begin(), data_.references.end(), [](const auto& a, const auto& b) {
      return a.year != b.year ? a.year > b.year : a.initials < b.initials;
    });
  }

 private:
  demodb::Dataset& data_;
  bool full_;
  ImportReport& report_;
  // Accession to index in `data_.ligands`.
  std::map<std::string, std::size_t> ligands_;
  // Formula to 0-based index in `data_.metals`.
  std::map<std::string, int> metals_;
  // Year+initials code to index in `data_.references`.
  std::map<std::string, std::size_t> references_;
  std::set<std::string> newInFile_;
  // Record number to index in `data_.experiments`.
  std::map<int, std::size_t> experiments_;
  std::size_t firstNewLigandOfFile_ = 0;
};

// A progress without a cancel callback never cancels.
bool cancelled(const ImportProgress& p) { return p.cancelRequested && p.cancelRequested(); }

// The step callback is optional; stages without a count pass 0 of 0.
void stepTo(const ImportProgress& p, const std::string& what, int done, int total) {
  if (p.step) p.step(what, done, total);
}

// Files the program derives from the tables (built again in the new folder).
bool derivedFile(const fs::path& p) {
  // Compared in lower case, so ".NSX" and "Publications.DBF" match too. These files are left
  // behind and made again by the indexing step.
  const std::string ext = textkit::lowerAscii(p.extension().string());
  const std::string name = textkit::lowerAscii(p.filename().string());
  return ext == ".nsx" || ext == ".ia" || name == "publications.dbf" || name == "ligscreen.bin";
}

}  // namespace

// `files` is cleared first. A folder contributes its .pdf and .txt files, in any letter case and
// sorted by path, and fails when it holds none. A named file is taken whatever its extension. Any
// input that is neither a file nor a folder fails the whole call, with that input in `error`.
bool exportFiles(const std::vector<std::string>& inputs, std::vector<std::string>& files, std::string& error) {
  files.clear();
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      std::vector<std::string> found;
      for (const auto& entry : fs::directory_iterator(input, ec)) {
        const std::string ext = textkit::lowerAscii(entry.path().extension().string());
        if (entry.is_regular_file(ec) && (ext == ".pdf" || ext == ".txt")) found.push_back(entry.path().string());
      }
      if (ec) {
        error = input + ": the folder cannot be read (" + ec.message() + ")";
        return false;
      }
      std::sort(found.begin(), found.end());
      if (found.empty()) {
        error = input + ": the folder holds no export files (*.pdf, *.txt)";
        return false;
      }
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(input, ec)) {
      files.push_back(input);
    } else {
      error = input + ": no such file or folder";
      return false;
    }
  }
  if (files.empty()) {
    error = "no export files given";
    return false;
  }
  return true;
}

bool importExports(const std::vector<std::string>& inputs, const std::string& startDir, const ImportOptions& options,
                   const ImportProgress& progress, ImportReport& report) {
  // Every early return sets `report.error` through `fail`, or `report.cancelled`. `failWriting`
  // also sets `writeFailed` for failures once writing has begun.
  const auto t0 = Clock::now();
  report = {};
  const db::Edition edition = options.edition;
  const bool full = edition == db::Edition::Full;
  const std::string program = db::editionInfo(edition).programName;
  const fs::path start(startDir);
  // The database folder is the start folder plus the edition's program name, so the two editions
  // use different folders under one start folder.
  const fs::path target = start / program;
  report.database = target.string();
  const auto fail = [&](std::string message) {
    report.error = std::move(message);
    return false;
  };
  const auto failWriting = [&](std::string message) {
    report.writeFailed = true;
    return fail(std::move(message));
  };

  // The target: a writable start folder, and no database of the other edition in the way.
  std::error_code ec;
  if (!fs::is_directory(start, ec)) return fail(startDir + ": no such folder");
  if (::access(start.c_str(), W_OK) != 0) return fail(startDir + ": the folder is not writable");
  const bool existing = fs::is_directory(target, ec);
  if (existing) {
    const db::Edition other = full ? db::Edition::Mini : db::Edition::Full;
    // An experiment table of the other edition in the target folder refuses the import before any
    // file is read.
    if (xbase::fileExists((target / db::experimentTableFile(other)).string()))
      return fail(target.string() + " holds a database of the " + (full ? "mini" : "full") +
                  " edition: import into another folder or choose --edition " + (full ? "mini" : "full"));
    if (::access(target.c_str(), W_OK) != 0) return fail(target.string() + ": the folder is not writable");
  }

  std::vector<std::string> files;
  std::string error;
  if (!exportFiles(inputs, files, error)) return fail(error);

  // Read every file first: a file that is no export stops the import before anything is written.
  std::vector<ReadExport> read(files.size());
  // Reading all files up front means a bad or wrongly-edition file fails with the target
  // untouched; `report.files[i]` lines up with `read[i]` for the merge below.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (cancelled(progress)) {
      report.cancelled = true;
      return false;
    }
    stepTo(progress, files[i], static_cast<int>(i + 1), static_cast<int>(files.size()));
    const auto tf = Clock::now();
    if (!readExportFile(files[i], read[i], error)) return fail(error);
    // Only a full import rejects mini exports; a mini import takes full exports and notes what it
    // drops.
    if (full && read[i].text.edition == db::Edition::Mini)
      return fail(files[i] +
                  " is an export of the mini edition (Mini-Orvale, its column heading has no method, "
                  "calibration or reference): import it into the mini edition (--edition mini)");
    FileReport fr;
    fr.file = files[i];
    fr.pdf = read[i].pdf;
    fr.edition = read[i].text.edition == db::Edition::Full ? "full" : "mini";
    fr.seconds = secondsSince(tf);
    report.files.push_back(std::move(fr));
  }

  // The database as it is, then what the files add.
  demodb::Dataset data;
  std::string dataVersion;
  // The folder may exist without an experiment table, in which case the import starts from an
  // empty data set.
  if (existing && xbase::fileExists((target / db::experimentTableFile(edition)).string())) {
    stepTo(progress, "Reading the database in " + target.string(), 0, 0);
    if (!detail::readDatabase(target.string(), edition, data, dataVersion, error))
      return fail("The database in " + target.string() + " cannot be read: " + error);
  }
  // Ligands from this index on are the ones this import adds; only they are offered to the
  // structure naming.
  const std::size_t firstNew = data.ligands.size();
  Merger merger(data, edition, report);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const auto tf = Clock::now();
    // The file's lines are still needed here for its line references, and are released only after
    // `add`.
    merger.add(read[i], report.files[i]);
    merger.endFile();
    report.files[i].seconds += secondsSince(tf);
    read[i].text.lines.clear();
  }
  merger.finish();
  // The existing database's version wins over the files'.
  if (dataVersion.empty()) dataVersion = merger.dataVersion;
  // The tables are written in record order, whatever order the existing table and the files gave.
  std::sort(data.experiments.begin(), data.experiments.end(),
            [](const demodb::Experiment& a, const demodb::Experiment& b) { return a.record < b.record; });
  if (data.ligands.size() > 9999)
    return fail("The import would give more than 9999 ligands, which a database cannot hold");

  if (options.structures == StructureMode::Names) {
    stepTo(progress, "Making structures from the ligands' names", 0, 0);
    detail::nameStructures(data, firstNew, options.opsinCommand, progress.cancelRequested, report.structures);
  }
  if (cancelled(progress)) {
    report.cancelled = true;
    return false;
  }

  // The closing records of the metal table: spare records, then the data version.
  data.metals.push_back({"", "_Spare"});
  // These trailing records have formulas starting with '_', which is how the final metal count
  // leaves them out.
  if (!dataVersion.empty()) data.metals.push_back({"", "_Vn " + dataVersion});

  // Written into a new folder beside the target, indexed, then swapped in.
  const fs::path stage = start / (".orvale-import-" + std::to_string(::getpid()));
  fs::remove_all(stage, ec);
  const fs::path built = stage / program;
  const auto cleanUp = [&] {
    std::error_code ignored;
    fs::remove_all(stage, ignored);
  };
  stepTo(progress, "Writing the tables", 0, 0);
  demodb::WriteOptions wo;
  wo.edition = edition;
  // Structures are written only when some ligand has one, either from the existing tables or from
  // the naming step.
  wo.withStructures = std::any_of(data.ligands.begin(), data.ligands.end(),
                                  [](const demodb::Ligand& l) { return l.hasStructure || !l.storedStructure.empty(); });
  if (!demodb::writeDatabase(data, built.string(), wo, error)) {
    cleanUp();
    return failWriting("The new database cannot be written: " + error);
  }
  if (cancelled(progress)) {
    cleanUp();
    report.cancelled = true;
    return false;
  }
  stepTo(progress, "Building the index files", 0, 0);
  {
    // Opening the new folder through the normal startup path builds its index files. The block
    // closes the database and discards the temporary settings file before any file is moved.
    CollectingDialogs dialogs;
    session::StartupState state;
    db::Database database;
    db::SilentIndexProgress indexing;
    const fs::path settings = stage / "norwell.ini";
    session::initStartup(state, edition, stage.string() + "/", "help", settings.string(), dialogs);
    const auto opened = session::useDatabase(state, database, indexing, dialogs, {});
    database.closeAll();
    fs::remove(settings, ec);
    if (opened != session::UseDatabaseResult::Ready) {
      cleanUp();
      return failWriting("The new database cannot be used: " + dialogs.messages);
    }
    // The author count comes from the session state after indexing, not from the merged data set.
    report.authors = static_cast<int>(state.AuthorCount);
  }
  if (cancelled(progress)) {
    cleanUp();
    report.cancelled = true;
    return false;
  }
  // Files of the user's in the old folder (none of the tables or their indexes) go along.
  if (existing) {
    for (const auto& entry : fs::directory_iterator(target, ec)) {
      if (!entry.is_regular_file(ec) || derivedFile(entry.path())) continue;
      // A file the new database already holds is kept as written, not overwritten by the old copy.
      if (xbase::fileExists((built / entry.path().filename()).string())) continue;
      fs::copy_file(entry.path(), built / entry.path().filename(), ec);
      if (ec) {
        cleanUp();
        return failWriting("Cannot copy " + entry.path().string() + " into the new database: " + ec.message());
      }
    }
  }
  const fs::path old = stage / "previous";
  if (existing) {
    // The old folder moves into the staging folder, so a failed swap can put it back and success
    // removes it with the rest of `stage`.
    fs::rename(target, old, ec);
    if (ec) {
      cleanUp();
      return failWriting("Cannot move the database " + target.string() + " aside: " + ec.message());
    }
  }
  fs::rename(built, target, ec);
  if (ec) {
    std::error_code back;
    // Restores the previous database before the staging folder, and the new tables in it, are
    // removed.
    if (existing) fs::rename(old, target, back);
    cleanUp();
    return failWriting("Cannot put the new database in place of " + target.string() + ": " + ec.message());
  }
  cleanUp();

  report.experiments = static_cast<int>(data.experiments.size());
  report.ligands = static_cast<int>(data.ligands.size());
  report.metals = static_cast<int>(std::count_if(data.metals.begin(), data.metals.end(),
                                                 [](const demodb::Metal& m) { return m.formula.rfind('_', 0) != 0; }));
  report.references = static_cast<int>(data.references.size());
  report.seconds = secondsSince(t0);
  return true;
}

// One heading per file, then an indented line per section, the file's ligand, metal and reference
// counts, and its unplaced lines and notes. Conflicts follow, each on three lines, then the
// structure result, then a closing summary shown only when the import neither failed nor was
// cancelled.
std::vector<std::string> reportLines(const ImportReport& r) {
  std::vector<std::string> out;
  const auto n = [](int v) { return std::to_string(v); };
  for (const FileReport& f : r.files) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f s", f.seconds);
    out.push_back(f.file + " (" + (f.pdf ? "PDF" : "text") + ", " + f.edition + " edition, " + secs + ")");
    for (const SectionReport& s : f.sections) {
      std::string line = "  " + s.where + (s.title.empty() ? "" : " (" + s.title + ")") + ": ";
      line += s.declared >= 0 ? n(s.declared) + " declared, " : std::string("no header, ");
      line += n(s.read) + " read, " + n(s.imported) + " imported, " + n(s.alreadyPresent) + " already present";
      if (s.differing) line += ", " + n(s.differing) + " stored with other content (kept)";
      if (s.cutAtLimit) line += "; cut at the export's limit of 4999";
      out.push_back(line);
    }
    out.push_back("  ligands " + n(f.ligandsNew) + " new, " + n(f.ligandsReused) + " reused; metals " + n(f.metalsNew) +
                  " new, " + n(f.metalsReused) + " reused; references " + n(f.referencesNew) + " new, " +
                  n(f.referencesReused) + " reused");
    for (const auto& u : f.unplaced) out.push_back("  unplaced: " + u);
    for (const auto& note : f.notes) out.push_back("  note: " + note);
  }
  for (const Conflict& c : r.conflicts) {
    out.push_back("experiment " + n(c.record) + " (" + c.file + ", " + c.where +
                  ") differs from the stored one, which "
                  "is kept:");
    out.push_back("  file:   " + c.incoming);
    out.push_back("  stored: " + c.stored);
  }
  const StructureReport& s = r.structures;
  if (s.tried) {
    // A note from the naming step replaces the counts; with no note and no new ligands nothing is
    // printed, which also avoids dividing by zero.
    if (!s.note.empty()) {
      out.push_back("structures: " + s.note);
    } else if (s.ligands > 0) {
      char pct[64];
      // For example, 30 names read whole and 10 from pieces out of 50 new ligands print "40 of 50
      // … (80.0 %)".
      std::snprintf(pct, sizeof pct, " (%.1f %%)", 100.0 * (s.fromNames + s.fromPieces) / s.ligands);
      out.push_back("structures: " + n(s.fromNames + s.fromPieces) + " of " + n(s.ligands) +
                    " new ligands named by OPSIN" + pct + ", " + n(s.fromNames) + " from the whole name, " +
                    n(s.fromPieces) + " from a synonym piece");
    }
  }
  if (r.error.empty() && !r.cancelled) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f s", r.seconds);
    out.push_back(r.database + ": " + n(r.experiments) + " experiments, " + n(r.ligands) + " ligands, " + n(r.metals) +
                  " metals, " + n(r.references) + " references, " + n(r.authors) + " authors (" + secs + ")");
  }
  return out;
}

}  // namespace talvex::importer
