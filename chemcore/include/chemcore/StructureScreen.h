// The structure screen: a few counts and a bit set of labelled paths, rings
// and atoms per structure, made from its connection table, that show before
// any search when a structure cannot contain a query. Every feature of the
// query must be present in a structure that contains it (mapped atoms keep
// their element, query bonds become target bonds, a simple path or ring of
// the query becomes one of the target), so the screen rules out only
// structures the sub-structure search would refuse too.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "chemcore/ConnectionTable.h"
#include "chemcore/Substructure.h"

namespace chemcore {

inline constexpr int kScreenWords = 16;  // 1024 feature bits
inline constexpr int kScreenElementSlots = 16;
inline constexpr std::size_t kScreenKeyBytes = 32 + 8 * kScreenWords;

struct ScreenKey {
  bool searchable = false;  // the structure has atoms, bonds and a readable table
  std::uint8_t atoms = 0;   // N
  std::uint8_t bonds = 0;   // M / 2
  std::uint8_t rings = 0;   // CycleRank
  // Atoms of H, B, C, N, O, F, Si, P, S, Cl, As, Se, Br, Te, I, and of every
  // other element together.
  std::array<std::uint8_t, kScreenElementSlots> elements{};
  std::array<std::uint8_t, 4> bondTypes{};  // bonds of type 1, 2, 3, 4
  std::array<std::uint8_t, 4> degrees{};    // atoms with at least 2, 3, 4, 5 neighbours
  std::array<std::uint64_t, kScreenWords> bits{};
};

// The key of a structure (a ligand's stored table); searchable is set.
ScreenKey screenKeyOf(const ConnectionTable& table);

// What a ligand must have to contain the query: the query's own key, with
// the bits of typed paths and rings only when bond types are matched.
struct QueryScreen {
  ScreenKey need;
  bool exactBonds = false;
};
QueryScreen queryScreenOf(const ConnectionTable& query, BondTypeMatching bonds);

// False when the ligand cannot contain the query: it is not searchable, or
// has fewer atoms, bonds, rings, atoms of an element, bonds of a type (bond
// types matched) or well-connected atoms, or lacks a feature bit.
[[nodiscard]] bool screenPasses(const QueryScreen& query, const ScreenKey& ligand);

// The key as kScreenKeyBytes bytes (multi-byte values little-endian), and back.
void encodeScreenKey(const ScreenKey& key, std::span<std::uint8_t, kScreenKeyBytes> out);
ScreenKey decodeScreenKey(std::span<const std::uint8_t, kScreenKeyBytes> in);

}  // namespace chemcore
