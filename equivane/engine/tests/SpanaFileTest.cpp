// Spana data files: every form the format allows read, kept and written back
// unchanged; bad input refused with file, line and what was expected; the
// published hydrolysis files opened, computed against an independent
// calculation and saved back byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IndependentSolver.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileDiagrams.h"

namespace fs = std::filesystem;

namespace equivane {
namespace {

// Reads the whole file in binary so that CRLF endings reach the byte-for-byte comparison
// unchanged; a file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shared real files, when they are beside the repository (or where
// ORVALE_SHARED_DIR points).
fs::path sharedSpanaFolder() {
  // The environment variable, when set, wins over the compiled-in ORVALE_SHARED_DIR; either way
  // the files are looked for under formats/spana/files.
  const char* env = std::getenv("ORVALE_SHARED_DIR");
  return fs::path(env ? env : ORVALE_SHARED_DIR) / "formats" / "spana" / "files";
}

// Every fixture is also left as a seed of the reader's fuzz target.
void keepAsSeed(const std::string& name, const std::string& text) {
  // The error_code form keeps a folder that cannot be created from throwing; the write below then
  // simply writes nothing and the test goes on.
  std::error_code ec;
  fs::create_directories(SPANA_FUZZ_SEED_DIR, ec);
  // Binary mode keeps the CRLF endings of the fixture; a seed of the same name is overwritten on
  // each run.
  std::ofstream(fs::path(SPANA_FUZZ_SEED_DIR) / (name + ".dat"), std::ios::binary) << text;
}

// Three components, the last a solid component; complexes, a gas, solids,
// comments, and every concentration option.
const std::string kSystem =
    " 4, 5, 2, 1,   /three components and a solid one, t= 25\r\n"
    "H+\r\n"
    "Cu 2+   / the metal\r\n"
    "NH3\r\n"
    "C(s)\r\n"
    "NH4 +        ,  9.24   1  0  1  0\r\n"
    "Cu(NH3) 2+   ,  4.04   0  1  1  0   / a comment after the numbers\r\n"
    "Cu(NH3)2 2+  ,  7.47\r\n"
    "   0  1  2  0\r\n"
    "Cu(OH) +     , -7.64  -1  1  0  0\r\n"
    "NH3 (g)      , -1.76   0  0  1  0\r\n"
    "CuO (s)      , -7.63  -2  1  0  0\r\n"
    "Cu(OH)2 (s)  , -8.68D0 -2 1 0 0\r\n";

// One form of the plot line with the concentration lines that suit it, and what the reader is
// expected to make of them; an empty y, x or main means the form names no such component.
struct PlotForm {
  const char* name;
  const char* plot;
  const char* concentrations;  // H+, Cu 2+, NH3, C(s)
  SpanaDiagram diagram;
  const char* y;
  const char* x;
  const char* main;
  // Expected values of plot->eh, plot->hasYRange and plot->oneArea.has_value() after reading.
  bool eh, yRange, oneArea;
};

// Later tests pick entries by index (0 fraction, 1 log, 2 logc, 3 solubility, 5 relative, 6
// calculatedph, 7 predominance, 9 eh), so reordering this table changes what they test.
const PlotForm kPlotForms[] = {
    {"fraction", "Cu 2+, H+,", "LAV, 0 -14\r\nT, 1.0E-3\r\nLA, -2\r\nT, 0.1\r\n", SpanaDiagram::Fraction, "Cu 2+", "H+",
     "", false, false, false},
    {"log", "L, -12, 0, H+,", "LAV, 2 -12\r\nT, 1e-3\r\nT, 0.01\r\nT, 0\r\n", SpanaDiagram::Logarithmic, "", "H+", "",
     false, true, false},
    {"logc", "LC, NH3", "LA, -7\r\nT, 1e-3\r\nLTV, -5 0\r\nT, 0\r\n", SpanaDiagram::Logarithmic, "", "NH3", "", false,
     false, false},
    {"solubility", "S, H+", "LAV, -4 -14\r\nT, 0.01\r\nT, 0.01\r\nT, 0\r\n", SpanaDiagram::Solubility, "", "H+", "",
     false, false, false},
    {"logsolubility", "LS, -10, 0, H+", "LAV, -4 -14\r\nT, 0.01\r\nT, 0.01\r\nT, 0\r\n", SpanaDiagram::Solubility, "",
     "H+", "", false, true, false},
    {"relative", "R, NH3, H+", "LAV, -4 -14\r\nT, 0.01\r\nT, 0.01\r\nT, 0\r\n", SpanaDiagram::Relative, "NH3", "H+", "",
     false, false, false},
    {"calculatedph", "pH, NH3", "T, 0\r\nT, 1e-3\r\nTV, 0 0.1\r\nT, 0\r\n", SpanaDiagram::CalculatedPh, "", "NH3", "",
     false, false, false},
    {"predominance", "NH3, H+, Cu 2+,", "LAV, 0 -14\r\nT, 1e-3\r\nLTV, -6 0\r\nT, 0\r\n", SpanaDiagram::Predominance,
     "NH3", "H+", "Cu 2+", false, false, false},
    {"onearea", "ONE AREA, CuO (s), NH3, H+, Cu 2+", "LAV, 0 -14\r\nT, 1e-3\r\nLAV, -6 0\r\nT, 0\r\n",
     SpanaDiagram::Predominance, "NH3", "H+", "Cu 2+", false, false, true},
    {"eh", "EH, Cu 2+, H+", "LAV, 0 -14\r\nT, 1e-3\r\nLA, -2\r\nT, 0\r\n", SpanaDiagram::Fraction, "Cu 2+", "H+", "",
     true, false, false},
};

// Each piece already ends in CRLF except the plot line, so the whole fixture is CRLF throughout
// and a faithful writer must reproduce it exactly.
std::string fixtureText(const PlotForm& f) {
  return kSystem + f.plot + "\r\n" + f.concentrations + "Copper and ammonia\r\n/ a line after the title\r\n";
}

TEST(SpanaFileTest, ReadsEveryFormKeepsItAndWritesItBackUnchanged) {
  for (const PlotForm& f : kPlotForms) {
    SCOPED_TRACE(f.name);
    const std::string text = fixtureText(f);
    keepAsSeed(f.name, text);
    SpanaSystem s;
    // The second read runs only to build the failure message, after the first has already failed.
    ASSERT_TRUE(readSpanaText(text, "fixture.dat", s)) << readSpanaText(text, "fixture.dat", s).message;
    EXPECT_EQ(s.header.comment, "/three components and a solid one, t= 25");
    ASSERT_EQ(s.components.size(), 4u);
    EXPECT_EQ(s.components[1].name, "Cu 2+");
    // One solid component means the last one, index 3 (C(s)), is solid and index 2 (NH3) is not.
    EXPECT_EQ(s.solidComponents, 1);
    EXPECT_TRUE(s.isSolidComponent(3));
    EXPECT_FALSE(s.isSolidComponent(2));
    ASSERT_EQ(s.complexes.size(), 5u);
    EXPECT_EQ(s.complexes[2].name, "Cu(NH3)2 2+");  // its numbers on the next line
    EXPECT_EQ(s.complexes[2].coefficients, (std::vector<double>{0, 1, 2, 0}));
    EXPECT_DOUBLE_EQ(s.complexes[2].lgK, 7.47);
    // Index 4 is "NH3 (g)", the gas among the complexes.
    EXPECT_TRUE(isSpanaGas(s.complexes[4].name));
    ASSERT_EQ(s.solids.size(), 2u);
    EXPECT_DOUBLE_EQ(s.solids[1].lgK, -8.68);  // Fortran's D exponent
    ASSERT_TRUE(s.plot);
    EXPECT_EQ(s.plot->diagram, f.diagram);
    EXPECT_EQ(s.plot->yComponent, f.y);
    EXPECT_EQ(s.plot->xComponent, f.x);
    EXPECT_EQ(s.plot->mainComponent, f.main);
    EXPECT_EQ(s.plot->eh, f.eh);
    EXPECT_EQ(s.plot->hasYRange, f.yRange);
    EXPECT_EQ(s.plot->oneArea.has_value(), f.oneArea);
    ASSERT_EQ(s.concentrations.size(), 4u);
    EXPECT_EQ(s.title, "Copper and ammonia");
    EXPECT_EQ(s.trailing, (std::vector<std::string>{"/ a line after the title"}));
    std::string again;
    // Writing back the unchanged system must give the very bytes that were read, comments and line
    // splits included.
    ASSERT_TRUE(spanaText(s, again));
    EXPECT_EQ(again, text);
  }
  // One system is reused: each read replaces what the previous read left in it.
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[7]), "f.dat", s));
  // The predominance form gives no y range, so yMin stays at 0.
  EXPECT_DOUBLE_EQ(s.plot->yMin, 0.0);
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[1]), "f.dat", s));
  // "L, -12, 0" supplies the y range, yMin -12 and yMax 0.
  EXPECT_DOUBLE_EQ(s.plot->yMin, -12.0);
  EXPECT_DOUBLE_EQ(s.plot->yMax, 0.0);
  EXPECT_EQ(s.concentrations[0].kind, SpanaConcentrationKind::LogActivityVaried);
  // low and high keep the file's order (2 then -12) even though low is above high.
  EXPECT_DOUBLE_EQ(s.concentrations[0].low, 2.0);
  EXPECT_DOUBLE_EQ(s.concentrations[0].high, -12.0);
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[6]), "f.dat", s));
  EXPECT_EQ(s.concentrations[2].kind, SpanaConcentrationKind::TotalVaried);
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[2]), "f.dat", s));
  EXPECT_EQ(s.concentrations[0].kind, SpanaConcentrationKind::LogActivity);
  EXPECT_EQ(s.concentrations[2].kind, SpanaConcentrationKind::LogTotalVaried);
}

