// The comparison of two metals on the demo database: the number helpers, the
// HIGHER and ratio outputs for Cu++ and Ni++ worked out by hand from
// data/demo, the ligand-list restriction, the refusals, Abort and Cancel, the
// clipboard text, and the questions asked before the window opens.
#include "talvex/calc/CompareMets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/session/OpenedDatabase.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/spec/Specifications.h"

namespace talvex::calc {
namespace {

namespace fs = std::filesystem;
using spec::ListKind;

// Demo numbers: ligand records and metal numbers.
constexpr int kGly = 1, kNh3 = 19, kAha = 42, kDmg = 43;
constexpr int kNi = 18, kCu = 20;
// Reference records (the reference table runs newest first).
constexpr int k1993SKa = 13, k1966CIa = 52, k1950ALa = 98, k1947MMa = 106;

// EMPFORM as stored (20 characters) and the first 40 characters of FULL_NAME.
const std::string kGlyEmp = "C2H5NO2             ";
const std::string kGlyName = "2-aminoethanoic acid; glycine           ";
const std::string kNh3Emp = "H3N                 ";
const std::string kNh3Name = "ammonia                                 ";
// Same EMPFORM as glycine; the 40-character cut ends this name mid-word.
const std::string kAhaEmp = "C2H5NO2             ";
const std::string kAhaName = "N-hydroxyethanamide; acetohydroxamic aci";

// The full demo database, written and opened once.
testsupport::OpenedDatabase& demo() {
  // A function-local static, so the database is written and opened on first use and then shared by
  // every test here; each fixture still gets its own QueryState.
  static testsupport::OpenedDatabase d("orvale-compare", testsupport::demoData());
  return d;
}

// gaugeMaximum stays -1 unless gaugeStarted is called, which lets a test tell that no gauge was
// shown.
struct Recorder : CompareProgress {
  std::int64_t gaugeMaximum = -1;
  std::vector<std::string> statuses;
  void gaugeStarted(std::int64_t maximum) override { gaugeMaximum = maximum; }
  void status(std::string_view text) override { statuses.emplace_back(text); }
};

class CompareMets : public ::testing::Test {
 protected:
  // Runs before every TEST_F, so each test's q starts out attached to the shared demo database.
  void SetUp() override { q.attach(demo().state, demo().database); }

  void listLigands(std::initializer_list<int> records) {
    // An ASSERT here only leaves this helper, so a failed add still lets the caller go on to
    // updateAllEmpty.
    for (int r : records) ASSERT_TRUE(spec::addLigandRecord(q, demo().database, r, dialogs));
    q.updateAllEmpty();
  }
  CompareResult run(CompareOutput output, int metal1, const char* name1, int metal2, const char* name2,
                    CompareConstant constant = CompareConstant::K1, CompareMedium medium = CompareMedium::Aqueous) {
    CompareChoices c;
    c.output = output;
    c.constant = constant;
    c.medium = medium;
    c.metal1 = metal1, c.name1 = name1;
    c.metal2 = metal2, c.name2 = name2;
    // The user name and timestamp are fixed so that the two header lines of the clipboard can be
    // compared exactly.
    return runComparison(q, c, {"Tester", "Sunday, 13 December, 2026 at 10:00:00"}, stop, progress, dialogs);
  }

