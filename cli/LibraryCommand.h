#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale library list|add|remove LIBRARY.sdf ...": the own structure
// library of the class/structure window, on a library file of that layout.
int runLibrary(const std::vector<std::string>& args);

}  // namespace orvale