// Only edited entries are reformatted; untouched lines are written back as they were read.
TEST(SpanaFileTest, AChangedEntryIsWrittenAfreshAndTheOthersKeepTheirLines) {
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[0]), "f.dat", s));
  // Index 1 is Cu(NH3) 2+, the line carrying a trailing comment; after the edit its line is
  // expected without that comment.
  s.complexes[1].lgK = 4.5;  // the line with a comment
  s.solids.push_back({"Cu(OH)2 (am)", -9.0, {-2, 1, 0, 0}, {}});
  s.concentrations[1].low = 2e-3;
  s.title = "Changed";
  std::string text;
  ASSERT_TRUE(spanaText(s, text));
  // The solid count in the header follows the added solid (2 becomes 3) while the header comment
  // is kept.
  EXPECT_NE(text.find(" 4, 5, 3, 1,   /three components and a solid one, t= 25\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Cu 2+   / the metal\r\n"), std::string::npos);
  // The untouched complex keeps its numbers on a second line.
  EXPECT_NE(text.find("Cu(NH3)2 2+  ,  7.47\r\n   0  1  2  0\r\n"), std::string::npos);
  // Rewritten entries have the name padded to 20 columns before the comma, as here and in the
  // added solid below.
  EXPECT_NE(text.find("Cu(NH3) 2+          ,  4.5       0  1  1  0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Cu(OH)2 (am)        , -9        -2  1  0  0\r\n"), std::string::npos) << text;
  // The edited total is written as 0.002, not in exponent form.
  EXPECT_NE(text.find("T,  0.002\r\n"), std::string::npos) << text;
  // The new title replaces the old one and the line after it is kept.
  EXPECT_NE(text.find("\r\nChanged\r\n/ a line after the title\r\n"), std::string::npos);
  SpanaSystem again;
  ASSERT_TRUE(readSpanaText(text, "again.dat", again));
  EXPECT_DOUBLE_EQ(again.complexes[1].lgK, 4.5);
  ASSERT_EQ(again.solids.size(), 3u);
  EXPECT_EQ(again.solids[2].coefficients, (std::vector<double>{-2, 1, 0, 0}));
  EXPECT_DOUBLE_EQ(again.concentrations[1].low, 2e-3);
  // A long lg K keeps a blank before the coefficients (found by the fuzz target).
  s.solids[0].lgK = -7.6311111;
  ASSERT_TRUE(spanaText(s, text));
  EXPECT_NE(text.find("CuO (s)             , -7.6311111 -2  1  0  0\r\n"), std::string::npos) << text;
  ASSERT_TRUE(readSpanaText(text, "again.dat", again));
  EXPECT_EQ(again.solids[0].coefficients, (std::vector<double>{-2, 1, 0, 0}));
  // What cannot be written is refused, not written damaged.
  s.components[2].name = "NH3, free";
  EXPECT_FALSE(spanaText(s, text));
  // The name is restored first so that the only fault left is the short coefficient list.
  s.components[2].name = "NH3";
  s.complexes[0].coefficients.pop_back();
  const SpanaOutcome refused = spanaText(s, text);
  EXPECT_FALSE(refused);
  // With four components NH4 + needs four coefficients; after the pop it has three, and the
  // message names the entry and the count.
  EXPECT_NE(refused.message.find("'NH4 +' has 3 coefficients"), std::string::npos) << refused.message;
}

