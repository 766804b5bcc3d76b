#include "chemcore/Identity.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "chemcore/Elements.h"
#include "chemcore/MolfileProperties.h"

namespace chemcore {

namespace {

// Elements whose charge a proton more or less takes away, as acids and bases
// are written in either form.
bool protonatable(int element) {
  switch (element) {
    case 7:   // N
    case 8:   // O
    case 9:   // F
    case 15:  // P
    case 16:  // S
    case 17:  // Cl
    case 33:  // As
    case 34:  // Se
    case 35:  // Br
    case 52:  // Te
    case 53:  // I
      return true;
    default: return false;
  }
}

struct Graph {
  std::vector<std::array<int, 3>> invariant;  // element, hydrogens, neighbours
  std::vector<std::vector<int>> neighbours;
};

// The atoms that are kept (hydrogens bonded to one other atom become that
// atom's hydrogens) with their invariants and connections.
Graph graphOf(const Structure& s) {
  const int n = s.A;
  std::vector<std::vector<int>> adjacent(static_cast<std::size_t>(n));
  for (int j = 1; j <= s.B; ++j) {
    const StructureBond& b = s.bonds[static_cast<std::size_t>(j)];
    if (b.first < 1 || b.first > n || b.second < 1 || b.second > n || b.first == b.second) continue;
    adjacent[b.first - 1u].push_back(b.second - 1);
    adjacent[b.second - 1u].push_back(b.first - 1);
  }
  std::vector<int> element(static_cast<std::size_t>(n)), hydrogens(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const StructureAtom& a = s.atoms[static_cast<std::size_t>(i + 1)];
    element[static_cast<std::size_t>(i)] = elementNumber(a.symbol);
    hydrogens[static_cast<std::size_t>(i)] = a.hydrogens;
  }
  std::vector<int> index(static_cast<std::size_t>(n), -1);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const auto& nb = adjacent[static_cast<std::size_t>(i)];
    if (element[static_cast<std::size_t>(i)] == 1 && nb.size() == 1 && element[static_cast<std::size_t>(nb[0])] != 1) {
      ++hydrogens[static_cast<std::size_t>(nb[0])];
      continue;
    }
    index[static_cast<std::size_t>(i)] = kept++;
  }
  Graph g;
  g.invariant.resize(static_cast<std::size_t>(kept));
  g.neighbours.resize(static_cast<std::size_t>(kept));
  for (int i = 0; i < n; ++i) {
    const int k = index[static_cast<std::size_t>(i)];
    if (k < 0) continue;
    for (int other : adjacent[static_cast<std::size_t>(i)])
      if (index[static_cast<std::size_t>(other)] >= 0)
        g.neighbours[static_cast<std::size_t>(k)].push_back(index[static_cast<std::size_t>(other)]);
    int h = hydrogens[static_cast<std::size_t>(i)];
    const int charge = chargeOfCode(s.atoms[static_cast<std::size_t>(i + 1)].charge);
    // The neutral form: a cation gives up its extra protons, an anion takes
    // them back.
    if (charge != 0 && protonatable(element[static_cast<std::size_t>(i)]) && h - charge >= 0) h -= charge;
    g.invariant[static_cast<std::size_t>(k)] = {element[static_cast<std::size_t>(i)], h,
                                                static_cast<int>(g.neighbours[static_cast<std::size_t>(k)].size())};
  }
  return g;
}

// Dense ranks (0, 1, ...) of the atoms by their keys, in key order.
template <class Key>
int denseRanks(const std::vector<Key>& keys, std::vector<int>& rank) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]; });
  int classes = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && keys[static_cast<std::size_t>(order[i - 1])] < keys[static_cast<std::size_t>(order[i])]) ++classes;
    rank[static_cast<std::size_t>(order[i])] = classes;
  }
  return order.empty() ? 0 : classes + 1;
}

// Refines ranks by the ranks of the neighbours until no class splits.
int refine(const Graph& g, std::vector<int>& rank, int classes) {
  const std::size_t n = rank.size();
  std::vector<std::vector<int>> keys(n);
  while (true) {
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<int>& key = keys[i];
      key.assign(1, rank[i]);
      for (int other : g.neighbours[i]) key.push_back(rank[static_cast<std::size_t>(other)]);
      std::sort(key.begin() + 1, key.end());
    }
    const int more = denseRanks(keys, rank);
    if (more == classes) return classes;
    classes = more;
  }
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // FNV-1a over the eight bytes of v.
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ULL;
  }
  return h;
}

}  // namespace

std::uint64_t identityKey(const Structure& s) {
  if (s.A == 0) return 0;
  const Graph g = graphOf(s);
  const std::size_t n = g.invariant.size();
  std::vector<int> rank(n);
  int classes = refine(g, rank, denseRanks(g.invariant, rank));
  // Ties left are broken one atom at a time: the first atom of the lowest
  // class shared by several atoms goes before the others, then refine again.
  while (classes < static_cast<int>(n)) {
    std::vector<int> count(n, 0);
    for (int r : rank) ++count[static_cast<std::size_t>(r)];
    const int tied =
        static_cast<int>(std::find_if(count.begin(), count.end(), [](int c) { return c > 1; }) - count.begin());
    const std::size_t chosen = static_cast<std::size_t>(std::find(rank.begin(), rank.end(), tied) - rank.begin());
    std::vector<std::array<int, 2>> keys(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = {rank[i], rank[i] == tied && i != chosen ? 1 : 0};
    classes = refine(g, rank, denseRanks(keys, rank));
  }
  // The atoms in canonical order with their invariants, then the bonds as
  // pairs of canonical numbers.
  std::vector<std::size_t> atomOfRank(n);
  for (std::size_t i = 0; i < n; ++i) atomOfRank[static_cast<std::size_t>(rank[i])] = i;
  std::uint64_t h = mix(0xCBF29CE484222325ULL, n);
  for (std::size_t r = 0; r < n; ++r)
    for (int v : g.invariant[atomOfRank[r]]) h = mix(h, static_cast<std::uint64_t>(v));
  std::vector<std::uint64_t> bonds;
  for (std::size_t i = 0; i < n; ++i)
    for (int other : g.neighbours[i])
      if (rank[i] < rank[static_cast<std::size_t>(other)])
        bonds.push_back(static_cast<std::uint64_t>(rank[i]) << 32 |
                        static_cast<std::uint64_t>(rank[static_cast<std::size_t>(other)]));
  std::sort(bonds.begin(), bonds.end());
  for (std::uint64_t b : bonds) h = mix(h, b);
  return h == 0 ? 1 : h;
}

}  // namespace chemcore