  QueryState q;
  platform::ScriptedDialogs dialogs;
  CompareStop stop;
  Recorder progress;
};

// line_it_up puts the "." at a fixed column with three decimals. no_zeroes blanks the trailing
// zeros without changing the width: 12.0 at width 8 gives " 12.000 " and then " 12.0   ". Values
// below 0.01 or above 999 switch to exponent form with two decimals.
TEST(CompareNumbers, ColumnsOfTheOutputLines) {
  const struct {
    double x;
    int width;
    const char* lined;   // line_it_up
    const char* zeroed;  // no_zeroes of it
  } cases[] = {
      {7.5, 8, "  7.500 ", "  7.5   "},          // two blanks, the number, three blanks
      {6.2, 8, "  6.200 ", "  6.2   "},          //
      {5.76, 8, "  5.760 ", "  5.76  "},         // one zero dropped
      {5.783, 8, "  5.783 ", "  5.783 "},        // none
      {12.0, 8, " 12.000 ", " 12.0   "},         // the "." at position 4
      {-2.5, 8, " -2.500 ", " -2.5   "},         //
      {123.25, 8, "123.250 ", "123.25  "},       //
      {0.005, 10, "  5.00E-03", "  5.00E-03"},   // below 0.01: exponent format
      {1234.5, 10, "  1.23E+03", "  1.23E+03"},  // above 999
      {-0.004, 10, " -4.00E-03", " -4.00E-03"},
  };
  // Each x is checked on its own; the streamed value names the failing case.
  for (const auto& c : cases) {
    EXPECT_EQ(line_it_up(c.x, c.width), c.lined) << c.x;
    EXPECT_EQ(no_zeroes(line_it_up(c.x, c.width), c.width), c.zeroed) << c.x;
  }
  // d = 0.3: ratio e^(2.303 × 0.3) = 1.9955; the sort key d + 20.
  EXPECT_EQ(line_it_up(std::exp(2.303 * 0.3), 10), "  1.996   ");
  EXPECT_EQ(line_it_up(0.3 + 20, 10), " 20.300   ");

  // align_it works on text. It adds ".0" to a bare integer and pads the front so the "." lands in
  // the fourth column.
  EXPECT_EQ(align_it("8", 7), "  8.0  ");
  EXPECT_EQ(align_it("8.22", 7), "  8.22 ");
  EXPECT_EQ(align_it("10.16", 7), " 10.16 ");
  EXPECT_EQ(align_it("1234.5", 7), "1234.5 ");  // "." beyond position 4: nothing in front
  // Text longer than the width is returned whole, not cut.
  EXPECT_EQ(align_it("12345.678", 7), "12345.678");
}

TEST(CompareTexts, ChoicesShowTheirTexts) {
  EXPECT_EQ(constantLabel(CompareConstant::B2), "Selected Constant is B2");
  EXPECT_EQ(constantField(CompareConstant::K2), "K2VAL");
  EXPECT_EQ(mediumLabel(CompareMedium::NonAqueous), "Selected Medium is Non-Aqueous");

  // In these two calls the medium is shown for Higher and hidden for RatiosAboveOne.
  const OutputTexts higher = outputTexts(CompareOutput::Higher, 1);
  EXPECT_EQ(higher.outputLabel, "Outputs experiment list for ligands with higher stored constant values");
  EXPECT_EQ(higher.explanation, "Finds ligands whose stored constant values for metal 1 exceed those for metal 2");
  EXPECT_TRUE(higher.mediumShown);
  const OutputTexts ratios = outputTexts(CompareOutput::RatiosAboveOne, 2);
  EXPECT_EQ(ratios.outputLabel,
            "Outputs ratios >= 1.0 of stored constant values for listed ligands with metal ions in same reference");
  EXPECT_EQ(ratios.status, "Select output, constant and two names from the metal lists, and click Go");
  EXPECT_FALSE(ratios.mediumShown);

  CompareChoices c;
  c.name1 = "Cu++", c.name2 = "Ni++";
  c.output = CompareOutput::Higher;
  c.medium = CompareMedium::NonAqueous;
  // The run status has two blanks on each side of ">", and the chosen medium is named in brackets.
  EXPECT_EQ(runTexts(c).status, "Finding lg K1 values for Cu++  >  lg K1 values for Ni++ (non-aqueous)");
  EXPECT_EQ(runTexts(c).explanation, "Ligands are listed if lg K1  values for metal 1 exceed lg K1 values for metal 2");
  c.output = CompareOutput::Ratios;
  c.constant = CompareConstant::B2;
  EXPECT_EQ(runTexts(c).status, "Finding ratios of B2 values for Cu++ to B2 values for Ni++ in same reference");
  // foundText puts the count into the run's wording and shortens "in same reference" to "(same
  // ref)".
  EXPECT_EQ(foundText(c, 7), "Found 7 ratios of B2 values for Cu++ to B2 values for Ni++ (same ref)");
}

TEST_F(CompareMets, HigherOverListedLigands) {
  // gly: Cu++ aqueous K1 8.19 8.22 8.22 "8.3?" 8.15 (10.16 is in dioxan) -> 8.3 (1947MMa, experiment 15);
  //      Ni++ 5.78 5.83 5.76 "5.9?" -> 5.76 (1966CIa, experiment 19): different references.
  // nh3: Cu++ 4.31 (1941BJa, 329) 4.24; Ni++ 2.80 2.73 (1966CIa, 339).
  // aha: Cu++ 7.9 (640), Ni++ 5.3 (641), both 1965SSa.
  // dmg: Ni++ only in other mixed solvents: not listed, not highlighted.
  listLigands({kGly, kNh3, kAha, kDmg});
  // The expected lines pair metal 1's highest value with metal 2's lowest for each ligand. The "?"
  // mark is dropped, so "8.3?" is shown as 8.3.
  const CompareResult r = run(CompareOutput::Higher, kCu, "Cu++", kNi, "Ni++");
  ASSERT_EQ(r.outcome, CompareOutcome::Results);
  // Three, not four: dmg has no aqueous Ni++ value.
  EXPECT_EQ(r.count, 3);
  // The gauge is only started when the run goes over every ligand.
  EXPECT_EQ(progress.gaugeMaximum, -1) << "no gauge over a ligand list";
  // Each line holds two aligned values, then an 8-character same-reference field. That field is
  // blank when the two values come from different references and " 1965SSa" for aha. The stored
  // EMPFORM and name follow.
  const std::vector<std::string> output = {
      "     8.3       5.76  " + std::string(8, ' ') + " " + kGlyEmp + " " + kGlyName,
      "     4.31      2.73  " + std::string(8, ' ') + " " + kNh3Emp + " " + kNh3Name,
      "     7.9       5.3   " + std::string(" 1965SSa") + " " + kAhaEmp + " " + kAhaName,
  };
  EXPECT_EQ(r.output, output);
  // The experiments come in pairs in ligand order: metal 1's experiment first, then metal 2's.
  EXPECT_EQ(q.experiments.entries, (std::vector<std::int32_t>{15, 19, 329, 339, 640, 641}));

  // The ligand list keeps its four, the found ones highlighted.
  ASSERT_EQ(q.ligands.count(), 4);
  EXPECT_TRUE(q.ligands.highlighted(q.ligands.find(kGly)));
  EXPECT_TRUE(q.ligands.highlighted(q.ligands.find(kNh3)));
  EXPECT_TRUE(q.ligands.highlighted(q.ligands.find(kAha)));
  EXPECT_FALSE(q.ligands.highlighted(q.ligands.find(kDmg)));
  // The metal list holds Ni++ (18) before Cu++ (20), although Cu++ was metal 1.
  EXPECT_EQ(q.metals.entries(), (std::vector<std::int32_t>{kNi, kCu}));
  EXPECT_EQ(q.metals.summaryText, "List contains 2 metals (values of lg K1 for Cu++ > values of lg K1 for Ni++)");
  EXPECT_EQ(q.ligands.summaryText, "List contains 4 ligands ((values of lg K1 for Cu++ > values of lg K1 for Ni++)");
  // As if "ANY Aqueous Solution" (the medium table's letter M) were chosen; it matches as "a".
  EXPECT_EQ(q.details.DetailsKey, "?M" + std::string(20, '?'));
  EXPECT_EQ(q.details.medium, "a");
  // A Higher run leaves the reference list empty.
  EXPECT_TRUE(q.references.empty());

  // Every line ends in CR LF. The lines are the user, the timestamp, the found line, a blank line
  // and two column headings, then the output lines unchanged.
  EXPECT_EQ(r.clipboard,
            "Recorded for Tester\r\n"
            "from Orvale on Sunday, 13 December, 2026 at 10:00:00\r\n"
            "Found 3 lg K1 values for Cu++  >  lg K1 values for Ni++ (aqueous)\r\n"
            "\r\n"
            "     lg K1     lg K1  SameRef Ligand\r\n"
            "      Cu++      Ni++\r\n" +
                output[0] + "\r\n" + output[1] + "\r\n" + output[2] + "\r\n");
  EXPECT_TRUE(r.editorOffered);
  // A successful run shows no message.
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CompareMets, HigherOverEveryLigandShowsTheGaugeAndFillsTheLigandList) {
  const CompareResult r = run(CompareOutput::Higher, kCu, "Cu++", kNi, "Ni++");
  ASSERT_EQ(r.outcome, CompareOutcome::Results);
  // Over every ligand, the gauge maximum is one more than the number of ligands.
  EXPECT_EQ(progress.gaugeMaximum, demo().state.LigandCount + 1);
  // The ligands come in record order; glycine's line is the first.
  EXPECT_EQ(r.output.front(), "     8.3       5.76  " + std::string(8, ' ') + " " + kGlyEmp + " " + kGlyName);
  // With no list given, the run fills the ligand list with exactly the found ligands, and there
  // are two experiments per ligand.
  EXPECT_EQ(q.ligands.count(), r.count);
  EXPECT_EQ(q.experiments.count(), 2 * r.count);
  EXPECT_TRUE(q.ligands.contains(kAha));
  EXPECT_FALSE(q.ligands.contains(kDmg));
}

// Each ratio line starts with a sort key of 20 + d in three decimals, then e^(2.303 × d). For
// example, 1966CIa has d = 8.22 − 5.76 = 2.46, which gives key 22.460 and ratio 288.698. Lines are
// ordered by that key, largest first.
TEST_F(CompareMets, RatiosInDescendingOrderOfTheDifference) {
  // gly with Cu++ and Ni++ in the same reference:
  //   1993SKa 8.19 / 5.78 d 2.41 ratio 257.297 (experiments 11, 17)
  //   1966CIa 8.22 / 5.76 d 2.46 ratio 288.698 (13, 19)
  //   1950ALa 8.22 / 5.83 d 2.39 ratio 245.714 (14, 18)
  //   1947MMa "8.3?" / "5.9?" d 2.40 ratio 251.439 (15, 20)
  listLigands({kGly});
  const CompareResult r = run(CompareOutput::Ratios, kCu, "Cu++", kNi, "Ni++");
  ASSERT_EQ(r.outcome, CompareOutcome::Results);
  EXPECT_EQ(r.count, 4);
  // Unlike the Higher lines, the ratio lines have no blank between EMPFORM and the name.
  const std::string tail = " " + kGlyEmp + kGlyName;
  EXPECT_EQ(r.output, (std::vector<std::string>{
                          " 22.460    288.698    1966CIa  8.22   5.76 " + tail,
                          " 22.410    257.297    1993SKa  8.19   5.78 " + tail,
                          " 22.400    251.439    1947MMa  8.3    5.9  " + tail,
                          " 22.390    245.714    1950ALa  8.22   5.83 " + tail,
                      }));
  // Finding order: the references newest first.
  EXPECT_EQ(q.experiments.entries, (std::vector<std::int32_t>{11, 17, 13, 19, 14, 18, 15, 20}));
  // The references are listed in finding order, newest first, not in the order of the output
  // lines.
  EXPECT_EQ(q.references.entries(), (std::vector<std::int32_t>{k1993SKa, k1966CIa, k1950ALa, k1947MMa}));
  // line(2) is the second reference found, 1966CIa.
  EXPECT_EQ(q.references.line(2).substr(0, 9), "1966CIa  ");
  const std::string of = "(ratios of values of K1 for Cu++ to values of K1 for Ni++)";
  EXPECT_EQ(q.references.summaryText, "List contains 4 references " + of);
  EXPECT_EQ(q.metals.summaryText, "List contains 2 metals " + of);
  EXPECT_EQ(q.ligands.summaryText, "List contains 1 ligands " + of);
  EXPECT_TRUE(q.details.empty) << "the ratio outputs set no medium";

  // The clipboard: no sort key, each line cut to 92 characters (the last blank of the name's 40 falls off).
  const std::string name = kGlyName.substr(0, 39);
  // Each clipboard line is the output line minus its first 11 characters (" 22.460" and four
  // blanks). It starts at the ratio and is cut to 92 characters.
  EXPECT_EQ(r.clipboard,
            "Recorded for Tester\r\n"
            "from Orvale on Sunday, 13 December, 2026 at 10:00:00\r\n"
            "Found 4 ratios of K1 values for Cu++ to K1 values for Ni++ (same ref)\r\n"
            "\r\n"
            "  Ratio      Ref.  lg K1  lg K1  Ligand\r\n"
            "    K1              Cu++  Ni++\r\n"
            "288.698    1966CIa  8.22   5.76  " +
                kGlyEmp + name + "\r\n257.297    1993SKa  8.19   5.78  " + kGlyEmp + name +
                "\r\n251.439    1947MMa  8.3    5.9   " + kGlyEmp + name + "\r\n245.714    1950ALa  8.22   5.83  " +
                kGlyEmp + name + "\r\n");
}

TEST_F(CompareMets, NothingFoundClearsWhatTheRunMade) {
  listLigands({kGly});
  // Ni++ against Cu++: every ratio is below 1.
  const CompareResult r = run(CompareOutput::RatiosAboveOne, kNi, "Ni++", kCu, "Cu++");
  EXPECT_EQ(r.outcome, CompareOutcome::NoResults);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"No ligands identified"});
  // The lists this run filled are cleared again; only the ligand list given beforehand survives.
  EXPECT_TRUE(q.experiments.empty());
  EXPECT_TRUE(q.metals.empty());
  EXPECT_TRUE(q.references.empty());
  EXPECT_EQ(q.ligands.entries(), std::vector<std::int32_t>{kGly}) << "a ligand list given stays";