TEST(SpanaFileTest, BadInputNamesTheFileTheLineAndWhatWasExpected) {
  const std::string good = fixtureText(kPlotForms[0]);
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Returns the first `lines` CRLF-terminated lines of the good text; cut(3) keeps the header, H+
  // and Cu 2+, so component 3 is missing, and cut(7) stops after the second complex.
  auto cut = [&](int lines) {
    std::string out;
    std::size_t pos = 0;
    for (int i = 0; i < lines; ++i) {
      const std::size_t end = good.find("\r\n", pos);
      out += good.substr(pos, end + 2 - pos);
      pos = end + 2;
    }
    return out;
  };
  // Replaces the first occurrence only; `from` has to be present, since a not-found position makes
  // std::string::replace throw out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const Case cases[] = {
      {"empty", "", "bad.dat: the file is empty; expected the numbers of components"},
      {"only blanks", "\r\n  \r\n", "bad.dat: the file is empty"},
      {"letters in the counts", "two, 1, 0\r\n",
       "bad.dat, line 1: expected the numbers of components, complexes, solids and solid components (NA, NX, NF, "
       "SOLIDC), found 'two'"},
      {"no components", " 0, 1, 0, 0,\r\n", "bad.dat, line 1: expected between 1 and 100 components, found 0"},
      {"too many solid components", " 2, 0, 0, 3,\r\nH+\r\nX\r\n",
       "line 1: expected between 0 and 2 solid components, found 3"},
      {"truncated in the components", cut(3), "bad.dat: expected the name of component 3, found the end of the file"},
      {"truncated in the complexes", cut(7),
       "bad.dat: expected complex 3 of 5 (name, lg K and 4 coefficients), found the end of the file"},
      {"letters for a number", replaced("-7.64", "-7.6x"),
       "bad.dat, line 10: expected lg K and 4 coefficients of 'Cu(OH) +', found '-7.6x'"},
      {"a coefficient short", replaced("-1  1  0  0", "-1  1  0"),
       "bad.dat, line 11: expected lg K and 4 coefficients of 'Cu(OH) +', found 'NH3'"},
      {"a count too high", replaced(" 4, 5, 2, 1,", " 4, 5, 3, 1,"),
       "bad.dat, line 14: expected lg K and 4 coefficients of 'Cu 2+', found 'H+'"},
      {"a count too low", replaced(" 4, 5, 2, 1,", " 4, 5, 1, 1,"), "bad.dat, line 13: expected the plot line"},
      {"a component missing from the concentrations", replaced("LA, -2\r\nT, 0.1\r\n", "LA, -2\r\n"),
       "bad.dat, line 18: expected the concentration of 'C(s)' (T, TV, LTV, LA or LAV and its values), found "
       "'Copper and ammonia'"},
      {"a varied concentration without its end", replaced("LAV, 0 -14", "LAV, 0"),
       "expected the low and high values of 'H+', found 'T'"},
      {"a plot naming no component", replaced("Cu 2+, H+,", "Zn 2+, H+,"),
       "bad.dat, line 14: expected the plot line: a component, L, LC, S, LS, R or pH/pe and the x-axis component"},
      {"a name twice", replaced("NH3\r\n", "H+\r\n"),
       "bad.dat, line 4: expected a new component name, found 'H+' a second time"},
      {"a binary file", std::string("\x01\x02\0\x03", 4), "bad.dat: expected a text file"},
  };
  // Each case first loads the good system, then reads the bad text into the same object, which
  // checks that a failed read leaves the system untouched.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seed names take the case text as it stands, blanks included.
    keepAsSeed(std::string("bad-") + c.what, c.text);
    SpanaSystem s;
    ASSERT_TRUE(readSpanaText(good, "good.dat", s));
    const SpanaOutcome outcome = readSpanaText(c.text, "bad.dat", s);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    // The system that was open stays as it was.
    EXPECT_EQ(s.title, "Copper and ammonia");
    EXPECT_EQ(s.components.size(), 4u);
  }
}

