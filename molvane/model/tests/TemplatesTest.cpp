// Rings, chains and groups: the template file and its records, placing an
// addition on empty space, at an atom and on a bond, and the fusion rules of
// Confirm.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "molvane/Editor.h"
#include "molvane/Templates.h"

using namespace molvane;
namespace fs = std::filesystem;

namespace {

// Concatenates each ElementList entry's symbol and count in list order, writing the count even
// when it is 1, so one nitrogen shows as "N1" in expected strings such as "C4H11N1".
std::string formula(const EditorStructure& s) {
  std::string t;
  for (const auto& e : s.ElementList) t += e.symbol + std::to_string(e.count);
  return t;
}

// Lists every bond as "first-second:type " in stored order, trailing space included, so expected
// strings also pin down the order in which a join appends bonds.
std::string bondsText(const EditorStructure& s) {
  std::string t;
  for (const EditorBond& b : s.bonds)
    t += std::to_string(b.first) + "-" + std::to_string(b.second) + ":" + std::to_string(b.type) + " ";
  return t;
}

// Measures in work coordinates, the ones templates are scaled and shifted in, not in rounded
// screen pixels.
double distance(const EditorAtom& a, const EditorAtom& b) { return std::hypot(a.workX - b.workX, a.workY - b.workY); }

// A folder of its own for the files a test writes.
class TemplateFiles : public ::testing::Test {
 protected:
  // The process id and the test name keep concurrent runs and sibling tests out of each other's
  // folders; remove_all first clears anything a crashed run left behind.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("molvane-templates-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns the full path so it can go straight to loadFile or setTemplateFile.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

// One template record of a single atom.
std::string oneAtomRecord(const std::string& name) {
  // Each record is exactly seven lines (name, two blank header lines, counts, one carbon atom, M
  // END, $$$$); the line numbers expected in the record-error test depend on that.
  return name + "\n\n\n  1  0\n    0.0000    0.0000    0.0000 C   0  0\nM  END\n$$$$\n";
}

}  // namespace

// Rings of n atoms sit at record n-2 (3 to 1, 6 to 4, 30 to 28), chains of n at record n+25 (4 to
// 29, 10 to 35), and the groups follow from 36.
TEST(TemplateRecords, ButtonsChooseTheirRecords) {
  struct Case {
    TemplateChoice choice;
    int record;
  } cases[] = {
      {TemplateChoice::ring(3), 1},         {TemplateChoice::ring(30), 28},
      {TemplateChoice::ring(6), 4},         {TemplateChoice::chain(4), 29},
      {TemplateChoice::chain(10), 35},      {TemplateChoice::of(Group::Phenyl), 36},
      {TemplateChoice::of(Group::Ida), 39}, {TemplateChoice::of(Group::Carboxyl), 43},
  };
  for (const Case& c : cases) EXPECT_EQ(templateRecord(c.choice), c.record);
  // The notice and status strings are compared verbatim.
  EXPECT_EQ(whatNowNotice(TemplateChoice::chain(5)), "1 What now ?");
  EXPECT_EQ(groupStatusText(Group::Carboxyl),
            "Draw carboxyl : move mouse over window and press the left mouse button.");
}

// The shipped file must match builtInTemplatesText byte for byte, so changing either one means
// changing the other. Its 43 records are 28 rings (3 to 30), 7 chains (4 to 10) and 8 groups.
TEST(TemplateRecords, TheShippedFileHoldsTheRingsChainsAndGroups) {
  std::ifstream in(std::string(ORVALE_SOURCE_DIR) + "/molvane/model/data/Molvanetemplates.sdf", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(shipped, builtInTemplatesText());

  TemplateLibrary library;
  std::string error;
  ASSERT_TRUE(library.loadText(shipped, kTemplateFileName, error)) << error;
  ASSERT_EQ(library.recordCount(), 43);
  struct Case {
    int record;
    const char* name;
    int atoms;
    int bonds;
    const char* formula;
  } cases[] = {
      {1, "Ring 3", 3, 3, "C3H6"},
      {4, "Ring 6", 6, 6, "C6H12"},
      {28, "Ring 30", 30, 30, "C30H60"},
      {29, "Chain 4", 4, 3, "C4H10"},
      {35, "Chain 10", 10, 9, "C10H22"},
      {36, "Phenyl", 6, 6, "C6H6"},
      {37, "Imidazole", 5, 5, "C3H4N2"},
      {38, "Naphthalene", 10, 11, "C10H8"},
      {39, "IDA", 9, 8, "C4H7N1O4"},
      {40, "Sulfonic acid", 4, 3, "S1H2O3"},
      {41, "Phosphonic acid", 4, 3, "P1H3O3"},
      {42, "Nitro", 3, 2, "N1H1O2"},
      {43, "Carboxyl", 3, 2, "C1H2O2"},
  };
  for (const Case& c : cases) {
    EditorTemplate t;
    std::string name;
    ASSERT_TRUE(library.loadRecord(c.record, t, name, error)) << c.record << ": " << error;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(t.atomCount(), c.atoms) << c.name;
    EXPECT_EQ(t.bondCount(), c.bonds) << c.name;
    // The formulas count the hydrogens the atoms imply, so a bare three-carbon ring reads C3H6.
    EXPECT_EQ(formula(t), c.formula) << c.name;
    // Every bond of a shipped template is 1.5 long.
    for (const EditorBond& b : t.bonds) EXPECT_NEAR(distance(t.atom(b.first), t.atom(b.second)), 1.5, 1e-3) << c.name;
  }
}

// A missing file and a file with only blank lines give different errors, and both name the file
// without its folder.
TEST_F(TemplateFiles, MissingEmptyAndOverfullFiles) {
  TemplateLibrary library;
  std::string error;
  EXPECT_FALSE(library.loadFile((dir_ / "Molvanetemplates.sdf").string(), error));
  EXPECT_EQ(error, "The requested file 'Molvanetemplates.sdf' does not exist.");
  EXPECT_FALSE(library.loadFile(write("Molvanetemplates.sdf", "\n\n"), error));
  EXPECT_EQ(error, "The requested file 'Molvanetemplates.sdf' has no templates.");

  std::string hundred;
  for (int i = 1; i <= 100; ++i) hundred += oneAtomRecord("T" + std::to_string(i));
  ASSERT_TRUE(library.loadFile(write("many.sdf", hundred), error)) << error;
  // From 100 records the library warns and keeps 98, the first 98 in order, as record 98 still
  // carries the name T98.
  EXPECT_EQ(library.warning(), "More than 99 structures in template SDF file");
  EXPECT_EQ(library.recordCount(), 98);
  EditorTemplate t;
  std::string name;
  ASSERT_TRUE(library.loadRecord(98, t, name, error));
  EXPECT_EQ(name, "T98");
}

TEST_F(TemplateFiles, RecordErrorsNameTheFileLineAndTheButtonsNotice) {
  // Record 1 takes lines 1-7; record 2's second atom (line 13) has a bad X.
  const std::string text = oneAtomRecord("first") +
                           "second\n\n\n  2  1\n    0.0000    0.0000    0.0000 C   0  0\n"
                           "    x.0000    0.0000    0.0000 C   0  0\n  1  2  1  0\nM  END\n$$$$\n" +
                           "third\n\n\n  1  0\n    0.0000    0.0000    0.0000 Q   0  0\nM  END\n$$$$\n";
  TemplateLibrary library;
  std::string error;
  ASSERT_TRUE(library.loadText(text, "t.sdf", error));
  EditorTemplate t;
  std::string name;
  EXPECT_FALSE(library.loadRecord(2, t, name, error));
  EXPECT_EQ(error, "Incorrect atom coordinate: line 13");
  EXPECT_FALSE(library.loadRecord(3, t, name, error));
  EXPECT_EQ(error, "Unknown atom symbol in atom description: line 21");
  EXPECT_FALSE(library.loadRecord(4, t, name, error));
  EXPECT_EQ(error, "Your data are not in this file !");

  // Through the editor: the ring button shows the message and its notice, and
  // a click then places nothing.
  std::string rings;
  for (int i = 1; i <= 3; ++i) rings += oneAtomRecord("R" + std::to_string(i));
  rings += "bad\n\n\n  1  0\n    0.0000    0.0000    0.0000 C   0 99\nM  END\n$$$$\n";  // ring 6
  Editor e;
  e.setTemplateFile(write("Molvanetemplates.sdf", rings));
  // The read error comes first, then the button's notice; afterwards no template is pending, so
  // the click below adds nothing.
  const Response r = e.pressRing(6);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0], "Incorrect mass difference in atom description: line 26");
  EXPECT_EQ(r.messages[1], "0 What now ?");
  e.mouseDown({100, 100}, MouseButton::Left);
  EXPECT_FALSE(e.templatePending());

