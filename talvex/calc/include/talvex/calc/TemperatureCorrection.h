// The temperature window of the query program on the experiment shown: the
// calculation is the package's own (corrections/VantHoff.h, shared with the
// speciation program), named here as the query logic's; what the experiment
// gives it, ΔH from its comment included, is this file's.
#pragma once

#include <string>

#include "corrections/VantHoff.h"
#include "platform/Dialogs.h"
#include "talvex/calc/IonicStrength.h"
#include "talvex/db/Database.h"
#include "talvex/display/ExperimentRecord.h"

namespace talvex::calc {

using corrections::calculateTemperature;
using corrections::kBadEnthalpyText;
using corrections::kBadLgKText;
using corrections::kBadTemperatureText;
using corrections::kTemperatureCount;
using corrections::TemperatureEdit;
using corrections::temperatureEditKey;
using corrections::TemperatureFocus;
using corrections::TemperatureForm;
using corrections::vantHoffCurve;
using corrections::VantHoffCurve;
using corrections::vantHoffTable;

// The ΔH text of an experiment: what follows "DH(K1)" in COMM1 (the character right after the marker skipped,
// then "-", "." and digits up to the first other character), or in COMM2 on the full edition when COMM1 has no
// marker. Empty when neither has one.
std::string commentEnthalpy(const display::ExperimentRecord& e, db::Edition edition);

// FormShow: the edits from the experiment shown (TEMP and K1VAL trimmed, ΔH from the comment), the names; then
// CalcDHClick when all three edits are non-empty (the window then focuses CloseBtn). True when it calculated.
bool loadTemperature(TemperatureForm& form, const display::ExperimentRecord& e, db::Edition edition,
                     platform::Dialogs& dialogs);

}  // namespace talvex::calc