TEST(SpanaFileTest, RefusesToCalculateWhatItKeepsButCannotDraw) {
  struct Case {
    int form;
    const char* message;
  };
  // Forms 5 and 9 are the relative and Eh plots; both read and keep fine but cannot be computed.
  for (const Case& c : {Case{5, "f.dat: relative diagrams (R) are kept in the file but not calculated"},
                        Case{9, "f.dat: Eh diagrams are kept in the file but not calculated"}}) {
    SpanaSystem s;
    ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[c.form]), "f.dat", s));
    SpanaSweepResult r;
    const SpanaOutcome outcome = computeSpanaSweep(s, "f.dat", {}, r);
    EXPECT_FALSE(outcome);
    // Only the start of the message is compared, so more detail may follow it.
    EXPECT_EQ(outcome.message.substr(0, std::string(c.message).size()), c.message);
  }
  SpanaSystem s;
  // A file of the system alone, with LF endings: the counts, components and one complex, and
  // neither plot line nor concentrations.
  ASSERT_TRUE(readSpanaText(" 2, 1, 0, 0,   /DATABASE (HYDRA)\nH+\nTiO 2+\nOH -, -14, -1, 0\n", "db.dat", s));
  EXPECT_FALSE(s.plot);
  SpanaSweepResult r;
  const SpanaOutcome outcome = computeSpanaSweep(s, "db.dat", {}, r);
  EXPECT_EQ(outcome.message, "db.dat: the file holds a chemical system only (no plot line and no concentrations)");
  // A varied concentration off the axis.
  ASSERT_TRUE(readSpanaText(kSystem + "Cu 2+, H+\r\nLAV, 0 -14\r\nTV, 0 1e-3\r\nT, 0.01\r\nT, 0\r\n", "v.dat", s));
  EXPECT_EQ(computeSpanaSweep(s, "v.dat", {}, r).message,
            "v.dat: the concentration of 'Cu 2+' is varied but is not the x axis");
}

