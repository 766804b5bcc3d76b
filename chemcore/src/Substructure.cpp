// The sub-structure search: the query's atoms are mapped one per level into
// the target, in an order worked out once per query. Each level stacks the
// target atoms its query atom may go to and tries them in turn; a level
// without a candidate left is given up and the level before it tries its next.
#include "chemcore/Substructure.h"

#include <algorithm>
#include <cstring>

#include "chemcore/Elements.h"

namespace chemcore {

namespace {

using Index = std::size_t;

// How a level finds its candidates.
enum LevelKind : std::uint8_t {
  kPieceStart = 0,  // the first atom of a connected piece: any free atom that fits
  kExtension = 1,   // an atom bonded to atoms of earlier levels: their images' free neighbours
  kLoneAtom = 2,    // an atom without bonds: one free atom of its element
};

inline std::int32_t adjFirst(const ConnectionTable& t, std::int32_t k) {
  return k == 1 ? 1 : t.AdjEnd[static_cast<Index>(k - 1)] + 1;
}
inline std::int32_t adjLast(const ConnectionTable& t, std::int32_t k) { return t.AdjEnd[static_cast<Index>(k)]; }
inline std::int32_t degree(const ConnectionTable& t, std::int32_t k) { return adjLast(t, k) - adjFirst(t, k) + 1; }
inline std::int32_t neighbour(const ConnectionTable& t, std::int32_t e) { return t.AdjAtom[static_cast<Index>(e)]; }
inline std::int32_t element(const ConnectionTable& t, std::int32_t k) { return t.Element[static_cast<Index>(k)]; }

// Adjacency entry of atom k that leads to atom other, 0 when there is none.
inline std::int32_t findNeighbour(const ConnectionTable& t, std::int32_t k, std::int32_t other) {
  for (std::int32_t e = adjFirst(t, k), last = adjLast(t, k); e <= last; ++e)
    if (neighbour(t, e) == other) return e;
  return 0;
}

bool sizesWithinCapacity(const ConnectionTable& t) {
  return t.N >= 0 && t.N <= kConnectionCapacity && t.M >= 0 && t.M <= kConnectionCapacity;
}

bool sameQuery(const ConnectionTable& a, const ConnectionTable& b) {
  const auto same = [](const auto& x, const auto& y, std::int32_t n) {
    return std::memcmp(&x[1], &y[1], sizeof(x[0]) * static_cast<Index>(n)) == 0;
  };
  return a.N == b.N && a.M == b.M && same(a.AdjEnd, b.AdjEnd, a.N) && same(a.Element, b.Element, a.N) &&
         same(a.AdjAtom, b.AdjAtom, a.M) && same(a.AdjBond, b.AdjBond, a.M);
}

// How rare an element is among ligand atoms: rarer elements start a piece and
// are extended to first, as they have the fewest candidates.
int rarity(std::int32_t e) {
  switch (e) {
    case 6:
    case 1: return 0;
    case 8: return 1;
    case 7: return 2;
    default: return 3;
  }
}

// Works out the order of the levels for a query (valid tables within the
// capacity): the pieces in the order of their atom of greatest degree (the
// lowest-numbered among equals), each started at that atom — the first piece
// at its rarest, best-connected atom instead, as nothing lies before it — and
// grown by the atom with the most mapped neighbours; hydrogens whose one
// neighbour has further bonds close their piece, and atoms without bonds come
// last.
class OrderMaker {
 public:
  OrderMaker(const ConnectionTable& q, SearchWorkspace& w) : q_(q), w_(w) {}

  void make() {
    placed_.fill(0);
    piece_.fill(0);
    level_ = 0;
    nbrEntries_ = 0;
    w_.levelNbrEnd[0] = 0;
    makeNeeds();
    bool first = true;
    for (;;) {
      std::int32_t start = 0, best = 0;
      for (std::int32_t a = 1; a <= q_.N; ++a)
        if (!piece_[static_cast<Index>(a)] && degree(q_, a) > best) {
          best = degree(q_, a);
          start = a;
        }
      if (start == 0) break;
      markPiece(start);
      if (first) start = bestFirstStart();
      placePiece(start);
      first = false;
    }
    w_.loneAtoms = false;
    for (std::int32_t a = 1; a <= q_.N; ++a)
      if (!placed_[static_cast<Index>(a)]) {
        place(a, kLoneAtom);
        w_.loneAtoms = true;
      }
  }

 private:
  bool deferredHydrogen(std::int32_t a) const {
    if (element(q_, a) != 1 || degree(q_, a) != 1) return false;
    return degree(q_, neighbour(q_, adjFirst(q_, a))) >= 2;
  }

