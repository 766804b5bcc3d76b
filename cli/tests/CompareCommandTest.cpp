// "orvale compare": the comparison's clipboard text on the small demo
// database (its first six ligands), the exit statuses and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class CompareCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-compare-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static Output compare(const std::string& options) {
    return orvale("compare --db " + start_.string() + " " + options + " --user Tester --date 'Sunday, 13 December'");
  }
  static fs::path start_;
};
fs::path CompareCommand::start_;

const std::string kHeader = "Recorded for Tester\r\nfrom Orvale on Sunday, 13 December\r\n";

}  // namespace

TEST_F(CompareCommand, HigherOverEveryLigand) {
  // Cu++ over Ni++, K1, aqueous: glycine 8.3?/5.76, alanine 8.15/5.40, aspartic acid 8.9/7.16, glutamic
  // acid 7.85/5.61 (both 1991KSa), histidine 10.16/8.66; cysteine has no Cu++ value.
  const Output r = compare("--metal Cu++ --metal Ni++ --output higher");
  ASSERT_EQ(r.status, 0);
  const std::string blanks8(8, ' ');
  EXPECT_EQ(r.out, kHeader +
                       "Found 5 lg K1 values for Cu++  >  lg K1 values for Ni++ (aqueous)\r\n"
                       "\r\n"
                       "     lg K1     lg K1  SameRef Ligand\r\n"
                       "      Cu++      Ni++\r\n"
                       "     8.3       5.76  " +
                       blanks8 + " C2H5NO2              2-aminoethanoic acid; glycine           \r\n" +
                       "     8.15      5.4   " + blanks8 +
                       " C3H7NO2              (2S)-2-aminopropanoic acid              \r\n" + "     8.9       7.16  " +
                       blanks8 + " C4H7NO4              (2S)-2-aminobutanedioic acid; L-aspartic\r\n" +
                       "     7.85      5.61   1991KSa C5H9NO4              (2S)-2-aminopentanedioic acid"
                       "           \r\n" +
                       "    10.16      8.66  " + blanks8 +
                       " C6H9N3O2             (2S)-2-amino-3-(1H-imidazol-4-yl)propano\r\n");
}

TEST_F(CompareCommand, RatiosOfListedLigandsLargestFirst) {
  // Glycine by its short name: four references with both metals, by falling lg difference.
  const Output r = compare("--metal Cu++ --metal Ni++ --ligand gly --constant K1 --output ratios");
  ASSERT_EQ(r.status, 0);
  // Each line cut to 92 characters: the name's first 40, less its last blank.
  const std::string gly = "C2H5NO2             2-aminoethanoic acid; glycine          \r\n";
  EXPECT_EQ(r.out, kHeader +
                       "Found 4 ratios of K1 values for Cu++ to K1 values for Ni++ (same ref)\r\n"
                       "\r\n"
                       "  Ratio      Ref.  lg K1  lg K1  Ligand\r\n"
                       "    K1              Cu++  Ni++\r\n"
                       "288.698    1966CIa  8.22   5.76  " +
                       gly + "257.297    1993SKa  8.19   5.78  " + gly + "251.439    1947MMa  8.3    5.9   " + gly +
                       "245.714    1950ALa  8.22   5.83  " + gly);
  // The same ligand by its record number.
  EXPECT_EQ(compare("--metal Cu++ --metal Ni++ --ligand 1").out, r.out);
}

TEST_F(CompareCommand, NothingFoundAndBadInput) {
  // Every Ni++/Cu++ ratio of glycine is below 1.
  const Output none = compare("--metal Ni++ --metal Cu++ --ligand gly --output ratios-above-one");
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.out.empty());

  const char* bad[] = {
      "--metal Cu++ --metal Cu++",                   // the same metal twice
      "--metal Cu++ --metal Xx9+",                   // no such metal
      "--metal Cu++",                                // one metal
      "--metal Cu++ --metal Ni++ --output highest",  // no such output
      "--metal Cu++ --metal Ni++ --constant K3",     // no such constant
      "--metal Cu++ --metal Ni++ --medium aqueous",  // a medium is for HIGHER only
      "--metal Cu++ --metal Ni++ --ligand nosuch",   // no such ligand
      "--metal Cu++ --metal Ni++ --bogus",           // no such option
  };
  for (const char* options : bad) {
    const Output r = compare(options);
    EXPECT_EQ(r.status, 2) << options;
    EXPECT_TRUE(r.out.empty()) << options;
  }
}
