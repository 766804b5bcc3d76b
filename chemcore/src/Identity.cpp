/*
 * Computes a 64-bit identity key, either from a parsed Structure or from the atom and bond lines
 * of a stored STRUC text. Both entry points gather KeyAtom records and 0-based bond pairs. keyOf
 * then builds a KeyGraph that folds hydrogens on one neighbour into that neighbour and gives each
 * kept atom an invariant. It splits rank classes by neighbour classes until none splits, breaks
 * the remaining ties one atom at a time, and hashes the atom invariants in rank order together
 * with the bond pairs. A key of 0 means no key; bond types enter only through the computed
 * hydrogens.
 */
#include "chemcore/Identity.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "chemcore/Elements.h"
#include "chemcore/MolfileProperties.h"

namespace chemcore {

namespace {

// What the key needs of an atom.
struct KeyAtom {
  int element = 0;
  int hydrogens = 0;
  // This is a code, not a signed charge; chargeOfCode converts it.
  std::uint8_t charge = 0;  // molfile charge code
};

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

// The caller supplies the starting value. Each of the eight bytes, lowest first, is XORed in and
// then multiplied by the FNV prime.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // FNV-1a over the eight bytes of v.
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ULL;
  }
  return h;
}

// The kept atoms (a hydrogen bonded to one other atom becomes one of that
// atom's hydrogens) as a graph in compressed rows, with each atom's
// invariant: element, hydrogens of the neutral form, neighbours.
class KeyGraph {
 public:
  // Degrees are counted over all bonds before any folding, so the one-neighbour test sees each
  // hydrogen's full bond count.
  KeyGraph(const std::vector<KeyAtom>& atoms, const std::vector<std::pair<int, int>>& bonds) {
    const std::size_t n = atoms.size();
    std::vector<int> degree(n, 0), hydrogens(n);
    for (const auto& [a, b] : bonds) {
      ++degree[static_cast<std::size_t>(a)];
      ++degree[static_cast<std::size_t>(b)];
    }
    for (std::size_t i = 0; i < n; ++i) hydrogens[i] = atoms[i].hydrogens;
    std::vector<int> index(n, -1);
    // A hydrogen is folded only when its single bond goes to a non-hydrogen, so both atoms of H2
    // are kept.
    for (const auto& [a, b] : bonds)
      for (const auto& [h, other] : {std::pair{a, b}, std::pair{b, a}})
        if (atoms[static_cast<std::size_t>(h)].element == 1 && degree[static_cast<std::size_t>(h)] == 1 &&
            atoms[static_cast<std::size_t>(other)].element != 1) {
          index[static_cast<std::size_t>(h)] = -2;  // folded
          ++hydrogens[static_cast<std::size_t>(other)];
        }
    for (std::size_t i = 0; i < n; ++i)
      if (index[i] != -2) index[i] = size_++;
    // Compressed rows: each row's count goes into start_[k+1], and partial_sum turns the counts
    // into offsets. For the chain 0-1-2 the counts [0,1,2,1] become [0,1,3,4].
    start_.assign(static_cast<std::size_t>(size_) + 1, 0);
    for (const auto& [a, b] : bonds)
      if (index[static_cast<std::size_t>(a)] >= 0 && index[static_cast<std::size_t>(b)] >= 0) {
        ++start_[static_cast<std::size_t>(index[static_cast<std::size_t>(a)]) + 1];
        ++start_[static_cast<std::size_t>(index[static_cast<std::size_t>(b)]) + 1];
      }
    std::partial_sum(start_.begin(), start_.end(), start_.begin());
    next_.assign(static_cast<std::size_t>(start_.back()), 0);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (const auto& [a, b] : bonds) {
      const int ka = index[static_cast<std::size_t>(a)], kb = index[static_cast<std::size_t>(b)];
      // A bond to a folded hydrogen leaves no edge.
      if (ka < 0 || kb < 0) continue;
      next_[static_cast<std::size_t>(fill[static_cast<std::size_t>(ka)]++)] = kb;
      next_[static_cast<std::size_t>(fill[static_cast<std::size_t>(kb)]++)] = ka;
    }
    invariant_.resize(static_cast<std::size_t>(size_));
    for (std::size_t i = 0; i < n; ++i) {
      const int k = index[i];
      if (k < 0) continue;
      int h = hydrogens[i];
      const int charge = chargeOfCode(atoms[i].charge);
      // The neutral form: a cation gives up its extra protons, an anion takes
      // them back.
      if (charge != 0 && protonatable(atoms[i].element) && h - charge >= 0) h -= charge;
      const int neighbours = start_[static_cast<std::size_t>(k) + 1] - start_[static_cast<std::size_t>(k)];
      // The element sits in the bits from 32 up, the hydrogens from bit 16, and the kept-neighbour
      // count in the low 16 bits, so folded hydrogens are not counted as neighbours.
      invariant_[static_cast<std::size_t>(k)] = static_cast<std::uint64_t>(atoms[i].element) << 32 |
                                                static_cast<std::uint64_t>(h) << 16 |
                                                static_cast<std::uint64_t>(neighbours);
    }
  }