  // For each atom, how many of its neighbours have each element.
  void makeNeeds() {
    std::int32_t n = 0;
    w_.needEnd[0] = 0;
    for (std::int32_t a = 1; a <= q_.N; ++a) {
      const std::int32_t begin = n;
      for (std::int32_t e = adjFirst(q_, a), last = adjLast(q_, a); e <= last; ++e) {
        const std::int32_t el = element(q_, neighbour(q_, e));
        std::int32_t i = begin + 1;
        while (i <= n && w_.needElement[static_cast<Index>(i)] != el) ++i;
        if (i > n) {
          ++n;
          w_.needElement[static_cast<Index>(n)] = el;
          w_.needCount[static_cast<Index>(n)] = 0;
        }
        ++w_.needCount[static_cast<Index>(i)];
      }
      w_.needEnd[static_cast<Index>(a)] = n;
    }
  }

  // Marks the connected piece of atom a (piece_ = current piece number).
  void markPiece(std::int32_t a) {
    ++pieces_;
    std::array<std::int32_t, kConnectionCapacity + 1> queue;
    std::int32_t head = 0, tail = 0;
    queue[static_cast<Index>(tail++)] = a;
    piece_[static_cast<Index>(a)] = pieces_;
    while (head < tail) {
      const std::int32_t x = queue[static_cast<Index>(head++)];
      for (std::int32_t e = adjFirst(q_, x), last = adjLast(q_, x); e <= last; ++e) {
        const std::int32_t y = neighbour(q_, e);
        if (piece_[static_cast<Index>(y)]) continue;
        piece_[static_cast<Index>(y)] = pieces_;
        queue[static_cast<Index>(tail++)] = y;
      }
    }
  }

  std::int32_t bestFirstStart() const {
    std::int32_t best = 0;
    for (std::int32_t a = 1; a <= q_.N; ++a) {
      if (piece_[static_cast<Index>(a)] != pieces_ || deferredHydrogen(a)) continue;
      if (best == 0 || rarity(element(q_, a)) > rarity(element(q_, best)) ||
          (rarity(element(q_, a)) == rarity(element(q_, best)) && degree(q_, a) > degree(q_, best)))
        best = a;
    }
    return best;
  }

  std::int32_t placedNeighbours(std::int32_t a) const {
    std::int32_t n = 0;
    for (std::int32_t e = adjFirst(q_, a), last = adjLast(q_, a); e <= last; ++e)
      if (placed_[static_cast<Index>(neighbour(q_, e))]) ++n;
    return n;
  }

  void placePiece(std::int32_t start) {
    place(start, kPieceStart);
    for (;;) {
      std::int32_t next = 0, nextPlaced = 0;
      for (std::int32_t a = 1; a <= q_.N; ++a) {
        if (piece_[static_cast<Index>(a)] != pieces_ || placed_[static_cast<Index>(a)] || deferredHydrogen(a)) continue;
        const std::int32_t p = placedNeighbours(a);
        if (p == 0) continue;
        if (next == 0 || p > nextPlaced ||
            (p == nextPlaced &&
             (rarity(element(q_, a)) > rarity(element(q_, next)) ||
              (rarity(element(q_, a)) == rarity(element(q_, next)) && degree(q_, a) >= degree(q_, next))))) {
          next = a;
          nextPlaced = p;
        }
      }
      if (next == 0) break;
      place(next, kExtension);
    }
    for (std::int32_t a = 1; a <= q_.N; ++a)
      if (piece_[static_cast<Index>(a)] == pieces_ && !placed_[static_cast<Index>(a)]) place(a, kExtension);
  }

  // An atom of one bond whose twin — another atom of one bond with the same
  // neighbour, element and bond type — has an earlier level: the two may
  // change places, so their images are tried in rising order only.
  std::int32_t twinOf(std::int32_t a) const {
    if (degree(q_, a) != 1) return 0;
    const std::int32_t e = adjFirst(q_, a);
    const std::int32_t parent = neighbour(q_, e);
    std::int32_t twin = 0;
    for (std::int32_t l = 1; l < level_; ++l) {
      const std::int32_t b = w_.levelQ[static_cast<Index>(l)];
      if (degree(q_, b) != 1 || element(q_, b) != element(q_, a)) continue;
      const std::int32_t f = adjFirst(q_, b);
      if (neighbour(q_, f) == parent && q_.AdjBond[static_cast<Index>(f)] == q_.AdjBond[static_cast<Index>(e)])
        twin = b;
    }
    return twin;
  }

