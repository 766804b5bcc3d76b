// "orvale fit" as a script runs it: a glycine titration that "orvale speciate"
// computes is refined back to its constants from start values that are off,
// from a CSV curve, from a PyES project the test writes and from the own
// problem file (.spj) that keeps either's titrations; the JSON is read
// by Python; bad input ends with status 2 and a file that cannot be read
// with 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OrvaleRunner.h"
#include "talvex/demodb/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class FitCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testsupport::freshTestFolder("orvale-fit");
    // Glycine (L-) with LH 9.6 and LH2 12.0 at 5 mmol/L, and the same model
    // with the constants 0.6 and 0.5 off.
    std::ofstream(folder / "gly.spc", std::ios::binary)
        << "glycine\r\n2\r\ngly\r\n5.000000\r\n2\r\n9.6, 1, 1\r\n12.0, 1, 2\r\n0\r\n";
    std::ofstream(folder / "start.spc", std::ios::binary)
        << "glycine\r\n2\r\ngly\r\n5.000000\r\n2\r\n9.0, 1, 1\r\n12.5, 1, 2\r\n0\r\n";
    // 25 mL with 15 mmol/L of hydrogen, titrated with 0.1 M NaOH to 4.5 mL.
    const Output r = orvale("speciate " + file("gly.spc") + titration +
                            " --from 0 --to 4.5 --points 91 --ref 1 --csv " + file("sim.csv"));
    ASSERT_EQ(r.status, 0);
    std::istringstream in(orvaletest::fileText(folder / "sim.csv"));
    std::string line;
    std::getline(in, line);
    std::ofstream ph(folder / "curve.csv", std::ios::binary);
    ph << "mL,pH\n";
    while (std::getline(in, line)) {
      const std::size_t first = line.find(','), second = line.find(',', first + 1);
      const double volume = std::stod(line.substr(0, first));
      const double pH = std::stod(line.substr(first + 1, second - first - 1));
      ph << line.substr(0, first) << "," << line.substr(first + 1, second - first - 1) << "\n";
      points.emplace_back(volume, pH);
    }
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string file(const char* name) const { return (folder / name).string(); }

  // Python evaluates `expression` over the document `d`.
  std::string python(const std::string& json, const std::string& expression) const {
    std::ofstream(folder / "doc.json", std::ios::binary) << json;
    std::ofstream(folder / "check.py") << "import json,sys\n"
                                          "def refuse(c): raise ValueError('not JSON: '+c)\n"
                                          "d=json.loads(open(sys.argv[1],'rb').read().decode('utf-8'),"
                                          "parse_constant=refuse)\n"
                                          "print(" +
                                              expression + ")\n";
    const std::string command = "python3 " + file("check.py") + " " + file("doc.json") + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  const std::string titration = " --mode titration --start-volume 25 --total-h 15 --titrant hydrogen=-100";
  const std::string options = " --start-volume 25 --total-h 15 --titrant hydrogen=-100";
  fs::path folder;
  std::vector<std::pair<double, double>> points;
};

TEST_F(FitCommand, RefinesACsvCurveBackToItsConstants) {
  ASSERT_EQ(points.size(), 91u);
  const Output json =
      orvale("fit " + file("start.spc") + " --data " + file("curve.csv") + options + " --emf-sigma 0.001 --json");
  ASSERT_EQ(json.status, 0) << json.out;
  // The pH of the CSV has rounded digits: the constants come back to 1e-3.
  EXPECT_EQ(python(json.out,
                   "[c['name'] for c in d['constants']], [round(c['lg_beta'],3) for c in d['constants']], "
                   "all(c['sigma']<0.01 for c in d['constants']), d['iterations']>1, d['converged'], d['points'], "
                   "len(d['correlation']), d['correlation'][0][0], d['warnings']"),
            "['AH', 'AH2'] [9.6, 12.0] True True True 91 2 1 []");

  // The text names the same values; --refine takes one constant by formula,
  // the other by number.
  const Output text = orvale("fit " + file("start.spc") + " --data " + file("curve.csv") + options + " --refine AH,2");
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Converged after"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("AH2                   12.0000"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("correlation"), std::string::npos) << text.out;

  // --save writes the problem with the refined constants.
  ASSERT_EQ(
      orvale("fit " + file("start.spc") + " --data " + file("curve.csv") + options + " --save " + file("refined.spj"))
          .status,
      0);
  const std::string saved = orvaletest::fileText(folder / "refined.spj");
  EXPECT_NE(saved.find("9.6000"), std::string::npos) << saved;
  // It keeps the curve with its start solution and titrant: refined again
  // from the file alone, the constants stay where they are.
  const Output again = orvale("fit " + file("refined.spj") + " --json");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(python(again.out, "[round(c['lg_beta'],3) for c in d['constants']], d['points'], d['iterations']<=2"),
            "[9.6, 12.0] 91 True");
}

