/*
 * Formats a solved sweep as fixed-width text lines. writeResultText lays out the problem's title,
 * reactant totals, titrant, constants and ionic-strength settings. Below them comes a table of the
 * derived values, one row per point, and the convergence and Davies notes close it. The cell
 * helpers and formatExponent fix each column's width so that rows line up under the header.
 * statusText, daviesUnreliable and convergenceNote also serve the CSV and window writers.
 */
#include "equivane/ResultText.h"

#include "textkit/FieldWidth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <system_error>

namespace equivane {

namespace {

std::string padRight(std::string_view text, std::size_t width) {
  return textkit::toWidth(text, width, textkit::Width::AtLeast);
}

std::string cut(std::string_view text, std::size_t width) {
  return textkit::toWidth(text, width, textkit::Width::AtMost);
}

// A reactant's cell: the value cut or padded to 9 characters.
std::string reactantCell(double value, NumberFormat format) {
  // The value is cut to 9 characters and then padded, so the cell is exactly 9 wide in either
  // format.
  return padRight(cut(format == NumberFormat::Exponent ? formatExponent(value) : formatFixed(value, 6, 2), 9), 9);
}

// A species' or solid's cell: the value and two blanks. "overflow" is as wide
// as the exponent pattern; in the fixed pattern it is padded to the 9
// characters of an ordinary cell.
std::string speciesCell(double value, NumberFormat format) {
  if (format == NumberFormat::Exponent) return formatExponent(value) + "  ";
  if (!std::isfinite(value)) return padRight(std::string(kOverflowText), 9);
  return formatFixed(value, 7, 2) + "  ";
}

}  // namespace

const char* statusText(SolverStatus status) {
  switch (status) {
    case SolverStatus::Singular: return "singular matrix";
    case SolverStatus::IterationLimit: return "iteration limit";
    case SolverStatus::Overflow: return "overflow";
    case SolverStatus::IonicStrength: return "ionic strength unsettled";
    case SolverStatus::Converged: break;
  }
  // Converged, and any status not listed above, read as converged.
  return "converged";
}

std::string formatExponent(double value) {
  // Zero and non-finite values are written out directly, so to_chars is reached only for finite,
  // non-zero values.
  if (value == 0.0) return "0.00E00";
  if (!std::isfinite(value)) return std::string(kOverflowText);
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 2);
  if (ec != std::errc()) return "";
  const std::string text(buffer, end);  // "1.23e-05", "4.56e+03"
  const std::size_t e = text.find('e');
  std::string exponent = text.substr(e + 1);
  std::string sign;
  // A plus sign on the exponent is dropped and a minus sign kept.
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  while (exponent.size() > 2 && exponent[0] == '0') exponent.erase(0, 1);
  if (exponent.size() < 2) exponent.insert(0, "0");
  return text.substr(0, e) + "E" + sign + exponent;
}

std::string ionicStrengthLine(const SpeciationProblem& problem, const ResultTable& result) {
  // Without ionic strength correction there is no line, and writeResultText skips the empty
  // result.
  if (!result.ionicStrengthCorrected) return "";
  const IonicStrengthSettings& s = problem.ionicStrength;
  std::string line = "Constants at I = " + formatFixed(s.reference, 0, 3) + " mol/l corrected to ";
  if (result.ionicStrengthMode == IonicStrengthMode::Automatic)
    line += "the ionic strength of each point";
  else
    line += "I = " + formatFixed(s.ionicStrength, 0, 3) + " mol/l";
  if (result.activityModel == ActivityModel::Davies)
    line += " (Davies, " + formatFixed(s.temperature, 0, 1) + " degrees C)";
  else
    line += " (extended Debye-Hueckel, A = " + formatFixed(s.debyeHueckel.a, 0, 4) +
            ", B = " + formatFixed(s.debyeHueckel.b, 0, 4) + ")";
  if (result.ionicStrengthMode == IonicStrengthMode::Automatic)
    line += ", background " + formatFixed(s.background, 0, 3) + " mol/l";
  return line;
}

bool daviesUnreliable(const ResultTable& result, int i) {
  // True only when the results were corrected with the Davies model and point i's ionic strength
  // exceeds kDaviesLimit.
  return result.ionicStrengthCorrected && result.activityModel == ActivityModel::Davies &&
         result.ionicStrength[i] > kDaviesLimit;
}

std::vector<std::string> daviesNote(const ResultTable& result) {
  std::vector<std::string> lines;
  int count = 0, first = 0;
  for (int i = 1; i <= result.points; ++i)
    if (daviesUnreliable(result, i)) {
      // count++ == 0 holds only on the first unreliable point, whose x is quoted in the note.
      if (count++ == 0) first = i;
    }
  // There is no note at all when every point is within the limit. Otherwise a blank line separates
  // the note from the table above it.
  if (count == 0) return lines;
  lines.emplace_back();
  lines.push_back("Ionic strength above " + formatFixed(kDaviesLimit, 0, 1) + " mol/l at " + std::to_string(count) +
                  " of " + std::to_string(result.points) + " points (the first at " +
                  formatFixed(result.x[first], 0, 3) + "): the Davies equation is unreliable there");
  return lines;
}