  // HIGHER of Ni++ over Cu++ for glycine: every Ni++ value lies below every Cu++ value.
  dialogs.shown.clear();
  // The earlier messages are cleared first so that this run's messages could be checked on their
  // own.
  const CompareResult h = run(CompareOutput::Higher, kNi, "Ni++", kCu, "Cu++");
  EXPECT_EQ(h.outcome, CompareOutcome::NoResults);
  EXPECT_TRUE(q.details.empty) << "the medium set for the run is taken back";
  EXPECT_EQ(q.ligands.count(), 1);
}

TEST_F(CompareMets, SameMetalTwiceRunsNothing) {
  // Choosing the same metal twice is refused before any list or the medium is touched.
  const CompareResult r = run(CompareOutput::Higher, kCu, "Cu++", kCu, "Cu++");
  EXPECT_EQ(r.outcome, CompareOutcome::SameMetals);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"The metals must be different ! Try again ..."});
  EXPECT_TRUE(q.metals.empty());
  EXPECT_TRUE(q.details.empty);
}

TEST_F(CompareMets, AbortKeepsWhatWasFoundAndCancelDiscardsIt) {
  // Abort once the first result (glycine) is in: the run ends with it.
  dialogs.onYield = [&] {
    if (q.ligands.count() >= 1) stop.abort = true;
  };
  CompareResult r = run(CompareOutput::Higher, kCu, "Cu++", kNi, "Ni++");
  ASSERT_EQ(r.outcome, CompareOutcome::Results);
  EXPECT_EQ(r.count, 1);
  // Abort still counts as Results and keeps the one pair of experiments found.
  EXPECT_EQ(q.experiments.entries, (std::vector<std::int32_t>{15, 19}));

  // Cancel: nothing is kept, the lists the run filled are cleared.
  spec::Specifications& s = q;
  // The first run left its found ligand in the list. Emptying it makes the second run cover every
  // ligand again, and its count starts from zero.
  spec::clearListSilently(s, ListKind::Ligand);
  dialogs.onYield = [&] {
    // Cancel is set once a second ligand has been found.
    if (q.ligands.count() >= 2) stop.cancel = true;
  };
  r = run(CompareOutput::Higher, kCu, "Cu++", kNi, "Ni++");
  EXPECT_EQ(r.outcome, CompareOutcome::Cancelled);
  // Cancel leaves no clipboard text and empties every list the run filled.
  EXPECT_TRUE(r.clipboard.empty());
  EXPECT_TRUE(q.experiments.empty());
  EXPECT_TRUE(q.ligands.empty());
  EXPECT_TRUE(q.metals.empty());
}

