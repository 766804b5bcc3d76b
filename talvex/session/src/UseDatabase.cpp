#include "talvex/session/UseDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "talvex/db/LigandIdentity.h"
#include "talvex/db/LigandScreen.h"
#include "xbase/Fts.h"
#include "textkit/Text.h"

namespace talvex::session {

namespace fs = std::filesystem;
using db::IndexedTable;

namespace {

// Builds the catalogue's files of one table that are missing, the progress
// display shown from the first build on.
class Builder {
 public:
  Builder(db::Database& d, db::IndexProgress& p, platform::Dialogs& dialogs, bool rebuildAll)
      : db_(d), progress_(p), dialogs_(dialogs), rebuildAll_(rebuildAll) {}

  bool missing(const std::string& file) const { return rebuildAll_ || !xbase::fileExists(db_.dir + file); }

  // False only when a table cannot be opened for building; the message is shown.
  // A text index that is there but does not fit its table (damaged, or
  // another table's or field's file copied over it) is built again, and the
  // user is told which file it was.
  bool build(const db::IndexFile& f) {
    if (!missing(f.file)) {
      if (f.kind != db::IndexKind::Text || textIndexFits(f)) return true;
      dialogs_.inform("The index file " + db_.path(f.file) +
                          " does not belong to its table (damaged, or another index file copied over it); it is "
                          "built again.",
                      platform::Severity::Warning);
    }
    ensureBegun();
    std::string error;
    if (db::buildIndexFile(db_, f, progress_, dialogs_, error)) return true;
    dialogs_.inform(error, platform::Severity::Error);
    return false;
  }

  // Every missing file of one table, then the table shared again.
  void buildAll(const std::vector<db::IndexFile>& files, IndexedTable table) {
    for (const auto& f : files)
      if (f.table == table) build(f);
    share(table);
  }

  void share(IndexedTable table) {
    std::string error;
    if (!db_.share(table, error)) dialogs_.inform(error, platform::Severity::Error);
  }

  void ensureBegun() {
    if (begun_) return;
    progress_.begin();
    begun_ = true;
  }
  void end() {
    if (begun_) progress_.end();
  }
  db::IndexProgress& progress() { return progress_; }

 private:
  // One entry per record shown by the table, and the letter case the
  // catalogue asks for.
  bool textIndexFits(const db::IndexFile& f) {
    xbase::Table& t = db_.table(f.table);
    if (!t.isOpen()) return true;  // nothing to compare with; the build reports the table
    const int h = xbase::FtsOpen(db_.path(f.file).c_str(), 16, 3);
    if (h <= 0) return false;
    const int entries = xbase::FtsCount(h);
    const bool ignoresCase = xbase::FtsVerify(h, "A", "a", 1) == 1;
    (void)xbase::FtsClose(h);  // opened to look: only the handle goes
    if (ignoresCase != (f.caseFold != 0)) return false;
    if (entries == t.recordCount()) return true;
    // Deleted records have no entry: count the records shown.
    int shown = 0;
    t.selectOrder(0);
    for (t.first(); !t.eof(); t.skip()) ++shown;
    t.first();
    return entries == shown;
  }

