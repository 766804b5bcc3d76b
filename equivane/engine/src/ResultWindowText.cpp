/*
 * Builds the text shown in the result windows. actualConcentrationText and lgConcentrationText
 * each write one row per point of the raw free, species and solid concentrations, in exponent form
 * or as decimal logarithms, under a line made by header. lgSText lists x against lg S. All three
 * close with the convergence note alone, and cell widens the reactant columns as the printed table
 * does.
 */
#include "equivane/ResultWindowText.h"

#include <algorithm>
#include <cmath>

#include "equivane/ResultText.h"
#include "textkit/FieldWidth.h"

namespace equivane {

namespace {

std::string padRight(std::string_view text, std::size_t width) {
  return textkit::toWidth(text, width, textkit::Width::AtLeast);
}

// Free, species and solid concentrations of row i in column order
// (reactants 1..n-1, species, solids), with the reactant's number (0 for
// the others).
template <class Visit>
void eachValue(const ResultTable& result, int i, Visit visit) {
  for (int k = 1; k < result.n; ++k) visit(result.free[i][k], k);
  for (int j = 1; j <= result.nSpec; ++j) visit(result.species[i][j], 0);
  for (int s = 1; s <= result.nSPuse; ++s) visit(result.solid[i][s], 0);
}

// A reactant's column is as wide as its name needs ("Copper(II)" is never
// cut); the cells of the others are as the layout makes them.
std::string cell(const SpeciationProblem& problem, int k, std::string text, std::size_t width) {
  // k is 0 for species and solids, whose text passes unchanged. A reactant's cell is padded to the
  // layout width or to its name's length plus one, whichever is larger.
  return k == 0 ? text : padRight(std::move(text), std::max(width, problem.reactants[k].name.size() + 1));
}

std::string header(const SpeciationProblem& problem, const ResultTable& result, std::string start, std::size_t width) {
  // The header pads names with the same widths as the cells, so names line up over their values.
  for (int k = 1; k < result.n; ++k) start += cell(problem, k, problem.reactants[k].name, width);
  for (int j = 1; j <= result.nSpec; ++j) start += padRight(problem.constants[j].formula, width);
  for (int s = 1; s <= result.nSPuse; ++s) start += padRight(problem.solubilityProducts[s].formula, width);
  return start;
}

void appendNote(std::vector<std::string>& lines, const ResultTable& result) {
  for (std::string& line : convergenceNote(result)) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> actualConcentrationText(const SpeciationProblem& problem, const ResultTable& result) {
  std::vector<std::string> lines{problem.title, "Conc. of species concentrations",
                                 header(problem, result, "pH    ", 10)};
  for (int i = 1; i <= result.points; ++i) {
    std::string line = formatFixed(result.x[i], 4, 1);
    // An x shorter than 8 characters gets one extra blank before the separating blank.
    if (line.size() < 8) line += ' ';
    line += ' ';
    // The window shows the 32-bit table's values.
    eachValue(result, i,
              [&](double v, int k) { line += cell(problem, k, formatExponent(static_cast<float>(v)) + "  ", 10); });
    lines.push_back(line);
  }
  appendNote(lines, result);
  return lines;
}

std::vector<std::string> lgConcentrationText(const SpeciationProblem& problem, const ResultTable& result) {
  std::vector<std::string> lines{problem.title, "log(10) of species concentrations",
                                 header(problem, result, "pH   ", 9)};
  for (int i = 1; i <= result.points; ++i) {
    std::string line = formatFixed(result.x[i], 4, 1);
    // Here only a one-character x gets the extra blank.
    if (line.size() == 1) line += ' ';
    line += ' ';
    eachValue(result, i, [&](double v, int k) {
      line += cell(problem, k,
                   v > 0.0 ? formatFixed(static_cast<float>(std::log10(v)), 7, 3) + "  " : std::string(9, ' '), 9);
    });
    lines.push_back(line);
  }
  appendNote(lines, result);
  return lines;
}

std::vector<std::string> lgSText(const ResultTable& result, const std::array<double, kMaxPoints + 1>& lgS) {
  std::vector<std::string> lines;
  // Each line holds x and lg S for one point, read from array indices 1..points.
  for (int i = 1; i <= result.points; ++i)
    lines.push_back(formatFixed(result.x[i], 5, 2) + "  " + formatFixed(lgS[i], 8, 3));
  appendNote(lines, result);
  return lines;
}

}  // namespace equivane
