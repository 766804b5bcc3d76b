/*
 * Fills the temperature-correction form from one experiment: the trimmed temperature, lg K1 and
 * metal formula, the ligand name, and an enthalpy taken from the comments. If any of the three
 * inputs is empty, it hides the chart and clears the memo instead of calculating.
 */
#include "talvex/calc/TemperatureCorrection.h"

#include "CorrectionText.h"
#include "talvex/display/Previews.h"
#include "textkit/Text.h"

namespace talvex::calc {

// Takes the enthalpy from COMM1 when COMM1 mentions DH(K1); otherwise from COMM2, but only in the
// full edition.
std::string commentEnthalpy(const display::ExperimentRecord& e, db::Edition edition) {
  if (e.COMM1.find("DH(K1)") != std::string::npos) return display::enthalpyText(e.COMM1);
  if (edition == db::Edition::Full) return display::enthalpyText(e.COMM2);
  return {};
}

bool loadTemperature(TemperatureForm& form, const display::ExperimentRecord& e, db::Edition edition,
                     platform::Dialogs& dialogs) {
  form.Temp1Edit = std::string(textkit::trimControlsAndBlanks(e.TEMP));
  form.LgB1Edit = std::string(textkit::trimControlsAndBlanks(e.K1VAL));
  form.LigName = detail::ligandName(e.FULL_NAME);
  form.MetalName = std::string(textkit::trimControlsAndBlanks(e.MFORM));
  form.DHEdit = commentEnthalpy(e, edition);
  if (form.Temp1Edit.empty() || form.LgB1Edit.empty() || form.DHEdit.empty()) {
    form.chartShown = false;
    form.Memo1.clear();
    return false;
  }
  // True only when the calculation leaves the focus where it was.
  return calculateTemperature(form, dialogs) == TemperatureFocus::Unchanged;
}

}  // namespace talvex::calc