  int size() const { return size_; }
  std::uint64_t invariant(int k) const { return invariant_[static_cast<std::size_t>(k)]; }
  const int* begin(int k) const { return next_.data() + start_[static_cast<std::size_t>(k)]; }
  const int* end(int k) const { return next_.data() + start_[static_cast<std::size_t>(k) + 1]; }

 private:
  int size_ = 0;
  std::vector<int> start_, next_;
  std::vector<std::uint64_t> invariant_;
};

// Dense ranks (0, 1, ...) of the atoms by (rank before, key): classes only
// ever split. Returns the number of classes.
int rankBy(std::vector<int>& rank, const std::vector<std::uint64_t>& key, std::vector<int>& order) {
  const std::size_t n = rank.size();
  order.resize(n);
  std::iota(order.begin(), order.end(), 0);
  const auto before = [&](int a, int b) {
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    return rank[ua] != rank[ub] ? rank[ua] < rank[ub] : key[ua] < key[ub];
  };
  std::sort(order.begin(), order.end(), before);
  std::vector<int> fresh(n);
  int classes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // In sorted order, two neighbours share a class exactly when neither comes before the other.
    // For example, ranks [0,0,1] with keys [5,3,7] give the order 1,0,2 and new ranks [1,0,2],
    // which makes 3 classes.
    if (i > 0 && before(order[i - 1], order[i])) ++classes;
    fresh[static_cast<std::size_t>(order[i])] = classes;
  }
  rank.swap(fresh);
  // An empty rank list has 0 classes.
  return n ? classes + 1 : 0;
}

// Splits the classes by the classes of the neighbours until none splits.
int refine(const KeyGraph& g, std::vector<int>& rank, int classes, std::vector<int>& order) {
  const std::size_t n = rank.size();
  std::vector<std::uint64_t> key(n);
  std::vector<int> around;
  while (true) {
    for (std::size_t i = 0; i < n; ++i) {
      // The key hashes the sorted ranks of the neighbours, so the order of the adjacency does not
      // matter. The atom's own class is kept because rankBy sorts by the previous rank first.
      around.assign(g.begin(static_cast<int>(i)), g.end(static_cast<int>(i)));
      for (int& r : around) r = rank[static_cast<std::size_t>(r)];
      std::sort(around.begin(), around.end());
      std::uint64_t h = 0xCBF29CE484222325ULL;
      for (int r : around) h = mix(h, static_cast<std::uint64_t>(r));
      key[i] = h;
    }
    const int more = rankBy(rank, key, order);
    // Classes only split, so an unchanged count means no class split and the ranks are stable. The
    // count is bounded by n, so the loop ends.
    if (more == classes) return classes;
    classes = more;
  }
}

std::uint64_t keyOf(const std::vector<KeyAtom>& atoms, const std::vector<std::pair<int, int>>& bonds) {
  if (atoms.empty()) return 0;
  const KeyGraph g(atoms, bonds);
  const std::size_t n = static_cast<std::size_t>(g.size());
  std::vector<int> rank(n, 0), order;
  std::vector<std::uint64_t> first(n);
  for (std::size_t i = 0; i < n; ++i) first[i] = g.invariant(static_cast<int>(i));
  int classes = refine(g, rank, rankBy(rank, first, order), order);
  // Ties left are broken one atom at a time: the first atom of the lowest
  // class shared by several atoms goes before the others, then refine again.
  std::vector<std::uint64_t> split(n);
  while (classes < static_cast<int>(n)) {
    std::vector<int> count(n, 0);
    for (int r : rank) ++count[static_cast<std::size_t>(r)];
    // tied is the lowest class holding more than one atom; one exists while there are fewer
    // classes than atoms.
    const int tied =
        static_cast<int>(std::find_if(count.begin(), count.end(), [](int c) { return c > 1; }) - count.begin());
    // The chosen atom is the lowest-numbered kept atom in that class, so this step depends on the
    // input numbering.
    const std::size_t chosen = static_cast<std::size_t>(std::find(rank.begin(), rank.end(), tied) - rank.begin());
    // Only the chosen atom gets key 0, so it sorts ahead of its classmates and the class count
    // rises by at least one on each pass.
    for (std::size_t i = 0; i < n; ++i) split[i] = rank[i] == tied && i != chosen ? 1 : 0;
    classes = refine(g, rank, rankBy(rank, split, order), order);
  }
  // The atoms in canonical order with their invariants, then the bonds as
  // pairs of canonical numbers.
  std::vector<std::size_t> atomOfRank(n);
  // Once every class holds one atom, the ranks are a permutation of 0..n-1.
  for (std::size_t i = 0; i < n; ++i) atomOfRank[static_cast<std::size_t>(rank[i])] = i;
  std::uint64_t h = mix(0xCBF29CE484222325ULL, n);
  for (std::size_t r = 0; r < n; ++r) h = mix(h, g.invariant(static_cast<int>(atomOfRank[r])));
  std::vector<std::uint64_t> pairs;
  for (std::size_t i = 0; i < n; ++i)
    for (const int* o = g.begin(static_cast<int>(i)); o != g.end(static_cast<int>(i)); ++o)
      if (rank[i] < rank[static_cast<std::size_t>(*o)])
        pairs.push_back(static_cast<std::uint64_t>(rank[i]) << 32 |
                        static_cast<std::uint64_t>(rank[static_cast<std::size_t>(*o)]));
  std::sort(pairs.begin(), pairs.end());
  for (std::uint64_t p : pairs) h = mix(h, p);
  // 0 is reserved for "no key", so a hash that comes out 0 is stored as 1.
  return h == 0 ? 1 : h;
}

