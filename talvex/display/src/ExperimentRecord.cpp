/*
 * Reads one experiment into an ExperimentRecord by joining the database's experiment, ligand,
 * metal and reference tables. read positions the experiments table and copies its fields as UTF-8
 * text with the padding kept. It then looks up the ligand by its record number and the metal by
 * record metalNumber + 1. Finally findReference matches the reference by year and initials, using
 * an index order opened once per reader and cached. A missing ligand, metal or reference leaves
 * those fields empty, and only an unreachable experiment record makes read return false.
 */
#include "talvex/display/ExperimentRecord.h"

#include <charconv>

#include "TextColumns.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace talvex::display {

namespace {

// A character field of the current record as UTF-8, padding kept; empty when the table has no such field.
std::string text(const xbase::Table& table, int pos) {
  // A position of 0 or less means the table lacks the field; otherwise the raw bytes are converted
  // from Windows-1252.
  return pos > 0 ? detail::fromWindows1252(table.rawField(pos)) : std::string();
}

// Parses the leading digits after trimming: "12x" gives 12, and an empty or non-numeric field
// gives 0 because from_chars leaves v untouched on failure.
int number(std::string_view field) {
  const std::string_view t = textkit::trimBlanks(field);
  int v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

// A missing or blank field is false; otherwise the first character alone decides, T or Y in either
// case.
bool logicalTrue(const xbase::Table& table, int pos) {
  if (pos <= 0) return false;
  const std::string_view raw = textkit::trimBlanks(table.rawField(pos));
  return !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
}

// Resets the reference fields so that a lookup which finds nothing leaves no reference from an
// earlier read.
void clearReference(ExperimentRecord& out) {
  out.referenceRecord = 0;
  out.SHRFYR.clear();
  out.SHRFIN.clear();
  out.JOURNL.clear();
  out.AUTHOR.clear();
}

}  // namespace

ExperimentReader::ExperimentReader(db::Database& database) : database_(database) {}

bool ExperimentReader::read(std::int32_t record, ExperimentRecord& out) {
  xbase::Table& t = database_.experiments;
  if (record < 1 || record > t.recordCount() || !t.go(record)) return false;
  // Resetting first stops ligand, metal and reference fields from an earlier read into the same
  // object from surviving when their look-ups fail.
  out = ExperimentRecord{};
  out.experimentRecord = record;
  const auto field = [&t](const char* name) { return text(t, t.fieldPos(name)); };
  out.ligandRecord = number(t.rawField(t.fieldPos("LIGANDID")));
  out.metalNumber = number(t.rawField(t.fieldPos("METALNUM")));
  out.REFYR = field("REFYR");
  out.REFIN = field("REFIN");
  out.METHOD = field("METHOD");
  out.MEDIUM = field("MEDIUM");
  out.TEMP = field("TEMP");
  out.CONC = field("CONC");
  out.CALIB = field("CALIB");
  out.K1VAL = field("K1VAL");
  out.K2VAL = field("K2VAL");
  out.B2VAL = field("B2VAL");
  out.COMM1 = field("COMM1");
  out.COMM2 = field("COMM2");
  out.IUPAC = field("IUPAC");
  static constexpr const char* kBetas[] = {"BETA1", "BETA2", "BETA3", "BETA4"};
  static constexpr const char* kFlags[] = {"IFLAG1", "IFLAG2", "IFLAG3", "IFLAG4"};
  for (int i = 0; i < 4; ++i) {
    out.BETA[i] = field(kBetas[i]);
    out.IFLAG[i] = logicalTrue(t, t.fieldPos(kFlags[i]));
  }

  xbase::Table& l = database_.ligands;
  if (out.ligandRecord >= 1 && l.isOpen() && l.go(out.ligandRecord)) {
    const auto lf = [&l](const char* name) { return text(l, l.fieldPos(name)); };
    out.EMPFORM = lf("EMPFORM");
    out.FULL_NAME = lf("FULL_NAME");
    out.SH_NAME = lf("SH_NAME");
    out.CAS_NO = lf("CAS_NO");
    out.CLASS = lf("CLASS");
    out.OLDLIGID = lf("OLDLIGID");
  }
  xbase::Table& m = database_.metals;
  // Metal record numbers are one above metalNumber, so metal 0 is record 1.
  if (out.metalNumber >= 0 && m.isOpen() && m.go(out.metalNumber + 1)) out.MFORM = text(m, m.fieldPos("MFORM"));

  findReference(out);
  return true;
}

void ExperimentReader::findReference(ExperimentRecord& out) {
  clearReference(out);
  xbase::Table& r = database_.references;
  // Only the full edition with an open references table is searched; otherwise the reference stays
  // cleared.
  if (database_.edition != db::Edition::Full || !r.isOpen()) return;
  const std::string_view year = textkit::trimBlanks(out.REFYR), initials = textkit::trimBlanks(out.REFIN);
  if (year.empty()) return;
  const int previous = r.order();
  // While referenceOrder_ is negative the index has not been tried. Afterwards it holds the opened
  // order, or 0 when opening failed, so a failed open is not retried by this reader.
  if (referenceOrder_ < 0) {
    referenceOrder_ = r.openIndex(database_.path("IndShRef.nsx")) ? r.order() : 0;
    r.selectOrder(previous);
  }
  if (referenceOrder_ == 0 || !r.selectOrder(referenceOrder_)) return;
  // The order is Descend(SHRFYR) + SHRFIN over the stored, padded fields.
  std::string key = xbase::descendKey(detail::padRight(year, 4)) + detail::padRight(initials, 3);
  // Year "1984" and initials "PE" give the descending key of "1984" followed by "PE ".
  r.seek(key);
  const int yrPos = r.fieldPos("SHRFYR"), inPos = r.fieldPos("SHRFIN");
  // The seek may stop on a neighbouring key, so the record counts only when its trimmed year and
  // initials match exactly.
  if (!r.eof() && textkit::trimBlanks(r.rawField(yrPos)) == year &&
      textkit::trimBlanks(r.rawField(inPos)) == initials) {
    out.referenceRecord = r.recNo();
    out.SHRFYR = text(r, yrPos);
    out.SHRFIN = text(r, inPos);
    out.JOURNL = text(r, r.fieldPos("JOURNL"));
    out.AUTHOR = text(r, r.fieldPos("AUTHOR"));
  }
  // The previous order is restored so that the caller finds the references table in the order it
  // left it.
  r.selectOrder(previous);
}

bool ExperimentReader::readReference(std::int32_t record, ExperimentRecord& out) {
  clearReference(out);
  xbase::Table& r = database_.references;
  // Unlike findReference, this does not check the edition.
  if (!r.isOpen() || record < 1 || record > r.recordCount() || !r.go(record)) return false;
  out.referenceRecord = record;
  out.SHRFYR = text(r, r.fieldPos("SHRFYR"));
  out.SHRFIN = text(r, r.fieldPos("SHRFIN"));
  out.JOURNL = text(r, r.fieldPos("JOURNL"));
  out.AUTHOR = text(r, r.fieldPos("AUTHOR"));
  return true;
}

// Each call uses a fresh reader, so the cached reference order does not carry over between calls.
bool readExperiment(db::Database& database, std::int32_t record, ExperimentRecord& out) {
  return ExperimentReader(database).read(record, out);
}

}  // namespace talvex::display
