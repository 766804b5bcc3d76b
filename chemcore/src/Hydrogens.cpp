// Implicit hydrogens from the valence rules, and the element list with the
// molecular weight.
#include "chemcore/Structure.h"

#include <algorithm>
#include <string>

#include "chemcore/Elements.h"

namespace chemcore {

// Types 4 to 7 count as order 2 in the valence sum; any other type counts 0.
int bondOrderOf(int type) {
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4:
    case 5:
    case 6:
    case 7: return 2;
    default: return 0;
  }
}

// Only atoms with an atomic weight below 41 get hydrogens. Heavier atoms get 0, and the sum comes
// back unchanged.
HydrogenCount implicitHydrogens(const std::array<std::uint8_t, 5>& v, std::uint8_t group, double atomicWeight, int sum,
                                std::uint8_t charge) {
  int h = 0;
  if (atomicWeight < 41) {
    // Index 0 of v is unused. smallest scans valences 1..4 from the front for the first nonzero
    // value of at least need; largest scans from the back. Both return -1 when none fits.
    auto smallest = [&](int need) {
      for (int k = 1; k <= 4; ++k)
        if (v[static_cast<std::size_t>(k)] != 0 && v[static_cast<std::size_t>(k)] >= need)
          return static_cast<int>(v[static_cast<std::size_t>(k)]);
      return -1;
    };
    auto largest = [&](int need) {
      for (int k = 4; k >= 1; --k)
        if (v[static_cast<std::size_t>(k)] != 0 && v[static_cast<std::size_t>(k)] >= need)
          return static_cast<int>(v[static_cast<std::size_t>(k)]);
      return -1;
    };
    // Charge codes outside 1..7, including 0, are treated as no charge.
    if (charge < 1 || charge > 7) {
      if (sum == 0) {
        // An atom without bonds gets its first listed valence as hydrogens.
        h = v[1];
      } else if (const int valence = smallest(sum); valence >= 0) {
        h = valence - sum;
      }
    } else {
      // The charge code's magnitude is added to the sum before a valence is chosen. For example,
      // code 3 adds 1: a sum of 3 becomes 4, and a group-5 atom with valences {3,5} takes the
      // largest fitting valence, 5, which gives 1 hydrogen.
      static constexpr int kMagnitude[8] = {0, 3, 2, 1, 1, 1, 2, 3};
      sum += kMagnitude[charge];
      int valence;
      if (charge <= 4)
        valence = group > 4 ? largest(sum) : smallest(sum);
      else
        valence = group >= 4 ? smallest(sum) : largest(sum);
      // When no valence reaches the sum, the hydrogen count stays 0.
      if (valence >= 0) h = valence - sum;
    }
  }
  // The returned sum includes the charge magnitude when a charge code 1..7 was applied.
  return {h, sum};
}

void ComputeImplicitHydrogens(Structure& s) {
  for (int i = 1; i <= s.A; ++i) {
    StructureAtom& atom = s.atoms[static_cast<std::size_t>(i)];
    int sum = 0;
    for (int j = 1; j <= s.B; ++j) {
      const StructureBond& bond = s.bonds[static_cast<std::size_t>(j)];
      if (bond.first == i || bond.second == i) sum += bondOrderOf(bond.type);
    }
    const HydrogenCount count = implicitHydrogens(atom.valences, atom.group, atom.atomicWeight, sum, atom.charge);
    atom.hydrogens = static_cast<std::uint8_t>(count.hydrogens);
    // The sum is clamped to fit the byte field; the hydrogen count is not clamped.
    atom.bondOrderSum = static_cast<std::uint8_t>(std::min(count.bondOrderSum, 255));
  }
}

void BuildElementList(Structure& s) {
  ComputeImplicitHydrogens(s);
  auto& list = s.ElementList;
  list.clear();
  for (int i = 1; i <= s.A; ++i) {
    // Symbols are grouped by their first two characters only.
    const std::string symbol = s.atoms[static_cast<std::size_t>(i)].symbol.substr(0, 2);
    auto it = std::find_if(list.begin(), list.end(), [&](const ElementCount& e) { return e.symbol == symbol; });
    if (it != list.end())
      ++it->count;
    else
      list.push_back({symbol, 1});
  }
  auto h = std::find_if(list.begin(), list.end(), [](const ElementCount& e) { return e.symbol == "H"; });
  // An H entry is made to collect the implicit hydrogens and is removed again when their total,
  // together with any explicit H atoms, is 0.
  if (h == list.end()) {
    list.push_back({"H", 0});
    h = list.end() - 1;
  }
  for (int i = 1; i <= s.A; ++i)
    h->count = static_cast<std::int16_t>(h->count + s.atoms[static_cast<std::size_t>(i)].hydrogens);
  if (h->count == 0) list.erase(h);

  s.MolecularWeight = 0;
  for (const auto& e : list) {
    const int row = elementNumber(e.symbol);
    // A symbol that is not in the element table adds no weight.
    if (row) s.MolecularWeight += e.count * ElementTable()[static_cast<std::size_t>(row)].atomicWeight;
  }

  // Carbon first, hydrogen second, the rest by symbol. Places are 1-based;
  // an exchange with a place the list does not have is left out.
  const std::size_t n = list.size();
  // c ends as 1 plus the number of times a C or H was found at the place being examined, and the
  // selection sort below orders places c..n by symbol. For example, [O,H,C] becomes [C,H,O] with c
  // = 3, which leaves nothing to sort.
  std::size_t c = 1;
  for (std::size_t p = 1; p <= n; ++p) {
    if (list[p - 1].symbol == "C") {
      std::swap(list[p - 1], list[0]);
      ++c;
    }
    if (list[p - 1].symbol == "H") {
      if (n >= 2) std::swap(list[p - 1], list[1]);
      ++c;
    }
  }
  // A selection sort: each pass swaps the smallest remaining symbol into place j.
  for (std::size_t j = c; j + 1 <= n; ++j) {
    std::size_t best = j;
    for (std::size_t k = j + 1; k <= n; ++k)
      if (list[k - 1].symbol < list[best - 1].symbol) best = k;
    std::swap(list[j - 1], list[best - 1]);
  }
}

}  // namespace chemcore
