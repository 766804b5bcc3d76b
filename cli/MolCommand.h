#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "talvex/db/Tables.h"

namespace orvale {

// "orvale mol": molfile information, matching and the sub-structure search.
int runMol(const std::vector<std::string>& args);

// The structure-bearing ligand table in DIR itself or in the edition's folder
// below it (a start folder made by "orvale makedb"), of either edition (full
// first) unless one is given; "" when there is none.
std::string findLigandTable(const std::string& dir, std::optional<talvex::db::Edition> edition = std::nullopt);

// Reads ligand record `ligand` of the structure-bearing ligand table in DIR
// (findLigandTable) into mol as the structure viewer reads it, its messages
// on standard error. Returns 0, or the exit status after the message: 1 no
// table or one that cannot be opened, 2 no such record.
int loadDatabaseLigand(const std::string& dir, std::optional<talvex::db::Edition> edition, int ligand,
                       chemcore::SdfMol& mol);

// A structure given on the command line: the file ARG (a molfile or SD file
// of either version, a SMILES or an InChI file), or, when there is no such
// file, ARG itself as a SMILES or an InChI. Its text and the name messages
// give it; false with a message when there is neither.
[[nodiscard]] bool structureArgument(const std::string& argument, std::string& text, std::string& place,
                                     std::string& error);

// Reads record `record` of a structure argument into mol as the query
// program reads its query structures (chemformats::ReadStructure).
[[nodiscard]] chemcore::ReadResult readStructureArgument(chemcore::SdfMol& mol, const std::string& argument,
                                                         int record);

}  // namespace orvale
