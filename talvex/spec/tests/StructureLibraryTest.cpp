// The own structure library: the record layout, adding (and refusing) names,
// listing at most 99, reading entries back by record number, erasing, a
// damaged file, and saves that cannot lose the library.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/spec/StructureLibrary.h"

namespace fs = std::filesystem;
using namespace talvex::spec;

namespace {

// Molfile text of a small structure: symbols and bonds (first, second, type),
// atoms at (x, y) when given.
struct Mol {
  // Each text() call builds a V2000 molfile: a title line "m", a program line "test", an empty
  // comment line, then the counts line with the atom and bond numbers.
  std::vector<std::string> atoms;
  std::vector<std::array<int, 3>> bonds;
  // Atoms past the end of xy, or all atoms when it is left empty, sit at (0, 0).
  std::vector<std::pair<double, double>> xy = {};
  std::string text() const {
    char line[96];
    std::snprintf(line, sizeof line, "m\n  test\n\n%3d%3d  0  0  0  0  0  0  0  0999 V2000\n",
                  static_cast<int>(atoms.size()), static_cast<int>(bonds.size()));
    std::string t = line;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      // Z is always written as 0.
      const auto [x, y] = i < xy.size() ? xy[i] : std::pair<double, double>{0, 0};
      std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", x, y, 0.0,
                    atoms[i].c_str());
      t += line;
    }
    for (const auto& b : bonds) {
      // Bond atoms are 1-based, as in the molfile, so {1, 2, 1} is a single bond from the first
      // atom to the second.
      std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", b[0], b[1], b[2]);
      t += line;
    }
    return t + "M  END\n";
  }
};

// Builds n atoms of one element joined in a line by single bonds 1-2, 2-3 … (n-1)-n, so chain("C",
// 3) has 3 atoms and 2 bonds.
Mol chain(const char* element, int n) {
  Mol m;
  for (int i = 0; i < n; ++i) m.atoms.emplace_back(element);
  for (int i = 1; i < n; ++i) m.bonds.push_back({i, i + 1, 1});
  return m;
}

// A ring of six carbons in alternating single and double bonds.
Mol benzene() {
  Mol m = chain("C", 6);
  // Closes the ring with bond 6-1, giving six bonds in all.
  m.bonds.push_back({6, 1, 1});
  // Even indices 0, 2 and 4 become double bonds, so 1-2, 3-4 and 5-6 are double and the other
  // three stay single.
  for (std::size_t i = 0; i < m.bonds.size(); i += 2) m.bonds[i][2] = 2;
  return m;
}

// Reads the whole file in binary mode, so byte-exact comparisons also see the "\r\n" line ends.
std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A structure read from molfile text, as the window holds it.
std::unique_ptr<chemcore::SdfMol> structure(const Mol& m) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  // Record 1 of the text is read. A failed read is marked by EXPECT, but the structure is still
  // returned so the test can go on.
  EXPECT_TRUE(chemcore::ReadSdfText(*mol, "q.mol", m.text(), 1, chemcore::SdfSource::File).ok);
  return mol;
}

class StructureLibraryTest : public ::testing::Test {
 protected:
  // The trailing "/" matters because other paths here are made by concatenation, such as folder +
  // "NewStrucLibrary.sdf".
  void SetUp() override { folder = testsupport::freshTestFolder("orvale-library").string() + "/"; }
  void TearDown() override { fs::remove_all(folder); }

  LibraryAdd add(const Mol& m, const std::string& name) {
    const auto mol = structure(m);
    // The outcome text of every add is left in message for the tests to check.
    return addToLibrary(libraryFilePath(folder), mol->CurrentStructure, name, message);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : listLibrary(libraryFilePath(folder)).entries) n.push_back(e.name);
    return n;
  }

  std::string folder, message;
};

// Oxygen is atom 1 and is bonded to both hydrogens.
const Mol kWater{{"O", "H", "H"}, {{1, 2, 1}, {1, 3, 1}}};

}  // namespace

