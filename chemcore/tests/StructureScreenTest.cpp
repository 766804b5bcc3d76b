// The structure screen: what it rules out, and that it never rules out a
// structure the sub-structure search finds.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MolText.h"
#include "chemcore/MolRecord.h"
#include "chemcore/SdfMol.h"
#include "chemcore/StructureScreen.h"
#include "chemcore/Substructure.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// Targets are built straight from their atom and bond lines, while queries go through the molfile
// reader; EXPECT_TRUE is used because ASSERT_* cannot be used in a function that returns a value.
ConnectionTable tableOf(const Mol& m) {
  ConnectionTable t;
  std::string error;
  EXPECT_TRUE(buildConnectionTable(MolRecord{"m", m.atomLines(), m.bondLines()}, t, error)) << error;
  return t;
}

// True when the query's screen, under the given bond matching, lets the target's key through;
// false means the pair was ruled out without any search.
bool passes(const Mol& query, const Mol& target, BondTypeMatching bonds) {
  auto mol = std::make_unique<SdfMol>();
  EXPECT_TRUE(ReadSdfText(*mol, "q.mol", query.text(), 1, SdfSource::File).ok);
  return screenPasses(queryScreenOf(mol->QueryConnectionTable, bonds), screenKeyOf(tableOf(target)));
}

}  // namespace

TEST(StructureScreen, RulesOutWhatCannotContainTheQuery) {
  const Mol benzene = ring("C", 6, RingBonds::Alternating);
  const Mol carbonyl{{"C", "O"}, {{1, 2, 2}}};
  const Mol ethanol{{"C", "C", "O"}, {{1, 2, 1}, {2, 3, 1}}};
  const Mol en{{"N", "C", "C", "N"}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}};
  const Mol propanediamine{{"N", "C", "C", "C", "N"}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}}};
  const Mol glycine{{"N", "C", "C", "O", "O"}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}}};
  const Mol ethaneAndCl{{"C", "C", "Cl"}, {{1, 2, 1}}};
  const Mol tertButyl{{"C", "C", "C", "C"}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}};
  struct Case {
    const char* what;
    Mol query, target;
    BondTypeMatching bonds;
    bool passes;
  } cases[] = {
      {"a ring in a chain", benzene, chain("C", 8), BondTypeMatching::Any, false},
      {"a six-ring in a five-ring and a chain", benzene,
       Mol{{"C", "C", "C", "C", "C", "C", "C"},
           {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 1, 1}, {5, 6, 1}, {6, 7, 1}}},
       BondTypeMatching::Any, false},
      {"the ring in itself", benzene, benzene, BondTypeMatching::Exact, true},
      {"C=O exact in C-O", carbonyl, ethanol, BondTypeMatching::Exact, false},
      {"C=O in C-O with any bond type", carbonyl, ethanol, BondTypeMatching::Any, true},
      {"two N in one", en, glycine, BondTypeMatching::Any, false},
      {"N-C-C-N in N-C-C-C-N", en, propanediamine, BondTypeMatching::Any, false},
      {"an unbonded Cl without chlorine", ethaneAndCl, ethanol, BondTypeMatching::Any, false},
      {"a branch point in a chain", tertButyl, chain("C", 6), BondTypeMatching::Any, false},
      {"glycine's skeleton in glycine", chain("C", 2), glycine, BondTypeMatching::Any, true},
  };
  // Some cases pass on counts and are still ruled out: the six-ring target has 7 atoms, 7 bonds
  // and one ring, and N-C-C-C-N holds the two N and two C of N-C-C-N.
  for (const Case& c : cases) EXPECT_EQ(passes(c.query, c.target, c.bonds), c.passes) << c.what;

  // A structure that cannot be searched is always ruled out.
  auto mol = std::make_unique<SdfMol>();
  ASSERT_TRUE(ReadSdfText(*mol, "q.mol", chain("C", 2).text(), 1, SdfSource::File).ok);
  // The target here is a value-initialised key; even the C-C query with any bond type must not
  // pass it.
  EXPECT_FALSE(screenPasses(queryScreenOf(mol->QueryConnectionTable, BondTypeMatching::Any), ScreenKey{}));
}