  db::Database& db_;
  db::IndexProgress& progress_;
  platform::Dialogs& dialogs_;
  bool rebuildAll_;
  bool begun_ = false;
};

// The publications index alone, when the publications table is there; a
// failure to write it is shown with the file's name.
void buildPublicationsIndex(db::Database& d, const db::IndexFile& f, Builder& builder, platform::Dialogs& dialogs) {
  xbase::Table pub;
  if (!pub.open(d.path(db::kPublicationsTableFile), xbase::Share::Exclusive)) return;
  builder.ensureBegun();
  builder.progress().message("Wait - indexing " + f.what);
  if (!pub.createIndex(d.dir + f.file, f.key, {.unique = true}))
    dialogs.inform(pub.lastError(), platform::Severity::Error);
}

// Files "Use Database" writes again after a reindex: every index and text
// index except the shipped cross-reference index, and the publications table.
bool isRebuiltOnUse(const std::string& fileName) {
  const std::string name = textkit::lowerAscii(fileName);
  if (name == "indxlm_f.nsx") return false;
  if (name == "publications.dbf") return true;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(name).substr(dot);
  return ext == ".ia" || ext == ".nsx";
}

int lastRecord(xbase::Table& t) {
  t.last();
  return t.eof() ? 0 : t.recNo();
}

// Every table the edition needs is in the folder; the message ends the
// program when one is missing.
bool databaseFilesPresent(const StartupState& s, platform::Dialogs& dialogs) {
  std::vector<std::string> required{db::experimentTableFile(s.Edition)};
  if (s.Edition == db::Edition::Full)
    required.insert(required.end(), {db::kReferenceTableFile, db::kAuthorTableFile, db::kAuthorRefTableFile});
  required.push_back(db::ligandTableFile(s.Edition, s.StructuresAvailable));
  required.push_back(db::metalTableFile(s.Edition));
  for (const auto& f : required)
    if (!xbase::fileExists(s.DatabaseDir + f)) {
      dialogs.inform("Can't find database files !! Terminating ....", platform::Severity::Error);
      return false;
    }
  return true;
}

// The shipped indexes on read-only media were written under the English
// regional settings.
void warnOfCdIndexLocale(const StartupState& s, const SystemLocale& locale, platform::Dialogs& dialogs) {
  if (s.ReadOnlyMedia && !locale.english)
    dialogs.inform(
        "The index files on your CD were written under the English (UK) Regional setting\r\n and may give errors under "
        "your system.\r\n\r\nSee ReadMe.txt on the CD-ROM for more information",
        platform::Severity::Warning);
}

// Once per session: the indexes are fresh unless the experiment table is
// newer than its ligand-metal index.
void checkIndexesFresh(StartupState& s, const db::Database& d) {
  if (s.StalenessChecked) return;
  s.StalenessChecked = true;
  std::error_code e1, e2;
  const auto indexTime = fs::last_write_time(xbase::findFile(s.DatabaseDir + "index_lm.nsx"), e1);
  const auto tableTime = fs::last_write_time(d.path(db::experimentTableFile(s.Edition)), e2);
  s.IndexesFresh = e1 || e2 || indexTime >= tableTime;
}

void warnOfDecimalSeparator(const SystemLocale& locale, platform::Dialogs& dialogs) {
  if (locale.decimalSeparator != '.')
    dialogs.inform(std::string("Your computer uses   '") + locale.decimalSeparator +
                       "'   instead of   '.'  (point)  as the decimal separator\r\n\r\n"
                       "This software expects   '.'   (point) as the separator, and this will be set within the "
                       "program for you,\r\n\r\n  but you must remember to enter   '.'   as the decimal separator when "
                       "entering values for constants etc.",
                   platform::Severity::Warning);
}

// The version record at the end of the metal table ("_Vn " and the data
// version) and the spare records before it; the metal count is what is left.
void readMetalVersionAndCount(StartupState& s, xbase::Table& m) {
  m.last();
  s.DataVersion.clear();
  if (!m.eof()) {
    const std::string form(textkit::trimBlanks(m.field("MFORM")));
    if (form.rfind("_Vn ", 0) == 0) {
      s.DataVersion = textkit::trimBlanks(form.substr(4, 6));
      m.skip(-1);
    }
    while (!m.bof() && textkit::trimBlanks(m.field("MFORM")) == "_Spare") m.skip(-1);
  }
  s.MetalCount = m.bof() ? -1 : m.recNo() - 1;
  s.VersionLine = "Version " + s.Version;
  s.VersionSummary.clear();
  if (!s.DataVersion.empty()) {
    s.VersionLine += " (data version " + s.DataVersion + ")";
    s.VersionSummary = "Software version = " + s.Version + "  Data version = " + s.DataVersion;
  }
}

// Opens the tables one after the other, reads their counts and builds the
// files of the catalogue that are missing. Each step is false when its table
// cannot be opened (message shown) or the program cannot go on.
class DatabaseOpening {
 public:
  DatabaseOpening(StartupState& s, db::Database& d, db::IndexProgress& progress, platform::Dialogs& dialogs)
      : s_(s),
        d_(d),
        dialogs_(dialogs),
        catalogue_(db::indexFiles(s.Edition, s.StructuresAvailable)),
        builder_(d, progress, dialogs, s.ReindexRequested) {}