TEST(StructureLibraryRecord, LayoutAsTheReaderSkipsIt) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  const Mol m{{"C", "O"}, {{1, 2, 2}}, {{1.5, -0.75}, {0.5, 2.0}}};
  // After reading, atoms are numbered from 1, so atoms[2] below is the oxygen.
  ASSERT_TRUE(chemcore::ReadSdfText(*mol, "q.mol", m.text(), 1, chemcore::SdfSource::File).ok);
  // Coordinates as read (4 decimals in the molfile) fit in 15 digits; one
  // that does not fit the 10 columns is written with 4 decimals, or fewer.
  mol->CurrentStructure.atoms[2].X = 1.0 / 3.0;
  mol->CurrentStructure.atoms[2].Y = -12345.6789;
  // The second line is the number of lines in the record, name and "$$$$" included: 1 name + 1
  // count + 1 blank + 1 counts + 2 atoms + 1 bond + "M  END" + "$$$$" = 9. Trailing zeros are
  // dropped, so 1.5000 is written as 1.5, and -12345.6789 keeps two decimals to stay within 10
  // columns.
  EXPECT_EQ(libraryRecordText(mol->CurrentStructure, "formaldehyde"),
            "formaldehyde\r\n"
            "9\r\n"
            "\r\n"
            "  2  1\r\n"
            "       1.5     -0.75           C\r\n"
            "    0.3333 -12345.68           O\r\n"
            "  1  2  2\r\n"
            "M  END\r\n"
            "$$$$\r\n");
}

TEST_F(StructureLibraryTest, AddedStructuresAreListedSortedAndReadBackByRecord) {
  EXPECT_FALSE(libraryExists(folder));
  EXPECT_FALSE(listLibrary(libraryFilePath(folder)).found);
  // The first add creates the library file.
  ASSERT_EQ(add(chain("C", 3), "propane"), LibraryAdd::Added);
  EXPECT_EQ(message, "Added propane to library");
  ASSERT_EQ(add(kWater, "Water"), LibraryAdd::Added);
  ASSERT_EQ(add(benzene(), "benzene ring"), LibraryAdd::Added);
  // Adding writes a work copy and renames it over the library, so no work copy may be left once
  // the adds succeed.
  EXPECT_FALSE(fs::exists(folder + "NewStrucLibrary.sdf")) << "the work copy is renamed over the library";

  const LibraryListing l = listLibrary(libraryFilePath(folder));
  ASSERT_TRUE(l.found);
  EXPECT_FALSE(l.more);
  EXPECT_FALSE(l.damaged);
  struct Expected {
    int position, record, firstLine;
    const char* name;
  };
  // Sorted without regard to case; line numbers in file order (11, 11 and 18 lines).
  const Expected expected[] = {{0, 3, 23, "benzene ring"}, {1, 1, 1, "propane"}, {2, 2, 12, "Water"}};
  ASSERT_EQ(l.entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(l.entries[i].position, expected[i].position);
    EXPECT_EQ(l.entries[i].record, expected[i].record);
    EXPECT_EQ(l.entries[i].firstLine, expected[i].firstLine);
    EXPECT_EQ(l.entries[i].name, expected[i].name);
  }

  auto mol = std::make_unique<chemcore::SdfMol>();
  // Record 2 is water, the second structure added, even though it is listed last.
  const chemcore::ReadResult r = chemcore::ReadSdfRecord(*mol, libraryFilePath(folder), 2);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Water");
  EXPECT_EQ(mol->CurrentStructure.A, 3);
  EXPECT_EQ(mol->CurrentStructure.B, 2);
  EXPECT_EQ(mol->CurrentStructure.atoms[1].symbol, "O");
  // Bond 2 is the O-H bond to atom 3.
  EXPECT_EQ(mol->CurrentStructure.bonds[2].second, 3);
  ASSERT_TRUE(chemcore::ReadSdfRecord(*mol, libraryFilePath(folder), 3).ok);
  EXPECT_EQ(mol->CurrentStructure.B, 6);
  // The first bond, 1-2, is double by the way benzene() builds the ring.
  EXPECT_EQ(mol->CurrentStructure.bonds[1].type, 2);
}

