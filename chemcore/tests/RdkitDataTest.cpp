// Real molfiles written elsewhere: SD files of Debian's rdkit-data package,
// read where the package installs them, record by record number (their
// records carry property lines and data items), against RDKit's counts,
// element lists and molecular weights (rdkit_expected.tsv, made by
// make_rdkit_expected.py) on molecules where both chemistry models agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "chemcore/SdfMol.h"

using namespace chemcore;

namespace {

constexpr const char* kRdkitRoot = "/usr/share/RDKit/";

}  // namespace

TEST(RdkitDataMolfiles, CountsElementListsAndWeightsAgreeWithRdkit) {
  if (!std::filesystem::exists(kRdkitRoot)) GTEST_SKIP() << "rdkit-data is not installed";
  std::ifstream expected(CHEMCORE_TEST_DATA "/rdkit_expected.tsv");
  ASSERT_TRUE(expected);
  auto mol = std::make_unique<SdfMol>();
  std::string row;
  int checked = 0;
  while (std::getline(expected, row)) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream f(row);
    std::string file, elements, field;
    int record = 0, atoms = 0, bonds = 0;
    double weight = 0;
    std::getline(f, file, '\t');
    f >> record >> atoms >> bonds;
    f.ignore();
    std::getline(f, elements, '\t');
    f >> weight;
    const ReadResult r = ReadSdfRecord(*mol, kRdkitRoot + file, record);
    ASSERT_TRUE(r.ok) << file << " record " << record << ": " << r.message;
    const Structure& s = mol->CurrentStructure;
    EXPECT_EQ(s.A, atoms) << file << " record " << record;
    EXPECT_EQ(s.B, bonds) << file << " record " << record;
    std::string list;
    for (const auto& e : s.ElementList) list += (list.empty() ? "" : " ") + e.symbol + std::to_string(e.count);
    EXPECT_EQ(list, elements) << file << " record " << record;
    // RDKit's atomic weights differ from the element table's in the fourth digit.
    EXPECT_NEAR(s.MolecularWeight, weight, weight * 3e-4) << file << " record " << record;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}