  Editor missing;
  // The folder itself does not exist; startAgain reports the missing file as its only message.
  missing.setTemplateFile((dir_ / "none" / "Molvanetemplates.sdf").string());
  const Response start = missing.startAgain();
  ASSERT_EQ(start.messages.size(), 1u);
  EXPECT_EQ(start.messages[0], "The requested file 'Molvanetemplates.sdf' does not exist.");
}

// While a template is pending the editor is in Move mode, with only Confirm enabled among these
// three, until confirmTemplate commits it.
TEST(TemplatePlacing, ARingClickedOnEmptySpaceIsCentredThereAndFollowsTheDrag) {
  Editor e;
  e.pressRing(6);
  e.mouseDown({200, 200}, MouseButton::Left);
  ASSERT_TRUE(e.templatePending());
  EXPECT_EQ(e.mode(), EditMode::Move);
  EXPECT_TRUE(e.enabling().confirm);
  EXPECT_FALSE(e.enabling().atom);
  EXPECT_FALSE(e.enabling().templates);
  const EditorTemplate& t = *e.pendingTemplate();
  ASSERT_EQ(t.atomCount(), 6);
  const PointF c = MolCentre(t);
  EXPECT_NEAR(c.x, 200, 1e-9);
  EXPECT_NEAR(c.y, 200, 1e-9);
  // Scaled to the bond length of 36 pixels (the file has 4 decimals).
  EXPECT_NEAR(distance(t.atom(1), t.atom(2)), 36, 1e-3);
  // Dragging from 200 to 210 moves the centre by the same 10 pixels.
  e.mouseMove({210, 205}, {true, false});
  EXPECT_NEAR(MolCentre(*e.pendingTemplate()).x, 210, 1e-9);
  const Response up = e.mouseUp({210, 205}, MouseButton::Left);
  EXPECT_EQ(*up.status, "");
  e.confirmTemplate();
  EXPECT_FALSE(e.templatePending());
  EXPECT_EQ(e.mode(), EditMode::None);
  EXPECT_EQ(formula(e.structure()), "C6H12");
  EXPECT_EQ(e.structure().bondCount(), 6);
}

