// The sub-structure search: the query's atoms are mapped one per level into
// the target. Each level chooses a query atom, stacks the target atoms it may
// go to and tries them in turn; a level without a candidate left is given up
// and the level before it tries its next.
#include "chemcore/Substructure.h"

#include <algorithm>

namespace chemcore {

namespace {

using Index = std::size_t;

// Adjacency range of atom k: entries adjFirst(k)..adjLast(k).
inline std::int32_t adjFirst(const ConnectionTable& t, std::int32_t k) {
  return k == 1 ? 1 : t.AdjEnd[static_cast<Index>(k - 1)] + 1;
}
inline std::int32_t adjLast(const ConnectionTable& t, std::int32_t k) { return t.AdjEnd[static_cast<Index>(k)]; }
inline std::int32_t degree(const ConnectionTable& t, std::int32_t k) { return adjLast(t, k) - adjFirst(t, k) + 1; }
inline std::int32_t neighbour(const ConnectionTable& t, std::int32_t e) { return t.AdjAtom[static_cast<Index>(e)]; }

// Adjacency entry of atom k that leads to atom other, 0 when there is none.
inline std::int32_t findNeighbour(const ConnectionTable& t, std::int32_t k, std::int32_t other) {
  for (std::int32_t e = adjFirst(t, k), last = adjLast(t, k); e <= last; ++e)
    if (neighbour(t, e) == other) return e;
  return 0;
}

bool sizesWithinCapacity(const ConnectionTable& t) {
  return t.N >= 0 && t.N <= kConnectionCapacity && t.M >= 0 && t.M <= kConnectionCapacity;
}

// One search of the query in the target over the workspace's arrays.
class Search {
 public:
  Search(const ConnectionTable& query, const ConnectionTable& target, BondTypeMatching bonds, SearchWorkspace& w)
      : query_(query),
        target_(target),
        exactBonds_(bonds == BondTypeMatching::Exact),
        map_(w.map),
        inv_(w.inv),
        frontier_(w.frontier),
        levelQ_(w.levelQ),
        levelEnd_(w.levelEnd),
        levelPtr_(w.levelPtr),
        nbr_(w.nbr),
        stack_(w.candidates) {}

  SubstructureResult run() {
    if (query_.N > target_.N || query_.M > target_.M) return SubstructureResult::No;
    if ((query_.N + 1) / 2 + 1 + 4 * query_.N + target_.N > kCandidateStackSize) return SubstructureResult::Over;
    if (!sizesWithinCapacity(query_) || !sizesWithinCapacity(target_)) return SubstructureResult::Err;
    clearState();
    for (;;) {
      switch (openLevel()) {
        case Level::Over: return SubstructureResult::Over;
        case Level::Err: return SubstructureResult::Err;
        case Level::Empty:
          if (!backtrack()) return SubstructureResult::No;
          break;
        case Level::Filled: break;
      }
      if (assignCandidate()) return SubstructureResult::Yes;
    }
  }

 private:
  // What opening a level gave: candidates to try, none, or the end of the search.
  enum class Level { Filled, Empty, Over, Err };

  void clearState() {
    std::fill_n(map_.begin(), query_.N + 1, 0);
    std::fill_n(frontier_.begin(), query_.N + 1, std::uint8_t{0});
    std::fill_n(levelQ_.begin(), query_.N + 1, 0);
    std::fill_n(inv_.begin(), target_.N + 1, 0);
    levelEnd_[0] = 0;
    levelPtr_[0] = 0;
    level_ = 0;
    matched_ = 0;
    frontierCount_ = 0;
  }

  // A new level: its query atom and its candidates, stacked above those of
  // the level before.
  Level openLevel() {
    const Index l = static_cast<Index>(++level_);
    const std::int32_t base = levelEnd_[l - 1];
    levelEnd_[l] = base;
    levelPtr_[l] = base + 1;
    std::int32_t top = base;
    const Level result = frontierCount_ == 0 ? stackPieceStart(l, base, top) : stackExtensions(l, base, top);
    if (result == Level::Filled) levelEnd_[l] = top;
    return result;
  }

  // The first atom of a connected piece: the unmatched query atom of greatest
  // degree (the lowest-numbered among equals; an atom without bonds is never
  // chosen), and every free target atom of its element with enough neighbours.
  Level stackPieceStart(Index l, std::int32_t base, std::int32_t& top) {
    std::int32_t q = 0, best = 0;
    for (std::int32_t a = 1; a <= query_.N; ++a)
      if (map_[static_cast<Index>(a)] == 0 && degree(query_, a) > best) {
        best = degree(query_, a);
        q = a;
      }
    levelQ_[l] = q;
    if (q == 0) return Level::Empty;
    const std::int32_t element = query_.Element[static_cast<Index>(q)];
    for (std::int32_t t = 1; t <= target_.N; ++t)
      if (inv_[static_cast<Index>(t)] == 0 && degree(target_, t) >= best &&
          target_.Element[static_cast<Index>(t)] == element) {
        if (++top > kCandidateStackSize) return Level::Over;
        stack_[static_cast<Index>(top)] = t;
      }
    return top == base ? Level::Empty : Level::Filled;
  }