  bool run() {
    if (!openLigands()) return false;
    if (!openMetals()) return false;
    if (s_.Edition == db::Edition::Full && !openReferencesAndAuthors()) return false;
    if (!openExperiments()) return false;
    if (s_.Edition == db::Edition::Full) buildPublicationsWhenDue();
    if (s_.CrossReferenceExists && openTable(IndexedTable::CrossReference))
      builder_.buildAll(catalogue_, IndexedTable::CrossReference);
    builder_.end();
    return true;
  }

 private:
  bool openTable(IndexedTable t) {
    if (d_.open(t, error_)) return true;
    dialogs_.inform(error_, platform::Severity::Error);
    return false;
  }

  // Ligands: the combined text index, the experiment totals, the field
  // indexes, then the structure screen.
  bool openLigands() {
    if (!openTable(IndexedTable::Ligand)) return false;
    s_.LigandCount = lastRecord(d_.ligands);
    builder_.build(catalogue_.front());
    if (!ligandTotalsPresent()) {
      builder_.end();
      dialogs_.inform("Ligand file needs experiment totals!! Terminating ....", platform::Severity::Error);
      return false;
    }
    for (std::size_t i = 1; i < catalogue_.size(); ++i)
      if (catalogue_[i].table == IndexedTable::Ligand) builder_.build(catalogue_[i]);
    builder_.share(IndexedTable::Ligand);
    buildLigandScreenWhenDue();
    buildLigandIdentityWhenDue();
    return true;
  }

  // Some ligand record carries experiment totals (COUNT_H or COUNT_O not zero).
  bool ligandTotalsPresent() {
    bool totals = false;
    for (d_.ligands.first(); !d_.ligands.eof() && !totals; d_.ligands.skip())
      totals = textkit::trimBlanks(d_.ligands.field("COUNT_H")) != "0" ||
               textkit::trimBlanks(d_.ligands.field("COUNT_O")) != "0";
    return totals;
  }

  // The structure screen, when it is missing or does not fit the ligand
  // table. The search never needs it, so a folder it cannot be written to
  // (read-only media) goes without it, silently.
  void buildLigandScreenWhenDue() {
    if (s_.StructuresAvailable && !s_.ReadOnlyMedia && (s_.ReindexRequested || !db::ligandScreenCurrent(d_))) {
      builder_.ensureBegun();
      std::string screenError;
      (void)db::buildLigandScreen(d_, builder_.progress(), dialogs_, screenError);
    }
  }

  // The identity index, on the same terms as the screen: only the identity
  // search needs it, and it says so when it is missing.
  void buildLigandIdentityWhenDue() {
    if (s_.StructuresAvailable && !s_.ReadOnlyMedia && (s_.ReindexRequested || !db::ligandIdentityCurrent(d_))) {
      builder_.ensureBegun();
      std::string identityError;
      (void)db::buildLigandIdentity(d_, builder_.progress(), dialogs_, identityError);
    }
  }

  // Metals: the version record, the spare records, the metal count.
  bool openMetals() {
    if (!openTable(IndexedTable::Metal)) return false;
    readMetalVersionAndCount(s_, d_.metals);
    builder_.buildAll(catalogue_, IndexedTable::Metal);
    return true;
  }

  // References (newest first: the year span from the last and the first
  // record) and authors.
  bool openReferencesAndAuthors() {
    if (!openTable(IndexedTable::Reference)) return false;
    s_.ReferenceCount = lastRecord(d_.references);
    s_.OldestYear = std::atoi(d_.references.field("SHRFYR").c_str());
    d_.references.first();
    s_.NewestYear = std::atoi(d_.references.field("SHRFYR").c_str());
    builder_.buildAll(catalogue_, IndexedTable::Reference);
    if (!openTable(IndexedTable::Author)) return false;
    s_.AuthorCount = lastRecord(d_.authors);
    builder_.buildAll(catalogue_, IndexedTable::Author);
    return true;
  }

