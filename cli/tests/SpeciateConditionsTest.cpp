// "orvale speciate" with what a .spc file cannot hold, given on the command
// line: a titration's start solution and titrant, the charges and ionic
// strengths, the standard deviations of the constants.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OrvaleRunner.h"
#include "talvex/demodb/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

std::vector<std::string> csvRows(const fs::path& p) { return orvaletest::textLines(orvaletest::fileText(p)); }

class SpeciateConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testsupport::freshTestFolder("orvale-conditions");
    // Glycine as the ligand L- with its two protonation constants.
    std::ofstream(folder / "gly.spc", std::ios::binary)
        << "glycine\r\n2\r\ngly\r\n1.000000\r\n2\r\n9.6, 1, 1\r\n12.0, 1, 2\r\n0\r\n";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string file(const char* name) const { return (folder / name).string(); }

  fs::path folder;
};

TEST_F(SpeciateConditions, TitrationWritesVolumeAndPhFirst) {
  // The zwitterion (1 mmol/L of hydrogen per glycine) in 25 mL, with 0.1 M NaOH.
  const std::string titration = "speciate " + file("gly.spc") +
                                " --mode titration --start-volume 25 --total-h 1 --titrant hydrogen=-100"
                                " --from 0 --to 0.5 --points 11 --ref 1 ";
  const fs::path csv = folder / "t.csv";
  Output r = orvale(titration + "--csv " + csv.string() + " --table percent");
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> rows = csvRows(csv);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "mL,pH,gly,hydrogen,AH,AH2,H-1,status");
  EXPECT_EQ(rows[1].substr(0, 4), "0,6.") << "the zwitterion's own pH" << rows[1];
  EXPECT_EQ(rows[11].substr(0, 5), "0.5,1") << "beyond the equivalence point" << rows[11];
  EXPECT_NE(r.out.find(" mL     pH     gly"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-14.00\t\tH-1"), std::string::npos) << "the water species joined";

  // --pkw sets the water constant; the titrant may name hydrogen by symbol.
  r = orvale("speciate " + file("gly.spc") +
             " --mode titration --start-volume 25 --total-h 1 --titrant H=-100 --pkw 13.78"
             " --from 0 --to 0.5 --points 11 --ref gly --table lg");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("-13.78\t\tH-1"), std::string::npos) << r.out;

  // JSON rows hold the volume and the pH first.
  r = orvale(titration + "--json");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"columns\":[\"mL\",\"pH\",\"gly\""), std::string::npos) << r.out.substr(0, 200);
}

#ifdef ORVALE_DRAWING
TEST_F(SpeciateConditions, TitrationCurveIsDrawn) {
  const std::string titration = "speciate " + file("gly.spc") +
                                " --mode titration --start-volume 25 --total-h 1 --titrant hydrogen=-100"
                                " --from 0 --to 0.5 --points 51 --ref 1 ";
  const fs::path svg = folder / "curve.svg";
  ASSERT_EQ(orvale(titration + "--plot " + svg.string() + " --graph titration").status, 0);
  const std::string text = orvaletest::fileText(svg);
  EXPECT_NE(text.find("mL of titrant"), std::string::npos);
  EXPECT_NE(text.find(">pH<"), std::string::npos);
  // Only a titration has a titration curve.
  EXPECT_EQ(orvale("speciate " + file("gly.spc") + " --mode ph --from 2 --to 12 --points 101 --ref 1 --plot " +
                   svg.string() + " --graph titration")
                .status,
            2);
}
#endif

