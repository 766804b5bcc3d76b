#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale correct": the ionic-strength and temperature corrections of the
// query program's windows, their tables on standard output.
int runCorrect(const std::vector<std::string>& args);

}  // namespace orvale