  // Extends the match by a frontier atom: its candidates are the free
  // neighbours of its matched neighbours' images that fit it.
  Level stackExtensions(Index l, std::int32_t base, std::int32_t& top) {
    const std::int32_t q = frontierAtom(l);
    if (q == 0) return Level::Empty;
    const std::int32_t k = collectNeighbourImages(q);
    if (k == 0) return Level::Empty;
    if (!stackFreeNeighboursOfFirstImage(q, top)) return Level::Over;
    keepNeighboursOfEveryImage(k, base, top);
    if (top == base) return Level::Empty;
    if (!keepMatchingBonds(q, k, base, top)) return Level::Err;
    keepInducedCandidates(k, base, top);
    return top == base ? Level::Empty : Level::Filled;
  }

  // The frontier atom with the most matched neighbours (the last in atom
  // order among equals), chosen once per level: a level re-entered after
  // backtracking has the same matched atoms and keeps its choice.
  std::int32_t frontierAtom(Index l) {
    std::int32_t q = levelQ_[l];
    if (q != 0) return q;
    std::int32_t best = -1;
    for (std::int32_t a = 1; a <= query_.N; ++a) {
      if (!frontier_[static_cast<Index>(a)]) continue;
      std::int32_t count = 0;
      for (std::int32_t e = adjFirst(query_, a), last = adjLast(query_, a); e <= last; ++e)
        if (map_[static_cast<Index>(neighbour(query_, e))] != 0) ++count;
      if (count >= best) {
        best = count;
        q = a;
      }
    }
    levelQ_[l] = q;
    return q;
  }

  // The images of q's matched neighbours, in q's adjacency order, into
  // nbr[1..k]; returns k.
  std::int32_t collectNeighbourImages(std::int32_t q) {
    std::int32_t k = 0;
    for (std::int32_t e = adjFirst(query_, q), last = adjLast(query_, q); e <= last; ++e) {
      const std::int32_t image = map_[static_cast<Index>(neighbour(query_, e))];
      if (image != 0) nbr_[static_cast<Index>(++k)] = image;
    }
    return k;
  }

  // Free neighbours of the first image with q's element and at least q's
  // degree. False when the stack would overflow.
  bool stackFreeNeighboursOfFirstImage(std::int32_t q, std::int32_t& top) {
    const std::int32_t need = degree(query_, q);
    const std::int32_t element = query_.Element[static_cast<Index>(q)];
    const std::int32_t first = nbr_[1];
    for (std::int32_t e = adjFirst(target_, first), last = adjLast(target_, first); e <= last; ++e) {
      const std::int32_t t = neighbour(target_, e);
      if (inv_[static_cast<Index>(t)] == 0 && degree(target_, t) >= need &&
          target_.Element[static_cast<Index>(t)] == element) {
        if (++top > kCandidateStackSize) return false;
        stack_[static_cast<Index>(top)] = t;
      }
    }
    return true;
  }

  // Keeps, in their order, the candidates that neighbour every other image too.
  void keepNeighboursOfEveryImage(std::int32_t k, std::int32_t base, std::int32_t& top) {
    for (std::int32_t m = 2; m <= k && top > base; ++m) {
      const std::int32_t other = nbr_[static_cast<Index>(m)];
      std::int32_t kept = base;
      for (std::int32_t i = base + 1; i <= top; ++i)
        if (findNeighbour(target_, other, stack_[static_cast<Index>(i)]) != 0)
          stack_[static_cast<Index>(++kept)] = stack_[static_cast<Index>(i)];
      top = kept;
    }
  }

  // Keeps the candidates whose bonds to the images have the query's bond
  // types (when bond types are matched). False when a bond between mapped
  // atoms is missing from an adjacency (inconsistent tables).
  bool keepMatchingBonds(std::int32_t q, std::int32_t k, std::int32_t base, std::int32_t& top) {
    std::int32_t kept = base;
    for (std::int32_t i = base + 1; i <= top; ++i) {
      const std::int32_t t = stack_[static_cast<Index>(i)];
      bool keep = true;
      for (std::int32_t m = 1; m <= k && keep; ++m) {
        const std::int32_t image = nbr_[static_cast<Index>(m)];
        const std::int32_t qe = findNeighbour(query_, q, inv_[static_cast<Index>(image)]);
        const std::int32_t te = findNeighbour(target_, t, image);
        if (qe == 0 || te == 0) return false;
        if (exactBonds_ && target_.AdjBond[static_cast<Index>(te)] != query_.AdjBond[static_cast<Index>(qe)])
          keep = false;
      }
      if (keep) stack_[static_cast<Index>(++kept)] = t;
    }
    top = kept;
    return true;
  }