std::vector<std::string> convergenceNote(const ResultTable& result) {
  std::vector<std::string> lines;
  const int failed = result.failedPoints();
  if (failed == 0) return lines;
  lines.emplace_back();
  lines.push_back("Not converged at " + std::to_string(failed) + " of " + std::to_string(result.points) +
                  " points; their rows hold the last iterate:");
  // Each point whose status is not Converged gets its own line with its index, its x and its
  // status.
  for (int i = 1; i <= result.points; ++i) {
    if (result.status[i] == SolverStatus::Converged) continue;
    lines.push_back("  point " + std::to_string(i) + " at " + formatFixed(result.x[i], 6, 3) + ": " +
                    statusText(result.status[i]));
  }
  return lines;
}

std::vector<std::string> writeResultText(const SpeciationProblem& problem, const ResultTable& result,
                                         const DerivedTable& table, int referenceReactant, NumberFormat format) {
  std::vector<std::string> lines;
  const int n = problem.n;
  const int nSpec = problem.nSpec;
  // The count of solids comes from the result's solids in use, while reactants and species are
  // counted from the problem.
  const int nSPuse = result.nSPuse;
  lines.push_back(problem.title);

  const bool titration = result.mode == CalculationMode::Titration;
  for (int k = 1; k <= n; ++k) {
    const Reactant& r = problem.reactants[k];
    // Each reactant line starts with its one-character symbol. Reactants before the last show
    // their total in every mode except the total-concentration mode; the others show only their
    // name.
    std::string line = std::string(1, r.symbol) + "   ";
    // Hydrogen has no entered total unless in a titration: elsewhere its free
    // concentration is imposed.
    if (titration && k == n)
      line += padRight(r.name, 15) + formatFixed(problem.titration.totalHydrogenMmol, 11, 6) + " mmol/litre";
    else if (result.mode != CalculationMode::TotalConcentration && k < n)
      line += padRight(r.name, 15) + formatFixed(r.totalMmol, 11, 6) + " mmol/litre";
    else
      line += r.name;
    lines.push_back(line);
  }
  if (titration) {
    lines.push_back("Start volume " + formatFixed(problem.titration.startVolume, 0, 3) + " mL; titrant:");
    for (int k = 1; k <= n; ++k) {
      const Reactant& r = problem.reactants[k];
      // Only reactants with a non-zero titrant concentration are listed.
      if (r.titrantMmol != 0.0)
        lines.push_back("    " + padRight(r.name, 15) + formatFixed(r.titrantMmol, 11, 6) + " mmol/litre");
    }
  }

  lines.push_back("lg beta values  species");
  // Each constant keeps its lg text as entered, followed by two tabs and the formula.
  for (int j = 1; j <= nSpec; ++j) lines.push_back(problem.constants[j].lgText + "\t\t" + problem.constants[j].formula);
  for (int s = 1; s <= nSPuse; ++s)
    lines.push_back(problem.solubilityProducts[s].lgText + "\t\t" + problem.solubilityProducts[s].formula);
  if (std::string line = ionicStrengthLine(problem, result); !line.empty()) lines.push_back(std::move(line));

  // The reference may be any reactant 1..n here; a number outside that range falls back to
  // reactant 1.
  const int ref = referenceReactant >= 1 && referenceReactant <= n ? referenceReactant : 1;
  lines.push_back("Total formation % of " + problem.reactants[ref].name);

  // A titration's x is the volume, and the pH follows it.
  std::string header = titration ? " mL     pH     " : " pH/pL   ";
  // A reactant's column is as wide as its name needs: "Copper(II)" is never
  // cut to "Copper(I".
  std::array<std::size_t, kMaxReactants + 1> width{};
  // Reactant n gets no column. The widths are kept so that each row pads its cells exactly as the
  // header does.
  for (int k = 1; k < n; ++k) {
    width[k] = std::max<std::size_t>(9, problem.reactants[k].name.size() + 1);
    header += padRight(problem.reactants[k].name, width[k]);
  }
  for (int j = 1; j <= nSpec; ++j) {
    const std::string& f = problem.constants[j].formula;
    // A formula shorter than 8 characters gets a leading blank before being padded to 9.
    header += padRight(f.size() < 8 ? " " + f : f, 9);
  }
  for (int s = 1; s <= nSPuse; ++s) header += padRight(problem.solubilityProducts[s].formula, 9);
  lines.push_back(header);

  // Rows stop at the shorter of the two tables, so neither is read beyond its own point count.
  const int points = std::min(table.points, result.points);
  for (int i = 1; i <= points; ++i) {
    const auto& row = table.value[i];
    std::string line = formatFixed(result.x[i], 6, 3) + " ";
    if (titration) line += formatFixed(result.pH(i), 6, 3) + " ";
    // The 9-character reactant cell is padded again to the column's width, which is wider for a
    // long name.
    for (int k = 1; k < n; ++k) line += padRight(reactantCell(row[k], format), width[k]);
    for (int c = n + 1; c <= n + nSpec + nSPuse; ++c) line += speciesCell(row[c], format);
    lines.push_back(line);
  }

  // The notes come after the table: the non-converged points first, then the Davies warning.
  for (std::string& line : convergenceNote(result)) lines.push_back(std::move(line));
  for (std::string& line : daviesNote(result)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace equivane
