#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale browse": the "Browse" page without windows. Opens a table in one of
// its orders, optionally types a locate text and presses Enter, and prints the
// rows the grid would show from the current record.
int runBrowse(const std::vector<std::string>& args);

}  // namespace orvale
