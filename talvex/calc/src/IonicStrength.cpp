#include "talvex/calc/IonicStrength.h"

#include "CorrectionText.h"
#include "talvex/display/Previews.h"
#include "textkit/Text.h"

namespace talvex::calc {

int guessMetalCharge(std::string_view MFORM) {
  // The full display counts the "+" the same way; an ion without any is taken as singly charged.
  return clampToRange(display::metalCharge(MFORM), kMetalChargeRange);
}

int guessLigandCharge(std::string_view FULL_NAME) {
  return clampToRange(display::ligandCharge(FULL_NAME), kLigandChargeRange);
}

bool loadIonicStrength(IonicStrengthForm& form, const display::ExperimentRecord& e, platform::Dialogs& dialogs) {
  form.Lcharge = guessLigandCharge(e.FULL_NAME);
  form.Mcharge = guessMetalCharge(e.MFORM);
  form.Metalname = e.MFORM;
  // As stored, without the field's padding.
  form.Iedit = std::string(textkit::trimTrailingBlanks(e.CONC));
  form.Tedit = std::string(textkit::trimTrailingBlanks(e.TEMP));
  form.Kedit = std::string(textkit::trimControlsAndBlanks(e.K1VAL));
  form.Ligname = detail::ligandName(e.FULL_NAME);
  if (form.Kedit.empty() || form.Tedit.empty() || form.Iedit.empty()) {
    form.chartShown = form.noteShown = false;
    return false;
  }
  return calculateIonicStrength(form, dialogs);
}

}  // namespace talvex::calc
