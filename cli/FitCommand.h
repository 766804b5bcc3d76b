#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale fit": refines constants of a problem from measured titrations.
int runFit(const std::vector<std::string>& args);

}  // namespace orvale
