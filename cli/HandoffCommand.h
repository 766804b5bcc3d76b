#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale handoff": the block the full display's "Speciation" button puts on
// the clipboard for list position N. Exit status: 0 printed, 1 no
// experiments, 2 bad input.
int runHandoff(const std::vector<std::string>& args);

}  // namespace orvale