TEST(StructureScreen, KeysSurviveTheirBytes) {
  // A five-membered ring of N with aromatic bonds: 5 atoms, 5 bonds, and 5 - 5 + 1 = 1 ring for
  // its one piece.
  const ScreenKey key = screenKeyOf(tableOf(ring("N", 5, RingBonds::Aromatic)));
  std::array<std::uint8_t, kScreenKeyBytes> bytes{};
  // The key must come back from its fixed kScreenKeyBytes form with its counts and bits unchanged.
  encodeScreenKey(key, bytes);
  const ScreenKey back = decodeScreenKey(bytes);
  EXPECT_TRUE(back.searchable);
  EXPECT_EQ(back.atoms, 5);
  EXPECT_EQ(back.bonds, 5);
  EXPECT_EQ(back.rings, 1);
  EXPECT_EQ(back.elements[3], 5) << "five N";
  EXPECT_EQ(back.bondTypes[3], 5) << "five aromatic bonds";
  EXPECT_EQ(back.degrees[0], 5) << "five atoms with two neighbours";
  EXPECT_EQ(back.bits, key.bits);
}

// Every demo ligand (and its ring-opened and two-piece variants) against
// every other: whatever the search finds, the screen lets through.
TEST(StructureScreen, NeverRulesOutAStructureTheSearchFinds) {
  // Read in binary so the records' line endings reach the splitter unchanged.
  std::ifstream in(CHEMCORE_TEST_DATA "/../../../data/demo/ligands.sdf", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string sdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<MolRecord> records;
  std::string error;
  ASSERT_TRUE(splitSdRecords(sdf, records, error)) << error;
  std::vector<MolRecord> queries;
  for (const MolRecord& r : records) {
    // Bondless records are not used as queries, but they stay targets below.
    if (r.bondLines.empty()) continue;
    queries.push_back(r);
    MolRecord opened = r;  // the last bond gone: a chain, or two pieces
    opened.bondLines.pop_back();
    // A one-bond record has no bonds left once opened and is dropped.
    if (!opened.bondLines.empty()) queries.push_back(opened);
  }
  std::vector<ConnectionTable> targets;
  std::vector<ScreenKey> keys;
  for (const MolRecord& r : records) {
    targets.emplace_back();
    ASSERT_TRUE(buildConnectionTable(r, targets.back(), error)) << error;
    keys.push_back(screenKeyOf(targets.back()));
  }
  // One reader and one workspace are reused for every query and target.
  auto mol = std::make_unique<SdfMol>();
  auto work = std::make_unique<SearchWorkspace>();
  int found = 0, ruledOut = 0;
  for (const MolRecord& q : queries) {
    ASSERT_TRUE(ReadSdfText(*mol, "q.mol", molfile(q.name, q.atomLines, q.bondLines), 1, SdfSource::File).ok);
    // The screen is built per bond matching, so each query is screened and searched under both.
    for (BondTypeMatching bonds : {BondTypeMatching::Any, BondTypeMatching::Exact}) {
      const QueryScreen screen = queryScreenOf(mol->QueryConnectionTable, bonds);
      for (std::size_t t = 0; t < targets.size(); ++t) {
        const bool match =
            SubstructureMatch(mol->QueryConnectionTable, targets[t], bonds, *work) == SubstructureResult::Yes;
        const bool pass = screenPasses(screen, keys[t]);
        // The rule checked is one-way: a match must pass. A pass without a match is allowed, so
        // only matches assert.
        if (match) {
          ++found;
          EXPECT_TRUE(pass) << q.name << " in " << records[t].name;
        }
        if (!pass) ++ruledOut;
      }
    }
  }
  // These floors keep the test from passing vacuously. With 61 records, 55 of them with bonds, as
  // the ligand search test asserts, there are at most 110 queries; times 2 matchings and 61
  // targets, that gives at most 13,420 pairs.
  EXPECT_GT(found, 600) << found;
  EXPECT_GT(ruledOut, 11000) << ruledOut << " of about 13,000 pairs";
}
