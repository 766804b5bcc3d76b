/*
 * Keeps the database's tables open, finds file names as they are spelt in the folder, and builds
 * the index files and the publications table. path() remembers names per folder, and open(),
 * closeAll() and every build forget them because files may have changed. buildIndexFile() sends a
 * text index to buildTextIndex(), which feeds each record's joined field values to the full-text
 * engine. It sends an engine index to buildEngineIndex(), which leaves the table exclusive until
 * share() is called. buildPublications() walks the references in journal-index order, writes one
 * record per journal group, then indexes the new table and strips its write permission.
 */
#include "talvex/db/Database.h"
#include "textkit/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "xbase/Fts.h"

namespace talvex::db {

namespace fs = std::filesystem;

std::string Database::path(std::string_view file) const {
  // The remembered names belong to one folder: when dir changes, all of them are dropped first, so
  // a name found in the old folder is never returned for the new one.
  if (foundIn_ != dir) {
    foundPaths_.clear();
    foundIn_ = dir;
  }
  // NameHash is transparent and equal_to<> compares across types, so the look-up takes the
  // string_view without building a string.
  if (const auto it = foundPaths_.find(file); it != foundPaths_.end()) return it->second;
  std::string found = xbase::findFile(dir + std::string(file));
  // Only a file that is there is remembered: one missing may be built.
  if (xbase::fileExists(found)) foundPaths_.emplace(std::string(file), found);
  return found;
}

xbase::Table& Database::table(IndexedTable t) {
  switch (t) {
    case IndexedTable::Ligand: return ligands;
    case IndexedTable::Metal: return metals;
    case IndexedTable::Reference: return references;
    case IndexedTable::Author: return authors;
    case IndexedTable::CrossReference: return crossReference;
    // Experiment and Publications both fall through to the experiment table.
    case IndexedTable::Experiment:
    case IndexedTable::Publications: break;
  }
  return experiments;
}

std::string Database::tableFile(IndexedTable t) const {
  switch (t) {
    case IndexedTable::Ligand: return ligandTableFile(edition, structures);
    case IndexedTable::Metal: return metalTableFile(edition);
    case IndexedTable::Reference: return kReferenceTableFile;
    case IndexedTable::Author: return kAuthorTableFile;
    case IndexedTable::CrossReference: return kCrossRefTableFile;
    case IndexedTable::Publications: return kPublicationsTableFile;
    case IndexedTable::Experiment: break;
  }
  return experimentTableFile(edition);
}

bool Database::open(IndexedTable t, std::string& error) {
  // Names are forgotten first so the table's file is looked for afresh; the open is not tried when
  // close() fails, and the error is the engine's last message.
  forgetFoundPaths();
  xbase::Table& tab = table(t);
  if (tab.close() && tab.open(path(tableFile(t)))) return true;
  error = tab.lastError();
  return false;
}

bool Database::share(IndexedTable t, std::string& error) {
  xbase::Table& tab = table(t);
  // A table already open and shared is left alone; a closed one, or one left exclusive by index
  // building, is reopened shared through open().
  if (tab.isOpen() && !tab.isExclusive()) return true;
  return open(t, error);
}

xbase::Table* Database::authorReferenceLists() {
  // Once open, the table stays open until closeAll(); a failed open yields null and is tried again
  // at the next call.
  if (!authorReferenceLists_.isOpen() && !authorReferenceLists_.open(path(kAuthorRefTableFile))) return nullptr;
  return &authorReferenceLists_;
}

void Database::closeAll() {
  forgetFoundPaths();
  // The tables are open read-only: closing them writes nothing, so it cannot fail.
  for (xbase::Table* t :
       {&experiments, &ligands, &metals, &references, &authors, &crossReference, &authorReferenceLists_}) {
    static_cast<void>(t->closeAllIndexes());
    static_cast<void>(t->close());
  }
}

namespace {

const char* addErrorText(IndexedTable t) {
  switch (t) {
    case IndexedTable::Ligand: return "Error Adding Ligand File Key to index !";
    case IndexedTable::Metal: return "Error Adding Metal File Key to index !";
    case IndexedTable::Reference: return "Error Adding Reference File Key to index !";
    case IndexedTable::Author: return "Error Adding Author File Key to index !";
    default: return "Error Adding Expt. File Key to index !";
  }
}

bool buildTextIndex(Database& db, const IndexFile& f, IndexProgress& progress, platform::Dialogs& dialogs,
                    std::string& error) {
  xbase::Table& t = db.table(f.table);
  if (!t.isOpen() && !db.open(f.table, error)) return false;
  t.selectOrder(0);
  std::vector<int> positions;
  std::vector<bool> lower;
  for (const auto& name : f.textFields) {
    positions.push_back(t.fieldPos(name));
    lower.push_back(std::find(f.lowerFields.begin(), f.lowerFields.end(), name) != f.lowerFields.end());
  }
  const std::string file = db.dir + f.file;
  const int h =
      xbase::createTextIndex(file, f.caseFold != 0 ? xbase::LetterCase::Ignored : xbase::LetterCase::AsStored);
  if (h < 0) {
    error = xbase::FtsLastError();
    return false;
  }
  const std::int64_t count = t.recordCount();
  std::string text;
  for (t.first(); !t.eof(); t.skip()) {
    text.clear();
    for (std::size_t k = 0; k < positions.size(); ++k) {
      // A field name the table lacks has position 0 and adds nothing to the record's text.
      if (positions[k] == 0) continue;
      const std::string_view v = t.rawField(positions[k]);
      // Values are taken as stored, blank padding included: a field of width 6 holding "Cu" adds
      // "Cu    ".
      text += lower[k] ? textkit::lowerAscii(v) : std::string(v);
    }
    const int n = xbase::FtsAdd(h, text.c_str());
    // A failed add is reported but the walk goes on; on success the number returned by the add is
    // the gauge position.
    if (n < 0)
      dialogs.inform(addErrorText(f.table), platform::Severity::Error);
    else
      progress.gauge(n, count);
    dialogs.yieldToUi();
  }
  // The table is left on its first record after the walk.
  t.first();
  if (xbase::FtsClose(h) > 0) return true;
  error = xbase::FtsLastError();
  return false;
}

// Builds on the table opened exclusive; consecutive builds on one table share
// that opening, and Database::share() makes the table shared again.
bool buildEngineIndex(Database& db, const IndexFile& f, IndexProgress& progress, platform::Dialogs& dialogs,
                      std::string& error) {
  xbase::Table& t = db.table(f.table);
  // Only a table not already open exclusive is closed and reopened, so consecutive builds on one
  // table share one exclusive opening.
  if (!t.isOpen() || !t.isExclusive()) {
    if (!t.closeAllIndexes() || !t.close() || !t.open(db.path(db.tableFile(f.table)), xbase::Share::Exclusive)) {
      error = t.lastError();
      return false;
    }
  }
  // The hook captures progress and dialogs by reference; it is cleared again before returning so
  // it never outlives them.
  t.setProgressHook([&](std::int64_t pos, std::int64_t max) {
    progress.gauge(pos, max);
    dialogs.yieldToUi();
  });
  const std::string file = db.dir + f.file;
  // Without a tag the index is its own file and may be descending; with a tag it is added to a
  // multi-tag file.
  bool ok = f.tag.empty() ? t.createIndex(file, f.key, {.descending = f.descending}) : t.createTag(file, f.tag, f.key);
  if (!ok) error = t.lastError();
  t.setProgressHook({});
  // A failure to close the indexes replaces the error only when the build itself succeeded, so the
  // first error is the one reported.
  if (!t.closeAllIndexes() && ok) {
    error = t.lastError();
    ok = false;
  }
  return ok;
}

}  // namespace

bool buildIndexFile(Database& db, const IndexFile& f, IndexProgress& progress, platform::Dialogs& dialogs,
                    std::string& error) {
  progress.message("Wait - indexing " + f.what);
  db.forgetFoundPaths();
  return f.kind == IndexKind::Text ? buildTextIndex(db, f, progress, dialogs, error)
                                   : buildEngineIndex(db, f, progress, dialogs, error);
}

std::string journalName(std::string_view j) {
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  std::size_t i = 0;
  std::string r;
  if (!j.empty() && std::isdigit(static_cast<unsigned char>(j[0]))) {
    while (i < j.size() && std::isdigit(static_cast<unsigned char>(j[i]))) r += j[i++];
    while (i < j.size() && (letter(j[i]) || std::string_view(" &,./").find(j[i]) != std::string_view::npos))
      r += j[i++];
  } else {
    while (i < j.size() && (letter(j[i]) || std::string_view(" \"&',./").find(j[i]) != std::string_view::npos))
      r += j[i++];
  }
  // Example: "Inorg. Chem., 12, 345" stops at the digit with "Inorg. Chem., ", whose trailing ", "
  // is dropped, giving "Inorg. Chem.".
  if (r.size() >= 2 && r.compare(r.size() - 2, 2, ", ") == 0)
    r.resize(r.size() - 2);
  else if (!r.empty() && r.back() == ',')
    r.pop_back();
  const auto b = r.find_first_not_of(' ');
  r = b == std::string::npos ? std::string() : r.substr(b, r.find_last_not_of(' ') - b + 1);
  // Example: "Acta Chem. Scand. p." loses the "p." and the blank before it, giving "Acta Chem.
  // Scand.".
  if (r.size() >= 2 && r.compare(r.size() - 2, 2, "p.") == 0) {
    r.resize(r.size() - 2);
    while (!r.empty() && r.back() == ' ') r.pop_back();
  }
  return r;
}

bool buildPublications(Database& db, IndexProgress& progress, platform::Dialogs& dialogs, std::string& error) {
  db.forgetFoundPaths();
  std::error_code ec;
  const std::string pubPath = db.dir + kPublicationsTableFile;
  const std::string existing = xbase::findFile(pubPath);
  // The file is found with the folder's spelling, and write permission is added back before
  // removal because the end of this function removes it.
  if (fs::exists(existing, ec)) {
    fs::permissions(existing, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(existing, ec);
  }
  {
    xbase::TableCreator creator(pubPath, 4);
    bool defined = true;
    for (const auto& f : publicationsFields())
      defined = defined && creator.addField(f.name, f.type, f.width, f.decimals);
    if (!defined || creator.finish() == 0) {
      error = creator.lastError();
      return false;
    }
  }
  // Any earlier unique index is deleted so none is left over from a previous publications table.
  fs::remove(xbase::findFile(db.dir + "IndRefUJ.nsx"), ec);
  progress.message("WAIT - writing file Publications.dbf");

  xbase::Table pub;
  if (!pub.open(pubPath, xbase::Share::Exclusive, xbase::Access::ReadWrite)) {
    error = pub.lastError();
    return false;
  }
  xbase::Table& refs = db.references;
  if (!refs.isOpen() && !db.open(IndexedTable::Reference, error)) return false;
  // Grouping merges only consecutive records with the same lower-cased name, so the walk relies on
  // IndRefJn.nsx bringing each journal's references together.
  if (!refs.closeAllIndexes() || !refs.openIndex(db.path("IndRefJn.nsx"))) {
    error = refs.lastError();
    return false;
  }
  const std::int64_t count = refs.recordCount();
  std::string groupKey, groupName;
  int groupCount = 0, from = 0, to = 0;
  bool written = true;  // until a write of the publications table fails
  // Nothing is written for an empty group or after a failed write; TO is written only when the
  // years span more than one: years 1968, 1960, 1975 give FROM 1960 and TO 1975, a single 1970
  // gives FROM 1970 and no TO.
  const auto flush = [&] {
    if (groupCount == 0 || !written) return;
    written = pub.appendBlank() && pub.replace("JOURNL", groupName) &&
              pub.replace("J_COUNT", std::to_string(groupCount)) && pub.replace("FROM", std::to_string(from)) &&
              (to <= from || pub.replace("TO", std::to_string(to)));
  };
  std::int64_t done = 0;
  for (refs.first(); !refs.eof(); refs.skip()) {
    const std::string name = journalName(refs.field("JOURNL"));
    const std::string key = textkit::lowerAscii(name);
    // A year that is not a number reads as 0 and then becomes the group's FROM.
    const int year = std::atoi(refs.field("SHRFYR").c_str());
    // groupCount is 0 only before the first record, which always opens a group.
    if (groupCount == 0 || key != groupKey) {
      flush();
      groupKey = key;
      groupName = name;
      groupCount = 0;
      from = to = year;
    }
    ++groupCount;
    from = std::min(from, year);
    to = std::max(to, year);
    progress.gauge(++done, count);
    dialogs.yieldToUi();
  }
  flush();
  written = written && pub.commit();
  const bool refsClosed = refs.closeAllIndexes();
  // The references are closed to their indexes and left on the first record, even when writing
  // failed.
  refs.first();
  if (!written || !refsClosed) {
    // The message comes from the publications table when a write failed, otherwise from the
    // reference table.
    error = written ? refs.lastError() : pub.lastError();
    return false;
  }

  progress.message("Wait - indexing publication file");
  bool ok = pub.createIndex(db.dir + "IndRefUJ.nsx", "Lower(JOURNL)", {.unique = true});
  if (!ok) error = pub.lastError();
  if (!pub.close() && ok) {
    error = pub.lastError();
    ok = false;
  }
  // Write permission is removed for owner, group and others, leaving the table read-only until the
  // next build adds it back.
  fs::permissions(pubPath, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ec);
  return ok;
}

}  // namespace talvex::db