  void place(std::int32_t a, LevelKind kind) {
    const Index l = static_cast<Index>(++level_);
    w_.levelQ[l] = a;
    w_.levelKind[l] = kind;
    w_.levelTwin[l] = kind == kExtension ? twinOf(a) : 0;
    if (kind == kExtension)
      for (std::int32_t e = adjFirst(q_, a), last = adjLast(q_, a); e <= last; ++e)
        if (placed_[static_cast<Index>(neighbour(q_, e))]) {
          ++nbrEntries_;
          w_.levelNbrAtom[static_cast<Index>(nbrEntries_)] = neighbour(q_, e);
          w_.levelNbrBond[static_cast<Index>(nbrEntries_)] = q_.AdjBond[static_cast<Index>(e)];
        }
    w_.levelNbrEnd[l] = nbrEntries_;
    placed_[static_cast<Index>(a)] = 1;
  }

  const ConnectionTable& q_;
  SearchWorkspace& w_;
  std::array<std::uint8_t, kConnectionCapacity + 1> placed_;
  std::array<std::int32_t, kConnectionCapacity + 1> piece_;
  std::int32_t pieces_ = 0;
  std::int32_t level_ = 0;
  std::int32_t nbrEntries_ = 0;
};

// One search of the query in the target over the workspace's arrays.
class Search {
 public:
  Search(const ConnectionTable& query, const ConnectionTable& target, BondTypeMatching bonds, SearchWorkspace& w)
      : query_(query), target_(target), exactBonds_(bonds == BondTypeMatching::Exact), w_(w) {}

  SubstructureResult run() {
    if (query_.N > target_.N || query_.M > target_.M) return SubstructureResult::No;
    if ((query_.N + 1) / 2 + 1 + 4 * query_.N + target_.N > kCandidateStackSize) return SubstructureResult::Over;
    if (!sizesWithinCapacity(query_) || !sizesWithinCapacity(target_)) return SubstructureResult::Err;
    if (query_.N == 0) return SubstructureResult::No;
    if (!w_.orderMade || !sameQuery(w_.orderedQuery, query_)) {
      OrderMaker(query_, w_).make();
      w_.orderedQuery = query_;
      w_.orderMade = true;
    }
    // Mapped atoms carry equal elements: a target with enough of each always
    // has a free atom left for every query atom without bonds, so those
    // never send the search back.
    if (w_.loneAtoms && !EnoughOfEachElement(query_, target_)) return SubstructureResult::No;
    std::fill_n(w_.map.begin(), query_.N + 1, 0);
    std::fill_n(w_.inv.begin(), target_.N + 1, 0);
    w_.levelEnd[0] = 0;
    std::int32_t level = 0;
    for (;;) {
      const Index l = static_cast<Index>(++level);
      const std::int32_t base = w_.levelEnd[l - 1];
      std::int32_t top = base;
      switch (stackCandidates(l, top)) {
        case Level::Over: return SubstructureResult::Over;
        case Level::Err: return SubstructureResult::Err;
        case Level::Filled: break;
      }
      w_.levelEnd[l] = top;
      w_.levelPtr[l] = base + 1;
      if (top == base) {
        // Nothing fits: back to the deepest level with a candidate left.
        for (;;) {
          if (--level < 1) return SubstructureResult::No;
          const Index b = static_cast<Index>(level);
          unassign(w_.levelQ[b]);
          if (w_.levelPtr[b] < w_.levelEnd[b]) {
            ++w_.levelPtr[b];
            break;
          }
        }
      }
      // Map the level's atom to its current candidate.
      const Index c = static_cast<Index>(level);
      const std::int32_t q = w_.levelQ[c];
      const std::int32_t t = w_.candidates[static_cast<Index>(w_.levelPtr[c])];
      w_.map[static_cast<Index>(q)] = t;
      w_.inv[static_cast<Index>(t)] = q;
      if (level >= query_.N) return SubstructureResult::Yes;
    }
  }

 private:
  enum class Level { Filled, Over, Err };

  void unassign(std::int32_t q) {
    w_.inv[static_cast<Index>(w_.map[static_cast<Index>(q)])] = 0;
    w_.map[static_cast<Index>(q)] = 0;
  }

  bool push(std::int32_t t, std::int32_t& top) {
    if (++top > kCandidateStackSize) return false;
    w_.candidates[static_cast<Index>(top)] = t;
    return true;
  }

