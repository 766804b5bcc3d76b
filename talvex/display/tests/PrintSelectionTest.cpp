// The print control without its window: the selection typed as ranges, the
// questions before a job and the header texts.
#include <gtest/gtest.h>

#include "platform/ScriptedDialogs.h"
#include "talvex/display/PrintSelection.h"

using namespace talvex::display;
using talvex::db::Edition;

TEST(PrintSelection, TypedTextIsCleanedAndItsOpenEndsClosed) {
  struct Case {
    const char* typed;
    const char* clean;
    const char* normalised;  // for a list of 40
  } cases[] = {
      {"-5, 6-8, 11, 15 -", "-5,6-8,11,15-", "1-5,6-8,11,15-40"},
      {"  2 , 4 ", "2,4", "2,4"},
      {",3,", ",3,", "3"},
      {"-3", "-3", "1-3"},
      {"5-", "5-", "5-40"},
      {"-", "-", "1-40"},
      {",-", ",-", "1-40"},
      {"\t7\t-\t9 ", "7-9", "7-9"},
      {"   ", "", ""},
  };
  // Cleaning drops spaces and tabs only and keeps commas and dashes as typed. Normalising puts 1
  // before an opening dash, puts the list length after a closing dash and drops empty items, so
  // ",-" becomes "1-40".
  for (const Case& c : cases) {
    EXPECT_EQ(cleanSelection(c.typed), c.clean) << c.typed;
    EXPECT_EQ(normaliseSelection(cleanSelection(c.typed), 40), c.normalised) << c.typed;
  }
  // True once any character other than a space or a tab is present.
  EXPECT_TRUE(selectionTyped(" 3"));
  EXPECT_FALSE(selectionTyped(" \t "));
}

TEST(PrintSelection, ItemsReadIntoRangesWithinTheList) {
  using R = std::vector<PrintRange>;
  struct Case {
    const char* typed;
    R ranges;  // for a list of 20
  } cases[] = {
      {"-3", {{1, 3}}},
      {"5-", {{5, 20}}},
      {"2,4", {{2, 2}, {4, 4}}},
      {"1-", {{1, 20}}},
      {"0", {{1, 1}}},                 // below 1 counts as 1
      {"0-2", {{1, 2}}},               //
      {"a", {{1, 1}}},                 // no digits: 0, so position 1
      {"3x-5y,7z", {{3, 5}, {7, 7}}},  // the leading digits only
      {",3,", {{3, 3}}},               //
      {"15-99", {{15, 20}}},           // the end cut to the length
      {"25", {}},                      // beyond the list: passed over
      {"3,25,5", {{3, 3}, {5, 5}}},    // ... and the items after it still read
      {"21-30,20", {{20, 20}}},        //
      {"5-1", {}},                     // end before start: nothing for that item
      {"5-1,8", {{8, 8}}},             //
      {"2,,4", {{2, 2}, {4, 4}}},      // an empty item is no item
      {"5-,9", {{5, 20}, {9, 9}}},     // an open end inside runs to the list's end
      {"3-5-7", {{3, 5}}},             // the end's leading digits
      {"99999999999999999999", {}},    // too large for a position
      {"-5, 6-8, 11, 15 -", {{1, 5}, {6, 8}, {11, 11}, {15, 20}}},
      {"", {}},
  };
  // Each case runs the same three steps a print job uses: clean, normalise for 20, then read the
  // text into ranges.
  for (const Case& c : cases) {
    const std::string clean = cleanSelection(c.typed);
    EXPECT_EQ(selectionRanges(normaliseSelection(clean, 20), 20), c.ranges) << c.typed;
  }
}

TEST(PrintSelection, HeaderTextsOfBothEditions) {
  const std::string selection = "-5,9";
  // The selection pointer sets the wording. When given, its text is quoted in the second header;
  // when null, the first header names the whole list.
  const auto full = printHeaderTexts(Edition::Full, "Ann", "Sunday, 13 December, 2026", &selection);
  EXPECT_EQ(full.first, "Selected experiments printed for Ann");
  EXPECT_EQ(full.second, " (selection = -5,9) from Orvale on Sunday, 13 December, 2026");
  const auto mini = printHeaderTexts(Edition::Mini, "Ann", "today", &selection);
  EXPECT_EQ(mini.second, " (selection = -5,9) from Mini-Orvale on today");
  const auto all = printHeaderTexts(Edition::Full, "Ann", "today", nullptr);
  EXPECT_EQ(all.first, "Experiment list printed for Ann");
  // Without a selection, the second header keeps a four-space lead in place of the quoted
  // selection.
  EXPECT_EQ(all.second, "    from Orvale on today");
  EXPECT_EQ(printHeaderTexts(Edition::Mini, "Ann", "today", nullptr).second, "    from Mini-Orvale on today");
  // The caption names the list by its first and last positions.
  EXPECT_EQ(allExperimentsCaption(42), "All Experiments in List (1 - 42)");
}

