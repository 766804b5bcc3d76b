// The options of "orvale speciate" that set what a .spc file cannot hold: the
// titration's start solution and titrant, the charges, the ionic strengths,
// the activity model and the standard deviations of the constants. They are
// taken as texts and put into the problem after it is read, so that they
// override what a problem file holds.
#pragma once

#include <string>

#include "CliSession.h"
#include "equivane/SpeciationProblem.h"

namespace orvale {

struct ConditionOptions {
  std::string startVolume, totalH, titrant, pKw;
  std::string charges, referenceIonicStrength, ionicStrength, background, temperature, activity;
  std::string sigma;
};

// Reads the option the walker stands on when it is one of these: NotMine
// when it is not, Bad when its value is missing.
OptionResult conditionOption(OptionWalker& options, ConditionOptions& conditions);

// Whether the options set the titration's start solution and titrant.
bool titrationGiven(const ConditionOptions& conditions);

// A reactant by number (1 = first), name or symbol; 0 when none fits.
// Hydrogen counts only when `withHydrogen`.
int findReactant(const equivane::SpeciationProblem& problem, const std::string& text, bool withHydrogen = false);

// Puts the options into the problem. Returns "" or the message naming the
// option that is wrong.
[[nodiscard]] std::string applyConditions(const ConditionOptions& conditions, equivane::SpeciationProblem& problem);

}  // namespace orvale
