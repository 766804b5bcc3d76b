// The sub-structure search and the per-ligand test of the ligand search.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chemcore/ConnectionTable.h"
#include "chemcore/MolRecord.h"
#include "chemcore/SdfMol.h"
#include "chemcore/Substructure.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

constexpr BondTypeMatching kAny = BondTypeMatching::Any;
constexpr BondTypeMatching kExact = BondTypeMatching::Exact;

struct Search {
  std::unique_ptr<SdfMol> mol = std::make_unique<SdfMol>();
  std::unique_ptr<SearchWorkspace> work = std::make_unique<SearchWorkspace>();

  std::string operator()(const Mol& query, const Mol& target, BondTypeMatching bonds) {
    const ReadResult r = ReadSdfText(*mol, "q.mol", query.text(), 1, SdfSource::File);
    EXPECT_TRUE(r.ok) << r.message;
    const std::string text = target.stored();
    EXPECT_TRUE(ReadLigandConnectionTable(mol->LigandConnectionTable, text, static_cast<int>(target.atoms.size()),
                                          static_cast<int>(target.bonds.size())));
    return std::string(
        ResultWord(SubstructureMatch(mol->QueryConnectionTable, mol->LigandConnectionTable, bonds, *work)));
  }
};

}  // namespace

TEST(SubstructureMatch, CasesOfTheMatchingRules) {
  const Mol propaneCN{{"C", "N", "C"}, {{1, 2, 1}, {2, 3, 1}}};
  const Mol ethylamine{{"C", "C", "N"}, {{1, 2, 1}, {2, 3, 1}}};
  const Mol carbonyl{{"C", "O"}, {{1, 2, 2}}};
  const Mol hydroxyl{{"C", "O"}, {{1, 2, 1}}};
  const Mol ethaneAndO{{"C", "C", "O"}, {{1, 2, 1}}};
  const Mol ethanol{{"C", "C", "O"}, {{1, 2, 1}, {2, 3, 1}}};
  const Mol ethaneAndTwoO{{"C", "C", "O", "O"}, {{1, 2, 1}}};
  const Mol ethylChloride{{"C", "C", "Cl"}, {{1, 2, 1}}};
  const Mol acetate{{"C", "C", "O", "O"}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
  const Mol water{{"O", "H", "H"}, {{1, 2, 1}, {1, 3, 1}}};
  const Mol hydrogen{{"H", "H"}, {{1, 2, 1}}};
  const Mol twoEthanes{{"C", "C", "C", "C"}, {{1, 2, 1}, {3, 4, 1}}};
  const Mol aromaticBenzene = ring("C", 6, RingBonds::Aromatic);
  const Mol kekuleBenzene = ring("C", 6, RingBonds::Alternating);
  struct Case {
    const char* what;
    Mol query, target;
    BondTypeMatching bonds;
    const char* word;
  } cases[] = {
      {"identical", acetate, acetate, kExact, "YES"},
      {"one atom more than the target", chain("C", 4), chain("C", 3), kAny, "NO"},
      {"C-C in C-N-C", chain("C", 2), propaneCN, kAny, "NO"},
      {"C-C in C-C-N", chain("C", 2), ethylamine, kAny, "YES"},
      {"six-carbon chain in cyclohexane", chain("C", 6), kekuleBenzene, kAny, "NO"},
      {"six-carbon chain in hexane", chain("C", 6), chain("C", 6), kAny, "YES"},
      {"six-carbon chain in octane", chain("C", 6), chain("C", 8), kAny, "YES"},
      {"C=O exact in C=O", carbonyl, acetate, kExact, "YES"},
      {"C=O exact in C-O", carbonyl, hydroxyl, kExact, "NO"},
      {"C=O any in C-O", carbonyl, hydroxyl, kAny, "YES"},
      {"aromatic exact in Kekule benzene", aromaticBenzene, kekuleBenzene, kExact, "NO"},
      {"aromatic any in Kekule benzene", aromaticBenzene, kekuleBenzene, kAny, "YES"},
      {"Kekule exact in Kekule benzene", kekuleBenzene, kekuleBenzene, kExact, "YES"},
      // An atom without bonds goes to any unused atom of its element, bonded
      // to the rest or not.
      {"a query with an unbonded atom in itself", ethaneAndO, ethaneAndO, kAny, "YES"},
      {"an unbonded O next to the C-C it is bonded to", ethaneAndO, ethanol, kAny, "YES"},
      {"an unbonded O without an O left", ethaneAndTwoO, ethanol, kAny, "NO"},
      {"an unbonded Cl in a target without Cl", ethylChloride, ethanol, kAny, "NO"},
      {"an unbonded Cl and its C-C in C-C-Cl", ethylChloride, Mol{{"C", "C", "Cl"}, {{1, 2, 1}, {2, 3, 1}}}, kExact,
       "YES"},
      {"single atom (H-H) without hydrogens", Mol{{"O"}, {}}, water, kAny, "NO"},
      {"single atom (H-H) in H-H", Mol{{"C"}, {}}, hydrogen, kAny, "YES"},
      {"two pieces in two molecules", twoEthanes, twoEthanes, kAny, "YES"},
      // Each piece starts without a closure check, so a second piece may lie
      // next to the first; two pieces never share a target atom.
      {"two pieces side by side", twoEthanes, chain("C", 4), kAny, "YES"},
      {"two pieces need four atoms", twoEthanes, Mol{{"C", "C", "C", "O"}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}}, kAny,
       "NO"},
      {"two pieces in a longer chain", twoEthanes, chain("C", 5), kAny, "YES"},
      {"ring query in a chain", kekuleBenzene, chain("C", 8), kAny, "NO"},
      {"hydrogens count only when drawn", water, Mol{{"O", "C"}, {{1, 2, 1}}}, kAny, "NO"},
  };
  Search search;
  for (const auto& c : cases) EXPECT_EQ(search(c.query, c.target, c.bonds), c.word) << c.what;
}