class PrintPlanning : public ::testing::Test {
 protected:
  // selected tells whether "selected experiments" was chosen instead of all. typed is the raw
  // selection text and length is the list size. The user and date are fixed so the headers can be
  // compared whole.
  PrintRequest request(bool selected, const char* typed, int length) {
    PrintRequest r;
    r.selectedChosen = selected;
    r.typed = typed;
    r.length = length;
    r.userName = "Ann";
    r.dateText = "today";
    return r;
  }
  platform::ScriptedDialogs dialogs;
};

TEST_F(PrintPlanning, ASelectionTypedWithAllChosenAsksWhichIsMeant) {
  const std::string question =
      "You have selected 'all experiments' as well as entering a selection\r\n"
      "Do you want to print only your selected experiments (2,4) ?\r\n"
      " Click Yes now to confirm (or click No to print all experiments in the list)";
  dialogs.answerYes();
  // All is chosen yet " 2, 4" is typed, so the plan asks which is meant. The question quotes the
  // cleaned, normalised selection, and Yes prints just those two.
  auto plan = planPrintJob(request(false, " 2, 4", 10), dialogs);
  ASSERT_EQ(plan.outcome, PrintOutcome::Print);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{question});
  EXPECT_TRUE(plan.selection);
  EXPECT_EQ(plan.ranges, (std::vector<PrintRange>{{2, 2}, {4, 4}}));
  EXPECT_EQ(plan.headers.second, " (selection = 2,4) from Orvale on today");

  dialogs.answerNo();
  // No keeps all: the single range covers the whole list of ten and the header is the whole-list
  // one.
  plan = planPrintJob(request(false, " 2, 4", 10), dialogs);
  ASSERT_EQ(plan.outcome, PrintOutcome::Print);
  EXPECT_FALSE(plan.selection);
  EXPECT_EQ(plan.ranges, (std::vector<PrintRange>{{1, 10}}));
  EXPECT_EQ(plan.headers.first, "Experiment list printed for Ann");
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(PrintPlanning, AllOfAHundredOrMoreAsksFirst) {
  const std::string question = "Sure you want to print 100 experiments ? Confirm by clicking Yes now ...";
  // 99 prints without a question. From 100 the count is asked about, and No declines the job.
  EXPECT_EQ(planPrintJob(request(false, "", 99), dialogs).outcome, PrintOutcome::Print);
  EXPECT_TRUE(dialogs.asked.empty());
  dialogs.answerNo();
  EXPECT_EQ(planPrintJob(request(false, "", 100), dialogs).outcome, PrintOutcome::Declined);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{question});
  dialogs.answerYes();
  const auto plan = planPrintJob(request(false, "", 100), dialogs);
  ASSERT_EQ(plan.outcome, PrintOutcome::Print);
  EXPECT_EQ(plan.ranges, (std::vector<PrintRange>{{1, 100}}));
  // A selection of many is not asked about.
  dialogs.asked.clear();
  // The count question is tied to printing all, so a selection of 150 out of 200 goes straight to
  // Print.
  EXPECT_EQ(planPrintJob(request(true, "1-150", 200), dialogs).outcome, PrintOutcome::Print);
  EXPECT_TRUE(dialogs.asked.empty());
  // Answering No to "which is meant" prints all, and so asks about a large list.
  dialogs.answerNo(2);
  EXPECT_EQ(planPrintJob(request(false, "3", 150), dialogs).outcome, PrintOutcome::Declined);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(PrintPlanning, ASelectionNamingNothingInTheListPrintsNothing) {
  // Positions 12 to 15 all lie beyond a list of 10, so no range remains. The message quotes the
  // selection and the list bounds.
  EXPECT_EQ(planPrintJob(request(true, "12-15", 10), dialogs).outcome, PrintOutcome::NothingSelected);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{
                               "Your selection (12-15) names no experiment of the list (1 - 10): nothing is printed"});
  // Choosing selected with nothing typed also leaves no range.
  EXPECT_EQ(planPrintJob(request(true, "", 10), dialogs).outcome, PrintOutcome::NothingSelected);
  // A list of length 0 stops before any question, with its own message.
  EXPECT_EQ(planPrintJob(request(false, "", 0), dialogs).outcome, PrintOutcome::NoList);
  EXPECT_EQ(dialogs.shown.back(), "No experiment list");
  EXPECT_TRUE(dialogs.asked.empty());
}
