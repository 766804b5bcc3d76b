#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale list save|load|merge|sort|protonate": list files with the query
// program's logic — saving a matched list with its specifications, reloading,
// merging, sorting and protonating.
int runList(const std::vector<std::string>& args);

}  // namespace orvale
