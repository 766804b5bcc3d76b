/*
 * Builds a titration's starting amounts from a problem, and reads and writes its measured points
 * as two-column CSV. readTitrationCsv checks a header naming the volume and the kind of reading,
 * then parses each point with strictReal; titrationCsv writes the same layout, so its output reads
 * back in.
 */
#include "equivane/TitrationData.h"

#include <charconv>
#include <cmath>

#include "textkit/Text.h"

namespace equivane {

Titration titrationFromProblem(const SpeciationProblem& problem) {
  Titration t;
  t.startVolume = problem.titration.startVolume;
  for (int k = 1; k <= problem.n && k <= kMaxReactants; ++k) {
    const Reactant& r = problem.reactants[static_cast<std::size_t>(k)];
    // The last reactant starts from the titration's total hydrogen rather than from its own
    // totalMmol.
    t.startMmol[k] = k == problem.n ? problem.titration.totalHydrogenMmol : r.totalMmol;
    t.titrantMmol[k] = r.titrantMmol;
    t.startSigmaMmol[k] = r.totalSigmaMmol;
    t.titrantSigmaMmol[k] = r.titrantSigmaMmol;
  }
  return t;
}

int electroactiveReactant(const Titration& titration, int n) {
  // An electroactive index outside 1..n falls back to n, the last reactant.
  return titration.electroactive >= 1 && titration.electroactive <= n ? titration.electroactive : n;
}

namespace {

std::vector<std::string_view> csvFields(std::string_view line) {
  char separator = ',';
  // Comma is used if the line has one, otherwise semicolon, otherwise tab, so 1.0;250 splits on
  // ';'.
  if (line.find(',') == std::string_view::npos) separator = line.find(';') != std::string_view::npos ? ';' : '\t';
  std::vector<std::string_view> fields;
  for (std::string_view f : textkit::splitFields(line, separator)) fields.push_back(textkit::trimControlsAndBlanks(f));
  return fields;
}

std::string lower(std::string_view s) {
  // Only ASCII A to Z are lowered, whatever the locale.
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

bool readTitrationCsv(std::string_view text, const std::string& name, Titration& titration, std::string& error) {
  // A byte-order mark may precede the header.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<TitrationPoint> points;
  ReadingKind kind = ReadingKind::Emf;
  bool header = false;
  int lineNumber = 0;
  auto refuse = [&](const std::string& what) {
    error = name + ", line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  for (std::string_view raw : textkit::splitLines(text)) {
    ++lineNumber;
    const std::string_view line = textkit::trimControlsAndBlanks(raw);
    // Blank lines and lines starting with # are skipped but still counted for the line numbers in
    // errors.
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = csvFields(line);
    if (!header) {
      // The header must have exactly two fields, the first mL in any case, and the second, also
      // case-insensitive, chooses emf, mV or pH.
      if (fields.size() != 2 || lower(fields[0]) != "ml")
        return refuse("the first line must name the columns \"mL,emf\" or \"mL,pH\"");
      const std::string reading = lower(fields[1]);
      if (reading == "emf" || reading == "mv")
        kind = ReadingKind::Emf;
      else if (reading == "ph")
        kind = ReadingKind::Ph;
      else
        return refuse("the second column must be emf (mV) or pH, not \"" + std::string(fields[1]) + "\"");
      header = true;
      continue;
    }
    if (fields.size() != 2) return refuse("a point is two numbers, the volume and the reading");
    TitrationPoint p;
    std::string message;
    if (!strictReal(fields[0], p.volume, message) || !strictReal(fields[1], p.reading, message)) return refuse(message);
    if (!std::isfinite(p.volume) || !std::isfinite(p.reading)) return refuse("the numbers must be finite");
    // Going past the limit refuses the whole file rather than dropping points.
    if (points.size() >= kMaxTitrationPoints)
      return refuse("more than " + std::to_string(kMaxTitrationPoints) + " points");
    points.push_back(p);
  }
  if (!header) {
    lineNumber = 0;
    return refuse("no header \"mL,emf\" or \"mL,pH\"");
  }
  // titration is changed only here, so any refusal leaves its points and kind as they were.
  titration.points = std::move(points);
  titration.kind = kind;
  return true;
}

std::string titrationCsv(const Titration& titration) {
  std::string out = titration.kind == ReadingKind::Ph ? "mL,pH\n" : "mL,emf\n";
  auto number = [](double v) {
    char buffer[64];
    // to_chars with no precision writes the shortest text that reads back to the same double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
  };
  for (const TitrationPoint& p : titration.points) out += number(p.volume) + "," + number(p.reading) + "\n";
  return out;
}

}  // namespace equivane