// Columns first..first+count-1 of a line as an integer, blanks removed; an
// empty field is 0. False when the field is not a whole number.
bool columnsInteger(std::string_view line, std::size_t first, std::size_t count, int& value) {
  value = 0;
  bool negative = false, digits = false;
  // Columns are 1-based, and a short line is read only as far as it goes. A sign is accepted once,
  // before any digit; a sign after a digit fails the field.
  for (std::size_t i = first - 1; i < std::min(line.size(), first - 1 + count); ++i) {
    const char c = line[i];
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !digits && !negative) {
      negative = c == '-';
      continue;
    }
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    digits = true;
  }
  if (negative) value = -value;
  return true;
}

}  // namespace

std::uint64_t identityKey(const Structure& s) {
  // Hydrogen counts are taken as stored in the Structure, not recomputed.
  std::vector<KeyAtom> atoms(s.A);
  for (int i = 1; i <= s.A; ++i) {
    const StructureAtom& a = s.atoms[static_cast<std::size_t>(i)];
    atoms[static_cast<std::size_t>(i - 1)] = {elementNumber(a.symbol), a.hydrogens, a.charge};
  }
  std::vector<std::pair<int, int>> bonds;
  for (int j = 1; j <= s.B; ++j) {
    const StructureBond& b = s.bonds[static_cast<std::size_t>(j)];
    // Bonds with an end out of range and bonds from an atom to itself are dropped here, whereas
    // the stored-text path returns 0 for them.
    if (b.first >= 1 && b.first <= s.A && b.second >= 1 && b.second <= s.A && b.first != b.second)
      bonds.emplace_back(b.first - 1, b.second - 1);
  }
  return keyOf(atoms, bonds);
}

std::uint64_t identityKeyOfStored(std::string_view struc, int atomCount, int bondCount) {
  // 0 is returned for any count outside its limits and for any unreadable line below.
  if (atomCount <= 0 || atomCount > kMaxAtoms || bondCount < 0 || bondCount > kMaxBonds) return 0;
  std::vector<KeyAtom> atoms(static_cast<std::size_t>(atomCount));
  std::vector<std::pair<int, int>> bonds;
  std::vector<int> sums(static_cast<std::size_t>(atomCount), 0);
  std::size_t at = 0;
  for (int line = 0; line < atomCount + bondCount; ++line) {
    // Text that ends before all atomCount + bondCount lines are read gives 0.
    if (at >= struc.size()) return 0;
    std::size_t end = struc.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = struc.size();
    const std::string_view l = struc.substr(at, end - at);
    // CR LF, a lone CR, or a lone LF each end one line.
    at = end < struc.size() && struc[end] == '\r' && end + 1 < struc.size() && struc[end + 1] == '\n' ? end + 2
                                                                                                      : end + 1;
    if (line < atomCount) {
      char symbol[4] = {};
      std::size_t length = 0;
      // Symbol columns 32-34 with blanks removed; at most three characters, which fits the
      // four-byte buffer.
      for (std::size_t i = 31; i < std::min<std::size_t>(l.size(), 34); ++i)
        if (l[i] != ' ') symbol[length++] = l[i];
      int charge = 0;
      KeyAtom& a = atoms[static_cast<std::size_t>(line)];
      a.element = elementNumber(std::string_view(symbol, length));
      // An unknown element or a charge code outside 0..7 in columns 37-39 gives 0.
      if (a.element == 0 || !columnsInteger(l, 37, 3, charge) || charge < 0 || charge > 7) return 0;
      a.charge = static_cast<std::uint8_t>(charge);
    } else {
      int first = 0, second = 0, type = 0;
      // The type is not range-checked; bondOrderOf counts an unknown type as 0.
      if (!columnsInteger(l, 1, 3, first) || !columnsInteger(l, 4, 3, second) || !columnsInteger(l, 7, 3, type) ||
          first < 1 || first > atomCount || second < 1 || second > atomCount || first == second)
        return 0;
      bonds.emplace_back(first - 1, second - 1);
      sums[static_cast<std::size_t>(first - 1)] += bondOrderOf(type);
      sums[static_cast<std::size_t>(second - 1)] += bondOrderOf(type);
    }
  }
  // Hydrogens are recomputed here from the valence rules and the bond-order sums, whereas
  // identityKey uses the counts stored in the Structure.
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Element& e = ElementTable()[static_cast<std::size_t>(atoms[i].element)];
    atoms[i].hydrogens = implicitHydrogens(e.valences, e.group, e.atomicWeight, sums[i], atoms[i].charge).hydrogens;
  }
  return keyOf(atoms, bonds);
}

}  // namespace chemcore
