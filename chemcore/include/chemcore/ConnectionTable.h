// The adjacency form of a structure used by the sub-structure search: built
// from a molfile record or from the structure record, written to and read
// from the ligand table's STRUC memo, and the cheap tests on it that come
// before a search.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chemcore/MolRecord.h"
#include "chemcore/Structure.h"

namespace chemcore {

inline constexpr int kConnectionCapacity = 210;  // atoms and adjacency entries

// 1-based arrays: the neighbours of atom k are the adjacency entries
// (k == 1 ? 1 : AdjEnd[k-1] + 1) .. AdjEnd[k]. Every bond occurs twice.
struct ConnectionTable {
  std::int32_t N = 0;  // atoms
  std::int32_t M = 0;  // adjacency entries (twice the bonds)
  std::array<std::int32_t, kConnectionCapacity + 1> AdjEnd{};
  std::array<std::int32_t, kConnectionCapacity + 1> AdjAtom{};
  std::array<std::int32_t, kConnectionCapacity + 1> Element{};
  std::array<std::int32_t, kConnectionCapacity + 1> AdjBond{};
};

// Builds the adjacency of a record: atoms in order (element = ElementTable row
// of the symbol in columns 32-34, 0 when unknown), then for each atom k the
// bonds in stored order, (second atom, type) for bonds starting at k and
// (first atom, type) for bonds ending at k. Fails, with a message naming the
// bond line, when a bond names an atom outside 1..A, bonds an atom to itself
// or repeats an earlier bond (in either order), or when the table would
// exceed its capacity.
[[nodiscard]] bool buildConnectionTable(const MolRecord& record, ConnectionTable& table, std::string& error);

// Builds the query table from the structure in the same order; a single atom
// or a structure without bonds becomes the fixed H-H query. False (table left
// empty) when the structure exceeds the table's capacity or a bond names an
// atom outside 1..A.
[[nodiscard]] bool BuildQueryConnectionTable(const Structure& s, ConnectionTable& query);

// The stored text of a ligand structure: the atom lines, the bond lines, the
// sizes line "N,M", then the lists AdjEnd, AdjAtom, Element and AdjBond, each
// starting on a new line, ten values a line, every value followed by a comma.
// Lines end in CR LF.
std::string storedStructureText(const MolRecord& record, const ConnectionTable& table);

// Reads the connection-table section of a ligand's STRUC text (after atomCount
// atom lines and bondCount bond lines) into table. False when the sizes or any
// value are not integers, or when the table is not a consistent adjacency
// within the capacity (the search would otherwise index outside it).
[[nodiscard]] bool ReadLigandConnectionTable(ConnectionTable& table, std::string_view struc, int atomCount,
                                             int bondCount);
// The same, stopping with false as soon as the sizes line shows fewer than
// minAtoms atoms or minEntries adjacency entries (a table that cannot hold
// the query is not read further).
[[nodiscard]] bool ReadLigandConnectionTableAtLeast(ConnectionTable& table, std::string_view struc, int atomCount,
                                                    int bondCount, int minAtoms, int minEntries);
// The reading a sub-structure search does for each ligand: stops with false
// as soon as the table cannot hold the query, by its sizes or because it has
// fewer atoms of some element than the query (the element list is read
// before the neighbour lists).
[[nodiscard]] bool ReadLigandConnectionTableFor(const ConnectionTable& query, ConnectionTable& table,
                                                std::string_view struc, int atomCount, int bondCount);

// True when table is a consistent adjacency: 0 <= N, M <= capacity, AdjEnd
// non-decreasing up to AdjEnd[N] = M, every AdjAtom within 1..N.
[[nodiscard]] bool ConnectionTableConsistent(const ConnectionTable& table);

// Matched atoms carry equal elements: false when the target holds fewer atoms
// of some element than the query.
[[nodiscard]] bool EnoughOfEachElement(const ConnectionTable& query, const ConnectionTable& target);
// The number of independent rings: bonds - atoms + pieces. A structure can
// only contain a query whose number is not larger.
int CycleRank(const ConnectionTable& table);

}  // namespace chemcore