// ---- calculation ----

// The point as the independent calculation takes it: fixed free
// concentrations or totals per component, the complexes without gases, and
// each solid's saturation as a solubility product.
testing::PointSolution independentPoint(const SpanaSystem& s, const std::vector<bool>& fixed,
                                        const std::vector<double>& freeOrTotal) {
  // Gases are left out of nu and lgBeta, so species index j in the result counts only non-gas
  // complexes; callers must skip gases the same way to line up with it.
  testing::EquilibriumPoint p;
  p.n = static_cast<int>(s.components.size());
  p.fixed = fixed;
  p.freeOrTotal = freeOrTotal;
  for (const SpanaReaction& r : s.complexes) {
    if (isSpanaGas(r.name)) continue;
    p.nu.push_back(r.coefficients);
    p.lgBeta.push_back(r.lgK);
  }
  for (const SpanaReaction& r : s.solids) {
    p.mu.push_back(r.coefficients);
    // The solubility product handed over is the file's lg K with its sign flipped, e.g. CuO (s) at
    // -7.63 gives 7.63.
    p.lgSP.push_back(-r.lgK);
  }
  return testing::solveIndependently(p);
}

// The fraction diagram of a two-component file (H+ on the axis, the metal's
// total fixed) against the independent calculation at every point.
void expectFractionsAgree(const SpanaSystem& s, const std::string& name, int points) {
  SpanaSweepResult r;
  SpanaSweepOptions options;
  options.points = points;
  const SpanaOutcome outcome = computeSpanaSweep(s, name, options, r);
  ASSERT_TRUE(outcome) << outcome.message;
  ASSERT_EQ(r.failedPoints(), 0);
  // m = 1 - h assumes exactly two components, H+ at 0 or 1 and the metal at the other index.
  const int h = s.componentIndex("H+");
  const int m = 1 - h;
  // The metal's total is the value of its T line, kept in low.
  const double total = s.concentrations[static_cast<std::size_t>(m)].low;
  for (int i = 0; i < points; ++i) {
    std::vector<bool> fixed(2);
    std::vector<double> values(2);
    fixed[static_cast<std::size_t>(h)] = true;
    // x is pH, so the fixed free H+ is 10^-x; pH 7 gives 1e-7.
    values[static_cast<std::size_t>(h)] = std::pow(10.0, -r.x[static_cast<std::size_t>(i)]);
    values[static_cast<std::size_t>(m)] = total;
    const testing::PointSolution ind = independentPoint(s, fixed, values);
    ASSERT_TRUE(ind.ok) << name << " point " << i;
    // Expected fractions by name: the free metal, complexes, solids.
    std::vector<std::pair<std::string, double>> expected;
    // The expected list is built in the order the sweep gives its series: the free metal, then
    // complexes holding the metal in file order, then solids holding it.
    expected.emplace_back(s.components[static_cast<std::size_t>(m)].name,
                          ind.free[static_cast<std::size_t>(m)] / total);
    std::size_t j = 0;
    for (const SpanaReaction& c : s.complexes) {
      if (isSpanaGas(c.name)) continue;
      if (c.coefficients[static_cast<std::size_t>(m)] > 0)
        expected.emplace_back(c.name, c.coefficients[static_cast<std::size_t>(m)] * ind.species[j] / total);
      ++j;
    }
    for (std::size_t k = 0; k < s.solids.size(); ++k)
      if (s.solids[k].coefficients[static_cast<std::size_t>(m)] > 0)
        expected.emplace_back(s.solids[k].name,
                              s.solids[k].coefficients[static_cast<std::size_t>(m)] * ind.solid[k] / total);
    ASSERT_EQ(expected.size(), r.series.size()) << name;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(r.series[k].name, expected[k].first);
      // The fractions must agree within 0.001 absolute at every point.
      EXPECT_NEAR(r.series[k].y[static_cast<std::size_t>(i)], expected[k].second, 1e-3)
          << name << " at pH " << r.x[static_cast<std::size_t>(i)] << ": " << expected[k].first;
    }
  }
}

