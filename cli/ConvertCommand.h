#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale convert": a speciation problem from one problem file format into
// another, by the files' extensions.
int runConvert(const std::vector<std::string>& args);

}  // namespace orvale