TEST(CompareClipboard, RatioLinesLoseTheirSortKeyAndStopBeforeTheLimit) {
  // The second header line is 100 characters long, so it shows that header lines are also cut to
  // 92.
  const std::vector<std::string> header = {"h1", std::string(100, 'x'), "h3", "h4", "h5"};
  std::vector<std::string> lines;
  // 1200 lines of 110 characters: 99 after the sort key, cut to 92, 94 with CR LF: more than the limit takes.
  for (int i = 0; i < 1200; ++i) lines.push_back("KEY-------" + std::string(" ") + std::string(92, 'a') + "bbbbbbb");
  const std::string text = clipboardText(CompareOutput::Ratios, header, lines);
  const std::string head = "h1\r\n" + std::string(92, 'x') + "\r\nh3\r\n\r\nh4\r\nh5\r\n";
  // The expected head has a blank line after the third header line. Its size is 4 + 94 + 4 + 2 + 4
  // + 4 = 112.
  ASSERT_EQ(text.substr(0, head.size()), head);
  // (99999 - head) / 94 whole lines fit.
  const std::size_t per = 92 + 2;
  // (99999 − 112) / 94 = 1062 whole lines, so the text is 112 + 1062 × 94 = 99940 characters and
  // no partial line is added.
  EXPECT_EQ(text.size(), head.size() + (99999 - head.size()) / per * per);
  EXPECT_LE(text.size(), 99999u);
  EXPECT_EQ(text.substr(head.size(), per), std::string(92, 'a') + "\r\n");
}

