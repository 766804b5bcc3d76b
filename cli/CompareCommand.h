#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale compare": the metal comparison of the query program without its
// window; prints the text the comparison puts on the clipboard.
int runCompare(const std::vector<std::string>& args);

}  // namespace orvale