TEST_F(StructureLibraryTest, BlankLinesAfterTheLastRecordDoNotHideTheNextOne) {
  // An editor saved the library with empty lines at its end; a library of
  // blank lines only is taken as empty.
  for (const char* tail : {"\r\n\r\n", "\n  \n", "\x01"}) {
    SCOPED_TRACE(tail);
    // Each tail starts from a new library, so the earlier rounds leave nothing behind.
    fs::remove(libraryFilePath(folder));
    ASSERT_EQ(add(kWater, "Water"), LibraryAdd::Added);
    // The tail is appended after the last "$$$$", and the next add must still be listed after it.
    std::ofstream(libraryFilePath(folder), std::ios::app | std::ios::binary) << tail;
    ASSERT_EQ(add(benzene(), "benzene ring"), LibraryAdd::Added);
    EXPECT_EQ(names(), (std::vector<std::string>{"benzene ring", "Water"}));
    EXPECT_FALSE(listLibrary(libraryFilePath(folder)).damaged);
  }
  for (const char* only : {"\r\n\r\n", "\x01"}) {  // found by fuzzing
    // Here the file holds nothing but the tail, and the library is read as having no records, so
    // water becomes the only entry.
    std::ofstream(libraryFilePath(folder), std::ios::trunc | std::ios::binary) << only;
    ASSERT_EQ(add(kWater, "Water"), LibraryAdd::Added);
    EXPECT_EQ(names(), std::vector<std::string>{"Water"});
  }
}

TEST_F(StructureLibraryTest, ANameContainedInALibraryNameIsRefused) {
  ASSERT_EQ(add(benzene(), "benzene ring"), LibraryAdd::Added);
  const std::string before = fileText(libraryFilePath(folder));
  // "ring" is a substring of "benzene ring", so it is refused, and the file stays the same byte
  // for byte.
  EXPECT_EQ(add(benzene(), "ring"), LibraryAdd::AlreadyThere);
  EXPECT_EQ(message, "Library already contains ring");
  EXPECT_EQ(fileText(libraryFilePath(folder)), before);
  // Atom and bond lines are not names: a structure named C joins carbon compounds.
  EXPECT_EQ(add(chain("C", 2), "C"), LibraryAdd::Added);
}

TEST_F(StructureLibraryTest, AHundredRecordsListNinetyNine) {
  // The four-digit suffixes 1001 to 1100 sort in the same order as they were added, so the 99
  // listed entries end at the 99th added.
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(add(chain("C", 2), "ethane " + std::to_string(1000 + i)), LibraryAdd::Added);
  const LibraryListing l = listLibrary(libraryFilePath(folder));
  EXPECT_EQ(l.entries.size(), 99u);
  EXPECT_TRUE(l.more);
  EXPECT_EQ(l.entries.back().name, "ethane 1099");
  EXPECT_EQ(libraryTooLongText(), "This list can only show the first 99 structures (your library has more than that)");
}

TEST_F(StructureLibraryTest, ErasingKeepsTheOthersAndTheLastTakesTheFile) {
  ASSERT_EQ(add(chain("C", 3), "propane"), LibraryAdd::Added);
  ASSERT_EQ(add(kWater, "Water"), LibraryAdd::Added);
  ASSERT_EQ(add(chain("N", 2), "hydrazine"), LibraryAdd::Added);
  LibraryListing l = listLibrary(libraryFilePath(folder));
  // Sorted without regard to case, the list is hydrazine, propane, Water, so index 2 is water.
  ASSERT_EQ(l.entries[2].name, "Water");
  EXPECT_EQ(removeFromLibrary(libraryFilePath(folder), l.entries[2], message), LibraryRemove::Removed);
  EXPECT_EQ(names(), (std::vector<std::string>{"hydrazine", "propane"}));
  auto mol = std::make_unique<chemcore::SdfMol>();
  // Once water, record 2, is erased, hydrazine moves up from record 3 to record 2.
  ASSERT_TRUE(chemcore::ReadSdfRecord(*mol, libraryFilePath(folder), 2).ok);
  EXPECT_EQ(mol->CurrentStructure.StructureName, "hydrazine");

  // An entry listed before the file changed is not removed.
  LibraryEntry stale = listLibrary(libraryFilePath(folder)).entries[0];
  // The entry still points at hydrazine's record, but its name no longer matches the file, so the
  // removal is refused with Changed.
  stale.name = "Water";
  EXPECT_EQ(removeFromLibrary(libraryFilePath(folder), stale, message), LibraryRemove::Changed);
  EXPECT_EQ(names().size(), 2u);

  // Removing the first entry of the two left gives Removed. Removing the last one gives
  // LibraryDeleted, and the file itself goes.
  for (int left = 2; left >= 1; --left) {
    l = listLibrary(libraryFilePath(folder));
    const LibraryRemove r = removeFromLibrary(libraryFilePath(folder), l.entries[0], message);
    EXPECT_EQ(r, left == 1 ? LibraryRemove::LibraryDeleted : LibraryRemove::Removed);
  }
  EXPECT_EQ(message, "Your library file is empty and will be deleted");
  EXPECT_FALSE(fs::exists(libraryFilePath(folder)));
  EXPECT_FALSE(fs::exists(folder + "NewStrucLibrary.sdf"));
}