TEST_F(SpeciateConditions, BadTitrationOptionsAreRefused) {
  const std::string base = "speciate " + file("gly.spc") + " --mode titration --from 0 --to 1 --ref 1 --table percent ";
  struct Case {
    const char* options;
    int status;
  } cases[] = {
      {"--start-volume 25 --total-h 1 --titrant hydrogen=-100 --points 11", 0},
      {"--start-volume 25 --total-h 1 --points 11", 2},                                  // no titrant
      {"--total-h 1 --titrant hydrogen=-100 --points 11", 2},                            // no start volume
      {"--start-volume 25 --total-h 1 --titrant sodium=-100 --points 11", 2},            // no such reactant
      {"--start-volume 25 --total-h 1 --titrant hydrogen --points 11", 2},               // no concentration
      {"--start-volume 25 --total-h one --titrant hydrogen=-100 --points 11", 2},        // not a number
      {"--start-volume 0 --total-h 1 --titrant hydrogen=-100 --points 11", 2},           // no volume
      {"--start-volume 25 --total-h 1 --titrant hydrogen=-100 --points 202", 2},         // too many points
      {"--start-volume 25 --total-h 1 --titrant hydrogen=-100,gly=-1 --points 11", 2},   // negative ligand
      {"--start-volume 25 --total-h 1 --titrant hydrogen=-100 --points 11 --pkw x", 2},  // pKw not a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(orvale(base + c.options).status, c.status);
  }
}

TEST_F(SpeciateConditions, IonicStrengthInTheRun) {
  const std::string sweep =
      "speciate " + file("gly.spc") + " --mode ph --from 2 --to 12 --points 101 --ref 1 --charges -1 ";
  const fs::path csv = folder / "i.csv";
  Output r = orvale(sweep + "--ionic-strength auto --background 0.1 --csv " + csv.string());
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> rows = csvRows(csv);
  EXPECT_EQ(rows[0], "pH,gly,hydrogen,AH,AH2,I,status");
  // At pH 12 99.76 % of the glycine is L-: I = 0.9976e-3 / 2 + 0.1.
  EXPECT_NE(rows[101].find(",0.100498"), std::string::npos) << rows[101];

  r = orvale(sweep + "--reference-ionic-strength 0.1 --ionic-strength 0.5 --temperature 37 --table percent");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Constants at I = 0.100 mol/l corrected to I = 0.500 mol/l (Davies, 37.0 degrees C)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("the Davies equation is unreliable there"), std::string::npos);
  r = orvale(sweep + "--ionic-strength 0.5 --activity pyes --table percent");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("(extended Debye-Hueckel, A = 0.5000, B = 1.5000)"), std::string::npos);
  EXPECT_EQ(r.out.find("unreliable"), std::string::npos);

  const std::string bare = "speciate " + file("gly.spc") + " --mode ph --from 2 --to 12 --points 101 --ref 1 ";
  for (const char* bad : {"--charges -1,2", "--charges x", "--ionic-strength -1", "--ionic-strength many",
                          "--activity debye", "--temperature 200", "--background -0.1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(orvale(bare + bad + " --table percent").status, 2);
  }
}

TEST_F(SpeciateConditions, StandardDeviationsOfThePercentages) {
  const std::string sweep = "speciate " + file("gly.spc") + " --mode ph --from 2 --to 12 --points 101 --ref 1 ";
  const fs::path csv = folder / "sd.csv";
  ASSERT_EQ(orvale(sweep + "--sigma 1=0.1 --csv " + csv.string()).status, 0);
  std::vector<std::string> rows = csvRows(csv);
  EXPECT_EQ(rows[0], "pH,gly,gly sd,hydrogen,AH,AH sd,AH2,AH2 sd,status");
  // At pH 9.6 (point 77) L and HL are equal halves: ln10 x 25 x 0.1 = 5.756 for each.
  EXPECT_EQ(rows[77].substr(0, 4), "9.6,") << rows[77];
  EXPECT_NE(rows[77].find(",5.75"), std::string::npos) << rows[77];
  // No deviations given: no such columns.
  ASSERT_EQ(orvale(sweep + "--csv " + csv.string()).status, 0);
  EXPECT_EQ(csvRows(csv)[0], "pH,gly,hydrogen,AH,AH2,status");
  // JSON has them as well.
  const Output r = orvale(sweep + "--sigma 0.05 --json");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"gly sd\",\"hydrogen\",\"AH\",\"AH sd\""), std::string::npos) << r.out.substr(0, 200);

  for (const char* bad : {"--sigma 3=0.1", "--sigma 1=-0.1", "--sigma x", "--sigma 1=", "--sigma =0.1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(orvale(sweep + bad + " --table percent").status, 2);
  }
}

}  // namespace
