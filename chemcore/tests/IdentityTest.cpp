// The identity key: the same compound drawn in any atom order, Kekule form,
// protonation or with hydrogens as atoms shares one key; different compounds,
// symmetric ones that neighbour classes alone cannot tell apart among them,
// do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "MolText.h"
#include "chemcore/Identity.h"
#include "chemcore/MolRecord.h"
#include "chemcore/SdfMol.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// A structure of (symbol, charge code) atoms and (first, second, type) bonds.
struct Drawn {
  // Symbols paired with molfile charge codes, so 3 is +1, 5 is -1 and 2 is +2.
  std::vector<std::pair<const char*, int>> atoms;
  // Bonds as {first atom, second atom, bond type}, with atoms numbered from 1.
  std::vector<std::array<int, 3>> bonds;
};

// Writes the drawing as molfile text, reads it back and returns the identity key of the structure
// that was read. A failed read is reported through EXPECT, so the test goes on and a key is still
// taken.
std::uint64_t keyOf(const Drawn& d) {
  std::vector<std::string> atoms, bonds;
  for (const auto& [symbol, charge] : d.atoms) atoms.push_back(atom(symbol, charge));
  for (const auto& b : d.bonds) bonds.push_back(bond(b[0], b[1], b[2]));
  ReadResult r;
  auto mol = readMolfile(molfile("m", atoms, bonds), r);
  EXPECT_TRUE(r.ok) << r.message;
  return identityKey(mol->CurrentStructure);
}

// The same drawing with its atoms renumbered by `order` (new number i + 1 is
// the old atom order[i]).
Drawn renumbered(const Drawn& d, const std::vector<int>& order) {
  // `place` maps each old atom number to its new one. With order {4, 6, 1, 3, 5, 2}, place[4] = 1,
  // place[6] = 2, place[1] = 3 and so on.
  Drawn r;
  // One extra slot because atom numbers start at 1, so index 0 stays unused.
  std::vector<int> place(order.size() + 1);
  for (std::size_t i = 0; i < order.size(); ++i) {
    r.atoms.push_back(d.atoms[static_cast<std::size_t>(order[i] - 1)]);
    place[static_cast<std::size_t>(order[i])] = static_cast<int>(i + 1);
  }
  // Each bond's ends are renumbered and also swapped, so the key must not depend on which end is
  // listed first. Benzene's {1, 2, 2} becomes {place[2], place[1], 2} = {6, 3, 2}.
  for (const auto& b : d.bonds)
    r.bonds.push_back({place[static_cast<std::size_t>(b[1])], place[static_cast<std::size_t>(b[0])], b[2]});
  return r;
}

// Glycine; the zwitterion below moves a proton from the O to the N and is expected to share the
// key.
const Drawn kGlycine{{{"N", 0}, {"C", 0}, {"C", 0}, {"O", 0}, {"O", 0}}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}}};
const Drawn kZwitterion{{{"N", 3}, {"C", 0}, {"C", 0}, {"O", 0}, {"O", 5}},
                        {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}}};
// Same atoms and bond types as glycine, but the N sits on the carbonyl carbon and the O on the
// other carbon.
const Drawn kGlycolamide{{{"N", 0}, {"C", 0}, {"C", 0}, {"O", 0}, {"O", 0}},
                         {{1, 3, 1}, {2, 3, 1}, {3, 4, 2}, {2, 5, 1}}};  // HOCH2C(=O)NH2, the same formula