TEST_F(StructureLibraryTest, ADamagedLibraryKeepsTheRecordsBeforeTheDamage) {
  ASSERT_EQ(add(chain("C", 3), "propane"), LibraryAdd::Added);
  ASSERT_EQ(add(kWater, "Water"), LibraryAdd::Added);
  // A third record cut short: its line count promises more than there is.
  std::ofstream(libraryFilePath(folder), std::ios::app | std::ios::binary) << "broken\r\n12\r\n\r\n  3  2\r\n";
  const LibraryListing l = listLibrary(libraryFilePath(folder));
  EXPECT_TRUE(l.damaged);
  EXPECT_EQ(l.message, "The structure library " + libraryFilePath(folder) +
                           " is damaged at line 23; only the structures before it can be used");
  ASSERT_EQ(l.entries.size(), 2u);
  auto mol = std::make_unique<chemcore::SdfMol>();
  EXPECT_TRUE(chemcore::ReadSdfRecord(*mol, libraryFilePath(folder), l.entries[1].record).ok);
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Water");

  const std::string before = fileText(libraryFilePath(folder));
  // A damaged library refuses adds with the same message the listing gives.
  EXPECT_EQ(add(chain("N", 2), "hydrazine"), LibraryAdd::Damaged) << "nothing is added behind the damage";
  EXPECT_EQ(message, l.message);
  EXPECT_EQ(fileText(libraryFilePath(folder)), before);

  // A line count that is no number.
  std::ofstream(libraryFilePath(folder), std::ios::binary) << "odd\r\nnine\r\n";
  EXPECT_TRUE(listLibrary(libraryFilePath(folder)).damaged);
  EXPECT_TRUE(listLibrary(libraryFilePath(folder)).entries.empty());
}

TEST_F(StructureLibraryTest, ASaveThatCannotBeWrittenLeavesTheLibraryAsItWas) {
  ASSERT_EQ(add(chain("C", 3), "propane"), LibraryAdd::Added);
  const std::string before = fileText(libraryFilePath(folder));
  // A directory at the work copy's path makes that file impossible to create.
  fs::create_directory(folder + "NewStrucLibrary.sdf");  // the work copy cannot be written
  EXPECT_EQ(add(kWater, "Water"), LibraryAdd::Failed);
  EXPECT_EQ(message, "Cannot write the structure library " + libraryFilePath(folder));
  EXPECT_EQ(fileText(libraryFilePath(folder)), before);
  // Removing the only entry deletes the library file outright, so it succeeds even while the work
  // copy cannot be written.
  EXPECT_EQ(removeFromLibrary(libraryFilePath(folder), listLibrary(libraryFilePath(folder)).entries[0], message),
            LibraryRemove::LibraryDeleted)
      << "the only entry";
}

TEST(StructureLibraryNames, TheNameDialogsRules) {
  EXPECT_EQ(libraryNameProposal(""), "Unnamed Structure");
  EXPECT_EQ(libraryNameProposal("glycine"), "glycine");
  std::string name, message;
  EXPECT_FALSE(acceptLibraryName("   ", name, message));
  EXPECT_EQ(message, "You must have a name for your structure !");
  EXPECT_TRUE(acceptLibraryName("  my acid ", name, message));
  EXPECT_EQ(name, "my acid");
  // The folder is cut after the last separator, which is kept, and both "/" and "\" count as
  // separators.
  EXPECT_EQ(folderOfChosenPath("/home/u/libs/StrucLibrary.sdf"), "/home/u/libs/");
  EXPECT_EQ(folderOfChosenPath("C:\\Lib\\StrucLibrary.sdf"), "C:\\Lib\\");
}
