#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale export": matches as "orvale match" does, then prints the text
// export of a range of the experiment list exactly as the clipboard gets it.
int runExport(const std::vector<std::string>& args);

}  // namespace orvale