// Atom 2 lies 36 pixels from atom 1, and the click at (137,101) falls on atom 2, so the carboxyl
// is attached there.
TEST(TemplatePlacing, AGroupAtAnAtomIsBondedToIt) {
  Editor e;
  ASSERT_TRUE(e.addAtom({100, 100}).ok);
  ASSERT_TRUE(e.addAtom({136, 100}).ok);
  ASSERT_TRUE(e.addBond(1, 2).ok);
  e.pressGroup(Group::Carboxyl);
  e.mouseDown({137, 101}, MouseButton::Left);  // on atom 2
  e.mouseUp({137, 101}, MouseButton::Left);
  ASSERT_TRUE(e.templatePending());
  const EditorTemplate& t = *e.pendingTemplate();
  // The bond to the structure atom travels with the template.
  ASSERT_EQ(t.bonds.back().first, kStructureAtomOffset + 2);
  EXPECT_EQ(e.templateBondEnd(t.bonds.back().first), (Point{136, 100}));
  EXPECT_NEAR(distance(t.atom(1), e.structure().atom(2)), 36, 1e-9);
  e.confirmTemplate();
  // Ethane and a carboxyl: propanoic acid.
  EXPECT_EQ(formula(e.structure()), "C3H6O2");
  // The carboxyl atoms become 3, 4 and 5; its own bonds come first and the bond to atom 2 is
  // appended last.
  EXPECT_EQ(bondsText(e.structure()), "1-2:1 3-4:2 3-5:1 2-3:1 ");
  // The carbonyl carbon sits at 120 degrees to the C-C bond, away from atom 1.
  EXPECT_GT(e.structure().atom(3).workX, 136);
}