TEST_F(FitCommand, RefinesFromAPyesProjectsTitrations) {
  // The same titration as emf (E0 400 mV, 59.16 mV per decade) in a PyES 2
  // project of the model at the start values, ticked for both constants.
  std::ostringstream view;
  view.precision(17);
  std::string volumes, emfs, flags, zeros;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string row = (i ? ", \"" : "\"") + std::to_string(i) + "\": ";
    std::ostringstream v, e;
    v.precision(17);
    e.precision(17);
    v << points[i].first;
    e << 400.0 - 59.16 * points[i].second;
    volumes += row + v.str();
    emfs += row + e.str();
    flags += row + "false";
    zeros += row + "0.0";
  }
  std::ofstream(folder / "gly.json", std::ios::binary)
      << "{\"check\": \"PyES project file --- DO NOT MODIFY THIS LINE!\", \"nc\": 2, \"ns\": 3, \"np\": 0, "
         "\"emode\": true, \"imode\": 0, \"ris\": 0.0, \"a\": 0.5, \"b\": 1.5, \"c0\": 0.0, \"c1\": 0.0, "
         "\"d0\": 0.0, \"d1\": 0.0, \"e0\": 0.0, \"e1\": 0.0, \"dmode\": 2, \"v0\": 25.0, \"initv\": 25.0, "
         "\"vinc\": 0.05, \"nop\": 91.0, \"c0back\": 0.0, \"ctback\": 0.0, \"ind_comp\": 0, \"initialLog\": 0.0, "
         "\"finalLog\": 0.0, \"logInc\": 0.0, \"cback\": 0.0, "
         "\"potentiometry_data\": {\"weightsMode\": 0, \"beta_refine_flags\": [true, true, false], "
         "\"conc_refine_flags\": [[false], [false]], \"electrode_refine_flags\": [[false], [false], [false], "
         "[false]], \"titrations\": [{\"titrationName\": \"gly\", \"pxRange\": [], \"e0\": 400.0, "
         "\"slope\": 59.16, \"ja\": 0.0, \"jb\": 0.0, \"eSigma\": 0.05, \"electroActiveComponent\": 1, "
         "\"vSigma\": 0.0, \"initialVolume\": 25.0, \"c0back\": 0.0, \"ctback\": 0.0, \"titrationView\": {\"0\": {"
      << flags << "}, \"1\": {" << volumes << "}, \"2\": {" << emfs << "}, \"3\": {" << zeros << "}, \"4\": {" << zeros
      << "}, \"pX\": {" << zeros
      << "}}, \"concView\": {\"C0\": {\"gly\": 0.005, \"H\": 0.015}, \"CT\": {\"gly\": 0.0, \"H\": -0.1}, "
         "\"Sigma C0\": {\"gly\": 0.0, \"H\": 0.0}, \"Sigma CT\": {\"gly\": 0.0, \"H\": 0.0}}}]}, "
         "\"compModel\": {\"Name\": {\"0\": \"gly\", \"1\": \"H\"}, \"Charge\": {\"0\": -1, \"1\": 1}}, "
         "\"concModel\": {\"C0\": {\"gly\": 0.005, \"H\": 0.015}, \"CT\": {\"gly\": 0.0, \"H\": -0.1}, "
         "\"Sigma C0\": {\"gly\": 0.0, \"H\": 0.0}, \"Sigma CT\": {\"gly\": 0.0, \"H\": 0.0}}, "
         "\"speciesModel\": {\"Ignored\": {\"0\": false, \"1\": false, \"2\": false}, "
         "\"Name\": {\"0\": \"(gly)(H)\", \"1\": \"(gly)(H)2\", \"2\": \"(OH)\"}, "
         "\"LogB\": {\"0\": 9.0, \"1\": 12.5, \"2\": -14.0}, \"Sigma\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, "
         "\"Ref. Ionic Str.\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, \"CGF\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, "
         "\"DGF\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, \"EGF\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, "
         "\"gly\": {\"0\": 1, \"1\": 1, \"2\": 0}, \"H\": {\"0\": 1, \"1\": 2, \"2\": -1}, "
         "\"Ref. Comp.\": {\"0\": \"gly\", \"1\": \"gly\", \"2\": \"H\"}}, "
         "\"solidSpeciesModel\": {\"Ignored\": {}, \"Name\": {}, \"LogKs\": {}, \"Sigma\": {}, "
         "\"Ref. Ionic Str.\": {}, \"CGF\": {}, \"DGF\": {}, \"EGF\": {}, \"gly\": {}, \"H\": {}, "
         "\"Ref. Comp.\": {}}}";
  const Output r = orvale("fit " + file("gly.json") + " --json");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(python(r.out, "[(c['name'], round(c['lg_beta'],3)) for c in d['constants']], d['points']"),
            "[('AH', 9.6), ('AH2', 12.0)] 91");

  // Converted to the own problem file, the titration, its ticks and the
  // start values come along: the fit prints what it printed from the project.
  ASSERT_EQ(orvale("convert " + file("gly.json") + " " + file("gly.spj")).status, 0);
  const Output own = orvale("fit " + file("gly.spj") + " --json");
  ASSERT_EQ(own.status, 0) << own.out;
  EXPECT_EQ(own.out, r.out);

  // Saved again as a PyES project, the titration is still there to refine from.
  ASSERT_EQ(orvale("fit " + file("gly.json") + " --save " + file("again.json")).status, 0);
  const Output again = orvale("fit " + file("again.json") + " --json");
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(python(again.out, "[round(c['lg_beta'],3) for c in d['constants']], d['iterations']<=3"),
            "[9.6, 12.0] True");
}

