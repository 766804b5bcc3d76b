// An existing database read back into a data set, so that an import adds to
// it and writes it whole into the new folder.
#include <algorithm>
#include <filesystem>
#include <map>

#include "Internal.h"
#include "talvex/db/Vocabularies.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace talvex::importer::detail {

namespace {

using textkit::trimmedOfBlanks;

// Drops only trailing blanks, so leading blanks in a value stay as stored; fields used as keys or
// codes go through trimmedOfBlanks instead.
std::string rtrim(std::string_view s) { return std::string(textkit::trimTrailingBlanks(s)); }

// Looks the file up through xbase::findFile before opening. On failure the table's own message is
// passed on, or "Cannot open <path>" when it gives none; error is left alone on success.
bool openTable(xbase::Table& t, const std::string& path, std::string& error) {
  if (t.open(xbase::findFile(path))) return true;
  error = t.lastError().empty() ? "Cannot open " + path : t.lastError();
  return false;
}

// A position of zero or less gives an empty string without touching the table, so a fieldPos
// result can be passed unchecked and a column the table lacks reads as blank.
std::string field(const xbase::Table& t, int pos) { return pos > 0 ? t.field(pos) : std::string(); }

}  // namespace

// Splits at every comma, trims each piece and strips a trailing " et al.", " et al" or " +"; e.g.
// "A Xy,B Zw et al" gives {"A Xy", "B Zw"}. A piece that is nothing but the marker is not
// shortened, because the size test needs text before the tail, so the check below drops it.
std::vector<std::string> authorNames(const std::string& authors) {
  std::vector<std::string> names;
  for (const auto piece : textkit::splitFields(authors, ',')) {
    std::string a = trimmedOfBlanks(piece);
    for (const std::string_view tail : {" et al.", " et al", " +"}) {
      if (a.size() > tail.size() && a.compare(a.size() - tail.size(), tail.size(), tail) == 0)
        a = trimmedOfBlanks(a.substr(0, a.size() - tail.size()));
    }
    if (!a.empty() && a != "et al" && a != "et al.") names.push_back(a);
  }
  return names;
}

