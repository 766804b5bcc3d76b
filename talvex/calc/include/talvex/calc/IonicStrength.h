// The ionic-strength window of the query program on the experiment shown:
// the calculation is the package's own (corrections/Davies.h, shared with
// the speciation program), named here as the query logic's; what the
// experiment gives it is this file's.
#pragma once

#include <string_view>

#include "corrections/Davies.h"
#include "platform/Dialogs.h"
#include "talvex/display/ExperimentRecord.h"

namespace talvex::calc {

using corrections::calculateIonicStrength;
using corrections::chargeSquareChange;
using corrections::clampToRange;
using corrections::daviesCurve;
using corrections::DaviesCurve;
using corrections::daviesTable;
using corrections::EditKey;
using corrections::IonicEdit;
using corrections::ionicEditKey;
using corrections::IonicStrengthForm;
using corrections::ionicStrengthLabel;
using corrections::kConstantTypeCount;
using corrections::kConstantTypeKeys;
using corrections::kConstantTypeRange;
using corrections::kDaviesLimit;
using corrections::kDaviesLimitText;
using corrections::kIonicStrengthCount;
using corrections::kIonicStrengths;
using corrections::kLigandChargeRange;
using corrections::kMetalChargeRange;
using corrections::kNoIonicStrengthText;
using corrections::kNoLgKText;
using corrections::kNoTemperatureText;
using corrections::SpinRange;

// The metal charge from MFORM: 1, or the number of "+" ("++" 2 .. "++++" 4). Kept within 1..4.
int guessMetalCharge(std::string_view MFORM);
// The ligand charge from the acid-form code ending the stored FULL_NAME: its character 99 "H" gives −1, a
// digit d gives −d, anything else (a blank, a shorter name) 0.
int guessLigandCharge(std::string_view FULL_NAME);

// FormShow: the inputs from the experiment shown (CONC and TEMP as stored without their padding, K1VAL
// trimmed), the charges guessed from MFORM and FULL_NAME, the names; then CalcI0Click when lg K, temperature
// and ionic strength are all given.
// The constant type is kept. Returns what CalcI0Click returned, false when it did not run.
bool loadIonicStrength(IonicStrengthForm& form, const display::ExperimentRecord& e, platform::Dialogs& dialogs);

}  // namespace talvex::calc
