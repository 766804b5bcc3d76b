/*
 * Builds the CSV export of a solved sweep. resultCsv asks the solver for the percent, actual or lg
 * table, then writes one header row and one row per point, each ending in CRLF. Every name passes
 * through cell, so it comes out as UTF-8 and is quoted where RFC 4180 needs it. xAxisTitle names
 * the first column from the sweep mode, and number turns values into cells, leaving non-finite
 * values empty. saveText writes the finished text to a file.
 */
#include "equivane/ResultCsv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#include "equivane/ResultText.h"
#include "textkit/ReplacementFile.h"

namespace equivane {

namespace {

// Names come from files and the clipboard: UTF-8 as a rule, but an old file
// may hold Windows-1252 bytes, which are passed on as the Latin-1 letters
// they mostly are.
bool validUtf8(std::string_view s) {
  // Each lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one, 1110xxxx
  // two, 11110xxx three. A stray continuation byte, or a sequence running past the end, makes the
  // whole string invalid.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) return false;
    for (int m = 1; m <= more; ++m)
      if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(m)]) >> 6) != 0x2) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

std::string utf8(std::string_view s) {
  // A string that fails as a whole is converted byte by byte, so bytes that did form good
  // sequences are re-encoded too.
  if (validUtf8(s)) return std::string(s);
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Each byte of 0x80 and up becomes the two-byte form of the same code point: 0xE9 gives
      // 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A cell as RFC 4180 has it: quoted when it holds a comma, a quote or a line end.
std::string cell(std::string_view text) {
  std::string s = utf8(text);
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string quoted = "\"";
  for (char c : s) {
    // A quote inside the cell is doubled, so a"b is written as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A template, so that a float argument is printed in its own shortest form: 0.1f gives "0.1", not
// the digits of its double widening.
template <class Real>
std::string number(Real value, int precision = 0) {
  if (!std::isfinite(value)) return {};
  char buffer[64];
  // A positive precision gives that many significant digits in general format; zero gives the
  // shortest text that reads back to the same value.
  const auto [end, ec] =
      precision > 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision)
                    : std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

}  // namespace

std::string xAxisTitle(const SpeciationProblem& problem, const SweepSettings& settings) {
  // A reactant number outside 1..n yields an empty name, and the title still forms, for example
  // "p()".
  auto name = [&](int k) { return k >= 1 && k <= problem.n ? problem.reactants[k].name : std::string(); };
  switch (settings.mode) {
    case CalculationMode::PxRange: return "p(" + name(settings.pxReactant) + ")";
    case CalculationMode::TotalConcentration: return name(settings.variedReactant) + " in mMol dm-3";
    case CalculationMode::Titration: return "mL";
    case CalculationMode::PhRange: break;
  }
  return "pH";
}

std::string resultCsv(const SpeciationProblem& problem, const SweepSettings& settings, const EquilibriumSolver& solver,
                      CsvTable table, int referenceReactant, const PercentDeviations* deviations) {
  const ResultTable& result = solver.result();
  if (result.points < 1) return {};
  const int n = result.n, nSpec = result.nSpec, nSPuse = result.nSPuse;
  // The reference reactant must lie in 1..n-1; any other number falls back to reactant 1.
  const int r = referenceReactant >= 1 && referenceReactant < n ? referenceReactant : 1;
  auto derived = std::make_unique<DerivedTable>();
  switch (table) {
    case CsvTable::Percent: solver.derivePercent(r, *derived); break;
    case CsvTable::Actual: solver.deriveActual(r, *derived); break;
    case CsvTable::Lg: solver.deriveLg(*derived); break;
  }
  const bool withLgS = table == CsvTable::Lg && nSPuse > 0;
  std::array<double, kMaxPoints + 1> lgS{};
  if (withLgS) solver.computeLgS(r, lgS);

  const bool titration = result.mode == CalculationMode::Titration;
  // Which columns a standard deviation follows.
  const bool withSd = deviations != nullptr && table == CsvTable::Percent && deviations->points == result.points;
  // With deviations, an sd column follows the reference reactant's column and every species and
  // solid column. For n = 2, one species and r = 1, the columns run x, reactant 1, its sd,
  // reactant 2, the species, its sd, status.
  auto sdAfter = [&](int c) { return withSd && (c == r || c > n); };
  // Column numbers run over reactants 1..n, then species, then the solids in use, the same
  // numbering the derived table's rows use.
  auto title = [&](int c) -> const std::string& {
    if (c <= n) return problem.reactants[c].name;
    if (c <= n + nSpec) return problem.constants[c - n].formula;
    return problem.solubilityProducts[c - n - nSpec].formula;
  };
  std::string text = cell(xAxisTitle(problem, settings));
  if (titration) text += ",pH";
  for (int c = 1; c <= n + nSpec + nSPuse; ++c) {
    text += "," + cell(title(c));
    if (sdAfter(c)) text += "," + cell(title(c) + " sd");
  }
  const bool automatic = result.ionicStrengthCorrected && result.ionicStrengthMode == IonicStrengthMode::Automatic;
  if (withLgS) text += ",lg S";
  if (automatic) text += ",I";
  text += ",status\r\n";

  // The raw value behind a column, to tell a real lg from the placeholder.
  auto raw = [&](int i, int c) {
    if (c <= n) return result.free[i][c];
    if (c <= n + nSpec) return result.species[i][c - n];
    return result.solid[i][c - n - nSpec];
  };
  for (int i = 1; i <= result.points; ++i) {
    text += number(result.x[i], 10);
    if (titration) text += "," + number(result.pH(i), 10);
    for (int c = 1; c <= n + nSpec + nSPuse; ++c) {
      text += ',';
      // In the lg table, a column whose concentration is zero or negative has no logarithm, so its
      // cell stays empty.
      if (table != CsvTable::Lg || raw(i, c) > 0.0) text += number(derived->value[i][c]);
      // The deviation is narrowed to float first, so number prints the short float form.
      if (sdAfter(c)) text += "," + number(static_cast<float>(deviations->sd[i][c]));
    }
    if (withLgS) text += "," + number(lgS[i]);
    if (automatic) text += "," + number(result.ionicStrength[i], 10);
    text += ",";
    text += statusText(result.status[i]);
    // The Davies warning is appended to the status text in the same cell.
    if (daviesUnreliable(result, i)) text += kDaviesUnreliableText;
    text += "\r\n";
  }
  return text;
}

std::string saveText(const std::string& path, const std::string& text) {
  textkit::WriteError failure;
  // Any failure gives this one fixed message, and an empty string means the file was written. The
  // temporary path is the target with ".tmp~" appended.
  if (!textkit::replaceFile(path, text, failure, {.temporary = path + ".tmp~"})) return "Cannot create file " + path;
  return "";
}

}  // namespace equivane
