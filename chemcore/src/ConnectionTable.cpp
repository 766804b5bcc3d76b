// Building connection tables — from a molfile record for the ligand table,
// from the structure record for the query — and the checks on them.
#include "chemcore/ConnectionTable.h"

#include <span>
#include <vector>

#include "AtomBondLines.h"
#include "chemcore/Elements.h"
#include "chemcore/MolfileFields.h"

namespace chemcore {

namespace {

using Index = std::size_t;

// Appends the adjacency of atom k: for each bond in stored order, (second
// atom, type) when it starts at k and (first atom, type) when it ends there.
template <class Bond>
void appendNeighbours(ConnectionTable& table, int k, std::span<const Bond> bonds, int& m) {
  // Every bond is scanned for every atom, so building costs atoms times bonds. Each bond adds one
  // entry under each of its ends, so M ends as twice the bond count. For example, bonds (1,2) and
  // (2,3) give atom 1 the entry [2], atom 2 the entries [1,3], and atom 3 the entry [2].
  for (const Bond& bond : bonds) {
    if (bond.first == k) {
      ++m;
      table.AdjAtom[static_cast<Index>(m)] = bond.second;
      table.AdjBond[static_cast<Index>(m)] = bond.type;
    }
    if (bond.second == k) {
      ++m;
      table.AdjAtom[static_cast<Index>(m)] = bond.first;
      table.AdjBond[static_cast<Index>(m)] = bond.type;
    }
  }
  // AdjEnd[k] is the running total, so atom k owns entries AdjEnd[k-1]+1..AdjEnd[k], with
  // AdjEnd[0] left at 0. In the example above, AdjEnd is 1, 3, 4.
  table.AdjEnd[static_cast<Index>(k)] = m;
}

// The fixed query of a single atom or a structure without bonds: H-H.
void setHydrogenPair(ConnectionTable& query) {
  // One type-1 bond between two hydrogens. M is 2 because the bond is listed under both of its
  // atoms.
  query.N = 2;
  query.M = 2;
  query.Element[1] = 1;
  query.Element[2] = 1;
  query.AdjEnd[1] = 1;
  query.AdjEnd[2] = 2;
  query.AdjAtom[1] = 2;
  query.AdjAtom[2] = 1;
  query.AdjBond[1] = 1;
  query.AdjBond[2] = 1;
}

}  // namespace

bool buildConnectionTable(const MolRecord& record, ConnectionTable& table, std::string& error) {
  // The table is reset first, so a failed build leaves an empty table and never entries from an
  // earlier build.
  table = ConnectionTable{};
  const int a = static_cast<int>(record.atomLines.size());
  const int b = static_cast<int>(record.bondLines.size());
  // Each bond takes two adjacency entries, so twice the bond count is what must fit.
  if (a > kConnectionCapacity || 2 * b > kConnectionCapacity) {
    error = record.name + ": " + std::to_string(a) + " atoms and " + std::to_string(b) +
            " bonds exceed the connection table's capacity of " + std::to_string(kConnectionCapacity) + " entries";
    return false;
  }
  struct Bond {
    int first, second, type;
  };
  std::vector<Bond> bonds;
  for (int k = 0; k < b; ++k) {
    Bond bond{};
    const std::string& line = record.bondLines[static_cast<Index>(k)];
    // Only the first three fields are read back from the bond text. The type is taken as written,
    // without a range check.
    if (!FieldInteger(FieldText(line, 1, 3), bond.first) || !FieldInteger(FieldText(line, 4, 3), bond.second) ||
        !FieldInteger(FieldText(line, 7, 3), bond.type) || bond.first < 1 || bond.first > a || bond.second < 1 ||
        bond.second > a) {
      error = record.name + ": bad bond line " + std::to_string(k + 1) + ": " + line;
      return false;
    }
    // Each bond is compared with every bond accepted before it, so the first offending line is the
    // one reported.
    switch (detail::bondFault(bond.first, bond.second, std::span<const Bond>(bonds))) {
      case detail::BondFault::None: break;
      case detail::BondFault::SelfBond:
        error = record.name + ": bond line " + std::to_string(k + 1) + " bonds atom " + std::to_string(bond.first) +
                " to itself";
        return false;
      case detail::BondFault::Repeated:
        error = record.name + ": bond line " + std::to_string(k + 1) + " repeats the bond between atoms " +
                std::to_string(bond.first) + " and " + std::to_string(bond.second);
        return false;
    }
    bonds.push_back(bond);
  }
  table.N = a;
  int m = 0;
  for (int k = 1; k <= a; ++k) {
    // An unrecognised symbol is not an error here: whatever elementNumber returns for it is
    // stored.
    table.Element[static_cast<Index>(k)] = elementNumber(FieldText(record.atomLines[static_cast<Index>(k - 1)], 32, 3));
    appendNeighbours(table, k, std::span<const Bond>(bonds), m);
  }
  table.M = m;
  return true;
}

bool BuildQueryConnectionTable(const Structure& s, ConnectionTable& query) {
  query = ConnectionTable{};
  // No atoms, one atom, or no bonds at all all give the same H-H query.
  if (s.A <= 1 || s.B == 0) {
    setHydrogenPair(query);
    return true;
  }
  // Nothing has been written yet, so a false return here or in the range check below leaves the
  // query empty.
  if (s.A > kConnectionCapacity || 2 * s.B > kConnectionCapacity) return false;
  // Structure bonds are 1-based, so the span starts at index 1 and covers B bonds.
  const std::span<const StructureBond> bonds(&s.bonds[1], s.B);
  for (const StructureBond& bond : bonds)
    if (bond.first < 1 || bond.first > s.A || bond.second < 1 || bond.second > s.A) return false;
  int m = 0;
  for (int k = 1; k <= s.A; ++k) {
    query.Element[static_cast<Index>(k)] = elementNumber(s.atoms[static_cast<Index>(k)].symbol);
    appendNeighbours(query, k, bonds, m);
  }
  query.N = s.A;
  query.M = m;
  return true;
}

bool ConnectionTableConsistent(const ConnectionTable& t) {
  // Only the layout is checked: the ends are non-decreasing and within M, and every neighbour lies
  // in 1..N. Element numbers and the symmetry of the entries are not checked.
  if (t.N < 0 || t.N > kConnectionCapacity || t.M < 0 || t.M > kConnectionCapacity) return false;
  std::int32_t previous = 0;
  for (int k = 1; k <= t.N; ++k) {
    const std::int32_t end = t.AdjEnd[static_cast<Index>(k)];
    if (end < previous || end > t.M) return false;
    previous = end;
  }
  // previous starts at 0, so a table with N = 0 must also have M = 0.
  if (previous != t.M) return false;
  for (int e = 1; e <= t.M; ++e) {
    const std::int32_t a = t.AdjAtom[static_cast<Index>(e)];
    if (a < 1 || a > t.N) return false;
  }
  return true;
}

int CycleRank(const ConnectionTable& t) {
  // Bonds minus atoms plus connected pieces. Benzene gives 6 - 6 + 1 = 1; naphthalene gives 11 -
  // 10 + 1 = 2.
  if (t.N <= 0) return 0;
  // Union-find over the atoms; each bond appears twice in the adjacency.
  std::array<std::int32_t, kConnectionCapacity + 1> parent;  // entries 1..N set below
  for (int k = 1; k <= t.N; ++k) parent[static_cast<Index>(k)] = k;
  const auto root = [&parent](std::int32_t a) {
    while (parent[static_cast<Index>(a)] != a)
      a = parent[static_cast<Index>(a)] = parent[static_cast<Index>(parent[static_cast<Index>(a)])];
    return a;
  };
  int pieces = t.N;
  // e is not reset between atoms, because each atom's entries directly follow those of the atom
  // before it.
  for (int k = 1, e = 1; k <= t.N; ++k)
    for (; e <= t.AdjEnd[static_cast<Index>(k)]; ++e) {
      const std::int32_t a = root(k), b = root(t.AdjAtom[static_cast<Index>(e)]);
      if (a != b) {
        parent[static_cast<Index>(a)] = b;
        --pieces;
      }
    }
  // M counts each bond twice, hence the halving.
  return t.M / 2 - t.N + pieces;
}

bool EnoughOfEachElement(const ConnectionTable& q, const ConnectionTable& t) {
  // Indexed by element number. Numbers outside 0..kElementCount share the last slot, so different
  // unknown elements count together.
  std::array<std::int32_t, kElementCount + 2> need{};
  const auto slot = [](std::int32_t e) {
    return static_cast<Index>(e >= 0 && e <= kElementCount ? e : kElementCount + 1);
  };
  for (int k = 1; k <= q.N; ++k) ++need[slot(q.Element[static_cast<Index>(k)])];
  for (int k = 1; k <= t.N; ++k) --need[slot(t.Element[static_cast<Index>(k)])];
  // Only the query's elements are tested, so a surplus in the target just goes negative. For
  // example, query C2O against target C3 leaves C at -1 and O at 1, which gives false.
  for (int k = 1; k <= q.N; ++k)
    if (need[slot(q.Element[static_cast<Index>(k)])] > 0) return false;
  return true;
}

}  // namespace chemcore
