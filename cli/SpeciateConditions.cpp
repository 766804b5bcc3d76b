/*
 * Turns the texts of the condition options into settings of a SpeciationProblem. conditionOption
 * collects raw strings while the command walks its arguments. applyConditions runs after the
 * problem is read and overwrites only what was given: titration settings, then the titrant, then
 * charges, ionic strengths, activity model and standard deviations. It stops at the first bad
 * value with a message naming the option. Reactants and constants are indexed from 1, with
 * hydrogen as reactant n.
 */
#include "SpeciateConditions.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "textkit/Text.h"

namespace orvale {

namespace {

using namespace equivane;

// "NAME=VALUE" fields separated by commas.
std::vector<std::pair<std::string, std::string>> assignments(const std::string& text, bool& ok) {
  // Every comma field needs an '=' after a non-empty name. "Cu=0.1, H=2" gives ("Cu","0.1") and
  // ("H","2") once trimmed. A field such as "Cu" or "=3" sets ok to false and returns the pairs
  // read so far. An empty value passes here and fails later when converted to a number.
  std::vector<std::pair<std::string, std::string>> out;
  ok = true;
  for (std::string_view field : textkit::splitFields(text, ',')) {
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      ok = false;
      return out;
    }
    out.emplace_back(std::string(textkit::trimControlsAndBlanks(field.substr(0, equals))),
                     std::string(textkit::trimControlsAndBlanks(field.substr(equals + 1))));
  }
  return out;
}

// A real number of an option, or the message naming the option.
bool optionReal(const std::string& option, const std::string& text, double& value, std::string& message) {
  // strictReal's explanation is prefixed with the option's name so that the user sees which option
  // was wrong.
  std::string conversion;
  if (strictReal(text, value, conversion)) return true;
  message = option + ": " + conversion;
  return false;
}

// Every titrant concentration is zeroed first, so reactants not named get none. Hydrogen may be
// named. If a later pair fails, the earlier pairs stay applied and the rest stay zero.
std::string applyTitrant(const std::string& text, SpeciationProblem& p) {
  bool ok = false;
  const auto pairs = assignments(text, ok);
  if (!ok || pairs.empty()) return "--titrant is NAME=C[,NAME=C...] (mmol/L)";
  for (int k = 1; k <= p.n; ++k) p.reactants[k].titrantMmol = 0.0;
  for (const auto& [name, value] : pairs) {
    const int k = findReactant(p, name, true);
    if (k == 0) return "--titrant: no reactant \"" + name + "\"";
    std::string message;
    if (!optionReal("--titrant", value, p.reactants[k].titrantMmol, message)) return message;
  }
  return "";
}

// S for every constant and solid, or N=S by constant number (x, y, z for
// the solids).
std::string applySigma(const std::string& text, SpeciationProblem& p) {
  // Text without '=' sets one value for every constant and solid. Otherwise each NAME=S targets a
  // single constant or solid.
  const std::string format = "--sigma is S or N=S[,N=S...] (N a constant's number, x, y or z a solid)";
  std::string message;
  auto sigma = [&](const std::string& value, double& out) {
    double v = 0.0;
    if (!optionReal("--sigma", value, v, message)) return false;
    // The negated comparison also rejects NaN, which a plain v < 0 test would let through.
    if (!(v >= 0.0)) {
      message = "--sigma: a standard deviation is 0 or more";
      return false;
    }
    out = v;
    return true;
  };
  if (text.find('=') == std::string::npos) {
    double all = 0.0;
    if (!sigma(text, all)) return message;
    for (int j = 1; j <= p.nSpec; ++j) p.constants[j].sigma = all;
    for (int s = 1; s <= p.nSP; ++s) p.solubilityProducts[s].sigma = all;
    return "";
  }
  bool ok = false;
  const auto pairs = assignments(text, ok);
  if (!ok) return format;
  for (const auto& [name, value] : pairs) {
    double* target = nullptr;
    std::int32_t j = 0;
    std::string ignored;
    // A name is tried first as a constant number, so "3" targets constant 3. Otherwise it is tried
    // as a single-letter solid label. A number out of range fails both lookups and is reported.
    if (strictInteger(name, j, ignored) && j >= 1 && j <= p.nSpec) target = &p.constants[j].sigma;
    for (int s = 1; s <= p.nSP && target == nullptr; ++s)
      if (name.size() == 1 && name[0] == p.solubilityProducts[s].label) target = &p.solubilityProducts[s].sigma;
    if (target == nullptr) return "--sigma: no constant \"" + name + "\"";
    if (!sigma(value, *target)) return message;
  }
  return "";
}

// z1,z2,... for the reactants before hydrogen, in their order.
std::string applyCharges(const std::string& text, SpeciationProblem& p) {
  // Exactly n-1 fields are needed. With n = 4, "2,-1,0" sets the charges of reactants 1 to 3; any
  // other count is refused before any charge is set.
  const std::vector<std::string_view> fields = textkit::splitFields(text, ',');
  if (static_cast<int>(fields.size()) != p.n - 1)
    return "--charges gives one charge for each of the " + std::to_string(p.n - 1) + " reactants before hydrogen";
  for (int k = 1; k < p.n; ++k) {
    std::string message;
    if (!strictInteger(fields[static_cast<std::size_t>(k - 1)], p.reactants[k].charge, message))
      return "--charges: " + message;
  }
  return "";
}

// Charges come first, then the reference strength, the mode, the background, the temperature, the
// activity model and sigma. "auto" selects the automatic mode without a number; any other text is
// a fixed ionic strength.
std::string applyIonicStrength(const ConditionOptions& c, SpeciationProblem& p) {
  IonicStrengthSettings& i = p.ionicStrength;
  std::string message;
  if (!c.charges.empty())
    if (message = applyCharges(c.charges, p); !message.empty()) return message;
  if (!c.referenceIonicStrength.empty() &&
      !optionReal("--reference-ionic-strength", c.referenceIonicStrength, i.reference, message))
    return message;
  if (c.ionicStrength == "auto") {
    i.mode = IonicStrengthMode::Automatic;
  } else if (!c.ionicStrength.empty()) {
    if (!optionReal("--ionic-strength", c.ionicStrength, i.ionicStrength, message)) return message;
    i.mode = IonicStrengthMode::Fixed;
  }
  if (!c.background.empty()) {
    if (!optionReal("--background", c.background, i.background, message)) return message;
    // The titrant gets the same background.
    i.titrantBackground = i.background;  // a constant ionic medium
  }
  if (!c.temperature.empty() && !optionReal("--temperature", c.temperature, i.temperature, message)) return message;
  if (c.activity == "davies")
    i.model = ActivityModel::Davies;
  else if (c.activity == "pyes")
    i.model = ActivityModel::ExtendedDebyeHueckel;
  else if (!c.activity.empty())
    return "--activity is davies or pyes";
  // Sigma comes last, so its message is returned as it stands.
  if (!c.sigma.empty()) return applySigma(c.sigma, p);
  return "";
}

}  // namespace

