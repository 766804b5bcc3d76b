/*
 * Builds a comma-separated text of positions first..last of an experiment list: a header row of
 * column names, then one row per experiment read through an ExperimentReader, each row ending in
 * "\r\n". csvColumns fixes the column set for each edition. experimentListCsv must push each row's
 * fields in that same order, skipping exactly the columns the mini set drops whenever the edition
 * is not Full. Temperature, ionic strength and the three log constants each appear twice, as a
 * cleaned plain number (empty when none reads) and as the trimmed stored text, and every cell
 * passes through quoted.
 */
#include "talvex/display/CsvExport.h"

#include <algorithm>

#include "talvex/display/ExperimentRecord.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/spec/CleanText.h"
#include "textkit/Text.h"

namespace talvex::display {

namespace {

using textkit::trimmedOfBlanks;

// A field as the format wants it: quoted (quotes doubled) when it holds a
// comma, a quote or a line break, or begins or ends with a blank.
std::string quoted(const std::string& field) {
  // Only these cases are quoted, so plain numbers and words stay bare; a blank at either end alone
  // forces quotes so that a reader keeps the blank.
  const bool needs = field.find_first_of(",\"\r\n") != std::string::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!needs) return field;
  std::string out = "\"";
  for (const char c : field) {
    // Each quote is written twice inside the enclosing quotes, so the field 5"x becomes "5""x".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The value of a stored constant or number as a plain number text ("." for
// decimals), or empty when it holds none ("ca. 7.5" gives 7.5, "?" nothing).
std::string numberOf(std::string_view stored) {
  // Once the text both looks like and reads as a plain number, the cleaned text itself is
  // returned, not the parsed double, so the cell keeps the digits as cleaned; v only tests that
  // reading succeeds.
  const std::string cleaned = spec::CleanConstantText(stored);
  double v = 0;
  return spec::isPlainNumberText(cleaned) && spec::readPlainNumber(cleaned, v) ? cleaned : std::string();
}

}  // namespace

// Both lists are built once and returned by reference, so they outlive every call; the mini list
// is filtered from the full one, so its order stays the same.
const std::vector<std::string>& csvColumns(db::Edition edition) {
  static const std::vector<std::string> full = {"position",
                                                "experiment",
                                                "ligand",
                                                "ligand_short_name",
                                                "ligand_name",
                                                "ligand_formula",
                                                "ligand_cas",
                                                "metal",
                                                "metal_ion",
                                                "reference",
                                                "year",
                                                "initials",
                                                "journal",
                                                "authors",
                                                "method",
                                                "medium",
                                                "temperature_C",
                                                "temperature",
                                                "ionic_strength_M",
                                                "ionic_strength",
                                                "calibration",
                                                "log_K1",
                                                "log_K1_stored",
                                                "log_K2",
                                                "log_K2_stored",
                                                "log_beta2",
                                                "log_beta2_stored",
                                                "beta1",
                                                "beta2",
                                                "beta3",
                                                "beta4",
                                                "comment",
                                                "flags",
                                                "recommendation"};
  static const std::vector<std::string> mini = [] {
    std::vector<std::string> c;
    for (const auto& name : full)
      if (name != "reference" && name != "year" && name != "initials" && name != "journal" && name != "authors" &&
          name != "method" && name != "calibration" && name != "flags" && name != "recommendation")
        c.push_back(name);
    return c;
  }();
  return edition == db::Edition::Full ? full : mini;
}

bool experimentListCsv(db::Database& database, const match::ExperimentList& list, int first, int last,
                       db::Edition edition, std::string& csv, std::string& error) {
  const bool full = edition == db::Edition::Full;
  const auto& names = csvColumns(edition);
  // On failure csv keeps the header and the rows written before the unreadable experiment.
  csv.clear();
  for (std::size_t i = 0; i < names.size(); ++i) csv += (i ? "," : "") + names[i];
  csv += "\r\n";
  ExperimentReader reader(database);
  ExperimentRecord e;
  // Positions are clamped to 1..list.count(): first 0 and last 500 on a 120-entry list give
  // positions 1 to 120, and an empty or reversed range writes only the header and still returns
  // true.
  for (int position = std::max(first, 1); position <= std::min(last, list.count()); ++position) {
    // The first unreadable experiment stops the export, and its record number goes into the
    // message.
    if (!reader.read(list.entry(position), e)) {
      error = "Experiment " + std::to_string(list.entry(position)) + " cannot be read";
      return false;
    }
    std::vector<std::string> row;
    row.push_back(std::to_string(position));
    row.push_back(std::to_string(e.experimentRecord));
    row.push_back(std::to_string(e.ligandRecord));
    row.push_back(trimmedOfBlanks(e.SH_NAME));
    const LigandNameSplit name = splitLigandName(e.FULL_NAME);
    // A split suffix is trimmed and appended after one blank: name "Acetic acid" with suffix " HL"
    // gives "Acetic acid HL".
    row.push_back(name.suffix.empty() ? name.name : name.name + " " + trimmedOfBlanks(name.suffix));
    row.push_back(trimmedOfBlanks(e.EMPFORM));
    // The stored placeholder "-  -" counts as no CAS number and leaves the cell empty.
    row.push_back(trimmedOfBlanks(e.CAS_NO) == "-  -" ? std::string() : trimmedOfBlanks(e.CAS_NO));
    row.push_back(std::to_string(e.metalNumber));
    row.push_back(trimmedOfBlanks(e.MFORM));
    if (full) {
      row.push_back(shortReference(e));
      row.push_back(trimmedOfBlanks(e.REFYR));
      row.push_back(trimmedOfBlanks(e.REFIN));
      row.push_back(trimmedOfBlanks(e.JOURNL));
      row.push_back(trimmedOfBlanks(e.AUTHOR));
      row.push_back(methodTexts(e.METHOD).full);
    }
    row.push_back(mediumTexts(edition, e.MEDIUM).full);
    row.push_back(numberOf(e.TEMP));
    row.push_back(trimmedOfBlanks(e.TEMP));
    row.push_back(numberOf(e.CONC));
    row.push_back(trimmedOfBlanks(e.CONC));
    // A blank CALIB gives an empty cell, since calibrationWord would turn any value other than "U"
    // or "C" into "Activity".
    if (full) row.push_back(trimmedOfBlanks(e.CALIB).empty() ? std::string() : calibrationWord(e.CALIB));
    // K1, K2 and beta2 each add a number cell followed by a stored cell, matching the log_K1,
    // log_K1_stored, ... column pairs.
    for (const std::string* k : {&e.K1VAL, &e.K2VAL, &e.B2VAL}) {
      row.push_back(numberOf(*k));
      row.push_back(trimmedOfBlanks(*k));
    }
    // The four beta texts have no number column; each is written trimmed.
    for (const auto& beta : e.BETA) row.push_back(trimmedOfBlanks(beta));
    std::string comment = trimmedOfBlanks(e.COMM1);
    // COMM2 is joined only in the full edition, so the mini edition's comment column holds COMM1
    // alone.
    if (full && !trimmedOfBlanks(e.COMM2).empty()) comment += " " + trimmedOfBlanks(e.COMM2);
    row.push_back(comment);
    if (full) {
      std::string flags;
      // The set flags become their letters from "TIHM" in flag order, so IFLAG1 and IFLAG3 give
      // "TH".
      for (std::size_t i = 0; i < 4; ++i)
        if (e.IFLAG[i]) flags += kFlagLetters[i];
      row.push_back(flags);
      row.push_back(trimmedOfBlanks(e.IUPAC));
    }
    for (std::size_t i = 0; i < row.size(); ++i) csv += (i ? "," : "") + quoted(row[i]);
    csv += "\r\n";
  }
  return true;
}

}  // namespace talvex::display