TEST(SpanaFileTest, SharedFilesOpenComputeAndSaveBackUnchanged) {
  const fs::path folder = sharedSpanaFolder();
  // Without the shared folder the test is skipped, not failed.
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no shared Spana files at " << folder << ": skipped";
  int files = 0;
  // The process id keeps concurrent runs from writing into the same temporary folder.
  const fs::path out = fs::temp_directory_path() / ("spana-test-" + std::to_string(::getpid()));
  fs::create_directories(out);
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".dat") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    SpanaSystem s;
    const SpanaOutcome read = readSpanaFile(entry.path().string(), s);
    ASSERT_TRUE(read) << read.message;
    ASSERT_TRUE(saveSpanaFile((out / name).string(), s));
    // Saving must reproduce the original file byte for byte.
    EXPECT_EQ(readBytes(out / name), readBytes(entry.path()));
    // A file of the system alone can still be read and saved, but has no sweep to check.
    if (!s.plot) continue;  // the system only: nothing to draw
    expectFractionsAgree(s, name, 141);
  }
  fs::remove_all(out);
  // The shared folder is expected to hold exactly 20 .dat files.
  EXPECT_EQ(files, 20);
}

// A system written here (the same kind the shared files hold, and with
// three components): fractions against the independent calculation.
TEST(SpanaFileTest, FractionsAgreeWithAnIndependentCalculation) {
  // LF endings, two components, seven complexes and two solids with no solid component, H+ varied
  // from 0 to 14 and copper fixed at 1e-3.
  const std::string copper =
      " 2, 7, 2, 0,\n"
      "H+\nCu 2+\n"
      "Cu(OH) +, -7.64, -1, 1\nCu(OH)2, -16.24, -2, 1\nCu(OH)3 -, -26.65, -3, 1\nCu(OH)4 2-, -39.7, -4, 1\n"
      "Cu2(OH) 3+, -6.41, -1, 2\nCu2(OH)2 2+, -10.55, -2, 2\nCu3(OH)4 2+, -21.2, -4, 3\n"
      "CuO (s), -7.63, -2, 1\nCu(OH)2 (s), -8.68, -2, 1\n"
      "Cu 2+, H+,\nLAV, 0 -14\nT, 1.0E-3\nCopper at a millimole\n";
  keepAsSeed("copper", copper);
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(copper, "copper.dat", s));
  expectFractionsAgree(s, "copper.dat", 141);
  // CuO(s) is present from where -7.63 + lg 1e-3 + 2 pH = 0, pH 5.315 (the metal is nearly all free there),
  // to the end: 51 points 0.28 apart put its band from 5.32.
  SpanaSweepResult r;
  // Default options, the 51 points of the comment above.
  ASSERT_TRUE(computeSpanaSweep(s, "copper.dat", {}, r));
  // CuO (s) is the only solid given a band here.
  ASSERT_EQ(r.solidBands.size(), 1u);
  EXPECT_EQ(r.solidBands[0].name, "CuO (s)");
  EXPECT_NEAR(r.solidBands[0].from, 5.32, 1e-9);
  EXPECT_NEAR(r.solidBands[0].to, 14.0, 1e-9);
}

