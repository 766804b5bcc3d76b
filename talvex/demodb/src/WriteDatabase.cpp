/*
 * Writes a Dataset as xbase tables in a folder, one table per kind of record. writeDatabase first
 * rejects data sets whose ligand or metal numbers would not fit their fields. It then creates the
 * folder and deletes files left over from earlier runs. Next it writes ligands, metals, the
 * references and authors (full edition only), the experiments and the cross-reference tables, in
 * that order. Each table goes through a TableWriter, which stops setting values after the first
 * failure and reports it through the caller's error string. Any write that returns false ends
 * writeDatabase at once.
 */
#include "talvex/demodb/WriteDatabase.h"
#include "textkit/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "talvex/db/Vocabularies.h"
#include "xbase/Table.h"

namespace talvex::demodb {

namespace fs = std::filesystem;
using talvex::db::Edition;

namespace {

// Longer strings are returned whole, not cut.
std::string rightJustified(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Appends records to a new table; every failure keeps the first message.
class TableWriter {
 public:
  // error is shared with the caller and may be shared with other writers; addField stops at the
  // first field that fails, and finish() returning 0 counts as failure.
  TableWriter(const std::string& path, const std::vector<xbase::FieldDef>& fields, std::string& error) : error_(error) {
    xbase::TableCreator creator(path, static_cast<int>(fields.size()));
    bool defined = true;
    for (const auto& f : fields) defined = defined && creator.addField(f.name, f.type, f.width, f.decimals);
    if (!defined || creator.finish() == 0) {
      fail(creator.lastError().empty() ? "Cannot create " + path : creator.lastError());
      return;
    }
    if (!table_.open(path, xbase::Share::Exclusive, xbase::Access::ReadWrite)) fail(table_.lastError());
  }

  bool ok() const { return ok_; }

  void append() {
    if (ok_ && !table_.appendBlank()) fail(table_.lastError());
  }

  void set(const char* field, const std::string& value) {
    // Empty values are skipped, which leaves the field blank in the new record.
    if (ok_ && !value.empty() && !table_.replace(field, value)) fail(table_.lastError());
  }
  void set(const char* field, long value) { set(field, std::to_string(value)); }

  void markDeleted() {
    if (ok_ && !table_.setDeleted(true)) fail(table_.lastError());
  }

  // The table is always closed, but it is committed only while no step has failed.
  bool finish() {
    if (ok_ && !table_.commit()) fail(table_.lastError());
    if (!table_.close()) fail(table_.lastError());
    return ok_;
  }

  xbase::Table& table() { return table_; }

 private:
  // Only this writer's first failure writes the message.
  void fail(const std::string& message) {
    if (ok_) error_ = message;
    ok_ = false;
  }
  xbase::Table table_;
  std::string& error_;
  bool ok_ = true;
};

std::string casField(const std::string& cas) {
  // A missing CAS number becomes the "-  -" placeholder.
  return cas.empty() ? std::string("-  -") : rightJustified(cas, talvex::db::kCasWidth);
}

std::string fullNameField(const Ligand& l) {
  // A name without an acid form may fill the whole field.
  if (l.acidForm.empty()) return l.fullName.substr(0, talvex::db::kFullNameWidth);
  // The acid form fills the last three characters, right-justified, after the name is cut or
  // padded to the rest: acid form "L" ends the field with "  L".
  std::string name = l.fullName.substr(0, talvex::db::kFullNameWidth - 3);
  name.resize(talvex::db::kFullNameWidth - 3, ' ');
  return name + rightJustified(l.acidForm.substr(0, 3), 3);
}

bool isProton(int metal) { return metal == 0 || metal == 1; }

bool writeLigands(const Dataset& data, const std::string& path, bool withStructures, std::string& error) {
  // Counts are indexed by 1-based ligand number, with slot 0 unused; proton experiments go to
  // COUNT_H and all others to COUNT_O.
  std::vector<long> countH(data.ligands.size() + 1, 0), countO(data.ligands.size() + 1, 0);
  for (const auto& e : data.experiments) (isProton(e.metal) ? countH : countO)[e.ligand]++;

  TableWriter w(path, talvex::db::ligandFields(withStructures), error);
  for (std::size_t i = 0; i < data.ligands.size() && w.ok(); ++i) {
    const Ligand& l = data.ligands[i];
    w.append();
    if (!withStructures) w.set("LIGNUM", static_cast<long>(i + 1));
    w.set("EMPFORM", l.empForm);
    w.set("FULL_NAME", fullNameField(l));
    w.set("SH_NAME", l.shortName);
    w.set("CAS_NO", casField(l.cas));
    w.set("CLASS", l.classCodes);
    w.set("COUNT_H", countH[i + 1]);
    w.set("COUNT_O", countO[i + 1]);
    w.set("OLDLIGID", l.oldLigId);
    w.set("LGUCNM", startOfNameForm(l.fullName));
    w.set("LGUCSN", startOfNameForm(l.shortName));
    if (!withStructures) continue;
    w.set("STRUCSRC", l.structureSource);
    // Ready stored structure text is written as given; otherwise it is built from the MolRecord,
    // and a ligand without a structure gets zero atoms and bonds.
    if (!l.storedStructure.empty()) {
      w.set("ATOMS", static_cast<long>(l.storedAtoms));
      w.set("BONDS", static_cast<long>(l.storedBonds));
      w.set("STRUC", l.storedStructure);
      continue;
    }
    if (!l.hasStructure) {
      w.set("ATOMS", 0L);
      w.set("BONDS", 0L);
      continue;
    }
    chemcore::ConnectionTable ct;
    std::string message;
    // A structure that cannot be turned into a connection table stops the whole write, with the
    // ligand key in the message.
    if (!chemcore::buildConnectionTable(l.structure, ct, message)) {
      error = "ligand " + l.key + ": " + message;
      return false;
    }
    w.set("ATOMS", static_cast<long>(l.structure.atomLines.size()));
    w.set("BONDS", static_cast<long>(l.structure.bondLines.size()));
    w.set("STRUC", chemcore::storedStructureText(l.structure, ct));
  }
  return w.finish();
}

bool writeMetals(const Dataset& data, const std::string& path, std::string& error) {
  // Counts are indexed by metal position from 0, the same numbers experiments hold.
  std::vector<long> count(data.metals.size(), 0);
  for (const auto& e : data.experiments) count[e.metal]++;
  TableWriter w(path, talvex::db::metalFields(), error);
  for (std::size_t i = 0; i < data.metals.size() && w.ok(); ++i) {
    const Metal& m = data.metals[i];
    w.append();
    w.set("MCODE", m.code);
    w.set("MFORM", m.formula);
    // Entries whose formula starts with '_' are written without a count.
    if (m.formula.rfind("_", 0) != 0) w.set("COUNT_M", count[i]);
  }
  return w.finish();
}

// References newest first (stable within a year).
std::vector<const Reference*> referencesNewestFirst(const Dataset& data) {
  std::vector<const Reference*> refs;
  for (const auto& r : data.references) refs.push_back(&r);
  // Years compare as strings, which matches numeric order for years of equal length; the stable
  // sort keeps data order within a year.
  std::stable_sort(refs.begin(), refs.end(), [](const Reference* a, const Reference* b) { return a->year > b->year; });
  return refs;
}

bool writeReferences(const std::vector<const Reference*>& refs, const std::string& path, std::string& error) {
  TableWriter w(path, talvex::db::referenceFields(), error);
  for (const Reference* r : refs) {
    if (!w.ok()) break;
    std::string authors = r->authorField;
    // Without a stored author field, names are joined behind a leading blank: {"Ba K.", "Mo L."}
    // gives " Ba K., Mo L.".
    if (authors.empty()) {
      authors = " ";
      for (std::size_t k = 0; k < r->authors.size(); ++k) authors += (k ? ", " : "") + r->authors[k];
    }
    w.append();
    w.set("SHRFYR", r->year);
    w.set("SHRFIN", r->initials);
    w.set("JOURNL", r->journal.substr(0, 40));
    w.set("AUTHOR", authors.substr(0, 100));
  }
  return w.finish();
}

// One record per author, ordered by name; the first two short references
// (latest, earliest) in AUTH_LIST, the others in a record of the author
// reference lists table.
bool writeAuthors(const std::vector<const Reference*>& refs, const std::string& authorPath, const std::string& listPath,
                  std::string& error) {
  // Grouping is case-insensitive; the spelling kept is the last one met. Short references are year
  // plus initials, in newest-first order.
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> byName;  // lower name → (name, refs)
  for (const Reference* r : refs)
    for (const auto& a : r->authors) {
      auto& entry = byName[textkit::lowerAscii(a)];
      entry.first = a;
      entry.second.push_back(r->year + r->initials);
    }
  constexpr std::size_t perList = talvex::db::kAuthorRefListWidth / talvex::db::kShortRefWidth;
  TableWriter authors(authorPath, talvex::db::authorFields(), error);
  TableWriter lists(listPath, talvex::db::authorRefFields(), error);
  long listRecords = 0;
  for (auto& [key, entry] : byName) {
    if (!authors.ok() || !lists.ok()) break;
    auto& shortRefs = entry.second;
    // At most perList middle references fit one list record, and the first and last share
    // AUTH_LIST, so any extra are dropped and AUTH_CNT counts only those kept.
    if (shortRefs.size() > perList + 2) shortRefs.resize(perList + 2);
    authors.append();
    authors.set("AUTH_NAM", entry.first.substr(0, 30));
    authors.set("AUTH_CNT", static_cast<long>(shortRefs.size()));
    std::string first = shortRefs.front();
    std::string second = shortRefs.size() > 1 ? shortRefs.back() : std::string();
    // The newest reference is padded to 7 characters, the length of a short reference, then the
    // oldest follows: "1990ABa" and "1970ABc" give "1990ABa1970ABc".
    authors.set("AUTH_LIST", first + rightJustified("", 7 - std::min<std::size_t>(7, first.size())) + second);
    if (shortRefs.size() > 2) {
      std::string rest;
      for (std::size_t k = 1; k + 1 < shortRefs.size(); ++k) rest += shortRefs[k];
      lists.append();
      lists.set("AUTH_LIST", rest);
      // AUTH_NUM is the 1-based record number in the lists table, and 0 means no list record.
      authors.set("AUTH_NUM", ++listRecords);
    } else {
      authors.set("AUTH_NUM", 0L);
    }
  }
  // Both tables are finished before the results are combined, so each one is closed.
  const bool a = authors.finish();
  const bool b = lists.finish();
  return a && b;
}

bool writeExperiments(const Dataset& data, Edition edition, const std::string& path, std::string& error) {
  const bool full = edition == Edition::Full;
  TableWriter w(path, talvex::db::experimentFields(edition), error);
  long written = 0;
  for (const auto& e : data.experiments) {
    if (!w.ok()) break;
    // A nonzero record number places the experiment at that record, with deleted blanks in the
    // gaps: with 3 written and record 6, records 4 and 5 are deleted blanks.
    while (e.record > written + 1 && w.ok()) {
      w.append();
      w.markDeleted();
      ++written;
    }
    if (e.record > 0 && e.record <= written) {
      error = "Experiment record " + std::to_string(e.record) + " comes twice or out of order";
      return false;
    }
    w.append();
    ++written;
    w.set("LIGANDID", talvex::db::ligandKey(e.ligand));
    w.set("METALNUM", talvex::db::metalKey(e.metal));
    if (full) {
      w.set("REFYR", e.year);
      w.set("REFIN", e.initials);
      w.set("METHOD", std::string(1, e.method));
      w.set("MEDIUM", std::string(1, e.medium));
      w.set("CALIB", std::string(1, e.calib));
      w.set("COMM2", e.comm2);
      for (int k = 0; k < 4; ++k) w.set(("IFLAG" + std::to_string(k + 1)).c_str(), e.flags[k] ? "T" : "F");
      w.set("IUPAC", std::string(1, e.iupac));
    } else {
      // Editions other than full write the medium as a value looked up from its letter's position,
      // so 'E' looks up 5.
      w.set("MEDIUM", talvex::db::mediumValue(edition, e.medium - 'A' + 1));
    }
    w.set("TEMP", e.temp);
    w.set("CONC", e.conc);
    w.set("K1VAL", e.k1);
    w.set("K2VAL", e.k2);
    w.set("B2VAL", e.b2);
    for (int k = 0; k < 4; ++k) w.set(("BETA" + std::to_string(k + 1)).c_str(), e.beta[k]);
    w.set("COMM1", e.comm1);
  }
  return w.finish();
}

// Pairs of ligand and metal with their experiment counts, ordered by ligand
// then metal. mapLigand turns a ligand number of data into the written one (0:
// leave the pair out).
bool writeCrossReference(const Dataset& data, const std::vector<int>& mapLigand, const std::string& path,
                         std::string& error) {
  // The map orders pairs by ligand then metal and counts the experiments of each.
  std::map<std::pair<int, int>, long> pairs;
  for (const auto& e : data.experiments) {
    // mapLigand is indexed by the 1-based ligand number of data; an empty vector keeps the numbers
    // as they are.
    const int l = mapLigand.empty() ? e.ligand : mapLigand[e.ligand];
    if (l > 0) pairs[{l, e.metal}]++;
  }
  TableWriter w(path, talvex::db::crossRefFields(), error);
  for (const auto& [pair, count] : pairs) {
    if (!w.ok()) break;
    w.append();
    w.set("LIG_HIT", talvex::db::ligandKey(pair.first));
    w.set("MET_HIT", talvex::db::metalKey(pair.second));
    w.set("COUNT_LM", count);
  }
  return w.finish();
}

bool buildIndex(const std::string& tablePath, const std::string& indexPath, const std::string& key,
                std::string& error) {
  xbase::Table t;
  // Any failed step reports the table's last error.
  if (!t.open(tablePath, xbase::Share::Exclusive, xbase::Access::ReadOnly) || !t.createIndex(indexPath, key) ||
      !t.close()) {
    error = t.lastError();
    return false;
  }
  return true;
}

void removeDerivedFiles(const fs::path& dir) {
  std::error_code ec;
  // Errors are ignored: an unreadable folder yields no entries, and a failed removal is skipped.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string ext = textkit::lowerAscii(entry.path().extension().string());
    const std::string name = textkit::lowerAscii(entry.path().filename().string());
    // Index files and publications.dbf are matched case-insensitively.
    if (ext == ".nsx" || ext == ".ia" || name == "publications.dbf") fs::remove(entry.path(), ec);
  }
}

}  // namespace

bool writeDatabase(const Dataset& data, const std::string& folder, const WriteOptions& options, std::string& error) {
  // Ligand numbers are stored in 4 characters and metal numbers in 3: a
  // larger data set would be written with numbers cut short.
  if (data.ligands.size() > 9999) {
    error = "Too many ligands (" + std::to_string(data.ligands.size()) + "): a database holds at most 9999";
    return false;
  }
  if (data.metals.size() > 1000) {
    error = "Too many metals (" + std::to_string(data.metals.size()) + "): a database holds at most 1000";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "Cannot create the folder " + folder + ": " + ec.message();
    return false;
  }
  const fs::path dir(folder);
  removeDerivedFiles(dir);
  const Edition ed = options.edition;
  const auto at = [&](const std::string& name) { return (dir / name).string(); };
  // Both ligand table variants, with and without structures, are removed so that no table of the
  // other kind is left behind.
  for (bool s : {true, false}) fs::remove(xbase::findFile(at(talvex::db::ligandTableFile(ed, s))), ec);

  if (!writeLigands(data, at(talvex::db::ligandTableFile(ed, options.withStructures)), options.withStructures, error))
    return false;
  if (!writeMetals(data, at(talvex::db::metalTableFile(ed)), error)) return false;
  // Reference and author tables exist only in the full edition and share one newest-first
  // ordering.
  if (ed == Edition::Full) {
    const auto refs = referencesNewestFirst(data);
    if (!writeReferences(refs, at(talvex::db::kReferenceTableFile), error)) return false;
    if (!writeAuthors(refs, at(talvex::db::kAuthorTableFile), at(talvex::db::kAuthorRefTableFile), error)) return false;
  }
  if (!writeExperiments(data, ed, at(talvex::db::experimentTableFile(ed)), error)) return false;

  const std::string xref = at(talvex::db::kCrossRefTableFile);
  if (options.crossReference) {
    if (!writeCrossReference(data, {}, xref, error)) return false;
  } else {
    // With the cross reference turned off, an old one is removed so that it cannot disagree with
    // the new tables.
    fs::remove(xbase::findFile(xref), ec);
  }

  if (ed == Edition::Mini && options.fullForCrossReference) {
    // The full database's pair counts, under this database's ligand numbers.
    const Dataset& full = *options.fullForCrossReference;
    // Ligands of the full data set are matched by key; those without a match keep 0 and are left
    // out of the pairs. Every full ligand is compared with every ligand here.
    std::vector<int> mapLigand(full.ligands.size() + 1, 0);
    for (std::size_t i = 0; i < full.ligands.size(); ++i)
      for (std::size_t k = 0; k < data.ligands.size(); ++k)
        if (data.ligands[k].key == full.ligands[i].key) mapLigand[i + 1] = static_cast<int>(k + 1);
    const std::string fullXref = at(talvex::db::kFullCrossRefTableFile);
    if (!writeCrossReference(full, mapLigand, fullXref, error)) return false;
    // The index is keyed on the ligand number followed by the metal number.
    if (!buildIndex(fullXref, at(talvex::db::kFullCrossRefIndexFile), "LIG_HIT+MET_HIT", error)) return false;
  }
  return true;
}

}  // namespace talvex::demodb