// Atom counts are checked after every confirm: growing by exactly the template's atoms shows
// nothing fused.
TEST(TemplatePlacing, AnAttachedGroupTakesTheWidestFreeDirectionNeverAnAtom) {
  // Structures drawn as with the mouse (positions rounded to pixels, so three
  // bonds at 120 degrees are never exactly even), then groups attached to one
  // atom and confirmed: nothing may fuse with an existing atom.
  auto tertButyl = [](Editor& e) {  // C(CH3)3, centre atom 1, bonds up, lower right, lower left
    ASSERT_TRUE(e.addAtom({200, 200}).ok);
    for (Point to : {Point{200, 150}, Point{250, 230}, Point{150, 230}}) ASSERT_TRUE(e.drawBond({200, 200}, to).ok);
  };
  auto tertButylTurned = [](Editor& e) {  // the same at 0, 120 and 240 degrees
    ASSERT_TRUE(e.addAtom({200, 200}).ok);
    for (Point to : {Point{250, 200}, Point{170, 250}, Point{170, 150}}) ASSERT_TRUE(e.drawBond({200, 200}, to).ok);
  };
  auto cyclohexane = [](Editor& e) {
    ASSERT_TRUE(e.placeTemplate(TemplateChoice::ring(6), {Placement::Kind::AtPoint, {320, 200}, 0, 0}).ok);
    ASSERT_TRUE(e.confirm().ok);
  };
  auto propane = [](Editor& e) {  // C1-C2-C3 zigzag
    ASSERT_TRUE(e.drawBond({100, 100}, {150, 130}).ok);
    ASSERT_TRUE(e.drawBond({131, 118}, {180, 90}).ok);
  };
  struct Case {
    const char* what;
    std::function<void(Editor&)> draw;
    std::vector<std::pair<TemplateChoice, int>> groups;  // each attached to this atom
    const char* formula;
  } cases[] = {
      {"carboxyl on the centre of C(CH3)3: pivalic acid",
       tertButyl,
       {{TemplateChoice::of(Group::Carboxyl), 1}},
       "C5H10O2"},
      {"the same, the methyls turned", tertButylTurned, {{TemplateChoice::of(Group::Carboxyl), 1}}, "C5H10O2"},
      {"two carboxyls on one cyclohexane carbon",
       cyclohexane,
       {{TemplateChoice::of(Group::Carboxyl), 1}, {TemplateChoice::of(Group::Carboxyl), 1}},
       "C8H12O4"},
      {"carboxyl in the middle of propane: isobutyric acid",
       propane,
       {{TemplateChoice::of(Group::Carboxyl), 2}},
       "C4H8O2"},
      {"a chain of four at the end of propane: heptane", propane, {{TemplateChoice::chain(4), 3}}, "C7H16"},
  };
  for (const Case& c : cases) {
    Editor e;
    c.draw(e);
    for (const auto& [choice, atom] : c.groups) {
      const int before = e.structure().atomCount();
      ASSERT_TRUE(e.placeTemplate(choice, {Placement::Kind::AtAtom, {}, atom, 0}).ok) << c.what;
      const int added = e.pendingTemplate()->atomCount();
      ASSERT_TRUE(e.confirm().ok) << c.what;
      EXPECT_EQ(e.structure().atomCount(), before + added) << c.what;
    }
    EXPECT_EQ(formula(e.structure()), c.formula) << c.what;
    // No two atoms closer than half a bond length.
    const EditorStructure& s = e.structure();
    // 18 pixels is half of the 36-pixel bond length.
    for (int i = 1; i <= s.atomCount(); ++i)
      for (int j = i + 1; j <= s.atomCount(); ++j)
        EXPECT_GE(distance(s.atom(i), s.atom(j)), 18) << c.what << ": atoms " << i << " and " << j;
  }
}

// The chain's first atom lands one bond length (36 pixels) to the right of the lone nitrogen, and
// the joining bond 1-2 comes after the chain's own three bonds.
TEST(TemplatePlacing, AChainAtAnIsolatedAtomGrowsToTheRight) {
  Editor e;
  ASSERT_TRUE(e.addAtom({100, 100}, "N").ok);
  ASSERT_TRUE(e.placeTemplate(TemplateChoice::chain(4), {Placement::Kind::AtAtom, {}, 1, 0}).ok);
  ASSERT_TRUE(e.confirm().ok);
  EXPECT_EQ(formula(e.structure()), "C4H11N1");
  EXPECT_EQ(e.structure().atom(2).screen(), (Point{136, 100}));
  EXPECT_EQ(bondsText(e.structure()), "2-3:1 3-4:1 4-5:1 1-2:1 ");
}

