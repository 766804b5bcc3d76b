/*
 * Finds data files whose systems hold hydroxo complexes or solids of a metal with H+, and merges
 * one such metal's hydrolysis reactions into a speciation problem. hydrolysisSources reads one
 * file or every matching file of a folder. Through addSources it keeps each soluble, non-H+
 * component for which isHydrolysis accepts some reaction, together with a copy of its system.
 * addHydrolysisSpecies then takes one such system and a metal name, finds or adds the metal
 * reactant, and appends complexes, the water constant and solids to a working copy of the problem.
 * The problem and the merge report are replaced only when the whole merge succeeds, so every
 * refusal leaves both as they were.
 */
#include "equivane/HydrolysisSpecies.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "textkit/Text.h"

namespace equivane {

namespace {

// Lower-cases the name and drops spaces and tabs; every name comparison here goes through this
// key, so "H +" and "h+" match.
std::string withoutBlanks(const std::string& name) {
  std::string s;
  for (char c : name)
    if (c != ' ' && c != '\t') s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return s;
}

// "cu2+", "cu++" and "cu(2+)" all become "cu2+"; a name without a charge stays.
std::string ionKey(const std::string& name) {
  // A trailing parenthesised group is unwrapped only when it is digits ending in one sign and the
  // name does not start with '('. A group such as "(oh)" stays, because its last character is not
  // a sign.
  std::string s = withoutBlanks(name);
  if (s.size() > 2 && s.front() != '(' && s.ends_with(")")) {
    const std::size_t open = s.rfind('(');
    const std::string inner = s.substr(open + 1, s.size() - open - 2);
    if (!inner.empty() && (inner.back() == '+' || inner.back() == '-') &&
        inner.find_first_not_of("0123456789") == inner.size() - 1)
      s = s.substr(0, open) + inner;
  }
  // Counts a run of one repeated sign at the end, so "cu++" has 2 and becomes "cu2+". A mixed
  // ending such as "+-" counts 1 and is left as it is.
  std::size_t signs = 0;
  while (signs < s.size() && (s[s.size() - 1 - signs] == '+' || s[s.size() - 1 - signs] == '-') &&
         s[s.size() - 1 - signs] == s.back())
    ++signs;
  if (signs >= 2) s = s.substr(0, s.size() - signs) + std::to_string(signs) + s.back();
  // "1+" is written "+".
  if (s.size() > 2 && s[s.size() - 2] == '1' && !std::isdigit(static_cast<unsigned char>(s[s.size() - 3])) &&
      (s.back() == '+' || s.back() == '-'))
    s.erase(s.size() - 2, 1);
  // By the step above, "Na1+" ends as "na+", while in "x11+" the '1' follows a digit and stays.
  return s;
}

bool isHydrogen(const std::string& name) { return withoutBlanks(name) == "h+"; }

// Index of the first component whose normalised name is "h+", or -1. Every caller treats -1 as a
// system with no hydrolysis.
int hydrogenOf(const SpanaSystem& s) {
  for (std::size_t i = 0; i < s.components.size(); ++i)
    if (isHydrogen(s.components[i].name)) return static_cast<int>(i);
  return -1;
}

// Up to 15 significant digits with no trailing zeros, so a log K of 6.5 becomes the text "6.5".
std::string shortest(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// True for an integer value of magnitude at most 1000, which keeps the later int32 casts of
// coefficients in range. NaN fails the equality.
bool whole(double c) { return c == std::floor(c) && std::fabs(c) <= 1000; }

// Whether the reaction holds the metal and H+ only, the metal formed and H+
// given off (or, for a solid, none taken up).
bool isHydrolysis(const SpanaReaction& r, int metal, int hydrogen, bool solid) {
  // Each coefficient is judged by its role. The metal's must be positive. H+'s must be negative
  // for a complex, and zero or negative for a solid. Every other coefficient must be zero. The
  // negated comparisons also reject NaN.
  for (std::size_t i = 0; i < r.coefficients.size(); ++i) {
    const double c = r.coefficients[i];
    if (static_cast<int>(i) == metal) {
      if (!(c > 0)) return false;
    } else if (static_cast<int>(i) == hydrogen) {
      if (solid ? c > 0 : !(c < 0)) return false;
    } else if (c != 0) {
      return false;
    }
  }
  return true;
}

// A reaction with -1 on H+ and 0 on every other component; addHydrolysisSpecies reads this as the
// file's water constant.
bool isWater(const SpanaReaction& r, int hydrogen) {
  for (std::size_t i = 0; i < r.coefficients.size(); ++i)
    if (r.coefficients[i] != (static_cast<int>(i) == hydrogen ? -1.0 : 0.0)) return false;
  return true;
}

// Gas reactions are passed over among the complexes. Solids use the looser H+ rule of
// isHydrolysis.
bool offersHydrolysis(const SpanaSystem& s, int metal, int hydrogen) {
  for (const SpanaReaction& r : s.complexes)
    if (!isSpanaGas(r.name) && isHydrolysis(r, metal, hydrogen, false)) return true;
  for (const SpanaReaction& r : s.solids)
    if (isHydrolysis(r, metal, hydrogen, true)) return true;
  return false;
}

// Each qualifying metal gets its own entry carrying the whole system, so a file with two
// hydrolysing metals yields two sources. H+ itself and solid components are never taken as the
// metal.
void addSources(const std::string& path, const SpanaSystem& system, std::vector<HydrolysisSource>& sources) {
  const int h = hydrogenOf(system);
  if (h < 0) return;
  for (std::size_t i = 0; i < system.components.size(); ++i)
    if (static_cast<int>(i) != h && !system.isSolidComponent(static_cast<int>(i)) &&
        offersHydrolysis(system, static_cast<int>(i), h))
      sources.push_back({path, system.components[i].name, system});
}

}  // namespace

// Compares charge-normalised keys, so reactant "Cu++" matches component "Cu(2+)". Two names that
// both normalise to empty never match.
bool sameMetalIon(const std::string& reactant, const std::string& component) {
  const std::string a = ionKey(reactant), b = ionKey(component);
  return !a.empty() && a == b;
}

// On success, sources is replaced by the found entries. On failure sources is untouched, though
// skipped may already hold messages about unreadable files. A folder is read without recursion,
// taking regular files whose extension equals kSpanaExtension in any ASCII case.
SpanaOutcome hydrolysisSources(const std::string& fileOrFolder, std::vector<HydrolysisSource>& sources,
                               std::vector<std::string>& skipped) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<HydrolysisSource> found;
  if (fs::is_directory(fs::path(fileOrFolder), ec)) {
    std::vector<std::string> files;
    // An error from the iterator or from is_regular_file ends the loop with ec set, and the call
    // then fails as a whole.
    for (fs::directory_iterator it(fs::path(fileOrFolder), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string file = it->path().string();
      if (it->is_regular_file(ec) && textkit::equalsIgnoringAsciiCase(it->path().extension().string(), kSpanaExtension))
        files.push_back(file);
    }
    if (ec) return {false, "Cannot read the folder " + fileOrFolder};
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      SpanaSystem system;
      // Inside a folder, an unreadable file is only reported in skipped. A single named file that
      // cannot be read fails the call with its own read message.
      if (const SpanaOutcome read = readSpanaFile(file, system); !read) {
        skipped.push_back(read.message);
        continue;
      }
      addSources(file, system, found);
    }
    if (found.empty()) return {false, fileOrFolder + ": no data file in the folder holds hydroxo species of a metal"};
  } else {
    SpanaSystem system;
    if (SpanaOutcome read = readSpanaFile(fileOrFolder, system); !read) return read;
    addSources(fileOrFolder, system, found);
    if (found.empty()) return {false, fileOrFolder + ": the file holds no hydroxo species of a metal with H+"};
  }
  // The stable sort groups entries by normalised metal name and keeps the sorted file order within
  // each metal.
  std::stable_sort(found.begin(), found.end(), [](const HydrolysisSource& a, const HydrolysisSource& b) {
    return withoutBlanks(a.metal) < withoutBlanks(b.metal);
  });
  sources = std::move(found);
  return {};
}

// Reactant slots are searched from 1, and index p.n of a Coefficients array holds the H+
// coefficient. All work goes into p and out, which replace problem and merge only at the end.
SpanaOutcome addHydrolysisSpecies(SpeciationProblem& problem, const SpanaSystem& system, const std::string& name,
                                  const std::string& metal, HydrolysisMerge& merge) {
  const int h = hydrogenOf(system);
  if (h < 0) return {false, name + ": the file has no H+, so it holds no hydrolysis"};
  const int m = system.componentIndex(metal);
  if (m < 0 || m == h || system.isSolidComponent(m))
    return {false, name + ": the file has no metal component '" + metal + "'"};
  SpeciationProblem p = problem;
  HydrolysisMerge out;
  // metalReactant still at 0 after this loop means no reactant matched the ion.
  for (int k = 1; k < p.n; ++k)
    if (sameMetalIon(p.reactants[static_cast<std::size_t>(k)].name,
                     system.components[static_cast<std::size_t>(m)].name)) {
      out.metalReactant = k;
      break;
    }
  if (out.metalReactant == 0) {
    // A non-empty text from addReactant is a refusal; otherwise the new reactant is the last one,
    // at n-1. Its total is the file's fixed total for the metal when that total is positive;
    // otherwise it is 0.001 mol, i.e. 1 mmol.
    if (const std::string refusal = addReactant(p); !refusal.empty()) return {false, refusal};
    out.metalReactant = p.n - 1;
    out.metalAdded = true;
    Reactant& r = p.reactants[static_cast<std::size_t>(out.metalReactant)];
    r.name = system.components[static_cast<std::size_t>(m)].name;
    const bool fixedTotal = static_cast<std::size_t>(m) < system.concentrations.size() &&
                            system.concentrations[static_cast<std::size_t>(m)].kind == SpanaConcentrationKind::Total &&
                            system.concentrations[static_cast<std::size_t>(m)].low > 0;
    r.totalMol = fixedTotal ? system.concentrations[static_cast<std::size_t>(m)].low : 0.001;
    r.totalMmol = r.totalMol * 1000.0;
  }
  // The metal coefficient goes to the metal reactant and H+'s goes to slot p.n; all other slots
  // stay zero. p.n is read at call time, so it already counts any reactant added above.
  const auto coefficientsOf = [&](const SpanaReaction& r) {
    Coefficients c{};
    c[static_cast<std::size_t>(out.metalReactant)] =
        static_cast<std::int32_t>(r.coefficients[static_cast<std::size_t>(m)]);
    c[static_cast<std::size_t>(p.n)] = static_cast<std::int32_t>(r.coefficients[static_cast<std::size_t>(h)]);
    return c;
  };
  // Slot 0 is never compared; slots 1 to n include the H+ slot at n.
  const auto sameCoefficients = [&](const Coefficients& a, const Coefficients& b) {
    for (int k = 1; k <= p.n; ++k)
      if (a[static_cast<std::size_t>(k)] != b[static_cast<std::size_t>(k)]) return false;
    return true;
  };
  // When the metal or H+ coefficient is not whole, this records a note and returns true, so the
  // reaction is skipped rather than truncated by the int32 cast.
  const auto fractional = [&](const SpanaReaction& r) {
    if (whole(r.coefficients[static_cast<std::size_t>(m)]) && whole(r.coefficients[static_cast<std::size_t>(h)]))
      return false;
    out.notes.push_back("'" + r.name + "' left out: its coefficients are not whole numbers");
    return true;
  };

  // The soluble complexes, and the water constant when the problem has none.
  std::optional<double> fileWater;
  // A water reaction is only remembered, the last one winning, and is never added as a complex.
  for (const SpanaReaction& r : system.complexes) {
    if (isSpanaGas(r.name)) continue;
    if (isWater(r, h)) {
      fileWater = r.lgK;
      continue;
    }
    if (!isHydrolysis(r, m, h, false) || fractional(r)) continue;
    const Coefficients c = coefficientsOf(r);
    // The match also sees constants appended earlier in this loop. So when the file has two
    // reactions of one formula, the second is reported as already present and the first one's
    // constant stays.
    bool present = false;
    for (int j = 1; j <= p.nSpec && !present; ++j)
      present = sameCoefficients(p.constants[static_cast<std::size_t>(j)].coefficients, c);
    if (present) {
      out.notes.push_back("'" + r.name + "' is in the problem already: its constant was kept");
      continue;
    }
    // Running out of room fails the whole merge, and nothing appended so far reaches the problem.
    if (p.nSpec >= kMaxConstants)
      return {false, name + ": the problem cannot hold the hydrolysis of " + metal + " (at most " +
                         std::to_string(kMaxConstants) + " constants)"};
    // Constants are 1-based, so the new one goes at nSpec+1.
    FormationConstant& f = p.constants[static_cast<std::size_t>(++p.nSpec)];
    f = FormationConstant{};
    f.lgValue = r.lgK;
    f.lgText = shortest(r.lgK);
    f.coefficients = c;
    out.complexes.push_back(r.name);
  }
  // The water constant has only -1 in the H+ slot. A value the problem already holds for it is
  // kept. Otherwise the file's value is used, or kWaterLgBeta when the file has none.
  Coefficients water{};
  water[static_cast<std::size_t>(p.n)] = -1;
  bool hasWater = false;
  for (int j = 1; j <= p.nSpec && !hasWater; ++j)
    hasWater = sameCoefficients(p.constants[static_cast<std::size_t>(j)].coefficients, water);
  if (!hasWater) {
    if (p.nSpec >= kMaxConstants)
      return {false, name + ": the problem cannot hold the water constant besides the hydrolysis of " + metal +
                         " (at most " + std::to_string(kMaxConstants) + " constants)"};
    FormationConstant& f = p.constants[static_cast<std::size_t>(++p.nSpec)];
    f = FormationConstant{};
    f.lgValue = fileWater.value_or(kWaterLgBeta);
    f.lgText = shortest(f.lgValue);
    f.coefficients = water;
    out.waterAdded = true;
  }

  // The solids; a problem without solubility holds only the placeholder.
  const auto placeholder = [&](const SolubilityProduct& sp) {
    for (int k = 1; k <= p.n; ++k)
      if (sp.coefficients[static_cast<std::size_t>(k)] != 0) return false;
    return true;
  };
  const int nSPBefore = p.nSP;
  // Without solubility, a single all-zero product is a placeholder. Dropping it lets the file's
  // solids start at slot 1, and nSPBefore allows it to be put back if no solid is added.
  if (!p.solubilityIncluded && p.nSP == 1 && placeholder(p.solubilityProducts[1])) p.nSP = 0;
  for (const SpanaReaction& r : system.solids) {
    if (!isHydrolysis(r, m, h, true) || fractional(r)) continue;
    const Coefficients c = coefficientsOf(r);
    bool present = false;
    // Solids of one formula may be different phases (CuO and Cu(OH)2): the
    // same one has the same constant too.
    for (int s = 1; s <= p.nSP && !present; ++s)
      present = sameCoefficients(p.solubilityProducts[static_cast<std::size_t>(s)].coefficients, c) &&
                p.solubilityProducts[static_cast<std::size_t>(s)].lgValue == -r.lgK;
    if (present) {
      out.notes.push_back("'" + r.name + "' is in the problem already: its solubility product was kept");
      continue;
    }
    if (p.nSP >= kMaxSolubilityProducts)
      return {false, name + ": the problem cannot hold the solids of " + metal + " (at most " +
                         std::to_string(kMaxSolubilityProducts) + " solubility products)"};
    SolubilityProduct& sp = p.solubilityProducts[static_cast<std::size_t>(++p.nSP)];
    sp = SolubilityProduct{};
    // A solid is stored with the negated lgK of its file reaction, e.g. lgK 8.2 becomes -8.2. The
    // presence test above compares this same negated value.
    sp.lgValue = -r.lgK;
    sp.lgText = shortest(sp.lgValue);
    sp.coefficients = c;
    out.solids.push_back(r.name);
  }
  // Adding any solid turns solubility on. The note appears when older products beyond the new ones
  // now take part. If nothing was added but the placeholder was dropped, ensureDummyProduct
  // restores one.
  if (!out.solids.empty()) {
    if (!p.solubilityIncluded && p.nSP > static_cast<int>(out.solids.size()))
      out.notes.push_back("Solubility is included now, with the solubility products the problem had");
    p.solubilityIncluded = true;
  } else if (p.nSP == 0 && nSPBefore > 0) {
    ensureDummyProduct(p);
  }
  // Runs on the finished copy before it replaces the caller's problem.
  relabel(p);
  (void)buildFormulas(p);
  problem = std::move(p);
  merge = std::move(out);
  return {};
}

}  // namespace equivane
