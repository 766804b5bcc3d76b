// The structure screen's features: counts of atoms, bonds, rings, elements,
// bond types and well-connected atoms, and bits for every labelled simple
// path of up to six bonds, every labelled ring of up to eight atoms and
// every element with its least number of neighbours.
#include "chemcore/StructureScreen.h"

#include <algorithm>

namespace chemcore {

namespace {

using Index = std::size_t;

constexpr int kMaxPathBonds = 6;
constexpr int kMaxRingSize = 8;
constexpr int kMaxWalk = std::max(kMaxPathBonds, kMaxRingSize - 1);
constexpr int kBits = 64 * kScreenWords;
// A structure whose walk takes more steps than this (a cage, a large dense
// complex) gets every bit: it is never ruled out by them.
constexpr long kStepLimit = 400000;

// Seeds of the kinds of feature.
enum : std::uint64_t { kPathSeed = 11, kTypedPathSeed = 23, kRingSeed = 37, kTypedRingSeed = 41, kAtomSeed = 53 };

int elementSlot(std::int32_t e) {
  switch (e) {
    case 1: return 0;
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    case 8: return 4;
    case 9: return 5;
    case 14: return 6;
    case 15: return 7;
    case 16: return 8;
    case 17: return 9;
    case 33: return 10;
    case 34: return 11;
    case 35: return 12;
    case 52: return 13;
    case 53: return 14;
    default: return 15;
  }
}

std::uint8_t saturate(long v) { return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L)); }

inline std::int32_t adjFirst(const ConnectionTable& t, std::int32_t k) {
  return k == 1 ? 1 : t.AdjEnd[static_cast<Index>(k - 1)] + 1;
}
inline std::int32_t adjLast(const ConnectionTable& t, std::int32_t k) { return t.AdjEnd[static_cast<Index>(k)]; }

std::uint64_t finish(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

// Hash of a label sequence (FNV-1a over its values).
struct LabelHash {
  std::uint64_t h;
  explicit LabelHash(std::uint64_t seed) : h(0xcbf29ce484222325ULL ^ (seed * 0x100000001b3ULL)) {}
  void add(std::int64_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ULL;
    }
  }
};

class FeatureWalk {
 public:
  // typed: also the features with bond types. structure: the features a
  // structure offers (an atom also stands for one with fewer neighbours, and
  // a walk that passes the step limit sets every bit) rather than those a
  // query asks for (a walk that passes it asks for the bits found so far).
  FeatureWalk(const ConnectionTable& t, ScreenKey& key, bool typed, bool structure)
      : t_(t), key_(key), typed_(typed), structure_(structure) {}

  void run() {
    for (std::int32_t a = 1; a <= t_.N; ++a) {
      const std::int32_t d = std::min(adjLast(t_, a) - adjFirst(t_, a) + 1, 4);
      // An atom with d neighbours stands for one with fewer in a query.
      for (std::int32_t j = structure_ ? 0 : d; j <= d; ++j) {
        LabelHash h(kAtomSeed);
        h.add(t_.Element[static_cast<Index>(a)]);
        h.add(j);
        set(h.h);
      }
    }
    onPath_.fill(0);
    for (std::int32_t a = 1; a <= t_.N && !stopped_; ++a) {
      atoms_[0] = a;
      onPath_[static_cast<Index>(a)] = 1;
      walk(0);
      onPath_[static_cast<Index>(a)] = 0;
    }
    if (stopped_ && structure_) key_.bits.fill(~std::uint64_t{0});
  }

