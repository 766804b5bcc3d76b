// "orvale print": the matched experiment list, or a selection of its
// positions, as the printed list, to a PDF file.
#pragma once

#include <string>
#include <vector>

namespace orvale {

// Exit status: 0 printed, 1 no experiments or a file that cannot be written,
// 2 bad options (a selection naming no position of the list included).
int runPrint(const std::vector<std::string>& args);

}  // namespace orvale