  // Experiments, opened with no index: tags, field indexes, text indexes.
  bool openExperiments() {
    if (!openTable(IndexedTable::Experiment)) return false;
    s_.ExperimentCount = lastRecord(d_.experiments);
    s_.ExpNoDigits = s_.ExperimentCount < 100000 ? 5 : 6;
    builder_.buildAll(catalogue_, IndexedTable::Experiment);
    return true;
  }

  // The publications table, made again on a reindex or when missing, else
  // its index when that is missing.
  void buildPublicationsWhenDue() {
    if (s_.ReindexRequested || !s_.PublicationsExist) {
      builder_.ensureBegun();
      std::string pubError;
      s_.PublicationsExist = db::buildPublications(d_, builder_.progress(), dialogs_, pubError);
    } else if (builder_.missing("IndRefUJ.nsx")) {
      for (const auto& f : catalogue_)
        if (f.table == IndexedTable::Publications) buildPublicationsIndex(d_, f, builder_, dialogs_);
    }
  }

  StartupState& s_;
  db::Database& d_;
  platform::Dialogs& dialogs_;
  const std::vector<db::IndexFile> catalogue_;
  Builder builder_;
  std::string error_;
};

bool openDatabase(StartupState& s, db::Database& d, db::IndexProgress& progress, platform::Dialogs& dialogs,
                  const SystemLocale& locale) {
  d.dir = s.DatabaseDir;
  d.edition = s.Edition;
  d.structures = s.StructuresAvailable;
  if (!databaseFilesPresent(s, dialogs)) return false;

  s.DatabaseOpened = true;
  s.CrossReferenceExists = xbase::fileExists(s.DatabaseDir + db::kCrossRefTableFile);
  s.PublicationsExist = xbase::fileExists(s.DatabaseDir + db::kPublicationsTableFile);
  warnOfCdIndexLocale(s, locale, dialogs);
  checkIndexesFresh(s, d);
  warnOfDecimalSeparator(locale, dialogs);

  if (!DatabaseOpening(s, d, progress, dialogs).run()) return false;
  s.ReindexRequested = false;
  return true;
}

}  // namespace

UseDatabaseResult useDatabase(StartupState& s, db::Database& database, db::IndexProgress& progress,
                              platform::Dialogs& dialogs, const SystemLocale& locale) {
  if (!s.DatabaseOpened && !openDatabase(s, database, progress, dialogs, locale)) return UseDatabaseResult::Terminate;
  if (s.IndexesFresh) return UseDatabaseResult::Ready;
  dialogs.inform(kStaleIndexesText, platform::Severity::Warning);
  return UseDatabaseResult::Stale;
}

bool reindexDatabase(StartupState& s, db::Database& database, platform::Dialogs& dialogs, bool hasSpecifications,
                     const std::function<void()>& clearAll) {
  if (!dialogs.confirm("Do you really want to reindex all the files ? Confirm by clicking Yes now ...")) return false;
  if (hasSpecifications && !dialogs.confirm("Reindexing will cancel your current list and/or specifications ? \r\n"
                                            "Confirm that you do want to reindex by clicking Yes now ..."))
    return false;
  if (clearAll) clearAll();
  database.closeAll();
  // Every index and text index goes, and the derived publications table; the
  // full database's cross-reference index that ships with the mini database
  // cannot be rebuilt by the program and stays. Only regular files are
  // looked at: the user's sub-folders and other files are left alone.
  std::error_code ec;
  for (fs::directory_iterator it(s.DatabaseDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (isRebuiltOnUse(it->path().filename().string())) fs::remove(it->path(), ec);
  }
  s.DatabaseOpened = false;
  s.ReindexRequested = true;
  s.StalenessChecked = false;
  s.IndexesFresh = true;
  dialogs.inform("All index files have been deleted - they will be rewritten when you use the database");
  return true;
}

}  // namespace talvex::session
