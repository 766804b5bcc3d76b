/*
 * Converts between a parsed Spana system and the program's own speciation problem document in both
 * directions. problemFromSpana checks the system against the problem's limits, maps every
 * non-hydrogen component to reactants 1..n-1 and H+ to reactant n, and copies complexes as
 * formation constants and solids as solubility products with the sign of lgK flipped. It then
 * turns the plot's H+ range into a pH-range sweep. spanaFromProblem reverses the mapping, writing
 * H+ as component 0 and a fraction diagram over the sweep's pH range. Each function writes its
 * output argument only when it returns success.
 */
#include "equivane/SpanaFileProblem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "textkit/Text.h"

namespace equivane {

namespace {

// Spaces are dropped but case is kept, so "H +" matches and "h+" does not.
bool isHydrogenName(std::string_view name) {
  std::string s;
  for (char c : name)
    if (c != ' ') s.push_back(c);
  return s == "H+";
}

// The %.15g format keeps up to 15 significant digits and drops trailing zeros, e.g. 0.1 becomes
// "0.1".
std::string shortest(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

}  // namespace

SpanaOutcome problemFromSpana(const SpanaSystem& s, const std::string& name, ProblemDocument& document) {
  auto refuse = [&](const std::string& what) {
    return SpanaOutcome{false, name + ": a speciation problem cannot hold " + what};
  };
  int hydrogen = -1;
  for (std::size_t i = 0; i < s.components.size(); ++i)
    if (isHydrogenName(s.components[i].name)) hydrogen = static_cast<int>(i);
  if (hydrogen < 0) return refuse("a system without H+ (hydrogen is always a reactant)");
  // H+ always takes the last reactant slot, so the other components must fit in the remaining
  // kMaxReactants - 1 slots.
  const int others = static_cast<int>(s.components.size()) - 1;
  if (others < 1 || others > kMaxReactants - 1)
    return refuse(std::to_string(others) + " components besides H+ (1 to " + std::to_string(kMaxReactants - 1) + ")");
  if (s.solidComponents > 0) return refuse("solid components (SOLIDC)");
  int complexes = 0;
  // After the gas check, complexes equals the number of complex reactions.
  for (const SpanaReaction& r : s.complexes) {
    if (isSpanaGas(r.name)) return refuse("the gas '" + r.name + "'");
    ++complexes;
  }
  if (complexes < 1 || complexes > kMaxConstants)
    return refuse(std::to_string(complexes) + " complexes (1 to " + std::to_string(kMaxConstants) + ")");
  if (s.solids.size() > static_cast<std::size_t>(kMaxSolubilityProducts))
    return refuse(std::to_string(s.solids.size()) + " solids (at most " + std::to_string(kMaxSolubilityProducts) + ")");
  // Coefficients are cast to 32-bit integers below, so fractions such as 0.5 and magnitudes over
  // 1e6 are refused.
  for (const auto* list : {&s.complexes, &s.solids})
    for (const SpanaReaction& r : *list)
      for (double c : r.coefficients)
        if (c != std::floor(c) || std::fabs(c) > 1e6)
          return refuse("the coefficient " + shortest(c) + " of '" + r.name + "' (whole numbers only)");
  ProblemDocument d;
  SpeciationProblem& p = d.problem;
  p = newProblem();
  p.title = s.title.value_or(name);
  p.n = others + 1;
  // Component i (not hydrogen) -> reactant k.
  std::vector<int> reactantOf(s.components.size(), 0);
  int k = 0;
  for (std::size_t i = 0; i < s.components.size(); ++i) {
    if (static_cast<int>(i) == hydrogen) continue;
    reactantOf[i] = ++k;
    p.reactants[static_cast<std::size_t>(k)].name = s.components[i].name;
  }
  reactantOf[static_cast<std::size_t>(hydrogen)] = p.n;
  p.reactants[static_cast<std::size_t>(p.n)].name = "hydrogen";
  // Hydrogen gets a total of 1 mmol, stored in both units.
  p.reactants[static_cast<std::size_t>(p.n)].totalMmol = 1.0;
  p.reactants[static_cast<std::size_t>(p.n)].totalMol = 0.001;
  // Entries a reaction does not set stay 0 from the zero-initialised array.
  auto coefficients = [&](const SpanaReaction& r) {
    Coefficients c{};
    for (std::size_t i = 0; i < r.coefficients.size(); ++i)
      c[static_cast<std::size_t>(reactantOf[i])] = static_cast<std::int32_t>(r.coefficients[i]);
    return c;
  };
  p.nSpec = complexes;
  for (int j = 0; j < complexes; ++j) {
    // Constants and products are 1-based; slot 0 is not filled here.
    FormationConstant& f = p.constants[static_cast<std::size_t>(j + 1)];
    f.lgValue = s.complexes[static_cast<std::size_t>(j)].lgK;
    f.lgText = shortest(f.lgValue);
    f.coefficients = coefficients(s.complexes[static_cast<std::size_t>(j)]);
  }
  p.nSP = static_cast<int>(s.solids.size());
  p.solubilityIncluded = p.nSP > 0;
  for (int j = 0; j < p.nSP; ++j) {
    SolubilityProduct& sp = p.solubilityProducts[static_cast<std::size_t>(j + 1)];
    // A Spana solid with lgK 10 is stored as a solubility product of -10.
    sp.lgValue = -s.solids[static_cast<std::size_t>(j)].lgK;
    sp.lgText = shortest(sp.lgValue);
    sp.coefficients = coefficients(s.solids[static_cast<std::size_t>(j)]);
  }
  ensureDummyProduct(p);
  relabel(p);
  // Concentrations and the sweep.
  SweepSettings settings;
  if (s.plot) {
    const SpanaPlot& plot = *s.plot;
    // These refusals discard the partly built document.
    if (plot.diagram == SpanaDiagram::Predominance) return refuse("a predominance diagram (its second axis)");
    if (s.componentIndex(plot.xComponent) != hydrogen)
      return refuse("an x axis other than pH ('" + plot.xComponent + "')");
    for (std::size_t i = 0; i < s.concentrations.size(); ++i) {
      const SpanaConcentration& c = s.concentrations[i];
      if (static_cast<int>(i) == hydrogen) {
        if (c.kind != SpanaConcentrationKind::LogActivityVaried) return refuse("H+ other than a pH range (LAV)");
        continue;
      }
      // Every non-hydrogen concentration must be a fixed total. Its low value is copied as mol and
      // as mmol.
      if (c.kind != SpanaConcentrationKind::Total)
        return refuse("the concentration of '" + s.components[i].name + "' as " + spanaConcentrationKeyword(c.kind) +
                      " (a fixed total only)");
      Reactant& r = p.reactants[static_cast<std::size_t>(reactantOf[i])];
      r.totalMol = c.low;
      r.totalMmol = c.low * 1000.0;
    }
    const SpanaConcentration& h = s.concentrations[static_cast<std::size_t>(hydrogen)];
    settings.mode = CalculationMode::PhRange;
    settings.points = 201;
    // An H+ range from -2 to -12 gives x0 = 2 and dx = (12 - 2) / 200 = 0.05.
    settings.x0 = -h.low;
    settings.dx = (-h.high - -h.low) / (settings.points - 1);
    const int ref = plot.diagram == SpanaDiagram::Fraction ? s.componentIndex(plot.yComponent) : -1;
    // The y component of a Fraction plot becomes the reference reactant. Any other case, including
    // H+ or a name not found, uses reactant 1.
    d.referenceReactant = ref >= 0 && ref != hydrogen ? reactantOf[static_cast<std::size_t>(ref)] : 1;
  } else {
    // Without a plot, every non-hydrogen reactant gets 1 mmol and the sweep settings keep their
    // defaults.
    for (int r = 1; r < p.n; ++r)
      p.reactants[static_cast<std::size_t>(r)].totalMmol = 1.0,
      p.reactants[static_cast<std::size_t>(r)].totalMol = 0.001;
  }
  d.settings = settings;
  d.format = ProblemFormat::Own;
  document = std::move(d);
  return {};
}

SpanaOutcome spanaFromProblem(const ProblemDocument& document, const std::string& name, SpanaSystem& system) {
  const SpeciationProblem& p = document.problem;
  auto refuse = [&](const std::string& what) {
    return SpanaOutcome{false, name + ": a Spana data file cannot hold " + what};
  };
  // Only a pH-range sweep with Reference ionic strength can be written.
  if (document.settings.mode != CalculationMode::PhRange)
    return refuse(std::string("a ") + calculationModeName(document.settings.mode) + " calculation (a pH range only)");
  if (p.ionicStrength.mode != IonicStrengthMode::Reference) return refuse("ionic strength corrections");
  SpanaSystem s;
  // The file is written with CRLF line ends and a fixed header comment.
  s.lineEnd = "\r\n";
  s.header.comment = "/SPANA (MEDUSA), t= 25, p= 1";
  const int n = p.n;
  s.components.push_back({"H+", {}});
  for (int k = 1; k < n; ++k) {
    const std::string& rn = p.reactants[static_cast<std::size_t>(k)].name;
    // Names containing a comma or "/", and names that are blank after trimming, are refused.
    if (rn.find_first_of(",/") != std::string::npos || textkit::trimControlsAndBlanks(rn).empty())
      return refuse("the reactant name '" + rn + "' (no comma or \"/\")");
    s.components.push_back({rn, {}});
  }
  // Hydrogen's coefficient, held in slot n, comes first to match H+ as component 0. Reactant k
  // follows as component k.
  auto coefficients = [&](const Coefficients& c) {
    std::vector<double> v{static_cast<double>(c[static_cast<std::size_t>(n)])};
    for (int k = 1; k < n; ++k) v.push_back(c[static_cast<std::size_t>(k)]);
    return v;
  };
  // Formulas are built on a copy so the input document is untouched. When a formula is empty, the
  // single-character label is used instead.
  SpeciationProblem withFormulas = p;
  (void)buildFormulas(withFormulas);
  for (int j = 1; j <= p.nSpec; ++j) {
    const FormationConstant& f = withFormulas.constants[static_cast<std::size_t>(j)];
    s.complexes.push_back(
        {f.formula.empty() ? std::string(1, f.label) : f.formula, f.lgValue, coefficients(f.coefficients), {}});
  }
  if (p.solubilityIncluded)
    for (int j = 1; j <= p.nSP; ++j) {
      const SolubilityProduct& sp = withFormulas.solubilityProducts[static_cast<std::size_t>(j)];
      // The sign is flipped back, and a label fallback gets "(s)" appended.
      s.solids.push_back({sp.formula.empty() ? std::string(1, sp.label) + "(s)" : sp.formula,
                          -sp.lgValue,
                          coefficients(sp.coefficients),
                          {}});
    }
  const SweepSettings& st = document.settings;
  // The range to nine decimals, so that 2 + 200 * 0.05 is written as 12.
  auto rounded = [](double v) { return std::round(v * 1e9) / 1e9 + 0.0; };
  SpanaPlot plot;
  plot.diagram = SpanaDiagram::Fraction;
  // The clamp keeps the reference off component 0 (H+) and inside the reactant range.
  const int ref = std::clamp(document.referenceReactant, 1, n - 1);
  plot.yComponent = s.components[static_cast<std::size_t>(ref)].name;
  plot.xComponent = "H+";
  s.plot = plot;
  s.concentrations.push_back(
      {SpanaConcentrationKind::LogActivityVaried, rounded(-st.x0), rounded(-(st.x0 + (st.points - 1) * st.dx)), {}});
  for (int k = 1; k < n; ++k)
    s.concentrations.push_back(
        {SpanaConcentrationKind::Total, p.reactants[static_cast<std::size_t>(k)].totalMol, 0.0, {}});
  s.title = p.title;
  system = std::move(s);
  return {};
}

}  // namespace equivane