const Drawn kBenzene{{{"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}},
                     {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}}};
const Drawn kBenzeneOtherKekule{{{"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}},
                                {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 6, 1}, {6, 1, 2}}};
const Drawn kCyclohexane{{{"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}},
                         {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}}};
// Every carbon has two carbon neighbours, as in cyclohexane, so only the ring sizes tell the two
// apart.
const Drawn kTwoCyclopropanes{{{"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}, {"C", 0}},
                              {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}, {4, 5, 1}, {5, 6, 1}, {6, 4, 1}}};
const Drawn kMethanolWithHydrogens{{{"C", 0}, {"O", 0}, {"H", 0}, {"H", 0}, {"H", 0}, {"H", 0}},
                                   {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}}};
const Drawn kMethanol{{{"O", 0}, {"C", 0}}, {{1, 2, 1}}};
// Charge codes 2 and 3 mark the same bare copper atom as +2 and +1.
const Drawn kCopperTwo{{{"Cu", 2}}, {}};
const Drawn kCopperOne{{{"Cu", 3}}, {}};

}  // namespace

TEST(IdentityKey, SameCompoundSameKeyOtherCompoundOtherKey) {
  struct Case {
    const char* what;
    const Drawn& a;
    const Drawn& b;
    bool same;
  } cases[] = {
      {"glycine and its zwitterion", kGlycine, kZwitterion, true},
      {"benzene in its two Kekule forms", kBenzene, kBenzeneOtherKekule, true},
      {"methanol with and without its hydrogens drawn", kMethanolWithHydrogens, kMethanol, true},
      {"copper(II) and copper(I): charges left play no part", kCopperTwo, kCopperOne, true},
      {"glycine and glycolamide", kGlycine, kGlycolamide, false},
      {"benzene and cyclohexane", kBenzene, kCyclohexane, false},
      {"cyclohexane and two cyclopropanes (alike to every atom's neighbours)", kCyclohexane, kTwoCyclopropanes, false},
  };
  for (const Case& c : cases) {
    if (c.same)
      EXPECT_EQ(keyOf(c.a), keyOf(c.b)) << c.what;
    else
      EXPECT_NE(keyOf(c.a), keyOf(c.b)) << c.what;
  }
  // An empty structure has key 0, and a single copper atom has a non-zero key, so 0 marks only the
  // empty case here.
  EXPECT_EQ(identityKey(Structure{}), 0u);
  EXPECT_NE(keyOf(kCopperTwo), 0u);
}

// Every demo ligand, renumbered at random: the key stays. The demo ligands
// are different compounds: their keys differ.
TEST(IdentityKey, DemoLigandsKeepTheirKeysInAnyAtomOrderAndDifferFromEachOther) {
  // Binary mode keeps the file's line endings exactly as stored.
  std::ifstream in(CHEMCORE_TEST_DATA "/../../../data/demo/ligands.sdf", std::ios::binary);
  const std::string sdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<MolRecord> records;
  std::string error;
  // Splits the SD file into records holding a name plus the raw atom and bond lines.
  ASSERT_TRUE(splitSdRecords(sdf, records, error)) << error;
  ASSERT_GE(records.size(), 50u);
  // A fixed seed makes the shuffled orders the same on every run.
  std::mt19937 random(7);
  // Maps each key to the first ligand that had it, so a clash names both ligands.
  std::map<std::uint64_t, std::string> seen;
  auto mol = std::make_unique<SdfMol>();
  for (const MolRecord& rec : records) {
    const std::string text = molfile(rec.name, rec.atomLines, rec.bondLines);
    ReadResult r;
    mol = readMolfile(text, r);
    ASSERT_TRUE(r.ok) << rec.name << ": " << r.message;
    // The reference key, from the structure as read.
    const std::uint64_t key = identityKey(mol->CurrentStructure);
    // As the identity index reads it from the ligand table.
    EXPECT_EQ(identityKeyOfStored(join(rec.atomLines) + join(rec.bondLines), static_cast<int>(rec.atomLines.size()),
                                  static_cast<int>(rec.bondLines.size())),
              key)
        << rec.name;
    // emplace fails on a repeated key, and `earlier` then points at the ligand that already holds
    // it.
    const auto [earlier, added] = seen.emplace(key, rec.name);
    EXPECT_TRUE(added) << rec.name << " has the key of " << earlier->second;
    // Renumbered: the atom lines in another order, the bonds' atom numbers
    // following them.
    const int n = static_cast<int>(rec.atomLines.size());
    // Five random atom orders for each ligand.
    for (int round = 0; round < 5; ++round) {
      std::vector<int> order(static_cast<std::size_t>(n));
      std::iota(order.begin(), order.end(), 1);
      std::shuffle(order.begin(), order.end(), random);
      // Same old-to-new mapping as renumbered(), sized for 1-based atom numbers.
      std::vector<int> place(static_cast<std::size_t>(n) + 1);
      std::vector<std::string> atoms, bonds;
      for (int i = 0; i < n; ++i) {
        atoms.push_back(rec.atomLines[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)]);
        place[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i + 1;
      }
      for (const std::string& b : rec.bondLines) {
        // The first two 3-column fields of a bond line are its atom numbers; stoi skips the
        // leading blanks.
        const int first = std::stoi(b.substr(0, 3)), second = std::stoi(b.substr(3, 3));
        std::string line = b;
        // Only columns 1-6 are rewritten, with the ends renumbered and swapped. The bond type and
        // the rest of the line stay as stored.
        line.replace(
            0, 6, bond(place[static_cast<std::size_t>(second)], place[static_cast<std::size_t>(first)]).substr(0, 6));
        bonds.push_back(line);
      }
      auto shuffled = readMolfile(molfile(rec.name, atoms, bonds), r);
      ASSERT_TRUE(r.ok) << rec.name << ": " << r.message;
      EXPECT_EQ(identityKey(shuffled->CurrentStructure), key) << rec.name << " renumbered";
    }
  }
  // Symmetric drawings too.
  for (const Drawn* d : {&kBenzene, &kCyclohexane, &kTwoCyclopropanes, &kMethanolWithHydrogens})
    EXPECT_EQ(keyOf(renumbered(*d, {4, 6, 1, 3, 5, 2})), keyOf(*d));
}