TEST(SubstructureMatch, CandidateStackOverflowAndInconsistentTables) {
  // A carbon with n single-bonded carbons around it.
  auto star = [](int n) {
    ConnectionTable t;
    t.N = n + 1;
    for (int i = 1; i <= t.N; ++i) t.Element[static_cast<std::size_t>(i)] = 6;
    for (int i = 1; i <= n; ++i) {
      t.AdjAtom[static_cast<std::size_t>(i)] = i + 1;
      t.AdjBond[static_cast<std::size_t>(i)] = 1;
      t.AdjAtom[static_cast<std::size_t>(n + i)] = 1;
      t.AdjBond[static_cast<std::size_t>(n + i)] = 1;
    }
    t.AdjEnd[1] = n;
    for (int i = 2; i <= t.N; ++i) t.AdjEnd[static_cast<std::size_t>(i)] = n + i - 1;
    t.M = 2 * n;
    return t;
  };
  auto work = std::make_unique<SearchWorkspace>();
  const ConnectionTable target = star(105);
  ASSERT_TRUE(ConnectionTableConsistent(target));
  // Every leaf level stacks all free leaves: 104 + 103 + ... passes 2000 at the 22nd.
  EXPECT_EQ(SubstructureMatch(star(15), target, kAny, *work), SubstructureResult::Yes);
  EXPECT_EQ(SubstructureMatch(star(30), target, kAny, *work), SubstructureResult::Over);

  // Atom 1 lists atom 2, which does not list it back.
  ConnectionTable lopsided;
  lopsided.N = 3;
  lopsided.M = 3;
  lopsided.Element = {0, 6, 6, 6};
  lopsided.AdjEnd = {0, 1, 2, 3};
  lopsided.AdjAtom = {0, 2, 3, 2};
  lopsided.AdjBond = {0, 1, 1, 1};
  ConnectionTable ethane = star(1);
  EXPECT_EQ(SubstructureMatch(ethane, lopsided, kAny, *work), SubstructureResult::Err);

  // A stored table that lists its bonds on one side only, searched in
  // itself: a level whose neighbour no earlier level mapped gives Err instead
  // of reading before the tables (found by fuzzing the stored tables).
  const std::string stored("2,1\n1,1,,\n2,}\x02\x00\x00,!1,", 20);
  ConnectionTable fuzzed;
  ASSERT_TRUE(ReadLigandConnectionTable(fuzzed, stored, 0, 0));
  ASSERT_TRUE(ConnectionTableConsistent(fuzzed));
  // The queries of the ligand search: a benzene ring, a carboxylate, one atom.
  auto fresh = std::make_unique<SearchWorkspace>();
  const char* const queries[] = {
      "ring\n\n\n  6  6\n"
      "         0         0         0 C\n         0         0         0 C\n         0         0         0 C\n"
      "         0         0         0 C\n         0         0         0 C\n         0         0         0 C\n"
      "  1  2  4\n  2  3  4\n  3  4  4\n  4  5  4\n  5  6  4\n  6  1  4\n",
      "carboxylate\n\n\n  3  2\n"
      "         0         0         0 C\n         0         0         0 O\n         0         0         0 O\n"
      "  1  2  2\n  1  3  1\n",
      "single\n\n\n  1  0\n         0         0         0 C\n"};
  for (const char* text : queries) {
    auto mol = std::make_unique<chemcore::SdfMol>();
    ASSERT_TRUE(chemcore::ReadSdfText(*mol, "q.mol", text, 1, chemcore::SdfSource::File).ok);
    for (const BondTypeMatching bonds : {kAny, kExact})
      EXPECT_NE(SubstructureMatch(mol->QueryConnectionTable, fuzzed, bonds, *fresh), SubstructureResult::Yes) << text;
  }
  static_cast<void>(SubstructureMatch(fuzzed, fuzzed, kExact, *fresh));
}

