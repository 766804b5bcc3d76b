// StrSrchSubs: the sub-structure search. The query table is mapped atom by
// atom into a ligand's table: same element, every query bond present between
// the mapped atoms (optionally of the same type), and no further bond between
// mapped atoms. Depth-first with backtracking, most constrained atom first;
// the candidate lists of every open level share one fixed stack, so a search
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "chemcore/ConnectionTable.h"
#include "chemcore/SdfMol.h"

namespace chemcore {

inline constexpr int kCandidateStackSize = 2000;

enum class SubstructureResult { Yes, No, Over, Err };

// "YES", "NO", "OVER" or "ERR".
std::string_view ResultWord(SubstructureResult r);

// The bond-type matching setting ("Match Ligands on :" of the class/structure
// window): any bond type, or the query's bond type exactly.
enum class BondTypeMatching { Any, Exact };

// The working state of one search (1-based arrays). Reusable between searches:
// the order in which the query's atoms are mapped is kept with a copy of the
// query it was made for, so a search of one query through many ligands works
// it out once.
struct SearchWorkspace {
  using AtomArray = std::array<std::int32_t, kConnectionCapacity + 1>;
  AtomArray map{};  // query atom -> target atom
  AtomArray inv{};  // target atom -> query atom
  // Level L maps query atom levelQ[L]; its candidates are
  // candidates[levelEnd[L-1] + 1 .. levelEnd[L]], levelPtr[L] the one tried.
  AtomArray levelQ{};
  AtomArray levelEnd{};
  AtomArray levelPtr{};
  std::array<std::int32_t, kCandidateStackSize + 1> candidates{};

  // The order, made from the query alone.
  std::array<std::uint8_t, kConnectionCapacity + 1> levelKind{};
  AtomArray levelTwin{};     // query atom whose image this level's image must follow, 0 for none
  AtomArray levelNbrEnd{};   // levelNbr entries levelNbrEnd[L-1] + 1 .. levelNbrEnd[L]:
  AtomArray levelNbrAtom{};  //   the atom's neighbours mapped at earlier levels
  AtomArray levelNbrBond{};  //   and the query's bond type to each
  AtomArray needEnd{};       // need entries needEnd[q-1] + 1 .. needEnd[q]: for each element
  AtomArray needElement{};   //   among q's neighbours, how many of them have it
  AtomArray needCount{};
  ConnectionTable orderedQuery{};  // the query the order was made for
  bool orderMade = false;
  bool loneAtoms = false;  // the query has atoms without bonds
};

// Both tables must be consistent (ConnectionTableConsistent): the readers and
// BuildQueryConnectionTable guarantee it.
//
// The query's connected pieces are mapped one after the other, in the order
// of their atom of greatest degree; a piece other than the first starts at
// that atom and, as the first atom of a piece, may lie next to atoms of the
// pieces before it. An atom without bonds is a piece of its own and goes to
// any unused target atom of its element, so every structure contains itself.
// Within a piece the atoms are taken in an order fixed by the query (rare
// elements and well-connected atoms first, hydrogens on one neighbour last,
// interchangeable end atoms in rising target order); the order decides only
// how fast an answer is found, never the answer.
[[nodiscard]] SubstructureResult SubstructureMatch(const ConnectionTable& query, const ConnectionTable& target,
                                                   BondTypeMatching bonds, SearchWorkspace& work);

// The fields of one ligand record that the per-ligand test reads.
struct LigandSearchFields {
  std::string_view classText;  // CLASS
  std::string_view atoms;      // ATOMS
  std::string_view bonds;      // BONDS
  std::string_view struc;      // STRUC memo
  // Where the connection-table section of STRUC begins (its sizes line),
  // when that is known (the structure screen keeps it): the atom and bond
  // lines before it are then not passed over line by line.
  std::size_t tableOffset = kTableOffsetUnknown;
  static constexpr std::size_t kTableOffsetUnknown = static_cast<std::size_t>(-1);
};

// Where the connection-table section of a STRUC text begins: after
// atomCount + bondCount lines, as the reader passes over them.
std::size_t storedTableOffset(std::string_view struc, int atomCount, int bondCount);

// The per-ligand test of the ligand search. key is a class code (true when it
// occurs in CLASS) or "@" for the structure query: a ligand without atoms or
// bonds, or whose stored table cannot be read, does not match, and no ligand
// matches a query that cannot be searched for (mol.searchRefusal); otherwise
// the query table is searched in the ligand's table (read into
// mol.LigandConnectionTable) and only "YES" matches.
[[nodiscard]] bool LigandMatches(SdfMol& mol, std::string_view key, const LigandSearchFields& fields,
                                 BondTypeMatching bonds, SearchWorkspace& work);

}  // namespace chemcore
