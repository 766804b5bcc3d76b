#include "equivane/ResultWindowText.h"

#include <cmath>

#include "equivane/ResultText.h"

namespace equivane {

namespace {

std::string padRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// Free, species and solid concentrations of row i in column order
// (reactants 1..n-1, species, solids).
template <class Visit>
void eachValue(const ResultTable& result, int i, Visit visit) {
  for (int k = 1; k < result.n; ++k) visit(result.free[i][k]);
  for (int j = 1; j <= result.nSpec; ++j) visit(result.species[i][j]);
  for (int s = 1; s <= result.nSPuse; ++s) visit(result.solid[i][s]);
}

std::string header(const SpeciationProblem& problem, const ResultTable& result, std::string start, std::size_t width) {
  for (int k = 1; k < result.n; ++k) start += padRight(cut(problem.reactants[k].name, width - 1), width);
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
    if (line.size() < 8) line += ' ';
    line += ' ';
    // The window shows the 32-bit table's values.
    eachValue(result, i, [&](double v) { line += formatExponent(static_cast<float>(v)) + "  "; });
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
    if (line.size() == 1) line += ' ';
    line += ' ';
    eachValue(result, i, [&](double v) {
      if (v > 0.0)
        line += formatFixed(static_cast<float>(std::log10(v)), 7, 3) + "  ";
      else
        line += std::string(9, ' ');
    });
    lines.push_back(line);
  }
  appendNote(lines, result);
  return lines;
}

std::vector<std::string> lgSText(const ResultTable& result, const std::array<double, kMaxPoints + 1>& lgS) {
  std::vector<std::string> lines;
  for (int i = 1; i <= result.points; ++i)
    lines.push_back(formatFixed(result.x[i], 5, 2) + "  " + formatFixed(lgS[i], 8, 3));
  appendNote(lines, result);
  return lines;
}

}  // namespace equivane
