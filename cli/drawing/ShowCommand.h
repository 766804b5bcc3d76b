// "orvale show": the full display's record, or a condensed page, drawn to a
// PNG file as the display windows draw them.
#pragma once

#include <string>
#include <vector>

namespace orvale {

// Exit status: 0 written, 1 no experiments or a file that cannot be written,
// 2 bad options.
int runShow(const std::vector<std::string>& args);

}  // namespace orvale