// Matches the option against the table of valued options. NotMine lets the caller try its own
// options; a match whose value is missing gives Bad.
OptionResult conditionOption(OptionWalker& o, ConditionOptions& c) {
  const std::pair<std::string_view, std::string*> valued[] = {{"--start-volume", &c.startVolume},
                                                              {"--total-h", &c.totalH},
                                                              {"--titrant", &c.titrant},
                                                              {"--pkw", &c.pKw},
                                                              {"--charges", &c.charges},
                                                              {"--reference-ionic-strength", &c.referenceIonicStrength},
                                                              {"--ionic-strength", &c.ionicStrength},
                                                              {"--background", &c.background},
                                                              {"--temperature", &c.temperature},
                                                              {"--activity", &c.activity},
                                                              {"--sigma", &c.sigma}};
  const std::string& a = o.option();
  const auto named = std::find_if(std::begin(valued), std::end(valued), [&](const auto& v) { return v.first == a; });
  if (named == std::end(valued)) return OptionResult::NotMine;
  return o.value(*named->second) ? OptionResult::Taken : OptionResult::Bad;
}

bool titrationGiven(const ConditionOptions& c) {
  // A titration needs all three of these options; any one alone does not count.
  return !c.startVolume.empty() && !c.totalH.empty() && !c.titrant.empty();
}

int findReactant(const SpeciationProblem& p, const std::string& text, bool withHydrogen) {
  const int last = withHydrogen ? p.n : p.n - 1;
  std::int32_t number = 0;
  std::string ignored;
  // Numeric text is taken only as a number: "2" is reactant 2, never a reactant named "2", and an
  // out-of-range number gives 0 without trying names. Otherwise full names are tried first, then a
  // one-character symbol.
  if (strictInteger(text, number, ignored)) return number >= 1 && number <= last ? number : 0;
  for (int k = 1; k <= last; ++k)
    if (p.reactants[k].name == text) return k;
  if (text.size() == 1)
    for (int k = 1; k <= last; ++k)
      if (p.reactants[k].symbol == text[0]) return k;
  return 0;
}

std::string applyConditions(const ConditionOptions& c, SpeciationProblem& p) {
  std::string message;
  TitrationSettings& t = p.titration;
  // Only options that were given overwrite the problem; each stops at its first bad value.
  if (!c.startVolume.empty() && !optionReal("--start-volume", c.startVolume, t.startVolume, message)) return message;
  if (!c.totalH.empty() && !optionReal("--total-h", c.totalH, t.totalHydrogenMmol, message)) return message;
  if (!c.pKw.empty() && !optionReal("--pkw", c.pKw, t.pKw, message)) return message;
  if (!c.titrant.empty())
    if (message = applyTitrant(c.titrant, p); !message.empty()) return message;
  return applyIonicStrength(c, p);
}

}  // namespace orvale