TEST(LigandMatches, ClassCodesAndStructureFields) {
  auto mol = std::make_unique<SdfMol>();
  auto work = std::make_unique<SearchWorkspace>();
  EXPECT_TRUE(LigandMatches(*mol, "3", {"13", {}, {}, {}}, kAny, *work));
  EXPECT_TRUE(LigandMatches(*mol, "3", {" 3", {}, {}, {}}, kAny, *work));
  EXPECT_FALSE(LigandMatches(*mol, "3", {"4 ", {}, {}, {}}, kAny, *work));

  ASSERT_TRUE(ReadSdfText(*mol, "q.mol", chain("C", 2).text(), 1, SdfSource::File).ok);
  const Mol propane = chain("C", 3);
  const std::string text = propane.stored();
  EXPECT_TRUE(LigandMatches(*mol, "@", {"", "  3", "  2", text}, kAny, *work));
  EXPECT_FALSE(LigandMatches(*mol, "@", {"", "  0", "  2", text}, kAny, *work));
  EXPECT_FALSE(LigandMatches(*mol, "@", {"", "  3", "  0", text}, kAny, *work));
  EXPECT_FALSE(LigandMatches(*mol, "@", {"", "  3", "  2", text.substr(0, text.find("3,4"))}, kAny, *work));

  // A single-atom ligand never matches, even the fixed H-H query.
  ASSERT_TRUE(ReadSdfText(*mol, "q.mol", Mol{{"H"}, {}}.text(), 1, SdfSource::File).ok);
  EXPECT_FALSE(LigandMatches(*mol, "@", {"", "  1", "  0", Mol{{"H"}, {}}.stored()}, kAny, *work));
}

// Every demo ligand with bonds is found by a search for its own structure, and
// so is each with a chloride ion beside it (an atom without bonds, as a
// counter-ion is drawn) by a search for itself; the ion is not found where
// there is no chlorine.
TEST(LigandMatches, EveryDemoLigandContainsItselfAlsoWithAChlorideIon) {
  std::ifstream in(CHEMCORE_TEST_DATA "/../../../data/demo/ligands.sdf", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string sdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<MolRecord> records;
  std::string error;
  ASSERT_TRUE(splitSdRecords(sdf, records, error)) << error;
  ASSERT_EQ(records.size(), 61u);
  auto mol = std::make_unique<SdfMol>();
  auto work = std::make_unique<SearchWorkspace>();
  struct Stored {
    std::string atoms, bonds, text;
  };
  const auto store = [&](const MolRecord& r) {
    ConnectionTable table;
    EXPECT_TRUE(buildConnectionTable(r, table, error)) << error;
    return Stored{std::to_string(r.atomLines.size()), std::to_string(r.bondLines.size()),
                  storedStructureText(r, table)};
  };
  const auto found = [&](const MolRecord& query, const Stored& target, BondTypeMatching b) {
    const ReadResult read =
        ReadSdfText(*mol, "q.mol", molfile(query.name, query.atomLines, query.bondLines), 1, SdfSource::File);
    EXPECT_TRUE(read.ok) << query.name << ": " << read.message;
    return LigandMatches(*mol, "@", {"", target.atoms, target.bonds, target.text}, b, *work);
  };
  int withBonds = 0;
  for (const MolRecord& plain : records) {
    if (plain.bondLines.empty()) continue;  // a single atom is searched as H-H and never found
    ++withBonds;
    MolRecord withIon = plain;
    withIon.atomLines.push_back(atom("Cl", 5));
    const Stored plainStored = store(plain), ionStored = store(withIon);
    for (BondTypeMatching b : {kAny, kExact}) {
      EXPECT_TRUE(found(plain, plainStored, b)) << plain.name;
      EXPECT_TRUE(found(withIon, ionStored, b)) << plain.name << " with a chloride ion";
      EXPECT_TRUE(found(plain, ionStored, b)) << plain.name << " in itself with a chloride ion";
      EXPECT_FALSE(found(withIon, plainStored, b)) << plain.name << ": no chlorine for the ion";
    }
  }
  EXPECT_EQ(withBonds, 55);
}