 private:
  void set(std::uint64_t h) {
    const std::uint64_t bit = finish(h) % kBits;
    key_.bits[static_cast<Index>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
  }

  // Extends the path atoms_[0..depth] by each neighbour of its last atom.
  void walk(int depth) {
    const std::int32_t last = atoms_[static_cast<Index>(depth)];
    for (std::int32_t e = adjFirst(t_, last), end = adjLast(t_, last); e <= end; ++e) {
      if (++steps_ > kStepLimit) {
        stopped_ = true;
        return;
      }
      const std::int32_t next = t_.AdjAtom[static_cast<Index>(e)];
      const std::int32_t type = t_.AdjBond[static_cast<Index>(e)];
      if (next == atoms_[0] && depth >= 2) {
        types_[static_cast<Index>(depth)] = type;
        ring(depth + 1);
        continue;
      }
      if (onPath_[static_cast<Index>(next)]) continue;
      atoms_[static_cast<Index>(depth + 1)] = next;
      types_[static_cast<Index>(depth)] = type;
      if (depth + 1 <= kMaxPathBonds) path(depth + 1);
      if (depth + 1 < kMaxWalk) {
        onPath_[static_cast<Index>(next)] = 1;
        walk(depth + 1);
        onPath_[static_cast<Index>(next)] = 0;
        if (stopped_) return;
      }
    }
  }

  std::int32_t element(int i) const { return t_.Element[static_cast<Index>(atoms_[static_cast<Index>(i)])]; }

  // A path of n bonds, read in the direction whose labels come first.
  void path(int n) {
    for (bool typed : {false, true}) {
      if (typed && !typed_) break;
      int direction = 0;  // 0 undecided, 1 forward, -1 backward
      for (int i = 0; i <= n && direction == 0; ++i) {
        const std::int32_t f = element(i), b = element(n - i);
        if (f != b) direction = f < b ? 1 : -1;
        if (direction == 0 && typed && i < n) {
          const std::int32_t ft = types_[static_cast<Index>(i)], bt = types_[static_cast<Index>(n - 1 - i)];
          if (ft != bt) direction = ft < bt ? 1 : -1;
        }
      }
      LabelHash h(typed ? kTypedPathSeed : kPathSeed);
      h.add(n);
      for (int i = 0; i <= n; ++i) {
        const int at = direction >= 0 ? i : n - i;
        h.add(element(at));
        if (typed && i < n) h.add(types_[static_cast<Index>(direction >= 0 ? i : n - 1 - i)]);
      }
      set(h.h);
    }
  }

  // A ring of n atoms (atoms_[0..n-1], bond i from atom i to atom i+1 mod
  // n): the least of its readings from every atom in both directions.
  void ring(int n) {
    if (n > kMaxRingSize) return;
    for (bool typed : {false, true}) {
      if (typed && !typed_) break;
      std::array<std::int64_t, 2 * kMaxRingSize> best{}, cur{};
      bool have = false;
      for (int start = 0; start < n; ++start)
        for (int dir : {1, -1}) {
          int len = 0;
          for (int i = 0; i < n; ++i) {
            const int at = ((start + dir * i) % n + n) % n;
            cur[static_cast<Index>(len++)] = element(at);
            if (typed) {
              const int bondIndex = dir == 1 ? at : ((at - 1) % n + n) % n;
              cur[static_cast<Index>(len++)] = types_[static_cast<Index>(bondIndex)];
            }
          }
          if (!have || std::lexicographical_compare(cur.begin(), cur.begin() + len, best.begin(), best.begin() + len)) {
            best = cur;
            have = true;
          }
        }
      LabelHash h(typed ? kTypedRingSeed : kRingSeed);
      h.add(n);
      for (int i = 0; i < (typed ? 2 * n : n); ++i) h.add(best[static_cast<Index>(i)]);
      set(h.h);
    }
  }

  const ConnectionTable& t_;
  ScreenKey& key_;
  const bool typed_;
  const bool structure_;
  std::array<std::int32_t, kMaxWalk + 2> atoms_{};
  std::array<std::int32_t, kMaxWalk + 2> types_{};
  std::array<std::uint8_t, kConnectionCapacity + 1> onPath_{};
  long steps_ = 0;
  bool stopped_ = false;
};

// The counts of a key; bondTypesTrusted is false when a bond has different
// types on its two sides (the counts of types are then left at their most).
void countFeatures(const ConnectionTable& t, ScreenKey& key, bool bondTypesTrusted) {
  key.atoms = saturate(t.N);
  key.bonds = saturate(t.M / 2);
  key.rings = saturate(CycleRank(t));
  std::array<long, kScreenElementSlots> elements{};
  std::array<long, 4> types{}, degrees{};
  for (std::int32_t a = 1; a <= t.N; ++a) {
    ++elements[static_cast<Index>(elementSlot(t.Element[static_cast<Index>(a)]))];
    const std::int32_t d = adjLast(t, a) - adjFirst(t, a) + 1;
    for (int j = 0; j < 4; ++j)
      if (d >= j + 2) ++degrees[static_cast<Index>(j)];
    for (std::int32_t e = adjFirst(t, a), end = adjLast(t, a); e <= end; ++e) {
      const std::int32_t type = t.AdjBond[static_cast<Index>(e)];
      if (t.AdjAtom[static_cast<Index>(e)] > a && type >= 1 && type <= 4) ++types[static_cast<Index>(type - 1)];
    }
  }
  for (int i = 0; i < kScreenElementSlots; ++i) key.elements[static_cast<Index>(i)] = saturate(elements[i]);
  for (int i = 0; i < 4; ++i) {
    key.bondTypes[static_cast<Index>(i)] = bondTypesTrusted ? saturate(types[i]) : 255;
    key.degrees[static_cast<Index>(i)] = saturate(degrees[i]);
  }
}

bool bondTypesSymmetric(const ConnectionTable& t) {
  for (std::int32_t a = 1; a <= t.N; ++a)
    for (std::int32_t e = adjFirst(t, a), end = adjLast(t, a); e <= end; ++e) {
      const std::int32_t b = t.AdjAtom[static_cast<Index>(e)];
      bool found = false;
      for (std::int32_t f = adjFirst(t, b), fend = adjLast(t, b); f <= fend && !found; ++f)
        found = t.AdjAtom[static_cast<Index>(f)] == a &&
                t.AdjBond[static_cast<Index>(f)] == t.AdjBond[static_cast<Index>(e)];
      if (!found) return false;
    }
  return true;
}

void put(std::uint8_t* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t get(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

ScreenKey screenKeyOf(const ConnectionTable& table) {
  ScreenKey key;
  key.searchable = true;
  const bool symmetric = bondTypesSymmetric(table);
  countFeatures(table, key, symmetric);
  FeatureWalk(table, key, true, true).run();
  // A typed feature read from one side of a bond may differ from the other's:
  // such a table is never ruled out by its bits.
  if (!symmetric) key.bits.fill(~std::uint64_t{0});
  return key;
}

QueryScreen queryScreenOf(const ConnectionTable& query, BondTypeMatching bonds) {
  QueryScreen q;
  q.exactBonds = bonds == BondTypeMatching::Exact;
  countFeatures(query, q.need, true);
  FeatureWalk(query, q.need, q.exactBonds, false).run();
  q.need.searchable = true;
  return q;
}

bool screenPasses(const QueryScreen& query, const ScreenKey& ligand) {
  const ScreenKey& q = query.need;
  if (!ligand.searchable || q.atoms > ligand.atoms || q.bonds > ligand.bonds) return false;
  // The per-ligand test refuses a ligand with fewer rings than the query.
  if (q.rings > ligand.rings) return false;
  for (int i = 0; i < kScreenElementSlots; ++i)
    if (q.elements[static_cast<Index>(i)] > ligand.elements[static_cast<Index>(i)]) return false;
  for (int i = 0; i < 4; ++i) {
    if (q.degrees[static_cast<Index>(i)] > ligand.degrees[static_cast<Index>(i)]) return false;
    if (query.exactBonds && q.bondTypes[static_cast<Index>(i)] > ligand.bondTypes[static_cast<Index>(i)]) return false;
  }
  for (int w = 0; w < kScreenWords; ++w)
    if ((q.bits[static_cast<Index>(w)] & ~ligand.bits[static_cast<Index>(w)]) != 0) return false;
  return true;
}

void encodeScreenKey(const ScreenKey& key, std::span<std::uint8_t, kScreenKeyBytes> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::uint8_t* p = out.data();
  p[0] = key.searchable ? 1 : 0;
  p[1] = key.atoms;
  p[2] = key.bonds;
  p[3] = key.rings;
  std::copy(key.elements.begin(), key.elements.end(), p + 4);
  std::copy(key.bondTypes.begin(), key.bondTypes.end(), p + 20);
  std::copy(key.degrees.begin(), key.degrees.end(), p + 24);
  for (int w = 0; w < kScreenWords; ++w) put(p + 32 + 8 * w, key.bits[static_cast<Index>(w)], 8);
}

ScreenKey decodeScreenKey(std::span<const std::uint8_t, kScreenKeyBytes> in) {
  ScreenKey key;
  const std::uint8_t* p = in.data();
  key.searchable = p[0] == 1;
  key.atoms = p[1];
  key.bonds = p[2];
  key.rings = p[3];
  std::copy(p + 4, p + 20, key.elements.begin());
  std::copy(p + 20, p + 24, key.bondTypes.begin());
  std::copy(p + 24, p + 28, key.degrees.begin());
  for (int w = 0; w < kScreenWords; ++w) key.bits[static_cast<Index>(w)] = get(p + 32 + 8 * w, 8);
  return key;
}

}  // namespace chemcore