TEST(CompareClipboard, EditorQuestionUpToOneHundredLines) {
  // The two answers differ; only the true form is checked for its fixed opening words.
  EXPECT_NE(editorQuestion(true), editorQuestion(false));
  EXPECT_EQ(editorQuestion(true).rfind("Results on Clipboard - click Yes to call ", 0), 0u);
}

// ---- before the window opens -----------------------------------------------------------

class PrepareComparison : public CompareMets {};

// Each case sets up the lists: a glycine ligand, a Cu++ metal, and, with list set, a matcher run
// that fills the experiment list. It then scripts the answers. It checks the start chosen, the
// questions asked, the messages shown, and whether glycine is still listed afterwards.
TEST_F(PrepareComparison, QuestionSequence) {
  const struct Case {
    const char* name;
    bool ligands, metals, list;
    std::vector<platform::Answer> answers;
    CompareStart start;
    std::vector<std::string> asked, shown;
    bool ligandsKept;
  } cases[] = {
      {"nothing", false, false, false, {}, CompareStart::Open, {}, {}, false},
      {"only ligands", true, false, false, {}, CompareStart::Open, {}, {}, true},
      {"ligands and others, keep",
       true,
       true,
       false,
       {platform::Answer::Yes},
       CompareStart::KeptLigands,
       {std::string(kKeepLigandsClearOthersQuestion)},
       {std::string(kKeptLigandsText)},
       true},
      {"ligands and others, clear all",
       true,
       true,
       true,
       {platform::Answer::No, platform::Answer::Yes},
       CompareStart::ClearedAll,
       {std::string(kKeepLigandsClearOthersQuestion), std::string(kClearAllQuestion)},
       {},
       false},
      {"ligands and others, refuse",
       true,
       true,
       false,
       {platform::Answer::No, platform::Answer::No},
       CompareStart::Refused,
       {std::string(kKeepLigandsClearOthersQuestion), std::string(kClearAllQuestion)},
       {std::string(kNoComparisonSpecificationsText)},
       true},
      {"ligands and others with a list, refuse",
       true,
       true,
       true,
       {platform::Answer::No, platform::Answer::No},
       CompareStart::Refused,
       {std::string(kKeepLigandsClearOthersQuestion), std::string(kClearAllQuestion)},
       {std::string(kNoComparisonListText)},
       true},
      {"ligands and a list, keep",
       true,
       false,
       true,
       {platform::Answer::Yes},
       CompareStart::KeptLigands,
       {std::string(kKeepLigandsQuestion)},
       {},
       true},
      {"ligands and a list, clear",
       true,
       false,
       true,
       {platform::Answer::No},
       CompareStart::ClearedAll,
       {std::string(kKeepLigandsQuestion)},
       {},
       false},
      {"metals only, clear",
       false,
       true,
       false,
       {platform::Answer::Yes},
       CompareStart::ClearedAll,
       {std::string(kClearAllQuestion)},
       {},
       false},
      {"metals only, refuse",
       false,
       true,
       false,
       {platform::Answer::No},
       CompareStart::Refused,
       {std::string(kClearAllQuestion)},
       {std::string(kNotWhileSpecificationsText)},
       false},
      {"metals and a list, refuse",
       false,
       true,
       true,
       {platform::Answer::No},
       CompareStart::Refused,
       {std::string(kClearAllQuestion)},
       {std::string(kNotWhileListText)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case attaches q again and uses a fresh ScriptedDialogs, so earlier answers and messages
    // are not counted.
    q.attach(demo().state, demo().database);
    platform::ScriptedDialogs d;
    if (c.ligands) {
      ASSERT_TRUE(spec::addLigandRecord(q, demo().database, kGly, d));
    }
    if (c.metals) {
      ASSERT_TRUE(spec::addMetalRecord(q, demo().database, kCu));
    }
    q.updateAllEmpty();
    if (c.list) {
      // The matcher fills the experiment list that the "list" cases are about.
      ASSERT_EQ(match::runMatcher(q, d), match::MatchResult::Complete);
    }
    // Answers are queued in the order the questions are expected.
    for (auto a : c.answers) d.answer(a);

    EXPECT_EQ(prepareComparison(q, d), c.start);
    EXPECT_EQ(d.asked, c.asked);
    EXPECT_EQ(d.shown, c.shown);
    // unexpected stays empty only if no question beyond the scripted ones was asked.
    EXPECT_TRUE(d.unexpected.empty());
    // A refusal leaves the metal and experiment lists as they were. Any other start empties both,
    // and glycine survives only when the ligands were kept.
    if (c.start == CompareStart::Refused) {
      EXPECT_EQ(q.metals.empty(), !c.metals);
      EXPECT_EQ(q.experiments.empty(), !c.list);
    } else {
      EXPECT_TRUE(q.metals.empty());
      EXPECT_TRUE(q.experiments.empty());
      EXPECT_EQ(q.ligands.contains(kGly), c.ligandsKept);
    }
  }
}

}  // namespace
}  // namespace talvex::calc
