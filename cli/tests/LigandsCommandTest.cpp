// "orvale ligands" end to end: messages, the summary and the list lines on
// standard output; options held to the rules of the page's boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class LigandsCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-ligands-command-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  std::string db() const { return "ligands --db " + start_.string() + " "; }
  static fs::path start_;
};
fs::path LigandsCommand::start_;

constexpr const char* kGlyLine = "56-40-6      C2H5NO2               Gly              2-aminoethanoic acid; glycine";

TEST_F(LigandsCommand, PrintsMessagesThenTheSummaryThenTheList) {
  struct Case {
    std::string options;
    std::string out;  // the output up to the list's first line
  } cases[] = {
      // Characters the CAS box does not accept are dropped, as typed keys are.
      {"--cas '56-40-6 x' --method exact", "List contains 1 ligand for  CAS : 56-40-6\n"},
      {"--name gly --cas '56*'",
       "message: Only the ligand names will be matched at the start\n"
       "List contains 1 ligand for  name : gly*  CAS : *56*\n"},
      {"--cas 40-*6 --method exact",
       "message: You cannot use a wildcard * in the middle of a CAS number\n"
       "message: Found no exact match for   CAS : 40-6\n"
       "         Matching at start next\n"
       "List contains 1 ligand for  CAS : *40-6*\n"},
  };
  for (const Case& c : cases) {
    const Output r = orvale(db() + c.options);
    ASSERT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(r.out.rfind(c.out + kGlyLine, 0), 0u) << r.out;
  }
}

TEST_F(LigandsCommand, NothingToSearchAndBadOptions) {
  const Output nothing = orvale(db() + "--name '**'");
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "message: No ligand specification to match !\n\n") << "the summary is left as it was";
  for (const char* bad : {"--method fuzzy", "--class Z", "--class AB", "--edition huge", "--answer maybe", "--formula"})
    EXPECT_EQ(orvale(db() + bad).status, 2) << bad;
  EXPECT_EQ(orvale("ligands --name gly").status, 2) << "--db is required";
}

TEST_F(LigandsCommand, ClassOnlySearch) {
  const Output r = orvale(db() + "--class G");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(std::string("List contains 6 ligands for  class : biological amino acids\n") + kGlyLine, 0), 0u)
      << r.out;
}

}  // namespace
