// Pieces of the import shared by its source files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "talvex/demodb/Dataset.h"
#include "talvex/importer/Import.h"

namespace talvex::importer::detail {

// Reads the tables of an existing database folder of an edition into a data
// set: experiments with their record numbers, ligands with their stored
// structures, metals without the closing records, references with their
// stored AUTHOR. False with a message when a table cannot be read.
[[nodiscard]] bool readDatabase(const std::string& folder, db::Edition edition, demodb::Dataset& data,
                                std::string& dataVersion, std::string& error);

// The author names of a reference's author list as printed ("B Gorski,G
// Buklanov et al"): split at commas, "et al" and "+" dropped.
std::vector<std::string> authorNames(const std::string& authors);

// Structures for the ligands of `data` from index `first` on that have none,
// from their names through OPSIN (run once for all names, once more for the
// synonym pieces of the names it could not read).
void nameStructures(demodb::Dataset& data, std::size_t first, const std::vector<std::string>& opsinCommand,
                    const std::function<bool()>& cancelRequested, StructureReport& report);

// The synonym pieces of a ligand name: the name before its first ";", then
// its parts split at ";" and ", " (each trimmed, without empty ones, first
// piece first).
std::vector<std::string> namePieces(const std::string& name);

// The metal code of a new metal (MCODE): the group code of its element where
// the element belongs to a metal group of the metal page and the ion is the
// group's usual one, else a code of its own; never one in `taken`.
std::string metalCode(const std::string& formula, const std::vector<std::string>& taken);

}  // namespace talvex::importer::detail
