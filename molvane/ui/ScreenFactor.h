// Window sizes given for a 96 dots-per-inch screen are multiplied by 1.25 on
// a screen of 120 dots per inch.
#pragma once

namespace molvane::ui {

double screenFactor();

}  // namespace molvane::ui
