#pragma once

#include <optional>
#include <string>
#include <vector>

#include "talvex/db/Tables.h"

namespace orvale {

// "orvale mol": molfile information, matching and the sub-structure search.
int runMol(const std::vector<std::string>& args);

// The structure-bearing ligand table in DIR itself or in the edition's folder
// below it (a start folder made by "orvale makedb"), of either edition (full
// first) unless one is given; "" when there is none.
std::string findLigandTable(const std::string& dir, std::optional<talvex::db::Edition> edition = std::nullopt);

}  // namespace orvale