TEST_F(FitCommand, BadInputEndsWithTwoAndUnreadableFilesWithOne) {
  std::ofstream(folder / "back.csv", std::ios::binary) << "mL,pH\n0,2.2\n0.2,2.3\n0.1,2.4\n0.3,2.5\n";
  std::ofstream(folder / "few.csv", std::ios::binary) << "mL,pH\n0,2.2\n0.2,2.3\n";
  std::ofstream(folder / "bad.csv", std::ios::binary) << "volume;pH\n0;2.2\n";
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"fit " + file("start.spc") + " --data " + file("back.csv") + options, 2},
      {"fit " + file("start.spc") + " --data " + file("few.csv") + options, 2},
      {"fit " + file("start.spc") + " --data " + file("curve.csv") + options + " --refine AH9", 2},
      {"fit " + file("start.spc") + " --data " + file("curve.csv") + options + " --e0 x", 2},
      {"fit " + file("start.spc") + " --data " + file("curve.csv") + options + " --refine E0", 2},
      {"fit " + file("start.spc") + " --data " + file("curve.csv") + " --start-volume 25", 2},
      {"fit " + file("start.spc"), 2},
      {"fit", 2},
      {"fit " + file("start.spc") + " --data " + file("bad.csv") + options, 1},
      {"fit " + file("start.spc") + " --data " + file("missing.csv") + options, 1},
      {"fit " + file("missing.spc") + " --data " + file("curve.csv") + options, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(orvale(c.arguments).status, c.status) << c.arguments;
}

}  // namespace
