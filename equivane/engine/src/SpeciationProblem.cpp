/*
 * Keeps a speciation problem as 1-based tables of reactants, formation constants and solubility
 * products, counted by n, nSpec and nSP, with the last reactant labelled H. Every add or remove
 * shifts a table and the matching coefficient columns, then calls relabel, because symbols and
 * letters follow position. Typed values go through a TextGrid: fillGrid writes a table into cells,
 * readGrid parses them back with the strict readers, and establishValues does this for all three
 * tables so the stored text becomes the numbers used. The number readers take a sign, digits, a
 * point and an exponent, and convert with std::from_chars so the locale plays no part.
 */
#include "equivane/SpeciationProblem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "textkit/Text.h"

namespace equivane {

// ---- labels and the new problem ----

char reactantSymbol(int k, int n) {
  // Reactant n always gets H, and the others take letters in order skipping H: k=7 gives G and k=8
  // gives 'A'+8, which is I.
  if (k == n) return 'H';
  return static_cast<char>(k <= 7 ? 'A' + k - 1 : 'A' + k);
}

char constantLabel(int j) { return static_cast<char>(96 + j); }

// Solid s gets the letter s-1 past x, so s=1 gives x and s=2 gives y.
char solidLabel(int s) { return static_cast<char>('x' + s - 1); }

void relabel(SpeciationProblem& problem) {
  // Labels depend only on position, so this must run after any insert or removal, or a moved
  // hydrogen would keep a plain letter and a new reactant its placeholder.
  for (int k = 1; k <= problem.n; ++k) problem.reactants[k].symbol = reactantSymbol(k, problem.n);
  for (int j = 1; j <= problem.nSpec; ++j) problem.constants[j].label = constantLabel(j);
  for (int s = 1; s <= problem.nSP; ++s) problem.solubilityProducts[s].label = solidLabel(s);
}

void ensureDummyProduct(SpeciationProblem& problem) {
  // When nSP is zero, one default-constructed product goes in slot 1 with lg text and value 1.0;
  // with nSP already positive nothing changes.
  if (problem.nSP > 0) return;
  problem.nSP = 1;
  SolubilityProduct& dummy = problem.solubilityProducts[1];
  dummy = SolubilityProduct{};
  dummy.label = solidLabel(1);
  dummy.lgText = "1.0";
  dummy.lgValue = 1.0;
}

SpeciationProblem newProblem() {
  // The default problem has a ligand A and hydrogen H last, and one constant with coefficient 1 on
  // each, which buildFormulas writes as AH; solubility starts excluded with the dummy product in
  // place.
  SpeciationProblem p;
  p.title = "Title";
  p.n = 2;
  p.reactants[1] = Reactant{"Ligand", 'A', 1.0, 0.001};
  p.reactants[2] = Reactant{"hydrogen", 'H', 0.0, 0.001};
  p.nSpec = 1;
  p.constants[1].lgText = "7.0";
  p.constants[1].lgValue = 7.0;
  p.constants[1].coefficients[1] = 1;
  p.constants[1].coefficients[2] = 1;
  ensureDummyProduct(p);
  p.solubilityIncluded = false;
  p.fromDatabase = false;
  relabel(p);
  return p;
}

// ---- formulas ----

std::string speciesFormula(const SpeciationProblem& problem, const Coefficients& coefficients) {
  // Symbols go in reactant order, each followed by its coefficient unless that is 1, and a zero
  // coefficient drops the reactant: coefficients 2 on A and -1 on H give A2H-1, and all zeros give
  // an empty string.
  std::string formula;
  for (int k = 1; k <= problem.n; ++k) {
    const std::int32_t c = coefficients[k];
    if (c == 0) continue;
    formula += problem.reactants[k].symbol;
    if (c != 1) formula += std::to_string(c);
  }
  return formula;
}

std::string buildFormulas(SpeciationProblem& problem) {
  for (int j = 1; j <= problem.nSpec; ++j)
    problem.constants[j].formula = speciesFormula(problem, problem.constants[j].coefficients);
  // Solid formulas get (s) appended, and only constant formulas are checked for duplicates below.
  for (int s = 1; s <= problem.nSP; ++s)
    problem.solubilityProducts[s].formula = speciesFormula(problem, problem.solubilityProducts[s].coefficients) + "(s)";
  // Pairs are compared only after every formula is rebuilt; the first duplicate returns a message,
  // and an empty string means all constant formulas differ.
  for (int j = 1; j <= problem.nSpec; ++j)
    for (int i = j + 1; i <= problem.nSpec; ++i)
      if (problem.constants[j].formula == problem.constants[i].formula) return "2 identical constants";
  return "";
}

// ---- numbers ----

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of `s` that reads as a real number:
// [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
std::size_t realPrefix(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // A sign or point with no digit, such as - or ., is not a number and gives 0.
  if (digits == 0) return 0;
  // An exponent counts only when a digit follows the e and its optional sign, so 1.5e gives length
  // 3 and 1e+5x gives 4.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

std::size_t integerPrefix(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  // A bare sign is not an integer, so + gives 0, while -12a gives 3.
  return i == start ? 0 : i;
}

// Converts exactly `s` (already known to be a well-formed real) with
// std::from_chars; overflow gives +-infinity, underflow 0.
double convertReal(std::string_view s) {
  std::string_view body = s;
  bool negative = false;
  // Floating-point from_chars rejects a leading plus, so either sign is stripped here and applied
  // to the result at the end.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow by the decimal exponent.
    const std::size_t e = body.find_first_of("eE");
    const std::string_view mantissa = body.substr(0, e);
    // The exponent is held within a bound beyond any shift the mantissa's
    // digits can make, so that, when it is that large, its sign decides alone
    // (and no exponent, however long, overflows).
    const long bound = static_cast<long>(mantissa.size()) + 1000;
    long exponent = 0;
    if (e != std::string_view::npos) {
      std::string_view ex = body.substr(e + 1);
      const bool negativeExponent = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex.remove_prefix(1);
      for (const char c : ex) exponent = std::min(exponent * 10 + (c - '0'), bound);
      if (negativeExponent) exponent = -exponent;
    }
    // Decimal magnitude of the first significant digit.
    const std::size_t firstNonZero = mantissa.find_first_of("123456789");
    const std::size_t dot = mantissa.find('.');
    const long dotPos = static_cast<long>(dot == std::string_view::npos ? mantissa.size() : dot);
    const long f = static_cast<long>(firstNonZero);
    // Worked: 1e400 has its first digit at 0, before the point at 1, so magnitude is 400 and the
    // value is infinity; 0.001e-400 has it at 4, after the point at 1, so magnitude is -403 and
    // the value is 0.
    const long magnitude = exponent + (f < dotPos ? dotPos - f - 1 : dotPos - f);
    // A mantissa of zeros only has no significant digit and counts as underflow.
    const bool large = firstNonZero != std::string_view::npos && magnitude >= 0;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  (void)ptr;
  return negative ? -value : value;
}

std::int32_t convertInteger(std::string_view s, bool& inRange) {
  std::string_view body = s;
  // Only a plus is stripped, because integer from_chars reads a minus itself but not a plus.
  if (!body.empty() && body[0] == '+') body.remove_prefix(1);
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  (void)ptr;
  // Out of range clears inRange and saturates to the int32 limit of the number's sign, so
  // 99999999999 gives 2147483647; the strict reader refuses it and the lenient one keeps it.
  inRange = ec == std::errc();
  if (ec == std::errc::result_out_of_range)
    value = (!body.empty() && body[0] == '-') ? std::numeric_limits<std::int32_t>::min()
                                              : std::numeric_limits<std::int32_t>::max();
  return value;
}

}  // namespace

// Blanks and tabs after the number do not change it, so both ends are trimmed.
double lenientReal(std::string_view text) {
  const std::string_view s = textkit::trimSpacesAndTabs(text);
  // Text after the longest number prefix is ignored: 3.5 mV reads 3.5, text with no number reads
  // 0.0, and overflow gives plus or minus infinity instead of an error.
  const std::size_t len = realPrefix(s);
  return len == 0 ? 0.0 : convertReal(s.substr(0, len));
}

std::int32_t lenientInteger(std::string_view text) {
  const std::string_view s = textkit::trimSpacesAndTabs(text);
  // As with lenientReal, 12x reads 12 and no digits read 0; a value beyond int32 saturates, since
  // inRange is not checked.
  const std::size_t len = integerPrefix(s);
  bool inRange = true;
  return len == 0 ? 0 : convertInteger(s.substr(0, len), inRange);
}

bool strictReal(std::string_view text, double& value, std::string& message) {
  // The whole trimmed text must be the number, so 1.5x or an empty cell is refused; the message
  // quotes the text before trimming, and value is untouched on any failure.
  const std::string_view s = textkit::trimControlsAndBlanks(text);
  const std::size_t len = realPrefix(s);
  if (len == 0 || len != s.size()) {
    message = "'" + std::string(text) + "' is not a valid floating point value";
    return false;
  }
  const double v = convertReal(s);
  // convertReal turns overflow into infinity, which is refused here; underflow gives 0 and is
  // accepted.
  if (!std::isfinite(v)) {
    message = "'" + std::string(text) + "' is not a valid floating point value";
    return false;
  }
  value = v;
  return true;
}

bool strictInteger(std::string_view text, std::int32_t& value, std::string& message) {
  const std::string_view s = textkit::trimControlsAndBlanks(text);
  const std::size_t len = integerPrefix(s);
  bool inRange = false;
  std::int32_t v = 0;
  // inRange stays false unless the whole text is an integer that fits int32, so a single test
  // covers both bad text and overflow.
  if (len != 0 && len == s.size()) v = convertInteger(s, inRange);
  if (!inRange) {
    message = "'" + std::string(text) + "' is not a valid integer value";
    return false;
  }
  value = v;
  return true;
}

std::string formatFixed(double value, int width, int decimals) {
  // std::to_chars ignores the locale, unlike printf.
  std::string text;
  // Non-finite values are printed as kOverflowText, never as digits.
  if (!std::isfinite(value)) {
    text = kOverflowText;
  } else {
    char buffer[400];  // the largest double printed in full has 309 digits
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text = ec == std::errc() ? std::string(buffer, end) : std::string();
  }
  // Padding goes on the left up to width and nothing is cut: formatFixed(1.5, 11, 6) gives three
  // spaces then 1.500000, longer text stays longer, and a to_chars failure leaves only spaces.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string decimalSeparatorMessage(std::string_view systemSeparator) {
  // An empty result means the separator is already a point and there is nothing to show.
  if (systemSeparator == ".") return "";
  return "Your computer uses   '" + std::string(systemSeparator) +
         "'   instead of   '.'  (point)  as the decimal separator\r\n"
         "\r\n"
         "This software expects   '.'   (point) as the separator, and this will be set within the "
         "program for you,\r\n"
         "  but you must remember to enter   '.'   as the decimal separator when entering values for "
         "constants etc.";
}

// ---- grids ----

void TextGrid::resize(int rows, int cols) {
  rowCount = rows;
  colCount = cols;
  // All earlier cell text is discarded and every column width is reset to 64, before callers set
  // their own widths.
  cells.assign(static_cast<std::size_t>(rows * cols), std::string());
  colWidths.assign(static_cast<std::size_t>(cols), 64);
}

namespace {

// A count of the problem held within its table, so that no problem, however
// it was left, makes a grid reach past the tables.
int within(int count, int limit) { return std::clamp(count, 0, limit); }
int reactantCount(const SpeciationProblem& p) { return within(p.n, kMaxReactants); }

template <typename Entries>
void fillEntryGrid(const SpeciationProblem& p, TextGrid& grid, const char* header, const Entries& entries, int count) {
  const int n = reactantCount(p);
  // Row 0 holds the headers and rows 1..count the entries; column 0 has the label, column 1 the lg
  // text as typed, and columns 2..n+1 one coefficient per reactant, hydrogen included. Two
  // reactants and one constant give a 2 by 4 grid.
  grid.resize(count + 1, n + 2);
  grid.colWidths[0] = 16;
  grid.at(0, 1) = header;
  for (int k = 1; k <= n; ++k) grid.at(0, k + 1) = p.reactants[k].name;
  for (int j = 1; j <= count; ++j) {
    const auto& e = entries[static_cast<std::size_t>(j)];
    grid.at(j, 0) = std::string(1, e.label);
    grid.at(j, 1) = e.lgText;
    for (int k = 1; k <= n; ++k) grid.at(j, k + 1) = std::to_string(e.coefficients[k]);
  }
}

template <typename Entry>
std::string readEntryRow(const SpeciationProblem& p, const TextGrid& grid, int row, Entry& e) {
  const int n = reactantCount(p);
  std::string message;
  // A grid too narrow for the reactant columns returns the message strictInteger gives for an
  // empty cell.
  if (grid.colCount < n + 2) return "'' is not a valid integer value";
  // lgText is stored before it is parsed, and reading stops at the first failing cell, with the
  // row's earlier cells already written.
  e.lgText = grid.at(row, 1);
  if (!strictReal(e.lgText, e.lgValue, message)) return message;
  for (int k = 1; k <= n; ++k)
    if (!strictInteger(grid.at(row, k + 1), e.coefficients[k], message)) return message;
  return "";
}

}  // namespace

void fillGrid(const SpeciationProblem& p, TextGrid& grid, GridKind which) {
  switch (which) {
    case GridKind::React: {
      // The header row is there even when no reactant is.
      const int n = reactantCount(p);
      // Row 0 is the header and rows 1..n-1 are the reactants other than the last, hydrogen, which
      // gets no row; max keeps the header row when n is 0.
      grid.resize(std::max(n, 1), 3);
      grid.colWidths = {16, 64, 96};
      grid.at(0, 1) = "Reactant";
      grid.at(0, 2) = "mmol/l";
      for (int k = 1; k < n; ++k) {
        grid.at(k, 0) = std::string(1, p.reactants[k].symbol);
        grid.at(k, 1) = p.reactants[k].name;
        // Amounts are written with six decimals, so the round trip in establishValues rounds them:
        // 1.23456789 comes back as 1.234568.
        grid.at(k, 2) = formatFixed(p.reactants[k].totalMmol, 11, 6);
      }
      break;
    }
    case GridKind::Kons: fillEntryGrid(p, grid, "Lg beta", p.constants, within(p.nSpec, kMaxConstants)); break;
    case GridKind::Solub:
      fillEntryGrid(p, grid, "Lg SP", p.solubilityProducts, within(p.nSP, kMaxSolubilityProducts));
      break;
  }
}

std::string readGrid(SpeciationProblem& p, const TextGrid& grid, GridKind which) {
  std::string message;
  switch (which) {
    case GridKind::React: {
      const int n = reactantCount(p);
      // A grid without the amount column returns the message strictReal gives for an empty cell.
      if (grid.colCount < 3) return "'' is not a valid floating point value";
      // Rows are read only while both the problem and the grid have them, so a shorter grid leaves
      // later reactants unchanged.
      for (int k = 1; k < n && k < grid.rowCount; ++k) {
        Reactant& r = p.reactants[k];
        r.name = grid.at(k, 1);
        if (!strictReal(grid.at(k, 2), r.totalMmol, message)) return message;
        // Amounts are typed in mmol/l and also kept in mol/l, so 2.5 becomes 0.0025.
        r.totalMol = r.totalMmol * 0.001;
      }
      // The last reactant has no grid row, and its total is set to 0.001 on every read.
      if (n >= 1) p.reactants[n].totalMol = 0.001;
      break;
    }
    case GridKind::Kons:
      // Reading stops at the first row whose text fails, and rows before it are already stored.
      for (int j = 1; j <= within(p.nSpec, kMaxConstants) && j < grid.rowCount; ++j)
        if (message = readEntryRow(p, grid, j, p.constants[j]); !message.empty()) return message;
      break;
    case GridKind::Solub:
      for (int s = 1; s <= within(p.nSP, kMaxSolubilityProducts) && s < grid.rowCount; ++s)
        if (message = readEntryRow(p, grid, s, p.solubilityProducts[s]); !message.empty()) return message;
      break;
  }
  return "";
}

std::string establishValues(SpeciationProblem& problem) {
  // Each table is written from the problem and read straight back, so its stored lg text and
  // amounts are parsed again into numbers. The first failing table's message is returned and later
  // tables are not read; solid rows are read whether or not solubility is included.
  TextGrid grid;
  for (GridKind which : {GridKind::React, GridKind::Kons, GridKind::Solub}) {
    fillGrid(problem, grid, which);
    if (std::string message = readGrid(problem, grid, which); !message.empty()) return message;
  }
  return "";
}

// ---- add and remove ----

std::string addReactant(SpeciationProblem& p) {
  // The count includes hydrogen, so at the limit no further reactant can be added.
  if (p.n >= kMaxReactants) return "Maximum of " + std::to_string(kMaxReactants) + " reactants, including hydrogen";
  const int h = p.n;
  // Hydrogen moves from slot h to h+1 and the new reactant takes the old slot, keeping hydrogen
  // last; each coefficient column moves the same way and the new column is zeroed. [A, H] becomes
  // [A, New, H], relabelled A, B, H.
  p.reactants[h + 1] = p.reactants[h];
  p.reactants[h] = Reactant{"New", 'A', 1.0, 0.001};
  for (int j = 1; j <= p.nSpec; ++j) {
    p.constants[j].coefficients[h + 1] = p.constants[j].coefficients[h];
    p.constants[j].coefficients[h] = 0;
  }
  for (int s = 1; s <= p.nSP; ++s) {
    p.solubilityProducts[s].coefficients[h + 1] = p.solubilityProducts[s].coefficients[h];
    p.solubilityProducts[s].coefficients[h] = 0;
  }
  p.n = h + 1;
  relabel(p);
  return "";
}

std::string addConstant(SpeciationProblem& p) {
  if (p.nSpec >= kMaxConstants) return "Maximum of " + std::to_string(kMaxConstants) + " constants";
  // The count is raised first, and the slot at the new nSpec is reset to a default constant with
  // lg 1.00.
  FormationConstant& c = p.constants[++p.nSpec];
  c = FormationConstant{};
  c.lgText = "1.00";
  c.lgValue = 1.0;
  relabel(p);
  return "";
}

std::string addSolubilityProduct(SpeciationProblem& p) {
  if (p.nSP >= kMaxSolubilityProducts)
    return "Maximum of " + std::to_string(kMaxSolubilityProducts) + " solubility products";
  // As with constants, the new product fills slot nSP after the count is raised.
  SolubilityProduct& s = p.solubilityProducts[++p.nSP];
  s = SolubilityProduct{};
  s.lgText = "1.00";
  s.lgValue = 1.0;
  relabel(p);
  return "";
}

std::string removeReactantRefusal(const SpeciationProblem& p) {
  // A non-empty string refuses the removal; n of 2 means a single reactant besides hydrogen.
  return p.n <= 2 ? "You maust have at least ONE reactant in addition to H+" : "";
}

std::string removeConstantRefusal(const SpeciationProblem& p) {
  return p.nSpec <= 1 ? "You must have at least ONE constant!" : "";
}

std::string removeSolubilityProductRefusal(const SpeciationProblem& p) {
  // The last remaining solubility product is not removed; the message points to excluding
  // solubility instead.
  return p.nSP <= 1 ? "Click on \"Exclude solubility\" to ignore solubility products" : "";
}

RemoveQuestion removeReactantQuestion(const SpeciationProblem& p, int row) {
  // Only rows 1..n-1 may be removed, because row n is hydrogen. The bool says whether to ask, and
  // the text is either the question or the reason not to.
  if (row < 1 || row >= p.n) return {false, "This is not a reactant!"};
  return {true, "Remove " + p.reactants[row].name + "?"};
}

RemoveQuestion removeConstantQuestion(const SpeciationProblem& p, int row) {
  if (row < 1 || row > p.nSpec) return {false, "This is not a constant!"};
  return {true, "Remove Lg Beta " + p.constants[row].lgText + "?"};
}

RemoveQuestion removeSolubilityProductQuestion(const SpeciationProblem& p, int row) {
  if (row < 1 || row > p.nSP) return {false, "This is not a constant!"};
  return {true, "Remove Lg SP " + p.solubilityProducts[row].lgText + "?"};
}

void removeReactant(SpeciationProblem& p, int k) {
  // The same limits as removeReactantQuestion and removeReactantRefusal apply, and outside them
  // nothing changes.
  if (k < 1 || k >= p.n || p.n <= 2) return;
  // Each later reactant, hydrogen included, moves down one slot together with its coefficient
  // column: removing k=1 from [A, B, H] gives [B, H], relabelled A, H.
  for (int i = k; i < p.n; ++i) {
    p.reactants[i] = p.reactants[i + 1];
    for (int j = 1; j <= p.nSpec; ++j) p.constants[j].coefficients[i] = p.constants[j].coefficients[i + 1];
    for (int s = 1; s <= p.nSP; ++s)
      p.solubilityProducts[s].coefficients[i] = p.solubilityProducts[s].coefficients[i + 1];
  }
  // The vacated slot n and its coefficient column are cleared before the count drops, so no entry
  // remains beyond the new count.
  for (int j = 1; j <= p.nSpec; ++j) p.constants[j].coefficients[p.n] = 0;
  for (int s = 1; s <= p.nSP; ++s) p.solubilityProducts[s].coefficients[p.n] = 0;
  p.reactants[p.n] = Reactant{};
  --p.n;
  relabel(p);
}

void removeConstant(SpeciationProblem& p, int j) {
  if (j < 1 || j > p.nSpec || p.nSpec <= 1) return;
  // Later constants shift down one slot, and the freed last slot is reset before nSpec drops.
  for (int i = j; i < p.nSpec; ++i) p.constants[i] = p.constants[i + 1];
  p.constants[p.nSpec] = FormationConstant{};
  --p.nSpec;
  relabel(p);
}

void removeSolubilityProduct(SpeciationProblem& p, int s) {
  if (s < 1 || s > p.nSP || p.nSP <= 1) return;
  for (int i = s; i < p.nSP; ++i) p.solubilityProducts[i] = p.solubilityProducts[i + 1];
  p.solubilityProducts[p.nSP] = SolubilityProduct{};
  --p.nSP;
  relabel(p);
}

}  // namespace equivane