// Bond 1-2 is 40 pixels long and (121,101) lies next to its midpoint (120,100). Atom 3 at y 130
// sits below the bond, so the ring's centre must come out with y under 100.
TEST(TemplatePlacing, ARingOnABondIsLaidOnItAwayFromTheNeighboursAndFused) {
  // C3 hangs below bond 1-2; the ring must go above.
  Editor e;
  ASSERT_TRUE(e.addAtom({100, 100}).ok);
  ASSERT_TRUE(e.addAtom({140, 100}).ok);
  ASSERT_TRUE(e.addAtom({160, 130}).ok);
  ASSERT_TRUE(e.addBond(1, 2).ok);
  ASSERT_TRUE(e.addBond(2, 3).ok);
  e.pressGroup(Group::Phenyl);
  e.mouseDown({121, 101}, MouseButton::Left);  // bond 1's midpoint
  e.mouseUp({121, 101}, MouseButton::Left);
  ASSERT_TRUE(e.templatePending());
  const EditorTemplate& t = *e.pendingTemplate();
  // Sized to the bond (40 pixels), its first bond on the structure bond.
  EXPECT_NEAR(distance(t.atom(1), t.atom(2)), 40, 1e-9);
  EXPECT_EQ(t.atom(1).screen(), (Point{100, 100}));
  EXPECT_EQ(t.atom(2).screen(), (Point{140, 100}));
  EXPECT_LT(MolCentre(t).y, 100);
  e.confirmTemplate();
  // Six ring atoms plus three minus the two shared give 7; six ring bonds plus two minus the one
  // shared give 7.
  EXPECT_EQ(e.structure().atomCount(), 7);
  EXPECT_EQ(e.structure().bondCount(), 7);
  // The shared bond keeps the smaller type (single, the phenyl's first bond is double).
  EXPECT_EQ(e.structure().bond(1).type, 1);
  EXPECT_EQ(formula(e.structure()), "C7H10");
}

// Existing types 1 to 3 keep the smaller of their own and the template's type (3 against phenyl's
// double gives 2), while types 4 and 6 become single. A plain ring's single bond turns an existing
// double into single.
TEST(TemplateJoining, TheSharedBondKeepsTheSmallerTypeOrBecomesSingle) {
  struct Case {
    int existing;
    Group group;  // Phenyl: first bond double; a plain ring: single
    bool plainRing;
    int result;
  } cases[] = {
      {1, Group::Phenyl, false, 1}, {2, Group::Phenyl, false, 2}, {3, Group::Phenyl, false, 2},
      {4, Group::Phenyl, false, 1}, {6, Group::Phenyl, false, 1}, {2, Group::Phenyl, true, 1},
  };
  for (const Case& c : cases) {
    Editor e;
    ASSERT_TRUE(e.addAtom({100, 100}).ok);
    ASSERT_TRUE(e.addAtom({136, 100}).ok);
    ASSERT_TRUE(e.addBond(1, 2, c.existing).ok);
    // The stereo value set here must read 0 after confirm.
    ASSERT_TRUE(e.setBondKind(1, c.existing, 1).ok);  // a wedge, cleared by the fusion
    const TemplateChoice choice = c.plainRing ? TemplateChoice::ring(6) : TemplateChoice::of(c.group);
    ASSERT_TRUE(e.placeTemplate(choice, {Placement::Kind::OnBond, {}, 0, 1}).ok);
    // The join runs on a copy, so the editor's structure is unchanged until confirm.
    const JoinResult j = [&] {
      EditorStructure s = e.structure();
      return JointMolTPL(s, *e.pendingTemplate());
    }();
    EXPECT_EQ(j.fusedAtoms, 2);
    ASSERT_TRUE(e.confirm().ok);
    EXPECT_EQ(e.structure().bond(1).type, c.result) << c.existing;
    EXPECT_EQ(e.structure().bond(1).stereo, 0) << c.existing;
    EXPECT_EQ(e.structure().atomCount(), 6);
    EXPECT_EQ(e.structure().bondCount(), 6);
  }
}

// The template's first two atoms lie about 4.5 and 2.8 pixels from structure atoms 1 and 2, close
// enough to fuse; its third atom has no partner and is added.
TEST(TemplateJoining, NearbyAtomsFuseAndTheRestShiftsByTheMeanOffset) {
  EditorStructure s;
  ASSERT_TRUE(AtomInit(s, {100, 100}));
  ASSERT_TRUE(AtomInit(s, {140, 100}));
  EditorTemplate t;
  for (PointF p : {PointF{102, 104}, PointF{142, 102}, PointF{122, 70}}) {
    EditorAtom a;
    a.setWork(p.x, p.y);
    t.atoms.push_back(a);
  }
  t.bonds = {{1, 2, 2, 0, 0}, {2, 3, 1, 0, 0}, {3, 1, 1, 0, 0}};
  const JoinResult j = JointMolTPL(s, t);
  ASSERT_TRUE(j.ok);
  EXPECT_EQ(j.fusedAtoms, 2);
  EXPECT_EQ(j.addedAtoms, 1);
  // Offsets (-2,-4) and (-2,-2): mean (-2,-3).
  EXPECT_EQ(s.atom(3).screen(), (Point{120, 67}));
  // No bond 1-2 in the structure, so the template's is dropped.
  EXPECT_EQ(bondsText(s), "2-3:1 3-1:1 ");
}