// Reads the edition's ligand, metal, reference (full edition only) and experiment tables in that
// order. It returns false with a message at the first table that cannot be opened or the first
// experiment whose ligand number is out of range, and data then holds what was read so far.
// dataVersion is assigned only when a metal record carries a version; otherwise it keeps the
// caller's value.
bool readDatabase(const std::string& folder, db::Edition edition, demodb::Dataset& data, std::string& dataVersion,
                  std::string& error) {
  namespace fs = std::filesystem;
  const fs::path dir(folder);
  const auto at = [&](const std::string& name) { return (dir / name).string(); };
  // Starts from an empty data set so a reused one keeps nothing from an earlier read.
  data = {};

  // Ligands, from the table with structures where it is there.
  bool withStructures = xbase::fileExists(at(db::ligandTableFile(edition, true)));
  xbase::Table ligands;
  // The table with structures is used whenever its file exists; if the opened table lacks the
  // structure columns, they read as blank and the structure block is skipped.
  if (!openTable(ligands, at(db::ligandTableFile(edition, withStructures)), error)) return false;
  const int empForm = ligands.fieldPos("EMPFORM"), fullName = ligands.fieldPos("FULL_NAME"),
            shortName = ligands.fieldPos("SH_NAME"), cas = ligands.fieldPos("CAS_NO"), cls = ligands.fieldPos("CLASS"),
            oldId = ligands.fieldPos("OLDLIGID"), atoms = ligands.fieldPos("ATOMS"), bonds = ligands.fieldPos("BONDS"),
            struc = ligands.fieldPos("STRUC"), source = ligands.fieldPos("STRUCSRC");
  // Deleted ligand records are not skipped, so record r lands at index r-1 and the LIGANDID check
  // on experiments can compare against the count; a record that cannot be reached ends the loop.
  for (std::int32_t r = 1; r <= ligands.recordCount(); ++r) {
    if (!ligands.go(r)) break;
    demodb::Ligand l;
    const std::string name = field(ligands, fullName);
    // The full-name column holds the name in its first kFullNameWidth-3 characters and the acid
    // form after them; the min keeps substr inside a shorter value, which then has no acid form.
    const std::size_t nameWidth = static_cast<std::size_t>(db::kFullNameWidth - 3);
    l.fullName = rtrim(std::string_view(name).substr(0, std::min(name.size(), nameWidth)));
    l.acidForm = name.size() > nameWidth ? trimmedOfBlanks(name.substr(nameWidth)) : std::string();
    l.empForm = rtrim(field(ligands, empForm));
    l.shortName = rtrim(field(ligands, shortName));
    l.cas = trimmedOfBlanks(field(ligands, cas));
    // A CAS value beginning with '-' stands for none and is cleared.
    if (!l.cas.empty() && l.cas[0] == '-') l.cas.clear();
    l.classCodes = rtrim(field(ligands, cls));
    l.oldLigId = trimmedOfBlanks(field(ligands, oldId));
    // Without OLDLIGID the key falls back to the record number, e.g. record 7 gives "record 7".
    l.key = l.oldLigId.empty() ? "record " + std::to_string(r) : l.oldLigId;
    if (struc > 0) {
      l.storedStructure = std::string(ligands.memoText(struc));
      l.storedAtoms = std::atoi(field(ligands, atoms).c_str());
      l.storedBonds = std::atoi(field(ligands, bonds).c_str());
      // atoi gives 0 for a blank or unreadable count, so such a record, like any with a
      // non-positive count, loses its stored text and counts as having no structure.
      if (l.storedAtoms <= 0) l.storedStructure.clear();
      l.hasStructure = !l.storedStructure.empty();
    }
    l.structureSource = trimmedOfBlanks(field(ligands, source));
    l.mini = edition == db::Edition::Mini;
    data.ligands.push_back(std::move(l));
  }

  // Metals, without the closing records (the data version kept).
  xbase::Table metals;
  if (!openTable(metals, at(db::metalTableFile(edition)), error)) return false;
  const int code = metals.fieldPos("MCODE"), form = metals.fieldPos("MFORM");
  for (std::int32_t r = 1; r <= metals.recordCount(); ++r) {
    if (!metals.go(r)) break;
    const std::string f = rtrim(field(metals, form));
    // A form starting "_Vn" carries the data version after those three characters, e.g. "_Vn abc"
    // gives "abc"; a later such record overrides an earlier one.
    if (f.rfind("_Vn", 0) == 0) dataVersion = trimmedOfBlanks(f.substr(3));
    // Every form beginning with "_", the version record included, stays out of the metals.
    if (f.rfind("_", 0) == 0) continue;
    data.metals.push_back({field(metals, code), f});
  }

  if (edition == db::Edition::Full) {
    xbase::Table refs;
    if (!openTable(refs, at(db::kReferenceTableFile), error)) return false;
    const int yr = refs.fieldPos("SHRFYR"), in = refs.fieldPos("SHRFIN"), jr = refs.fieldPos("JOURNL"),
              au = refs.fieldPos("AUTHOR");
    for (std::int32_t r = 1; r <= refs.recordCount(); ++r) {
      // Unreachable and deleted references are skipped rather than ending the read.
      if (!refs.go(r) || refs.deleted()) continue;
      demodb::Reference ref;
      ref.year = trimmedOfBlanks(field(refs, yr));
      ref.initials = trimmedOfBlanks(field(refs, in));
      ref.journal = rtrim(field(refs, jr));
      ref.authorField = rtrim(field(refs, au));
      ref.authors = authorNames(ref.authorField);
      data.references.push_back(std::move(ref));
    }
  }

  // Experiments under their record numbers; deleted records are the gaps.
  xbase::Table expts;
  if (!openTable(expts, at(db::experimentTableFile(edition)), error)) return false;
  const auto pos = [&](const char* name) { return expts.fieldPos(name); };
  const int lig = pos("LIGANDID"), met = pos("METALNUM"), refyr = pos("REFYR"), refin = pos("REFIN"),
            method = pos("METHOD"), medium = pos("MEDIUM"), temp = pos("TEMP"), conc = pos("CONC"),
            calib = pos("CALIB"), k1 = pos("K1VAL"), k2 = pos("K2VAL"), b2 = pos("B2VAL"), c1 = pos("COMM1"),
            c2 = pos("COMM2"), iupac = pos("IUPAC");
  // Index k of these arrays matches e.beta[k] and e.flags[k].
  const int beta[4] = {pos("BETA1"), pos("BETA2"), pos("BETA3"), pos("BETA4")};
  const int flag[4] = {pos("IFLAG1"), pos("IFLAG2"), pos("IFLAG3"), pos("IFLAG4")};
  for (std::int32_t r = 1; r <= expts.recordCount(); ++r) {
    if (!expts.go(r) || expts.deleted()) continue;
    demodb::Experiment e;
    e.record = r;
    e.ligand = std::atoi(field(expts, lig).c_str());
    e.metal = std::atoi(field(expts, met).c_str());
    e.year = trimmedOfBlanks(field(expts, refyr));
    e.initials = trimmedOfBlanks(field(expts, refin));
    const std::string m = field(expts, method);
    e.method = m.empty() ? ' ' : m[0];
    const std::string md = field(expts, medium);
    if (edition == db::Edition::Full) {
      e.medium = md.empty() ? ' ' : md[0];
    } else {
      // Other editions store the medium as text; its 1-based entry number becomes a letter, so
      // entry 1 gives 'A' and entry 3 gives 'C', while entry 0 or less gives a blank.
      const int entry = db::mediumEntry(edition, md);
      e.medium = entry > 0 ? static_cast<char>('A' + entry - 1) : ' ';
    }
    e.temp = rtrim(field(expts, temp));
    e.conc = rtrim(field(expts, conc));
    const std::string c = field(expts, calib);
    e.calib = c.empty() ? ' ' : c[0];
    e.k1 = rtrim(field(expts, k1));
    e.k2 = rtrim(field(expts, k2));
    e.b2 = rtrim(field(expts, b2));
    for (int k = 0; k < 4; ++k) e.beta[k] = rtrim(field(expts, beta[k]));
    e.comm1 = rtrim(field(expts, c1));
    e.comm2 = rtrim(field(expts, c2));
    for (int k = 0; k < 4; ++k) {
      const std::string f = field(expts, flag[k]);
      // Only a leading 'T' or 't' sets a flag; an empty or any other value leaves it false.
      e.flags[k] = !f.empty() && (f[0] == 'T' || f[0] == 't');
    }
    const std::string i = field(expts, iupac);
    e.iupac = i.empty() ? ' ' : i[0];
    e.mini = edition == db::Edition::Mini;
    // Ligand numbers are 1-based against the ligands read above. With 3 ligands, 0 (also what atoi
    // gives for a blank) or 4 aborts the whole read.
    if (e.ligand < 1 || e.ligand > static_cast<int>(data.ligands.size())) {
      error = "Experiment record " + std::to_string(r) + " of " + expts.path() + " names no ligand of the database";
      return false;
    }
    data.experiments.push_back(std::move(e));
  }
  return true;
}

}  // namespace talvex::importer::detail