  // A free target atom with the element, at least the degree, and at least as
  // many neighbours of each element as the query atom.
  bool fits(std::int32_t q, std::int32_t t) const {
    if (w_.inv[static_cast<Index>(t)] != 0 || element(target_, t) != element(query_, q) ||
        degree(target_, t) < degree(query_, q))
      return false;
    const std::int32_t first = adjFirst(target_, t), last = adjLast(target_, t);
    for (std::int32_t i = w_.needEnd[static_cast<Index>(q - 1)] + 1, end = w_.needEnd[static_cast<Index>(q)]; i <= end;
         ++i) {
      const std::int32_t el = w_.needElement[static_cast<Index>(i)];
      std::int32_t have = 0;
      for (std::int32_t e = first; e <= last; ++e)
        if (element(target_, neighbour(target_, e)) == el) ++have;
      if (have < w_.needCount[static_cast<Index>(i)]) return false;
    }
    return true;
  }

  Level stackCandidates(Index l, std::int32_t& top) {
    const std::int32_t q = w_.levelQ[l];
    switch (w_.levelKind[l]) {
      case kPieceStart:
        for (std::int32_t t = 1; t <= target_.N; ++t)
          if (fits(q, t) && !push(t, top)) return Level::Over;
        return Level::Filled;
      case kLoneAtom:
        // Any free atom of the element will do: nothing else binds it.
        for (std::int32_t t = 1; t <= target_.N; ++t)
          if (w_.inv[static_cast<Index>(t)] == 0 && element(target_, t) == element(query_, q)) {
            if (!push(t, top)) return Level::Over;
            break;
          }
        return Level::Filled;
      default: return stackExtensions(l, q, top);
    }
  }

  // The free neighbours of the mapped neighbours' images that fit q, are
  // bonded to every image (with the query's bond types when they are
  // matched) and to no other mapped atom.
  Level stackExtensions(Index l, std::int32_t q, std::int32_t& top) {
    const std::int32_t from = w_.levelNbrEnd[l - 1] + 1, to = w_.levelNbrEnd[l];
    const std::int32_t k = to - from + 1;
    // A query whose bonds are listed on one side only can leave an extension
    // level without mapped neighbours, or name one that no earlier level
    // mapped: there is no image to extend from.
    if (k < 1) return Level::Err;
    for (std::int32_t i = from; i <= to; ++i)
      if (image(i) < 1) return Level::Err;
    // Candidates come from the image with the fewest neighbours.
    std::int32_t pivot = from;
    for (std::int32_t i = from + 1; i <= to; ++i)
      if (degree(target_, image(i)) < degree(target_, image(pivot))) pivot = i;
    const std::int32_t twin = w_.levelTwin[l];
    const std::int32_t after = twin ? w_.map[static_cast<Index>(twin)] : 0;
    const std::int32_t p = image(pivot);
    for (std::int32_t e = adjFirst(target_, p), last = adjLast(target_, p); e <= last; ++e) {
      const std::int32_t t = neighbour(target_, e);
      if (t <= after || !fits(q, t)) continue;
      bool keep = true;
      for (std::int32_t i = from; i <= to && keep; ++i)
        if (i != pivot && findNeighbour(target_, image(i), t) == 0) keep = false;
      if (!keep) continue;
      for (std::int32_t i = from; i <= to && keep; ++i) {
        const std::int32_t te = findNeighbour(target_, t, image(i));
        if (te == 0) return Level::Err;  // a bond listed on one side only
        if (exactBonds_ && target_.AdjBond[static_cast<Index>(te)] != w_.levelNbrBond[static_cast<Index>(i)])
          keep = false;
      }
      if (!keep) continue;
      // The matched target atoms carry no bond that the query lacks.
      std::int32_t assigned = 0;
      for (std::int32_t f = adjFirst(target_, t), fl = adjLast(target_, t); f <= fl; ++f)
        if (w_.inv[static_cast<Index>(neighbour(target_, f))] != 0) ++assigned;
      if (assigned != k) continue;
      if (!push(t, top)) return Level::Over;
    }
    return Level::Filled;
  }

  std::int32_t image(std::int32_t nbrEntry) const {
    return w_.map[static_cast<Index>(w_.levelNbrAtom[static_cast<Index>(nbrEntry)])];
  }

  const ConnectionTable& query_;
  const ConnectionTable& target_;
  const bool exactBonds_;
  SearchWorkspace& w_;
};

}  // namespace

std::string_view ResultWord(SubstructureResult r) {
  switch (r) {
    case SubstructureResult::Yes: return "YES";
    case SubstructureResult::No: return "NO";
    case SubstructureResult::Over: return "OVER";
    case SubstructureResult::Err: return "ERR";
  }
  return "ERR";
}

SubstructureResult SubstructureMatch(const ConnectionTable& query, const ConnectionTable& target,
                                     BondTypeMatching bonds, SearchWorkspace& work) {
  return Search(query, target, bonds, work).run();
}

}  // namespace chemcore