// Form 3 varies H+ from LAV -4 to -14 (pH 4 to 14) with 0.01 each of copper and NH3 and C(s) at 0.
TEST(SpanaFileTest, LogarithmicAndSolubilityDiagramsOfTheirFile) {
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[3]), "s.dat", s));  // S, H+ with NH3 and Cu
  SpanaSweepResult r;
  SpanaSweepOptions options;
  options.points = 11;
  ASSERT_TRUE(computeSpanaSweep(s, "s.dat", options, r));
  // The solubility form is computed as lg S with pH on the x axis.
  EXPECT_EQ(r.kind, DiagramKind::LgS);
  EXPECT_EQ(r.xTitle, "pH");
  ASSERT_EQ(r.series.size(), 2u);
  // The series are the dissolved totals of copper and NH3; neither H+ on the axis nor the solid
  // component C(s) gets one.
  EXPECT_EQ(r.series[0].name, "Cu 2+");
  EXPECT_EQ(r.series[1].name, "NH3");
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    std::vector<bool> fixed{true, false, false, true};
    // H+ and C(s) are fixed free values, C(s) at 1.0, while copper and NH3 are totals of 0.01.
    const testing::PointSolution ind = independentPoint(s, fixed, {std::pow(10.0, -r.x[i]), 0.01, 0.01, 1.0});
    ASSERT_TRUE(ind.ok);
    // The dissolved copper: free and in each complex.
    double cu = ind.free[1];
    std::size_t j = 0;
    for (const SpanaReaction& c : s.complexes) {
      if (isSpanaGas(c.name)) continue;
      // Dissolved copper counts each non-gas complex by its copper coefficient; the solids are
      // left out.
      cu += c.coefficients[1] * ind.species[j++];
    }
    // The sweep's value is the base-10 log of that dissolved total.
    EXPECT_NEAR(r.series[0].y[i], std::log10(cu), 1e-3) << "pH " << r.x[i];
  }
  EXPECT_FALSE(r.solidBands.empty());
  // Logarithmic: every free component but the axis, every complex but the gas.
  ASSERT_TRUE(readSpanaText(fixtureText(kPlotForms[1]), "l.dat", s));
  ASSERT_TRUE(computeSpanaSweep(s, "l.dat", options, r));
  EXPECT_EQ(r.kind, DiagramKind::Lg);
  std::vector<std::string> names;
  for (const SpanaSeries& series : r.series) names.push_back(series.name);
  // C(s) is absent as well, being a solid component.
  EXPECT_EQ(names, (std::vector<std::string>{"Cu 2+", "NH3", "NH4 +", "Cu(NH3) 2+", "Cu(NH3)2 2+", "Cu(OH) +"}));
  EXPECT_TRUE(r.hasYRange);
}

}  // namespace
}  // namespace equivane