  // Keeps the candidates bonded to no matched atom but the k images: the
  // matched target atoms carry no bond that the query lacks.
  void keepInducedCandidates(std::int32_t k, std::int32_t base, std::int32_t& top) {
    std::int32_t kept = base;
    for (std::int32_t i = base + 1; i <= top; ++i) {
      const std::int32_t t = stack_[static_cast<Index>(i)];
      std::int32_t assigned = 0;
      for (std::int32_t e = adjFirst(target_, t), last = adjLast(target_, t); e <= last; ++e)
        if (inv_[static_cast<Index>(neighbour(target_, e))] != 0) ++assigned;
      if (assigned == k) stack_[static_cast<Index>(++kept)] = t;
    }
    top = kept;
  }

  // Maps the level's query atom to its current candidate and moves the
  // frontier on. True when every query atom is mapped.
  bool assignCandidate() {
    const Index l = static_cast<Index>(level_);
    const std::int32_t t = stack_[static_cast<Index>(levelPtr_[l])];
    const std::int32_t q = levelQ_[l];
    ++matched_;
    map_[static_cast<Index>(q)] = t;
    inv_[static_cast<Index>(t)] = q;
    leaveFrontier(q);
    for (std::int32_t e = adjFirst(query_, q), last = adjLast(query_, q); e <= last; ++e) {
      const std::int32_t n = neighbour(query_, e);
      if (map_[static_cast<Index>(n)] == 0) joinFrontier(n);
    }
    return matched_ >= query_.N;
  }

  // Moves to the next candidate of the deepest level that has one, giving up
  // (and unassigning) the levels above it. False when no level has one.
  bool backtrack() {
    for (;;) {
      const Index l = static_cast<Index>(level_);
      if (levelPtr_[l] < levelEnd_[l]) {
        ++levelPtr_[l];
        return true;
      }
      if (--level_ < 1) return false;
      unassign(levelQ_[static_cast<Index>(level_)]);
    }
  }

  // Undoes the mapping of q: neighbours left without a matched neighbour
  // leave the frontier, and q joins it when it has one.
  void unassign(std::int32_t q) {
    --matched_;
    inv_[static_cast<Index>(map_[static_cast<Index>(q)])] = 0;
    map_[static_cast<Index>(q)] = 0;
    for (std::int32_t e = adjFirst(query_, q), last = adjLast(query_, q); e <= last; ++e) {
      const std::int32_t n = neighbour(query_, e);
      if (map_[static_cast<Index>(n)] == 0 && frontier_[static_cast<Index>(n)] && !hasMatchedNeighbour(n))
        leaveFrontier(n);
    }
    if (!frontier_[static_cast<Index>(q)] && hasMatchedNeighbour(q)) joinFrontier(q);
  }

  bool hasMatchedNeighbour(std::int32_t a) const {
    for (std::int32_t e = adjFirst(query_, a), last = adjLast(query_, a); e <= last; ++e)
      if (map_[static_cast<Index>(neighbour(query_, e))] != 0) return true;
    return false;
  }

  void joinFrontier(std::int32_t a) {
    if (frontier_[static_cast<Index>(a)]) return;
    frontier_[static_cast<Index>(a)] = 1;
    ++frontierCount_;
  }
  void leaveFrontier(std::int32_t a) {
    if (!frontier_[static_cast<Index>(a)]) return;
    frontier_[static_cast<Index>(a)] = 0;
    --frontierCount_;
  }

  const ConnectionTable& query_;
  const ConnectionTable& target_;
  const bool exactBonds_;
  std::array<std::int32_t, kConnectionCapacity + 1>& map_;       // query atom -> target atom
  std::array<std::int32_t, kConnectionCapacity + 1>& inv_;       // target atom -> query atom
  std::array<std::uint8_t, kConnectionCapacity + 1>& frontier_;  // unmatched query atom with a matched neighbour
  std::array<std::int32_t, kConnectionCapacity + 1>& levelQ_;
  std::array<std::int32_t, kConnectionCapacity + 1>& levelEnd_;
  std::array<std::int32_t, kConnectionCapacity + 1>& levelPtr_;
  std::array<std::int32_t, kConnectionCapacity + 1>& nbr_;
  std::array<std::int32_t, kCandidateStackSize + 1>& stack_;
  std::int32_t level_ = 0;
  std::int32_t matched_ = 0;
  std::int32_t frontierCount_ = 0;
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
