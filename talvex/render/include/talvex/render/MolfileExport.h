// The molfile the structure viewer exports for a ligand: built from the
// ligand record's fields as stored, without a table (no Qt).
#pragma once

#include <string>
#include <string_view>

namespace talvex::render {

// The fields of a ligand record that the export reads, as stored.
struct LigandMolfileFields {
  std::string_view EMPFORM;
  std::string_view SH_NAME;
  std::string_view ATOMS;
  std::string_view BONDS;
  std::string_view STRUC;  // atom lines, bond lines, then the stored connection table
};

// The program's identification on the molfile's second line.
inline constexpr std::string_view kMolfileProgramLine = " Orvale";

// The lines, each ended by CR LF: the formula, two blanks and the short name
// (cut to 40 characters); " Orvale"; a blank; the counts (ATOMS and BONDS
// right-aligned in 3 columns each); the first ATOMS lines of STRUC, then the
// next BONDS lines, as stored; "M  END". A count that is no number counts 0;
// a STRUC text with fewer lines gives the lines it has.
std::string ligandMolfileText(const LigandMolfileFields& fields);

}  // namespace talvex::render
