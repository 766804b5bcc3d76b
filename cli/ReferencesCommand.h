#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale references": the reference page's "Search" of the full edition with
// the boxes filled from options; prints the page's messages, the summary memo
// and the reference list lines.
int runReferences(const std::vector<std::string>& args);

}  // namespace orvale
