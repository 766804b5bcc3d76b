#pragma once

#include <string>
#include <vector>

namespace orvale {

// "orvale ligands": fills the ligand page's boxes from options (through the
// boxes' own key rules), runs the ligand search and prints every message,
// the summary memo and the list lines.
int runLigands(const std::vector<std::string>& args);

}  // namespace orvale
